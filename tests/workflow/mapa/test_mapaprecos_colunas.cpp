// The price map on a 1024×768 screen, at fonts from 8 to 12 points, light or dark: the products'
// columns stay at the left while the quotations scroll sideways, the description is as wide as its
// longest text needs, and the keyboard and the mouse work across every supplier as before.

#include "support/AreaDeTrabalho.h"
#include "support/Contraste.h"
#include "workflow/cotacoes/test_cotacoes_apoio.h"

#include <QScrollBar>

using namespace cotacoes_teste;

namespace {

class MapaColunas : public CotacoesTest {
protected:
    // Requisition 1 with a long description and many rows, quoted by six suppliers, the last one
    // "ÚLTIMO DA LISTA".
    void seisFornecedores() {
        produto(7, "P0007", "ABRAÇADEIRA DE NYLON 200MM PRETA PACOTE C 100", "PCT", "UN", 9, "S", "A", 1, 11,
                "F-700");
        item(120, 1, 7, "PCT", 4);
        for (int i = 0; i < 24; ++i) {
            const int id = 10 + i;
            produto(id, QStringLiteral("P%1").arg(id, 4, 10, QLatin1Char('0')).toLatin1().constData(),
                    QStringLiteral("PRODUTO DE TESTE %1")
                        .arg(i + 1, 2, 10, QLatin1Char('0'))
                        .toUtf8()
                        .constData(),
                    "UN", "UN", 1, "S", "A", 1, 11, "F");
            item(130 + i, 1, id, "UN", 1 + i);
        }
        const char* nomes[] = {"DISTRIBUIDORA NORTE", "COMERCIAL SUL", "ATACADO LESTE", "ÚLTIMO DA LISTA"};
        for (int i = 0; i < 4; ++i) {
            fornecedor(5 + i, nomes[i], "A");
            novaCotacao(10 + i, QStringLiteral("0001%1").arg(i).toLatin1().constData(), 1, 5 + i);
            itemCotacao(400 + 2 * i, 10 + i, PARAFUSO, "CX", 5, 10 + i, 0, 0, 50 + 5 * i);
            itemCotacao(401 + 2 * i, 10 + i, 7, "PCT", 4, 20 + i, 0, 0, 80 + 4 * i);
        }
    }
    TmovMapaPrecos* mapaEm1024() {
        auto* w = abrir<TmovMapaPrecos>();
        w->resize(1024, 768);
        montarMapa(w, "00001");
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return w;
    }
    // How wide the longest description is in the grid's font, and what a cell adds to a text.
    static int textoMaisLongo(TmovMapaPrecos* w) {
        const QFontMetrics letras(w->grdMapaPrecos->font());
        int maior = 0;
        const ds::Field& produto = w->tblMapaPrecos.fieldByName("TX_PRODUTO");
        for (int l = 0; l < w->tblMapaPrecos.recordCount(); ++l)
            maior =
                std::max(maior, letras.horizontalAdvance(w->tblMapaPrecos.valueAt(l, produto).toString()));
        return maior;
    }
    static int margemDoTexto(TmovMapaPrecos* w) {
        const TGradeMapa* g = w->grdMapaPrecos;
        return 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    }
    // The quotations' pairs seen whole right of the products' columns.
    static int paresVistos(TmovMapaPrecos* w) {
        TGradeMapa* g = w->grdMapaPrecos;
        const int fixa = g->produtos()->largura();
        int pares = 0;
        for (int n = 1; n <= w->CotacoesMostradas(); ++n) {
            const int x = g->columnViewportPosition(1 + 2 * n);
            const int fim = g->columnViewportPosition(2 + 2 * n) + g->columnWidth(2 + 2 * n);
            if (x >= fixa && fim <= g->viewport()->width()) ++pares;
        }
        return pares;
    }
    static int linhaDo(TmovMapaPrecos* w, int produtoId) {
        const ds::Field& produto = w->tblMapaPrecos.fieldByName("ID_PRODUTO");
        for (int l = 0; l < w->tblMapaPrecos.recordCount(); ++l)
            if (w->tblMapaPrecos.valueAt(l, produto).toInt() == produtoId) return l;
        ADD_FAILURE() << "no row of product " << produtoId;
        return 0;
    }
    static QString aprovacao(TmovMapaPrecos* w, int linha, int cotacao) {
        return w->tblMapaPrecos
            .valueAt(linha, w->tblMapaPrecos.fieldByName(QStringLiteral("TP_APROVADO_%1").arg(cotacao)))
            .toString();
    }
};

struct Tela {
    const char* nome;
    int pontos; // 0: the font as it is
    bool escura;
};

TEST_F(MapaColunas, TheProductsStayAtTheLeftAsWideAsTheirTextWhileTheSuppliersScroll) {
    seisFornecedores();
    const QFont antes = QApplication::font();
    for (const Tela& t : {Tela{"padrão", 0, false}, Tela{"8 pt", 8, false}, Tela{"11 pt escura", 11, true},
                          Tela{"12 pt escura", 12, true}}) {
        SCOPED_TRACE(t.nome);
        QFont fonte = antes;
        if (t.pontos) fonte.setPointSize(t.pontos);
        QApplication::setFont(fonte);
        std::optional<testing_support::PaletaDaAreaDeTrabalho> paleta;
        if (t.escura) paleta.emplace(testing_support::paletaEscura());

        TmovMapaPrecos* w = mapaEm1024();
        TGradeMapa* g = w->grdMapaPrecos;
        TColunasFixas* produtos = g->produtos();
        ASSERT_EQ(w->CotacoesMostradas(), 6);
        ASSERT_TRUE(w->findChild<TColunasFixas*>("grdMapaPrecosProdutos"));

        // The description holds its longest text whole, and little more.
        const int texto = textoMaisLongo(w);
        EXPECT_GE(g->columnWidth(0), texto + margemDoTexto(w));
        EXPECT_LE(g->columnWidth(0), texto + margemDoTexto(w) + 3 * g->charWidth()) << "not the spare width";
        EXPECT_GE(paresVistos(w), 2) << "more than one supplier at a time";

        // The products' columns lie over the grid's left edge, their rows level with the grid's.
        const int fixa = g->columnWidth(0) + g->columnWidth(1) + g->columnWidth(2);
        EXPECT_TRUE(produtos->isVisible());
        EXPECT_EQ(produtos->largura(), fixa);
        EXPECT_EQ(produtos->geometry(), QRect(g->viewport()->x(), g->frameWidth(), fixa,
                                              g->viewport()->geometry().bottom() + 1 - g->frameWidth()));
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(produtos->columnWidth(c), g->columnWidth(c)) << c;
        EXPECT_TRUE(produtos->isColumnHidden(3));

        // By keyboard from the first supplier's price to the last supplier's total.
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, 3));
        for (int i = 0; i < 11; ++i)
            QTest::keyClick(g, Qt::Key_Right);
        ASSERT_EQ(g->currentIndex().column(), 14);
        EXPECT_GT(g->horizontalScrollBar()->value(), 0);
        const QRect ultima = g->visualRect(g->currentIndex());
        EXPECT_GE(ultima.left(), fixa) << "clear of the products";
        EXPECT_LE(ultima.right(), g->viewport()->width());
        EXPECT_EQ(g->columnViewportPosition(0), -g->horizontalScrollBar()->value())
            << "the grid's own scrolled";
        // The last supplier's caption over its pair, the conditions under it.
        EXPECT_EQ(g->cabecalho()->grupos()[6].titulo, "ÚLTIMO DA LISTA");
        EXPECT_EQ(w->grdCondicoes->columnViewportPosition(6), g->columnViewportPosition(13));
        EXPECT_EQ(w->grdRotulosCondicoes->largura(), fixa);

