#pragma once

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Statement.h"
#include "platform/widgets/ScriptedAnswerer.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace widgets_test {

// A purchase-like schema of three tables: groups (the lookup list), products (the master) and
// their items (the detail), with a few rows each.
class WidgetTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        fb::ScriptRunner(conn()).run(QStringLiteral(R"(
            CREATE TABLE T_GRUPOS (
                ID_GRUPO INTEGER NOT NULL,
                TX_DESCRICAO VARCHAR(40),
                TP_SITUACAO CHAR(1),
                CONSTRAINT PK_T_GRUPOS PRIMARY KEY (ID_GRUPO));
            CREATE TABLE T_PRODUTOS (
                ID_PRODUTO INTEGER NOT NULL,
                TX_DESCRICAO VARCHAR(20),
                ID_GRUPO INTEGER,
                VL_CUSTO NUMERIC(15,2),
                DT_CADASTRO DATE,
                TP_SITUACAO CHAR(1),
                TP_COMPRAS CHAR(1),
                NR_ESTOQUE INTEGER,
                TL_OBSERVACOES BLOB SUB_TYPE 1,
                TX_IMAGEM VARCHAR(100),
                BL_FOTO BLOB SUB_TYPE 0,
                CONSTRAINT PK_T_PRODUTOS PRIMARY KEY (ID_PRODUTO));
            CREATE TABLE T_ITENS (
                ID_ITEM INTEGER NOT NULL,
                ID_PRODUTO INTEGER,
                ID_GRUPO INTEGER,
                NR_QUANTIDADE NUMERIC(15,3),
                VL_UNITARIO NUMERIC(15,2),
                TX_UNIDADE VARCHAR(6),
                DT_ENTREGA DATE,
                TP_APROVADO CHAR(1),
                CONSTRAINT PK_T_ITENS PRIMARY KEY (ID_ITEM));
            INSERT INTO T_GRUPOS VALUES (1, 'FERRAGENS', 'A');
            INSERT INTO T_GRUPOS VALUES (2, 'ELETRICOS', 'A');
            INSERT INTO T_GRUPOS VALUES (3, 'HIDRAULICOS', 'I');
            INSERT INTO T_PRODUTOS (ID_PRODUTO, TX_DESCRICAO, ID_GRUPO, VL_CUSTO, DT_CADASTRO, TP_SITUACAO,
                TP_COMPRAS, NR_ESTOQUE) VALUES (1, 'PARAFUSO', 1, 1234.5, '2024-03-05', 'A', 'S', 10);
            INSERT INTO T_PRODUTOS (ID_PRODUTO, TX_DESCRICAO, ID_GRUPO, VL_CUSTO, DT_CADASTRO, TP_SITUACAO,
                TP_COMPRAS, NR_ESTOQUE) VALUES (2, 'PORCA', 1, 0.35, '2024-01-31', 'X', 'N', 0);
            INSERT INTO T_PRODUTOS (ID_PRODUTO, TX_DESCRICAO, ID_GRUPO, VL_CUSTO, DT_CADASTRO, TP_SITUACAO,
                TP_COMPRAS, NR_ESTOQUE) VALUES (3, 'TOMADA', 2, 12, NULL, 'A', 'S', 5);
            INSERT INTO T_ITENS VALUES (1, 1, 1, 2, 10.5, 'UN', '2024-04-01', 'S');
            INSERT INTO T_ITENS VALUES (2, 1, 2, 3, 1.25, 'CX', NULL, 'N');
            INSERT INTO T_ITENS VALUES (3, 2, 1, 1, 7, 'UN', NULL, 'N');
        )"));
        database.params = db.params();
        database.open();
        grupos = std::make_unique<ds::Query>(database, QStringLiteral("tblGrupos"));
        grupos->setSQL(QStringLiteral("SELECT * FROM T_GRUPOS ORDER BY TX_DESCRICAO"));
        produtos = std::make_unique<ds::Query>(database, QStringLiteral("tblProdutos"));
        produtos->setSQL(QStringLiteral("SELECT * FROM T_PRODUTOS ORDER BY ID_PRODUTO"));
        produtos->onNewRecord = [this](ds::Dataset& d) { d.fieldByName("ID_PRODUTO").setValue(++lastId); };
        dtsProdutos = std::make_unique<ds::DataSource>(produtos.get());
        itens = std::make_unique<ds::Query>(database, QStringLiteral("tblItens"));
        itens->setSQL(
            QStringLiteral("SELECT * FROM T_ITENS WHERE ID_PRODUTO = :ID_PRODUTO ORDER BY ID_ITEM"));
        itens->setMasterSource(dtsProdutos.get());
        itens->onNewRecord = [this](ds::Dataset& d) {
            d.fieldByName("ID_ITEM").setValue(++lastId);
            d.fieldByName("ID_PRODUTO").setValue(produtos->fieldByName("ID_PRODUTO").value());
        };
        dtsItens = std::make_unique<ds::DataSource>(itens.get());
        answers.onScriptError = [](const QString& reason) { ADD_FAILURE() << reason.toStdString(); };
        form = std::make_unique<QWidget>();
        form->setWindowTitle(QStringLiteral("Teste"));
        layout = new QVBoxLayout(form.get());
        other = new QLineEdit(form.get());
        other->setObjectName(QStringLiteral("edtOutro"));
        layout->addWidget(other);
    }

    void TearDown() override {
        form.reset();
        dtsItens.reset();
        dtsProdutos.reset();
        itens.reset();
        produtos.reset();
        grupos.reset();
        database.close();
    }

    // Shows the form with its controls and makes it the active window.
    void showForm() {
        form->show();
        QApplication::setActiveWindow(form.get());
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), form.get());
    }

    // The user leaves a control for the spare edit (Tab-like focus change).
    void leave() { other->setFocus(Qt::TabFocusReason); }

    // Reads a committed value straight from the database, on the test's own connection.
    QVariant stored(const QString& sql) { return fb::selectValue(conn(), sql); }

    ds::Database database;
    std::unique_ptr<ds::Query> grupos, produtos, itens;
    std::unique_ptr<ds::DataSource> dtsProdutos, dtsItens;
    wdg::ScriptedAnswerer answers;
    std::unique_ptr<QWidget> form;
    QVBoxLayout* layout = nullptr;
    QLineEdit* other = nullptr;
    int lastId = 100;
};

} // namespace widgets_test
