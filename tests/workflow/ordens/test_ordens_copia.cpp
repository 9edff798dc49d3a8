// Where an order's items come from: a quotation approved on the price map (only its approved
// items, with its header), a requisition (priced at the supplier's price of each product), or the
// entry line (a chosen product brings the supplier's price); and what follows the items: their
// totals, the header's sums, the discount pair and the issuer's freight.

#include "test_ordens_apoio.h"

#include "platform/firebird/TempoBanco.h"

using namespace ordens_teste;

namespace {

class OrdensCopia : public OrdensTest {
protected:
    // A new order of a supplier (or none), its header open for typing.
    TmovOrdensCompra* novaOrdem(const QString& fornecedor = {}) {
        TmovOrdensCompra* w = abrirOrdens();
        clicar(w, "btnNovo");
        if (!fornecedor.isEmpty()) escolher(w->edtFornecedor, fornecedor, w->wwDBLookupCombo1);
        mensagens.clear();
        return w;
    }
    // The quotations the lookup offers, by number.
    QStringList cotacoesOferecidas(TmovOrdensCompra* w) {
        focar(w->edtCotacao);
        QStringList numeros;
        ds::Query& c = drevo->tblCotacoes;
        for (int i = 0; i < c.recordCount(); ++i)
            numeros << c.valueAt(i, c.fieldByName("CD_COTACAO")).toString();
        focar(w->wwDBLookupCombo1);
        return numeros;
    }
};

TEST_F(OrdensCopia, TheQuotationLookupOffersWaitingAndApprovedQuotationsOfTheSupplier) {
    struct Caso {
        const char* fornecedor;
        QStringList oferecidas;
    };
    for (const Caso& c : {Caso{"", {"00001", "00002", "00004"}}, Caso{"FERRAGENS", {"00001"}},
                          Caso{"QUÍMICA", {"00002", "00004"}}}) {
        TmovOrdensCompra* w = novaOrdem(QString::fromUtf8(c.fornecedor));
        EXPECT_EQ(cotacoesOferecidas(w), c.oferecidas) << c.fornecedor;
        EXPECT_FALSE(drevo->tblCotacoes.filtered()) << "the list is whole again on leaving";
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();
    }
}

// The order takes the quotation's supplier, terms and approved items with their own prices and
// totals; it was numbered before the copy.
TEST_F(OrdensCopia, AnOrderFromAQuotationTakesItsHeaderAndItsApprovedItems) {
    TmovOrdensCompra* w = novaOrdem();
    escolher(w->edtCotacao, "00001", w->wwDBLookupCombo6);
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Nem todos os produtos da COTAÇÃO foram aprovados: o frete (14,57 de 20,00) e o "
                          "desconto (7,28 de 10,00) foram rateados pelo valor dos produtos aprovados."});
    EXPECT_TRUE(w->EmEdicao()) << "posted, then in editing again";
    EXPECT_EQ(campoOrdem("CD_ORDEMCOMPRA").toString(), "00012");
    const int id = campoOrdem("ID_ORDEMCOMPRA").toInt();
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA", QStringLiteral("ID_ORDEMCOMPRA = %1").arg(id)), 1);
    EXPECT_EQ(itensDaOrdem(id), (QStringList{"1:5:10,1:45,45", "3:2:17,5:35"}))
        << "the luva was not approved";

    const std::pair<const char*, QVariant> esperados[] = {
        {"ID_FORNECEDOR", int(SILVA)},
        {"ID_REQUISICAO", 1},
        {"ID_CENTROCUSTO", int(MANUTENCAO)},
        {"ID_ESTOQUE", int(FILIAL)},
        {"ID_TRANSPORTADORA", 1},
        {"VL_FRETE", 14.57},
        {"ID_FORMAPAGAMENTO", int(BOLETO)},
        {"ID_PRAZOPAGAMENTO", int(TRINTA_SESSENTA_NOVENTA)},
        {"VL_DESCONTO", 7.28},
        {"TP_FRETE", QStringLiteral("E")},
        {"TL_OBSERVACOES", QStringLiteral("Entregar pela manhã.")},
    };
    for (const auto& [campo, esperado] : esperados)
        EXPECT_EQ(campoOrdem(campo).toString(), esperado.toString()) << campo;
    EXPECT_EQ(drevo->tblOrdensCompra.fieldByName("DT_ENTREGA").asDateTime(), dia(20));
    EXPECT_EQ(campoOrdem("NR_PRAZO").toInt(), QDate::currentDate().daysTo(QDate(2024, 3, 20)));

    // Subtotal 80,45 of the quotation's 110,45; IPI 45,45 x 5 % = 2,2725; the freight of 20 and
    // the value discount of 10 by the approved items' share, the discount's percentage derived;
    // the issuer's freight added.
    EXPECT_DOUBLE_EQ(campoOrdem("VL_SUBTOTAL").toDouble(), 80.45);
    EXPECT_DOUBLE_EQ(campoOrdem("VL_IPI").toDouble(), 2.2725);
    EXPECT_NEAR(campoOrdem("PR_DESCONTO").toDouble(), 7.28 / 80.45 * 100, 1e-9);
    EXPECT_DOUBLE_EQ(campoOrdem("VL_TOTAL").toDouble(), 80.45 + 2.2725 - 7.28 + 14.57);

    clicar(w, "btnConfirmar");
    EXPECT_FALSE(w->EmEdicao());
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("SELECT VL_TOTAL FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = %1").arg(id))
            .toDouble(),
        90.0125);
}

