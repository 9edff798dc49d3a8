/*
 * Exercises the dataset layer against a real database: cursor movement, event order, Abort in
 * before-events, writes through joined and keyless queries, master/detail links, filters and their
 * SQL form, deferred refresh, conflicts between two connections, error hooks, field conversions,
 * lookups and the in-memory table. Most tests start from the fixture's T_GRUPOS (groups 1 and 2)
 * and T_ITENS (items 10–13) built in SetUp. Each builds a Query, drives it like a user and checks
 * both the dataset's state and the table through countRows or committedValue. Tests that need a
 * second workstation open their own connection, commit there, and then call commitAndRefresh on
 * the test's database.
 */
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemTable.h"
#include "platform/money/Currency.h"
#include "test_dataset_fixture.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <limits>
#include <map>

using namespace ds;

namespace {

class DatasetTest : public dataset_teste::TabelasTest {
protected:
    void SetUp() override {
        // The first argument adds VL_PRECO and DT_CADASTRO as the last two T_ITENS columns,
        // matching the five-value inserts. Every count below starts from these rows: items 10 and
        // 11 in group 1, items 12 and 13 in group 2, none with a date. 'D''água' is the SQL escape
        // for D'água.
        criarTabelas(QStringLiteral("VL_PRECO NUMERIC(15,2), DT_CADASTRO DATE"), QStringLiteral(R"(
            CREATE TABLE T_SEM_CHAVE (TX_A VARCHAR(10), NR_B INTEGER);
            INSERT INTO T_GRUPOS VALUES (1, 'Ferragens');
            INSERT INTO T_GRUPOS VALUES (2, 'Tintas');
            INSERT INTO T_ITENS VALUES (10, 1, 'Parafuso', 0.5, NULL);
            INSERT INTO T_ITENS VALUES (11, 1, 'Porca', 0.25, NULL);
            INSERT INTO T_ITENS VALUES (12, 2, 'Tinta azul', 59.9, NULL);
            INSERT INTO T_ITENS VALUES (13, 2, 'D''água', 12, NULL);
        )"));
        // The database is opened only after the script, so the connection sees the tables it
        // created.
        abrirBanco();
    }

    // The groups, and the items by key showing their group's description.
    struct ItensComGrupo {
        Query grupos, itens;
        explicit ItensComGrupo(Database& database) : grupos(database, "grupos"), itens(database, "itens") {
            grupos.setSQL("SELECT * FROM T_GRUPOS");
            itens.setSQL("SELECT * FROM T_ITENS ORDER BY ID_ITEM");
            // TX_GRUPO (string, 40) is no column of T_ITENS. Each item's ID_GRUPO is matched
            // against grupos.ID_GRUPO and that group's TX_DESCRICAO is shown, so item 10 reads
            // "Ferragens".
            itens.addLookupField("TX_GRUPO", FieldType::String, 40, "ID_GRUPO", grupos, "ID_GRUPO",
                                 "TX_DESCRICAO");
        }
    };
};

TEST_F(DatasetTest, CursorMovesLikeADelphiDataset) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY ID_ITEM");
    q.open();
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    QList<int> ids;
    for (q.first(); !q.eof(); q.next())
        ids << q.fieldByName("ID_ITEM").asInteger();
    EXPECT_EQ(ids, (QList<int>{10, 11, 12, 13}));
    EXPECT_EQ(q.recNo(), 4) << "Eof leaves the cursor on the last row";
    q.prior();
    EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), 12);
    // The cursor sits on row 3 (id 12) and can go back only 2 rows. moveBy returns the distance
    // actually moved and leaves bof set.
    EXPECT_EQ(q.moveBy(-10), -2);
    EXPECT_TRUE(q.bof());
    // Moving to the last row sets eof here, not only a step past the end.
    q.last();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.fieldByName("TX_NOME").asString(), QStringLiteral("D'água"));
    EXPECT_DOUBLE_EQ(q.fieldByName("VL_PRECO").asFloat(), 12.0);
    EXPECT_EQ(q.fieldByName("VL_PRECO").asCurrency(), money::Currency(12));
    // size reports the column's declared length (40 here), not the length of the value held.
    EXPECT_EQ(q.fieldByName("TX_NOME").size(), 40);
}

TEST_F(DatasetTest, EventsRunInOrderAndIdsComeFromAfterInsert) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_GRUPOS ORDER BY ID_GRUPO");
    QStringList events;
    int nextId = 100;
    // The inner lambda captures name by value. The outer call returns at once, so a reference to
    // its parameter would dangle by the time the event fires.
    auto log = [&](const char* name) { return [&events, name](Dataset&) { events << name; }; };
    q.beforeInsert = log("BeforeInsert");
    q.onNewRecord = log("OnNewRecord");
    q.afterInsert = [&](Dataset& d) {
        events << "AfterInsert";
        // The key comes from afterInsert, so the first append gets ID_GRUPO 100, which the
        // committed check below reads back.
        d.fieldByName("ID_GRUPO").setAsInteger(nextId++);
    };
    q.beforePost = [&](Dataset& d) {
        events << "BeforePost";
        d.fieldByName("TX_DESCRICAO").setAsString(d.fieldByName("TX_DESCRICAO").asString().toUpper());
    };
    q.afterPost = log("AfterPost");
    q.beforeScroll = log("BeforeScroll");
    q.afterScroll = log("AfterScroll");
    q.open();
    // Clearing after open keeps only the events of one append and one post; open's own scroll
    // events are dropped.
    events.clear();
    q.append();
    q.fieldByName("TX_DESCRICAO").setAsString("elétricos");
    q.post();
    // Moving to the new row counts as a scroll, so the scroll events bracket the new-record
    // handlers.
    EXPECT_EQ(events, (QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
                                   "AfterScroll", "BeforePost", "AfterPost"}));
    EXPECT_EQ(q.state(), DataSetState::Browse);
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(committedValue("SELECT TX_DESCRICAO FROM T_GRUPOS WHERE ID_GRUPO = 100").toString(),
              QStringLiteral("ELÉTRICOS"))
        << "each post is committed at once";
}

