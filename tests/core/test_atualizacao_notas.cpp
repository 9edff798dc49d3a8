#include "core/VerificarSistema.h"
#include "core/test_atualizacao_apoio.h"
#include "core/ufrmNotas.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using teste_atualizacao::AtualizacaoTest;
using teste_atualizacao::JanelasModais;

namespace {

class NotasTest : public AtualizacaoTest {};

TEST_F(NotasTest, TheMemoShowsNameVersionAndNotesOrTheirAbsence) {
    const struct {
        QStringList notas;
        const char* final;
    } casos[] = {
        {{"* Nova tela de cotações", "* Correções"}, "* Nova tela de cotações\n* Correções"},
        {{}, "* Notas não informada para esta versão"},
    };
    for (const auto& c : casos) {
        sistema->NotasVersao = c.notas;
        TfrmNotas frm;
        EXPECT_EQ(frm.windowTitle(), "Notas da Versão");
        EXPECT_EQ(frm.findChild<QPlainTextEdit*>("memNotas")->toPlainText(),
                  QStringLiteral("Tarvilon Quindar\n\nVersão 2.80.229.1\n\n") + c.final);
        EXPECT_TRUE(frm.memNotas->isReadOnly());
        EXPECT_EQ(frm.findChild<QCheckBox*>("chkOcultarNotas")->text(), "Não mostrar novamente");
        EXPECT_EQ(frm.findChild<QPushButton*>("btnFechar")->text(), "Fechar");
    }
}

TEST_F(NotasTest, EveryWayOfClosingSavesTheChoice) {
    const struct {
        const char* nome;
        bool marcar;
        std::function<void(TfrmNotas&)> fechar;
    } casos[] = {
        {"Fechar, checked", true, [](TfrmNotas& f) { f.btnFechar->click(); }},
        {"Fechar, unchecked", false, [](TfrmNotas& f) { f.btnFechar->click(); }},
        {"Esc on the button", true, [](TfrmNotas& f) { QTest::keyClick(f.btnFechar, Qt::Key_Escape); }},
        {"close box", true, [](TfrmNotas& f) { f.close(); }},
    };
    for (const auto& c : casos) {
        sistema->GravarOcultarNotas(!c.marcar);
        TfrmNotas frm;
        frm.show();
        frm.chkOcultarNotas->setChecked(c.marcar);
        c.fechar(frm);
        EXPECT_FALSE(frm.isVisible()) << c.nome;
        EXPECT_EQ(sistema->LerOcultarNotas(), c.marcar) << c.nome;
    }
}

// Keys of the first window every user meets: Enter moves on from a field and presses "Fechar"
// when it has the focus; Esc closes from wherever the focus is, the text too.
TEST_F(NotasTest, EnterPressesTheFocusedFecharAndEscClosesFromAnyControl) {
    {
        TfrmNotas frm;
        frm.show();
        QApplication::setActiveWindow(&frm);
        frm.chkOcultarNotas->setFocus();
        QTest::keyClick(frm.chkOcultarNotas, Qt::Key_Return);
        EXPECT_TRUE(frm.isVisible());
        EXPECT_FALSE(frm.chkOcultarNotas->hasFocus()) << "Enter went to the next control";
        frm.btnFechar->setFocus();
        QTest::keyClick(frm.btnFechar, Qt::Key_Return);
        EXPECT_FALSE(frm.isVisible());
        EXPECT_EQ(frm.result(), QDialog::Accepted);
    }
    for (const char* controle : {"memNotas", "chkOcultarNotas", "btnFechar"}) {
        SCOPED_TRACE(controle);
        TfrmNotas frm;
        frm.show();
        QApplication::setActiveWindow(&frm);
        auto* w = frm.findChild<QWidget*>(QLatin1String(controle));
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(frm.isVisible());
    }
}

// The whole start: the update step, then the notes unless hidden; an update shows them again.
TEST_F(NotasTest, CheckedNotesStayHiddenUntilAnUpdateClearsTheFlag) {
    versao(0, "2.80.229.1", "M", "Novidade A\nNovidade B");
    QString memo;
    JanelasModais janelas([&](QWidget* w) {
        if (auto* notas = qobject_cast<TfrmNotas*>(w)) {
            memo = notas->memNotas->toPlainText();
            notas->chkOcultarNotas->setChecked(true);
            notas->btnFechar->click();
        }
    });
    VerificarSistema();
    EXPECT_EQ(janelas.vistas.filter("frmNotas").size(), 1);
    EXPECT_EQ(servidor.caminhos(), (QStringList{caminhoVersao, caminhoConfiguracao}));
    EXPECT_TRUE(memo.endsWith("Versão 2.80.229.1\n\nNovidade A\nNovidade B")) << memo.toStdString();
    EXPECT_TRUE(sistema->LerOcultarNotas());

    // The next login: the step runs, the notes do not show.
    janelas.vistas.clear();
    servidor.pedidos.clear();
    VerificarSistema();
    EXPECT_TRUE(janelas.vistas.filter("frmNotas").isEmpty());
    EXPECT_EQ(servidor.caminhos(), (QStringList{caminhoVersao, caminhoConfiguracao}));

    // A new version accepted ("A") clears the flag before the program ends for the updater.
    versao(0, "2.81", "A");
    TfrmAtualizacao frm;
    frm.iniciarPrograma = [](const QString&, const QStringList&, const QString&) { return true; };
    EXPECT_THROW(frm.Verificar(), testing_support::HaltException);
    EXPECT_FALSE(sistema->LerOcultarNotas());
}

// Both windows rendered as the user sees them; QUINDAR_CAPTURAS names a folder to keep the images.
TEST_F(NotasTest, BothWindowsShowTheirWholeText) {
    const QString pasta = qEnvironmentVariable("QUINDAR_CAPTURAS");
    if (!pasta.isEmpty()) QDir().mkpath(pasta);

    versao(0, "2.90.1.0");
    TfrmAtualizacao oferta;
    oferta.Verificar();
    oferta.show();
    const QImage imagemOferta = oferta.grab().toImage();
    ASSERT_FALSE(imagemOferta.isNull());
    for (QWidget* w :
         std::initializer_list<QWidget*>{oferta.lblAtualizar, oferta.btnAtualizar, oferta.btnNaoAtualizar}) {
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->sizeHint().height()) << w->objectName().toStdString();
        EXPECT_TRUE(oferta.rect().contains(w->geometry())) << w->objectName().toStdString();
    }

    // The window while a migration is applied, caught at its status message.
    versao(123);
    gravarMigracoes({122});
    migracao(123, "Cento e vinte e três", "");
    TfrmAtualizacao migrando;
    migrando.show();
    QImage imagemMigrando;
    QObject::connect(migrando.stbStatus, &QStatusBar::messageChanged, [&] {
        imagemMigrando = migrando.grab().toImage();
        EXPECT_GE(migrando.txtMensagem->width(), migrando.txtMensagem->sizeHint().width());
    });
    migrando.Verificar();
    ASSERT_FALSE(imagemMigrando.isNull());

    sistema->NotasVersao = {"* Nova tela de cotações", "* Correções no mapa de preços"};
    TfrmNotas notas;
    notas.show();
    EXPECT_TRUE(notas.rect().contains(notas.btnFechar->geometry()));
    EXPECT_GE(notas.chkOcultarNotas->width(), notas.chkOcultarNotas->sizeHint().width());

    if (!pasta.isEmpty()) {
        imagemOferta.save(pasta + "/frmAtualizacao-oferta.png");
        imagemMigrando.save(pasta + "/frmAtualizacao-migracao.png");
        notas.grab().save(pasta + "/frmNotas.png");
    }
}

} // namespace
