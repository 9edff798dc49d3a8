// The items of a document: leaving the grid drops rows without product and merges rows of one
// product; a chosen product gives its unit and a quantity; the unit list; the quantity rule, and
// no item with a quantity of zero or less reaches the database.

#include "documentos_apoio.h"

using namespace documentos_teste;

namespace {

// Fixture for the requisition item tests: each test rebuilds requisition 1's rows with
// editarComItens, walks the window the way a user would, and checks the rows kept in the database
// with itensGravados.
class Itens : public DocumentosTest {
protected:
    // Requisition 1 with these rows instead of the fixture's, opened for editing.
    TmovRequisicoes* editarComItens(const std::vector<std::tuple<QVariant, double, QString>>& linhas) {
        // Clears the fixture's rows first, so each case starts from exactly the rows it lists.
        exec("DELETE FROM DVO_REQUISICOES_PRODUTOS WHERE ID_REQUISICAO = 1");
        // The counter is incremented before each insert, so three rows get ids 201, 202 and 203.
        int id = 200;
        // A row's product may be a null QVariant, which is how a row without product is built; an
        // empty observation is written as NULL.
        for (const auto& [produto, quantidade, observacao] : linhas)
            exec("INSERT INTO DVO_REQUISICOES_PRODUTOS (ID_ITEM, ID_REQUISICAO, ID_PRODUTO, TX_UNIDADE, "
                 "NR_QUANTIDADE, TX_OBSERVACAO) VALUES (:I, 1, :P, 'UN', :Q, :O)",
                 {{"I", ++id},
                  {"P", produto},
                  {"Q", quantidade},
                  {"O", observacao.isEmpty() ? QVariant() : QVariant(observacao)}});
        // The requisition is found and put into Modificar after the rows are inserted, so the
        // window's item list loads them.
        TmovRequisicoes* w = abrirRequisicoes();
        // Only an EXPECT, so a failed locate is reported and the helper still returns the window.
        EXPECT_TRUE(drevo->tblRequisicoes.locate("ID_REQUISICAO", 1));
        clicar(w, "btnModificar");
        return w;
    }
    // Into the grid and out to the header, as a person leaves the items.
    static void passarPelaGrade(TmovRequisicoes* w) {
        // Entering the grid and then focusing a header field is what triggers the leave-the-grid
        // handling these tests check.
        focar(w->grdProdutos);
        focar(w->edtSolicitante);
    }
    // The data module's item dataset, the one the window edits.
    ds::Query& itens() { return drevo->tblRequisicoesProdutos; }
};

struct CasoMescla {
    const char* nome;
    std::vector<std::tuple<QVariant, double, QString>> linhas;
    // Products are written by id; cases are compared after sorting, so order does not matter.
    QStringList esperado; // "produto:quantidade[:observação]"
};

// Each case opens a fresh window on its own rows, leaves the grid once, and cancels before the
// next.
TEST_F(Itens, LeavingTheGridMergesRowsOfOneProductAndDropsEmptyOnes) {
    const QVariant nulo;
    // Rows merge only when product and observation both match: in "observações alternadas" the
    // TORRE A rows give 1+4=5 and TORRE B stays 2; rows with a null product vanish whatever their
    // quantity.
    const CasoMescla casos[] = {
        {"duas linhas", {{PARAFUSO, 5, ""}, {PARAFUSO, 3, ""}}, {"1:8"}},
        {"três linhas",
         {{PARAFUSO, 5, ""}, {LUVA, 1, ""}, {PARAFUSO, 3, ""}, {PARAFUSO, 2, ""}},
         {"1:10", "2:1"}},
        {"observações diferentes",
         {{PARAFUSO, 5, "TORRE A"}, {PARAFUSO, 3, "TORRE B"}},
         {"1:5:TORRE A", "1:3:TORRE B"}},
        {"observações alternadas",
         {{PARAFUSO, 1, "TORRE A"}, {PARAFUSO, 2, "TORRE B"}, {PARAFUSO, 4, "TORRE A"}},
         {"1:5:TORRE A", "1:2:TORRE B"}},
        {"linha sem produto", {{nulo, 1, ""}, {LUVA, 4, ""}, {nulo, 7, "SOBRA"}}, {"2:4"}},
    };
    for (const CasoMescla& c : casos) {
        TmovRequisicoes* w = editarComItens(c.linhas);
        mensagens.clear();
        passarPelaGrade(w);
        // Both lists are sorted because the order of the merged rows is not part of the rule.
        QStringList gravados = itensGravados(1), esperado = c.esperado;
        gravados.sort();
        esperado.sort();
        EXPECT_EQ(gravados, esperado) << c.nome;
        // The dataset must match the database too, so merged and dropped rows are gone from the
        // list, not just from the table.
        EXPECT_EQ(itens().recordCount(), c.esperado.size()) << c.nome;
        // Status panel 2 shows the line count, which has to follow the merge.
        EXPECT_EQ(w->stbStatus->panelText(2), QStringLiteral("Linhas: %1").arg(c.esperado.size())) << c.nome;
        // A merge is silent: no message is expected.
        EXPECT_TRUE(mensagens.texts().isEmpty()) << c.nome;
        // Cancel, close and release pending windows so the next case starts from a new window.
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();
    }
}

// Folding a row into another saves the sum and deletes the row it took in as one step: when the
// database refuses the deletion, the sum is not kept either, so the next merge counts nothing twice.
TEST_F(Itens, AMergeRefusedMidwayKeepsTheRowsAsTheyWere) {
    // The trigger is created after the window is in edit, so the merge's deletion is the statement
    // the database refuses.
    TmovRequisicoes* w = editarComItens({{PARAFUSO, 5, ""}, {PARAFUSO, 3, ""}});
    exec("CREATE EXCEPTION TST_RECUSA 'exclusão recusada'");
    exec("CREATE TRIGGER TST_NAO_APAGA FOR DVO_REQUISICOES_PRODUTOS BEFORE DELETE AS BEGIN "
         "EXCEPTION TST_RECUSA; END");
    mensagens.clear();
    passarPelaGrade(w);
    // Exactly one message, the database's refusal.
    EXPECT_EQ(mensagens.texts().size(), 1) << "the refusal is shown";
    QStringList gravados = itensGravados(1);
    gravados.sort();
    // Neither the sum 8 nor the deletion was kept: the rows stay 3 and 5.
    EXPECT_EQ(gravados, (QStringList{"1:3", "1:5"}));
    EXPECT_EQ(itens().recordCount(), 2) << "the list shows what the database kept";

    // With the trigger gone the merge runs again and gives 8; had the first sum been kept, the
    // rows would have been 8 and 3, giving 11.
    exec("DROP TRIGGER TST_NAO_APAGA");
    passarPelaGrade(w);
    EXPECT_EQ(itensGravados(1), QStringList{"1:8"});
}

TEST_F(Itens, ARowWhoseProductWasClearedIsDeletedOnLeavingTheGrid) {
    TmovRequisicoes* w = editarComItens({{PARAFUSO, 5, ""}, {LUVA, 10, ""}});
    // The LUVA row becomes current, so clearing the code applies to it.
    ASSERT_TRUE(itens().locate("ID_PRODUTO", int(LUVA)));
    focar(w->edtProdutoCodigo);
    w->edtProdutoCodigo->lineEdit()->selectAll();
    // Deleting the whole code text clears the product; leaving for the quantity writes that null
    // into the row.
    QTest::keyClick(w->edtProdutoCodigo->lineEdit(), Qt::Key_Delete);
    focar(w->edtQuantidade);
    EXPECT_TRUE(itens().fieldByName("ID_PRODUTO").isNull());
    // Leaving the grid deletes the row without product, and no null-product row is left in the
    // table.
    focar(w->edtSolicitante);
    EXPECT_EQ(itensGravados(1), QStringList{"1:5"});
    EXPECT_EQ(contar("DVO_REQUISICOES_PRODUTOS", "ID_PRODUTO IS NULL"), 0);

    // A new row left untouched is no row at all.
    focar(w->grdProdutos);
    // An inserted row that is never filled in adds nothing when the grid is left.
    clicar(w, "btnProdInserir");
    focar(w->edtSolicitante);
    EXPECT_EQ(itensGravados(1), QStringList{"1:5"});
}

// Each case inserts a row, picks a product by code and cancels it, so the cases do not affect one
// another.
TEST_F(Itens, AChosenProductGivesItsUnitAndAQuantity) {
    TmovRequisicoes* w = editarComItens({{PARAFUSO, 5, ""}});
    struct Caso {
        const char* codigo;
        const char* unidade;
        QStringList lista;
    };
    // The purchase unit first; without one the stock unit.
    for (const Caso& c : {Caso{"P0001", "CX", {"CX", "UN"}}, Caso{"P0002", "PAR", {"PAR"}},
                          Caso{"P0003", "GL", {"GL", "UN"}}}) {
        clicar(w, "btnProdInserir");
        // escolher picks by code and leaves the focus on the unit list, which by then is filled
        // for that product.
        escolher(w->edtProdutoCodigo, c.codigo, w->edtUnidade);
        EXPECT_EQ(itens().fieldByName("TX_UNIDADE").asString(), c.unidade) << c.codigo;
        // A new row gets a quantity of 1.
        EXPECT_EQ(itens().fieldByName("NR_QUANTIDADE").asFloat(), 1) << c.codigo;
        QStringList lista;
        for (int i = 0; i < w->edtUnidade->count(); ++i)
            lista << w->edtUnidade->itemText(i);
        // The purchase unit comes first, then the stock unit; P0002 offers only PAR.
        EXPECT_EQ(lista, c.lista) << c.codigo;
        EXPECT_EQ(w->edtUnidade->currentText(), c.unidade) << c.codigo;
        clicar(w, "btnProdCancelar");
    }

    // A typed quantity stays; passing through the lookup of a saved row changes nothing.
    clicar(w, "btnProdInserir");
    // The product is chosen by description, 7 is typed, then a product is chosen by code; the
    // typed 7 must stay.
    escolher(w->edtProdutoDescricao, "LUVA", w->edtQuantidade);
    digitar(w->edtQuantidade, "7", w->edtObservacao);
    escolher(w->edtProdutoCodigo, "P0002", w->edtQuantidade);
    EXPECT_EQ(itens().fieldByName("NR_QUANTIDADE").asFloat(), 7);
    clicar(w, "btnProdConfirmar");
    // Going back to the saved PARAFUSO row and through its code lookup must leave UN and 5, not
    // put the product's defaults back.
    ASSERT_TRUE(itens().locate("ID_PRODUTO", int(PARAFUSO)));
    focar(w->edtProdutoCodigo);
    focar(w->edtQuantidade);
    EXPECT_EQ(itens().fieldByName("TX_UNIDADE").asString(), "UN") << "as it was saved";
    EXPECT_EQ(itens().fieldByName("NR_QUANTIDADE").asFloat(), 5);
}

// The product list's ORDER BY follows whichever lookup has the focus, and the filter on what may
// be bought stays on when the order changes.
TEST_F(Itens, TheProductListFollowsTheLookupBeingUsed) {
    TmovRequisicoes* w = editarComItens({});
    clicar(w, "btnProdInserir");
    focar(w->edtProdutoDescricao);
    EXPECT_TRUE(drevo->tblProdutos.sql().endsWith("ORDER BY TX_DESCRICAO"));
    focar(w->edtProdutoCodigo);
    EXPECT_TRUE(drevo->tblProdutos.sql().endsWith("ORDER BY CD_PRODUTO"));
    EXPECT_TRUE(drevo->tblProdutos.filtered()) << "still only what may be bought";
    drevo->tblProdutos.first();
    EXPECT_EQ(drevo->tblProdutos.fieldByName("CD_PRODUTO").asString(), "P0001");
}

// Leaving the quantity with zero or less warns and keeps the focus; saving such an item is
// refused whatever way the save is asked for, and the row stays in edit with what was typed.
TEST_F(Itens, AnItemWithoutAPositiveQuantityIsNeverSaved) {
    // 0 and -2 are each tried in a fresh window with the single saved row 1:5.
    for (const char* quantidade : {"0", "-2"}) {
        TmovRequisicoes* w = editarComItens({{PARAFUSO, 5, ""}});
        mensagens.clear();
        clicar(w, "btnProdInserir");
        escolher(w->edtProdutoCodigo, "P0002", w->edtQuantidade);
        digitar(w->edtQuantidade, quantidade, w->edtObservacao);
        // Leaving the quantity field shows kQuantidadeMinima and keeps the focus there.
        EXPECT_EQ(mensagens.texts(), QStringList{kQuantidadeMinima}) << quantidade;
        EXPECT_EQ(QApplication::focusWidget(), w->edtQuantidade) << quantidade;

        struct Caminho {
            const char* nome;
            std::function<void()> gravar;
            QString aviso;
        };
        // Four ways to save the row; leaving the grid is stopped by the field's own rule first, so
        // it shows kQuantidadeMinima, while the other three show kQuantidadeRecusada.
        const Caminho caminhos[] = {
            {"navegador dos itens", [&] { clicar(w, "btnProdConfirmar"); }, kQuantidadeRecusada},
            // The quantity's own rule keeps the focus before the grid is left.
            {"sair da grade", [&] { focar(w->edtSolicitante); }, kQuantidadeMinima},
            {"confirmar a requisição", [&] { clicar(w, "btnConfirmar"); }, kQuantidadeRecusada},
            {"outra linha da grade", [&] { w->grdProdutos->selectRow(0); }, kQuantidadeRecusada},
        };
        for (const Caminho& c : caminhos) {
            mensagens.clear();
            c.gravar();
            EXPECT_TRUE(mensagens.texts().contains(c.aviso)) << quantidade << " " << c.nome;
            // After each attempt the row stays in edit with the typed value and the focus, and
            // only 1:5 is in the database.
            EXPECT_TRUE(itens().isEditing()) << quantidade << " " << c.nome;
            EXPECT_EQ(itens().fieldByName("NR_QUANTIDADE").asFloat(),
                      QString::fromLatin1(quantidade).toDouble())
                << quantidade << " " << c.nome;
            EXPECT_EQ(QApplication::focusWidget(), w->edtQuantidade) << quantidade << " " << c.nome;
            EXPECT_EQ(itensGravados(1), QStringList{"1:5"}) << quantidade << " " << c.nome;
        }
        // Confirming the requisition was refused as well, so it is still in edit.
        EXPECT_TRUE(w->EmEdicao()) << "the requisition was not confirmed either";

        // Put right, it goes in.
        mensagens.clear();
        // With 4 the row saves as 2:4 and no message appears.
        digitar(w->edtQuantidade, "4", w->edtObservacao);
        clicar(w, "btnProdConfirmar");
        EXPECT_EQ(itensGravados(1), (QStringList{"1:5", "2:4"}));
        EXPECT_TRUE(mensagens.texts().isEmpty());
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();
    }
}

// Two windows on the same items, closed in any order: each keeps its check while it lives, and
// the data module's own rules (the stamp) run before and after.
TEST_F(Itens, TheQuantityCheckLivesAndDiesWithItsWindow) {
    // Both windows are on the same item dataset; the first is closed and released before the
    // second is used.
    TmovRequisicoes* primeira = abrirRequisicoes();
    TmovRequisicoes* segunda = abrirRequisicoes();
    primeira->close();
    liberarPendentes();
    QApplication::setActiveWindow(segunda);
    ASSERT_TRUE(drevo->tblRequisicoes.locate("ID_REQUISICAO", 1));
    clicar(segunda, "btnModificar");
    clicar(segunda, "btnProdInserir");
    escolher(segunda->edtProdutoCodigo, "P0003", segunda->edtUnidade);
    // Set directly on the field, with no typing, so the check made at save time is what refuses
    // it.
    itens().fieldByName("NR_QUANTIDADE").setAsFloat(0);
    mensagens.clear();
    clicar(segunda, "btnProdConfirmar");
    // The second window's check still runs after the first window has gone.
    EXPECT_EQ(mensagens.texts(), QStringList{kQuantidadeRecusada});
    itens().fieldByName("NR_QUANTIDADE").setAsFloat(2);
    clicar(segunda, "btnProdConfirmar");
    clicar(segunda, "btnConfirmar");
    segunda->close();
    liberarPendentes();

    // With both windows closed, a save through the data module alone still goes through its own
    // rule, which stamps DT_ATUALIZACAO.
    itens().edit();
    itens().fieldByName("NR_QUANTIDADE").setAsFloat(6);
    itens().post();
    EXPECT_EQ(contar("DVO_REQUISICOES_PRODUTOS",
                     "ID_PRODUTO = 3 AND NR_QUANTIDADE = 6 AND DT_ATUALIZACAO IS NOT NULL"),
              1);
}

// In a requisition the quantity rule also applies to a new row with no product.
TEST_F(Itens, TheRequisitionChecksTheQuantityOfRowsWithoutProductToo) {
    TmovRequisicoes* w = editarComItens({{PARAFUSO, 5, ""}});
    clicar(w, "btnProdInserir");
    focar(w->edtQuantidade);
    focar(w->edtObservacao);
    EXPECT_EQ(mensagens.texts(), QStringList{kQuantidadeMinima});
    EXPECT_EQ(QApplication::focusWidget(), w->edtQuantidade);
}

// A document that merges by product alone and gives defaults only when the product changes
// (quotations, orders, invoices).
class ItensCotacao : public Itens {
protected:
    // Adds rows 701 to 703 (PARAFUSO 2 and 3, LUVA 1); Selecionar loads the quotations before the
    // locate.
    TmovCotacoesTeste* editarCotacao() {
        int id = 700;
        for (const auto& [produto, quantidade] : {std::pair{PARAFUSO, 2.0}, {PARAFUSO, 3.0}, {LUVA, 1.0}})
            exec("INSERT INTO DVO_COTACOES_PRODUTOS (ID_ITEM, ID_COTACAO, ID_PRODUTO, TX_UNIDADE, "
                 "NR_QUANTIDADE) "
                 "VALUES (:I, 1, :P, 'UN', :Q)",
                 {{"I", ++id}, {"P", int(produto)}, {"Q", quantidade}});
        auto* w = abrir<TmovCotacoesTeste>();
        clicar(w, "btnSelecionar");
        EXPECT_TRUE(drevo->tblCotacoes.locate("ID_COTACAO", 1));
        clicar(w, "btnModificar");
        mensagens.clear();
        return w;
    }
    // Reads the saved rows as product, quantity and unit, ordered by product.
    QStringList cotados() {
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL(
            "SELECT ID_PRODUTO, NR_QUANTIDADE, TX_UNIDADE FROM DVO_COTACOES_PRODUTOS WHERE ID_COTACAO = 1 "
            "ORDER BY ID_PRODUTO");
        q.open();
        QStringList l;
        for (; !q.eof(); q.next())
            l << QStringLiteral("%1:%2:%3")
                     .arg(q.fieldByName("ID_PRODUTO").asInteger())
                     .arg(q.fieldByName("NR_QUANTIDADE").asFloat())
                     .arg(q.fieldByName("TX_UNIDADE").asString());
        return l;
    }
};

TEST_F(ItensCotacao, RowsOfOneProductBecomeOne) {
    TmovCotacoesTeste* w = editarCotacao();
    focar(w->grdProdutos);
    focar(w->edtContato);
    // The two PARAFUSO rows merge into 2+3=5.
    EXPECT_EQ(cotados(), (QStringList{"1:5:UN", "2:1:UN"}));
    EXPECT_EQ(drevo->tblCotacoesProdutos.recordCount(), 2);
}

TEST_F(ItensCotacao, DefaultsComeOnlyWithAnotherProduct) {
    TmovCotacoesTeste* w = editarCotacao();
    ds::Query& itens = drevo->tblCotacoesProdutos;
    ASSERT_TRUE(itens.locate("ID_PRODUTO", int(LUVA)));
    focar(w->edtProdutoCodigo);
    focar(w->edtQuantidade);
    // Going through the lookup of the same product leaves the row as it was.
    EXPECT_EQ(itens.fieldByName("TX_UNIDADE").asString(), "UN") << "the same product: the row as it was";
    escolher(w->edtProdutoCodigo, "P0003", w->edtQuantidade);
    EXPECT_TRUE(itens.isEditing());
    // Another product replaces the unit with its purchase unit but keeps the quantity of 1.
    EXPECT_EQ(itens.fieldByName("TX_UNIDADE").asString(), "GL") << "another product: its purchase unit";
    EXPECT_EQ(itens.fieldByName("NR_QUANTIDADE").asFloat(), 1) << "the quantity it had";

    // Only rows with a product are held to the quantity.
    clicar(w, "btnProdCancelar");
    clicar(w, "btnProdInserir");
    focar(w->edtQuantidade);
    focar(w->edtProdutoDescricao);
    // Unlike the requisition, an empty new row here passes the quantity field without a warning.
    EXPECT_TRUE(mensagens.texts().isEmpty());
}

TEST_F(Itens, DeletingAnItemAsksFirst) {
    TmovRequisicoes* w = editarComItens({{PARAFUSO, 5, ""}, {LUVA, 2, ""}});
    ASSERT_TRUE(itens().locate("ID_PRODUTO", int(LUVA)));
    // The first answer is No, so the row must survive; after Yes it is deleted and the line count
    // drops to 1.
    mensagens.answer(os::MessageButton::No);
    clicar(w, "btnProdApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este registro?"});
    EXPECT_EQ(mensagens.boxes.front().kind, os::MessageKind::Confirmation);
    EXPECT_EQ(itensGravados(1), (QStringList{"1:5", "2:2"}));
    mensagens.answer(os::MessageButton::Yes);
    clicar(w, "btnProdApagar");
    EXPECT_EQ(itensGravados(1), QStringList{"1:5"});
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 1") << "the count follows every item change";
}

} // namespace