// A split award: an order of some of a quotation's items carries their share of its freight and
// value discount, in cents, and says so; the orders made from one quotation, each of the items
// the map approved for it, add up to the quotation's freight and discount exactly.
TEST_F(OrdensCopia, ASplitAwardSharesTheQuotationsFreightAndDiscount) {
    exec("UPDATE DVO_COTACOES SET VL_FRETE = 10, VL_DESCONTO = 1, TP_FRETE = 'D' WHERE ID_COTACAO = 4");
    itemCotacao(41, 4, PARAFUSO, "CX", 1, 10, 0, 0, 10, "N");
    itemCotacao(42, 4, LUVA, "PAR", 1, 10, 0, 0, 10, "N");
    itemCotacao(43, 4, DETERGENTE, "GL", 1, 10, 0, 0, 10, "N");
    struct Caso {
        int aprovados; // the first ones; the others go to a second order
        double frete, desconto;
    };
    for (const Caso& c : {Caso{1, 3.33, 0.33}, Caso{2, 6.67, 0.67}, Caso{3, 10, 1}}) {
        double fretes = 0, descontos = 0;
        for (const bool primeira : {true, false}) {
            exec("UPDATE DVO_COTACOES_PRODUTOS SET TP_APROVADO = 'N' WHERE ID_COTACAO = 4");
            exec(primeira ? "UPDATE DVO_COTACOES_PRODUTOS SET TP_APROVADO = 'S' WHERE ID_ITEM - 40 <= :K AND "
                            "ID_COTACAO = 4"
                          : "UPDATE DVO_COTACOES_PRODUTOS SET TP_APROVADO = 'S' WHERE ID_ITEM - 40 > :K AND "
                            "ID_COTACAO = 4",
                 {{"K", c.aprovados}});
            if (!primeira && c.aprovados == 3) continue;
            drevo->tblCotacoesProdutos.refresh();
            TmovOrdensCompra* w = novaOrdem();
            escolher(w->edtCotacao, "00004", w->wwDBLookupCombo6);
            // Said once, besides the question a quotation already ordered brings.
            EXPECT_EQ(mensagens.texts().filter("foram rateados").size(), c.aprovados == 3 ? 0 : 1)
                << c.aprovados;
            const double frete = campoOrdem("VL_FRETE").toDouble(),
                         desconto = campoOrdem("VL_DESCONTO").toDouble();
            if (primeira) {
                EXPECT_DOUBLE_EQ(frete, c.frete) << c.aprovados;
                EXPECT_DOUBLE_EQ(desconto, c.desconto) << c.aprovados;
            }
            fretes += frete;
            descontos += desconto;
            clicar(w, "btnConfirmar");
            w->close();
            liberarPendentes();
        }
        EXPECT_NEAR(fretes, 10, 1e-9) << c.aprovados;
        EXPECT_NEAR(descontos, 1, 1e-9) << c.aprovados;
    }
}

