/*
 * Exercises the Firebird access layer against a test database. It covers type round trips and
 * WIN1252 text, named-parameter parsing and rebinding, RETURNING and row counts, error codes, lock
 * conflicts, and when automatic commits and TransactionGuard really commit. It also covers the
 * per-connection prepared-statement cache, script splitting and running, and opening one file from
 * two processes. FirebirdTest builds on DatabaseTest, whose conn() and db supply the connection
 * and its parameters; SetUp creates T_TIPOS before every test, and insertRow writes rows into it.
 * Results are read back through a Statement (prepare, setParam, execute, fetch, value) or through
 * selectValue, often on a second Connection to see only what was really committed.
 */
#include "platform/firebird/Connection.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/TempoBanco.h"
#include "support/CommitRecusado.h"
#include "support/TestDatabase.h"

#include <BuildInfo.h>
#include <QDateTime>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

using namespace fb;
using testing_support::DatabaseTest;

namespace {

class FirebirdTest : public DatabaseTest {
protected:
    // Runs before every TEST_F body and creates T_TIPOS through the same ScriptRunner path that
    // scripts use. It has one column for each kind of value sent and read back: integers, exact
    // and floating numbers, variable and fixed text, a date, and text and binary blobs. The
    // primary key is named PK_T_TIPOS, which the duplicate-key case looks for in the error
    // message.
    void SetUp() override {
        ScriptRunner runner(conn());
        runner.run(QStringLiteral(R"(
            CREATE TABLE T_TIPOS (
                ID INTEGER NOT NULL,
                PEQUENO SMALLINT,
                GRANDE NUMERIC(18,0),
                VALOR NUMERIC(15,2),
                ESCALA NUMERIC(9,2),
                REAL_ DOUBLE PRECISION,
                FLUTUANTE FLOAT,
                TEXTO VARCHAR(40),
                FIXO CHAR(5),
                DATA DATE,
                HORA VARCHAR(8),
                MEMO BLOB SUB_TYPE 1,
                BINARIO BLOB SUB_TYPE 0,
                CONSTRAINT PK_T_TIPOS PRIMARY KEY (ID));
        )"));
    }

    // Inserts one row holding the given values plus ID, binding each through a named parameter of
    // the same name. For id 1 and {TEXTO: "um", PEQUENO: 1}, QVariantMap's sorted keys give INSERT
    // INTO T_TIPOS (ID,PEQUENO,TEXTO) VALUES (:ID,:PEQUENO,:TEXTO), with the map itself as the
    // values. Columns not in the map have no DEFAULT, so they stay NULL; an empty map inserts the
    // ID alone.
    void insertRow(int id, const QVariantMap& values) {
        QVariantMap all = values;
        // Inserted after copying, so an ID key in the caller's map is replaced by the argument.
        all.insert(QStringLiteral("ID"), id);
        QStringList cols, params;
        for (auto it = all.begin(); it != all.end(); ++it) {
            cols << it.key();
            params << ':' + it.key();
        }
        fb::execute(
            conn(),
            QStringLiteral("INSERT INTO T_TIPOS (%1) VALUES (%2)").arg(cols.join(','), params.join(',')),
            all);
    }
};

// The number and text behaviour checked below depends on the database being dialect 1 with WIN1252
// as its character set.
TEST_F(FirebirdTest, DatabaseIsDialectOneWithWin1252) {
    EXPECT_EQ(selectValue(conn(), "SELECT MON$SQL_DIALECT FROM MON$DATABASE").toInt(), 1);
    EXPECT_EQ(selectValue(conn(), "SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE").toString(),
              QStringLiteral("WIN1252"));
}

// Writes one row with a value in every column, reads it back by name, then checks the column
// metadata the Statement reports.
TEST_F(FirebirdTest, EveryTypeRoundTrips) {
    const QDateTime when(QDate(2026, 3, 5), QTime(14, 30, 15, 250));
    QByteArray binary;
    // 300000 bytes; since 7 and 256 share no factor, i * 7 runs through every byte value in each
    // 256 steps.
    for (int i = 0; i < 300000; ++i)
        binary.append(static_cast<char>(i * 7));
    // 20000 repetitions of a five-character phrase, 100000 characters in all, with letters outside
    // ASCII.
    const QString longMemo = QString(QStringLiteral("Ação ")).repeated(20000);
    insertRow(1, {{"PEQUENO", 7},
                  {"GRANDE", Q_INT64_C(9007199254740)},
                  {"VALOR", 1234.56},
                  {"ESCALA", 12.34},
                  {"REAL_", 0.1},
                  {"FLUTUANTE", 2.5},
                  {"TEXTO", QStringLiteral("Ação São João")},
                  {"FIXO", QStringLiteral("ab")},
                  {"DATA", when},
                  {"HORA", QStringLiteral("08:00")},
                  {"MEMO", longMemo},
                  {"BINARIO", binary}});
    Statement s(conn());
    s.prepare("SELECT * FROM T_TIPOS WHERE ID = :ID");
    // The marker is :ID but the name is given in lower case and the row is still found, so
    // parameter names match without regard to case.
    s.setParam("id", 1);
    s.execute();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value("PEQUENO").toInt(), 7);
    // NUMERIC(18,0) is a double in dialect 1.
    EXPECT_DOUBLE_EQ(s.value("GRANDE").toDouble(), 9007199254740.0);
    // VALOR is NUMERIC(15,2) and also comes back as a double, as the ColumnType::Float check below
    // confirms.
    EXPECT_DOUBLE_EQ(s.value("VALOR").toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(s.value("ESCALA").toDouble(), 12.34);
    EXPECT_DOUBLE_EQ(s.value("REAL_").toDouble(), 0.1);
    EXPECT_FLOAT_EQ(s.value("FLUTUANTE").toFloat(), 2.5f);
    EXPECT_EQ(s.value("TEXTO").toString(), QStringLiteral("Ação São João"));
    EXPECT_EQ(s.value("FIXO").toString(), QStringLiteral("ab")) << "CHAR loses its trailing blanks";
    // The DATE column returns the whole QDateTime, milliseconds included, because in dialect 1 it
    // is reported as a timestamp (checked below).
    EXPECT_EQ(s.value("DATA").toDateTime(), when);
    EXPECT_EQ(s.value("MEMO").toString(), longMemo);
    EXPECT_EQ(s.value("BINARIO").toByteArray(), binary);
    EXPECT_EQ(s.column(s.columnIndex("DATA")).type, ColumnType::Timestamp);
    EXPECT_EQ(s.column(s.columnIndex("VALOR")).type, ColumnType::Float);
    // charLength counts characters as declared, 40 for VARCHAR(40), and relation names the source
    // table.
    EXPECT_EQ(s.column(s.columnIndex("TEXTO")).charLength, 40);
    EXPECT_EQ(s.column(s.columnIndex("TEXTO")).relation, QStringLiteral("T_TIPOS"));
    EXPECT_EQ(s.column(s.columnIndex("MEMO")).type, ColumnType::TextBlob);
    // Only one row has ID 1, so a second fetch reports the end.
    EXPECT_FALSE(s.fetch());
}

TEST_F(FirebirdTest, TextIsStoredInWin1252) {
    insertRow(1, {{"TEXTO", QStringLiteral("Ação")}, {"MEMO", QStringLiteral("Ação")}});
    // The bytes on disk are the code page's, one byte a letter.
    EXPECT_EQ(selectValue(conn(), "SELECT CAST(TEXTO AS VARCHAR(40) CHARACTER SET OCTETS) FROM T_TIPOS")
                  .toByteArray(),
              QByteArray("A\xe7\xe3o"));
    // The text blob is converted as well: 4 bytes for 4 characters.
    EXPECT_EQ(selectValue(conn(), "SELECT OCTET_LENGTH(MEMO) FROM T_TIPOS").toInt(), 4);
    // A character outside the code page is refused rather than stored wrong.
    EXPECT_THROW(insertRow(2, {{"TEXTO", QStringLiteral("日本")}}), FirebirdError);
}

// Rows walked one after another: each text whole, whatever the lengths and letters of the rows
// before it, and a value kept from an earlier row stays as it was read.
TEST_F(FirebirdTest, TextsOfSuccessiveRowsReadWhole) {
    // Lengths rise and fall, and one text is empty. Several hold accented or WIN1252-only letters,
    // so bytes left behind from an earlier, longer row would show up as extra or wrong characters.
    const QString textos[] = {QStringLiteral("Ação"),
                              QString(),
                              QStringLiteral("um texto bem mais longo"),
                              QStringLiteral("€ 10,00"),
                              QStringLiteral("Çé"),
                              QStringLiteral("a"),
                              QStringLiteral("Œuvre ŸŽ"),
                              QStringLiteral("fim")};
    int id = 0;
    for (const QString& t : textos)
        insertRow(++id, {{"TEXTO", t}, {"FIXO", t.left(5)}});
    Statement s(conn());
    s.prepare("SELECT TEXTO, FIXO FROM T_TIPOS ORDER BY ID");
    s.execute();
    // Keeps the first row's value while later fetches refill the statement's row; if it shared
    // storage with those buffers, it would no longer match textos[0] at the end.
    QVariant guardado;
    for (const QString& t : textos) {
        SCOPED_TRACE(t.toStdString());
        ASSERT_TRUE(s.fetch());
        // row() holds the current row's values by position, in select-list order.
        EXPECT_EQ(s.row()[0].toString(), t);
        EXPECT_EQ(s.row()[1].toString(), t.left(5));
        if (!guardado.isValid()) guardado = s.row()[0];
    }
    EXPECT_FALSE(s.fetch());
    EXPECT_EQ(guardado.toString(), textos[0]);
}

TEST_F(FirebirdTest, NullsInAndOut) {
    // A null QVariant binds as SQL NULL for text, date, blob and numeric columns; PEQUENO, absent
    // from the map, is NULL too.
    insertRow(1, {{"TEXTO", QVariant()}, {"DATA", QVariant()}, {"MEMO", QVariant()}, {"VALOR", QVariant()}});
    Statement s(conn());
    s.prepare("SELECT TEXTO, DATA, MEMO, VALOR, PEQUENO FROM T_TIPOS");
    s.execute();
    ASSERT_TRUE(s.fetch());
    for (int i = 0; i < s.columnCount(); ++i)
        EXPECT_TRUE(s.value(i).isNull()) << s.column(i).name.toStdString();
}

TEST_F(FirebirdTest, NamedParametersRepeatAndIgnoreQuotesAndComments) {
    // Markers inside single quotes, double-quoted identifiers, line comments and block comments
    // are not parameters. :A and :a are one name, folded to upper case, and each use takes a
    // position of its own, so the positions are A, A, C_1.
    const ParsedSql p = parseNamedParameters(
        "SELECT ':NAO' , \"x:y\" FROM T -- :COMENTARIO\n WHERE A = :A /* :B */ AND B = :a AND C=:C_1");
    EXPECT_EQ(p.positions, (QStringList{"A", "A", "C_1"}));
    // Quoted text and comments are left unchanged in the rewritten SQL.
    EXPECT_TRUE(p.sql.contains("':NAO'"));
    EXPECT_TRUE(p.sql.contains("-- :COMENTARIO"));

    insertRow(1, {{"TEXTO", "um"}, {"PEQUENO", 1}});
    insertRow(2, {{"TEXTO", "dois"}, {"PEQUENO", 2}});
    Statement s(conn());
    // :MIN is a marker twice and once sits inside a string literal.
    s.prepare("SELECT ID FROM T_TIPOS WHERE PEQUENO >= :MIN AND ID >= :MIN AND TEXTO <> ':MIN' ORDER BY ID");
    // paramNames lists each name once, even though MIN fills two positions.
    EXPECT_EQ(s.paramNames(), QStringList{"MIN"});
    // One setParam fills both positions: with MIN = 2, only the row with PEQUENO 2 and ID 2
    // matches.
    s.setParam("MIN", 2);
    s.execute();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value(0).toInt(), 2);
    EXPECT_FALSE(s.fetch());
    // A name the statement does not contain raises FirebirdError; it is not ignored.
    EXPECT_THROW(s.setParam("DESCONHECIDO", 1), FirebirdError);
}

TEST_F(FirebirdTest, ParameterValuesConvertToTheColumnType) {
    // Text for a number and a date, a date without time, a number for text.
    insertRow(1, {{"PEQUENO", QStringLiteral("12")}, {"DATA", QDate(2026, 1, 31)}, {"TEXTO", 42}});
    Statement s(conn());
    s.prepare("SELECT PEQUENO, DATA, TEXTO FROM T_TIPOS");
    s.execute();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value(0).toInt(), 12);
    // A QDate bound to DATA reads back as midnight of that day.
    EXPECT_EQ(s.value(1).toDateTime(), QDateTime(QDate(2026, 1, 31), QTime(0, 0)));
    // The integer 42 bound to the VARCHAR column is stored as its decimal text.
    EXPECT_EQ(s.value(2).toString(), QStringLiteral("42"));
}