TEST_F(DatasetTest, AbortInABeforeEventStopsTheAction) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_GRUPOS ORDER BY ID_GRUPO");
    q.open();
    struct Case {
        const char* name;
        // A pointer to member lets one loop set, and then clear, a different event on the same
        // query in each case.
        Dataset::Handler Dataset::*event;
        std::function<void()> action;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"BeforeInsert", &Dataset::beforeInsert, [&] { q.insert(); },
         [&] {
             EXPECT_EQ(q.state(), DataSetState::Browse);
             EXPECT_EQ(q.recordCount(), 2);
         }},
        {"BeforeEdit", &Dataset::beforeEdit, [&] { q.edit(); },
         [&] { EXPECT_EQ(q.state(), DataSetState::Browse); }},
        {"BeforePost", &Dataset::beforePost,
         [&] {
             q.edit();
             q.fieldByName("TX_DESCRICAO").setAsString("X");
             q.post();
         },
         [&] {
             EXPECT_EQ(q.state(), DataSetState::Edit) << "the row stays in edit";
             q.beforePost = nullptr;
             q.cancel();
             EXPECT_EQ(countRows("T_GRUPOS WHERE TX_DESCRICAO = 'X'"), 0);
         }},
        {"BeforeDelete", &Dataset::beforeDelete, [&] { q.remove(); },
         [&] { EXPECT_EQ(countRows("T_GRUPOS"), 2); }},
        {"BeforeScroll", &Dataset::beforeScroll, [&] { q.last(); }, [&] { EXPECT_EQ(q.recNo(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts on row 1, which is why the BeforeScroll check expects recNo 1 after an
        // aborted last().
        q.first();
        // Abort throws AbortException from inside the handler. The action must let it out, and
        // check then verifies that nothing changed.
        q.*(c.event) = [](Dataset&) { Abort(); };
        EXPECT_THROW(c.action(), AbortException);
        // The handler is cleared before check runs, so the BeforePost case can cancel without
        // meeting it again.
        q.*(c.event) = nullptr;
        c.check();
    }
}

TEST_F(DatasetTest, CancelledInsertLeavesNothing) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_GRUPOS ORDER BY ID_GRUPO");
    q.open();
    q.last();
    q.insert();
    // The inserted row is counted while still unsaved. Cancel removes it and returns to group 2,
    // the row it was inserted in front of.
    EXPECT_EQ(q.recordCount(), 3) << "the new row shows at once";
    q.fieldByName("ID_GRUPO").setAsInteger(7);
    q.cancel();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName("ID_GRUPO").asInteger(), 2);
    EXPECT_EQ(countRows("T_GRUPOS"), 2);
}

// Leaving a new row (checkBrowseMode) saves it only when something was written to it after its
// new-record handlers: the key they give is not typing.
TEST_F(DatasetTest, LeavingANewRowSavesItOnlyWhenWrittenToAfterItsHandlers) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_GRUPOS ORDER BY ID_GRUPO");
    int id = 10;
    // The key is set here, before anything is typed, so even an untouched new row has ID_GRUPO.
    // insertUntouched must not count this write.
    q.afterInsert = [&id](Dataset& d) { d.fieldByName("ID_GRUPO").setAsInteger(++id); };
    q.open();
    const struct {
        const char* what;
        const char* typed; // null: nothing written after the handlers
        int rows;
    } cases[] = {{"untouched", nullptr, 2}, {"typed", "NOVO", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        q.append();
        EXPECT_EQ(q.insertUntouched(), true);
        if (c.typed) q.fieldByName("TX_DESCRICAO").setAsString(QString::fromLatin1(c.typed));
        EXPECT_EQ(q.insertUntouched(), !c.typed);
        q.checkBrowseMode();
        EXPECT_EQ(q.state(), DataSetState::Browse);
        EXPECT_EQ(q.recordCount(), c.rows);
        EXPECT_EQ(countRows("T_GRUPOS"), c.rows);
    }
    // An explicit post still saves what the handlers gave.
    q.append();
    q.post();
    EXPECT_EQ(countRows("T_GRUPOS"), 4);
}

TEST_F(DatasetTest, InsertPutsTheRowBeforeTheCurrentOne) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_GRUPOS ORDER BY ID_GRUPO");
    q.open();
    q.last();
    q.insert();
    q.fieldByName("ID_GRUPO").setAsInteger(5);
    q.post();
    QList<int> ids;
    for (q.first(); !q.eof(); q.next())
        ids << q.fieldByName("ID_GRUPO").asInteger();
    // The new row stays where it was inserted, in front of group 2, instead of being re-sorted by
    // ID_GRUPO.
    EXPECT_EQ(ids, (QList<int>{1, 5, 2}));
}

