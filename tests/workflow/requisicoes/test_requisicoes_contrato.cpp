// What is particular to requisitions: the contract of the cost centre loaded at once, the
// delivery date from the term, the stock shown while a quantity is typed, and the product list
// by class and group.

#include "workflow/documento/documentos_apoio.h"

#include "platform/money/Currency.h"

using namespace documentos_teste;

namespace {

// Fixture over the documents' database that adds two readers: the stored rows of a requisition and
// the id of the requisition the window is on.
class Contrato : public DocumentosTest {
protected:
    // "produto|unidade|quantidade|unitário|total" of a requisition's rows, by item id.
    QStringList itensComPrecos(int requisicao) {
        // A query of its own on the system database, apart from the window's item dataset.
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL("SELECT ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL FROM "
                 "DVO_REQUISICOES_PRODUTOS "
                 "WHERE ID_REQUISICAO = :R ORDER BY ID_ITEM");
        // ORDER BY ID_ITEM gives a stable order, so the rows can be compared with a fixed list.
        q.setParam("R", requisicao);
        q.open();
        QStringList linhas;
        // QString::number drops trailing zeros from the quantity (10.0 reads "10"). The currencies
        // print with a decimal comma, as in the expectations below: 24 × 7,35 reads "176,4".
        for (; !q.eof(); q.next())
            linhas << QStringList{q.fieldByName("ID_PRODUTO").asString(),
                                  q.fieldByName("TX_UNIDADE").asString(),
                                  QString::number(q.fieldByName("NR_QUANTIDADE").asFloat()),
                                  q.fieldByName("VL_UNITARIO").asCurrency().toString(),
                                  q.fieldByName("VL_TOTAL").asCurrency().toString()}
                          .join('|');
        return linhas;
    }
    // After a post, this points at the newly numbered requisition, which is the one whose items
    // are read.
    int idAtual() { return drevo->tblRequisicoes.fieldByName("ID_REQUISICAO").asInteger(); }
};

// A new requisition on the cleaning centre: Yes posts (and numbers) it, then appends the
// contract's three products with their units, quantities and purchase prices.
TEST_F(Contrato, TheCentresContractIsLoadedIntoANewRequisition) {
    TmovRequisicoes* w = abrirRequisicoes();
    clicar(w, "btnNovo");
    // escolher picks the centre and then moves focus to edtDocumento; the question is raised when
    // the centre field is left.
    escolher(w->edtCentroCusto, "LIMPEZA", w->edtDocumento);
    EXPECT_EQ(mensagens.texts(), QStringList{kPerguntaContrato});
    EXPECT_EQ(mensagens.boxes.front().kind, os::MessageKind::Confirmation);
    // The header was posted to get its number and then reopened for editing, so the items can be
    // attached to it.
    EXPECT_EQ(drevo->tblRequisicoes.state(), ds::DataSetState::Edit) << "posted and back in editing";
    // One past the last seeded number, 00003.
    EXPECT_EQ(drevo->tblRequisicoes.fieldByName("CD_REQUISICAO").asString(), "00004");
    EXPECT_EQ(valor("SELECT ID_CENTROCUSTO FROM DVO_REQUISICOES WHERE CD_REQUISICAO = '00004'").toInt(),
              LIMPEZA);
    // Each total is quantity times the purchase price: 10 × 18,9 = 189, 24 × 7,35 = 176,4 and 50 ×
    // 3,2 = 160.
    EXPECT_EQ(itensComPrecos(idAtual()),
              (QStringList{"3|GL|10|18,9|189", "4|FR|24|7,35|176,4", "2|PAR|50|3,2|160"}));
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 3");

    // Passing through the field again asks nothing and adds nothing.
    mensagens.clear();
    // Leaving the field with the same centre on it counts as no change, so there is no question
    // and no second load.
    focar(w->edtCentroCusto);
    focar(w->edtDocumento);
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_EQ(itensComPrecos(idAtual()).size(), 3);

    // Another centre, then this one again: the question comes back; No adds nothing.
    escolher(w->edtCentroCusto, "OBRAS", w->edtDocumento);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << "a centre without contract asks nothing";
    // The answer is queued before the question is asked.
    mensagens.answer(os::MessageButton::No);
    escolher(w->edtCentroCusto, "LIMPEZA", w->edtDocumento);
    // Going back to the contract centre asks again even though the requisition already has items.
    EXPECT_EQ(mensagens.texts(), QStringList{kPerguntaContrato});
    EXPECT_EQ(itensComPrecos(idAtual()).size(), 3);

    clicar(w, "btnConfirmar");
    EXPECT_FALSE(w->EmEdicao());
}

TEST_F(Contrato, AnEmptyRequisitionIsOfferedTheContractOnEveryPass) {
    TmovRequisicoes* w = abrirRequisicoes();
    clicar(w, "btnNovo");
    // A queued No; it answers only the first question below.
    mensagens.answer(os::MessageButton::No);
    escolher(w->edtCentroCusto, "LIMPEZA", w->edtDocumento);
    EXPECT_EQ(mensagens.texts(), QStringList{kPerguntaContrato});
    EXPECT_EQ(drevo->tblRequisicoes.state(), ds::DataSetState::Insert) << "No posts nothing";
    // Answering No leaves the series where it was, at the last seeded number.
    EXPECT_EQ(numeracao(), "00003");
    mensagens.clear();
    focar(w->edtCentroCusto);
    focar(w->edtDocumento);
    // The question comes back while the requisition is still without items.
    EXPECT_EQ(mensagens.texts(), QStringList{kPerguntaContrato}) << "still without items";
    // The second pass loads the three products, so the queued No answered only the first question.
    EXPECT_EQ(itensComPrecos(idAtual()).size(), 3);
}

TEST_F(Contrato, CentresWithoutAContractOrWithAnEmptyOneAskNothing) {
    // One centre without a contract and two whose contracts are empty or lack items, per the
    // test's name.
    for (const char* centro : {"OBRAS", "ADMINISTRA", "MANUTEN"}) {
        TmovRequisicoes* w = abrirRequisicoes();
        clicar(w, "btnNovo");
        escolher(w->edtCentroCusto, centro, w->edtDocumento);
        // The centre is still stored even though nothing is asked.
        EXPECT_FALSE(drevo->tblRequisicoes.fieldByName("ID_CENTROCUSTO").isNull()) << centro;
        EXPECT_TRUE(mensagens.texts().isEmpty()) << centro;
        EXPECT_EQ(drevo->tblRequisicoes.state(), ds::DataSetState::Insert) << centro;
        // Cancel, close and clear on every pass, so each centre starts on a fresh window and an
        // empty message list.
        clicar(w, "btnCancelar");
        w->close();
        mensagens.clear();
    }
}

TEST_F(Contrato, ContractRowsWithoutQuantityAreLeftOutAndSaid) {
    // Adds to the cleaning contract a row of quantity 0, which must be skipped.
    contratoProduto(4, 1, PARAFUSO, 0, "CX");
    TmovRequisicoes* w = abrirRequisicoes();
    clicar(w, "btnNovo");
    escolher(w->edtCentroCusto, "LIMPEZA", w->edtDocumento);
    // After the question comes a count of the rows that were left out.
    EXPECT_EQ(mensagens.texts(),
              (QStringList{kPerguntaContrato,
                           "1 produto(s) do contrato sem quantidade não foram carregados na requisição."}));
    EXPECT_EQ(itensComPrecos(idAtual()).size(), 3);
    // No requisition row with a zero or negative quantity is stored anywhere in the table.
    EXPECT_EQ(contar("DVO_REQUISICOES_PRODUTOS", "NR_QUANTIDADE <= 0"), 0);
}

// A term in days and the delivery date expected after it is typed.
struct CasoPrazo {
    int prazo;
    QDateTime entrega;
};

// The delivery date is the issue date (with its time) plus the term; no term leaves it as typed.
TEST_F(Contrato, TheTermGivesTheDeliveryDate) {
    const QDateTime digitada = dia(20);
    // 00002 was issued 05/03/2024 15:30. A term of 10 gives 15/03 15:30. A term of 30 runs past
    // March's 31 days to 04/04 15:30. Zero and negative terms keep the typed value.
    const CasoPrazo casos[] = {
        {10, dia(15).addSecs(15 * 3600 + 30 * 60)},
        {0, digitada},
        {-3, digitada},
        {30, QDateTime(QDate(2024, 4, 4), QTime(15, 30))},
    };
    TmovRequisicoes* w = abrirRequisicoes();
    ASSERT_TRUE(drevo->tblRequisicoes.locate("CD_REQUISICAO", QStringLiteral("00002"))); // 05/03 15:30
    clicar(w, "btnModificar");
    for (const CasoPrazo& c : casos) {
        // The typed date is put back before each case, so a case without a term is not reading the
        // previous case's result.
        drevo->tblRequisicoes.fieldByName("DT_ENTREGA").setAsDateTime(digitada);
        digitar(w->edtPrazo, QString::number(c.prazo), w->edtDataEntrega);
        EXPECT_EQ(drevo->tblRequisicoes.fieldByName("DT_ENTREGA").asDateTime(), c.entrega) << c.prazo;
    }
}

// While a quantity is typed, the status bar shows the product's stock in the requisition's
// warehouse; leaving the quantity clears it.
TEST_F(Contrato, TheStockOfTheWarehouseShowsWhileTheQuantityIsTyped) {
    // The product is registered in warehouse 1, and the open purchase below brings 25 units into
    // it.
    exec("INSERT INTO DVO_PRODUTOS_ESTOQUES (ID_ITEM, ID_PRODUTO, ID_ESTOQUE) VALUES (1, 1, 1)");
    exec("INSERT INTO DVO_COMPRAS (ID_COMPRA, ID_ESTOQUE, DT_COMPRA, DT_LANCAMENTO, TP_SITUACAO) "
         "VALUES (1, 1, :D, :D, 'A')",
         {{"D", dia(1)}});
    exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, NR_QUANTIDADE, TX_UNIDADE) "
         "VALUES (1, 1, 1, 25, 'UN')");
    TmovRequisicoes* w = abrirRequisicoes();
    ASSERT_TRUE(drevo->tblRequisicoes.locate("CD_REQUISICAO", QStringLiteral("00001")));
    clicar(w, "btnModificar");
    struct Caso {
        int produto;
        const char* texto;
    };
    // The screw shows the 25 units bought above; the gloves have no row in the warehouse.
    for (const Caso& c : {Caso{PARAFUSO, "Estoque: 25"}, Caso{LUVA, "Sem Estoque"}}) {
        ASSERT_TRUE(drevo->tblRequisicoesProdutos.locate("ID_PRODUTO", c.produto));
        focar(w->edtQuantidade);
        EXPECT_EQ(w->stbStatus->panelText(1), c.texto) << c.produto;
        // Leaving the quantity field empties the panel again.
        focar(w->edtObservacao);
        EXPECT_EQ(w->stbStatus->panelText(1), "") << c.produto;
    }
    // Another warehouse holds no row of the product.
    drevo->tblRequisicoes.fieldByName("ID_ESTOQUE").setAsInteger(FILIAL);
    // After the warehouse changes, the stock panel is read afresh for the same product.
    ASSERT_TRUE(drevo->tblRequisicoesProdutos.locate("ID_PRODUTO", int(PARAFUSO)));
    focar(w->edtQuantidade);
    EXPECT_EQ(w->stbStatus->panelText(1), "Sem Estoque");
}

