#pragma once

#include "platform/firebird/Connection.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

// A fresh embedded database made from schema/ in a temporary folder, removed afterwards.
class TestDatabase {
public:
    TestDatabase();
    const QString& path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    fb::ConnectionParams params() const;
    // A connection opened on first use, closed with the database.
    fb::Connection& connection();

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<fb::Connection> m_connection;
};

// Test case base with its own fresh database.
class DatabaseTest : public ::testing::Test {
protected:
    TestDatabase db;
    fb::Connection& conn() { return db.connection(); }
};

// Folder of the test fixtures (tests/fixtures).
QString fixturePath(const QString& name);

} // namespace testing_support