TEST_F(DatasetTest, JoinedQueryWritesOnlyItsTableByKey) {
    Query q(database, "qry");
    q.setSQL("SELECT T_ITENS.*, T_GRUPOS.TX_DESCRICAO FROM T_ITENS, T_GRUPOS "
             "WHERE T_ITENS.ID_GRUPO = T_GRUPOS.ID_GRUPO ORDER BY T_ITENS.ID_ITEM");
    q.open();
    ASSERT_TRUE(q.locate("ID_ITEM", 11));
    q.edit();
    q.fieldByName("TX_NOME").setAsString("Porca sextavada");
    q.fieldByName("VL_PRECO").setAsFloat(0.3);
    // TX_DESCRICAO belongs to T_GRUPOS. The post writes only T_ITENS columns, by ID_ITEM, so this
    // change stays on screen only.
    q.fieldByName("TX_DESCRICAO").setAsString("mudado só na tela");
    q.post();
    EXPECT_EQ(committedValue("SELECT TX_NOME FROM T_ITENS WHERE ID_ITEM = 11").toString(),
              QStringLiteral("Porca sextavada"));
    EXPECT_EQ(committedValue("SELECT TX_DESCRICAO FROM T_GRUPOS WHERE ID_GRUPO = 1").toString(),
              QStringLiteral("Ferragens"));
    EXPECT_EQ(countRows("T_ITENS WHERE TX_NOME = 'Porca sextavada'"), 1) << "only the keyed row changes";

    q.append();
    q.fieldByName("ID_ITEM").setAsInteger(20);
    q.fieldByName("ID_GRUPO").setAsInteger(2);
    q.fieldByName("TX_NOME").setAsString("Pincel");
    q.post();
    EXPECT_EQ(countRows("T_ITENS WHERE ID_ITEM = 20 AND ID_GRUPO = 2"), 1);
    // remove deletes only the T_ITENS row; both groups remain.
    q.remove();
    EXPECT_EQ(countRows("T_ITENS WHERE ID_ITEM = 20"), 0);
    EXPECT_EQ(countRows("T_GRUPOS"), 2);
}

TEST_F(DatasetTest, TableWithoutKeyUpdatesOneMatchingRow) {
    // The two rows are identical, so both match the row being edited; the post must change only
    // one of them.
    executeSql(database, "INSERT INTO T_SEM_CHAVE VALUES ('a', 1)");
    executeSql(database, "INSERT INTO T_SEM_CHAVE VALUES ('a', 1)");
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_SEM_CHAVE");
    q.open();
    q.edit();
    q.fieldByName("NR_B").setAsInteger(2);
    q.post();
    EXPECT_EQ(countRows("T_SEM_CHAVE WHERE NR_B = 2"), 1);
}

TEST_F(DatasetTest, DetailFollowsItsMaster) {
    Query master(database, "master");
    master.setSQL("SELECT * FROM T_GRUPOS ORDER BY ID_GRUPO");
    DataSource dts(&master);
    Query detail(database, "detail");
    // :ID_GRUPO is filled from the master's current row through dts, so group 1 gives items 10 and
    // 11, and group 2 gives items 12 and 13.
    detail.setSQL("SELECT * FROM T_ITENS WHERE ID_GRUPO = :ID_GRUPO ORDER BY ID_ITEM");
    detail.setMasterSource(&dts);
    master.open();
    detail.open();
    EXPECT_EQ(detail.recordCount(), 2);
    EXPECT_EQ(detail.fieldByName("ID_ITEM").asInteger(), 10);
    master.next();
    EXPECT_EQ(detail.recordCount(), 2);
    EXPECT_EQ(detail.fieldByName("ID_ITEM").asInteger(), 12);
    // A new master row (its key set after insert) has no details.
    master.append();
    master.fieldByName("ID_GRUPO").setAsInteger(3);
    // The detail follows the master row still being inserted: with key 3 it already shows no
    // items.
    EXPECT_TRUE(detail.isEmpty());
    master.post();
    detail.append();
    detail.fieldByName("ID_ITEM").setAsInteger(30);
    detail.fieldByName("ID_GRUPO").setAsInteger(3);
    detail.post();
    // Moving the master away and back to group 3, its last row, makes the detail read again and
    // find item 30.
    master.first();
    master.last();
    EXPECT_EQ(detail.recordCount(), 1);
    master.close();
    // Closing the master closes its detail too.
    EXPECT_FALSE(detail.active());
}

// A master whose details nothing shows is no list in view: a refresh of everything leaves both
// for their next use, which reads them as they are then; once a control shows the detail, both
// are read again at once.
TEST_F(DatasetTest, AMasterFollowedOnlyByDetailsNothingShowsIsReadAgainWhenNextUsed) {
    Query master(database, "master");
    master.setSQL("SELECT * FROM T_GRUPOS ORDER BY ID_GRUPO");
    DataSource dts(&master);
    Query detail(database, "detail");
    detail.setSQL("SELECT * FROM T_ITENS WHERE ID_GRUPO = :ID_GRUPO ORDER BY ID_ITEM");
    detail.setMasterSource(&dts);
    std::map<QString, int> lidas;
    for (Query* q : {&master, &detail})
        q->beforeRefresh = [&lidas](Dataset& d) { ++lidas[d.name()]; };
    master.open();
    detail.open();
    ASSERT_TRUE(master.locate("ID_GRUPO", 2));
    // The master is observed because a detail follows it. It is not shown, because no control is
    // attached to either dataset.
    EXPECT_TRUE(master.observed());
    EXPECT_FALSE(master.shown());
    {
        fb::Connection other;
        other.open(db.params());
        fb::execute(other, "UPDATE T_GRUPOS SET TX_DESCRICAO = 'Vernizes' WHERE ID_GRUPO = 2");
        fb::execute(other, "INSERT INTO T_ITENS (ID_ITEM, ID_GRUPO, TX_NOME) VALUES (14, 2, 'Verniz')");
        other.transaction().commit();
    }
    // Neither dataset is shown, so the refresh only marks them to be read later, and no
    // beforeRefresh fires.
    database.commitAndRefresh();
    EXPECT_EQ(lidas["master"], 0) << "nothing used it yet";
    EXPECT_EQ(lidas["detail"], 0);
    // The first use reads what the other workstation saved, on the same row.
    EXPECT_EQ(master.fieldByName("TX_DESCRICAO").asString(), QStringLiteral("Vernizes"));
    EXPECT_EQ(master.fieldByName("ID_GRUPO").asInteger(), 2);
    // Group 2 now has items 12, 13 and the other workstation's 14.
    EXPECT_EQ(detail.recordCount(), 3);
    detail.last();
    EXPECT_EQ(detail.fieldByName("TX_NOME").asString(), QStringLiteral("Verniz"));

    // A grid on the detail shows it, and so its master.
    DataSource dtsDetail(&detail);
    int mostrado = 0;
    // With a data source and a connected slot on the detail, the master counts as shown too. The
    // next refresh therefore reads the master at once and signals the control.
    QObject::connect(&dtsDetail, &DataSource::dataSetChanged, [&] { ++mostrado; });
    EXPECT_TRUE(master.shown());
    lidas.clear();
    database.commitAndRefresh();
    EXPECT_EQ(lidas["master"], 1);
    EXPECT_GT(mostrado, 0);
}

