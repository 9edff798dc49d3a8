// Cancelar on a document made in this editing takes back everything the window saved of it on the
// way (header, items, instalments, the order items an invoice took, the number while it is still
// the series' last); on a document that existed before Modificar it cancels the edit and gives
// back only what a tool of the edit took from other documents.

#include "workflow/compras/test_compras_apoio.h"
#include "workflow/compras/test_nfe_apoio.h"

#include "support/AoAbrirModal.h"
#include "workflow/compras/umovCompras.h"
#include "workflow/compras/umovComprasNFe.h"
#include "workflow/compras/umovComprasOrdens.h"
#include "workflow/consultas/umovConsultas.h"
#include "workflow/cotacoes/umovCotacoes.h"
#include "workflow/ordens/umovOrdensCompra.h"
#include "workflow/requisicoes/umovRequisicoes.h"
#include "workflow/retorno/umovRetorno.h"

#include <QAction>
#include <QRegularExpression>
#include <algorithm>

using namespace compras_teste;
using testing_support::AoMostrar;

namespace {

// Every table a document window writes, and the series.
const char* const kTabelas[] = {
    "DVO_REQUISICOES", "DVO_REQUISICOES_PRODUTOS", "QDR_CONSULTAS",    "QDR_CONSULTAS_PRODUTOS",
    "DVO_COTACOES",    "DVO_COTACOES_PRODUTOS",    "DVO_ORDENSCOMPRA", "DVO_ORDENSCOMPRA_PRODUTOS",
    "DVO_COMPRAS",     "DVO_COMPRAS_PRODUTOS",     "DVO_RETORNO",      "DVO_RETORNO_PRODUTOS",
    "KLV_PAGAMENTOS",  "KLV_PAGAMENTOS_CUSTOS",    "SIS_NUMERACAO"};
// The documents' series; a supplier or product an NF-e import registered stays a record of its own.
const char* const kSeries = "TX_TABELA IN ('DVO_REQUISICOES', 'QDR_CONSULTAS', 'DVO_COTACOES', "
                            "'DVO_ORDENSCOMPRA', 'DVO_RETORNO')";

// Fixture for Cancelar and Apagar across every document window. SetUp gives each series a known
// last number. conteudo() snapshots every table a window writes. Each test compares snapshots
// around the action with diferenca(), so a leftover row, a missing row or a changed column shows
// up as a "+" or "-" line.
class DocumentoCancelar : public ComprasTest {
protected:
    // The base SetUp runs first because the rows added here use the suppliers and products (SILVA,
    // PARAFUSO, LUVA) that it provides.
    void SetUp() override {
        ComprasTest::SetUp();
        // An open order of SILVA, without a payment term (its forecast is the buyer's own).
        ordem(30, "00030", SILVA, dia(4), 190);
        // Item 301 is 10 boxes at 10, a total of 100; item 302 is 20 pairs at 4.5, a total of 90.
        // Together they make the order's 190, which is the total later checks compare the items
        // against.
        itemOrdem(301, 30, PARAFUSO, "CX", 10, 10);
        itemOrdem(302, 30, LUVA, "PAR", 20, 4.5);
        // A confirmed invoice of SILVA to return goods from, and one to modify.
        compra(10, "4711", SILVA, dia(5), "A", {{"VL_TOTAL", 50}});
        // 5 boxes at 10 make the invoice's VL_TOTAL of 50; the return case copies this one item
        // from invoice 4711.
        itemCompra(100, 10, PARAFUSO, "CX", 5, 10);
        compra(11, "4712", SILVA, dia(6), "A", {{"VL_TOTAL", 35}});
        // 7 pairs at 5 make invoice 11's total of 35; the Modificar cases open this invoice and
        // count this single item.
        itemCompra(110, 11, LUVA, "PAR", 7, 5);
        // Consultation 1 exists so "consulta existente modificada" has a saved header to locate.
        exec("INSERT INTO QDR_CONSULTAS (ID_CONSULTA, CD_CONSULTA, DT_CONSULTA, ID_FORNECEDOR, TP_SITUACAO) "
             "VALUES (1, '00001', :D, 1, 'A')",
             {{"D", dia(3)}});
        // Return 1 plays the same part for "devolução existente modificada".
        exec("INSERT INTO DVO_RETORNO (ID_RETORNO, CD_RETORNO, DT_RETORNO, ID_FORNECEDOR, TP_SITUACAO, "
             "VL_TOTAL) VALUES (1, '00001', :D, 1, 'A', 0)",
             {{"D", dia(7)}});
        // Each series' last number is set to the highest code the fixture holds, so a new document
        // draws the next one; for example, the next requisition gets 00004. MATCHING on TX_TABELA
        // keeps one row per series, whether the base fixture had one or not.
        for (const auto& [serie, ultimo] :
             {std::pair{"DVO_REQUISICOES", "00003"}, std::pair{"QDR_CONSULTAS", "00001"},
              std::pair{"DVO_COTACOES", "00003"}, std::pair{"DVO_ORDENSCOMPRA", "00030"},
              std::pair{"DVO_RETORNO", "00001"}})
            exec("UPDATE OR INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) VALUES (:T, "
                 ":N, "
                 "'S') MATCHING (TX_TABELA)",
                 {{"T", serie}, {"N", ultimo}});
        // Sets the counter of each listed table to 1000, one row per table, whether or not a row
        // was already there.
        for (const char* tabela :
             {"QDR_CONSULTAS", "QDR_CONSULTAS_PRODUTOS", "DVO_RETORNO", "DVO_RETORNO_PRODUTOS",
              "KLV_FORNECEDORES", "DVO_PRODUTOS", "DVO_TRANSPORTADORAS", "KLV_PLANOCONTAS"})
            exec("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, 1000) MATCHING "
                 "(TX_TABELA)",
                 {{"T", tabela}});
        exec("INSERT INTO DVO_CFOP (ID_CFOP, CD_CFOP, TX_TITULO) VALUES (61, '6.102', 'VENDA FORA DO "
             "ESTADO')");
        // Routes the invoice window's import action to the real import, so "ImportarNotadeCompra1"
        // goes through the whole import; TearDown clears the hook again.
        TmovCompras::ImportarNotaCompraHook = [](QWidget* o, bool vincular,
                                                 const std::function<void()>& abrirEdicao) {
            return ImportarNotaCompra(o, vincular, abrirEdicao);
        };
        // The file chooser returns the authorised NF-e fixture instead of showing a dialog.
        EscolherArquivoNFe = [](QWidget*) { return nfe_teste::fixture("nfe-autorizada.xml"); };
        // A viewer that does nothing, so a report opened on the way shows nothing on screen.
        sistema->visualizador = [](report::Report&) {};
        // Starts each test with no messages left over from SetUp.
        mensagens.clear();
    }
    // The hook and the file chooser go back to their defaults before the base teardown, so later
    // tests do not run with this fixture's replacements.
    void TearDown() override {
        TmovCompras::ImportarNotaCompraHook = nullptr;
        EscolherArquivoNFe = &EscolherArquivoNFePadrao;
        ComprasTest::TearDown();
    }

