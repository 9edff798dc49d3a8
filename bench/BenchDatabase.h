#pragma once

// The database the Firebird and dataset benchmarks share: a copy of the tests' template in a
// temporary folder, with a table to insert into (B_INS) and a filled one to read (B_FETCH).

#include "platform/firebird/Connection.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Statement.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace bench {

// The path of a fresh copy of the template database in the folder.
// A loop run on the server: `corpo` once for each I from 1 to `linhas` (run with executeImmediate,
// so that :I is the loop's variable and not a parameter).
inline QString laco(int linhas, const QString& corpo) {
    return QStringLiteral("EXECUTE BLOCK AS\nDECLARE I INTEGER = 1;\nBEGIN\n"
                          "  WHILE (I <= %1) DO BEGIN\n%2\n    I = I + 1;\n  END\nEND")
        .arg(linhas)
        .arg(corpo);
}

inline QString copyTemplate(const QTemporaryDir& dir) {
    const QString path = dir.filePath("bench.fdb");
    QFile::copy(QStringLiteral(QUINDAR_TEST_TEMPLATE), path);
    return path;
}

// Creates both tables and fills B_FETCH with `rows` rows; committing is left to the caller.
inline void createTables(fb::Connection& c, int rows) {
    fb::ScriptRunner(c).run(QStringLiteral(
        "CREATE TABLE B_INS (ID INTEGER NOT NULL PRIMARY KEY, TX VARCHAR(40), VL NUMERIC(15,2), DT DATE);"
        "CREATE TABLE B_FETCH (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(40), B VARCHAR(20), C INTEGER,"
        " D NUMERIC(15,2), E DOUBLE PRECISION, F DATE, G CHAR(1), H INTEGER, I VARCHAR(60));"));
    fb::Statement s(c);
    s.prepare("INSERT INTO B_FETCH VALUES (:ID, :A, :B, :C, :D, :E, :F, :G, :H, :I)");
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 1; i <= rows; ++i) {
        s.setParam(0, i);
        s.setParam(1, QStringLiteral("Produto número %1").arg(i));
        s.setParam(2, QStringLiteral("UN"));
        s.setParam(3, i % 97);
        s.setParam(4, i * 1.25);
        s.setParam(5, i / 3.0);
        s.setParam(6, now);
        s.setParam(7, QStringLiteral("S"));
        s.setParam(8, i * 2);
        s.setParam(9, QStringLiteral("Observação %1").arg(i));
        s.execute();
    }
}

// The insert the layer benchmarks time, one row of B_INS per call.
constexpr const char* kInsertSql = "INSERT INTO B_INS (ID, TX, VL, DT) VALUES (:ID, :TX, :VL, :DT)";
inline void insertRow(fb::Statement& s, int id, const QDateTime& when) {
    s.setParam(0, id);
    s.setParam(1, QStringLiteral("Item %1").arg(id));
    s.setParam(2, id * 1.5);
    s.setParam(3, when);
    s.execute();
}

// The whole of main(): the database is made before the first benchmark, outside its timing.
inline int run(int argc, char** argv, const std::function<void()>& prepare) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
