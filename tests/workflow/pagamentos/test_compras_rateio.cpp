// The dialogs of an invoice: the apportionment of an instalment over cost centres ("Lançar" in
// equal shares, the last row taking what makes them add up, the centre list narrowed to active
// centres while chosen) and the details of the items (lot, serial, observation, application).

#include "workflow/compras/test_compras_apoio.h"

#include "support/AoAbrirModal.h"
#include "workflow/compras/umovComprasDetalhes.h"
#include "workflow/pagamentos/umovPagamentosCustos.h"

#include <QLineEdit>

using namespace compras_teste;
using testing_support::AoMostrar;

namespace {

class ComprasRateio : public ComprasTest {
protected:
    void SetUp() override {
        ComprasTest::SetUp();
        // Invoice 4711 of 100,00 paid at once, of the maintenance centre and material account.
        compra(10, "4711", SILVA, dia(10), "A",
               {{"VL_TOTAL", 100},
                {"ID_FORMAPAGAMENTO", int(BOLETO)},
                {"ID_PRAZOPAGAMENTO", int(A_VISTA)},
                {"ID_CENTROCUSTO", int(MANUTENCAO)},
                {"ID_CONTA_DESPESA", int(MATERIAL)}});
        itemCompra(100, 10, PARAFUSO, "CX", 5, 10);
        itemCompra(101, 10, LUVA, "PAR", 10, 5);
        exec("UPDATE KLV_CENTROSCUSTO SET TP_SITUACAO = 'I' WHERE ID_CENTROCUSTO = :C", {{"C", int(OBRAS)}});
    }
    // The invoice being modified with its one instalment raised (and saved): the payments tab
    // is open only while the invoice is edited.
    TmovCompras* comParcela() {
        TmovCompras* w = naCompra(10);
        clicar(w, "btnModificar");
        w->pcProdutos->setCurrentWidget(w->TabSheet3);
        clicar(w, "btnLancarPagamentos");
        mensagens.clear();
        return w;
    }
    QVariant parcela() {
        return valor("SELECT MIN(ID_PAGAMENTO) FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = 10 AND "
                     "TP_LANCAMENTO = 'SCP'");
    }
    // The amounts of the instalment's apportionment rows, in the order they were made.
    QStringList rateio() {
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL("SELECT VL_PAGAMENTO FROM KLV_PAGAMENTOS_CUSTOS WHERE ID_PAGAMENTO = :P ORDER BY ID_CUSTO");
        q.setParam("P", parcela());
        q.open();
        QStringList valores;
        for (; !q.eof(); q.next())
            valores << QString::number(q.fieldByName("VL_PAGAMENTO").asFloat(), 'f', 2);
        return valores;
    }
    static void lancar(TmovPagamentosCustos* d, const char* quantos) {
        d->edtLancamentos->setText(QLatin1String(quantos));
        d->btnCancelar->click();
    }
    // A value typed in a row of the grid and saved.
    void gravarValor(TmovPagamentosCustos* d, int linha, const char* texto) {
        auto* modelo = d->grdProcurar->gridModel();
        modelo->setData(modelo->index(linha, modelo->columnOfField("VL_PAGAMENTO")), QLatin1String(texto));
        kalvorin->tblPagamentosCustos.post();
    }
};

// 100,00 over three rows: 33,33 each as launched; saving a row gives the last 33,34; 50,00 in
// the first gives the last 16,67. The instalment's own centre and account move to the rows.
TEST_F(ComprasRateio, TheRowsAddUpToTheInstalment) {
    TmovCompras* w = comParcela();
    ASSERT_EQ(parcelas(10).size(), 1);
    EXPECT_EQ(valor("SELECT ID_CENTROCUSTO FROM KLV_PAGAMENTOS WHERE ID_PAGAMENTO = :P", {{"P", parcela()}})
                  .toInt(),
              int(MANUTENCAO));
    QStringList lancadas, balanceadas, primeiraMudada;
    AoMostrar<TmovPagamentosCustos> dialogo;
    dialogo.acao = [&](TmovPagamentosCustos* d) {
        EXPECT_EQ(d->windowTitle(), "Pagamentos - Apropriação de Custo");
        EXPECT_EQ(d->edtLancamentos->text(), "2");
        lancar(d, "3");
        lancadas = rateio();
        gravarValor(d, 1, "33,33");
        balanceadas = rateio();
        gravarValor(d, 0, "50,00");
        primeiraMudada = rateio();
    };
    clicar(w, "SpeedButton5");
    ASSERT_TRUE(dialogo.mostrado);
    EXPECT_EQ(lancadas, (QStringList{"33.33", "33.33", "33.33"}));
    EXPECT_EQ(balanceadas, (QStringList{"33.33", "33.33", "33.34"}));
    EXPECT_EQ(primeiraMudada, (QStringList{"50.00", "33.33", "16.67"}));
    EXPECT_EQ(contar("KLV_PAGAMENTOS", QStringLiteral("ID_PAGAMENTO = %1 AND ID_CENTROCUSTO IS NULL AND "
                                                      "ID_CONTA_DESPESA IS NULL")
                                           .arg(parcela().toInt())),
              1)
        << "the rows hold the centre and account now";
}

// Opening and closing the dialog writes nothing: the instalment keeps its centre and account
// until rows are launched or saved. A row that would leave the last one negative is refused with
// a message and nothing of it is written.
TEST_F(ComprasRateio, NothingChangesUntilRowsAreSavedAndNoRowGoesNegative) {
    TmovCompras* w = comParcela();
    const auto centroConta = [this] {
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL("SELECT ID_CENTROCUSTO, ID_CONTA_DESPESA FROM KLV_PAGAMENTOS WHERE ID_PAGAMENTO = :P");
        q.setParam("P", parcela());
        q.open();
        return QStringLiteral("%1 %2").arg(q.fieldByName("ID_CENTROCUSTO").asString(),
                                           q.fieldByName("ID_CONTA_DESPESA").asString());
    };
    const QString daNota = QStringLiteral("%1 %2").arg(int(MANUTENCAO)).arg(int(MATERIAL));
    {
        AoMostrar<TmovPagamentosCustos> dialogo;
        dialogo.acao = [](TmovPagamentosCustos*) {};
        clicar(w, "SpeedButton5");
        ASSERT_TRUE(dialogo.mostrado);
    }
    EXPECT_EQ(centroConta(), daNota) << "opened and closed: as it was";
    EXPECT_EQ(contar("KLV_PAGAMENTOS_CUSTOS"), 0);

    QStringList recusado;
    QString linhasCentro;
    AoMostrar<TmovPagamentosCustos> dialogo;
    dialogo.acao = [&](TmovPagamentosCustos* d) {
        lancar(d, "2");
        linhasCentro = QString::number(
            contar("KLV_PAGAMENTOS_CUSTOS", QStringLiteral("ID_CENTROCUSTO = %1 AND ID_CONTA_DESPESA = %2")
                                                .arg(int(MANUTENCAO))
                                                .arg(int(MATERIAL))));
        mensagens.clear();
        try {
            gravarValor(d, 0, "120,00");
        } catch (const ds::AbortException&) {
        }
        recusado = mensagens.texts();
        recusado << rateio();
        kalvorin->tblPagamentosCustos.cancel();
    };
    clicar(w, "SpeedButton5");
    ASSERT_TRUE(dialogo.mostrado);
    EXPECT_EQ(linhasCentro, "2") << "the launched rows start with the instalment's centre and account";
    EXPECT_EQ(centroConta(), " ") << "launched: the rows hold them now";
    EXPECT_EQ(recusado,
              (QStringList{"A soma dos lançamentos ultrapassa o valor do pagamento (100,00). Informe um "
                           "valor menor.",
                           "50.00", "50.00"}));
    EXPECT_EQ(rateio(), (QStringList{"50.00", "50.00"}));
}

// "Lançar" replaces the rows: a text that is no number launches one, zero launches none.
TEST_F(ComprasRateio, TheCountOfRowsTyped) {
    TmovCompras* w = comParcela();
    struct Caso {
        const char* texto;
        QStringList linhas;
    };
    const Caso casos[] = {{"4", {"25.00", "25.00", "25.00", "25.00"}},
                          {"dois", {"100.00"}},
                          {"0", {}},
                          {"2", {"50.00", "50.00"}}};
    for (const Caso& c : casos) {
        QStringList vistas;
        AoMostrar<TmovPagamentosCustos> dialogo;
        dialogo.acao = [&](TmovPagamentosCustos* d) {
            lancar(d, c.texto);
            vistas = rateio();
        };
        clicar(w, "SpeedButton5");
        ASSERT_TRUE(dialogo.mostrado) << c.texto;
        EXPECT_EQ(vistas, c.linhas) << c.texto;
    }
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
}

// Choosing a centre offers active centres only; leaving the column offers every one again.
TEST_F(ComprasRateio, TheCentreColumnOffersActiveCentres) {
    TmovCompras* w = comParcela();
    bool filtrada = false, depois = true;
    AoMostrar<TmovPagamentosCustos> dialogo;
    dialogo.acao = [&](TmovPagamentosCustos* d) {
        lancar(d, "2");
        auto* grade = d->grdProcurar;
        grade->setCurrentIndex(grade->gridModel()->index(0, 2));
        grade->setCurrentIndex(grade->gridModel()->index(0, 0));
        filtrada = kalvorin->tblCentrosCusto.filtered() &&
                   !kalvorin->tblCentrosCusto.locate("ID_CENTROCUSTO", int(OBRAS));
        grade->setCurrentIndex(grade->gridModel()->index(0, 1));
        depois = kalvorin->tblCentrosCusto.filtered();
    };
    clicar(w, "SpeedButton5");
    ASSERT_TRUE(dialogo.mostrado);
    EXPECT_TRUE(filtrada);
    EXPECT_FALSE(depois);
}

// An instalment not yet saved has no payable to apportion: nothing opens.
TEST_F(ComprasRateio, AnUnsavedInstalmentOpensNothing) {
    TmovCompras* w = comParcela();
    clicar(w, "btnPagNovo");
    ASSERT_EQ(drevo->tblComprasPagamentos.state(), ds::DataSetState::Insert);
    AoMostrar<TmovPagamentosCustos> dialogo;
    dialogo.acao = [](TmovPagamentosCustos*) {};
    clicar(w, "SpeedButton5");
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialogo.mostrado);
}