    // Every row of the tables, columns by name; who saved a row and when left out (a released
    // order item is stamped again).
    QStringList conteudo() {
        // Called on the connection before the snapshot reads the tables.
        dtmSistema->IBODatabase.connection().autoCommit();
        QStringList linhas;
        // Each row becomes one string, "TABLE COL=value ...", in column order, so two rows compare
        // equal only when every kept column matches.
        for (const char* tabela : kTabelas) {
            ds::Query q(dtmSistema->IBODatabase);
            QString sql = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabela));
            // Only the documents' series count; a counter that an NF-e import moves for suppliers
            // or products is not part of the comparison.
            if (qstrcmp(tabela, "SIS_NUMERACAO") == 0)
                sql += QStringLiteral(" WHERE ") + QLatin1String(kSeries);
            q.setSQL(sql);
            q.open();
            for (; !q.eof(); q.next()) {
                QStringList colunas{QLatin1String(tabela)};
                for (int i = 0; i < q.fieldCount(); ++i) {
                    const ds::Field& f = q.field(i);
                    // Audit columns are dropped because a release stamps them again even when
                    // nothing else changes.
                    if (f.fieldName() == "ID_USUARIO" || f.fieldName() == "DT_ATUALIZACAO") continue;
                    colunas << f.fieldName() + '=' + f.asString();
                }
                linhas << colunas.join(' ');
            }
        }
        // Sorting makes the snapshot independent of the order the queries return rows in.
        std::sort(linhas.begin(), linhas.end());
        return linhas;
    }
    // Each line of a that b lacks appears as "- line", and each line of b that a lacks appears as
    // "+ line". Membership is checked with contains, so a row repeated with the same content
    // counts once, and an empty result means the two sets of rows match.
    static QStringList diferenca(const QStringList& a, const QStringList& b) {
        QStringList d;
        for (const QString& l : a)
            if (!b.contains(l)) d << "- " + l;
        for (const QString& l : b)
            if (!a.contains(l)) d << "+ " + l;
        return d;
    }

    // ---- what the buyer does before Cancelar
    template <class T> T* novo() {
        T* w = abrir<T>();
        clicar(w, "btnNovo");
        return w;
    }
    // An item posted through the window's item list, as the entry line posts it.
    static void item(TmovDocumento* w, int produto, double quantidade) {
        // Opens a new item row. Fields are looked up with findField because not every document's
        // items have a quantity or a unit price, and post() writes the row. With unit price 3,
        // LUVA 4 makes 12, the amount the kept-invoice message and the instalment row use.
        clicar(w, "btnProdInserir");
        ds::Query& itens = *w->Documento().Itens;
        itens.fieldByName("ID_PRODUTO").setAsInteger(produto);
        if (ds::Field* q = itens.findField("NR_QUANTIDADE")) q->setAsFloat(quantidade);
        if (ds::Field* v = itens.findField("VL_UNITARIO")) v->setAsFloat(3);
        itens.post();
    }
    // The supplier is set only where the header has one, so the same helper serves every document
    // type; every document gets one item, LUVA × 4.
    template <class T> T* novoComItem() {
        T* w = novo<T>();
        if (ds::Field* f = w->Documento().Cabecalho->findField("ID_FORNECEDOR")) f->setAsInteger(SILVA);
        item(w, LUVA, 4);
        return w;
    }
    // The invoice takes order 00030 through the orders dialog.
    static void faturar(TmovCompras* w) {
        AoMostrar<TmovComprasOrdens> dialogo([](TmovComprasOrdens* d) {
            ASSERT_TRUE(dtmDrevo->tblOrdensCompra.locate("CD_ORDEMCOMPRA", QStringLiteral("00030")));
            d->btnFaturarOrdem->click();
        });
        // This button opens the orders dialog; the billing happens inside it, through the callback
        // above.
        clicar(w, "RxSpeedButton2");
        ASSERT_TRUE(dialogo.mostrado);
        // Back to the invoice, as when the dialog closes on screen.
        QApplication::setActiveWindow(w);
    }
    // The window on a saved document, in Modificar.
    template <class T> T* modificado(int id) {
        // A window in SQL selection mode only loads rows after btnSelecionar on the selection tab,
        // so the test loads them first and returns to the data tab before locating the key.
        T* w = abrir<T>();
        const TDocumento& d = w->Documento();
        if (d.ModoSelecao == TDocumento::Selecao::Sql) {
            w->pcClientes->setCurrentWidget(w->TabSheet2);
            clicar(w, "btnSelecionar");
            w->pcClientes->setCurrentWidget(w->TabSheet1);
        }
        EXPECT_TRUE(d.Cabecalho->locate(d.Chave, id)) << d.Chave.toStdString() << " " << id;
        clicar(w, "btnModificar");
        EXPECT_TRUE(w->EmEdicao());
        return w;
    }

    // One Cancelar scenario: a label for SCOPED_TRACE, the steps that leave a window in editing,
    // and whether those steps must already have written something.
    struct Caso {
        const char* nome;
        std::function<TmovDocumento*()> fazer;
        bool gravou; // whether something of it was in the database before Cancelar
    };
};