        // The products are still read at the left, drawn whole and legible.
        QCoreApplication::processEvents();
        const QImage foto = g->grab().toImage();
        for (int l = 0; l < 3; ++l) {
            const QRect celula = produtos->visualRect(g->model()->index(l, 0));
            EXPECT_EQ(celula.left(), 0);
            EXPECT_GE(celula.width(), g->columnWidth(0) - 1) << "its grid line aside";
            const QRect naFoto(produtos->viewport()->mapTo(g, celula.topLeft()), celula.size());
            EXPECT_GE(testing_support::textoNoFundo(foto, naFoto.adjusted(1, 1, -1, -1)).razao, 4.5) << l;
        }
        // Space approves the last supplier's offer; the product columns change nothing.
        const int abracadeira = linhaDo(w, 7);
        EXPECT_EQ(
            w->tblMapaPrecos.valueAt(abracadeira, w->tblMapaPrecos.fieldByName("TX_PRODUTO")).toString(),
            "ABRAÇADEIRA DE NYLON 200MM PRETA PACOTE ");
        g->setCurrentIndex(g->model()->index(abracadeira, 14));
        QTest::keyClick(g, Qt::Key_Space);
        EXPECT_EQ(aprovacao(w, abracadeira, 6), "S");
        EXPECT_EQ(g->textoRodape(14), "92,00");
        salvarCaptura(w, QStringLiteral("mapa_1024_%1pt.png").arg(t.pontos).toLatin1().constData());
        const int rolagem = g->horizontalScrollBar()->value();
        QTest::keyClick(g, Qt::Key_Home);
        EXPECT_EQ(g->currentIndex().column(), 0);
        EXPECT_EQ(g->horizontalScrollBar()->value(), rolagem) << "the suppliers stay where they were";
        // The product's cell shows the grid's focus with its frame, and loses it with the focus.
        const auto moldura = [&] {
            QCoreApplication::processEvents();
            const QRect celula = produtos->visualRect(g->currentIndex());
            const QImage imagem = produtos->viewport()->grab().toImage();
            return imagem.pixelColor(QPoint(celula.left() + 1, celula.center().y()) *
                                     imagem.devicePixelRatio());
        };
        const QColor comFoco = moldura();
        w->edtRequisicao->setFocus(Qt::TabFocusReason);
        EXPECT_GE(testing_support::contraste(comFoco, moldura()), 3.0);
        g->setFocus(Qt::TabFocusReason);
        QTest::keyClick(g, Qt::Key_Space);
        for (int n = 1; n <= 5; ++n)
            EXPECT_NE(aprovacao(w, abracadeira, n), "S") << n;
        QTest::keyClick(g, Qt::Key_Right);
        QTest::keyClick(g, Qt::Key_Right);
        QTest::keyClick(g, Qt::Key_Right);
        EXPECT_EQ(g->currentIndex().column(), 3);
        EXPECT_GE(g->visualRect(g->currentIndex()).left(), fixa) << "the first supplier back in sight";

