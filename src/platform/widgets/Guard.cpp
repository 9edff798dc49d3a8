#include "platform/widgets/Guard.h"

#include "platform/dataset/Database.h"
#include "platform/dataset/Errors.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/money/Errors.h"
#include "platform/widgets/Dialogs.h"

namespace wdg {

QString exceptionMessage(const std::exception_ptr& e) {
    if (!e) return {};
    try {
        std::rethrow_exception(e);
    } catch (const ds::AbortException&) {
        return {};
    } catch (const HaltRequested&) {
        return {};
    } catch (const ds::DatasetError& x) {
        return x.message();
    } catch (const money::ConvertError& x) {
        return x.message();
    } catch (const money::MathError& x) {
        return x.message();
    } catch (const fb::FirebirdError& x) {
        // The engine's own text goes to the day's log, never to a box: the program's database
        // says it in Portuguese (and offers to reconnect when the connection is gone).
        if (!x.codes().empty()) {
            if (ds::Database* db = ds::Database::principal()) {
                try {
                    if (db->reportError(x)) return {};
                } catch (const ds::AbortException&) {
                    return {};
                } catch (const HaltRequested&) {
                    return {};
                } catch (const fb::FirebirdError&) {
                }
            }
            return QStringLiteral("O banco de dados recusou esta operação.");
        }
        return x.message();
    } catch (const std::exception& x) {
        const QString text = QString::fromUtf8(x.what());
        return text.isEmpty() ? QStringLiteral("Ocorreu um erro inesperado.") : text;
    } catch (...) {
        return QStringLiteral("Ocorreu um erro inesperado.");
    }
}

void reportException(const std::exception_ptr& e) {
    const QString text = exceptionMessage(e);
    if (text.isEmpty()) return;
    try {
        Dialogs::error(text);
    } catch (const HaltRequested&) {
        // a box cannot halt, but an answerer that does must not escape a slot
    }
}

bool runGuarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

} // namespace wdg