// Whatever the window saved on the way, after "Sim" to the cancel question the tables hold what
// they held before, order items and their order's state included, and the series gives the same
// next number.
TEST_F(DocumentoCancelar, CancelarLeavesTheTablesAsTheyWere) {
    // Cases marked gravou=false are not checked for changes before Cancelar; every case, whatever
    // its flag, must leave the tables exactly as they were.
    const std::vector<Caso> casos{
        {"requisição nova", [&] { return novo<TmovRequisicoes>(); }, false},
        {"requisição nova com item", [&] { return novoComItem<TmovRequisicoes>(); }, true},
        {"requisição com os produtos do contrato",
         [&] {
             auto* w = novo<TmovRequisicoes>();
             // Choosing the LIMPEZA cost centre asks about the contract's products, and the window
             // saves what it brings in, which is why this case is gravou.
             escolher(w->edtCentroCusto, "LIMPEZA", w->edtDocumento);
             EXPECT_EQ(mensagens.texts(), QStringList{kPerguntaContrato});
             return w;
         },
         true},
        {"requisição existente modificada",
         [&] {
             // Only a header field changes, and that is not required to reach the database before
             // Cancelar.
             auto* w = modificado<TmovRequisicoes>(1);
             drevo->tblRequisicoes.fieldByName("TX_SOLICITANTE").setAsString("OUTRO");
             return w;
         },
         false},
        {"consulta nova", [&] { return novo<TmovConsultas>(); }, false},
        {"consulta nova com item", [&] { return novoComItem<TmovConsultas>(); }, true},
        {"consulta existente modificada", [&] { return modificado<TmovConsultas>(1); }, false},
        {"cotação nova", [&] { return novo<TmovCotacoes>(); }, false},
        {"cotação nova com item", [&] { return novoComItem<TmovCotacoes>(); }, true},
        {"cotação copiada da requisição",
         [&] {
             auto* w = novo<TmovCotacoes>();
             // Choosing requisition 00001 copies its two items (101 and 102) into the new
             // quotation.
             escolher(w->lcbFornecedor, "FERRAGENS", w->edtRequisicao);
             escolher(w->edtRequisicao, "00001", w->wwDBLookupCombo1);
             EXPECT_EQ(drevo->tblCotacoesProdutos.recordCount(), 2);
             return w;
         },
         true},
        {"cotação existente modificada", [&] { return modificado<TmovCotacoes>(1); }, false},
        {"ordem nova", [&] { return novo<TmovOrdensCompra>(); }, false},
        {"ordem nova com item", [&] { return novoComItem<TmovOrdensCompra>(); }, true},
        {"ordem copiada da requisição",
         [&] {
             auto* w = novo<TmovOrdensCompra>();
             escolher(w->edtFornecedor, "FERRAGENS", w->wwDBLookupCombo6);
             escolher(w->wwDBLookupCombo6, "00001", w->wwDBLookupCombo1);
             EXPECT_EQ(drevo->tblOrdensCompraProdutos.recordCount(), 2);
             return w;
         },
         true},
        {"ordem existente modificada", [&] { return modificado<TmovOrdensCompra>(30); }, false},
        {"nota nova", [&] { return novo<TmovCompras>(); }, false},
        {"nota nova com item", [&] { return novoComItem<TmovCompras>(); }, true},
        {"nota nova com a ordem faturada",
         [&] {
             auto* w = novo<TmovCompras>();
             drevo->tblCompras.fieldByName("ID_FORNECEDOR").setAsInteger(SILVA);
             faturar(w);
             EXPECT_EQ(drevo->tblComprasProdutos.recordCount(), 2);
             // Billing marks order 30 'T' at once; Cancelar must put back its earlier state
             // together with its items.
             EXPECT_EQ(valor("SELECT TP_SITUACAO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = 30").toString(),
                       "T");
             return w;
         },
         true},
        {"nota nova com a ordem faturada e um item entregue em parte",
         [&] {
             auto* w = novo<TmovCompras>();
             drevo->tblCompras.fieldByName("ID_FORNECEDOR").setAsInteger(SILVA);
             faturar(w);
             // Changing item 301 from 10 to 6 splits the order item, leaving the 4 undelivered
             // boxes as an open row. Cancelar has to merge that row back into the original 10.
             EXPECT_TRUE(drevo->tblComprasProdutos.locate("ID_ORDEMCOMPRA_ITEM", 301));
             digitar(w->edtQuantidade, "6", w->edtValorUnitario);
             EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ORDEMCOMPRA = 30 AND ID_COMPRA IS NULL"), 1)
                 << "the open rest of the screws";
             return w;
         },
         true},
        {"nota importada da NF-e",
         [&] {
             auto* w = abrir<TmovCompras>();
             // The import fills the header, the items and three instalments from the XML; all of
             // them must go on Cancelar.
             w->findChild<QAction*>("ImportarNotadeCompra1")->trigger();
             EXPECT_TRUE(w->EmEdicao());
             EXPECT_EQ(drevo->tblComprasPagamentos.recordCount(), 3);
             return w;
         },
         true},
        {"nota existente modificada", [&] { return modificado<TmovCompras>(11); }, false},
        {"nota existente com a ordem faturada ao modificar",
         [&] {
             // The one saved item of invoice 11 plus the two order items brings the count to 3;
             // Cancelar must give the order items back to order 30.
             auto* w = modificado<TmovCompras>(11);
             faturar(w);
             EXPECT_EQ(drevo->tblComprasProdutos.recordCount(), 3);
             return w;
         },
         true},
        {"devolução nova", [&] { return novo<TmovRetorno>(); }, false},
        {"devolução nova com item", [&] { return novoComItem<TmovRetorno>(); }, true},
        {"devolução copiada da nota",
         [&] {
             auto* w = novo<TmovRetorno>();
             escolher(w->edtFornecedor, "FERRAGENS", w->edtDataDevolucao);
             // The focus goes to edtPedido before the choice so the field is entered the way a
             // user reaches it.
             focar(w->edtPedido);
             escolher(w->edtPedido, "4711", w->edtDataDevolucao);
             EXPECT_EQ(drevo->tblRetornoProdutos.recordCount(), 1);
             return w;
         },
         true},
        {"devolução existente modificada", [&] { return modificado<TmovRetorno>(1); }, false},
        // Each item was saved as it was left: Cancelar puts them back as Modificar found them.
        {"requisição existente com itens alterados, apagados e lançados",
         [&] {
             // Quantity change, deletion and new line are each written as they happen, so Cancelar
             // has three kinds of item change to undo.
             auto* w = modificado<TmovRequisicoes>(1);
             ds::Query& itens = drevo->tblRequisicoesProdutos;
             EXPECT_TRUE(itens.locate("ID_ITEM", 101));
             itens.edit();
             itens.fieldByName("NR_QUANTIDADE").setAsFloat(2);
             itens.post();
             EXPECT_TRUE(itens.locate("ID_ITEM", 102));
             itens.remove();
             item(w, DETERGENTE, 3);
             return w;
         },
         true},
        {"requisição existente com linhas de um produto mescladas",
         [&] {
             // Adding a second PARAFUSO line and leaving the grid merges the lines into one row;
             // Cancelar must bring back the rows as Modificar found them.
             auto* w = modificado<TmovRequisicoes>(1);
             item(w, PARAFUSO, 4);
             focar(w->grdProdutos);
             focar(w->edtSolicitante);
             EXPECT_EQ(contar("DVO_REQUISICOES_PRODUTOS", "ID_REQUISICAO = 1 AND ID_PRODUTO = 1"), 1);
             return w;
         },
         true},
        {"ordem existente com um item reduzido",
         [&] {
             // Reducing item 301 to 6 at 10 gives a saved item total of 60, checked below.
             auto* w = modificado<TmovOrdensCompra>(30);
             ds::Query& itens = drevo->tblOrdensCompraProdutos;
             EXPECT_TRUE(itens.locate("ID_ITEM", 301));
             itens.edit();
             itens.fieldByName("NR_QUANTIDADE").setAsFloat(6);
             itens.post();
             focar(w->grdProdutos);
             focar(w->edtDataEmissao);
             EXPECT_DOUBLE_EQ(
                 valor("SELECT VL_TOTAL FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ITEM = 301").toDouble(), 60);
             return w;
         },
         true},
        {"nota existente com um item alterado e outro lançado",
         [&] {
             auto* w = modificado<TmovCompras>(11);
             ds::Query& itens = drevo->tblComprasProdutos;
             EXPECT_TRUE(itens.locate("ID_ITEM", 110));
             itens.edit();
             itens.fieldByName("NR_QUANTIDADE").setAsFloat(3);
             itens.post();
             item(w, PARAFUSO, 2);
             return w;
         },
         true},
    };
    // Per case: snapshot, act, require a write when gravou, answer Yes to the single question, and
    // then require the same snapshot. liberarPendentes runs after close, before the next case
    // starts.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QStringList antes = conteudo();
        mensagens.clear();
        TmovDocumento* w = c.fazer();
        ASSERT_TRUE(w->EmEdicao());
        if (c.gravou) {
            EXPECT_FALSE(diferenca(antes, conteudo()).isEmpty()) << "saved on the way";
        }
        mensagens.clear();
        mensagens.answer(os::MessageButton::Yes);
        clicar(w, "btnCancelar");
        EXPECT_FALSE(w->EmEdicao());
        EXPECT_EQ(mensagens.texts(), QStringList{"Deseja cancelar as modificações?"});
        EXPECT_EQ(diferenca(antes, conteudo()), QStringList{});
        w->close();
        liberarPendentes();
    }
}

