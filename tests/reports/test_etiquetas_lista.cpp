// The product list of the label window: active products only, a double click marks and unmarks,
// the marked ones shown apart, every mark taken off at once, the search order, and the legend of
// the codes for whoever redesigns the label.

#include "platform/widgets/DbGrid.h"
#include "platform/widgets/IncrementalSearch.h"
#include "test_etiquetas_fixture.h"

#include <QGroupBox>
#include <QMenuBar>
#include <QToolButton>

using namespace etiquetas_tests;

namespace {

class EtiquetasListaTest : public EtiquetasTest {
protected:
    QString marca(int produto) {
        return valor("SELECT TP_IMPRIMIR FROM DVO_PRODUTOS WHERE ID_PRODUTO = :P", {{"P", produto}})
            .toString();
    }
    QStringList codigosDaLista() {
        QStringList out;
        const ds::Dataset& p = drevo->tblProdutos;
        for (int i = 0; i < p.recordCount(); ++i)
            out << p.valueAt(i, p.fieldByName("CD_PRODUTO")).toString();
        return out;
    }
    // The colour a row is painted with, in its EAN cell (the clicks land on the description).
    QColor corDaLinha(TimpEtiquetasProdutos* w, const QString& codigo) {
        const int linha = static_cast<int>(codigosDaLista().indexOf(codigo));
        const QRect celula = w->grdProdutos->visualRect(w->grdProdutos->model()->index(linha, 2));
        const QImage imagem = w->grdProdutos->viewport()->grab().toImage();
        return imagem.pixelColor(celula.right() - 3, celula.center().y());
    }
    void duploClique(TimpEtiquetasProdutos* w, const QString& codigo) {
        const int linha = static_cast<int>(codigosDaLista().indexOf(codigo));
        ASSERT_GE(linha, 0) << codigo.toStdString();
        const QRect celula = w->grdProdutos->visualRect(w->grdProdutos->model()->index(linha, 1));
        QTest::mouseClick(w->grdProdutos->viewport(), Qt::LeftButton, {}, celula.center());
        QTest::mouseDClick(w->grdProdutos->viewport(), Qt::LeftButton, {}, celula.center());
    }
};

TEST_F(EtiquetasListaTest, ADoubleClickTurnsTheMarkOverAndTheMarkedOnesCanBeShownApart) {
    auto* w = janela();
    EXPECT_EQ(codigosDaLista(), (QStringList{"AB12", "00007", "00008", "00010"})) << "active products only";
    EXPECT_NE(corDaLinha(w, "00010"), QColor(Qt::cyan));
    duploClique(w, "00010");
    EXPECT_EQ(marca(10), "S");
    EXPECT_EQ(corDaLinha(w, "00010"), QColor(Qt::cyan)) << "marked rows are cyan";
    EXPECT_FALSE(w->grdProdutos->cellEditor()) << "the double click marks, it does not edit";
    duploClique(w, "00007");
    EXPECT_EQ(marca(7), "N");
    EXPECT_NE(corDaLinha(w, "00007"), QColor(Qt::cyan));

    controle<QToolButton>(w, "btnVerSelecionadas")->click();
    EXPECT_EQ(codigosDaLista(), (QStringList{"AB12", "00008", "00010"}));
    controle<QToolButton>(w, "btnVerTodos")->click();
    EXPECT_EQ(codigosDaLista(), (QStringList{"AB12", "00007", "00008", "00010"}));

    // After printing the list shows every product again, the inactive one too.
    visualizarDe(w, "1");
    EXPECT_FALSE(drevo->tblProdutos.filtered());
    EXPECT_EQ(drevo->tblProdutos.recordCount(), 5);
}

TEST_F(EtiquetasListaTest, UnmarkingAllClearsProductsCountsAndLots) {
    auto* w = janela();
    controle<QToolButton>(w, "btnDesmarcarTodos")->click();
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM DVO_PRODUTOS WHERE TP_IMPRIMIR = 'S' AND TP_SITUACAO = 'A'").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM DVO_PRODUTOS WHERE NR_ETIQUETAS IS NOT NULL AND TP_SITUACAO = 'A' "
                    "AND ID_PRODUTO <> 10")
                  .toInt(),
              0);
    EXPECT_EQ(valor("SELECT NR_ETIQUETAS FROM DVO_PRODUTOS WHERE ID_PRODUTO = 10").toInt(), 4)
        << "an unmarked product keeps its count";
    EXPECT_EQ(valor("SELECT COUNT(*) FROM DVO_PRODUTOS_LOTES WHERE TP_IMPRIMIR = 'S'").toInt(), 0);
    EXPECT_EQ(marca(9), "S") << "inactive products are not in the list";
    EXPECT_FALSE(drevo->tblProdutos.filtered());
    EXPECT_EQ(drevo->tblProdutos.recNo(), 1);

    mensagens.clear();
    visualizarDe(w, "1");
    EXPECT_EQ(mensagens.texts(), QStringList{"Não existem produtos selecionados para impressão."});
}

TEST_F(EtiquetasListaTest, SearchingByAColumnOrdersTheListByIt) {
    auto* w = janela();
    const struct {
        int opcao;
        QString campo;
        QString procura;
        QString achado;
    } casos[] = {
        {1, "CD_PRODUTO", "0001", "00010"},
        {2, "CD_EAN", "789", "00007"},
        {3, "CD_PRODUTO_FABRICANTE", "CPII", "00007"},
        {0, "TX_DESCRICAO", "TIJ", "00010"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo.toStdString());
        controle<QRadioButton>(w, QByteArray("rgpProcurar" + QByteArray::number(c.opcao)).constData())
            ->click();
        EXPECT_EQ(w->edtProcurar->searchField(), c.campo);
        EXPECT_TRUE(drevo->tblProdutos.sql().endsWith("ORDER BY " + c.campo));
        EXPECT_TRUE(w->edtProcurar->search(c.procura));
        EXPECT_EQ(drevo->tblProdutos.fieldByName("CD_PRODUTO").asString(), c.achado);
    }
    EXPECT_EQ(codigosDaLista(), (QStringList{"AB12", "00007", "00008", "00010"})) << "by description again";
}

TEST_F(EtiquetasListaTest, TheLegendExplainsTheCodesAsTheyAreBuilt) {
    auto* w = janela();
    mensagens.clear();
    w->mnuLegendas->trigger();
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Information);
    const QStringList l = mensagens.boxes[0].text.split('\r');
    EXPECT_EQ(l.first(), "FORMATAÇÃO DOS CÓDIGOS");
    EXPECT_TRUE(l.contains("TX_CODIGO_03 = 98 + Identificador Interno (iiiii)"));
    EXPECT_TRUE(l.contains("TX_CODIGO_04 = 99 + Identificador Interno + Lote (iiiiilllll)"));
    EXPECT_TRUE(mensagens.boxes[0].text.contains("TX_CODIGO_06"));
    EXPECT_FALSE(mensagens.boxes[0].text.contains("TX_CODIGO_10")) << "no such field";
}

} // namespace
