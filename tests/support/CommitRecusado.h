#pragma once

#include "platform/firebird/Connection.h"

#include <QStringList>
#include <functional>

namespace testing_support {

// Makes the database refuse, while armed, the commit of every transaction that wrote into one of
// the watched tables: an ON TRANSACTION COMMIT trigger raises an exception when a marker row is
// present. Transactions that touched none of them (the id counters, say) commit as usual.
class CommitRecusado {
public:
    // Installs the commit trigger (once) and watches the tables.
    static void vigiar(fb::Connection& c, const QStringList& tabelas);
    // Adds or removes the marker row (committed in a transaction of its own).
    static void armar(fb::Connection& c, bool armado);
    // Text of the refusal, as the database reports it.
    static QString mensagem();

    // Runs `acao` with the commit refused; then, disarmed, lets the program's connection save
    // something unrelated. Expects the tables (read from another connection) and the files under
    // `pasta` to be what they were before the action.
    static void conferir(fb::Connection& programa, const QStringList& tabelas, const QString& pasta,
                         const std::function<void()>& acao);
};

// Every row of the tables, in key order, as text: equal before and after means nothing changed.
QString conteudoDasTabelas(fb::Connection& c, const QStringList& tabelas);
// Every file under the folder with its size, sorted.
QStringList arquivosDaPasta(const QString& pasta);

} // namespace testing_support
