#include "core/test_base_apoio.h"
#include "core/ucadConfiguracao.h"
#include "data/udtmBrenmolt.h"
#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbLookupCombo.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using teste_base::liberarPendentes;

namespace {

// The purchasing configuration window over the modules made in start-up order.
class JanelaConfiguracaoTest : public testing_support::SistemaTest {
protected:
    void SetUp() override {
        SistemaTest::SetUp();
        sistema->UsuarioId = 3;
        brenmolt = std::make_unique<TdtmBrenmolt>();
        kalvorin = std::make_unique<TdtmKalvorin>();
        drevo = std::make_unique<TdtmDrevo>();
    }
    void TearDown() override {
        liberarPendentes();
        drevo.reset();
        kalvorin.reset();
        brenmolt.reset();
        SistemaTest::TearDown();
    }
    TcadConfiguracao* abrir() {
        auto* frm = TJanela::Nova<TcadConfiguracao>(nullptr);
        frm->show();
        QApplication::setActiveWindow(frm);
        return frm;
    }
    static QStringList escolhas(const wdg::DbComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i) + '=' + c->storedValue(i);
        return out;
    }

    std::unique_ptr<TdtmBrenmolt> brenmolt;
    std::unique_ptr<TdtmKalvorin> kalvorin;
    std::unique_ptr<TdtmDrevo> drevo;
};

TEST_F(JanelaConfiguracaoTest, TabelaPadraoOffersOnlyTheNamedTablesAndFollowsNamesTypedMeanwhile) {
    executar("INSERT INTO DVO_CONFIGURACAO (ID_CONFIGURACAO, TX_TABELA_A, TX_TABELA_C, TP_TABELA) "
             "VALUES (1, 'VAREJO', 'ATACADO', 'C')");
    TcadConfiguracao* frm = abrir();
    EXPECT_EQ(frm->windowTitle(), "Configuração do Drevo");
    EXPECT_EQ(escolhas(frm->edtTabela), (QStringList{"VAREJO=A", "ATACADO=C"}));
    EXPECT_EQ(frm->edtTabela->currentText(), "ATACADO");
    EXPECT_TRUE(drevo->tblConfiguracao.isEditing()) << "the row is in edit while the window is up";

    frm->pgcConfiguracao->setCurrentIndex(1);
    frm->edtTabelaB->setFocus();
    QTest::keyClicks(frm->edtTabelaB, QStringLiteral("REVENDA"));
    frm->pgcConfiguracao->setCurrentIndex(0);
    frm->edtTabela->setFocus();
    EXPECT_EQ(escolhas(frm->edtTabela), (QStringList{"VAREJO=A", "REVENDA=B", "ATACADO=C"}));
    frm->grab().save(QStringLiteral("/tmp/cadastros_configuracao.png"));
    frm->close();
}

TEST_F(JanelaConfiguracaoTest, ConfirmarSavesTheRowAndAnyOtherWayOutGivesTheChangesUp) {
    executar("INSERT INTO DVO_CONFIGURACAO (ID_CONFIGURACAO, TP_ARREDONDAMENTO) VALUES (1, '0')");
    executar("INSERT INTO DVO_ESTOQUES (ID_ESTOQUE, TX_DESCRICAO) VALUES (2, 'LOJA')");
    const struct {
        const char* saida;
        const char* salvo;
    } casos[] = {{"btnCancelar", "0"}, {"Esc", "0"}, {"btnConfirmar", "3"}};
    for (const auto& c : casos) {
        QPointer<TcadConfiguracao> frm = abrir();
        frm->cmbArredondamento->setCurrentIndex(frm->cmbArredondamento->findText(QStringLiteral("1,00")));
        emit frm->cmbArredondamento->activated(frm->cmbArredondamento->currentIndex());
        EXPECT_EQ(drevo->tblConfiguracao.fieldByName(QStringLiteral("TP_ARREDONDAMENTO")).asString(), "3");
        if (QByteArray(c.saida) == "Esc") {
            frm->cmbOrdemProdutos->setFocus();
            QTest::keyClick(frm->cmbOrdemProdutos, Qt::Key_Escape);
        } else
            frm->findChild<QPushButton*>(QLatin1String(c.saida))->click();
        liberarPendentes();
        EXPECT_TRUE(frm.isNull()) << c.saida;
        EXPECT_FALSE(drevo->tblConfiguracao.isEditing()) << c.saida;
        EXPECT_EQ(valor("SELECT TP_ARREDONDAMENTO FROM DVO_CONFIGURACAO").toString(), c.salvo) << c.saida;
        EXPECT_EQ(drevo->tblConfiguracao.fieldByName(QStringLiteral("TP_ARREDONDAMENTO")).asString(), c.salvo)
            << c.saida << ": what the price routines read";
    }
}

TEST_F(JanelaConfiguracaoTest, WithoutARowConfirmarCreatesIt) {
    executar("INSERT INTO DVO_ESTOQUES (ID_ESTOQUE, TX_DESCRICAO) VALUES (2, 'LOJA')");
    TcadConfiguracao* frm = abrir();
    EXPECT_TRUE(frm->edtTabela->count() == 0);
    drevo->tblConfiguracao.fieldByName(QStringLiteral("ID_ESTOQUE_COMPRA")).setValue(2);
    EXPECT_EQ(frm->edtEstoqueCompra->currentText(), "LOJA");
    frm->btnConfirmar->click();
    EXPECT_EQ(
        valor("SELECT ID_ESTOQUE_COMPRA || '/' || TP_APLICACAO || '/' || ID_USUARIO FROM DVO_CONFIGURACAO")
            .toString(),
        "2/C/3");
}

} // namespace
