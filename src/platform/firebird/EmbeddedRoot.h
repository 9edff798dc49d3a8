#pragma once

#include <QString>

namespace fb {

// Two processes may open one embedded database file only when the engine runs in SuperClassic
// mode. Unless FIREBIRD is already set, this points the client at a private root folder whose
// firebird.conf says so and which links to the system's plugins, intl and messages, with a lock
// folder of its own (FIREBIRD_LOCK, unless set) so that any user can run it. The root lies in the
// user's cache folder, or else in a private folder (random name, mode 0700). Runs once;
// returns the root in use (empty when the system's own is used).
QString prepareEmbeddedRoot();

} // namespace fb
