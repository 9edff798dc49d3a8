// Rows read as the cursor reaches them: a list longer than one batch behaves as if it were read
// whole, and finding a row by its key does not walk the list.
#include "platform/dataset/DataSource.h"
#include "platform/firebird/TempoBanco.h"
#include "test_dataset_fixture.h"

#include <QCoreApplication>
#include <QSet>
#include <gtest/gtest.h>

using namespace ds;

namespace {

constexpr int kItens = 1000; // five batches
constexpr int kGrupos = 500;

class SobDemandaTest : public dataset_teste::TabelasTest {
protected:
    void SetUp() override {
        criarTabelas(QStringLiteral("TL_TEXTO BLOB SUB_TYPE 1"));
        fb::Transaction tr(conn());
        conn().executeImmediate(
            QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                           "WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO T_GRUPOS VALUES (:I, 'Grupo ' || :I); I = I + 1; END "
                           "I = 1; WHILE (I <= %2) DO BEGIN "
                           "INSERT INTO T_ITENS VALUES (:I, MOD(:I - 1, %1) + 1, "
                           "'Item ' || LPAD(:I, 5, '0'), IIF(MOD(:I, 2) = 0, "
                           "'Texto longo do item ' || :I, NULL)); I = I + 1; END END")
                .arg(kGrupos)
                .arg(kItens),
            &tr);
        tr.commit();
        abrirBanco();
    }

    // The ids the cursor meets from the first row to the last.
    static QList<int> percorrer(Query& q) {
        QList<int> ids;
        for (q.first(); !q.eof(); q.next())
            ids << q.fieldByName("ID_ITEM").asInteger();
        return ids;
    }

    // The groups and, following the current one, their items (neither open).
    struct GruposEItens {
        Query grupos, itens;
        DataSource dtsGrupos;
        explicit GruposEItens(Database& db) : grupos(db, "grupos"), itens(db, "itens"), dtsGrupos(&grupos) {
            grupos.setSQL("SELECT * FROM T_GRUPOS ORDER BY ID_GRUPO");
            itens.setSQL("SELECT * FROM T_ITENS WHERE ID_GRUPO = :ID_GRUPO ORDER BY ID_ITEM");
            itens.setMasterSource(&dtsGrupos);
        }
    };

    static QList<int> intervalo(int de, int ate) {
        QList<int> out;
        for (int i = de; i <= ate; ++i)
            out << i;
        return out;
    }
};

TEST_F(SobDemandaTest, OpeningReadsOneBatchAndTheCursorReadsTheRestOnce) {
    for (const char* sql : {"SELECT * FROM T_ITENS ORDER BY ID_ITEM", "SELECT * FROM T_ITENS"}) {
        SCOPED_TRACE(sql);
        Query q(database, "qry");
        q.setSQL(sql);
        q.open();
        EXPECT_EQ(q.fetchedCount(), Dataset::kFetchBatch);
        EXPECT_FALSE(q.allFetched());
        QList<int> ids = percorrer(q);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, intervalo(1, kItens));
        EXPECT_TRUE(q.allFetched());
        EXPECT_EQ(q.recordCount(), kItens);
    }
}

TEST_F(SobDemandaTest, CountsAgreeWithTheRows) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS WHERE ID_GRUPO <= :G ORDER BY ID_ITEM");
    q.setParam("G", 300);
    q.open();
    EXPECT_EQ(q.serverCount(), 600) << "counted without reading";
    EXPECT_LT(q.fetchedCount(), 600);
    EXPECT_EQ(q.recordCount(), 600);
    EXPECT_EQ(percorrer(q).size(), 600);
    q.last();
    EXPECT_EQ(q.recNo(), 600);
    EXPECT_TRUE(q.eof());
}

TEST_F(SobDemandaTest, RowsWrittenWhileTheListIsPartlyReadShowOnce) {
    for (const char* sql : {"SELECT * FROM T_ITENS ORDER BY ID_ITEM", "SELECT * FROM T_ITENS"}) {
        SCOPED_TRACE(sql);
        Query q(database, "qry");
        q.setSQL(sql);
        q.open();
        q.append();
        q.fieldByName("ID_ITEM").setAsInteger(kItens + 1);
        q.fieldByName("TX_NOME").setAsString("Novo");
        q.post();
        ASSERT_FALSE(q.allFetched());
        ASSERT_TRUE(q.locate("ID_ITEM", 5));
        q.edit();
        q.fieldByName("TX_NOME").setAsString("Mudado");
        q.post();
        ASSERT_TRUE(q.locate("ID_ITEM", 7));
        q.remove();

        QList<int> ids = percorrer(q);
        std::sort(ids.begin(), ids.end());
        QList<int> esperado = intervalo(1, kItens + 1);
        esperado.removeOne(7);
        EXPECT_EQ(ids, esperado);
        EXPECT_EQ(q.recordCount(), kItens);
        ASSERT_TRUE(q.locate("ID_ITEM", 5));
        EXPECT_EQ(q.fieldByName("TX_NOME").asString(), "Mudado");
        EXPECT_FALSE(q.locate("ID_ITEM", 7));
        executeSql(database, "DELETE FROM T_ITENS WHERE ID_ITEM = " + QString::number(kItens + 1));
        executeSql(database, "INSERT INTO T_ITENS (ID_ITEM, ID_GRUPO, TX_NOME) VALUES (7, 1, 'Item 00007')");
        executeSql(database, "UPDATE T_ITENS SET TX_NOME = 'Item 00005' WHERE ID_ITEM = 5");
    }
}

TEST_F(SobDemandaTest, BookmarksHoldAcrossReads) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY ID_ITEM");
    q.open();
    q.setRecNo(10);
    const Bookmark cedo = q.bookmark();
    q.setRecNo(900);
    EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), 900);
    const Bookmark tarde = q.bookmark();
    EXPECT_TRUE(q.gotoBookmark(cedo));
    EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), 10);
    q.setRecNo(kItens);
    EXPECT_TRUE(q.bookmarkValid(tarde));
    EXPECT_TRUE(q.gotoBookmark(tarde));
    EXPECT_EQ(q.recNo(), 900);
    q.remove();
    EXPECT_FALSE(q.bookmarkValid(tarde));
    EXPECT_FALSE(q.gotoBookmark(tarde));
    EXPECT_TRUE(q.gotoBookmark(cedo));
    EXPECT_EQ(q.recNo(), 10);
}