// A settled instalment is a payment made: "Lançar" does not replace its apportionment (one row of
// centre 6 and account 401 stays that row), and a value typed in it is not saved either; the
// message says why.
TEST_F(ComprasRateio, ASettledInstalmentKeepsItsApportionment) {
    TmovCompras* w = comParcela();
    exec("INSERT INTO KLV_PAGAMENTOS_CUSTOS (ID_CUSTO, ID_PAGAMENTO, ID_CENTROCUSTO, ID_CONTA_DESPESA, "
         "VL_PAGAMENTO) VALUES (1, :P, :C, :A, 100)",
         {{"P", parcela()}, {"C", int(LIMPEZA)}, {"A", int(MATERIAL)}});
    exec("UPDATE KLV_PAGAMENTOS SET TP_SITUACAO = 'B', VL_PAGAMENTO = 100, ID_CENTROCUSTO = NULL, "
         "ID_CONTA_DESPESA = NULL WHERE ID_PAGAMENTO = :P",
         {{"P", parcela()}});
    const QString recusa =
        QStringLiteral("O pagamento 4711 já foi baixado e não pode ser alterado nem apagado.");
    const auto linhas = [this] {
        return contar("KLV_PAGAMENTOS_CUSTOS", QStringLiteral("ID_CUSTO = 1 AND ID_CENTROCUSTO = %1 AND "
                                                              "ID_CONTA_DESPESA = %2 AND VL_PAGAMENTO = 100")
                                                   .arg(int(LIMPEZA))
                                                   .arg(int(MATERIAL)));
    };
    QStringList aoLancar, aoDigitar;
    int depoisDeLancar = -1;
    AoMostrar<TmovPagamentosCustos> dialogo;
    dialogo.acao = [&](TmovPagamentosCustos* d) {
        lancar(d, "2");
        aoLancar = mensagens.texts();
        depoisDeLancar = linhas();
        mensagens.clear();
        try {
            gravarValor(d, 0, "60,00");
        } catch (const ds::AbortException&) {
        }
        aoDigitar = mensagens.texts();
        kalvorin->tblPagamentosCustos.cancel();
    };
    clicar(w, "SpeedButton5");
    ASSERT_TRUE(dialogo.mostrado);
    EXPECT_EQ(aoLancar, QStringList{recusa});
    EXPECT_EQ(depoisDeLancar, 1);
    EXPECT_EQ(aoDigitar, QStringList{recusa});
    EXPECT_EQ(rateio(), QStringList{"100.00"});
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "TP_SITUACAO = 'B' AND VL_PAGAMENTO = 100"), 1);
}

