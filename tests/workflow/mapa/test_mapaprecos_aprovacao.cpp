// Approving on the price map: a double click on a quotation's price or total toggles that
// quotation's approval of the product, paints its cells and sums its approved totals under the
// grid; "Confirmar Aprovações" writes the approvals back to the quotation items, marks the
// quotations that have one, and does it whole or not at all.

#include "workflow/cotacoes/test_cotacoes_apoio.h"

#include <QScrollBar>

using namespace cotacoes_teste;

namespace {

const QColor kAqua(0, 255, 255);

class MapaAprovacao : public CotacoesTest {
protected:
    // The map of requisition 1: LUVA, PARAFUSO, then DETERGENTE (quoted by BRASFER only).
    TmovMapaPrecos* mapa() {
        TmovMapaPrecos* w = abrirMapa();
        montarMapa(w, "00001");
        EXPECT_EQ(w->CotacoesMostradas(), 2);
        return w;
    }
    // Double-clicks a cell of the price grid as the mouse does.
    static void duploClique(TmovMapaPrecos* w, int linha, int coluna) {
        testing_support::duploClique(w->grdMapaPrecos, linha, coluna);
    }
    static QString aprovacao(TmovMapaPrecos* w, int linha, int cotacao) {
        return w->tblMapaPrecos
            .valueAt(linha, w->tblMapaPrecos.fieldByName(QStringLiteral("TP_APROVADO_%1").arg(cotacao)))
            .toString();
    }
    // The colour the grid paints a cell, read from its picture (away from the text).
    static QColor pintada(TmovMapaPrecos* w, int linha, int coluna) {
        TGradeMapa* g = w->grdMapaPrecos;
        const QRect r = g->visualRect(g->model()->index(linha, coluna));
        return g->viewport()->grab().toImage().pixelColor(r.left() + 3, r.top() + 3);
    }
};

// Rows: 0 LUVA (ACME 3,00/30,00), 1 PARAFUSO (ACME 12,50/62,50; BRASFER 11,90/59,50 'N'),
// 2 DETERGENTE (BRASFER 17,00/34,00). Columns 3-4 are ACME's, 5-6 BRASFER's.
TEST_F(MapaAprovacao, ADoubleClickTogglesTheApprovalOfOneQuotation) {
    TmovMapaPrecos* w = mapa();
    // 'N' becomes approved: both cells aqua, the sum under BRASFER's totals.
    duploClique(w, 1, 5);
    EXPECT_EQ(aprovacao(w, 1, 2), "S");
    EXPECT_EQ(w->grdMapaPrecosCalcCellColors(1, 5), kAqua);
    EXPECT_EQ(w->grdMapaPrecosCalcCellColors(1, 6), kAqua);
    EXPECT_FALSE(w->grdMapaPrecosCalcCellColors(1, 3).isValid()) << "ACME's cells keep the grid's colour";
    EXPECT_FALSE(w->grdMapaPrecosCalcCellColors(1, 0).isValid());
    EXPECT_EQ(pintada(w, 1, 6), kAqua);
    EXPECT_EQ(w->grdMapaPrecos->textoRodape(0), "Valor Total");
    EXPECT_EQ(w->grdMapaPrecos->textoRodape(6), "59,50");
    EXPECT_EQ(w->grdMapaPrecos->textoRodape(4), "") << "nothing approved of ACME";

    // A second approval of BRASFER adds up; an empty cell is approved at once.
    duploClique(w, 2, 6);
    EXPECT_EQ(aprovacao(w, 2, 2), "S");
    EXPECT_EQ(w->grdMapaPrecos->textoRodape(6), "93,50");
    EXPECT_EQ(w->TotalAprovado(2), money::Currency(93.5));

    // Again: withdrawn, the sum follows and leaves when nothing is approved.
    duploClique(w, 1, 6);
    EXPECT_EQ(aprovacao(w, 1, 2), "N");
    EXPECT_NE(pintada(w, 1, 6), kAqua);
    EXPECT_EQ(w->grdMapaPrecos->textoRodape(6), "34,00");
    duploClique(w, 2, 5);
    EXPECT_EQ(w->grdMapaPrecos->textoRodape(6), "");

    // The product columns, and a quotation without the product, change nothing.
    for (const auto& [linha, coluna] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{0, 2}, std::pair{0, 5}}) {
        duploClique(w, linha, coluna);
        EXPECT_EQ(aprovacao(w, 0, 1), "") << coluna;
        EXPECT_EQ(aprovacao(w, 0, 2), "") << coluna;
    }
    salvarCaptura(w, "mapa_aprovando.png");
}

