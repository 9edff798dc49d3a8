#include "app/test_quindar_apoio.h"
#include "core/ufrmLogin.h"
#include "core/ufrmSenha.h"
#include "core/ufrmSplash.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

using teste_base::AoAbrirModal;
using teste_quindar::QuindarTest;

namespace {

class InicioTest : public QuindarTest {
protected:
    QByteArray logotipo() {
        QImage imagem(240, 120, QImage::Format_RGB32);
        imagem.fill(QColor(0x2f, 0x6f, 0xc4));
        QPainter p(&imagem);
        p.setPen(Qt::white);
        p.drawText(imagem.rect(), Qt::AlignCenter, QStringLiteral("ACME COMPRAS"));
        p.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        imagem.save(&buffer, "PNG");
        return png;
    }
};

TEST_F(InicioTest, CreationTellsTheDataLayerWhichModuleRuns) {
    EXPECT_EQ(sistema->Modulo, "QUINDAR");
    EXPECT_FALSE(frm->tmrLogin->isActive());
    EXPECT_EQ(frm->tmrLogin->interval(), 1);
}

TEST_F(InicioTest, ShowingPutsDatabaseCompanyAndLogoOnTheWindowOnce) {
    executar(QStringLiteral("UPDATE SIS_VERSAO SET CD_VERSAO = '2.80'"));
    executar(QStringLiteral("UPDATE SIS_EMPRESA SET TX_NOME = 'ACME INDUSTRIA', BL_LOGOMARCA = :LOGO"),
             {{"LOGO", logotipo()}});
    frm->show();
    EXPECT_EQ(painel(1), QStringLiteral("Dados: %1 (2.80)").arg(db.path()));
    EXPECT_EQ(frm->windowTitle(), "Quindar - ACME INDUSTRIA");
    EXPECT_EQ(frm->imgFundo->picture().size(), QSize(240, 120));
    EXPECT_FALSE(sistema->tblEmpresa.active());
    EXPECT_FALSE(sistema->tblVersao.active());
    EXPECT_TRUE(frm->tmrLogin->isActive());
    frm->tmrLoginTimer();
    EXPECT_EQ(logins, 1);

    // Brought back by another start: no second login.
    frm->hide();
    frm->Mostrar();
    EXPECT_TRUE(frm->isVisible());
    EXPECT_FALSE(frm->tmrLogin->isActive());
}

TEST_F(InicioTest, AnEmptyLogoLeavesTheBackgroundEmpty) {
    frm->show();
    EXPECT_TRUE(frm->imgFundo->picture().isNull());
    EXPECT_EQ(frm->windowTitle(), "Quindar - NOME DA EMPRESA");
}

// The whole sequence with the real dialogs: the seeded administrator must choose a password.
TEST_F(InicioTest, TheLoginSequenceWithTheRealDialogs) {
    frm->passoLogin = &TfrmQuindar::LoginPadrao;
    AoAbrirModal modais([](QDialog* d) {
        if (auto* login = qobject_cast<TfrmLogin*>(d)) {
            login->edtNome->setText(QStringLiteral("admin"));
            login->edtSenha->setText(QStringLiteral("trocar"));
            login->btnOK->click();
        } else if (auto* senha = qobject_cast<TfrmSenha*>(d)) {
            senha->edtSenha->setText(QStringLiteral("Nova-123"));
            senha->edtSenha2->setText(QStringLiteral("Nova-123"));
            senha->btnOK->click();
        }
    });
    frm->show();
    frm->tmrLoginTimer();
    EXPECT_EQ(modais.vistas, (QStringList{"frmLogin", "frmSenha"}));
    EXPECT_FALSE(mensagens.halted);
    EXPECT_EQ(painel(0), "Usuário: ADMIN");
    EXPECT_EQ(sistema->UsuarioNome, "ADMIN");
    EXPECT_EQ(verificacoes, 1);
}

TEST_F(InicioTest, ARefusedLoginStopsTheSequenceAndNoUsersGetTheFirstOneBack) {
    frm->show();
    entrarComo = [] { return false; };
    frm->tmrLoginTimer();
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(painel(0), "");

    executar(QStringLiteral("DELETE FROM SIS_USUARIOS"));
    sistema->tblUsuarios.refresh();
    frm->mnuEfetuarLogoffClick();
    frm->tmrLoginTimer();
    EXPECT_EQ(verificacoes, 2);
    EXPECT_EQ(logins, 2) << "no users: the first user is seeded and the login asked for";
    EXPECT_EQ(valor(QStringLiteral("SELECT TX_USUARIO FROM SIS_USUARIOS")).toString(), "ADMIN");
    EXPECT_EQ(painel(0), "");
    EXPECT_FALSE(mensagens.halted);
}

TEST_F(InicioTest, LeavingOffersTheBackupToWhoAskedForIt) {
    arquivo(QStringLiteral("backup"));
    const struct {
        const char* aviso;
        os::MessageButton resposta;
        bool pergunta;
        bool inicia;
    } casos[] = {
        {"S", os::MessageButton::Yes, true, true},
        {"S", os::MessageButton::No, true, false},
        {"N", os::MessageButton::Yes, false, false},
    };
    for (const auto& c : casos) {
        mensagens.clear();
        iniciados.clear();
        sistema->AvisoBackup = QLatin1String(c.aviso);
        mensagens.answer(c.resposta);
        frm->show();
        frm->acao("mnuSair")->trigger();
        EXPECT_FALSE(frm->isVisible()) << c.aviso;
        EXPECT_EQ(mensagens.texts(),
                  c.pergunta ? QStringList{"Deseja realizar o BACKUP agora?"} : QStringList{})
            << c.aviso;
        ASSERT_EQ(iniciados.size(), c.inicia ? 1u : 0u) << c.aviso;
        if (c.inicia) {
            EXPECT_EQ(iniciados[0].programa, pastaPrograma() + "backup");
            EXPECT_EQ(iniciados[0].argumentos, QStringList{"manual"});
            EXPECT_EQ(iniciados[0].pasta, pastaPrograma());
        }
        mensagens.answers.clear();
    }
}

TEST_F(InicioTest, AMissingBackupProgramIsNotReported) {
    sistema->AvisoBackup = QStringLiteral("S");
    mensagens.answer(os::MessageButton::Yes);
    frm->show();
    frm->close();
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja realizar o BACKUP agora?"});
    EXPECT_TRUE(iniciados.empty());
}

TEST_F(InicioTest, TheSplashShowsDescriptionAndVersionAndTheAboutBoxClosesOnAClick) {
    {
        TfrmSplash splash;
        splash.show();
        EXPECT_EQ(splash.size(), QSize(500, 300));
        EXPECT_EQ(splash.lblDescricao->text(), "Gestão de Compras");
        EXPECT_EQ(splash.txtVersao->text(), "Versão 2.80.229.1");
        EXPECT_FALSE(splash.tmrClose->isActive()) << "at start-up it waits for the data modules";
        EXPECT_EQ(splash.tmrClose->interval(), 10000);
        EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
        const QString pasta = qEnvironmentVariable("QUINDAR_CAPTURAS");
        if (!pasta.isEmpty()) splash.grab().save(QDir(pasta).filePath(QStringLiteral("splash.png")));
    }
    bool fechaSozinha = false;
    AoAbrirModal modais([&](QDialog* d) {
        auto* sobre = qobject_cast<TfrmSplash*>(d);
        ASSERT_TRUE(sobre);
        fechaSozinha = sobre->tmrClose->isActive();
        QTest::mouseClick(sobre->imgSplash, Qt::LeftButton, {}, QPoint(250, 150));
    });
    frm->acao("mnuSobre")->trigger();
    EXPECT_EQ(modais.vistas, QStringList{"frmSplash"});
    EXPECT_TRUE(fechaSozinha) << "the about box closes by itself after ten seconds";
}

// The main window as a user sees it (QUINDAR_CAPTURAS names a folder to save the picture in).
TEST_F(InicioTest, TheMainWindowIsLaidOutTidily) {
    executar(QStringLiteral("UPDATE SIS_EMPRESA SET TX_NOME = 'ACME INDUSTRIA', BL_LOGOMARCA = :LOGO"),
             {{"LOGO", logotipo()}});
    TfrmQuindar::registrarJanela(QStringLiteral("mnuMovCompras"), [](QWidget*) {});
    registradas << QStringLiteral("mnuMovCompras");
    loginDe(valor(QStringLiteral("SELECT ID_USUARIO FROM SIS_USUARIOS WHERE TX_USUARIO = 'ADMIN'")).toInt());
    frm->resize(1100, 700);
    frm->show();
    frm->tmrLoginTimer();
    QCoreApplication::processEvents();
    const QRect fundo = frm->imgFundo->geometry();
    EXPECT_GE(fundo.top(), frm->toolCadastro->geometry().bottom())
        << "the background starts under the tool bar";
    for (QToolButton* b : {frm->RxSpeedButton1, frm->RxSpeedButton4}) {
        EXPECT_TRUE(frm->imgFundo->rect().contains(b->geometry())) << b->objectName().toStdString();
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()));
    }
    EXPECT_FALSE(frm->RxSpeedButton1->geometry().intersects(frm->RxSpeedButton4->geometry()));
    for (QAction* a : frm->toolCadastro->actions()) {
        if (a->isSeparator()) continue;
        QWidget* w = frm->toolCadastro->widgetForAction(a);
        EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(QString(a->text()).remove('&')))
            << a->objectName().toStdString();
    }
    const QString pasta = qEnvironmentVariable("QUINDAR_CAPTURAS");
    if (!pasta.isEmpty()) frm->grab().save(QDir(pasta).filePath(QStringLiteral("principal.png")));
}

} // namespace
