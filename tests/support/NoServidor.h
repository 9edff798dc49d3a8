#pragma once

// A window fixture whose program works on a private Firebird server instead of its embedded file,
// so that a test can kill or stop the server under the windows.

#include "platform/firebird/Connection.h"
#include "platform/firebird/TempoBanco.h"
#include "support/ServidorFirebird.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace testing_support {

inline const QString kPerguntaReconectar =
    QStringLiteral("A conexão com o banco de dados foi perdida. Deseja reconectar?");

// The calls to the server from contar() to parar(), and the one after which the last commit was
// seen (the commit's own call): the points a cut can be tried at.
struct ContaChamadas {
    int chamadas = 0;
    int commit = 0;
    qint64 commits = 0;
    void contar() {
        chamadas = commit = 0;
        commits = fb::commitsNoBanco();
        fb::Connection::callStarted = [this] {
            ++chamadas;
            if (fb::commitsNoBanco() != commits) commit = chamadas - 1;
            commits = fb::commitsNoBanco();
        };
    }
    void parar() {
        fb::Connection::callStarted = nullptr;
        if (fb::commitsNoBanco() != commits) commit = chamadas;
    }
};

template <class Base> class NoServidor : public Base {
protected:
    explicit NoServidor(QString nomeBanco) : banco(std::move(nomeBanco)) {}

    ServidorFirebird servidor;
    const QString banco;

    void SetUp() override {
        if (!ServidorFirebird::instalado())
            GTEST_SKIP() << "Firebird server not installed (firebird3.0-server, firebird3.0-utils)";
        QString erro;
        ASSERT_TRUE(servidor.iniciar(banco, this->db.path(), erro)) << erro.toStdString();
        servidor.apontarPrograma(this->programDir.path(), banco, 5);
        Base::SetUp();
    }
    void TearDown() override {
        fb::Connection::callStarted = nullptr;
        Base::TearDown();
    }

    // The server goes at the `chamada`-th call to it from now, killed or stopped cleanly, and is
    // back before the question is answered; `caiu` tells whether that call came.
    void cairNaChamada(int chamada, bool derrubar, bool& caiu) {
        caiu = false;
        auto contadas = std::make_shared<int>(0);
        fb::Connection::callStarted = [this, chamada, derrubar, &caiu, contadas] {
            if (caiu || ++*contadas < chamada) return;
            caiu = true;
            if (derrubar)
                servidor.derrubar();
            else
                servidor.parar();
            QString erro;
            ASSERT_TRUE(servidor.reiniciar(banco, erro)) << erro.toStdString();
        };
    }
};

} // namespace testing_support