TEST_F(DatasetTest, FilterMatchesValuesNeverSql) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY ID_ITEM");
    q.open();
    // A quote and a percent sign in the typed text are plain characters.
    q.setFilter(Condition::contains("TX_NOME", "D'á"));
    q.setFiltered(true);
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), 13);
    // contains treats '%' as a plain character, and no name holds one, so nothing matches.
    q.setFilter(Condition::contains("TX_NOME", "%"));
    EXPECT_EQ(q.recordCount(), 0);
    // Group 1 holds prices 0.5 and 0.25; only item 10 is above 0.3.
    q.setFilter(Condition::eq("ID_GRUPO", 1) && Condition::gt("VL_PRECO", 0.3));
    EXPECT_EQ(q.recordCount(), 1);
    // The third argument makes contains ignore case, so "por" finds Porca (11), and the OR adds
    // item 12.
    q.setFilter(Condition::contains("TX_NOME", "por", true) || Condition::eq("ID_ITEM", 12));
    EXPECT_EQ(q.recordCount(), 2);
    q.setFiltered(false);
    EXPECT_EQ(q.recordCount(), 4);
    // With an empty Condition, onFilterRecord alone decides: the even ids 10 and 12 pass.
    q.onFilterRecord = [](Dataset& d) { return d.fieldByName("ID_ITEM").asInteger() % 2 == 0; };
    q.setFilter(Condition());
    q.setFiltered(true);
    EXPECT_EQ(q.recordCount(), 2);
}

TEST(ConditionSql, ValuesBecomeParameters) {
    QVariantMap params;
    const Condition c = Condition::contains("P.TX_NOME", "50% d'água") &&
                        Condition::ge("DT_EMISSAO", QDate(2026, 3, 1)) &&
                        (Condition::in("TP_SITUACAO", {"A", "P"}) || Condition::isNull("TP_SITUACAO"));
    const QString sql = c.toSql(params);
    EXPECT_FALSE(sql.contains("água")) << sql.toStdString();
    EXPECT_FALSE(sql.contains('\'' + QString("A") + '\''));
    // contains, ge and the two in values make 4 parameters; isNull needs none.
    EXPECT_EQ(params.size(), 4);
    // The literal '%' is escaped as \% and the text is wrapped in % for LIKE. The quote travels
    // inside the parameter, never inside sql.
    EXPECT_TRUE(params.values().contains(QVariant(QStringLiteral("%50\\% d'água%"))));
    // Field names are checked when a condition is built; a name with spaces and ';' throws at
    // once.
    EXPECT_THROW(Condition::eq("X; DROP TABLE Y", 1), DatasetError);
}

TEST(LikeMatch, Patterns) {
    struct Case {
        const char* text;
        const char* pattern;
        bool ci;
        bool expected;
    };
    // '%' matches any run of characters and '_' exactly one, while '\' makes the next character
    // literal. ci relaxes only letter case. The whole text must match, so "%b" fails on "abc".
    const Case cases[] = {
        {"Parafuso", "%fus%", false, true},
        {"Parafuso", "Par_fuso", false, true},
        {"Parafuso", "%FUS%", false, false},
        {"Parafuso", "%FUS%", true, true},
        {"100%", "100\\%", false, true},
        {"1000", "100\\%", false, false},
        {"", "%", false, true},
        {"abc", "a%c%", false, true},
        {"abc", "%b", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(likeMatch(c.text, c.pattern, c.ci), c.expected) << c.text << " LIKE " << c.pattern;
}

TEST_F(DatasetTest, RefreshKeepsTheRowByKeyAndSeesOtherWorkstations) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY ID_ITEM");
    q.open();
    ASSERT_TRUE(q.locate("ID_ITEM", 12));
    {
        fb::Connection other;
        other.open(db.params());
        fb::execute(other, "INSERT INTO T_ITENS (ID_ITEM, TX_NOME) VALUES (1, 'Primeiro')");
        other.transaction().commit();
    }
    database.commitAndRefresh();
    // Id 1 sorts first, so the kept row, id 12, moves from recNo 3 to 4.
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), 12);
    EXPECT_EQ(q.recNo(), 4);
}

