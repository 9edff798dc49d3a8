// The instalments of an invoice: raised from a term of instalments or of a fixed day (either
// replacing the old ones, never a settled one), their codes, amounts, dates, reference and cost flags; the
// refusals that come before anything is deleted; deleting one with its apportionment; and
// deleting the whole invoice.

#include "test_compras_apoio.h"

using namespace compras_teste;

namespace {

class ComprasPagamentos : public ComprasTest {
protected:
    void SetUp() override {
        ComprasTest::SetUp();
        // Invoice 4711 of 100,00, issued on 10/03 and entered on 12/03, serving orders 00012 and 00015.
        compra(10, "4711", SILVA, dia(10), "A",
               {{"VL_TOTAL", 100},
                {"ID_FORMAPAGAMENTO", int(BOLETO)},
                {"ID_PRAZOPAGAMENTO", int(TRES_VEZES)},
                {"ID_CENTROCUSTO", int(MANUTENCAO)},
                {"ID_CONTA_DESPESA", int(MATERIAL)},
                {"ID_TIPODOCUMENTO", 1}});
        exec("UPDATE DVO_COMPRAS SET DT_LANCAMENTO = :D WHERE ID_COMPRA = 10", {{"D", dia(12)}});
        ordem(12, "00012", SILVA, dia(1), 50, {}, "T");
        ordem(15, "00015", SILVA, dia(2), 50, {}, "T");
        itemCompra(100, 10, PARAFUSO, "CX", 5, 10, {{"ID_ORDEMCOMPRA", 15}});
        itemCompra(101, 10, LUVA, "PAR", 10, 5, {{"ID_ORDEMCOMPRA", 12}});
    }
    TmovCompras* editar() {
        TmovCompras* w = naCompra(10);
        clicar(w, "btnModificar");
        w->pcProdutos->setCurrentWidget(w->TabSheet3);
        mensagens.clear();
        return w;
    }
    void prazoDaCompra(int prazoId) {
        drevo->tblCompras.fieldByName("ID_PRAZOPAGAMENTO").setAsInteger(prazoId);
    }
    void rateio(int idCusto, const QVariant& pagamento) {
        exec("INSERT INTO KLV_PAGAMENTOS_CUSTOS (ID_CUSTO, ID_PAGAMENTO, VL_PAGAMENTO) VALUES (:I, :P, 10)",
             {{"I", idCusto}, {"P", pagamento}});
    }
    QVariant primeiraParcela() {
        return valor("SELECT MIN(ID_PAGAMENTO) FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = 10 AND "
                     "TP_LANCAMENTO = 'SCP'");
    }
};

// 100,00 in three: 33,33, 33,33 and 33,34 with the document number and a letter, 30, 60 and 90
// days after the issue; raised again, the new set replaces the old one with its apportionment.
TEST_F(ComprasPagamentos, ATermOfInstalmentsReplacesTheInvoicesInstalments) {
    TmovCompras* w = editar();
    clicar(w, "btnLancarPagamentos");
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    const QStringList tres{"4711-A 33.33 09/04/2024", "4711-B 33.33 09/05/2024", "4711-C 33.34 08/06/2024"};
    EXPECT_EQ(parcelas(10), tres);
    EXPECT_EQ(drevo->tblComprasPagamentos.recordCount(), 3) << "the grid shows them";
    ds::Query q(dtmSistema->IBODatabase);
    q.setSQL("SELECT * FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = 10 ORDER BY NR_PARCELA");
    q.open();
    for (int i = 1; !q.eof(); q.next(), ++i) {
        EXPECT_EQ(q.fieldByName("NR_PARCELA").asInteger(), i);
        EXPECT_EQ(q.fieldByName("NR_PARCELAS").asInteger(), 3);
        EXPECT_EQ(q.fieldByName("TX_REFERENCIA").asString(), "00012/00015");
        EXPECT_EQ(q.fieldByName("DT_EMISSAO").asDateTime(), dia(10));
        EXPECT_EQ(q.fieldByName("DT_LANCAMENTO").asDateTime(), dia(12));
        EXPECT_EQ(q.fieldByName("TP_SITUACAO").asString(), "A");
        EXPECT_EQ(q.fieldByName("TP_CONTABILIZAR").asString(), "S") << "the flags of the invoice's centre";
        EXPECT_EQ(q.fieldByName("TP_CUSTO").asString(), "N");
        EXPECT_EQ(q.fieldByName("TP_LANCAMENTO").asString(), "SCP");
        EXPECT_EQ(q.fieldByName("TP_PAGAMENTO").asString(), "R");
        EXPECT_EQ(q.fieldByName("ID_CONTA_CREDITO").asInteger(), 301) << "the supplier's account";
        EXPECT_EQ(q.fieldByName("ID_FORMA_CREDITO").asInteger(), int(BOLETO));
    }

    rateio(1, primeiraParcela());
    clicar(w, "btnLancarPagamentos");
    EXPECT_EQ(parcelas(10), tres) << "only the new set";
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 10"), 3);
    EXPECT_EQ(contar("KLV_PAGAMENTOS_CUSTOS"), 0) << "the old ones' apportionment went with them";

    // A single instalment carries the bare document number.
    prazoDaCompra(A_VISTA);
    clicar(w, "btnLancarPagamentos");
    EXPECT_EQ(parcelas(10), QStringList{"4711 100.00 10/03/2024"});
}

// A fixed-day term raises one instalment on that day of the next month; pressed again it replaces
// it (with its apportionment) instead of adding another; a day the month does not have is said
// so and nothing is written.
TEST_F(ComprasPagamentos, AFixedDayTermReplacesTheInstalment) {
    TmovCompras* w = editar();
    prazoDaCompra(DIA_10);
    clicar(w, "btnLancarPagamentos");
    rateio(1, primeiraParcela());
    clicar(w, "btnLancarPagamentos");
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(parcelas(10), QStringList{"4711 100.00 10/04/2024"});
    EXPECT_EQ(drevo->tblComprasPagamentos.recordCount(), 1);
    EXPECT_EQ(contar("KLV_PAGAMENTOS_CUSTOS"), 0) << "the replaced one's apportionment went with it";
    EXPECT_EQ(
        valor("SELECT MIN(DT_LANCAMENTO) FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = 10").toDateTime().date(),
        QDate::currentDate())
        << "entered today";
    EXPECT_EQ(valor("SELECT MIN(TX_REFERENCIA) FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = 10").toString(),
              "00012/00015");

    // Instalments of a term replaced by the fixed day's one, and the other way round.
    prazoDaCompra(TRES_VEZES);
    clicar(w, "btnLancarPagamentos");
    prazoDaCompra(DIA_10);
    clicar(w, "btnLancarPagamentos");
    EXPECT_EQ(parcelas(10), QStringList{"4711 100.00 10/04/2024"});

    prazoDaCompra(DIA_31);
    clicar(w, "btnLancarPagamentos");
    EXPECT_EQ(
        mensagens.texts(),
        QStringList{"O dia 31 do Prazo de Pagamento não existe em 04/2024. O pagamento não foi lançado."});
    EXPECT_EQ(parcelas(10), QStringList{"4711 100.00 10/04/2024"});
}

// A settled instalment ('B') is a payment made: its invoice is not deleted and its instalments
// are not raised again, by either kind of term; the message names it and nothing is deleted.
TEST_F(ComprasPagamentos, ASettledInstalmentKeepsItsInvoiceAndInstalments) {
    TmovCompras* w = editar();
    clicar(w, "btnLancarPagamentos");
    rateio(1, primeiraParcela());
    exec("UPDATE KLV_PAGAMENTOS SET TP_SITUACAO = 'B', VL_PAGAMENTO = 33.33 WHERE CD_CREDITO = '4711-B'");
    const QStringList tres{"4711-A 33.33 09/04/2024", "4711-B 33.33 09/05/2024", "4711-C 33.34 08/06/2024"};
    const QString naoLanca = QStringLiteral("O pagamento 4711-B desta NOTA DE COMPRA já foi baixado: os "
                                            "pagamentos não podem ser lançados novamente.");
    for (const int prazo : {int(TRES_VEZES), int(DIA_10)}) {
        prazoDaCompra(prazo);
        mensagens.clear();
        clicar(w, "btnLancarPagamentos");
        EXPECT_EQ(mensagens.texts(), QStringList{naoLanca}) << prazo;
        EXPECT_EQ(parcelas(10), tres) << prazo;
        EXPECT_EQ(contar("KLV_PAGAMENTOS_CUSTOS"), 1) << prazo;
    }

    prazoDaCompra(TRES_VEZES);
    clicar(w, "btnConfirmar");
    mensagens.clear();
    clicar(w, "btnApagar");
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Esta NOTA DE COMPRA não pode ser apagada: o pagamento 4711-B já foi baixado."});
    EXPECT_EQ(contar("DVO_COMPRAS", "ID_COMPRA = 10"), 1);
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_COMPRA = 10"), 2);
    EXPECT_EQ(parcelas(10), tres);
    EXPECT_EQ(contar("KLV_PAGAMENTOS_CUSTOS"), 1);

    // Open again, the instalments may be raised anew and the invoice deleted.
    exec("UPDATE KLV_PAGAMENTOS SET TP_SITUACAO = 'A', VL_PAGAMENTO = NULL WHERE CD_CREDITO = '4711-B'");
    mensagens.clear();
    clicar(w, "btnApagar");
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Todos os produtos e pagamentos lançados serão apagados. Confirma?"});
    EXPECT_EQ(contar("DVO_COMPRAS", "ID_COMPRA = 10"), 0);
    EXPECT_EQ(contar("KLV_PAGAMENTOS"), 0);
}

// A settled instalment stays as it is, apportionment included: deleting it from the navigator
// and editing it in the grid are refused with the message the invoice's delete gives. The
// others are still deleted and edited.
TEST_F(ComprasPagamentos, ASettledInstalmentIsNeitherDeletedNorEdited) {
    TmovCompras* w = editar();
    clicar(w, "btnLancarPagamentos");
    const QVariant segunda = primeiraParcela().toInt() + 1;
    rateio(1, segunda);
    exec("UPDATE KLV_PAGAMENTOS SET TP_SITUACAO = 'B', VL_PAGAMENTO = 33.33 WHERE ID_PAGAMENTO = :P",
         {{"P", segunda}});
    ds::Query& grade = drevo->tblComprasPagamentos;
    grade.refresh();
    const QStringList tres{"4711-A 33.33 09/04/2024", "4711-B 33.33 09/05/2024", "4711-C 33.34 08/06/2024"};
    const QString recusa =
        QStringLiteral("Esta NOTA DE COMPRA não pode ser apagada: o pagamento 4711-B já foi baixado.");
    auto* modelo = w->grdPagamentos->gridModel();
    const std::function<void()> acoes[] = {
        [&] { clicar(w, "wwNavButton2"); },
        [&] {
            modelo->setData(modelo->index(grade.recNo() - 1, modelo->columnOfField("VL_DOCUMENTO")), "50");
        },
    };
    for (const auto& acao : acoes) {
        ASSERT_TRUE(grade.locate("ID_PAGAMENTO", segunda));
        mensagens.clear();
        acao();
        EXPECT_EQ(mensagens.texts(), QStringList{recusa});
        EXPECT_FALSE(grade.isEditing());
        EXPECT_EQ(parcelas(10), tres);
        EXPECT_EQ(contar("KLV_PAGAMENTOS_CUSTOS"), 1) << "its apportionment stays";
        EXPECT_EQ(grade.recordCount(), 3);
    }

    // An open one is edited and deleted as before.
    ASSERT_TRUE(grade.locate("CD_CREDITO", "4711-C"));
    mensagens.clear();
    EXPECT_TRUE(
        modelo->setData(modelo->index(grade.recNo() - 1, modelo->columnOfField("VL_DOCUMENTO")), "40"));
    grade.post();
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(parcelas(10).value(2), "4711-C 40.00 08/06/2024");
    clicar(w, "wwNavButton2");
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este pagamento?"});
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 10"), 2);
}

// At Confirmar the instalments are held against the invoice's total: when an item or the freight
// changed it, one question names both sums and raises them again on "Sim"; "Não" keeps them.
// With a settled instalment the difference is only said. Either way the invoice is confirmed.
TEST_F(ComprasPagamentos, InstalmentsThatNoLongerAddUpAreRaisedAgainOnConfirmar) {
    struct Caso {
        const char* nome;
        std::function<void(TmovCompras*)> mudar;
        const char* total;
        QStringList depois; // the instalments after "Sim"
    };
    const Caso casos[] = {
        {"item added",
         [](TmovCompras* w) { lancarItem(w, "P0004", "2", "10"); },
         "120,00",
         {"4711-A 40.00 09/04/2024", "4711-B 40.00 09/05/2024", "4711-C 40.00 08/06/2024"}},
        {"freight changed",
         [this](TmovCompras* w) {
             drevo->tblCompras.fieldByName("TP_FRETE").setAsString("E");
             digitar(w->edtValorFrete, "30", w->edtValorDesconto);
         },
         "130,00",
         {"4711-A 43.33 09/04/2024", "4711-B 43.33 09/05/2024", "4711-C 43.34 08/06/2024"}},
    };
    const QStringList tres{"4711-A 33.33 09/04/2024", "4711-B 33.33 09/05/2024", "4711-C 33.34 08/06/2024"};
    for (const Caso& c : casos) {
        for (const bool sim : {false, true}) {
            exec("DELETE FROM DVO_COMPRAS_PRODUTOS");
            itemCompra(100, 10, PARAFUSO, "CX", 5, 10, {{"ID_ORDEMCOMPRA", 15}});
            itemCompra(101, 10, LUVA, "PAR", 10, 5, {{"ID_ORDEMCOMPRA", 12}});
            exec("UPDATE DVO_COMPRAS SET VL_TOTAL = 100, VL_FRETE = 0, TP_FRETE = 'D' WHERE ID_COMPRA = 10");
            TmovCompras* w = editar();
            clicar(w, "btnLancarPagamentos");
            w->pcProdutos->setCurrentWidget(w->tshProdutos);
            c.mudar(w);
            mensagens.clear();
            if (!sim) mensagens.answer(os::MessageButton::No);
            clicar(w, "btnConfirmar");
            EXPECT_EQ(mensagens.texts(),
                      QStringList{
                          QStringLiteral("Os pagamentos desta NOTA DE COMPRA somam 100,00 e o valor total "
                                         "da nota é %1. Os 3 pagamentos lançados serão apagados, com os "
                                         "vencimentos e os valores que têm, e lançados de novo pelo Prazo de "
                                         "Pagamento. Deseja lançar os pagamentos novamente?")
                              .arg(QLatin1String(c.total))})
                << c.nome;
            EXPECT_FALSE(w->EmEdicao()) << c.nome;
            EXPECT_EQ(parcelas(10), sim ? c.depois : tres) << c.nome << " " << sim;
        }
    }

    // A settled instalment: the difference said, nothing raised.
    exec("UPDATE KLV_PAGAMENTOS SET TP_SITUACAO = 'B', VL_PAGAMENTO = 40 WHERE CD_CREDITO = '4711-A'");
    TmovCompras* w = naCompra(10);
    clicar(w, "btnModificar");
    w->pcProdutos->setCurrentWidget(w->tshProdutos);
    digitar(w->edtValorFrete, "0", w->edtValorDesconto);
    mensagens.clear();
    clicar(w, "btnConfirmar");
    EXPECT_EQ(
        mensagens.texts(),
        QStringList{"Os pagamentos desta NOTA DE COMPRA somam 130,00 e o valor total da nota é 100,00. O "
                    "pagamento 4711-A já foi baixado: os pagamentos não podem ser lançados novamente."});
    EXPECT_FALSE(w->EmEdicao());
    EXPECT_EQ(parcelas(10).size(), 3);
}

// Raising the instalments again deletes what was typed in them and their apportionment: the
// question says so, in the singular for one instalment, before anything goes. "Não" keeps the
// typed due date and the apportionment; "Sim" raises them from the term as said.
TEST_F(ComprasPagamentos, TheQuestionSaysWhatRaisingAgainDeletes) {
    struct Caso {
        int prazo;
        const char* texto;
        QStringList depois; // the instalments after "Sim"
    };
    const Caso casos[] = {
        {TRES_VEZES,
         "Os 3 pagamentos lançados serão apagados, com os vencimentos e os valores que têm e a apropriação "
         "de custos de 1 deles, e lançados de novo pelo Prazo de Pagamento.",
         {"4711-A 43.33 09/04/2024", "4711-B 43.33 09/05/2024", "4711-C 43.34 08/06/2024"}},
        {A_VISTA,
         "O pagamento lançado será apagado, com o vencimento e o valor que tem e a sua apropriação de "
         "custos, e lançado de novo pelo Prazo de Pagamento.",
         {"4711 130.00 10/03/2024"}},
    };
    for (const Caso& c : casos) {
        for (const bool sim : {false, true}) {
            exec("DELETE FROM KLV_PAGAMENTOS_CUSTOS");
            exec("DELETE FROM KLV_PAGAMENTOS");
            exec(
                "UPDATE DVO_COMPRAS SET VL_TOTAL = 100, VL_FRETE = 0, TP_FRETE = 'D', ID_PRAZOPAGAMENTO = :P "
                "WHERE ID_COMPRA = 10",
                {{"P", c.prazo}});
            TmovCompras* w = editar();
            clicar(w, "btnLancarPagamentos");
            rateio(1, primeiraParcela());
            // A due date typed by hand on the first instalment.
            ds::Query& grade = drevo->tblComprasPagamentos;
            ASSERT_TRUE(grade.locate("ID_PAGAMENTO", primeiraParcela()));
            grade.edit();
            grade.fieldByName("DT_VENCIMENTO").setAsDateTime(dia(25));
            grade.post();
            const QStringList antes = parcelas(10);
            w->pcProdutos->setCurrentWidget(w->tshProdutos);
            drevo->tblCompras.fieldByName("TP_FRETE").setAsString("E");
            digitar(w->edtValorFrete, "30", w->edtValorDesconto);
            mensagens.clear();
            if (!sim) mensagens.answer(os::MessageButton::No);
            clicar(w, "btnConfirmar");
            EXPECT_EQ(
                mensagens.texts(),
                QStringList{QStringLiteral("Os pagamentos desta NOTA DE COMPRA somam 100,00 e o valor total "
                                           "da nota é 130,00. %1 Deseja lançar os pagamentos novamente?")
                                .arg(QString::fromUtf8(c.texto))})
                << c.prazo;
            EXPECT_FALSE(w->EmEdicao());
            EXPECT_EQ(parcelas(10), sim ? c.depois : antes) << c.prazo << " " << sim;
            EXPECT_EQ(contar("KLV_PAGAMENTOS_CUSTOS"), sim ? 0 : 1) << c.prazo << " " << sim;
            w->close();
            liberarPendentes();
        }
    }
}

// Confirmed with another centre and account, the invoice gives them to its open instalments that
// are not apportioned; an apportioned one keeps both empty and a settled one keeps its own.
TEST_F(ComprasPagamentos, ConfirmingGivesTheInvoicesCentreToItsOpenInstalments) {
    TmovCompras* w = editar();
    clicar(w, "btnLancarPagamentos");
    clicar(w, "btnConfirmar");
    const int primeira = primeiraParcela().toInt();
    rateio(1, primeira);
    exec("UPDATE KLV_PAGAMENTOS SET ID_CENTROCUSTO = NULL, ID_CONTA_DESPESA = NULL WHERE ID_PAGAMENTO = :P",
         {{"P", primeira}});
    exec("UPDATE KLV_PAGAMENTOS SET TP_SITUACAO = 'B', VL_PAGAMENTO = 33.33 WHERE ID_PAGAMENTO = :P",
         {{"P", primeira + 1}});
    exec("UPDATE DVO_COMPRAS SET ID_CENTROCUSTO = :C, ID_CONTA_DESPESA = :A WHERE ID_COMPRA = 10",
         {{"C", int(LIMPEZA)}, {"A", int(SERVICOS)}});
    w = naCompra(10);
    clicar(w, "btnModificar");
    mensagens.clear();
    clicar(w, "btnConfirmar");
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    ds::Query q(dtmSistema->IBODatabase);
    q.setSQL(
        "SELECT CD_CREDITO, ID_CENTROCUSTO, ID_CONTA_DESPESA FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = 10 "
        "ORDER BY CD_CREDITO");
    q.open();
    QStringList linhas;
    for (; !q.eof(); q.next())
        linhas << QStringLiteral("%1 %2 %3")
                      .arg(q.fieldByName("CD_CREDITO").asString(), q.fieldByName("ID_CENTROCUSTO").asString(),
                           q.fieldByName("ID_CONTA_DESPESA").asString());
    EXPECT_EQ(linhas,
              (QStringList{"4711-A  ", QStringLiteral("4711-B %1 %2").arg(int(MANUTENCAO)).arg(int(MATERIAL)),
                           QStringLiteral("4711-C %1 %2").arg(int(LIMPEZA)).arg(int(SERVICOS))}));
}

// An instalment saved follows its invoice's centre and account; an apportioned one keeps both
// empty, whatever the invoice says.
TEST_F(ComprasPagamentos, AnInstalmentFollowsTheInvoicesCentreUnlessApportioned) {
    TmovCompras* w = editar();
    clicar(w, "btnLancarPagamentos");
    const QVariant primeira = primeiraParcela();
    rateio(1, primeira);
    exec("UPDATE KLV_PAGAMENTOS SET ID_CENTROCUSTO = NULL, ID_CONTA_DESPESA = NULL WHERE ID_PAGAMENTO = :P",
         {{"P", primeira}});
    drevo->tblComprasPagamentos.refresh();
    drevo->tblCompras.fieldByName("ID_CENTROCUSTO").setAsInteger(LIMPEZA);
    drevo->tblCompras.fieldByName("ID_CONTA_DESPESA").setAsInteger(SERVICOS);
    ds::Query& parcelasGrade = drevo->tblComprasPagamentos;
    for (parcelasGrade.first(); !parcelasGrade.eof(); parcelasGrade.next()) {
        parcelasGrade.edit();
        parcelasGrade.fieldByName("TX_DESCRICAO").setAsString("REVISTA");
        parcelasGrade.post();
    }
    const auto centroConta = [this](const char* documento) {
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL("SELECT ID_CENTROCUSTO, ID_CONTA_DESPESA FROM KLV_PAGAMENTOS WHERE CD_CREDITO = :D");
        q.setParam("D", QString::fromLatin1(documento));
        q.open();
        return QStringLiteral("%1 %2").arg(q.fieldByName("ID_CENTROCUSTO").asString(),
                                           q.fieldByName("ID_CONTA_DESPESA").asString());
    };
    EXPECT_EQ(centroConta("4711-A"), " ") << "apportioned: both empty";
    EXPECT_EQ(centroConta("4711-B"), QStringLiteral("%1 %2").arg(int(LIMPEZA)).arg(int(SERVICOS)));
    EXPECT_EQ(centroConta("4711-C"), QStringLiteral("%1 %2").arg(int(LIMPEZA)).arg(int(SERVICOS)));
    (void)w;
}

// Without a form, a term or a number of instalments nothing is raised and nothing deleted.
TEST_F(ComprasPagamentos, RefusalsComeBeforeAnythingIsDeleted) {
    struct Caso {
        QVariant forma;
        QVariant prazo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {{}, int(TRES_VEZES), "Selecione a Forma de Pagamento"},
        {int(BOLETO), {}, "Selecione o Prazo de Pagamento"},
        {int(BOLETO), int(SEM_PARCELAS), "Prazo de Pagamento sem o NÚMERO DE PARCELAS"},
    };
    TmovCompras* w = editar();
    clicar(w, "btnLancarPagamentos");
    for (const Caso& c : casos) {
        drevo->tblCompras.fieldByName("ID_FORMAPAGAMENTO").setValue(c.forma);
        drevo->tblCompras.fieldByName("ID_PRAZOPAGAMENTO").setValue(c.prazo);
        mensagens.clear();
        clicar(w, "btnLancarPagamentos");
        EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 10"), 3) << c.mensagem;
    }
}

// Leaving the term raises the instalments of an invoice that has none, once.
TEST_F(ComprasPagamentos, LeavingTheTermRaisesTheFirstInstalments) {
    TmovCompras* w = editar();
    focar(w->lcbPrazoPgto);
    focar(w->edtFormaPagamento);
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 10"), 3);
    exec("UPDATE KLV_PAGAMENTOS SET VL_DOCUMENTO = 50 WHERE ID_LANCAMENTO = 10");
    focar(w->lcbPrazoPgto);
    focar(w->edtFormaPagamento);
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 10 AND VL_DOCUMENTO = 50"), 3) << "not raised again";
    EXPECT_TRUE(mensagens.texts().isEmpty());
}

TEST_F(ComprasPagamentos, DeletingAnInstalmentTakesItsApportionment) {
    TmovCompras* w = editar();
    clicar(w, "btnLancarPagamentos");
    const QVariant primeira = primeiraParcela();
    rateio(1, primeira);
    rateio(2, primeira);
    rateio(3, primeira.toInt() + 1);
    ASSERT_TRUE(drevo->tblComprasPagamentos.locate("ID_PAGAMENTO", primeira));
    mensagens.answer(os::MessageButton::No);
    clicar(w, "wwNavButton2");
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este pagamento?"});
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 10"), 3);
    mensagens.clear();
    ASSERT_TRUE(drevo->tblComprasPagamentos.locate("ID_PAGAMENTO", primeira));
    clicar(w, "wwNavButton2");
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 10"), 2);
    EXPECT_EQ(contar("KLV_PAGAMENTOS_CUSTOS"), 1) << "only the deleted one's rows went";
    EXPECT_EQ(drevo->tblComprasPagamentos.recordCount(), 2);
}

// The whole invoice goes with its items, instalments and their apportionment; its number can be
// typed again on a new invoice.
TEST_F(ComprasPagamentos, DeletingTheInvoiceTakesEverythingOfIt) {
    TmovCompras* w = editar();
    clicar(w, "btnLancarPagamentos");
    rateio(1, primeiraParcela());
    clicar(w, "btnConfirmar");
    mensagens.clear();
    clicar(w, "btnApagar");
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Todos os produtos e pagamentos lançados serão apagados. Confirma?"});
    EXPECT_EQ(contar("DVO_COMPRAS"), 0);
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS"), 0);
    EXPECT_EQ(contar("KLV_PAGAMENTOS"), 0);
    EXPECT_EQ(contar("KLV_PAGAMENTOS_CUSTOS"), 0);
    EXPECT_TRUE(drevo->tblCompras.isEmpty());

    clicar(w, "btnNovo");
    drevo->tblCompras.fieldByName("ID_FORNECEDOR").setAsInteger(SILVA);
    drevo->tblCompras.fieldByName("CD_DOCUMENTO").setAsString("4711");
    umItem(w);
    clicar(w, "btnConfirmar");
    EXPECT_EQ(contar("DVO_COMPRAS", "CD_DOCUMENTO = '4711'"), 1);
}

// A failed delete leaves the invoice whole, with the message of its own.
class ComprasPagamentosVinculo : public ComprasPagamentos {
protected:
    void antesDosModulos() override {
        exec("CREATE TABLE TST_VINCULOS (ID INTEGER NOT NULL PRIMARY KEY, ID_COMPRA INTEGER "
             "REFERENCES DVO_COMPRAS (ID_COMPRA))");
    }
};

TEST_F(ComprasPagamentosVinculo, AFailedDeleteLeavesTheInvoiceWhole) {
    itemOrdem(121, 12, LUVA, "PAR", 10, 5, 10);
    TmovCompras* w = editar();
    clicar(w, "btnLancarPagamentos");
    clicar(w, "btnConfirmar");
    exec("INSERT INTO TST_VINCULOS (ID, ID_COMPRA) VALUES (1, 10)");
    mensagens.clear();
    clicar(w, "btnApagar");
    ASSERT_EQ(mensagens.texts().size(), 3) << mensagens.texts().join(" | ").toStdString();
    EXPECT_TRUE(mensagens.texts()[1].contains("integridade"));
    EXPECT_EQ(mensagens.texts().back(), "Não foi possível apagar completamente esta NOTA DE COMPRA.");
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_COMPRA = 10"), 2) << "its items are back";
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 10"), 3) << "and its instalments";
    EXPECT_EQ(valor("SELECT ID_COMPRA FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ITEM = 121").toInt(), 10)
        << "the order item still delivered";
    EXPECT_EQ(drevo->tblComprasProdutos.recordCount(), 2) << "and the window shows them";
    EXPECT_EQ(drevo->tblCompras.fieldByName("ID_COMPRA").asInteger(), 10);
}

// A reference longer than its column holds is cut, not refused by the database.
TEST_F(ComprasPagamentos, AReferenceOfManyOrdersIsCutToItsColumn) {
    for (int i = 16; i <= 19; ++i) {
        ordem(i, QStringLiteral("000%1").arg(i).toLatin1().constData(), SILVA, dia(2), 10, {}, "T");
        itemCompra(200 + i, 10, ALCOOL, "FR", 1, 1, {{"ID_ORDEMCOMPRA", i}});
    }
    exec("UPDATE DVO_COMPRAS SET VL_TOTAL = 104 WHERE ID_COMPRA = 10");
    TmovCompras* w = editar();
    clicar(w, "btnLancarPagamentos");
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT MIN(TX_REFERENCIA) FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = 10").toString(),
              "00012/00015/00016/00");
}

