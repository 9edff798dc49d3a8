#pragma once

// The main window on a fresh database, its login steps replaced where a test says so, and the
// external programs it starts recorded instead of run.

#include "app/ufrmQuindar.h"
#include "core/test_base_apoio.h"
#include "core/umstMaster.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/StatusBar.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace teste_quindar {

struct ProgramaIniciado {
    QString programa;
    QStringList argumentos;
    QString pasta;
};

class QuindarTest : public teste_base::BaseTest {
protected:
    void SetUp() override {
        BaseTest::SetUp();
        tituloAnterior = wdg::Dialogs::applicationTitle();
        wdg::Dialogs::setApplicationTitle(QStringLiteral("Quindar"));
        iniciadorAnterior = DefinirIniciadorProgramas(
            [this](const QString& programa, const QStringList& argumentos, const QString& pasta) {
                iniciados.push_back({programa, argumentos, pasta});
                return true;
            });
        frm = new TfrmQuindar;
        frm->passoVerificarSistema = [this](QWidget*) { ++verificacoes; };
        frm->passoLogin = [this](QWidget* owner) {
            EXPECT_EQ(owner, frm);
            ++logins;
            return entrarComo ? entrarComo() : false;
        };
    }
    void TearDown() override {
        for (const QString& item : registradas)
            TfrmQuindar::removerJanela(item);
        delete frm;
        teste_base::liberarPendentes();
        DefinirIniciadorProgramas(iniciadorAnterior);
        wdg::Dialogs::setApplicationTitle(tituloAnterior);
        BaseTest::TearDown();
    }

    // A login step that lets the user of this id in, as the login dialog does.
    void loginDe(int idUsuario) {
        entrarComo = [this, idUsuario] {
            EXPECT_TRUE(sistema->tblUsuarios.locate(QStringLiteral("ID_USUARIO"), idUsuario));
            sistema->DefinirUsuario();
            return true;
        };
    }
    int criarUsuario(int id, const QString& nome, int grupo) {
        executar(QStringLiteral(
                     "INSERT INTO SIS_USUARIOS (ID_USUARIO, TX_NOME, TX_USUARIO, ID_GRUPO, TP_AVISO_BACKUP) "
                     "VALUES (:ID, :NOME, :NOME, :GRUPO, 'N')"),
                 {{"ID", id}, {"NOME", nome}, {"GRUPO", grupo}});
        sistema->tblUsuarios.refresh();
        return id;
    }
    void grupo(int id, const QString& descricao) {
        executar(
            QStringLiteral("INSERT INTO SIS_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_USUARIO) VALUES (:ID, :D, 0)"),
            {{"ID", id}, {"D", descricao}});
    }
    // A registered access code, and the flag a group has for it ('\0': no row for the group).
    void acesso(int idAcesso, const QString& codigo, int idGrupo = 0, char flag = 0) {
        if (!valor(QStringLiteral("SELECT COUNT(*) FROM SIS_ACESSOS WHERE ID_ACESSO = %1").arg(idAcesso))
                 .toInt())
            executar(
                QStringLiteral(
                    "INSERT INTO SIS_ACESSOS (ID_ACESSO, CD_ACESSO, TX_DESCRICAO) VALUES (:ID, :CD, :CD)"),
                {{"ID", idAcesso}, {"CD", codigo}});
        if (flag)
            executar(
                QStringLiteral("INSERT INTO SIS_GRUPOS_ACESSOS (ID_GRUPO, ID_ACESSO, TP_ACESSO, ID_USUARIO) "
                               "VALUES (:G, :A, :F, 0)"),
                {{"G", idGrupo}, {"A", idAcesso}, {"F", QString(QChar(flag))}});
    }
    // A file in the program's folder.
    void arquivo(const QString& nome) {
        QFile f(pastaPrograma() + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    bool visivel(const char* nome) {
        QObject* o = frm->acao(QLatin1String(nome));
        if (!o) o = frm->findChild<QObject*>(QLatin1String(nome));
        if (auto* a = qobject_cast<QAction*>(o)) return a->isVisible();
        if (auto* w = qobject_cast<QWidget*>(o)) return !w->isHidden();
        ADD_FAILURE() << "sem o componente " << nome;
        return false;
    }
    bool habilitado(const char* nome) {
        QObject* o = frm->acao(QLatin1String(nome));
        if (!o) o = frm->findChild<QObject*>(QLatin1String(nome));
        if (auto* a = qobject_cast<QAction*>(o)) return a->isEnabled();
        if (auto* w = qobject_cast<QWidget*>(o)) return w->isEnabled();
        ADD_FAILURE() << "sem o componente " << nome;
        return false;
    }
    QString painel(int i) { return frm->StatusBar->panelText(i); }
    void registrar(const QString& item, TfrmQuindar::AbrirJanela abrir) {
        registradas << item;
        TfrmQuindar::registrarJanela(item, std::move(abrir));
    }
    QStringList registradas;

    TfrmQuindar* frm = nullptr;
    int verificacoes = 0;
    int logins = 0;
    std::function<bool()> entrarComo;
    std::vector<ProgramaIniciado> iniciados;
    IniciadorProgramas iniciadorAnterior;
    QString tituloAnterior;
};

} // namespace teste_quindar