// On a refresh of everything, what a control or detail follows is read again at once; the rest
// when it is next used, as it would have been read then: changes from other workstations are
// seen, through lookups too, and the current row is kept by its key.
TEST_F(DatasetTest, WhatNothingFollowsIsReadAgainWhenNextUsed) {
    ItensComGrupo lista(database);
    Query& grupos = lista.grupos;
    Query& itens = lista.itens;
    Query porNome(database, "porNome");
    porNome.setSQL("SELECT * FROM T_ITENS ORDER BY TX_NOME");
    DataSource fonte(&itens);
    int mostrado = 0;
    // A data source with a connected slot makes itens shown, so it is read at once on refresh;
    // porNome and grupos are not.
    QObject::connect(&fonte, &DataSource::dataSetChanged, [&] { ++mostrado; });
    std::map<QString, int> lidas;
    for (Query* q : {&grupos, &itens, &porNome})
        q->beforeRefresh = [&lidas](Dataset& d) { ++lidas[d.name()]; };
    itens.open();
    porNome.open();
    ASSERT_TRUE(porNome.locate("ID_ITEM", 12));
    ASSERT_EQ(porNome.recNo(), 4);
    EXPECT_TRUE(itens.observed());
    EXPECT_FALSE(porNome.observed());
    EXPECT_FALSE(grupos.observed());
    {
        fb::Connection other;
        other.open(db.params());
        fb::execute(other, "UPDATE T_GRUPOS SET TX_DESCRICAO = 'Metais' WHERE ID_GRUPO = 1");
        fb::execute(other, "INSERT INTO T_ITENS (ID_ITEM, ID_GRUPO, TX_NOME) VALUES (1, 1, 'Arruela')");
        other.transaction().commit();
    }
    const int antes = mostrado;
    // The version is taken to show that a refresh changes it even when the dataset is not read
    // yet.
    const quint64 versaoPorNome = porNome.version();
    database.commitAndRefresh();
    EXPECT_EQ(lidas["itens"], 1);
    EXPECT_GT(mostrado, antes);
    EXPECT_EQ(lidas["porNome"], 0) << "nothing used it yet";
    EXPECT_NE(porNome.version(), versaoPorNome) << "what keeps its answers by version asks again";
    // The lookup of the list shown reads the groups again.
    ASSERT_TRUE(itens.locate("ID_ITEM", 10));
    // The lookup reads the groups again, so item 10 shows the other workstation's "Metais".
    EXPECT_EQ(itens.fieldByName("TX_GRUPO").asString(), QStringLiteral("Metais"));
    // The first use of the other list reads it again, keeping its row.
    EXPECT_EQ(porNome.fieldByName("ID_ITEM").asInteger(), 12);
    EXPECT_EQ(lidas["porNome"], 1);
    EXPECT_EQ(porNome.recordCount(), 5);
    // By name the order is now Arruela, D'água, Parafuso, Porca and Tinta azul, so id 12 moves
    // from 4th to 5th place.
    EXPECT_EQ(porNome.recNo(), 5);
    porNome.first();
    EXPECT_EQ(porNome.fieldByName("TX_NOME").asString(), QStringLiteral("Arruela"));
    EXPECT_EQ(lidas["porNome"], 1) << "read once";
    // Code that follows its current row counts as following it.
    porNome.afterScroll = [](Dataset&) {};
    EXPECT_TRUE(porNome.observed());
    porNome.afterScroll = nullptr;
    // Closed before its next use, it is not read at all.
    database.commitAndRefresh();
    porNome.close();
    porNome.open();
    EXPECT_EQ(lidas["porNome"], 1);
}

// Two workstations read one row; the second to save a column the first changed is refused and
// keeps its edit, and a refresh shows the first one's change.
TEST_F(DatasetTest, AChangeSavedByAnotherWorkstationIsNotOverwritten) {
    // A second Database on the same parameters stands for the other workstation.
    Database outraBase;
    outraBase.params = db.params();
    outraBase.open();
    Query minha(database, "minha"), outra(outraBase, "outra");
    for (Query* q : {&minha, &outra}) {
        q->setSQL("SELECT * FROM T_ITENS ORDER BY ID_ITEM");
        q->open();
        ASSERT_TRUE(q->locate("ID_ITEM", 12));
    }
    outra.edit();
    outra.fieldByName("TX_NOME").setAsString("Tinta azul royal");
    outra.fieldByName("VL_PRECO").setAsFloat(61.5);
    outra.post();

    const struct {
        const char* campo;
        QVariant valor;
    } casos[] = {{"TX_NOME", QStringLiteral("Tinta azul clara")}, {"VL_PRECO", 58.0}};
    // Each case changes one of the two columns outra already saved. Both must be refused, and the
    // edit must stay open.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.campo);
        minha.edit();
        minha.fieldByName(caso.campo).setValue(caso.valor);
        try {
            minha.post();
            ADD_FAILURE() << "the other workstation's change was overwritten";
        } catch (const DatasetError& e) {
            EXPECT_TRUE(e.message().startsWith("Este registro foi alterado por outro usuário"))
                << e.message().toStdString();
        }
        EXPECT_EQ(minha.state(), DataSetState::Edit);
        EXPECT_EQ(minha.fieldByName(caso.campo).value(), caso.valor) << "the user's value is kept";
        // Cancel restores the old buffer, so the next case starts from the same stale row.
        minha.cancel();
    }
    EXPECT_EQ(committedValue("SELECT TX_NOME FROM T_ITENS WHERE ID_ITEM = 12").toString(),
              "Tinta azul royal");
    // The refresh brings in outra's values, so minha's next post compares against what is now
    // saved.
    database.commitAndRefresh();
    EXPECT_EQ(minha.fieldByName("TX_NOME").asString(), "Tinta azul royal");
    EXPECT_DOUBLE_EQ(minha.fieldByName("VL_PRECO").asFloat(), 61.5);
    // Read again, the save goes through; a column the other did not touch never conflicts.
    minha.edit();
    minha.fieldByName("TX_NOME").setAsString("Tinta azul clara");
    minha.post();
    outra.edit();
    // outra's buffer still holds "royal", but it changes only DT_CADASTRO, so the post goes
    // through and minha's "clara" stays.
    outra.fieldByName("DT_CADASTRO").setAsDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123)));
    outra.post();
    EXPECT_EQ(committedValue("SELECT TX_NOME FROM T_ITENS WHERE ID_ITEM = 12").toString(),
              "Tinta azul clara");
    // A workstation's own saves, one after another, and a row it inserted, edited again.
    for (int i = 0; i < 3; ++i) {
        outra.edit();
        outra.fieldByName("DT_CADASTRO")
            .setAsDateTime(QDateTime(QDate(2024, 5, 7 + i), QTime(10, 0, 0, 7 * i)));
        outra.fieldByName("VL_PRECO").setAsFloat(0.1 * (i + 1));
        EXPECT_NO_THROW(outra.post());
    }
    minha.append();
    minha.fieldByName("ID_ITEM").setAsInteger(20);
    minha.fieldByName("TX_NOME").setAsString("Rolo");
    // The row is inserted with a price of three decimals for a NUMERIC(15,2) column and a time
    // with milliseconds; the edit that follows must still post.
    minha.fieldByName("VL_PRECO").setAsFloat(3.333);
    minha.fieldByName("DT_CADASTRO").setAsDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678)));
    minha.post();
    minha.edit();
    minha.fieldByName("VL_PRECO").setAsFloat(4.5);
    minha.fieldByName("DT_CADASTRO").setAsDateTime(QDateTime(QDate(2024, 1, 3), QTime(3, 4, 5)));
    EXPECT_NO_THROW(minha.post());
}