// Apportioning never settles an instalment: an open one that an older import left with an amount
// paid (the whole of it, or a part) stays open and whole, with no remainder split off.
TEST_F(ComprasRateio, ApportioningNeverSettlesAnInstalment) {
    TmovCompras* w = comParcela();
    for (const char* pago : {"100", "40"}) {
        exec(
            QStringLiteral("UPDATE KLV_PAGAMENTOS SET TP_SITUACAO = 'A', VL_PAGAMENTO = %1, ID_CENTROCUSTO = "
                           ":C, ID_CONTA_DESPESA = :A WHERE ID_PAGAMENTO = :P")
                .arg(QLatin1String(pago)),
            {{"P", parcela()}, {"C", int(MANUTENCAO)}, {"A", int(MATERIAL)}});
        AoMostrar<TmovPagamentosCustos> dialogo;
        dialogo.acao = [&](TmovPagamentosCustos* d) {
            lancar(d, "2");
            gravarValor(d, 0, "30,00");
        };
        clicar(w, "SpeedButton5");
        ASSERT_TRUE(dialogo.mostrado) << pago;
        EXPECT_EQ(rateio(), (QStringList{"30.00", "70.00"})) << pago;
        EXPECT_EQ(valor("SELECT TP_SITUACAO FROM KLV_PAGAMENTOS WHERE ID_PAGAMENTO = :P", {{"P", parcela()}})
                      .toString(),
                  "A")
            << pago;
        EXPECT_EQ(contar("KLV_PAGAMENTOS"), 1) << pago << ": no remainder split off";
        EXPECT_EQ(valor("SELECT VL_DOCUMENTO FROM KLV_PAGAMENTOS").toDouble(), 100.0) << pago;
    }
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
}