        // Down to the last row: the products follow the grid's rows.
        for (int i = 0; i < 30; ++i)
            QTest::keyClick(g, Qt::Key_Down);
        EXPECT_EQ(g->currentIndex().row(), g->model()->rowCount() - 1);
        EXPECT_GT(g->verticalScrollBar()->value(), 0);
        EXPECT_EQ(produtos->verticalScrollBar()->value(), g->verticalScrollBar()->value());
        EXPECT_EQ(produtos->visualRect(g->model()->index(g->currentIndex().row(), 0)).top(),
                  g->visualRect(g->currentIndex()).top());

        // A click on a product is a click on the grid: its row becomes the current one.
        const QModelIndex alvo = g->model()->index(g->currentIndex().row() - 2, 0);
        QTest::mouseClick(produtos->viewport(), Qt::LeftButton, {}, produtos->visualRect(alvo).center());
        EXPECT_EQ(g->currentIndex(), alvo);
        EXPECT_EQ(w->tblMapaPrecos.recNo(), alvo.row() + 1);
        EXPECT_TRUE(g->hasFocus());

        w->close();
        liberarPendentes();
        paleta.reset();
        QApplication::setFont(antes);
    }
}

// A double click on a supplier's cell approves it as before, also once scrolled to the last one.
TEST_F(MapaColunas, ADoubleClickOnTheLastSupplierApprovesIt) {
    seisFornecedores();
    TmovMapaPrecos* w = mapaEm1024();
    TGradeMapa* g = w->grdMapaPrecos;
    const int parafuso = linhaDo(w, PARAFUSO);
    testing_support::duploClique(g, parafuso, 14);
    EXPECT_EQ(aprovacao(w, parafuso, 6), "S");
    EXPECT_GE(g->visualRect(g->model()->index(parafuso, 14)).left(), g->produtos()->largura());
    EXPECT_EQ(g->textoRodape(14), "65,00") << "ÚLTIMO DA LISTA's screw";
    // A double click on the products' columns, where they lie over the grid, approves nothing.
    const QModelIndex produto = g->model()->index(0, 0);
    QTest::mouseDClick(g->produtos()->viewport(), Qt::LeftButton, {},
                       g->produtos()->visualRect(produto).center());
    EXPECT_EQ(g->textoRodape(14), "65,00");
    EXPECT_EQ(g->currentIndex(), produto);

    // The description widened by its caption, where the buyer sees it: the grid, the conditions
    // under it and the columns it scrolls beside follow.
    const int largura = g->columnWidth(0) + 40;
    g->produtos()->horizontalHeader()->resizeSection(0, largura);
    EXPECT_EQ(g->columnWidth(0), largura);
    EXPECT_EQ(g->produtos()->largura(), largura + g->columnWidth(1) + g->columnWidth(2));
    EXPECT_EQ(w->grdCondicoes->columnWidth(0), g->produtos()->largura());
    EXPECT_EQ(g->produtos()->width(), g->produtos()->largura());
}

} // namespace
