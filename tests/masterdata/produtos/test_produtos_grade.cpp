/*
 * Tests the "Gerar Grade" dialog, which makes one product for each filled size column of a
 * DVO_TAMANHOS row. A free test checks the naming helpers. The fixture sets product numbering to
 * manual, adds size row 7 (columns 01, 02, 04) and row 8 (column 01) plus one ordinary product. It
 * opens the dialog from the menu, fills it with fixed prices and reads back every product that has
 * an ID_TAMANHO as a pipe-joined line.
 */
#include "masterdata/produtos/test_produtos_fixture.h"

#include "masterdata/produtos/ucadProdutosGrades.h"
#include "masterdata/produtos/ucadProdutosRegras.h"
#include "platform/widgets/LookupBox.h"

#include <QAction>
#include <QLineEdit>

using namespace produtos_teste;

namespace {

TEST(ProdutosGradeCodigos, EachSizeTakesItsColumn) {
    EXPECT_EQ(produtos::ColunaTamanho(1), "CD_TAMANHO_01");
    EXPECT_EQ(produtos::ColunaTamanho(10), "CD_TAMANHO_10");
    // The column number is padded to two digits: "CAM" with 4 gives "CAM04".
    EXPECT_EQ(produtos::CodigoGrade(QStringLiteral("CAM"), 4), "CAM04");
    EXPECT_EQ(produtos::DescricaoGrade(QStringLiteral("CAMISETA"), QStringLiteral("GG")), "CAMISETA GG");
}

class ProdutosGradeTest : public ProdutosTest {
protected:
    void SetUp() override {
        ProdutosTest::SetUp();
        serieManual();
        executar(QStringLiteral(
            "INSERT INTO DVO_TAMANHOS (ID_TAMANHO, TX_DESCRICAO, CD_TAMANHO_01, CD_TAMANHO_02, "
            "CD_TAMANHO_04) VALUES (7, 'CAMISETAS', 'P', 'M', 'GG')"));
        executar(QStringLiteral(
            "INSERT INTO DVO_TAMANHOS (ID_TAMANHO, TX_DESCRICAO, CD_TAMANHO_01) VALUES (8, 'UNICO', "
            "'U')"));
        // Product 1 has no ID_TAMANHO, so grade() leaves it out, while the window's count of 4
        // includes it.
        produto(1, QStringLiteral("X"), QStringLiteral("EXISTENTE"));
    }
    // Opens "Gerar Grade" from the menu and lets `acao` work on it.
    QStringList gerar(const std::function<void(TcadProdutosGrades*)>& acao) {
        // The callback runs while the dialog is modal; a failed ASSERT returns only from the
        // callback, and `vistas` is returned for the caller to check.
        AoAbrirModal modal([&](QDialog* d) {
            auto* g = qobject_cast<TcadProdutosGrades*>(d);
            ASSERT_TRUE(g);
            acao(g);
        });
        janela->mnuGerarGrade->trigger();
        return modal.vistas;
    }
    static void preencher(TcadProdutosGrades* g, const QString& codigo, const QString& descricao,
                          const QVariant& tamanho) {
        g->edtCodigo->setText(codigo);
        g->edtDescricao->setText(descricao);
        g->edtTamanhos->setKey(tamanho);
        // Prices use a decimal comma and agree with each other: 12,50 plus a 40% margin gives
        // 17,50.
        g->edtCusto->setText(QStringLiteral("12,50"));
        g->edtMargem->setText(QStringLiteral("40"));
        g->edtVenda->setText(QStringLiteral("17,50"));
    }
    QStringList grade() {
        QStringList linhas;
        fb::Statement s(conn());
        conn().autoCommit();
        s.prepare(QStringLiteral(
            "SELECT CD_PRODUTO, TX_DESCRICAO, CD_GRADE, TX_TAMANHO, ID_TAMANHO, VL_CUSTO, "
            "PR_MARGEM_A, VL_VENDA_A FROM DVO_PRODUTOS WHERE ID_TAMANHO IS NOT NULL ORDER BY 1"));
        s.execute();
        while (s.fetch()) {
            QStringList c;
            // Eight columns in SELECT order; numeric values come back in dot form, e.g. "12.5".
            for (int i = 0; i < 8; ++i)
                c << s.value(i).toString();
            linhas << c.join(u'|');
        }
        return linhas;
    }
};

// Sizes in columns 01, 02 and 04 make products coded 01, 02 and 04.
TEST_F(ProdutosGradeTest, ConfirmarMakesOneProductPerSize) {
    abrir();
    bool fechada = false;
    const QStringList vistas = gerar([&](TcadProdutosGrades* g) {
        EXPECT_EQ(g->windowTitle(), "Gerar Grade");
        preencher(g, QStringLiteral("CAM"), QStringLiteral("CAMISETA BRANCA"), 7);
        fotografar(g, QStringLiteral("produtos_grade"));
        g->btnConfirmar->click();
        fechada = !g->isVisible();
    });
    EXPECT_EQ(vistas, QStringList{"cadProdutosGrades"});
    EXPECT_TRUE(fechada);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(u'|').toStdString();
    // Column 03 is empty, so no CAM03 is made; each description is the base text, a space and the
    // size, and CD_GRADE and TX_TAMANHO both hold the size code.
    EXPECT_EQ(grade(), (QStringList{"CAM01|CAMISETA BRANCA P|P|P|7|12.5|40|17.5",
                                    "CAM02|CAMISETA BRANCA M|M|M|7|12.5|40|17.5",
                                    "CAM04|CAMISETA BRANCA GG|GG|GG|7|12.5|40|17.5"}));
    EXPECT_EQ(produtos().recordCount(), 4) << "the products window lists them";
}

TEST_F(ProdutosGradeTest, MissingFieldsWarnAndKeepTheWindowOpen) {
    const struct {
        QString codigo, descricao;
        QVariant tamanho;
        QString aviso;
        const char* foco;
    } casos[] = {
        {{}, QStringLiteral("CAMISETA"), 7, QStringLiteral("Insira o CÓDIGO do produto"), "edtCodigo"},
        {QStringLiteral("CAM"), QStringLiteral("  "), 7, QStringLiteral("Insira a DESCRIÇÃO do produto"),
         "edtDescricao"},
        {QStringLiteral("CAM"),
         QStringLiteral("CAMISETA"),
         {},
         QStringLiteral("Selecione um TAMANHO"),
         "edtTamanhos"},
    };
    abrir();
    for (const auto& c : casos) {
        mensagens.clear();
        gerar([&](TcadProdutosGrades* g) {
            // Made active so focusWidget reflects where the dialog moved the focus after the
            // warning.
            QApplication::setActiveWindow(g);
            preencher(g, c.codigo, c.descricao, c.tamanho);
            g->btnConfirmar->click();
            EXPECT_TRUE(g->isVisible()) << c.foco;
            EXPECT_EQ(g->focusWidget() ? g->focusWidget()->objectName() : QString(), QLatin1String(c.foco));
            // Cancelling closes the dialog and ends its modal loop before the message check below.
            g->btnCancelar->click();
        });
        EXPECT_EQ(mensagens.texts(), QStringList{c.aviso});
    }
    // None of the three refused attempts may have created a product.
    EXPECT_TRUE(grade().isEmpty());
}

TEST_F(ProdutosGradeTest, CancelarOrAWrongValueMakeNothing) {
    abrir();
    gerar([&](TcadProdutosGrades* g) {
        preencher(g, QStringLiteral("U"), QStringLiteral("BONE"), 8);
        // "doze" is not a number, so confirming shows one message quoting it, and the dialog stays
        // open with nothing generated.
        g->edtCusto->setText(QStringLiteral("doze"));
        g->btnConfirmar->click();
        EXPECT_TRUE(g->isVisible());
        g->btnCancelar->click();
    });
    EXPECT_EQ(mensagens.texts(), QStringList{"\"doze\" não é um valor válido."});
    EXPECT_TRUE(grade().isEmpty());
}

} // namespace