// By keyboard: Space or Enter on the current cell does what the double click does.
TEST_F(MapaAprovacao, SpaceOrEnterOnTheCurrentCellTogglesItsApproval) {
    TmovMapaPrecos* w = mapa();
    TGradeMapa* g = w->grdMapaPrecos;
    for (const Qt::Key tecla : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(tecla);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(1, 5));
        QTest::keyClick(g, tecla);
        EXPECT_EQ(aprovacao(w, 1, 2), "S");
        EXPECT_EQ(g->textoRodape(6), "59,50");
        QTest::keyClick(g, tecla);
        EXPECT_EQ(aprovacao(w, 1, 2), "N");
        // A product column changes nothing, and the window stays open.
        g->setCurrentIndex(g->model()->index(0, 0));
        QTest::keyClick(g, tecla);
        EXPECT_EQ(aprovacao(w, 0, 1), "");
        EXPECT_TRUE(w->isVisible());
    }
}

// Approvals already written show (painted and summed) as soon as the map is built.
TEST_F(MapaAprovacao, SavedApprovalsShowWhenTheMapIsBuilt) {
    exec("UPDATE DVO_COTACOES_PRODUTOS SET TP_APROVADO = 'S' WHERE ID_ITEM IN (201, 202)");
    TmovMapaPrecos* w = mapa();
    EXPECT_EQ(aprovacao(w, 0, 1), "S");
    EXPECT_EQ(w->grdMapaPrecosCalcCellColors(0, 3), kAqua);
    EXPECT_EQ(w->grdMapaPrecos->textoRodape(4), "92,50");
    // Building another map starts from nothing.
    exec("UPDATE DVO_COTACOES_PRODUTOS SET TP_APROVADO = NULL");
    drevo->tblCotacoesProdutos.refresh();
    clicar(w, "btnMapaPrecos");
    EXPECT_EQ(w->grdMapaPrecos->textoRodape(4), "");
}

// ACME is approved for the glove and the screw, BRASFER for the detergent: every quoted item gets
// 'S' or 'N', both quotations become 'P'; BRASFER, which does not quote gloves, gets no glove.
TEST_F(MapaAprovacao, ConfirmingWritesTheApprovalsAndMarksTheQuotations) {
    TmovMapaPrecos* w = mapa();
    duploClique(w, 0, 3);
    duploClique(w, 1, 4);
    duploClique(w, 2, 6);
    QPointer<TmovMapaPrecos> janela(w);
    clicar(w, "btnConfirmar");
    liberarPendentes();
    EXPECT_FALSE(janela) << "the window closes";
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(aprovacoes(1), (QStringList{"1:S", "2:S"}));
    EXPECT_EQ(aprovacoes(2), (QStringList{"1:N", "3:S"}));
    EXPECT_EQ(situacao(1), "P");
    EXPECT_EQ(situacao(2), "P");
    EXPECT_EQ(situacao(3), "A") << "another requisition's quotation";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
}

// Quotation 1 approves the screw while quotation 2 approves nothing: quotation 2's items become
// 'N' and it keeps waiting; a quotation whose approvals were all withdrawn waits again.
TEST_F(MapaAprovacao, AQuotationWithoutApprovalsWaits) {
    exec("UPDATE DVO_COTACOES SET TP_SITUACAO = 'P' WHERE ID_COTACAO = 2");
    exec("UPDATE DVO_COTACOES_PRODUTOS SET TP_APROVADO = 'S' WHERE ID_ITEM = 204");
    TmovMapaPrecos* w = mapa();
    duploClique(w, 1, 3); // ACME, screw
    duploClique(w, 2, 5); // BRASFER's detergent withdrawn
    clicar(w, "btnConfirmar");
    EXPECT_EQ(aprovacoes(1), (QStringList{"1:S", "2:N"}));
    EXPECT_EQ(aprovacoes(2), (QStringList{"1:N", "3:N"}));
    EXPECT_EQ(situacao(1), "P");
    EXPECT_EQ(situacao(2), "A");
}