// A quotation's number typed into the lookup finds that quotation, in a list longer than one
// read of it and with quotations saved at other workstations after the window read it, or says
// it is not there: never another quotation that begins alike.
TEST_F(OrdensCopia, ATypedQuotationNumberFindsThatQuotationOrSaysItIsNotThere) {
    const auto nova = [this](int id) {
        exec("INSERT INTO DVO_COTACOES (ID_COTACAO, CD_COTACAO, ID_REQUISICAO, ID_FORNECEDOR, DT_COTACAO, "
             "TP_SITUACAO) VALUES (:I, :N, 1, 2, :D, 'A')",
             {{"I", id}, {"N", QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0'))}, {"D", dia(6)}});
    };
    struct Caso {
        const char* numero;
        int depois; // a quotation saved elsewhere once the window is open (0: none)
        QVariant achada;
    };
    const auto conferir = [&](const char* lista, std::initializer_list<Caso> casos) {
        for (const Caso& c : casos) {
            TmovOrdensCompra* w = novaOrdem();
            // The window's lists are read: what is saved now is another workstation's.
            focar(w->edtCotacao);
            focar(w->wwDBLookupCombo1);
            if (c.depois) nova(c.depois);
            escolher(w->edtCotacao, QString::fromLatin1(c.numero), w->wwDBLookupCombo6);
            EXPECT_EQ(campoOrdem("ID_COTACAO"), c.achada) << lista << " " << c.numero;
            if (c.achada.isNull())
                EXPECT_EQ(mensagens.texts(),
                          QStringList{QStringLiteral("'%1' não foi encontrado na lista.").arg(c.numero)})
                    << lista << " " << c.numero;
            else
                EXPECT_TRUE(mensagens.texts().filter("já foi comprada").isEmpty())
                    << lista << " " << c.numero;
            mensagens.clear();
            clicar(w, "btnCancelar");
            w->close();
            liberarPendentes();
        }
    };
    // A list read whole, then one longer than a read of it.
    conferir("short", {{"00004", 0, 4}, {"00005", 5, 5}, {"00009", 0, QVariant()}});
    for (int id = 10; id < 460; ++id)
        nova(id);
    conferir("long", {{"00004", 0, 4},
                      {"00100", 0, 100},
                      {"00457", 0, 457},
                      {"00460", 460, 460},
                      {"00461", 461, 461},
                      {"00465", 0, QVariant()},
                      {"01000", 0, QVariant()}});
}

// Years of quotations, all ordered or closed: the lookup offers the few still open, and typing one
// reads the list from it, not every closed one before it.
TEST_F(OrdensCopia, AQuotationTypedAfterYearsOfClosedOnesIsReadFromItsNumber) {
    for (int id = 100; id < 1000; ++id)
        exec("INSERT INTO DVO_COTACOES (ID_COTACAO, CD_COTACAO, ID_REQUISICAO, ID_FORNECEDOR, TP_SITUACAO) "
             "VALUES (:I, :N, 1, 2, 'E')",
             {{"I", id}, {"N", QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0'))}});
    exec("INSERT INTO DVO_COTACOES (ID_COTACAO, CD_COTACAO, ID_REQUISICAO, ID_FORNECEDOR, DT_COTACAO, "
         "TP_SITUACAO) VALUES (1000, '01000', 1, 2, :D, 'A')",
         {{"D", dia(6)}});
    exec("UPDATE DVO_COTACOES SET TP_SITUACAO = 'E' WHERE ID_COTACAO < 100");
    TmovOrdensCompra* w = novaOrdem();
    const qint64 antes = fb::buscasNoBanco();
    escolher(w->edtCotacao, "01000", w->wwDBLookupCombo6);
    EXPECT_EQ(campoOrdem("ID_COTACAO").toInt(), 1000);
    EXPECT_TRUE(mensagens.texts().filter("não foi encontrad").isEmpty())
        << mensagens.texts().join('\n').toStdString();
    EXPECT_LT(fb::buscasNoBanco() - antes, 500) << "not the closed ones up to it";
    clicar(w, "btnCancelar");
    // Still offered as before: the open ones only.
    clicar(w, "btnNovo");
    EXPECT_EQ(cotacoesOferecidas(w), QStringList{"01000"});
}

// Without a supplier, choosing a quotation brings it in; an order that has items copies nothing
// from a quotation chosen later.
TEST_F(OrdensCopia, AnOrderWithItemsCopiesNothingFromAQuotation) {
    TmovOrdensCompra* w = novaOrdem();
    escolher(w->edtCotacao, "00004", w->wwDBLookupCombo6);
    EXPECT_EQ(campoOrdem("ID_FORNECEDOR").toInt(), int(QUIMICA));
    const int id = campoOrdem("ID_ORDEMCOMPRA").toInt();
    EXPECT_TRUE(itensDaOrdem(id).isEmpty()) << "quotation 4 has no items";

    lancarItem(w, "P0002", "4");
    escolher(w->edtCotacao, "00002", w->wwDBLookupCombo6);
    EXPECT_EQ(itensDaOrdem(id), QStringList{"2:4:2,95:11,8"}) << "the supplier's price of the luva";
    EXPECT_EQ(campoOrdem("ID_COTACAO").toInt(), 2) << "the link changes, nothing is copied";
}

// Items without a quantity stay in the quotation, with a word about them.
TEST_F(OrdensCopia, QuotationItemsWithoutQuantityAreLeftOut) {
    itemCotacao(14, 1, ALCOOL, "FR", 0, 7, 0, 0, 0, "S");
    TmovOrdensCompra* w = novaOrdem();
    escolher(w->edtCotacao, "00001", w->wwDBLookupCombo6);
    EXPECT_EQ(mensagens.texts(),
              (QStringList{"1 produto(s) sem quantidade não foram copiados na ORDEM DE COMPRA.",
                           "Nem todos os produtos da COTAÇÃO foram aprovados: o frete (14,57 de 20,00) e o "
                           "desconto (7,28 de 10,00) foram rateados pelo valor dos produtos aprovados."}));
    EXPECT_EQ(itensDaOrdem(campoOrdem("ID_ORDEMCOMPRA").toInt()).size(), 2);
}

// The database refuses an order's second row of one product: the first one goes back too.
class OrdensCopiaRecusada : public OrdensCopia {
protected:
    void antesDosModulos() override {
        exec("ALTER TABLE DVO_ORDENSCOMPRA_PRODUTOS ADD CONSTRAINT UQ_TESTE_OC_PRODUTO UNIQUE "
             "(ID_ORDEMCOMPRA, "
             "ID_PRODUTO)");
    }
};

TEST_F(OrdensCopiaRecusada, AQuotationsItemsAreCopiedAllOrNone) {
    itemCotacao(22, 2, LUVA, "PAR", 4, 2.9, 0, 0, 11.6, "S");
    TmovOrdensCompra* w = novaOrdem();
    escolher(w->edtCotacao, "00002", w->wwDBLookupCombo6);
    const int id = campoOrdem("ID_ORDEMCOMPRA").toInt();
    EXPECT_EQ(campoOrdem("CD_ORDEMCOMPRA").toString(), "00012")
        << "the order itself was saved before the copy";
    EXPECT_TRUE(itensDaOrdem(id).isEmpty());
    EXPECT_EQ(drevo->tblOrdensCompraProdutos.recordCount(), 0);
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Não é possível confirmar um registro duplicado. Clique OK para continuar"});
    EXPECT_TRUE(w->EmEdicao());
    EXPECT_TRUE(drevo->tblOrdensCompraProdutos.controlsDisabled() == false);
}

struct CasoRequisicao {
    const char* nome;
    const char* fornecedor;
    QStringList itens;
};

// A requisition's items come at the order's supplier's price of each product, without one at the
// requisition's own price; their observation (cut to what the order keeps) and application too.
TEST_F(OrdensCopia, AnOrderFromARequisitionTakesTheSuppliersPrices) {
    exec("UPDATE DVO_REQUISICOES_PRODUTOS SET VL_UNITARIO = 4, ID_APLICACAO = 1, TX_OBSERVACAO = :O WHERE "
         "ID_ITEM = 102",
         {{"O", QStringLiteral("PARA A EQUIPE DE MANUTENÇÃO DO BLOCO B, TAMANHOS G E GG")}});
    exec("UPDATE DVO_REQUISICOES_PRODUTOS SET VL_UNITARIO = 12 WHERE ID_ITEM = 101");
    exec("UPDATE DVO_REQUISICOES SET DT_ENTREGA = :E WHERE ID_REQUISICAO = 1", {{"E", dia(25)}});
    const CasoRequisicao casos[] = {
        {"fornecedor com preço do parafuso", "FERRAGENS", {"1:5:11,9:59,5", "2:10:4:40"}},
        {"fornecedor com preço da luva", "QUÍMICA", {"1:5:12:60", "2:10:2,95:29,5"}},
        {"sem fornecedor", "", {"1:5:12:60", "2:10:4:40"}},
    };
    for (const CasoRequisicao& c : casos) {
        TmovOrdensCompra* w = novaOrdem(QString::fromUtf8(c.fornecedor));
        escolher(w->wwDBLookupCombo6, "00001", w->edtContaDespesa);
        const int id = campoOrdem("ID_ORDEMCOMPRA").toInt();
        EXPECT_EQ(itensDaOrdem(id), c.itens) << c.nome;
        EXPECT_EQ(campoOrdem("ID_CENTROCUSTO").toInt(), int(MANUTENCAO)) << c.nome;
        EXPECT_EQ(campoOrdem("NR_PRAZO").toInt(), QDate::currentDate().daysTo(QDate(2024, 3, 25))) << c.nome;
        EXPECT_EQ(valor(QStringLiteral("SELECT TX_OBSERVACAO FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE "
                                       "ID_ORDEMCOMPRA = %1 AND ID_PRODUTO = 2")
                            .arg(id))
                      .toString(),
                  "PARA A EQUIPE DE MANUTENÇÃO DO BLOCO B, ")
            << c.nome;
        EXPECT_EQ(valor(QStringLiteral("SELECT ID_APLICACAO FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE "
                                       "ID_ORDEMCOMPRA = %1 AND ID_PRODUTO = 2")
                            .arg(id))
                      .toInt(),
                  1);
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();
    }
}

struct CasoDesistir {
    const char* nome;
    wdg::DbLookupCombo* TmovOrdensCompra::*origem;
    const char* numero;
    const char* coluna; // the header column the source fills
    int esperado;
};

// A copy saves the new order it fills, numbered; Cancelar then takes the whole order away, header,
// items and payments together, and gives its number back, since the buyer gave it up.
TEST_F(OrdensCopia, CancellingANewOrderMadeByACopyLeavesNoOrder) {
    const CasoDesistir casos[] = {
        {"cotação", &TmovOrdensCompra::edtCotacao, "00001", "ID_FORNECEDOR", int(SILVA)},
        {"requisição", &TmovOrdensCompra::wwDBLookupCombo6, "00001", "ID_CENTROCUSTO", int(MANUTENCAO)},
    };
    for (const CasoDesistir& c : casos) {
        const int ordens = contar("DVO_ORDENSCOMPRA");
        const QString numeracao =
            valor("SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'DVO_ORDENSCOMPRA'").toString();
        TmovOrdensCompra* w = novaOrdem();
        escolher(w->*c.origem, c.numero, w->edtContaDespesa);
        const int id = campoOrdem("ID_ORDEMCOMPRA").toInt();
        ASSERT_EQ(itensDaOrdem(id).size(), 2) << c.nome;
        EXPECT_EQ(valor(QStringLiteral("SELECT %1 FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = %2")
                            .arg(QLatin1String(c.coluna))
                            .arg(id))
                      .toInt(),
                  c.esperado)
            << c.nome << ": saved with the header it came with";
        pagamentoPrevisto(990, id, 10);
        drevo->tblOrdensCompraPagamentos.refresh();
        EXPECT_TRUE(w->EmEdicao()) << c.nome;
        mensagens.clear();
        mensagens.answer(os::MessageButton::Yes);
        clicar(w, "btnCancelar");
        EXPECT_EQ(mensagens.texts(), QStringList{"Deseja cancelar as modificações?"}) << c.nome;
        EXPECT_FALSE(w->EmEdicao()) << c.nome;
        EXPECT_EQ(contar("DVO_ORDENSCOMPRA"), ordens) << c.nome;
        EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS", QStringLiteral("ID_ORDEMCOMPRA = %1").arg(id)), 0)
            << c.nome;
        EXPECT_EQ(contar("KLV_PAGAMENTOS", QStringLiteral("ID_LANCAMENTO = %1").arg(id)), 0) << c.nome;
        EXPECT_EQ(
            valor("SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'DVO_ORDENSCOMPRA'").toString(),
            numeracao)
            << c.nome << ": the number comes back";
        EXPECT_FALSE(drevo->tblOrdensCompra.locate("ID_ORDEMCOMPRA", id)) << c.nome;
        w->close();
        liberarPendentes();
    }
}

// Choosing, for a new order, a quotation or requisition another order (not cancelled) already
// bought asks first; "Não" copies nothing and the source is not kept, "Sim" copies it again. An
// order that was cancelled bought nothing: no question.
TEST_F(OrdensCopia, ASourceAlreadyOrderedIsCopiedAgainOnlyWhenConfirmed) {
    struct Caso {
        const char* nome;
        wdg::DbLookupCombo* TmovOrdensCompra::*origem;
        const char* coluna;
        const char* pergunta;
        QStringList copiada; // what a copy of the source says
    };
    const Caso casos[] = {
        {"cotação",
         &TmovOrdensCompra::edtCotacao,
         "ID_COTACAO",
         "Esta COTAÇÃO já foi comprada na ORDEM DE COMPRA 00007. Deseja copiá-la novamente?",
         {"Nem todos os produtos da COTAÇÃO foram aprovados: o frete (14,57 de 20,00) e o desconto (7,28 de "
          "10,00) foram rateados pelo valor dos produtos aprovados."}},
        {"requisição",
         &TmovOrdensCompra::wwDBLookupCombo6,
         "ID_REQUISICAO",
         "Esta REQUISIÇÃO já foi comprada na ORDEM DE COMPRA 00007. Deseja copiá-la novamente?",
         {}},
    };
    for (const Caso& c : casos) {
        exec("DELETE FROM DVO_ORDENSCOMPRA_PRODUTOS");
        exec("DELETE FROM DVO_ORDENSCOMPRA");
        ordem(60, "00007", SILVA, dia(1), "A", 100);
        ordem(61, "00008", SILVA, dia(1), "X", 100);
        exec(QStringLiteral("UPDATE DVO_ORDENSCOMPRA SET %1 = 1").arg(QLatin1String(c.coluna)));

        TmovOrdensCompra* w = novaOrdem();
        mensagens.answer(os::MessageButton::No);
        escolher(w->*c.origem, "00001", w->edtContaDespesa);
        EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8(c.pergunta)}) << c.nome;
        EXPECT_TRUE(drevo->tblOrdensCompraProdutos.isEmpty()) << c.nome << ": nothing copied";
        EXPECT_TRUE(campoOrdem(c.coluna).isNull()) << c.nome;
        EXPECT_EQ(contar("DVO_ORDENSCOMPRA"), 2) << c.nome << ": nothing saved";
        mensagens.clear();
        clicar(w, "btnCancelar");
        EXPECT_EQ(contar("DVO_ORDENSCOMPRA"), 2) << c.nome;

        // "Sim": copied again.
        clicar(w, "btnNovo");
        mensagens.clear();
        escolher(w->*c.origem, "00001", w->edtContaDespesa);
        EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8(c.pergunta)} + c.copiada) << c.nome;
        EXPECT_EQ(itensDaOrdem(campoOrdem("ID_ORDEMCOMPRA").toInt()).size(), 2) << c.nome;
        clicar(w, "btnCancelar");

        // Only a cancelled order had it: no question.
        exec(QStringLiteral("UPDATE DVO_ORDENSCOMPRA SET %1 = NULL WHERE ID_ORDEMCOMPRA = 60")
                 .arg(QLatin1String(c.coluna)));
        clicar(w, "btnNovo");
        mensagens.clear();
        escolher(w->*c.origem, "00001", w->edtContaDespesa);
        EXPECT_EQ(mensagens.texts(), c.copiada) << c.nome;
        EXPECT_EQ(itensDaOrdem(campoOrdem("ID_ORDEMCOMPRA").toInt()).size(), 2) << c.nome;
        clicar(w, "btnCancelar");
        EXPECT_EQ(contar("DVO_ORDENSCOMPRA"), 2) << c.nome;
        w->close();
        liberarPendentes();
    }
}

// A second order from a quotation already ordered ("Sim" to copying it again): the requisition it
// brought is the order's own, so leaving that field asks nothing, even when the focus never went
// in through it (a box took it on the way), and the saved order stays in its window.
TEST_F(OrdensCopia, TheRequisitionAQuotationBroughtIsNotAskedAboutAgain) {
    ordem(60, "00007", SILVA, dia(1), "A", 100);
    exec("UPDATE DVO_ORDENSCOMPRA SET ID_COTACAO = 1, ID_REQUISICAO = 1 WHERE ID_ORDEMCOMPRA = 60");
    TmovOrdensCompra* w = novaOrdem();
    mensagens.answer(os::MessageButton::Yes);
    escolher(w->edtCotacao, "00001", w->edtContaDespesa);
    ASSERT_FALSE(mensagens.texts().isEmpty());
    EXPECT_EQ(
        mensagens.texts().first(),
        QStringLiteral("Esta COTAÇÃO já foi comprada na ORDEM DE COMPRA 00007. Deseja copiá-la novamente?"));
    const int id = campoOrdem("ID_ORDEMCOMPRA").toInt();
    const QString numero = campoOrdem("CD_ORDEMCOMPRA").toString();
    ASSERT_EQ(contar("DVO_ORDENSCOMPRA", QStringLiteral("ID_ORDEMCOMPRA = %1").arg(id)), 1);
    for (const bool entrou : {false, true}) {
        mensagens.clear();
        mensagens.answer(os::MessageButton::No);
        if (entrou) w->wwDBLookupCombo6Enter();
        w->wwDBLookupCombo6Exit();
        EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join('|').toStdString();
        EXPECT_EQ(campoOrdem("ID_ORDEMCOMPRA").toInt(), id);
        EXPECT_EQ(campoOrdem("CD_ORDEMCOMPRA").toString(), numero);
        EXPECT_EQ(campoOrdem("ID_REQUISICAO").toInt(), 1);
        EXPECT_EQ(itensDaOrdem(id).size(), 2);
    }
    clicar(w, "btnConfirmar");
    EXPECT_FALSE(w->EmEdicao());
    EXPECT_EQ(campoOrdem("CD_ORDEMCOMPRA").toString(), numero) << "the order saved is the one shown";
    EXPECT_EQ(
        valor(QStringLiteral("SELECT ID_REQUISICAO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = %1").arg(id))
            .toInt(),
        1);
    w->close();
    liberarPendentes();
}

// Passing through the requisition again copies nothing; another requisition adds its items.
TEST_F(OrdensCopia, AnotherRequisitionAddsItsItems) {
    TmovOrdensCompra* w = novaOrdem("FERRAGENS");
    escolher(w->wwDBLookupCombo6, "00001", w->edtContaDespesa);
    const int id = campoOrdem("ID_ORDEMCOMPRA").toInt();
    EXPECT_EQ(itensDaOrdem(id).size(), 2);
    focar(w->wwDBLookupCombo6);
    focar(w->edtContaDespesa);
    EXPECT_EQ(itensDaOrdem(id).size(), 2) << "the same requisition, already saved with the order";
    escolher(w->wwDBLookupCombo6, "00003", w->edtContaDespesa);
    EXPECT_EQ(itensDaOrdem(id).size(), 3);
    // Leaving the items merges the two rows of the parafuso.
    focar(w->grdProdutos);
    focar(w->edtContaDespesa);
    EXPECT_EQ(itensDaOrdem(id), (QStringList{"1:6:11,9:71,4", "2:10:0:0"})) << "the luva has no price yet";
    EXPECT_DOUBLE_EQ(campoOrdem("VL_SUBTOTAL").toDouble(), 71.4);
}

// Typing an item: the chosen product brings the supplier's price (the product's own without one),
// the item's total follows what is typed, and the header follows the items.
TEST_F(OrdensCopia, TypedItemsAndTheHeaderTotals) {
    TmovOrdensCompra* w = novaOrdem("FERRAGENS");
    clicar(w, "btnProdInserir");
    escolher(w->edtProdutoCodigo, "P0001", w->edtUnidade);
    EXPECT_EQ(drevo->tblOrdensCompraProdutos.fieldByName("VL_UNITARIO").asCurrency(), money::Currency(11.9));
    EXPECT_EQ(drevo->tblOrdensCompraProdutos.fieldByName("TX_UNIDADE").asString(), "CX");
    digitar(w->edtQuantidade, "3", w->edtValorUnitario);
    digitar(w->edtValorUnitario, "10,10", w->edtDescontoItem);
    digitar(w->edtDescontoItem, "10", w->edtIpiItem);
    EXPECT_EQ(w->edtTotalItem->text(), "27,27");
    digitar(w->edtIpiItem, "10", w->edtValorUnitario);
    clicar(w, "btnProdConfirmar");

    lancarItem(w, "P0004", "1,5");
    const int id = campoOrdem("ID_ORDEMCOMPRA").toInt();
    EXPECT_EQ(itensDaOrdem(id), (QStringList{"1:3:10,1:27,27", "4:1,5:7,35:11,025"}))
        << "álcool at its own price";

    // Item totals 27,27 + 11,025; IPI 2,727.
    focar(w->edtFrete);
    EXPECT_DOUBLE_EQ(campoOrdem("VL_SUBTOTAL").toDouble(), 38.295);
    EXPECT_DOUBLE_EQ(campoOrdem("VL_IPI").toDouble(), 2.727);
    struct Passo {
        wdg::DbNumberEdit* campo;
        const char* texto;
        double prDesconto;
        double vlDesconto;
        double total;
    };
    const Passo passos[] = {
        {w->edtFrete, "15", 0, 0, 41.022},
        {w->edtPrDesconto, "10", 10, 3.8295, 37.1925},
        {w->edtVlDesconto, "7,659", 20, 7.659, 33.363},
    };
    for (const Passo& p : passos) {
        digitar(p.campo, QString::fromLatin1(p.texto),
                p.campo == w->edtFrete ? w->edtPrDesconto : w->edtFrete);
        EXPECT_NEAR(campoOrdem("PR_DESCONTO").toDouble(), p.prDesconto, 1e-9) << p.texto;
        EXPECT_NEAR(campoOrdem("VL_DESCONTO").toDouble(), p.vlDesconto, 1e-9) << p.texto;
        EXPECT_NEAR(campoOrdem("VL_TOTAL").toDouble(), p.total, 1e-9) << p.texto;
    }
    // The issuer's freight counts in the total.
    w->pcProdutos->setCurrentWidget(w->tshInformacoes);
    focar(w->cbxTipoFrete);
    w->cbxTipoFrete->setCurrentIndex(1);
    emit w->cbxTipoFrete->activated(1);
    focar(w->edtContato);
    EXPECT_EQ(campoOrdem("TP_FRETE").toString(), "E");
    EXPECT_NEAR(campoOrdem("VL_TOTAL").toDouble(), 48.363, 1e-9);
}

// An item deleted, or priced down to nothing, takes its share out of the header at once.
TEST_F(OrdensCopia, TheHeaderFollowsAnItemWhoseTotalWentDown) {
    TmovOrdensCompra* w = novaOrdem("FERRAGENS");
    lancarItem(w, "P0001", "2");
    lancarItem(w, "P0003", "1");
    EXPECT_DOUBLE_EQ(campoOrdem("VL_SUBTOTAL").toDouble(), 41.3);
    ASSERT_TRUE(drevo->tblOrdensCompraProdutos.locate("ID_PRODUTO", int(DETERGENTE)));
    digitar(w->edtValorUnitario, "0", w->edtDescontoItem);
    EXPECT_DOUBLE_EQ(campoOrdem("VL_SUBTOTAL").toDouble(), 23.8);
    EXPECT_DOUBLE_EQ(campoOrdem("VL_TOTAL").toDouble(), 23.8);
}

// The delivery date follows the term typed and the term the date typed; a date before the order
// is reported and kept.
TEST_F(OrdensCopia, DeliveryDateAndTermFollowEachOther) {
    TmovOrdensCompra* w = novaOrdem("FERRAGENS");
    digitar(w->edtDataEmissao, "01/03/2024", w->edtFornecedor);
    w->pcProdutos->setCurrentWidget(w->tshInformacoes);
    digitar(w->edtPrazo, "10", w->edtHorario);
    EXPECT_EQ(drevo->tblOrdensCompra.fieldByName("DT_ENTREGA").asDateTime(), dia(11));
    digitar(w->edtDataEntrega, "05/03/2024", w->edtHorario);
    EXPECT_EQ(campoOrdem("NR_PRAZO").toInt(), 4);
    EXPECT_TRUE(mensagens.texts().isEmpty());

    digitar(w->edtDataEntrega, "28/02/2024", w->edtHorario);
    EXPECT_EQ(mensagens.texts(), QStringList{"A DATA DE ENTREGA não pode ser anterior a DATA DE EMISSÃO"});
    EXPECT_EQ(QApplication::focusWidget(), w->edtDataEntrega);
    EXPECT_EQ(drevo->tblOrdensCompra.fieldByName("DT_ENTREGA").asDateTime(),
              QDateTime(QDate(2024, 2, 28), QTime(0, 0)));
    EXPECT_EQ(campoOrdem("NR_PRAZO").toInt(), 4) << "the term stays";
}

// The product list of the items: what may be bought, of the order's supplier when asked; every
// active product again on leaving the items.
TEST_F(OrdensCopia, TheItemsProductListFollowsTheSupplierBox) {
    TmovOrdensCompra* w = novaOrdem("QUÍMICA");
    const auto codigos = [this] {
        QStringList c;
        ds::Query& p = drevo->tblProdutos;
        for (int i = 0; i < p.recordCount(); ++i)
            c << p.valueAt(i, p.fieldByName("CD_PRODUTO")).toString();
        c.sort();
        return c;
    };
    focar(w->grdProdutos);
    EXPECT_EQ(codigos(), (QStringList{"P0001", "P0002", "P0003", "P0004"}));
    focar(w->edtContaDespesa);
    w->chkProdutosFornecedor->setChecked(true);
    focar(w->grdProdutos);
    EXPECT_EQ(codigos(), (QStringList{"P0002", "P0003"})) << "the chemical supplier's products";
    focar(w->edtContaDespesa);
    EXPECT_TRUE(drevo->tblProdutos.sql().startsWith("SELECT * FROM DVO_PRODUTOS WHERE TP_SITUACAO = 'A'"))
        << drevo->tblProdutos.sql().toStdString();
}

// Entering the quantity shows what the order's warehouse holds of the product.
TEST_F(OrdensCopia, TheQuantityShowsTheStockAvailable) {
    exec("INSERT INTO DVO_PRODUTOS_ESTOQUES (ID_ITEM, ID_PRODUTO, ID_ESTOQUE) VALUES (1, 1, 1)");
    TmovOrdensCompra* w = novaOrdem("FERRAGENS");
    clicar(w, "btnProdInserir");
    escolher(w->edtProdutoCodigo, "P0001", w->edtQuantidade);
    EXPECT_EQ(w->stbStatus->panelText(3), "Disponível: 0");
    focar(w->edtValorUnitario);
    EXPECT_EQ(w->stbStatus->panelText(3), "");
    escolher(w->edtProdutoCodigo, "P0002", w->edtQuantidade);
    EXPECT_EQ(w->stbStatus->panelText(3), "Sem Estoque");
}

// Choosing a cost centre with a spending figure shows what its orders add up to.
TEST_F(OrdensCopia, ACostCentresSpendingIsShown) {
    ordem(30, "00009", SILVA, dia(1), "X", 150);
    ordem(31, "00010", SILVA, dia(2), "A", 49.5);
    exec("UPDATE DVO_ORDENSCOMPRA SET ID_CENTROCUSTO = 6 WHERE ID_ORDEMCOMPRA IN (30, 31)");
    exec("UPDATE KLV_CENTROSCUSTO SET VL_TOTAL = 1000 WHERE ID_CENTROCUSTO IN (6, 8)");
    struct Caso {
        const char* centro;
        QStringList mensagens;
    };
    // The cancelled order spent nothing.
    for (const Caso& c : {Caso{"LIMPEZA", {"49,5"}}, Caso{"ADMINISTRA", {"0"}}, Caso{"OBRAS", {}}}) {
        TmovOrdensCompra* w = novaOrdem("FERRAGENS");
        escolher(w->wwDBLookupCombo1, QString::fromUtf8(c.centro), w->edtCotacao);
        EXPECT_EQ(mensagens.texts(), c.mensagens) << c.centro;
        EXPECT_FALSE(kalvorin->tblCentrosCusto.filtered());
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();
    }
}

} // namespace