// After Cancelar the window lists the items the database holds again, and the header's total is
// still what its items make.
TEST_F(DocumentoCancelar, CancelarAfterModificarLeavesTheItemsAndTheTotalTogether) {
    // Typing 6 in the entry line writes item 301 at once, as the check on NR_QUANTIDADE shows.
    auto* w = modificado<TmovOrdensCompra>(30);
    ds::Query& itens = drevo->tblOrdensCompraProdutos;
    ASSERT_TRUE(itens.locate("ID_ITEM", 301));
    focar(w->edtQuantidade);
    digitar(w->edtQuantidade, "6", w->edtDataEmissao);
    EXPECT_DOUBLE_EQ(
        valor("SELECT NR_QUANTIDADE FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ITEM = 301").toDouble(), 6);
    mensagens.answer(os::MessageButton::Yes);
    clicar(w, "btnCancelar");
    // After Cancelar, the header total must again equal the sum of its items; here 100 + 90 = 190.
    EXPECT_DOUBLE_EQ(
        valor("SELECT SUM(VL_TOTAL) FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = 30").toDouble(),
        valor("SELECT VL_TOTAL FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = 30").toDouble());
    ASSERT_TRUE(itens.locate("ID_ITEM", 301));
    // The open item list must reload from the database, not keep the typed 6.
    EXPECT_DOUBLE_EQ(itens.fieldByName("NR_QUANTIDADE").asFloat(), 10) << "the list shows it back";
    EXPECT_EQ(itens.recordCount(), 2);
}