// The details dialog edits lot, serial, observation and application of the items; what is
// typed is saved when it closes.
TEST_F(ComprasRateio, TheDetailsOfTheItemsAreSaved) {
    TmovCompras* w = naCompra(10);
    clicar(w, "btnModificar");
    AoMostrar<TmovComprasDetalhes> dialogo;
    QStringList titulos;
    bool quantidadeFixa = false;
    dialogo.acao = [&](TmovComprasDetalhes* d) {
        EXPECT_EQ(d->windowTitle(), "Notas de Compra - Detalhes");
        auto* modelo = d->grdDetalhes->gridModel();
        for (int c = 0; c < modelo->columnCount(); ++c)
            titulos << modelo->headerData(c, Qt::Horizontal).toString();
        ds::Query& itens = drevo->tblComprasProdutos;
        ASSERT_TRUE(itens.locate("ID_ITEM", 101));
        const int linha = itens.recNo() - 1;
        quantidadeFixa = !(modelo->flags(modelo->index(linha, modelo->columnOfField("NR_QUANTIDADE"))) &
                           Qt::ItemIsEditable);
        modelo->setData(modelo->index(linha, modelo->columnOfField("CD_LOTE")), "L-77");
        modelo->setData(modelo->index(linha, modelo->columnOfField("CD_SERIE")), "SN-123");
        modelo->setData(modelo->index(linha, modelo->columnOfField("TX_OBSERVACAO")), "CAIXA AMASSADA");
        modelo->setData(modelo->index(linha, modelo->columnOfField("TX_APLICACAO")),
                        QVariant(QVariantList{1}), wdg::DbGridModel::KeyRole);
    };
    clicar(w, "RxSpeedButton3");
    ASSERT_TRUE(dialogo.mostrado);
    EXPECT_EQ(titulos, (QStringList{"Código", "Descrição", "Unid.", "Quant.", "Lote", "Nº Série",
                                    "Observação", "Aplicação"}));
    EXPECT_TRUE(quantidadeFixa);
    const auto gravado = [this](const char* coluna) {
        return valor(QStringLiteral("SELECT %1 FROM DVO_COMPRAS_PRODUTOS WHERE ID_ITEM = 101")
                         .arg(QLatin1String(coluna)));
    };
    EXPECT_EQ(gravado("CD_LOTE").toString(), "L-77");
    EXPECT_EQ(gravado("CD_SERIE").toString(), "SN-123");
    EXPECT_EQ(gravado("TX_OBSERVACAO").toString(), "CAIXA AMASSADA");
    EXPECT_EQ(gravado("ID_APLICACAO").toInt(), 1);
}