// Confirming the invoice, raising its instalments and deleting it, with the database refusing the
// commit: nothing of it is saved, then or by a later save, and the window shows the database's rows.
TEST_F(ComprasPagamentos, ARefusedCommitLeavesTheInvoiceAsItWas) {
    const QStringList tabelas{
        "DVO_COMPRAS",  "DVO_COMPRAS_PRODUTOS",      "KLV_PAGAMENTOS",   "KLV_PAGAMENTOS_CUSTOS",
        "DVO_PRODUTOS", "DVO_PRODUTOS_FORNECEDORES", "DVO_ORDENSCOMPRA", "DVO_ORDENSCOMPRA_PRODUTOS"};
    struct Caso {
        const char* nome;
        std::function<void(TmovCompras*)> agir;
    };
    const Caso casos[] = {
        {"confirmar a nota",
         [this](TmovCompras* w) {
             drevo->tblCompras.fieldByName("CD_DOCUMENTO").setAsString("4712");
             clicar(w, "btnConfirmar");
         }},
        {"lançar as parcelas", [](TmovCompras* w) { clicar(w, "btnLancarPagamentos"); }},
        {"apagar a nota",
         [](TmovCompras* w) {
             clicar(w, "btnCancelar");
             clicar(w, "btnApagar");
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TmovCompras* w = editar();
        semGravarComRecusa(tabelas, [&] { c.agir(w); });
        if (drevo->tblCompras.isEditing()) clicar(w, "btnCancelar");
        ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 10)) << "the invoice is still listed";
        EXPECT_EQ(drevo->tblCompras.fieldByName("CD_DOCUMENTO").asString(), "4711");
        EXPECT_EQ(drevo->tblComprasProdutos.recordCount(), contar("DVO_COMPRAS_PRODUTOS", "ID_COMPRA = 10"));
        EXPECT_EQ(drevo->tblComprasPagamentos.recordCount(), contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 10"));
        w->close();
        liberarPendentes();
    }
}

} // namespace