TEST_F(SobDemandaTest, DetailFollowsAPartlyReadMaster) {
    GruposEItens g(database);
    Query &grupos = g.grupos, &itens = g.itens;
    grupos.open();
    itens.open();
    ASSERT_FALSE(grupos.allFetched());
    for (int grupo : {1, 250, 499, 3}) {
        SCOPED_TRACE(grupo);
        ASSERT_TRUE(grupos.locate("ID_GRUPO", grupo));
        EXPECT_EQ(percorrer(itens), (QList<int>{grupo, grupo + kGrupos}));
    }
    grupos.last();
    EXPECT_EQ(percorrer(itens), (QList<int>{kGrupos, 2 * kGrupos}));
}

TEST_F(SobDemandaTest, DetailsOfAMasterWalkedInCodeAreReadWhenUsed) {
    GruposEItens g(database);
    Query &grupos = g.grupos, &itens = g.itens;
    DataSource dtsItens(&itens);
    int leituras = 0;
    QObject::connect(&dtsItens, &DataSource::dataSetChanged, [&] { ++leituras; });
    grupos.open();
    itens.open();
    QCoreApplication::processEvents();
    leituras = 0;
    for (int i = 0; i < 300; ++i)
        grupos.next();
    EXPECT_LE(leituras, 16) << "the walk did not read the detail at every row";
    EXPECT_EQ(percorrer(itens), (QList<int>{301, 301 + kGrupos})) << "read when used";
    // Walked again and left: the loop's next turn shows the controls the master's current rows.
    for (int i = 0; i < 100; ++i)
        grupos.prior();
    QCoreApplication::processEvents();
    EXPECT_EQ(itens.fieldByName("ID_GRUPO").asInteger(), 201);
    EXPECT_EQ(itens.fetchedCount(), 2);
    EXPECT_LE(leituras, 20);
    // A single move, as a click makes it, is followed at once.
    leituras = 0;
    grupos.next();
    EXPECT_EQ(leituras, 1);
}

TEST_F(SobDemandaTest, ADetailOutOfViewReadsWhenShownOrUsed) {
    GruposEItens g(database);
    Query &grupos = g.grupos, &itens = g.itens;
    // A grid of the detail on a page, and a nested detail that nothing shows.
    DataSource dtsItens(&itens);
    bool pagina = false;
    dtsItens.setShownWhen([&] { return pagina; });
    int leituras = 0;
    QObject::connect(&dtsItens, &DataSource::dataSetChanged, [&] { ++leituras; });
    Query outro(database, "outro");
    outro.setSQL("SELECT * FROM T_GRUPOS WHERE ID_GRUPO = :ID_GRUPO");
    outro.setMasterSource(&dtsItens);
    grupos.open();
    itens.open();
    outro.open();
    QCoreApplication::processEvents();

    leituras = 0;
    for (int i = 0; i < 5; ++i) {
        grupos.next();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(leituras, 0) << "nothing in view: no read at each move";
    EXPECT_EQ(percorrer(itens), (QList<int>{6, 6 + kGrupos})) << "read when used";
    EXPECT_EQ(outro.fieldByName("ID_GRUPO").asInteger(), 6) << "the nested detail too";

    // In view: each move is followed at once.
    pagina = true;
    leituras = 0;
    grupos.next();
    EXPECT_EQ(leituras, 1);
    EXPECT_EQ(itens.fieldByName("ID_GRUPO").asInteger(), 7);

    // Out of view again, but the nested detail is shown: followed at once for it.
    pagina = false;
    DataSource dtsOutro(&outro);
    QObject::connect(&dtsOutro, &DataSource::dataSetChanged, [] {});
    leituras = 0;
    grupos.next();
    EXPECT_EQ(leituras, 1);
    QObject::disconnect(&dtsOutro, nullptr, nullptr, nullptr);

    // A handler following the detail's rows is always served at once.
    leituras = 0;
    itens.afterScroll = [](Dataset&) {};
    grupos.next();
    EXPECT_EQ(leituras, 1);
    itens.afterScroll = nullptr;

    // Left to be read: a refresh of the master, its close and its reopening answer as they stand.
    leituras = 0;
    grupos.next();
    EXPECT_EQ(leituras, 0);
    grupos.close();
    EXPECT_FALSE(itens.active());
    grupos.open();
    EXPECT_EQ(percorrer(itens), (QList<int>{1, 1 + kGrupos}));
}

TEST_F(SobDemandaTest, LookupsAndMissingKeysDoNotReadTheWholeList) {
    Query lista(database, "lista");
    lista.setSQL("SELECT * FROM T_ITENS ORDER BY ID_ITEM");
    lista.open();
    Query grupos(database, "grupos");
    grupos.setSQL("SELECT * FROM T_GRUPOS ORDER BY ID_GRUPO");
    grupos.addLookupField("TX_PRIMEIRO", FieldType::String, 40, "ID_GRUPO", lista, "ID_GRUPO", "TX_NOME");
    grupos.open();
    ASSERT_TRUE(grupos.locate("ID_GRUPO", 400));
    EXPECT_EQ(grupos.fieldByName("TX_PRIMEIRO").asString(), "Item 00400");
    EXPECT_EQ(lista.lookup("ID_ITEM", 950, "TX_NOME").toString(), "Item 00950");
    EXPECT_TRUE(lista.lookup("ID_ITEM", kItens + 3, "TX_NOME").isNull());
    EXPECT_FALSE(lista.locate("ID_ITEM", kItens + 3));
    EXPECT_FALSE(lista.locate("TX_NOME", QStringLiteral("Não existe")));
    EXPECT_LT(lista.fetchedCount(), kItens) << "answered by the server";
    // A value written is what the next lookup sees.
    ASSERT_TRUE(lista.locate("ID_ITEM", 3));
    lista.edit();
    lista.fieldByName("TX_NOME").setAsString("Trocado");
    lista.post();
    executeSql(database, "UPDATE T_ITENS SET TX_NOME = 'Outro' WHERE ID_ITEM = 960");
    EXPECT_EQ(lista.lookup("ID_ITEM", 3, "TX_NOME").toString(), "Trocado");
    EXPECT_EQ(lista.lookup("ID_ITEM", 960, "TX_NOME").toString(), "Outro");
    ASSERT_TRUE(lista.locate("ID_ITEM", 960));
    EXPECT_EQ(lista.fieldByName("TX_NOME").asString(), "Outro");
    EXPECT_LT(lista.fetchedCount(), kItens) << "a key far down is reached without the rows up to it";
    lista.prior();
    EXPECT_EQ(lista.fieldByName("ID_ITEM").asInteger(), 959) << "in its place";
}

TEST_F(SobDemandaTest, AFilteredListAnswersALookupByItsKeyWithoutReadingItAll) {
    Query lista(database, "lista");
    lista.setSQL("SELECT * FROM T_ITENS");
    lista.setKeyFields("ID_ITEM");
    lista.open();
    // The item's group, as a window narrows its product list to those bought.
    const int grupo = (950 - 1) % kGrupos + 1;
    lista.setFilter(Condition::eq("ID_GRUPO", grupo));
    lista.setFiltered(true);
    EXPECT_EQ(lista.lookup("ID_ITEM", 950, "TX_NOME").toString(), "Item 00950");
    EXPECT_TRUE(lista.lookup("ID_ITEM", 951, "TX_NOME").isNull()) << "another group: filtered out";
    EXPECT_TRUE(lista.lookup("ID_ITEM", kItens + 3, "TX_NOME").isNull());
    EXPECT_LT(lista.fetchedCount(), kItens) << "answered by the server";
    // A filter only this program can run is run on the rows read.
    lista.setFiltered(false);
    lista.setFilter(Condition());
    lista.onFilterRecord = [](Dataset& d) { return d.fieldByName("ID_ITEM").asInteger() % 2 == 0; };
    lista.setFiltered(true);
    EXPECT_EQ(lista.lookup("ID_ITEM", 952, "TX_NOME").toString(), "Item 00952");
    EXPECT_TRUE(lista.lookup("ID_ITEM", 953, "TX_NOME").isNull());
}

TEST_F(SobDemandaTest, TheCursorComesBackAfterItsTransactionEnds) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY ID_ITEM");
    q.open();
    database.connection().transaction().commit();
    EXPECT_EQ(percorrer(q), intervalo(1, kItens));
}