TEST_F(FirebirdTest, ReusedStatementRebindsChangingTypes) {
    Statement s(conn());
    s.prepare("INSERT INTO T_TIPOS (ID, TEXTO) VALUES (:ID, :TEXTO)");
    // One prepared INSERT runs four times with TEXTO values of different kinds and lengths: short
    // text, null, much longer text, then an integer.
    const QVariant values[] = {QStringLiteral("a"), QVariant(), QStringLiteral("bem mais longo do que antes"),
                               17};
    int id = 0;
    for (const QVariant& v : values) {
        s.setParam("ID", ++id);
        s.setParam("TEXTO", v);
        s.execute();
        // Every execution must insert exactly one row, whatever the previous binding was.
        EXPECT_EQ(s.rowsAffected(), 1);
    }
    EXPECT_EQ(selectValue(conn(), "SELECT TEXTO FROM T_TIPOS WHERE ID = 3").toString(),
              QStringLiteral("bem mais longo do que antes"));
    // The null of the second pass is stored as NULL, not as the text bound before it.
    EXPECT_TRUE(selectValue(conn(), "SELECT TEXTO FROM T_TIPOS WHERE ID = 2").isNull());
    // Longer than the column: the server's truncation error, not a silent cut.
    s.setParam("ID", 9);
    // 41 characters for VARCHAR(40).
    s.setParam("TEXTO", QString(41, 'x'));
    EXPECT_THROW(s.execute(), FirebirdError);
}

