#pragma once

namespace os {

// The embedded database engine takes SIGTERM, SIGINT and SIGHUP for itself when it loads, and then
// leaves the program running: a session logout or `kill` would not end it. Called after the first
// connection, this takes them back and turns each into an orderly quit of the event loop.
void quitOnTerminationSignals();

} // namespace os