TEST_F(SobDemandaTest, TextsAreReadWhenTheirFieldIs) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY ID_ITEM");
    q.open();
    ASSERT_TRUE(q.locate("ID_ITEM", 4));
    EXPECT_EQ(q.fieldByName("TL_TEXTO").asString(), "Texto longo do item 4");
    q.next();
    EXPECT_TRUE(q.fieldByName("TL_TEXTO").isNull());
    // A row saved without touching its text keeps it; a text written is read back.
    ASSERT_TRUE(q.locate("ID_ITEM", 6));
    q.edit();
    q.fieldByName("TX_NOME").setAsString("Outro");
    q.post();
    q.next();
    q.edit();
    q.fieldByName("TL_TEXTO").setAsString("Novo texto");
    q.post();
    EXPECT_EQ(
        fb::selectValue(database.connection(), "SELECT TL_TEXTO FROM T_ITENS WHERE ID_ITEM = 6").toString(),
        "Texto longo do item 6");
    q.refresh();
    EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), 7);
    EXPECT_EQ(q.fieldByName("TL_TEXTO").asString(), "Novo texto");
    ASSERT_TRUE(q.locate("TL_TEXTO", "Texto longo do item 8"));
    EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), 8);
}

// Each case: the fields, the values, the options and the id found (0: none).
struct Busca {
    const char* campos;
    QVariantList valores;
    LocateOptions opcoes;
    int id;
};

TEST_F(SobDemandaTest, LocateByKeyFindsTheFirstRowInOrder) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY TX_NOME DESC");
    q.open();
    const Busca casos[] = {
        {"ID_ITEM", {950}, {}, 950},
        {"ID_ITEM", {QStringLiteral("951")}, {}, 951},
        {"ID_ITEM", {952.0}, {}, 952},
        {"ID_ITEM", {kItens + 5}, {}, 0},
        {"ID_GRUPO", {3}, {}, 503}, // two rows of the group: the first in the list's order
        {"ID_GRUPO;ID_ITEM", {3, 3}, {}, 3},
        {"TX_NOME", {QStringLiteral("Item 00012")}, {}, 12},
        {"TX_NOME", {QStringLiteral("item 00012")}, {}, 0},
        {"TX_NOME", {QStringLiteral("item 00012")}, {true, false}, 12},
        {"TX_NOME", {QStringLiteral("ITEM 0001")}, {true, true}, 19},
        {"TX_NOME", {QStringLiteral("Item 0001")}, {false, true}, 19},
        {"TX_NOME", {QStringLiteral("Item 1")}, {false, true}, 0},
        {"TL_TEXTO", {QVariant()}, {}, 999},
    };
    for (const Busca& c : casos) {
        SCOPED_TRACE(std::string(c.campos) + " " + c.valores.first().toString().toStdString());
        q.first();
        EXPECT_EQ(q.locate(c.campos, c.valores, c.opcoes), c.id != 0);
        if (c.id) {
            EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), c.id);
        }
    }
    // A key changed or a row added after the search looked once is still found by its new key.
    ASSERT_TRUE(q.locate("ID_ITEM", 10));
    q.edit();
    q.fieldByName("ID_GRUPO").setAsInteger(900);
    q.post();
    q.append();
    q.fieldByName("ID_ITEM").setAsInteger(kItens + 1);
    q.fieldByName("ID_GRUPO").setAsInteger(900);
    q.post();
    q.first();
    ASSERT_TRUE(q.locate("ID_GRUPO", 900));
    EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), 10);
    ASSERT_TRUE(q.locate("ID_ITEM", 10));
    q.remove();
    ASSERT_TRUE(q.locate("ID_GRUPO", 900));
    EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), kItens + 1);
    // A filter hides rows from the search too.
    q.onFilterRecord = [](Dataset& d) { return d.fieldByName("ID_ITEM").asInteger() % 2 == 0; };
    q.setFiltered(true);
    EXPECT_FALSE(q.locate("ID_ITEM", 11));
    EXPECT_TRUE(q.locate("ID_ITEM", 12));
    EXPECT_TRUE(q.locate("TX_NOME", QStringLiteral("ITEM 0001"), {true, true}));
    EXPECT_EQ(q.fieldByName("ID_ITEM").asInteger(), 18);
}