TEST_F(FirebirdTest, ReturningAndRowsAffected) {
    insertRow(1, {{"PEQUENO", 1}});
    insertRow(2, {{"PEQUENO", 1}});
    // fb::execute returns the number of rows changed: 2 here, one for each inserted row.
    EXPECT_EQ(fb::execute(conn(), "UPDATE T_TIPOS SET PEQUENO = PEQUENO + 1"), 2);
    Statement s(conn());
    // RETURNING makes the UPDATE yield a row to fetch. Row 2's PEQUENO went from 1 to 2 in the
    // UPDATE above and from 2 to 3 here, all in the same transaction.
    s.prepare("UPDATE T_TIPOS SET PEQUENO = PEQUENO + 1 WHERE ID = :ID RETURNING PEQUENO");
    s.setParam("ID", 2);
    s.execute();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value(0).toInt(), 3);
    EXPECT_FALSE(s.fetch());
}

TEST_F(FirebirdTest, DuplicateKeyCarriesItsStatusCode) {
    // An empty map inserts ID 1 alone; the second call repeats the key and breaks PK_T_TIPOS.
    insertRow(1, {});
    try {
        insertRow(1, {});
        FAIL() << "no error";
    } catch (const FirebirdError& e) {
        // code() is the main status code, the constraint name appears in the message, and lines()
        // holds at least one line of text.
        EXPECT_EQ(e.code(), isc::unique_key_violation);
        EXPECT_TRUE(e.message().contains("PK_T_TIPOS")) << e.what();
        EXPECT_FALSE(e.lines().isEmpty());
    }
}

