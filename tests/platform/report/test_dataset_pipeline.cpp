// Reports over live datasets: every row or the current one, read without disturbing the user's
// cursor, and a detail that follows its master through a data source, printed to PDF.

#include "ReportTestKit.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Statement.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Failures show the texts, not their bytes.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace report;
using namespace report_tests;

namespace {

class DatasetPipelineTest : public testing_support::DatabaseTest {
protected:
    ds::Database database;
    ds::Query grupos{database, "tblGrupos"};
    ds::Query usuarios{database, "tblGruposUsuarios"};
    ds::DataSource dtsGrupos{&grupos};
    ds::DataSource dtsUsuarios{&usuarios};
    QTemporaryDir dir;
    int rolagens = 0;

    void SetUp() override {
        for (const char* sql : {
                 "INSERT INTO SIS_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_USUARIO) VALUES (1, 'COMPRAS', 0)",
                 "INSERT INTO SIS_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_USUARIO) VALUES (2, 'DIRETORIA', 0)",
                 "INSERT INTO SIS_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_USUARIO) VALUES (3, 'FINANCEIRO', 0)",
                 "INSERT INTO SIS_USUARIOS (ID_USUARIO, TX_NOME, ID_GRUPO) VALUES (10, 'ANA SOUZA', 1)",
                 "INSERT INTO SIS_USUARIOS (ID_USUARIO, TX_NOME, ID_GRUPO) VALUES (11, 'BRUNO LIMA', 1)",
                 "INSERT INTO SIS_USUARIOS (ID_USUARIO, TX_NOME, ID_GRUPO) VALUES (12, 'CARLA DIAS', 3)",
             })
            fb::execute(conn(), QString::fromLatin1(sql));
        conn().autoCommit();
        database.params = db.params();
        database.open();
        grupos.setSQL("SELECT * FROM SIS_GRUPOS ORDER BY TX_DESCRICAO");
        grupos.setKeyFields("ID_GRUPO");
        grupos.afterScroll = [this](ds::Dataset&) { ++rolagens; };
        usuarios.setSQL("SELECT * FROM SIS_USUARIOS WHERE ID_GRUPO = :ID_GRUPO ORDER BY TX_NOME");
        usuarios.setMasterSource(&dtsGrupos);
        grupos.open();
        usuarios.open();
    }

    // Group names in the detail band; the users of each group, when asked, in a sub-report.
    static Layout listaDeGrupos(bool comUsuarios) {
        Layout l;
        l.pipeline = "pplGrupos";
        l.title = band(10, {textObject("GRUPOS DE USUARIOS", 0, 0, 100)});
        l.detail =
            band(6, {textObject("Grupo:", 0, 0, 20), fieldObject("pplGrupos", "TX_DESCRICAO", 20, 0, 80)});
        if (comUsuarios) {
            SubReport s;
            s.pipeline = "pplUsuarios";
            s.detail =
                band(5, {textObject("Usuario:", 10, 0, 20), fieldObject("pplUsuarios", "TX_NOME", 30, 0)});
            l.subReports = {s};
        }
        return l;
    }

    // The PDF's lines, trimmed, without the blank ones.
    QStringList imprimir(const Report& r) {
        const QString path = dir.filePath("grupos.pdf");
        QString erro;
        EXPECT_TRUE(r.exportPdf(path, &erro)) << erro.toStdString();
        QStringList linhas;
        for (const QString& l : pdfText(path).split('\n')) {
            const QString t = l.simplified();
            if (!t.isEmpty()) linhas << t;
        }
        return linhas;
    }