// The beginning of a text typed in a search box: the first row in the list's order that begins
// with it, whether or not the list runs in the order of that text (a list ordered by it is
// searched by halving; any other by an index).
TEST_F(SobDemandaTest, TheBeginningOfATextFindsTheFirstRowInTheListsOrder) {
    fb::ScriptRunner(conn()).run(QStringLiteral(R"(
        CREATE TABLE T_NOMES (ID INTEGER NOT NULL, TX_NOME VARCHAR(40), CONSTRAINT PK_T_NOMES PRIMARY KEY (ID));
        INSERT INTO T_NOMES VALUES (1, NULL);
        INSERT INTO T_NOMES VALUES (2, 'abacate');
        INSERT INTO T_NOMES VALUES (3, 'Abacaxi');
        INSERT INTO T_NOMES VALUES (4, 'ABACAXI ROXO');
        INSERT INTO T_NOMES VALUES (5, 'Ábaco');
        INSERT INTO T_NOMES VALUES (6, 'banana');
        INSERT INTO T_NOMES VALUES (7, 'Banana');
        INSERT INTO T_NOMES VALUES (8, 'caju');
        INSERT INTO T_NOMES VALUES (9, 'Caju 2');
        INSERT INTO T_NOMES VALUES (10, 'ábaco miúdo');
    )"));
    // The row each search must find: the first, walking the list, whose text begins with it.
    const auto primeiro = [](Query& q, const QString& texto, Qt::CaseSensitivity caixa) {
        for (q.first(); !q.eof(); q.next())
            if (!q.fieldByName("TX_NOME").isNull() &&
                q.fieldByName("TX_NOME").asString().startsWith(texto, caixa))
                return q.fieldByName("ID").asInteger();
        return 0;
    };
    const char* textos[] = {"a",   "A", "abacax", "Abacaxi", "abacaxi r", "ÁBACO", "ábaco m",
                            "Ába", "b", "banana", "CAJU",    "caju 2",    "d",     "abacatee"};
    const char* ordens[] = {"ORDER BY TX_NOME", "ORDER BY UPPER(TX_NOME), ID", "ORDER BY TX_NOME DESC"};
    for (const char* ordem : ordens) {
        Query q(database, "qry");
        q.setSQL(QStringLiteral("SELECT * FROM T_NOMES %1").arg(ordem));
        q.open();
        int achados = 0;
        for (const char* t : textos)
            for (const bool semCaixa : {true, false}) {
                const QString texto = QString::fromUtf8(t);
                SCOPED_TRACE(std::string(ordem) + " / " + t + (semCaixa ? " (sem caixa)" : ""));
                const int id = primeiro(q, texto, semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive);
                q.first();
                EXPECT_EQ(q.locate("TX_NOME", texto, LocateOptions{semCaixa, true}), id != 0);
                if (id) {
                    EXPECT_EQ(q.fieldByName("ID").asInteger(), id);
                    ++achados;
                }
            }
        EXPECT_EQ(achados, 19);
        // A row edited out of the list's order is found where it stands, and no longer by its old text.
        ASSERT_TRUE(q.locate("ID", 8));
        q.edit();
        q.fieldByName("TX_NOME").setAsString(QStringLiteral("Abacaxi verde"));
        q.post();
        ASSERT_TRUE(q.locate("TX_NOME", QStringLiteral("caju"), LocateOptions{true, true}));
        EXPECT_EQ(q.fieldByName("ID").asInteger(), 9);
        ASSERT_TRUE(q.locate("TX_NOME", QStringLiteral("abacaxi v"), LocateOptions{true, true}));
        EXPECT_EQ(q.fieldByName("ID").asInteger(), 8);
        q.edit();
        q.fieldByName("TX_NOME").setAsString(QStringLiteral("caju"));
        q.post();
    }
    // A list longer than what was read: a text no row begins with is answered by the server without
    // reading the rest; one that some row begins with reads on until the row shows up, once.
    Query itens(database, "itens");
    itens.setSQL("SELECT * FROM T_ITENS ORDER BY TX_NOME");
    itens.open();
    ASSERT_TRUE(itens.locate("ID_ITEM", 5));
    for (const bool semCaixa : {true, false}) {
        EXPECT_FALSE(itens.locate("TX_NOME", QStringLiteral("Item 2"), LocateOptions{semCaixa, true}));
        EXPECT_FALSE(itens.locate("TX_NOME", QStringLiteral("item 00001x"), LocateOptions{semCaixa, true}));
    }
    EXPECT_EQ(itens.fetchedCount(), Dataset::kFetchBatch);
    EXPECT_EQ(itens.fieldByName("ID_ITEM").asInteger(), 5);
    ASSERT_TRUE(itens.locate("TX_NOME", QStringLiteral("ITEM 0099"), LocateOptions{true, true}));
    EXPECT_EQ(itens.fieldByName("ID_ITEM").asInteger(), 990);
    ASSERT_TRUE(itens.locate("TX_NOME", QStringLiteral("item 0002"), LocateOptions{true, true}));
    EXPECT_EQ(itens.fieldByName("ID_ITEM").asInteger(), 20);
    EXPECT_EQ(percorrer(itens), intervalo(1, kItens));
}

} // namespace