TEST_F(DatasetTest, ClearedDatabaseErrorLeavesTheRowInInsert) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_GRUPOS ORDER BY ID_GRUPO");
    q.open();
    std::vector<std::int64_t> codes;
    database.onError = [&](Database&, Database::ErrorEvent& e) {
        codes.push_back(e.error.code());
        // Clearing raise turns the database error into an AbortException and keeps the row in
        // Insert with its values.
        e.raise = false;
    };
    q.append();
    q.fieldByName("ID_GRUPO").setAsInteger(1); // duplicate key
    q.fieldByName("TX_DESCRICAO").setAsString("Repetido");
    EXPECT_THROW(q.post(), AbortException);
    EXPECT_EQ(codes, (std::vector<std::int64_t>{fb::isc::unique_key_violation}));
    EXPECT_EQ(q.state(), DataSetState::Insert) << "nothing was saved, and the user's text is kept";
    EXPECT_EQ(q.fieldByName("TX_DESCRICAO").asString(), QStringLiteral("Repetido"));
    // With the key changed to 9 the same row posts, giving 3 groups.
    q.fieldByName("ID_GRUPO").setAsInteger(9);
    q.post();
    EXPECT_EQ(countRows("T_GRUPOS"), 3);

    // Left raised, the error reaches the caller with its status.
    database.onError = [](Database&, Database::ErrorEvent&) {};
    q.append();
    // Id 9 now exists, so this is a duplicate again.
    q.fieldByName("ID_GRUPO").setAsInteger(9);
    EXPECT_THROW(q.post(), fb::FirebirdError);
    EXPECT_EQ(q.state(), DataSetState::Insert);
}

TEST_F(DatasetTest, RequiredFieldsAndConversions) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY ID_ITEM");
    // The field is declared before open so that required is on the column's own field.
    q.addField("TX_NOME", FieldType::String).required = true;
    q.open();
    q.append();
    q.fieldByName("ID_ITEM").setAsString("99");
    // TX_NOME is required and still null, so the post is refused.
    EXPECT_THROW(q.post(), DatasetError);
    EXPECT_THROW(q.fieldByName("VL_PRECO").setAsString("abc"), DatasetError);
    EXPECT_TRUE(q.fieldByName("VL_PRECO").isNull()) << "a refused value changes nothing";
    // A comma is the decimal mark and a dot the thousands mark: "1.234,56" is 1234.56.
    q.fieldByName("VL_PRECO").setAsString("1.234,56");
    EXPECT_DOUBLE_EQ(q.fieldByName("VL_PRECO").asFloat(), 1234.56);
    // Dates are read day first, so 05/03/2026 is March 5.
    q.fieldByName("DT_CADASTRO").setAsString("05/03/2026");
    EXPECT_EQ(q.fieldByName("DT_CADASTRO").asDateTime().date(), QDate(2026, 3, 5));
    q.fieldByName("VL_PRECO").displayFormat = "#,##0.00";
    EXPECT_EQ(q.fieldByName("VL_PRECO").displayText(), QStringLiteral("1.234,56"));
    q.fieldByName("TX_NOME").setAsString("Arruela");
    q.post();
    EXPECT_EQ(countRows("T_ITENS WHERE ID_ITEM = 99"), 1);
    // After the post the dataset is in browse, where writing to a field throws.
    EXPECT_THROW(q.fieldByName("TX_NOME").setAsString("fora de edição"), DatasetError);
}

TEST_F(DatasetTest, FieldsAreFoundByNameInAnyCase) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY ID_ITEM");
    Field& declarado = q.addField("TX_NOME", FieldType::String);
    Field& calculado = q.addCalculatedField("Tx_Rótulo", FieldType::String, 20);
    q.open();
    EXPECT_EQ(q.findField("tx_nome"), &declarado) << "a declared field is the column's field";
    EXPECT_EQ(q.findField("Vl_Preco"), &q.fieldByName("VL_PRECO"));
    // Name matching ignores case for accented letters too: Ó and ó find the same field.
    EXPECT_EQ(q.findField("TX_RÓTULO"), &calculado);
    EXPECT_EQ(q.findField("tx_rótulo"), &calculado);
    EXPECT_EQ(q.findField("TX_NADA"), nullptr);
    EXPECT_THROW(q.fieldByName("tx_nada"), DatasetError);
    // A second field whose name differs only in case from an existing column is refused.
    EXPECT_THROW(q.addField("vl_preco", FieldType::Float), DatasetError) << "one field a name, in any case";
}