    QString grupoAtual() const { return grupos.fieldByName("TX_DESCRICAO").asString(); }
};

TEST_F(DatasetPipelineTest, PrintsTheRowsAskedForWithoutMovingTheUsersCursor) {
    struct Caso {
        const char* nome;
        DatasetPipeline::Range range;
        bool filtrar;
        QStringList linhas;
    };
    const Caso casos[] = {
        {"todas",
         DatasetPipeline::Range::AllRows,
         false,
         {"GRUPOS DE USUARIOS", "Grupo: COMPRAS", "Grupo: DIRETORIA", "Grupo: FINANCEIRO"}},
        {"a atual", DatasetPipeline::Range::CurrentRow, false, {"GRUPOS DE USUARIOS", "Grupo: DIRETORIA"}},
        {"as do filtro",
         DatasetPipeline::Range::AllRows,
         true,
         {"GRUPOS DE USUARIOS", "Grupo: DIRETORIA", "Grupo: FINANCEIRO"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        grupos.setFilter(ds::Condition::ge("ID_GRUPO", 2));
        grupos.setFiltered(c.filtrar);
        grupos.locate("TX_DESCRICAO", "DIRETORIA");
        rolagens = 0;
        DatasetPipeline ppl(dtsGrupos, c.range);
        Report r("Grupos", listaDeGrupos(false));
        r.setPipeline("pplGrupos", &ppl);
        EXPECT_EQ(imprimir(r), c.linhas);
        EXPECT_EQ(grupoAtual(), "DIRETORIA");
        EXPECT_EQ(rolagens, 0) << "printing fires no scroll of the user's list";
    }
}

TEST_F(DatasetPipelineTest, TheCurrentRowPrintsAsBeingEditedAndStaysInEdition) {
    grupos.locate("TX_DESCRICAO", "FINANCEIRO");
    grupos.edit();
    grupos.fieldByName("TX_DESCRICAO").setAsString("FINANCEIRO E CONTROLADORIA");
    DatasetPipeline ppl(dtsGrupos, DatasetPipeline::Range::CurrentRow);
    Report r("Grupos", listaDeGrupos(false));
    r.setPipeline("pplGrupos", &ppl);
    EXPECT_EQ(imprimir(r), (QStringList{"GRUPOS DE USUARIOS", "Grupo: FINANCEIRO E CONTROLADORIA"}));
    EXPECT_EQ(grupos.state(), ds::DataSetState::Edit) << "nothing was posted by the print";
    EXPECT_EQ(fb::selectValue(conn(), "SELECT TX_DESCRICAO FROM SIS_GRUPOS WHERE ID_GRUPO = 3").toString(),
              "FINANCEIRO");
    grupos.cancel();
}

TEST_F(DatasetPipelineTest, ClosedOrEmptyDatasetsPrintNoRows) {
    DatasetPipeline ppl(dtsGrupos);
    Report r("Grupos", listaDeGrupos(false));
    r.setPipeline("pplGrupos", &ppl);
    grupos.close();
    EXPECT_EQ(imprimir(r), QStringList{"GRUPOS DE USUARIOS"});
    EXPECT_FALSE(ppl.value("TX_DESCRICAO").isValid());
    grupos.setSQL("SELECT * FROM SIS_GRUPOS WHERE 1 = 2");
    grupos.open();
    EXPECT_EQ(imprimir(r), QStringList{"GRUPOS DE USUARIOS"});
}

TEST_F(DatasetPipelineTest, ADetailFollowsItsMasterThroughTheDataSource) {
    // The master's display may be paused by the window while it prints: its detail must follow
    // all the same.
    for (const bool pausado : {false, true}) {
        SCOPED_TRACE(pausado ? "lista pausada" : "lista ativa");
        grupos.locate("TX_DESCRICAO", "COMPRAS");
        DatasetPipeline pplGrupos(dtsGrupos);
        DatasetPipeline pplUsuarios(dtsUsuarios);
        pplUsuarios.setMaster(&pplGrupos);
        Report r("Grupos e usuários", listaDeGrupos(true));
        r.setPipeline("pplGrupos", &pplGrupos);
        r.setPipeline("pplUsuarios", &pplUsuarios);
        if (pausado) grupos.disableControls();
        EXPECT_EQ(imprimir(r), (QStringList{"GRUPOS DE USUARIOS", "Grupo: COMPRAS", "Usuario: ANA SOUZA",
                                            "Usuario: BRUNO LIMA", "Grupo: DIRETORIA", "Grupo: FINANCEIRO",
                                            "Usuario: CARLA DIAS"}));
        if (pausado) grupos.enableControls();
        // The user is back on the group and its users where the print found them.
        EXPECT_EQ(grupoAtual(), "COMPRAS");
        ASSERT_EQ(usuarios.recordCount(), 2);
        usuarios.first();
        EXPECT_EQ(usuarios.fieldByName("TX_NOME").asString(), "ANA SOUZA");
    }
}

TEST_F(DatasetPipelineTest, ADocumentPrintsItsCurrentRowWithItsItems) {
    grupos.locate("TX_DESCRICAO", "COMPRAS");
    rolagens = 0;
    DatasetPipeline pplGrupos(dtsGrupos, DatasetPipeline::Range::CurrentRow);
    DatasetPipeline pplUsuarios(dtsUsuarios);
    pplUsuarios.setMaster(&pplGrupos);
    Report r("Grupo", listaDeGrupos(true));
    r.setPipeline("pplGrupos", &pplGrupos);
    r.setPipeline("pplUsuarios", &pplUsuarios);
    for (int vez = 0; vez < 2; ++vez)
        EXPECT_EQ(imprimir(r), (QStringList{"GRUPOS DE USUARIOS", "Grupo: COMPRAS", "Usuario: ANA SOUZA",
                                            "Usuario: BRUNO LIMA"}));
    EXPECT_EQ(rolagens, 0);
}

TEST_F(DatasetPipelineTest, AMasterBeingEditedIsNotPostedToReachItsOtherRows) {
    grupos.locate("TX_DESCRICAO", "COMPRAS");
    grupos.edit();
    grupos.fieldByName("TX_DESCRICAO").setAsString("COMPRAS E SUPRIMENTOS");
    DatasetPipeline pplGrupos(dtsGrupos);
    DatasetPipeline pplUsuarios(dtsUsuarios);
    pplUsuarios.setMaster(&pplGrupos);
    Report r("Grupos e usuários", listaDeGrupos(true));
    r.setPipeline("pplGrupos", &pplGrupos);
    r.setPipeline("pplUsuarios", &pplUsuarios);
    EXPECT_THROW(r.generate(), ds::DatasetError);
    EXPECT_EQ(grupos.state(), ds::DataSetState::Edit);
    EXPECT_EQ(grupoAtual(), "COMPRAS E SUPRIMENTOS");
    grupos.cancel();
}

TEST_F(DatasetPipelineTest, AHeaderReadsTheCurrentRowOfAPipelineItDoesNotWalk) {
    grupos.locate("TX_DESCRICAO", "DIRETORIA");
    DatasetPipeline pplGrupos(dtsGrupos, DatasetPipeline::Range::CurrentRow);
    MemoryPipeline linhas({"TX_ITEM"});
    linhas.appendRow(QVariantList{"primeira"});
    linhas.appendRow(QVariantList{"segunda"});
    Layout l;
    l.pipeline = "pplLinhas";
    l.pageHeader = band(8, {fieldObject("pplGrupos", "TX_DESCRICAO", 0, 0, 80)});
    l.detail = band(5, {fieldObject("pplLinhas", "TX_ITEM", 0, 0)});
    Report r("Linhas", l);
    r.setPipeline("pplLinhas", &linhas);
    r.setPipeline("pplGrupos", &pplGrupos);
    EXPECT_EQ(imprimir(r), (QStringList{"DIRETORIA", "primeira", "segunda"}));
    EXPECT_EQ(pplGrupos.fieldNames().mid(0, 2), (QStringList{"ID_GRUPO", "TX_DESCRICAO"}));
    EXPECT_EQ(pplGrupos.fieldLength("TX_DESCRICAO"), 60);
    EXPECT_EQ(pplGrupos.fieldLength("ID_GRUPO"), 0);
}

} // namespace

namespace {

// A long list walked once by a report that nothing else follows: the rows far behind the one
// being laid out are let go, every row still prints once in order, and a second run reads them
// again. A list something follows keeps its rows.
TEST_F(DatasetPipelineTest, ALongListWalkedOnceKeepsOnlyTheRowsNearTheOneLaidOut) {
    for (const char* sql :
         {"CREATE TABLE T_LONGA (ID INTEGER NOT NULL PRIMARY KEY, TX_NOME VARCHAR(30))",
          "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1500) DO BEGIN "
          "INSERT INTO T_LONGA VALUES (:I * 2, 'LINHA ' || LPAD(:I, 5, '0')); "
          "INSERT INTO T_LONGA VALUES (:I * 2 + 1, 'LINHA ' || LPAD(:I, 5, '0')); I = I + 1; END END"}) {
        fb::Transaction tr(conn());
        conn().executeImmediate(QString::fromLatin1(sql), &tr);
        tr.commit();
    }
    Layout l;
    l.pipeline = "pplLonga";
    l.detail = band(5, {fieldObject("pplLonga", "TX_NOME", 0, 0, 60)});
    QStringList esperadas;
    for (int i = 0; i < 3000; ++i)
        esperadas << QStringLiteral("LINHA %1").arg(i / 2, 5, 10, QLatin1Char('0'));
    for (const bool seguida : {false, true}) {
        SCOPED_TRACE(seguida ? "seguida" : "sozinha");
        ds::Query longa(database, "longa");
        longa.setSQL("SELECT * FROM T_LONGA ORDER BY TX_NOME");
        if (seguida) longa.afterScroll = [](ds::Dataset&) {};
        longa.open();
        DatasetPipeline ppl(longa);
        Report r("Longa", l);
        r.setPipeline("pplLonga", &ppl);
        for (int vez = 0; vez < 2; ++vez) {
            const Document doc = r.generate();
            QStringList impressas;
            for (int p = 0; p < doc.pageCount(); ++p)
                impressas << doc.texts(p);
            EXPECT_EQ(impressas, esperadas);
            if (seguida)
                EXPECT_EQ(longa.fetchedCount(), 3000);
            else
                EXPECT_LE(longa.fetchedCount(), 5 * ds::Dataset::kFetchBatch);
        }
    }
}

} // namespace
