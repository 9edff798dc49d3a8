#pragma once

#include "platform/firebird/Connection.h"

#include <QStringList>

namespace testing_support {

// Makes the database refuse, while armed, the commit of every transaction that wrote into one of
// the given tables: an ON TRANSACTION COMMIT trigger raises an exception when a marker row is
// present. Transactions that touched none of them (the id counters, say) commit as usual.
class CommitRecusado {
public:
    // Installs the triggers; call it before the program's datasets open the tables.
    static void instalar(fb::Connection& c, const QStringList& tabelas);
    // Adds or removes the marker row (committed in a transaction of its own).
    static void armar(fb::Connection& c, bool armado);
    // Text of the refusal, as the database reports it.
    static QString mensagem();
};

// Every row of the tables, in key order, as text: equal before and after means nothing changed.
QString conteudoDasTabelas(fb::Connection& c, const QStringList& tabelas);

} // namespace testing_support