// Walks every row of the shared product dataset (moving its cursor) and sorts the codes, so only
// the set is compared, not the order.
QStringList codigosListados() {
    QStringList codigos;
    ds::Query& p = dtmDrevo->tblProdutos;
    for (p.first(); !p.eof(); p.next())
        codigos << p.fieldByName("CD_PRODUTO").asString();
    codigos.sort();
    return codigos;
}

struct CasoClasse {
    const char* classe;
    const char* grupo;
    // Codes expected while editing, when the filter also keeps only products that are bought and
    // active.
    QStringList editando; // bought and active, on top
    // After Cancelar, the class and group statement stays on the shared list, so a product left
    // out while editing (P0006 under FERRAGENS) shows again.
    QStringList depois;   // the statement stays on the shared list
};

TEST_F(Contrato, FiltrarListsTheProductsOfAClassAndGroup) {
    const CasoClasse casos[] = {
        {"LIMPEZA", "", {"P0002", "P0003", "P0004"}, {"P0002", "P0003", "P0004"}},
        {"LIMPEZA", "QUÍM", {"P0003", "P0004"}, {"P0003", "P0004"}},
        {"FERRAGENS", "", {"P0001"}, {"P0001", "P0006"}},
        {"", "", {"P0001", "P0002", "P0003", "P0004"}, {"P0001", "P0002", "P0003", "P0004", "P0006"}},
    };
    for (const CasoClasse& c : casos) {
        TmovRequisicoes* w = abrirRequisicoes();
        clicar(w, "btnModificar");
        // An empty class or group is not typed; the last case filters on neither.
        if (*c.classe) {
            focar(w->edtClasse);
            QTest::keyClicks(w->edtClasse->lineEdit(), QString::fromUtf8(c.classe));
            // Moving focus away commits the typed class, just as moving back to edtClasse commits
            // the group.
            focar(w->edtGrupo);
        }
        if (*c.grupo) {
            QTest::keyClicks(w->edtGrupo->lineEdit(), QString::fromUtf8(c.grupo));
            focar(w->edtClasse);
        }
        // Button1 applies the class and group filter, per the test's name.
        clicar(w, "Button1");
        EXPECT_EQ(codigosListados(), c.editando) << c.classe << "/" << c.grupo;
        clicar(w, "btnCancelar");
        EXPECT_EQ(codigosListados(), c.depois) << c.classe << "/" << c.grupo;
        // The class is passed as a parameter, so its text never appears in the statement.
        EXPECT_FALSE(drevo->tblProdutos.sql().contains("LIMPEZA")) << "ids as parameters";
        w->close();
        liberarPendentes();
    }
    TmovRequisicoes* w = abrirRequisicoes();
    clicar(w, "btnModificar");
    // Button2 clears the statement, so after Cancelar all five products are listed again.
    clicar(w, "Button2");
    clicar(w, "btnCancelar");
    EXPECT_EQ(codigosListados(), (QStringList{"P0001", "P0002", "P0003", "P0004", "P0006"})) << "Todos";
}

} // namespace