// Cancelar never deletes a new document that something else already holds (another workstation
// billed the order, made an order from the quotation, settled the invoice's instalment): only the
// edit is cancelled, the buyer is told why, and the number stays the document's. Apagar refuses it
// with the same reason.
TEST_F(DocumentoCancelar, ANewDocumentSomethingElseHoldsIsKeptByCancelar) {
    // A new document that is saved with an item, then taken over by another workstation; motivo is
    // the refusal text and documento the name used in the message that it was kept.
    struct Caso {
        const char* nome;
        std::function<TmovDocumento*()> fazer;      // the new document, saved with an item
        std::function<void(const QVariant&)> tomar; // what another workstation does with it
        QString motivo;
        QString documento;
    };
    const std::vector<Caso> casos{
        {"ordem faturada", [&] { return novoComItem<TmovOrdensCompra>(); },
         [&](const QVariant& id) {
             // The lowest item of the new order is the one the other workstation's invoice (9060,
             // number 9100) takes. Setting ID_COMPRA on it ties it to that invoice.
             const int item =
                 valor("SELECT MIN(ID_ITEM) FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = :O",
                       {{"O", id}})
                     .toInt();
             compra(9060, "9100", SILVA, dia(8));
             itemCompra(9600, 9060, LUVA, "PAR", 4, 3,
                        {{"ID_ORDEMCOMPRA", id.toInt()}, {"ID_ORDEMCOMPRA_ITEM", item}});
             exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = 9060 WHERE ID_ITEM = :I", {{"I", item}});
         },
         "Esta ORDEM DE COMPRA foi vinculada à NOTA DE COMPRA 9100 e não pode ser APAGADA",
         "ORDEM DE COMPRA"},
        {"cotação comprada", [&] { return novoComItem<TmovCotacoes>(); },
         [&](const QVariant& id) {
             // Order 00090 points at the new quotation through ID_COTACAO.
             exec("INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, ID_COTACAO, ID_FORNECEDOR, "
                  "TP_SITUACAO) VALUES (9061, '00090', :C, 1, 'A')",
                  {{"C", id}});
         },
         "Esta COTAÇÃO DE PREÇOS foi comprada na ORDEM DE COMPRA 00090 e não pode ser APAGADA.",
         "COTAÇÃO DE PREÇOS"},
        {"nota com uma parcela baixada", [&] { return novoComItem<TmovCompras>(); },
         [&](const QVariant& id) {
             // A settled ('B') instalment of 12 linked to the new invoice. 12 is the invoice's
             // single item, LUVA 4 × 3.
             exec("INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, TP_PAGAMENTO, TP_LANCAMENTO, ID_LANCAMENTO, "
                  "CD_CREDITO, "
                  "VL_DOCUMENTO, VL_PAGAMENTO, DT_VENCIMENTO, TP_SITUACAO) VALUES (9700, 'R', 'SCP', :C, "
                  "'555001', 12, "
                  "12, :V, 'B')",
                  {{"C", id}, {"V", dia(20)}});
         },
         "Esta NOTA DE COMPRA não pode ser apagada: o pagamento 555001 já foi baixado.", "NOTA DE COMPRA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TmovDocumento* w = c.fazer();
        const TDocumento& d = w->Documento();
        // The new document already has its key in the database, since a blank key would mean
        // nothing was saved.
        const QVariant id = d.Cabecalho->fieldByName(d.Chave).value();
        ASSERT_FALSE(id.isNull());
        c.tomar(id);
        // The snapshot is taken after the other workstation's change, so only what Cancelar does
        // is compared.
        const QStringList antes = conteudo();

        mensagens.clear();
        mensagens.answer(os::MessageButton::Yes);
        clicar(w, "btnCancelar");
        EXPECT_FALSE(w->EmEdicao());
        // The invoice kept is a purchase made: confirmed as saved.
        const QString alemDisso =
            qobject_cast<TmovCompras*>(w)
                ? QStringLiteral(" Ela foi confirmada com os produtos já gravados, no total de R$ 12,00.")
                : QString();
        // The reason and the note that the document was kept come in one box, after the cancel
        // question, joined by two carriage returns.
        EXPECT_EQ(mensagens.texts(), (QStringList{"Deseja cancelar as modificações?",
                                                  c.motivo + "\r\rAs alterações foram canceladas, mas a " +
                                                      c.documento + " foi mantida." + alemDisso}));
        // The header kept follows its items (its totals); all else stays as it was, the series too.
        const QString tabela = d.Cabecalho->updateTable();
        const auto semCabecalho = [&](QStringList linhas) {
            linhas.removeIf([&](const QString& l) { return l.startsWith(tabela + ' '); });
            return linhas;
        };
        const QString estaChave = QStringLiteral("%1 = %2").arg(d.Chave, id.toString());
        EXPECT_EQ(diferenca(semCabecalho(antes), semCabecalho(conteudo())), QStringList{})
            << "its items and its number stay";
        EXPECT_EQ(contar(tabela, estaChave), 1);

        // Apagar on the kept document gives only the reason, without the note about the cancelled
        // edit, and deletes nothing.
        mensagens.clear();
        clicar(w, "btnApagar");
        EXPECT_EQ(mensagens.texts(), QStringList{c.motivo});
        EXPECT_EQ(contar(tabela, estaChave), 1);
        EXPECT_EQ(diferenca(semCabecalho(antes), semCabecalho(conteudo())), QStringList{});
        w->close();
        liberarPendentes();
    }
}

// A refused Confirmar keeps the window in editing with what was typed, and saves nothing of it;
// "Não" to the cancel question keeps it too; "Sim" then takes back everything the document saved.
TEST_F(DocumentoCancelar, ARefusalKeepsTheTypedDataAndCancelarStillTakesItBack) {
    // A Confirmar that must be refused, the header field typed before it, and the table whose
    // saved rows must not change.
    struct Recusa {
        const char* nome;
        std::function<TmovDocumento*()> fazer; // the document, with what it saved and what was typed
        const char* campo;                     // a typed header field
        QString digitado;
        const char* mensagem; // the refusal; null: the error's own words
        const char* tabela;   // the header's table
    };
    const std::vector<Recusa> casos{
        {"nota faturada sem estoque",
         [&] {
             // The billing saves items, and then a cleared stock makes Confirmar refuse;
             // CD_DOCUMENTO is the typed value that must survive.
             auto* w = novo<TmovCompras>();
             drevo->tblCompras.fieldByName("ID_FORNECEDOR").setAsInteger(SILVA);
             faturar(w);
             drevo->tblCompras.fieldByName("CD_DOCUMENTO").setAsString("9001");
             drevo->tblCompras.fieldByName("ID_ESTOQUE").clear();
             return w;
         },
         "CD_DOCUMENTO", "9001", "Selecione o ESTOQUE antes de confirmar a NOTA DE COMPRA.", "DVO_COMPRAS"},
        {"ordem copiada sem fornecedor",
         [&] {
             auto* w = novo<TmovOrdensCompra>();
             escolher(w->edtFornecedor, "FERRAGENS", w->wwDBLookupCombo6);
             escolher(w->wwDBLookupCombo6, "00001", w->wwDBLookupCombo1);
             drevo->tblOrdensCompra.fieldByName("TX_CONTATO").setAsString("MÁRCIO");
             drevo->tblOrdensCompra.fieldByName("ID_FORNECEDOR").clear();
             return w;
         },
         "TX_CONTATO", "MÁRCIO", "Selecione o FORNECEDOR antes de confirmar a ORDEM DE COMPRA.",
         "DVO_ORDENSCOMPRA"},
        {"requisição com um item de quantidade negativa",
         [&] {
             // The second item stays unposted with quantity -1. The refusal's wording is left open
             // (mensagem null), and only a single box is required.
             auto* w = novoComItem<TmovRequisicoes>();
             drevo->tblRequisicoes.fieldByName("TX_SOLICITANTE").setAsString("ANA");
             clicar(w, "btnProdInserir");
             drevo->tblRequisicoesProdutos.fieldByName("ID_PRODUTO").setAsInteger(PARAFUSO);
             drevo->tblRequisicoesProdutos.fieldByName("NR_QUANTIDADE").setAsFloat(-1);
             return w;
         },
         "TX_SOLICITANTE", "ANA", nullptr, "DVO_REQUISICOES"},
        {"nota com um frete que o dinheiro não comporta",
         [&] {
             auto* w = novoComItem<TmovCompras>();
             drevo->tblCompras.fieldByName("CD_DOCUMENTO").setAsString("9002");
             // 1e15 is above the largest amount accepted, 922.337.203.685.477,58, so the refusal
             // names VL_FRETE and both values.
             drevo->tblCompras.fieldByName("VL_FRETE").setAsFloat(1e15);
             return w;
         },
         "CD_DOCUMENTO", "9002",
         "O valor do campo 'VL_FRETE' (1.000.000.000.000.000,00) é grande demais: o maior valor aceito é "
         "922.337.203.685.477,58.",
         "DVO_COMPRAS"},
    };
    for (const Recusa& c : casos) {
        SCOPED_TRACE(c.nome);
        const QStringList antes = conteudo();
        TmovDocumento* w = c.fazer();
        // The trailing space matters: "DVO_COMPRAS " matches header rows and not
        // "DVO_COMPRAS_PRODUTOS " rows.
        const QString linhaCabecalho = QLatin1String(c.tabela) + ' ';
        // Taken after the steps, so the check below compares only what the refused Confirmar could
        // have written.
        const QStringList salvo = conteudo().filter(QRegularExpression('^' + linhaCabecalho));
        mensagens.clear();
        clicar(w, "btnConfirmar");
        if (c.mensagem) {
            EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8(c.mensagem)});
        } else {
            EXPECT_EQ(mensagens.texts().size(), 1) << mensagens.texts().join(" | ").toStdString();
        }
        ASSERT_TRUE(w->EmEdicao());
        ds::Query& cabecalho = *w->Documento().Cabecalho;
        EXPECT_EQ(cabecalho.fieldByName(QLatin1String(c.campo)).asString(), c.digitado);
        EXPECT_EQ(diferenca(salvo, conteudo().filter(QRegularExpression('^' + linhaCabecalho))),
                  QStringList{})
            << "the header is not saved by a refused Confirmar";

        mensagens.clear();
        // No must leave the window in editing, with the typed field intact.
        mensagens.answer(os::MessageButton::No);
        clicar(w, "btnCancelar");
        ASSERT_TRUE(w->EmEdicao()) << "No: nothing cancelled";
        EXPECT_EQ(cabecalho.fieldByName(QLatin1String(c.campo)).asString(), c.digitado);

        // Yes then takes back everything, including what the billing or copying saved before the
        // refusal.
        mensagens.answer(os::MessageButton::Yes);
        clicar(w, "btnCancelar");
        EXPECT_FALSE(w->EmEdicao());
        EXPECT_EQ(diferenca(antes, conteudo()), QStringList{});
        w->close();
        liberarPendentes();
    }
}

