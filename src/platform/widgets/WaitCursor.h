#pragma once

#include <QString>

namespace wdg {

// The line the status bars show while a call waits for the server.
extern const QString kAguardando;

// From now on, an action of the user's that calls the database shows the wait cursor until the
// program is back at its event loop: a call the server is slow to answer never looks like a
// frozen window. A call to a server still unanswered after a second also says so in the status
// bars ("Aguardando o servidor…") until it ends. Calls made off the window thread are left alone.
void showWaitCursorDuringDatabaseCalls();

} // namespace wdg