// A requisition that holds one product twice shows it on two rows; the quotation's prices and
// approval are on the first, and the second row does not undo it.
TEST_F(MapaAprovacao, AProductOnTwoRequisitionRowsIsApprovedOnce) {
    item(121, 1, PARAFUSO, "CX", 2, "PARA A OBRA");
    TmovMapaPrecos* w = mapa();
    ASSERT_EQ(w->tblMapaPrecos.recordCount(), 4);
    duploClique(w, 1, 3);
    duploClique(w, 2, 3); // the second screw row: ACME has no price on it
    EXPECT_EQ(aprovacao(w, 2, 1), "");
    clicar(w, "btnConfirmar");
    EXPECT_EQ(aprovacoes(1), (QStringList{"1:S", "2:N"}));
}

// The approvals of a requisition are written whole or not at all: when one write fails, nothing
// of the others stays, the map stays open as it was, and the buyer is told.
class MapaAprovacaoFalha : public MapaAprovacao {
protected:
    void antesDosModulos() override {
        // A quotation can only be in one of the situations listed: 'P' is not, yet.
        somentePermitidos("DVO_COTACOES", "TP_SITUACAO", "VARCHAR(1)", {"A", "X"});
    }
};

TEST_F(MapaAprovacaoFalha, AFailedWriteLeavesEveryQuotationAsItWas) {
    TmovMapaPrecos* w = mapa();
    duploClique(w, 1, 3);
    duploClique(w, 2, 6);
    QPointer<TmovMapaPrecos> janela(w);
    // ACME's items are written, then ACME's 'P' is refused.
    clicar(w, "btnConfirmar");
    liberarPendentes();
    ASSERT_TRUE(janela) << "still open";
    EXPECT_EQ(
        mensagens.texts(),
        (QStringList{"Houve uma violação de integridade no sistema. Não é possível realizar esta operação.",
                     "Não foi possível gravar as aprovações deste mapa de preços. Nenhuma aprovação foi "
                     "gravada; o mapa continua aberto para uma nova tentativa."}));
    EXPECT_EQ(aprovacoes(1), (QStringList{"1:-", "2:-"}));
    EXPECT_EQ(aprovacoes(2), (QStringList{"1:N", "3:-"}));
    EXPECT_EQ(situacao(1), "A");
    EXPECT_EQ(situacao(2), "A");
    EXPECT_EQ(aprovacao(w, 1, 1), "S") << "the map keeps what was chosen";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The lists show what the database kept.
    ASSERT_TRUE(drevo->tblCotacoes.locate("ID_COTACAO", 1));
    EXPECT_EQ(drevo->tblCotacoes.fieldByName("TP_SITUACAO").asString(), "A");
    ASSERT_TRUE(drevo->tblCotacoesProdutos.locate("ID_PRODUTO", LUVA));
    EXPECT_EQ(drevo->tblCotacoesProdutos.fieldByName("TP_APROVADO").asString(), "");

    // Once the situation is allowed, the same map goes through.
    exec("INSERT INTO TST_PERMITIDOS (V) VALUES ('P')");
    mensagens.clear();
    clicar(w, "btnConfirmar");
    liberarPendentes();
    EXPECT_FALSE(janela);
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_EQ(aprovacoes(1), (QStringList{"1:S", "2:N"}));
    EXPECT_EQ(aprovacoes(2), (QStringList{"1:N", "3:S"}));
    EXPECT_EQ(situacao(1), "P");
    EXPECT_EQ(situacao(2), "P");
}

// Confirming the approvals with the database refusing the commit: no quotation changes and the map
// stays open with what was chosen.
TEST_F(MapaAprovacao, ARefusedCommitWritesNoApproval) {
    TmovMapaPrecos* w = mapa();
    duploClique(w, 0, 3);
    duploClique(w, 2, 6);
    QPointer<TmovMapaPrecos> janela(w);
    semGravarComRecusa({"DVO_COTACOES", "DVO_COTACOES_PRODUTOS"}, [&] {
        clicar(w, "btnConfirmar");
        liberarPendentes();
    });
    ASSERT_TRUE(janela) << "still open";
    EXPECT_EQ(aprovacao(w, 0, 1), "S") << "the map keeps what was chosen";
    ASSERT_TRUE(drevo->tblCotacoes.locate("ID_COTACAO", 1));
    EXPECT_EQ(drevo->tblCotacoes.fieldByName("TP_SITUACAO").asString(), "A");
}

} // namespace