namespace {

// A long list in a stable order is read in a window of it: its end, a match far down and the
// rows before them are asked of the server, and the rows held stay near the cursor.
class JanelaTest : public SobDemandaTest {
protected:
    static int id(const Query& q) { return q.fieldByName("ID_ITEM").asInteger(); }
};

TEST_F(JanelaTest, TheLastRowsAreReadWithoutTheRest) {
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY TX_NOME");
    q.open();
    q.last();
    EXPECT_EQ(id(q), kItens);
    EXPECT_TRUE(q.eof());
    EXPECT_LE(q.fetchedCount(), Dataset::kFetchBatch) << "only the end was read";
    EXPECT_TRUE(q.moreBefore());
    // Walking back meets every row once, in order, down to the first.
    QList<int> ids;
    for (; !q.bof(); q.prior())
        ids.prepend(id(q));
    EXPECT_EQ(ids, intervalo(1, kItens));
    EXPECT_FALSE(q.moreBefore());
    q.first();
    EXPECT_EQ(id(q), 1);
    // A list without a plain order is read whole, as before.
    Query semOrdem(database, "qry2");
    semOrdem.setSQL("SELECT * FROM T_ITENS ORDER BY ID_GRUPO, ID_ITEM");
    semOrdem.open();
    semOrdem.last();
    EXPECT_EQ(semOrdem.fetchedCount(), kItens);
    EXPECT_FALSE(semOrdem.moreBefore());
}

TEST_F(JanelaTest, ASearchPastTheRowsReadFindsTheListsFirstMatch) {
    // Names spelt in mixed case, repeated in pairs: the first in the list's order is found.
    fb::Transaction tr(conn());
    conn().executeImmediate(
        "UPDATE T_ITENS SET TX_NOME = 'item ' || LPAD(ID_ITEM, 5, '0') WHERE MOD(ID_ITEM, 3) = 0", &tr);
    conn().executeImmediate("INSERT INTO T_ITENS (ID_ITEM, ID_GRUPO, TX_NOME) VALUES (5000, 1, 'Item 00800')",
                            &tr);
    tr.commit();
    struct Caso {
        const char* texto;
        bool maiusculas;
        int esperado; // 0: none
    } casos[] = {
        {"Item 008", false, 800},  {"ITEM 00801", true, 801}, {"item 00801", false, 801},
        {"Item 00801", false, 0},  {"item 0081", true, 811},  {"iTeM 0099", true, 991},
        {"item 0099", false, 990}, {"Nenhum", true, 0},       {"Item 00800", false, 800},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        Query q(database, "qry");
        q.setSQL("SELECT * FROM T_ITENS ORDER BY TX_NOME");
        q.open();
        const bool achou = q.locate("TX_NOME", QString::fromUtf8(c.texto), LocateOptions{c.maiusculas, true});
        EXPECT_EQ(achou, c.esperado != 0);
        if (achou) {
            EXPECT_EQ(id(q), c.esperado);
        }
        EXPECT_LE(q.fetchedCount(), 2 * Dataset::kFetchBatch) << "read from the match, not up to it";
        if (achou) {
            // The rows before the match come back in order.
            const QString nome = q.fieldByName("TX_NOME").asString();
            q.prior();
            EXPECT_LT(q.fieldByName("TX_NOME").asString(), nome);
        }
    }
    // A row by its key far down, and a lookup of a row before the window.
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY TX_NOME");
    q.open();
    ASSERT_TRUE(q.locate("ID_ITEM", 950));
    EXPECT_EQ(q.fieldByName("TX_NOME").asString(), "Item 00950");
    EXPECT_LE(q.fetchedCount(), 2 * Dataset::kFetchBatch);
    EXPECT_EQ(q.lookup("ID_ITEM", 2, "TX_NOME").toString(), "Item 00002");
    EXPECT_FALSE(q.locate("ID_ITEM", 99999));
    q.refresh();
    EXPECT_EQ(id(q), 950) << "read again around the current row";
}

TEST_F(JanelaTest, TypingASearchKeyByKeyFindsTheFirstMatchAtEveryKey) {
    // Seven thousand rows with indexes on the name and the group, as a real list has them; the
    // rows are spelt as stored or in capitals, and the lists take all of them, most (a filter
    // through an index) or a tenth.
    fb::Transaction tr(conn());
    conn().executeImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1001; BEGIN WHILE (I <= 7000) DO BEGIN "
        "INSERT INTO T_ITENS (ID_ITEM, ID_GRUPO, TX_NOME) VALUES (:I, MOD(:I - 1, 500) + 1, "
        "'Item ' || LPAD(:I, 5, '0')); I = I + 1; END END",
        &tr);
    tr.commit();
    fb::ScriptRunner(conn()).run(QStringLiteral(R"(
        CREATE INDEX IX_T_ITENS_NOME ON T_ITENS (TX_NOME);
        CREATE DESCENDING INDEX IX_T_ITENS_NOME_D ON T_ITENS (TX_NOME);
        CREATE INDEX IX_T_ITENS_NOME_U ON T_ITENS COMPUTED BY (UPPER(TX_NOME));
        CREATE INDEX IX_T_ITENS_GRUPO ON T_ITENS (ID_GRUPO);
        SET STATISTICS INDEX IX_T_ITENS_GRUPO;
    )"));
    const char* listas[] = {"SELECT * FROM T_ITENS ORDER BY TX_NOME",
                            "SELECT * FROM T_ITENS WHERE ID_GRUPO > 7 ORDER BY TX_NOME",
                            "SELECT * FROM T_ITENS WHERE ID_GRUPO <= 50 ORDER BY TX_NOME"};
    // What a buyer types, key by key: each text the one before with one more key.
    const QStringList teclas{QStringLiteral("item 0050"), QStringLiteral("ITEM 06999x"),
                             QStringLiteral("Item 0000"), QStringLiteral("item 07")};
    for (const bool maiusculas : {false, true}) {
        if (maiusculas) {
            fb::Transaction up(conn());
            conn().executeImmediate("UPDATE T_ITENS SET TX_NOME = UPPER(TX_NOME)", &up);
            up.commit();
        }
        for (const char* lista : listas) {
            // The first match of each text, walking a list read whole.
            Query inteira(database, "inteira");
            inteira.setSQL(lista);
            inteira.open();
            QList<QPair<int, QString>> linhas;
            for (inteira.first(); !inteira.eof(); inteira.next())
                linhas << qMakePair(id(inteira), inteira.fieldByName("TX_NOME").asString());
            const auto primeiro = [&](const QString& texto) {
                for (const auto& [i, nome] : linhas)
                    if (nome.startsWith(texto, Qt::CaseInsensitive)) return i;
                return 0;
            };
            for (const QString& palavra : teclas) {
                SCOPED_TRACE(std::string(lista) + " / " + palavra.toStdString() +
                             (maiusculas ? " (maiúsculas)" : ""));
                Query q(database, "qry");
                q.setSQL(lista);
                q.open();
                int onde = id(q);
                for (qsizetype n = 1; n <= palavra.size(); ++n) {
                    const QString texto = palavra.left(n);
                    const int esperado = primeiro(texto);
                    const bool achou = q.locate("TX_NOME", texto, LocateOptions{true, true});
                    ASSERT_EQ(achou, esperado != 0) << texto.toStdString();
                    if (achou) onde = esperado;
                    ASSERT_EQ(id(q), onde) << texto.toStdString() << ": the cursor stays where it was";
                }
                // The list reads on from there, and back, as it stands.
                QList<int> depois, antes;
                for (int i = 0; i < 300 && !q.eof(); ++i, q.next())
                    depois << id(q);
                int k = 0;
                while (k < linhas.size() && linhas[k].first != onde)
                    ++k;
                QList<int> esperados;
                for (int i = k; i < std::min<qsizetype>(k + 300, linhas.size()); ++i)
                    esperados << linhas[i].first;
                EXPECT_EQ(depois, esperados);
                for (q.last(); !q.bof(); q.prior())
                    antes.prepend(id(q));
                EXPECT_EQ(antes.size(), linhas.size());
            }
            // A row edited to begin with the text, standing before the match: found where it stands.
            Query q(database, "qry");
            q.setSQL(lista);
            q.open();
            ASSERT_TRUE(q.locate("TX_NOME", QStringLiteral("item 0050"), LocateOptions{true, true}));
            const int antigo = id(q);
            q.first();
            const int primeiroId = id(q);
            q.edit();
            q.fieldByName("TX_NOME").setAsString(QStringLiteral("ITEM 00500 NOVO"));
            q.post();
            ASSERT_TRUE(q.locate("TX_NOME", QStringLiteral("item 0050"), LocateOptions{true, true}));
            EXPECT_EQ(id(q), primeiroId) << "not " << antigo;
            ASSERT_TRUE(q.locate("TX_NOME", QStringLiteral("item 00500 n"), LocateOptions{true, true}));
            EXPECT_EQ(id(q), primeiroId);
            fb::Transaction volta(conn());
            conn().executeImmediate(
                QStringLiteral("UPDATE T_ITENS SET TX_NOME = %1('Item ' || LPAD(ID_ITEM, 5, "
                               "'0')) WHERE ID_ITEM = %2")
                    .arg(maiusculas ? "UPPER" : "")
                    .arg(primeiroId),
                &volta);
            volta.commit();
        }
    }
    // Every name in capitals: a row spelt otherwise, added through the list after a search, is
    // found by the next one.
    Query q(database, "qry");
    q.setSQL(listas[0]);
    q.open();
    ASSERT_TRUE(q.locate("TX_NOME", QStringLiteral("item 05"), LocateOptions{true, true}));
    q.append();
    q.fieldByName("ID_ITEM").setAsInteger(9001);
    q.fieldByName("ID_GRUPO").setAsInteger(9);
    q.fieldByName("TX_NOME").setAsString(QStringLiteral("item 05zz"));
    q.post();
    ASSERT_TRUE(q.locate("TX_NOME", QStringLiteral("item 05z"), LocateOptions{true, true}));
    EXPECT_EQ(id(q), 9001);
    EXPECT_LE(q.fetchedCount(), 2 * Dataset::kFetchBatch) << "read from the match, not up to it";
}

TEST_F(JanelaTest, ADetailReadsOnceForEachRowASearchLandsOn) {
    // A search that moves the window lands on its row in one step: a detail never reads for a
    // master without a current row.
    for (const bool maiusculas : {false, true}) {
        SCOPED_TRACE(maiusculas ? "maiúsculas" : "exata");
        Query itens(database, "itens");
        itens.setSQL("SELECT * FROM T_ITENS ORDER BY TX_NOME");
        DataSource dtsItens(&itens);
        Query grupo(database, "grupo");
        grupo.setSQL("SELECT * FROM T_GRUPOS WHERE ID_GRUPO = :ID_GRUPO");
        grupo.setMasterSource(&dtsItens);
        DataSource dtsGrupo(&grupo);
        QList<int> lidos; // the group each read of the detail found (0: none)
        QObject::connect(&dtsGrupo, &DataSource::dataSetChanged,
                         [&] { lidos << (grupo.isEmpty() ? 0 : grupo.fieldByName("ID_GRUPO").asInteger()); });
        itens.open();
        grupo.open();
        QList<int> esperados;
        for (const char* texto :
             {"Item 0", "Item 008", "Item 0080", "Item 00801", "Item 009", "Item 00001"}) {
            const int antes = id(itens);
            ASSERT_TRUE(itens.locate("TX_NOME", QString::fromLatin1(texto), LocateOptions{maiusculas, true}));
            const int grupoAgora = itens.fieldByName("ID_GRUPO").asInteger();
            if (id(itens) != antes && (esperados.isEmpty() || esperados.back() != grupoAgora))
                esperados << grupoAgora;
            EXPECT_EQ(grupo.fieldByName("ID_GRUPO").asInteger(), grupoAgora) << texto;
        }
        lidos.removeFirst(); // the read at open
        EXPECT_EQ(lidos, esperados);
    }
}

TEST_F(JanelaTest, AListTheServerCannotReadInAWindowIsWalkedFromItsStart) {
    // A join whose two tables share a column name: the list cannot be wrapped to be read from a
    // value on, so it is read as it comes, every row once.
    fb::Transaction tr(conn());
    conn().executeImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 1001; BEGIN WHILE (I <= 3000) DO BEGIN "
                            "INSERT INTO T_ITENS (ID_ITEM, ID_GRUPO, TX_NOME) VALUES (:I, 1, "
                            "'Item ' || LPAD(:I, 5, '0')); I = I + 1; END END",
                            &tr);
    tr.commit();
    Query q(database, "qry");
    q.setSQL(
        "SELECT T_ITENS.*, T_GRUPOS.* FROM T_ITENS JOIN T_GRUPOS ON T_GRUPOS.ID_GRUPO = T_ITENS.ID_GRUPO "
        "ORDER BY T_ITENS.TX_NOME");
    q.open();
    EXPECT_EQ(percorrer(q), intervalo(1, 3000));
    q.last();
    EXPECT_EQ(id(q), 3000);
    EXPECT_FALSE(q.moreBefore());
    QList<int> ids;
    for (; !q.bof(); q.prior())
        ids.prepend(id(q));
    EXPECT_EQ(ids, intervalo(1, 3000));
    ASSERT_TRUE(q.locate("TX_NOME", QStringLiteral("item 0250"), LocateOptions{true, true}));
    EXPECT_EQ(id(q), 2500);
}