TEST_F(FirebirdTest, LockConflictBetweenTwoConnections) {
    insertRow(1, {});
    // Committed first so the other connection can see the row; otherwise its update would match
    // nothing and raise no error.
    conn().transaction().commit();
    Connection other;
    ConnectionParams p = db.params();
    // A short lock timeout, so the second update gives up instead of waiting on the first
    // transaction.
    p.lockTimeout = 1;
    other.open(p);
    // conn() now holds an uncommitted change to row 1.
    fb::execute(conn(), "UPDATE T_TIPOS SET PEQUENO = 1 WHERE ID = 1");
    try {
        fb::execute(other, "UPDATE T_TIPOS SET PEQUENO = 2 WHERE ID = 1");
        FAIL() << "no error";
    } catch (const FirebirdError& e) {
        // hasCode finds a code anywhere in the error, not only the main one; either member of each
        // pair is accepted.
        EXPECT_TRUE(e.hasCode(isc::lock_conflict) || e.hasCode(isc::deadlock)) << e.what();
        EXPECT_TRUE(e.hasCode(isc::lock_timeout) || e.hasCode(isc::update_conflict)) << e.what();
    }
}

TEST_F(FirebirdTest, CommittedWorkIsSeenByAnotherConnectionAtOnce) {
    Connection other;
    other.open(db.params());
    // This read happens before the insert, so a snapshot transaction would go on showing 0; the 1
    // below requires read committed.
    EXPECT_EQ(selectValue(other, "SELECT COUNT(*) FROM T_TIPOS").toInt(), 0);
    insertRow(1, {});
    conn().autoCommit();
    EXPECT_EQ(selectValue(other, "SELECT COUNT(*) FROM T_TIPOS").toInt(), 1) << "read committed";
}

