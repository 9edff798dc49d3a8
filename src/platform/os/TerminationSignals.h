#pragma once

namespace os {

// The embedded database engine takes SIGTERM, SIGINT and SIGHUP for itself when it loads, and then
// leaves the program running: a session logout or `kill` would not end it. Called after the first
// connection, this takes them back and turns each into an orderly quit of the event loop.
// Called again, it takes them back once more (each load of the engine takes them).
void quitOnTerminationSignals();
// Takes the signals back when quitOnTerminationSignals was called; before a box is shown, so that
// an engine loaded meanwhile does not keep them.
void retakeTerminationSignals();
// Whether one of them arrived.
bool terminationRequested();

} // namespace os