TEST_F(JanelaTest, WalkingALongListKeepsOnlyTheRowsNearTheCursor) {
    fb::Transaction tr(conn());
    conn().executeImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 1001; BEGIN WHILE (I <= 6000) DO BEGIN "
                            "INSERT INTO T_ITENS (ID_ITEM, ID_GRUPO, TX_NOME) VALUES (:I, 1, "
                            "'Item ' || LPAD(:I, 5, '0')); I = I + 1; END END",
                            &tr);
    tr.commit();
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY TX_NOME");
    q.open();
    QList<int> ids;
    int maisLidas = 0;
    for (q.first(); !q.eof(); q.next()) {
        ids << id(q);
        maisLidas = std::max(maisLidas, q.fetchedCount());
    }
    EXPECT_EQ(ids, intervalo(1, 6000));
    EXPECT_LE(maisLidas, Dataset::kHeldRows + 2 * Dataset::kFetchBatch);
    EXPECT_TRUE(q.moreBefore());
    // And back to the first, reading again what was let go.
    ids.clear();
    for (q.last(); !q.bof(); q.prior()) {
        ids.prepend(id(q));
        maisLidas = std::max(maisLidas, q.fetchedCount());
    }
    EXPECT_EQ(ids, intervalo(1, 6000));
    EXPECT_LE(maisLidas, Dataset::kHeldRows + 2 * Dataset::kFetchBatch);
}