TEST_F(FirebirdTest, GuardRollsBackUnlessCommitted) {
    {
        TransactionGuard guard(conn());
        insertRow(1, {});
        // Row 1 was written before this call and row 2 after it, yet both are rolled back below.
        conn().autoCommit(); // held back by the guard
        insertRow(2, {});
    }
    // Leaving the block without commit() rolled back both rows.
    EXPECT_EQ(selectValue(conn(), "SELECT COUNT(*) FROM T_TIPOS").toInt(), 0);
    {
        TransactionGuard guard(conn());
        insertRow(3, {});
        guard.commit();
    }
    Connection other;
    other.open(db.params());
    // A fresh connection sees only row 3, which the guard's commit() saved.
    EXPECT_EQ(selectValue(other, "SELECT COUNT(*) FROM T_TIPOS").toInt(), 1);
}

// Each commit is a flush to disk on the server: the default transaction commits only when a
// statement that may write ran since the last commit, and the work is still durable when it did.
TEST_F(FirebirdTest, CommitsOnlyWhatWasWritten) {
    // Row 1 is committed first, so every case below starts with nothing pending.
    insertRow(1, {});
    conn().autoCommit();
    Connection other;
    other.open(db.params());
    // Each case has a name for the trace, the work to run, the commits the server should count
    // during it, and the rows another connection sees afterwards.
    struct Caso {
        const char* nome;
        std::function<void()> trabalho;
        int commits;
        int linhasDepois; // seen by another connection
    };
    // Expected row counts follow the cases in order: 1, then 2 after the insert, 1 after the
    // delete, unchanged by the row lock and by the DELETE of a missing ID 9, then 2 after row 3.
    const Caso casos[] = {
        {"reads alone",
         [&] {
             selectValue(conn(), "SELECT COUNT(*) FROM T_TIPOS");
             conn().autoCommit();
         },
         0, 1},
        {"guard over reads",
         [&] {
             TransactionGuard guard(conn());
             selectValue(conn(), "SELECT COUNT(*) FROM T_TIPOS");
             guard.commit();
         },
         0, 1},
        {"guard left over reads",
         [&] {
             // The guard is destroyed without commit(); having only read, it makes no commit and
             // loses nothing.
             TransactionGuard guard(conn());
             selectValue(conn(), "SELECT COUNT(*) FROM T_TIPOS");
         },
         0, 1},
        {"insert",
         [&] {
             insertRow(2, {});
             conn().autoCommit();
         },
         1, 2},
        {"guard over a delete",
         [&] {
             TransactionGuard guard(conn());
             fb::execute(conn(), "DELETE FROM T_TIPOS WHERE ID = 2");
             guard.commit();
         },
         1, 1},
        {"row locked by a query",
         [&] {
             fb::Statement s(conn());
             // WITH LOCK takes a row lock, so this read counts as writing and its transaction is
             // committed.
             s.prepare(QStringLiteral("SELECT ID FROM T_TIPOS WHERE ID = 1 WITH LOCK"));
             s.execute();
             while (s.fetch()) {
             }
             conn().autoCommit();
         },
         1, 1},
        {"statement run directly",
         [&] {
             // executeImmediate counts as writing even though the DELETE matches no row, so one
             // commit follows.
             conn().executeImmediate(QStringLiteral("DELETE FROM T_TIPOS WHERE ID = 9"));
             conn().autoCommit();
         },
         1, 1},
        {"commit after a commit",
         [&] {
             insertRow(3, {});
             conn().autoCommit();
             // Nothing has been written since the previous call, so this one commits nothing: one
             // commit for the whole case.
             conn().autoCommit();
         },
         1, 2},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const qint64 antes = commitsNoBanco();
        caso.trabalho();
        // The difference of commitsNoBanco() before and after the work is compared with the
        // expected commits.
        EXPECT_EQ(commitsNoBanco() - antes, caso.commits);
        EXPECT_EQ(selectValue(other, "SELECT COUNT(*) FROM T_TIPOS").toInt(), caso.linhasDepois);
    }
    // One that has only read is committed all the same once it is old, so that it does not hold
    // back the server's cleaning of old row versions for the whole day.
    conn().readOnlyAge = std::chrono::milliseconds(0);
    {
        const qint64 antes = commitsNoBanco();
        selectValue(conn(), "SELECT COUNT(*) FROM T_TIPOS");
        conn().autoCommit();
        EXPECT_EQ(commitsNoBanco() - antes, 1);
    }
    // Set to one minute again so that later reads are not committed by age.
    conn().readOnlyAge = std::chrono::minutes(1);

    // A guard that wrote and was left rolls back, and what follows commits only itself.
    {
        TransactionGuard guard(conn());
        insertRow(4, {});
    }
    insertRow(5, {});
    conn().autoCommit();
    // Row 4 was rolled back when its guard left without commit(); row 5 was committed on its own.
    EXPECT_EQ(selectValue(other, "SELECT COUNT(*) FROM T_TIPOS WHERE ID IN (4, 5)").toInt(), 1);
}