TEST_F(DatasetTest, LookupAndCalculatedFields) {
    ItensComGrupo lista(database);
    Query& grupos = lista.grupos;
    Query& itens = lista.itens;
    itens.addCalculatedField("TX_ROTULO", FieldType::String, 60);
    // The calculated field reads the lookup field, so it follows any change of ID_GRUPO.
    itens.onCalcFields = [](Dataset& d) {
        d.fieldByName("TX_ROTULO")
            .setAsString(d.fieldByName("TX_NOME").asString() + " / " + d.fieldByName("TX_GRUPO").asString());
    };
    itens.open();
    EXPECT_TRUE(grupos.active()) << "opening a dataset opens its lookup sources";
    EXPECT_EQ(itens.fieldByName("TX_GRUPO").asString(), QStringLiteral("Ferragens"));
    EXPECT_EQ(itens.fieldByName("TX_ROTULO").asString(), QStringLiteral("Parafuso / Ferragens"));
    itens.edit();
    itens.fieldByName("ID_GRUPO").setAsInteger(2);
    EXPECT_EQ(itens.fieldByName("TX_ROTULO").asString(), QStringLiteral("Parafuso / Tintas"))
        << "recomputed after each field change";
    // Choosing the looked-up text sets the key.
    itens.fieldByName("TX_GRUPO").setAsString("Ferragens");
    EXPECT_EQ(itens.fieldByName("ID_GRUPO").asInteger(), 1);
    itens.post();
    // valueAt counts rows from 0 and does not move the cursor: row 2 is item 12 and row 3 is item
    // 13, both in group 2.
    EXPECT_EQ(itens.valueAt(2, itens.fieldByName("TX_GRUPO")).toString(), QStringLiteral("Tintas"));
    EXPECT_EQ(itens.valueAt(3, itens.fieldByName("TX_ROTULO")).toString(), QStringLiteral("D'água / Tintas"));
}

TEST_F(DatasetTest, LocateLookupAndBookmarks) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY ID_ITEM");
    q.open();
    // The two flags let lowercase "tinta" find "Tinta azul"; without them the search below fails.
    EXPECT_TRUE(q.locate("TX_NOME", "tinta", {true, true}));
    EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), 12);
    EXPECT_FALSE(q.locate("TX_NOME", "tinta"));
    EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), 12) << "a failed locate does not move";
    // Several fields are joined by ';' and matched against the values in the same order.
    EXPECT_TRUE(q.locate("ID_GRUPO;TX_NOME", {1, "Porca"}));
    const Bookmark b = q.bookmark();
    q.first();
    EXPECT_TRUE(q.gotoBookmark(b));
    EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), 11);
    EXPECT_EQ(q.lookup("ID_ITEM", 13, "TX_NOME").toString(), QStringLiteral("D'água"));
    // The string "13" is converted to match the integer key.
    EXPECT_EQ(q.lookup("ID_ITEM", "13", "TX_NOME").toString(), QStringLiteral("D'água"));
    EXPECT_TRUE(q.lookup("ID_ITEM", 99, "TX_NOME").isNull());
    EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), 11) << "lookup does not move";
}

// A list a new row is being typed into still answers lookups from the rows it holds, before, while
// and after the row is typed: the row not saved yet is none of them.
TEST_F(DatasetTest, ALookupWhileARowIsBeingInsertedSeesTheSavedRows) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY ID_ITEM");
    q.open();
    const auto procurar = [&] {
        EXPECT_EQ(q.lookup("ID_ITEM", 13, "TX_NOME").toString(), QStringLiteral("D'água"));
        EXPECT_EQ(q.lookup("ID_ITEM", 10, "TX_NOME").toString(), QStringLiteral("Parafuso"));
        EXPECT_TRUE(q.lookup("ID_ITEM", 14, "TX_NOME").isNull()) << "not saved";
    };
    // Each round begins a new row, first with insert at row 1 and then with append at the end.
    for (const bool noFim : {false, true}) {
        SCOPED_TRACE(noFim);
        q.first();
        procurar();
        if (noFim)
            q.append();
        else
            q.insert();
        procurar();
        // Id 14 is in the unsaved buffer only, so the lookup must still return null.
        q.fieldByName("ID_ITEM").setAsInteger(14);
        procurar();
        q.cancel();
        procurar();
    }
}

TEST_F(DatasetTest, DataSourceEventsAndDisableControls) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY ID_ITEM");
    DataSource dts(&q);
    int changes = 0, scrolls = 0;
    QObject::connect(&dts, &DataSource::dataSetChanged, [&] { ++changes; });
    QObject::connect(&dts, &DataSource::scrolled, [&] { ++scrolls; });
    q.open();
    // Opening signals one change. Scrolls are held back while controls are disabled, and
    // enableControls signals one more change.
    EXPECT_EQ(changes, 1);
    q.disableControls();
    for (q.first(); !q.eof(); q.next()) {
    }
    EXPECT_EQ(scrolls, 0) << "no storm inside a loop";
    q.enableControls();
    EXPECT_EQ(changes, 2);
}

TEST_F(DatasetTest, ScratchQueryExecutesAndCommits) {
    Query q(database, "qryConsulta");
    q.setSQL("UPDATE T_ITENS SET VL_PRECO = VL_PRECO * 2 WHERE ID_GRUPO = :G");
    q.setParam("G", 1);
    q.execSQL();
    // Group 1 has two items, so two rows change and item 10 doubles from 0.5 to 1.0.
    EXPECT_EQ(q.rowsAffected(), 2);
    EXPECT_DOUBLE_EQ(committedValue("SELECT VL_PRECO FROM T_ITENS WHERE ID_ITEM = 10").toDouble(), 1.0);
    q.setSQL("SELECT SUM(VL_PRECO) AS TOTAL FROM T_ITENS");
    q.open();
    // Item 11 doubled to 0.5, so the sum is 1.0 + 0.5 + 59.9 + 12.
    EXPECT_DOUBLE_EQ(q.fieldByName("TOTAL").asFloat(), 1.0 + 0.5 + 59.9 + 12);
    q.close();
}