TEST_F(JanelaTest, ASearchReadsTheShownColumnsOfTheRowsAroundAndTheRowItLandsOnWhole) {
    // Thirty rows share a name across the end of the rows a search reads.
    fb::Transaction tr(conn());
    conn().executeImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 5001; BEGIN WHILE (I <= 5030) DO BEGIN "
                            "INSERT INTO T_ITENS (ID_ITEM, ID_GRUPO, TX_NOME, TL_TEXTO) VALUES (:I, 9, "
                            "'Item 00810', 'Repetido ' || :I); I = I + 1; END END",
                            &tr);
    tr.commit();
    Query q(database, "qry");
    q.setSQL("SELECT * FROM T_ITENS ORDER BY TX_NOME");
    q.setWindowColumns({QStringLiteral("TX_NOME")});
    q.open();
    ASSERT_TRUE(q.locate("TX_NOME", QStringLiteral("Item 00800"), LocateOptions{false, true}));
    ASSERT_TRUE(q.moreBefore()) << "the search moved the window";
    const auto execucoes = [] { return fb::execucoesNoBanco(); };
    qint64 antes = execucoes();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(q.valueAt(i, q.fieldByName("TX_NOME")).toString(),
                  QStringLiteral("Item %1").arg(800 + i, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(execucoes(), antes) << "the shown column came with the rows";
    // The row landed on is read whole once; the next row's other columns when asked for.
    EXPECT_EQ(q.fieldByName("ID_GRUPO").asInteger(), 300);
    EXPECT_EQ(execucoes(), antes + 1);
    EXPECT_EQ(q.fieldByName("TX_NOME").asString(), QStringLiteral("Item 00800"));
    EXPECT_EQ(q.fieldByName("TL_TEXTO").asString(), QStringLiteral("Texto longo do item 800"));
    EXPECT_EQ(q.valueAt(1, q.fieldByName("ID_GRUPO")).toInt(), 301);
    EXPECT_TRUE(q.valueAt(1, q.fieldByName("TL_TEXTO")).isNull());
    antes = execucoes();
    EXPECT_EQ(q.fieldByName("ID_GRUPO").asInteger(), 300);
    EXPECT_EQ(q.valueAt(1, q.fieldByName("ID_GRUPO")).toInt(), 301);
    EXPECT_EQ(execucoes(), antes) << "a row is read whole once";

    // Editing a row of which only the name was read writes what the buyer changed, keeps the
    // rest, and is not taken for a change by another workstation.
    q.next();
    q.next();
    EXPECT_EQ(id(q), 802);
    q.edit();
    q.fieldByName("ID_GRUPO").setAsInteger(7);
    q.post();
    EXPECT_EQ(committedValue("SELECT ID_GRUPO FROM T_ITENS WHERE ID_ITEM = 802").toInt(), 7);
    EXPECT_EQ(committedValue("SELECT TL_TEXTO FROM T_ITENS WHERE ID_ITEM = 802").toString(),
              QStringLiteral("Texto longo do item 802"));

    // Reading on past the rows the search read meets every row once, shared names and all, whole.
    QList<int> ids;
    QSet<int> grupos;
    for (; !q.eof(); q.next()) {
        ids << id(q);
        if (id(q) > 5000) grupos << q.fieldByName("ID_GRUPO").asInteger();
    }
    QList<int> esperados = intervalo(802, 1000);
    esperados.insert(esperados.indexOf(811), 30, 0);
    for (int i = 0; i < 30; ++i)
        esperados[esperados.indexOf(0)] = 5001 + i;
    std::sort(ids.begin() + 8, ids.begin() + 39); // the shared name's rows, in any order
    std::sort(esperados.begin() + 8, esperados.begin() + 39);
    EXPECT_EQ(ids, esperados);
    EXPECT_EQ(grupos, QSet<int>{9});

    // A row deleted at another workstation after the search keeps what was read of it.
    q.close();
    q.open();
    ASSERT_TRUE(q.locate("TX_NOME", QStringLiteral("Item 0095"), LocateOptions{false, true}));
    ASSERT_EQ(q.recNo(), 1) << "the search moved the window";
    {
        fb::Connection outra;
        outra.open(db.params());
        fb::Transaction t2(outra);
        outra.executeImmediate("DELETE FROM T_ITENS WHERE ID_ITEM = 951", &t2);
        t2.commit();
    }
    EXPECT_EQ(q.valueAt(1, q.fieldByName("TX_NOME")).toString(), QStringLiteral("Item 00951"));
    EXPECT_TRUE(q.valueAt(1, q.fieldByName("ID_GRUPO")).isNull());

    // A list with calculated fields reads its rows whole: the calculation may use any column.
    Query calculada(database, "calculada");
    calculada.setSQL("SELECT * FROM T_ITENS ORDER BY TX_NOME");
    calculada.setWindowColumns({QStringLiteral("TX_NOME")});
    calculada.addCalculatedField("NR_DOBRO", FieldType::Integer);
    calculada.onCalcFields = [](Dataset& d) {
        d.fieldByName("NR_DOBRO").setAsInteger(2 * d.fieldByName("ID_GRUPO").asInteger());
    };
    calculada.open();
    ASSERT_TRUE(calculada.locate("TX_NOME", QStringLiteral("Item 00700"), LocateOptions{false, true}));
    antes = execucoes();
    EXPECT_EQ(calculada.valueAt(3, calculada.fieldByName("NR_DOBRO")).toInt(), 2 * 203);
    EXPECT_EQ(execucoes(), antes);
}

} // namespace