// A statement done with goes back to its connection prepared, and the next prepare of its text
// takes it: the results are those of a fresh prepare, two live statements of one text never share
// one, and a change of structure is never refused because a kept statement names the object.
TEST_F(FirebirdTest, PreparedStatementsAreKeptForTheirText) {
    insertRow(1, {{QStringLiteral("TEXTO"), QStringLiteral("um")}});
    insertRow(2, {{QStringLiteral("TEXTO"), QStringLiteral("dois")}});
    const QString sql = QStringLiteral("SELECT TEXTO FROM T_TIPOS WHERE ID = :ID");
    const auto ler = [&](int id) {
        return selectValue(conn(), sql, {{QStringLiteral("ID"), id}}).toString();
    };
    // Taken as a base rather than assumed to be zero.
    const size_t antes = conn().statementCache()->size();
    EXPECT_EQ(ler(1), QStringLiteral("um"));
    // After the first read finishes, its statement is kept: one more entry.
    EXPECT_EQ(conn().statementCache()->size(), antes + 1);
    EXPECT_EQ(ler(2), QStringLiteral("dois")) << "taken again, with another value";
    // The second read takes that entry and returns it, so the size does not change.
    EXPECT_EQ(conn().statementCache()->size(), antes + 1);
    {
        // Two statements of one text are alive at once, so they cannot share one entry. Each
        // returns its own row, and when both go out of scope two entries remain.
        Statement a(conn()), b(conn());
        a.prepare(sql);
        b.prepare(sql);
        a.setParam(QStringLiteral("ID"), 1);
        b.setParam(QStringLiteral("ID"), 2);
        a.execute();
        b.execute();
        ASSERT_TRUE(a.fetch());
        ASSERT_TRUE(b.fetch());
        EXPECT_EQ(a.value(0).toString(), QStringLiteral("um"));
        EXPECT_EQ(b.value(0).toString(), QStringLiteral("dois"));
    }
    EXPECT_EQ(conn().statementCache()->size(), antes + 2);

    // Beyond the limit the oldest go.
    for (size_t i = 0; i < StatementCache::limit + 10; ++i)
        selectValue(conn(), QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(i));
    EXPECT_EQ(conn().statementCache()->size(), StatementCache::limit);

    struct Mudanca {
        const char* nome;
        std::function<void()> mudar;
    };
    // Three ways to drop the table, each of which must succeed while kept statements still refer
    // to T_A.
    const Mudanca mudancas[] = {
        {"statement", [&] { fb::execute(conn(), "DROP TABLE T_A"); }},
        {"run directly", [&] { conn().executeImmediate(QStringLiteral("DROP TABLE T_A")); }},
        {"script", [&] { ScriptRunner(conn()).run(QStringLiteral("DROP TABLE T_A;")); }},
    };
    for (const Mudanca& m : mudancas) {
        SCOPED_TRACE(m.nome);
        // Created anew in each round, since the previous round dropped it.
        ScriptRunner(conn()).run(QStringLiteral("CREATE TABLE T_A (ID INTEGER);"));
        {
            // In a transaction of their own: only the statements kept name the table after it.
            Transaction tr(conn());
            // The fourth argument runs the statement in tr, not in the connection's own
            // transaction; after tr.commit() both statements go back to the cache.
            fb::execute(conn(), "INSERT INTO T_A (ID) VALUES (1)", {}, &tr);
            EXPECT_EQ(selectValue(conn(), "SELECT COUNT(*) FROM T_A", {}, &tr).toInt(), 1);
            tr.commit();
        }
        ASSERT_GE(conn().statementCache()->size(), 2u);
        try {
            // A failure is recorded rather than thrown, so the catalogue check still runs for each
            // way.
            m.mudar();
        } catch (const FirebirdError& e) {
            ADD_FAILURE() << e.what();
        }
        // Commits the DROP; the catalogue must then list no T_A.
        conn().autoCommit();
        EXPECT_EQ(
            selectValue(conn(), "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_A'").toInt(),
            0);
    }

    // A statement that outlives its connection's attachment, or the connection itself, is freed
    // without it.
    auto curta = std::make_unique<Connection>();
    curta->open(db.params());
    Statement depois(*curta);
    depois.prepare(sql);
    // depois was prepared on the attachment that close() ends, and it is still alive.
    curta->close();
    Statement orfa(*curta);
    curta->open(db.params());
    // orfa was made while the connection was closed and is prepared only after reopening.
    orfa.prepare(sql);
    // Neither statement is in the reopened connection's cache: nothing carries over from the first
    // attachment.
    EXPECT_EQ(curta->statementCache()->size(), 0u);
}