TEST_F(DatasetTest, GuardKeepsSeveralPostsTogether) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_GRUPOS ORDER BY ID_GRUPO");
    q.open();
    {
        // The guard leaves scope without a commit after the failure, and the count of 2 shows that
        // group 3 went back with it.
        fb::TransactionGuard guard(database.connection());
        q.append();
        q.fieldByName("ID_GRUPO").setAsInteger(3);
        q.post();
        q.append();
        q.fieldByName("ID_GRUPO").setAsInteger(1); // fails: duplicate
        EXPECT_THROW(q.post(), fb::FirebirdError);
        q.cancel();
    }
    EXPECT_EQ(countRows("T_GRUPOS"), 2) << "the first post went back with the failed one";
}

TEST(MemTableTest, TabTextLoaderAndEditing) {
    MemTable t("tblEtiquetas");
    t.addField("NR_QUANTIDADE", FieldType::Integer);
    // TX_DESCRICAO is not declared and comes from the header line. CRLF and LF both end a line,
    // and the blank line at the end adds no row, so n is 2.
    const int n = t.loadFromTabText(QStringLiteral("TX_DESCRICAO\tNR_QUANTIDADE\r\nAção\t3\nBola\t\n\n"));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(t.recordCount(), 2);
    t.first();
    EXPECT_EQ(t.fieldByName("TX_DESCRICAO").asString(), QStringLiteral("Ação"));
    EXPECT_EQ(t.fieldByName("NR_QUANTIDADE").asInteger(), 3);
    t.next();
    // An empty cell loads as null.
    EXPECT_TRUE(t.fieldByName("NR_QUANTIDADE").isNull());
    t.remove();
    EXPECT_EQ(t.recordCount(), 1);
    // "xyz" cannot be an integer, so the whole load is refused and the table keeps its one row.
    EXPECT_THROW(t.loadFromTabText(QStringLiteral("NR_QUANTIDADE\nxyz\n")), DatasetError);
    EXPECT_EQ(t.recordCount(), 1) << "a bad line adds nothing";
    t.emptyTable();
    EXPECT_TRUE(t.isEmpty());
}

TEST(MemTableTest, NumbersIntoIntegerFieldsKeepTheirRange) {
    MemTable t("tblQuantidades");
    t.addField("NR_QUANTIDADE", FieldType::Integer);
    t.addField("NR_GRANDE", FieldType::LargeInt);
    t.open();
    t.append();
    Field& small = t.fieldByName("NR_QUANTIDADE");
    Field& large = t.fieldByName("NR_GRANDE");
    // A fraction is cut toward zero, so 3.7 becomes 3.
    small.setValue(3.7);
    EXPECT_EQ(small.asInteger(), 3);
    // Exactly the int minimum is accepted; the failed writes below must leave it unchanged.
    small.setValue(-2147483648.0);
    EXPECT_EQ(small.asInteger(), std::numeric_limits<int>::min());
    large.setValue(9.0e15);
    EXPECT_EQ(large.asLargeInt(), 9'000'000'000'000'000LL);
    // Each of these values lies just outside the int range or is no number at all (infinity, NaN).
    for (double v : {2147483648.0, -2147483649.0, 1e19, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(small.setValue(v), DatasetError) << v;
        EXPECT_EQ(small.asInteger(), std::numeric_limits<int>::min()) << "a refused value changes nothing";
    }
    // 2^40 fits in qint64 but not in int.
    EXPECT_THROW(small.setValue(QVariant::fromValue(qint64(1) << 40)), DatasetError);
    // 9.3e18 is already above the qint64 maximum of about 9.22e18.
    for (double v : {9.3e18, -1e19, 1e300})
        EXPECT_THROW(large.setValue(v), DatasetError) << v;
    EXPECT_EQ(large.asLargeInt(), 9'000'000'000'000'000LL);
}

TEST(MemTableTest, Windows1252File) {
    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    // The single byte \xC9 is not valid UTF-8, so the loader must read the file as Windows-1252,
    // where it is É.
    f.write("TX_DESCRICAO\n\xC9rica\n");
    f.close();
    MemTable t;
    t.loadFromTabFile(f.fileName());
    EXPECT_EQ(t.fieldByName("TX_DESCRICAO").asString(), QStringLiteral("Érica"));
}

} // namespace

namespace {

TEST_F(DatasetTest, AStatementThatFailedToPrepareIsNotKept) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_AINDA_NAO_EXISTE");
    // The failed prepare must not be kept, or the open after the table is created would fail the
    // same way.
    EXPECT_THROW(q.open(), fb::FirebirdError);
    fb::ScriptRunner(conn()).run("CREATE TABLE T_AINDA_NAO_EXISTE (ID INTEGER);");
    database.commit();
    q.open();
    EXPECT_TRUE(q.active()) << "the next open prepares again";
}

} // namespace

namespace {

TEST_F(DatasetTest, DetailClosedWithItsMasterComesBackWithIt) {
    Query master(database, "master");
    master.setSQL("SELECT * FROM T_GRUPOS ORDER BY ID_GRUPO");
    DataSource dts(&master);
    Query detail(database, "detail");
    detail.setSQL("SELECT * FROM T_ITENS WHERE ID_GRUPO = :ID_GRUPO ORDER BY ID_ITEM");
    detail.setMasterSource(&dts);
    master.open();
    detail.open();
    master.close();
    EXPECT_FALSE(detail.active());
    master.open();
    // A detail that closed only because its master closed opens again with it and reads group 1's
    // two items.
    EXPECT_TRUE(detail.active());
    EXPECT_EQ(detail.recordCount(), 2);
    // A detail closed on its own stays closed.
    detail.close();
    master.close();
    master.open();
    EXPECT_FALSE(detail.active());
}

} // namespace