namespace {

// A list narrowed to a few rows far down its order, as a window narrows its quotations to the
// open ones after years of closed ones.
class JanelaFiltradaTest : public JanelaTest {
protected:
    static constexpr int kAbertos = 991; // from here on, group 0
    void SetUp() override {
        JanelaTest::SetUp();
        fb::Transaction tr(conn());
        conn().executeImmediate(
            QStringLiteral("UPDATE T_ITENS SET ID_GRUPO = 0 WHERE ID_ITEM >= %1").arg(kAbertos), &tr);
        tr.commit();
    }
};

TEST_F(JanelaFiltradaTest, TypingASearchInAFilteredListReadsFromItsFirstMatchNotUpToIt) {
    struct Caso {
        const char* texto;
        int esperado; // 0: none, the cursor stays
    } casos[] = {{"i", 991},         {"Item 0", 991},  {"item 0099", 991}, {"Item 00995", 995},
                 {"Item 00995x", 0}, {"Item 0001", 0}, {"Item 00989", 0},  {"ITEM 01000", 1000}};
    for (const bool porRegra : {false, true}) {
        SCOPED_TRACE(porRegra ? "a filter this program runs" : "a filter of the data");
        Query q(database, "qry");
        q.setSQL("SELECT * FROM T_ITENS ORDER BY TX_NOME");
        q.open();
        if (porRegra)
            q.onFilterRecord = [](Dataset& d) { return d.fieldByName("ID_GRUPO").asInteger() == 0; };
        else
            q.setFilter(Condition::eq("ID_GRUPO", 0));
        q.setFiltered(true);
        const qint64 antes = fb::buscasNoBanco();
        int onde = 0;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.texto);
            const bool achou = q.locate("TX_NOME", QString::fromLatin1(c.texto), LocateOptions{true, true});
            EXPECT_EQ(achou, c.esperado != 0);
            if (achou) onde = c.esperado;
            if (onde != 0) {
                EXPECT_EQ(id(q), onde);
            }
            EXPECT_EQ(q.fieldByName("ID_GRUPO").asInteger(), 0) << "a row the filter keeps";
        }
        if (!porRegra) {
            EXPECT_LE(fb::buscasNoBanco() - antes, 2 * Dataset::kFetchBatch) << "not the rows filtered out";
        }
        // The filtered list reads on and back as it stands; without its filter, every row is there.
        QList<int> filtrados;
        for (q.first(); !q.eof(); q.next())
            filtrados << id(q);
        EXPECT_EQ(filtrados, intervalo(kAbertos, kItens));
        q.setFiltered(false);
        EXPECT_EQ(percorrer(q), intervalo(1, kItens));
    }
}

TEST_F(JanelaFiltradaTest, AFilterSetOnAListReadsFromTheFirstRowItKeeps) {
    struct Caso {
        int grupo;
        QList<int> mantidos;
    } casos[] = {{0, intervalo(kAbertos, kItens)}, {12345, {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.grupo);
        Query q(database, "qry");
        q.setSQL("SELECT * FROM T_ITENS ORDER BY TX_NOME");
        q.open();
        const qint64 antes = fb::buscasNoBanco();
        q.setFilter(Condition::eq("ID_GRUPO", c.grupo));
        q.setFiltered(true);
        EXPECT_EQ(q.eof(), c.mantidos.isEmpty());
        if (!c.mantidos.isEmpty()) {
            EXPECT_EQ(id(q), c.mantidos.first());
        }
        EXPECT_EQ(q.recordCount(), c.mantidos.size());
        EXPECT_LE(fb::buscasNoBanco() - antes, 2 * Dataset::kFetchBatch) << "not the rows filtered out";
        // Walked both ways, and from its end, it holds what the filter keeps.
        QList<int> ids, volta;
        for (q.first(); !q.eof(); q.next())
            ids << id(q);
        EXPECT_EQ(ids, c.mantidos);
        for (q.last(); !q.bof(); q.prior())
            volta.prepend(id(q));
        EXPECT_EQ(volta, c.mantidos);
        // The same list opened with its filter on, and every row once the filter is off.
        q.close();
        q.open();
        EXPECT_EQ(q.recordCount(), c.mantidos.size());
        q.setFiltered(false);
        EXPECT_EQ(percorrer(q), intervalo(1, kItens));
    }
}

} // namespace