// A commit the database refuses: the work is rolled back then, and no later commit saves it.
TEST_F(FirebirdTest, RefusedCommitLeavesNothingPending) {
    using testing_support::CommitRecusado;
    // CommitRecusado is set up on this connection for T_TIPOS. armar switches the refusal on and
    // off around each case, and a refused commit's message contains CommitRecusado::mensagem().
    CommitRecusado::vigiar(conn(), {QStringLiteral("T_TIPOS")});
    // T_OUTRA is outside the watched table and takes the unrelated save after each case.
    ScriptRunner(conn()).run(QStringLiteral("CREATE TABLE T_OUTRA (ID INTEGER);"));
    struct Caso {
        const char* nome;
        std::function<void()> gravar; // raises the refusal
    };
    const Caso casos[] = {
        {"guard",
         [&] {
             TransactionGuard guard(conn());
             insertRow(1, {});
             conn().autoCommit(); // held back by the guard
             insertRow(2, {});
             guard.commit();
         }},
        {"nested guards",
         [&] {
             TransactionGuard guard(conn());
             {
                 // Whichever commit gets refused, neither row may survive.
                 TransactionGuard inner(conn());
                 insertRow(1, {});
                 inner.commit();
             }
             insertRow(2, {});
             guard.commit();
         }},
        {"automatic commit",
         [&] {
             insertRow(1, {});
             conn().autoCommit();
         }},
        {"guard kept alive after its refusal",
         [&] {
             TransactionGuard guard(conn());
             insertRow(1, {});
             try {
                 guard.commit();
             } catch (const FirebirdError&) {
                 // The refusal is turned off first, so if autoCommit did commit here, the rows
                 // would be saved and the count below would show them.
                 CommitRecusado::armar(conn(), false);
                 conn().autoCommit(); // held back: the guard still lives
                 throw;
             }
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        CommitRecusado::armar(conn(), true);
        try {
            caso.gravar();
            ADD_FAILURE() << "the commit was not refused";
        } catch (const FirebirdError& e) {
            EXPECT_TRUE(e.message().contains(CommitRecusado::mensagem())) << e.what();
        }
        // After the refusal no guard remains active, even where guards were left by the exception.
        EXPECT_FALSE(conn().inGuard());
        CommitRecusado::armar(conn(), false);
        // A later, unrelated save commits nothing of the refused work.
        fb::execute(conn(), "INSERT INTO T_OUTRA (ID) VALUES (1)");
        conn().autoCommit();
        Connection other;
        other.open(db.params());
        // T_TIPOS must stay empty while the T_OUTRA row, committed alone, is there.
        EXPECT_EQ(selectValue(other, "SELECT COUNT(*) FROM T_TIPOS").toInt(), 0);
        EXPECT_EQ(selectValue(other, "SELECT COUNT(*) FROM T_OUTRA").toInt(), 1);
        // T_OUTRA is emptied and committed so that the next case starts from zero.
        fb::execute(conn(), "DELETE FROM T_OUTRA");
        conn().autoCommit();
    }
}

// A connection lost and made again in the middle of an action: the guard's commit refuses to save
// what was written after the reconnection alone.
TEST_F(FirebirdTest, GuardDoesNotCommitAcrossAReconnection) {
    {
        TransactionGuard guard(conn());
        insertRow(1, {});
        // Row 1 goes with the old attachment; row 2 below is written on the new one.
        conn().close();
        conn().open(db.params());
        insertRow(2, {});
        // The guard will not save row 2 alone and raises instead.
        EXPECT_THROW(guard.commit(), FirebirdError);
    }
    // If row 2 were still pending outside the guard, this call would save it; the count of 0 shows
    // it was not.
    conn().autoCommit();
    Connection other;
    other.open(db.params());
    EXPECT_EQ(selectValue(other, "SELECT COUNT(*) FROM T_TIPOS").toInt(), 0);
}

TEST(ScriptSplit, TerminatorsCommentsAndDirectives) {
    const auto parts = ScriptRunner::split(QStringLiteral(R"(
-- a comment; with a semicolon
SET SQL DIALECT 1;
SET NAMES WIN1252;
CREATE TABLE A (X VARCHAR(10) DEFAULT ';');
/* block; comment */
SET TERM ^ ;
CREATE PROCEDURE P AS
BEGIN
  EXIT;
END^
SET TERM ; ^
COMMIT WORK;
INSERT INTO A VALUES ('it''s; fine');
)"));
    // Four parts: SET SQL DIALECT remains a statement, while SET NAMES, both SET TERM lines and
    // COMMIT WORK yield none. Semicolons in comments and quotes, including the doubled quote, do
    // not split.
    ASSERT_EQ(parts.size(), 4);
    EXPECT_TRUE(parts[0].sql.endsWith("1"));
    EXPECT_EQ(parts[1].sql, QStringLiteral("CREATE TABLE A (X VARCHAR(10) DEFAULT ';')"));
    // Under SET TERM ^ the procedure's own semicolons do not end it; the ^ does, and it is not
    // kept in the text.
    EXPECT_TRUE(parts[2].sql.startsWith("CREATE PROCEDURE P AS"));
    EXPECT_TRUE(parts[2].sql.endsWith("END"));
    EXPECT_EQ(parts[3].sql, QStringLiteral("INSERT INTO A VALUES ('it''s; fine')"));
    EXPECT_EQ(parts[1].line, 5);
}

TEST_F(FirebirdTest, ScriptRunnerReportsFailuresAndGoesOnWhenAsked) {
    ScriptRunner runner(conn());
    QList<int> failedLines;
    // Called for each failing statement; returning true goes on with the next one.
    runner.onError = [&](const ScriptError& e) {
        failedLines << e.statement.line;
        EXPECT_NE(e.error.code(), 0);
        return true;
    };
    EXPECT_TRUE(
        runner.run(QStringLiteral("CREATE TABLE B (X INTEGER);\nINSERT INTO NAO_EXISTE VALUES (1);\n"
                                  "SET TERM !! ;\nEXECUTE BLOCK AS BEGIN INSERT INTO B VALUES (5); END!!\n"
                                  "SET TERM ; !!\nINSERT INTO B VALUES (6);")));
    EXPECT_EQ(failedLines, QList<int>{2});
    EXPECT_EQ(runner.executed(), 3);
    EXPECT_EQ(selectValue(conn(), "SELECT SUM(X) FROM B").toInt(), 11);

    ScriptRunner stopping(conn());
    stopping.onError = [](const ScriptError&) { return false; };
    // Returning false stops at the failure: run returns false and the insert of 100 never runs.
    EXPECT_FALSE(stopping.run("INSERT INTO NAO_EXISTE VALUES (1); INSERT INTO B VALUES (100);"));
    EXPECT_EQ(selectValue(conn(), "SELECT SUM(X) FROM B").toInt(), 11);

    ScriptRunner raising(conn());
    // Without onError, the failure is raised as FirebirdError.
    EXPECT_THROW(raising.run("INSERT INTO NAO_EXISTE VALUES (1);"), FirebirdError);
}

TEST_F(FirebirdTest, TwoProcessesOpenOneEmbeddedFile) {
    insertRow(1, {});
    conn().autoCommit();
    // Our connection stays attached while another process attaches the same file.
    QProcess other;
    // The qdschema program from the build directory opens the same file while conn() is still
    // attached; it must exit with 0 and print "dialeto 1". The wait lasts at most 30 seconds.
    other.start(QStringLiteral(QUINDAR_BINARY_DIR "/qdschema"), {db.path()});
    ASSERT_TRUE(other.waitForFinished(30000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_TRUE(other.readAllStandardOutput().contains("dialeto 1"));
    Connection second;
    second.open(db.params());
    // A new connection afterwards still reads the committed row.
    EXPECT_EQ(selectValue(second, "SELECT COUNT(*) FROM T_TIPOS").toInt(), 1);
}

TEST(FirebirdConnection, MissingDatabaseIsAnError) {
    Connection c;
    ConnectionParams p;
    p.database = QStringLiteral("/nao/existe/banco.fdb");
    try {
        // Opening a path that does not exist throws FirebirdError with a nonzero code and leaves
        // the connection closed.
        c.open(p);
        FAIL();
    } catch (const FirebirdError& e) {
        EXPECT_NE(e.code(), 0);
        EXPECT_FALSE(c.isOpen());
    }
}

} // namespace