// A row is saved with the balance of the last one in one transaction: when the balance cannot be
// written, the row's own value is not either.
class ComprasRateioFalha : public ComprasRateio {
protected:
    void antesDosModulos() override {
        // Only the amounts listed here may be saved: 16,67 is not.
        somentePermitidos("KLV_PAGAMENTOS_CUSTOS", "VL_PAGAMENTO", "NUMERIC(15,4)", {33.33, 50});
    }
};

TEST_F(ComprasRateioFalha, ARowAndTheBalanceAreSavedTogether) {
    TmovCompras* w = comParcela();
    bool falhou = false;
    QStringList depois;
    AoMostrar<TmovPagamentosCustos> dialogo;
    dialogo.acao = [&](TmovPagamentosCustos* d) {
        lancar(d, "3");
        try {
            gravarValor(d, 0, "50,00");
        } catch (const std::exception&) {
            falhou = true;
        }
        depois = rateio();
        kalvorin->tblPagamentosCustos.cancel();
    };
    clicar(w, "SpeedButton5");
    ASSERT_TRUE(dialogo.mostrado);
    EXPECT_TRUE(falhou) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(depois, (QStringList{"33.33", "33.33", "33.33"})) << "the 50,00 went back with the balance";
}

// "Lançar" with the database refusing the commit: the old rows stay, in the database and the grid.
TEST_F(ComprasRateio, ARefusedCommitKeepsTheOldApportionment) {
    TmovCompras* w = comParcela();
    exec("INSERT INTO KLV_PAGAMENTOS_CUSTOS (ID_CUSTO, ID_PAGAMENTO, VL_PAGAMENTO) VALUES (1, :P, 100)",
         {{"P", parcela()}});
    int naGrade = -1;
    AoMostrar<TmovPagamentosCustos> dialogo;
    dialogo.acao = [&](TmovPagamentosCustos* d) {
        semGravarComRecusa({"KLV_PAGAMENTOS_CUSTOS", "KLV_PAGAMENTOS"}, [&] { lancar(d, "3"); });
        naGrade = kalvorin->tblPagamentosCustos.recordCount();
    };
    clicar(w, "SpeedButton5");
    ASSERT_TRUE(dialogo.mostrado);
    EXPECT_EQ(rateio(), QStringList{"100.00"});
    EXPECT_EQ(naGrade, 1) << "the grid shows the row the database kept";
}

} // namespace
