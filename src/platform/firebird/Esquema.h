#pragma once

#include "platform/firebird/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace fb {

// Creates a database of the schema: the database (SQL dialect 1, WIN1252) when missing, then the
// scripts in order. A database on a server ("host:path", "host/port:path") is created there.
// aoIniciar, when given, hears each script's path before it runs. Returns the reason it stopped
// (the script and line of a failed statement, a file it could not read, the server's error);
// empty when all ran.
QString criarBancoEsquema(const ConnectionParams& params, const QStringList& scripts,
                          const std::function<void(const QString&)>& aoIniciar = {});

} // namespace fb