// A value money cannot hold is named in the box, with the largest amount accepted; what was typed
// stays in the item and nothing is saved.
TEST_F(DocumentoCancelar, AnAmountTooLargeForMoneySaysWhichOneAndKeepsTheTypedItem) {
    struct Caso {
        const char* nome;
        double quantidade, unitario, ipi; // the second item, typed after LUVA 4 x 3
        QString mensagem;
    };
    // First case: 1e9 × 1e9 = 1e18 for the item alone. Second case: 1 × 9e14 fits as an item, but
    // with 10% IPI it becomes 9.9e14, and the invoice total is 990.000.000.000.012,00 once the
    // first item's 12 is added.
    const std::vector<Caso> casos{
        {"o total do item", 1e9, 1e9, 0,
         "O valor total do item 2 (1.000.000.000.000.000.000,00) é grande demais: o maior valor aceito é "
         "922.337.203.685.477,58."},
        {"o total da nota, de um item que cabe", 1, 9e14, 10,
         "O valor total da nota (990.000.000.000.012,00) é grande demais: o maior valor aceito é "
         "922.337.203.685.477,58."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QStringList antes = conteudo();
        auto* w = novoComItem<TmovCompras>();
        clicar(w, "btnProdInserir");
        ds::Query& itens = drevo->tblComprasProdutos;
        itens.fieldByName("ID_PRODUTO").setAsInteger(PARAFUSO);
        itens.fieldByName("NR_QUANTIDADE").setAsFloat(c.quantidade);
        // IPI is set before the unit price so that the total the unit price triggers already
        // includes it.
        itens.fieldByName("PR_IPI").setAsFloat(c.ipi);
        // Cleared just before the unit price, so only the message raised by setting it is counted.
        mensagens.clear();
        itens.fieldByName("VL_UNITARIO").setAsFloat(c.unitario);
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem});
        // The refusal leaves the typed quantity and price in the item instead of discarding them.
        EXPECT_EQ(itens.fieldByName("NR_QUANTIDADE").asFloat(), c.quantidade);
        EXPECT_EQ(itens.fieldByName("VL_UNITARIO").asFloat(), c.unitario);
        mensagens.answer(os::MessageButton::Yes);
        clicar(w, "btnCancelar");
        EXPECT_EQ(diferenca(antes, conteudo()), QStringList{});
        w->close();
        liberarPendentes();
    }
}

