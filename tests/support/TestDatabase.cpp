#include "support/TestDatabase.h"

#include <QFile>
#include <stdexcept>

namespace testing_support {

TestDatabase::TestDatabase() {
    if (!m_dir.isValid()) throw std::runtime_error("no temporary folder");
    m_path = m_dir.filePath(QStringLiteral("test.fdb"));
    if (!QFile::copy(QStringLiteral(QUINDAR_TEST_TEMPLATE), m_path))
        throw std::runtime_error("the template database is missing: build the test_template target");
    QFile::setPermissions(m_path,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

fb::ConnectionParams TestDatabase::params() const {
    fb::ConnectionParams p;
    p.database = m_path;
    return p;
}

fb::Connection& TestDatabase::connection() {
    if (!m_connection) {
        m_connection = std::make_unique<fb::Connection>();
        m_connection->open(params());
    }
    return *m_connection;
}

QString fixturePath(const QString& name) {
    return QStringLiteral(QUINDAR_SCHEMA_DIR "/../tests/fixtures/") + name;
}

} // namespace testing_support
