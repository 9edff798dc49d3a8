#pragma once

// The small registration windows on a fresh database: the relationship, finance and purchasing
// modules made in start-up order with a logged user, rows written as another workstation would,
// modal windows answered as they open and reports rendered to PDF instead of the viewer.

#include "core/test_base_apoio.h"
#include "core/umstMaster.h"
#include "data/udtmBrenmolt.h"
#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/report/Report.h"
#include "support/SistemaTest.h"

#include <QFileDialog>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace cadastros_teste {

using teste_base::AoAbrirModal;
using teste_base::liberarPendentes;

inline QString fixture(const QString& nome) {
    return testing_support::fixturePath(QStringLiteral("masterdata/") + nome);
}

inline QString pdfTexto(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Picks a file in the text-file dialog and accepts it.
inline void escolherArquivo(QDialog* dialogo, const QString& caminho) {
    auto* arquivo = qobject_cast<QFileDialog*>(dialogo);
    ASSERT_TRUE(arquivo) << dialogo->objectName().toStdString();
    arquivo->selectFile(caminho);
    dialogo->accept();
}

class CadastrosTest : public testing_support::SistemaTest {
protected:
    void SetUp() override {
        SistemaTest::SetUp();
        executar(QStringLiteral("INSERT INTO SIS_USUARIOS (ID_USUARIO, TX_NOME, TX_USUARIO, ID_GRUPO) "
                                "VALUES (7, 'MARIA DAS DORES SOUZA', 'MARIA', 1)"));
        sistema->UsuarioId = 7;
        // Rows the tests write themselves take small ids; the program's new rows come after them.
        for (const char* tabela : {"KLV_PLANOCONTAS", "KLV_CENTROSCUSTO", "KLV_FORNECEDORES", "KLV_CLIENTES",
                                   "KLV_CONTASCAIXA", "KLV_PRAZOSPAGAMENTO", "BRN_SEGMENTOS", "DVO_PRODUTOS",
                                   "DVO_CLASSES", "DVO_GRUPOS", "DVO_FABRICANTES", "DVO_ESTOQUES", "DVO_CFOP",
                                   "DVO_TRANSPORTADORAS", "DVO_TRANSPORTADORAS_CONTATOS"})
            executar(
                QStringLiteral("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, 500) "
                               "MATCHING (TX_TABELA)"),
                {{"T", QLatin1String(tabela)}});
        brenmolt = std::make_unique<TdtmBrenmolt>();
        kalvorin = std::make_unique<TdtmKalvorin>();
        drevo = std::make_unique<TdtmDrevo>();
        // Reports are written to PDF, not shown.
        sistema->visualizador = [this](report::Report& r) {
            relatorio = pasta.filePath(QStringLiteral("relatorio%1.pdf").arg(++relatorios));
            QString erro;
            EXPECT_TRUE(r.exportPdf(relatorio, &erro)) << erro.toStdString();
        };
    }
    void TearDown() override {
        liberarPendentes();
        drevo.reset();
        kalvorin.reset();
        brenmolt.reset();
        SistemaTest::TearDown();
    }

    // A window as the program makes it, shown and active.
    template <class T> T* abrir() {
        T* janela = TJanela::Nova<T>(nullptr);
        janela->show();
        QApplication::setActiveWindow(janela);
        return janela;
    }
    template <class T> static T* componente(QWidget* janela, const char* nome) {
        T* c = janela->findChild<T*>(QLatin1String(nome));
        EXPECT_TRUE(c) << nome;
        return c;
    }
    // A button of the window's own navigator, or else of the window (a detail's navigator has
    // buttons of the same names).
    static void clicar(QWidget* janela, const char* botao) {
        QWidget* navegador = janela->findChild<QWidget*>(QStringLiteral("navPrincipal"));
        QPushButton* b = navegador ? navegador->findChild<QPushButton*>(QLatin1String(botao)) : nullptr;
        if (!b) b = componente<QPushButton>(janela, botao);
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->isEnabled()) << botao;
        b->click();
    }
    static void fotografar(QWidget* janela, const QString& nome) {
        janela->grab().save(QStringLiteral("/tmp/cadastros_%1.png").arg(nome));
    }

    // DDL in a transaction of its own (a trigger that refuses a row, to see a write undone).
    void ddl(const QString& sql) {
        try {
            fb::Transaction tr(conn());
            conn().executeImmediate(sql, &tr);
            tr.commit();
        } catch (const fb::FirebirdError& e) {
            FAIL() << sql.toStdString() << ": " << e.message().toStdString();
        }
    }
    // Makes the database refuse a second row with the same value of a column (a unique
    // constraint): a refusal the error handling reports, letting the program go on. Before anything
    // touches the table: a table in use takes no new constraint.
    void unico(const QString& tabela, const QString& coluna) {
        ddl(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT UQ_TESTE UNIQUE (%2)").arg(tabela, coluna));
    }
    void empresa(const QString& nome) {
        executar(QStringLiteral("DELETE FROM SIS_EMPRESA"));
        executar(QStringLiteral("INSERT INTO SIS_EMPRESA (ID_EMPRESA, TX_NOME) VALUES (1, :N)"),
                 {{"N", nome}});
    }

    QTemporaryDir pasta;
    QString relatorio;
    int relatorios = 0;
    std::unique_ptr<TdtmBrenmolt> brenmolt;
    std::unique_ptr<TdtmKalvorin> kalvorin;
    std::unique_ptr<TdtmDrevo> drevo;
};

} // namespace cadastros_teste
