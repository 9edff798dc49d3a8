#pragma once

#include "platform/dataset/Query.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Statement.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace dataset_teste {

// Groups and their items on a fresh database, and the dataset layer's Database on it.
class TabelasTest : public testing_support::DatabaseTest {
protected:
    ds::Database database;

    // T_GRUPOS, and T_ITENS with `colunasItens` after its key, group and name; then `script`.
    void criarTabelas(const QString& colunasItens, const QString& script = {}) {
        fb::ScriptRunner(conn()).run(
            QStringLiteral(
                "CREATE TABLE T_GRUPOS (ID_GRUPO INTEGER NOT NULL, TX_DESCRICAO VARCHAR(40),\n"
                "    CONSTRAINT PK_T_GRUPOS PRIMARY KEY (ID_GRUPO));\n"
                "CREATE TABLE T_ITENS (ID_ITEM INTEGER NOT NULL, ID_GRUPO INTEGER, TX_NOME VARCHAR(40),\n"
                "    %1, CONSTRAINT PK_T_ITENS PRIMARY KEY (ID_ITEM));\n")
                .arg(colunasItens) +
            script);
    }
    void abrirBanco() {
        database.params = db.params();
        database.open();
    }

    int countRows(const QString& table) {
        return fb::selectValue(database.connection(), "SELECT COUNT(*) FROM " + table).toInt();
    }
    // A second connection sees only what was committed.
    QVariant committedValue(const QString& sql) {
        fb::Connection other;
        other.open(db.params());
        return fb::selectValue(other, sql);
    }
};

} // namespace dataset_teste