// A number drawn after the cancelled one stays: the series does not step back over it, and the
// other document keeps its number.
TEST_F(DocumentoCancelar, TheNumberComesBackOnlyWhileItIsTheSeriesLast) {
    // The series stood at 00003, so the new requisition draws 00004.
    TmovRequisicoes* w = novoComItem<TmovRequisicoes>();
    EXPECT_EQ(drevo->tblRequisicoes.fieldByName("CD_REQUISICAO").asString(), "00004");
    // Another workstation numbers a requisition meanwhile.
    exec("UPDATE SIS_NUMERACAO SET CD_NUMERACAO = '00005' WHERE TX_TABELA = 'DVO_REQUISICOES'");
    mensagens.answer(os::MessageButton::Yes);
    // The requisition is still deleted, but the series is not stepped back to 00003, because that
    // would give 00005's successor a number already taken.
    clicar(w, "btnCancelar");
    EXPECT_EQ(contar("DVO_REQUISICOES", "CD_REQUISICAO = '00004'"), 0) << "the document goes all the same";
    EXPECT_EQ(contar("DVO_REQUISICOES_PRODUTOS", "ID_REQUISICAO >= 500"), 0);
    EXPECT_EQ(valor("SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'DVO_REQUISICOES'").toString(),
              "00005");
}

} // namespace
