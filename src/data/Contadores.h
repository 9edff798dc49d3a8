#pragma once

#include "platform/firebird/Connection.h"

#include <QString>
#include <QStringList>

// The id counters (SIS_CODIGOS) and document series (SIS_NUMERACAO). Each draw is one
// compare-and-set on the server in a transaction of its own, committed at once and tried again
// when another workstation moved the row first: two workstations never draw the same value, and
// a value drawn is never given back by a rollback.
namespace contadores {

int proximoCodigo(fb::Connection& c, const QString& tabela);
// `quantidade` ids in one draw, the ones that many proximoCodigo calls in a row would give: the
// first of them.
int reservarCodigos(fb::Connection& c, const QString& tabela, int quantidade);
// The next number of an automatic series ("00042"), empty for a manual one; a missing series is
// created automatic with "00001".
QString gerarNumeracao(fb::Connection& c, const QString& tabela, int usuarioId);
// The next `quantidade` numbers of an automatic series in one draw; none for a manual one.
QStringList reservarNumeracao(fb::Connection& c, const QString& tabela, int quantidade, int usuarioId);
bool conferirNumeracao(fb::Connection& c, const QString& tabela, const QString& numero);
// Raises money::ConvertError when the number is not an integer.
bool estornarNumeracao(fb::Connection& c, const QString& tabela, const QString& numero, int usuarioId);
bool numeracaoAutomatica(fb::Connection& c, const QString& tabela);
// Merges counter rows that share one name (databases of other modules may hold them): one row
// stays with the larger value. Returns the names merged.
QStringList unirContadoresDuplicados(fb::Connection& c, const QString& tabela = {});
// "00000" form: at least five digits.
QString cincoDigitos(qint64 n);

} // namespace contadores
