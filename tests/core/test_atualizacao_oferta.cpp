#include "core/test_atualizacao_apoio.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

using teste_atualizacao::AtualizacaoTest;
using testing_support::HaltException;

namespace {

TEST(AtualizacaoVersao, OnlyANewerVersionIsOffered) {
    const struct {
        const char* disponivel;
        const char* atual;
        bool oferecer;
    } casos[] = {
        {"2.81", "2.80.229.1", true},          {"2.80.230", "2.80.229.1", true},
        {"2.80.229.2", "2.80.229.1", true},    {"3", "2.80.229.1", true},
        {"2.80.229.10", "2.80.229.9", true},   {"2.80.229.1", "2.80.229.1", false},
        {"2.80.229.1.0", "2.80.229.1", false}, {"2.80.229.0", "2.80.229.1", false},
        {"2.8", "2.80.229.1", false},          {"", "2.80.229.1", false},
        {"nova", "2.80.229.1", false},         {"2.81", "", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(atualizacao::VersaoMaisNova(c.disponivel, c.atual), c.oferecer)
            << c.disponivel << " / " << c.atual;
}

class OfertaTest : public AtualizacaoTest {
protected:
    void SetUp() override {
        AtualizacaoTest::SetUp();
        sistema->GravarOcultarNotas(true);
    }
    struct Inicio {
        QString programa;
        QStringList argumentos;
        QString pasta;
    };
    // Records the updater's start instead of starting it.
    void gravarInicio(TfrmAtualizacao& frm, bool consegue = true) {
        frm.iniciarPrograma = [this, consegue](const QString& p, const QStringList& a, const QString& d) {
            inicios.append({p, a, d});
            return consegue;
        };
    }
    QList<Inicio> inicios;
    const QString executavel = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
};

TEST_F(OfertaTest, ANewerVersionIsOfferedWithTheFourLinesAndNoMigrationRuns) {
    versao(4, "2.90.1.0", "M", "Notas da nova");
    TfrmAtualizacao frm;
    gravarInicio(frm);
    frm.Verificar();
    EXPECT_EQ(frm.lblAtualizar->text(), "Versão em execução atualmente: 2.80.229.1\n"
                                        "Versão disponível para atualização: 2.90.1.0\n"
                                        "\n"
                                        "Deseja atualizar a versão?");
    EXPECT_FALSE(frm.lblAtualizar->isHidden());
    EXPECT_TRUE(frm.txtMensagem->isHidden());
    EXPECT_FALSE(frm.btnAtualizar->isHidden());
    EXPECT_FALSE(frm.btnNaoAtualizar->isHidden());
    EXPECT_EQ(servidor.caminhos(), QStringList{caminhoVersao});

    frm.btnNaoAtualizar->click();
    EXPECT_EQ(frm.result(), TfrmAtualizacao::mrIgnore);
    EXPECT_TRUE(inicios.isEmpty());
    EXPECT_TRUE(sistema->LerOcultarNotas()) << "declining keeps the user's choice";
    EXPECT_TRUE(sistema->NotasVersao.isEmpty());
    EXPECT_EQ(servidor.caminhos(), QStringList{caminhoVersao});
}

TEST_F(OfertaTest, ModeAUpdatesWithoutAskingAnyOtherModeAsks) {
    const struct {
        const char* modo;
        bool pergunta;
    } casos[] = {{"A", false}, {"M", true}, {"a", true}, {"", true}, {"AUTO", true}};
    for (const auto& c : casos) {
        sistema->GravarOcultarNotas(true);
        inicios.clear();
        versao(0, "2.81", c.modo);
        TfrmAtualizacao frm;
        gravarInicio(frm);
        bool parou = false;
        try {
            frm.Verificar();
        } catch (const HaltException&) {
            parou = true;
        }
        EXPECT_EQ(parou, !c.pergunta) << c.modo;
        EXPECT_EQ(frm.btnAtualizar->isHidden(), !c.pergunta) << c.modo;
        EXPECT_EQ(inicios.size(), c.pergunta ? 0 : 1) << c.modo;
        EXPECT_EQ(sistema->LerOcultarNotas(), c.pergunta) << c.modo << ": an update shows the notes after it";
        EXPECT_TRUE(mensagens.boxes.empty()) << c.modo;
        if (c.pergunta) continue;
        ASSERT_EQ(inicios.size(), 1);
        EXPECT_EQ(inicios[0].programa, pastaPrograma() + "Updater.exe");
        EXPECT_EQ(inicios[0].argumentos, QStringList{executavel});
        EXPECT_EQ(inicios[0].pasta, pastaPrograma());
    }
}

TEST_F(OfertaTest, EnterOnYesMovesOnAndEscDeclines) {
    versao(0, "2.81");
    TfrmAtualizacao frm;
    gravarInicio(frm);
    frm.Verificar();
    frm.show();
    QApplication::setActiveWindow(&frm);
    frm.btnAtualizar->setFocus();
    QTest::keyClick(frm.btnAtualizar, Qt::Key_Return);
    EXPECT_TRUE(inicios.isEmpty()) << "Enter never updates by itself";
    EXPECT_TRUE(frm.btnNaoAtualizar->hasFocus());
    EXPECT_TRUE(frm.isVisible());
    QTest::keyClick(frm.btnNaoAtualizar, Qt::Key_Escape);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.result(), QDialog::Rejected);
    EXPECT_TRUE(inicios.isEmpty());
    EXPECT_FALSE(mensagens.halted);
}

TEST_F(OfertaTest, YesStartsTheUpdaterAndHalts) {
    versao(0, "2.81");
    TfrmAtualizacao frm;
    gravarInicio(frm);
    frm.Verificar();
    EXPECT_THROW(frm.btnAtualizar->click(), HaltException);
    ASSERT_EQ(inicios.size(), 1);
    EXPECT_EQ(inicios[0].argumentos, QStringList{executavel});
    EXPECT_FALSE(sistema->LerOcultarNotas());
    EXPECT_TRUE(mensagens.halted);
}

TEST_F(OfertaTest, TheUpdaterIsStartedWithoutAShellFromTheProgramFolder) {
    // A name a shell would split and run in two: started as it stands, it is one program.
    const QString nome = "Atualizador; touch invadido.sh";
    QFile script(pastaPrograma() + nome);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s|%s' \"$*\" \"$(pwd)\" > chamado.txt\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    configurar("Atualização", "Atualizador", nome);
    versao(0, "2.81", "A");
    TfrmAtualizacao frm;
    EXPECT_THROW(frm.Verificar(), HaltException);
    QFile chamado(pastaPrograma() + "chamado.txt");
    const QDeadlineTimer prazo(30000);
    while (!(chamado.exists() && chamado.size() > 0) && !prazo.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(chamado.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(chamado.readAll()),
              executavel + "|" + QFileInfo(pastaPrograma()).canonicalFilePath());
    EXPECT_FALSE(QFile::exists(pastaPrograma() + "invadido.sh"));
}

TEST_F(OfertaTest, AnUpdaterThatCannotStartLeavesTheProgramRunning) {
    configurar("Atualização", "Atualizador", "nao-existe.exe");
    versao(0, "2.81", "A");
    TfrmAtualizacao frm;
    EXPECT_NO_THROW(frm.Verificar());
    EXPECT_EQ(frm.result(), TfrmAtualizacao::mrIgnore);
    EXPECT_FALSE(mensagens.halted);
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Warning);
    EXPECT_TRUE(mensagens.boxes[0].text.contains("nao-existe.exe"));
    EXPECT_TRUE(logDeHoje().contains("não foi possível iniciar o atualizador"));
}

} // namespace
