#pragma once

namespace wdg {

// From now on, an action of the user's that calls the database shows the wait cursor until the
// program is back at its event loop: a call the server is slow to answer never looks like a
// frozen window. Calls made off the window thread are left alone.
void showWaitCursorDuringDatabaseCalls();

} // namespace wdg
