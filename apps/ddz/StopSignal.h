#pragma once
// SIGINT and SIGTERM ask the game to stop as a quit does. The handler only sets a flag; the
// run loops (headless stepping, the window's event loop) look at it and end, the profile and
// the log are saved as at a quit, and the program then ends by the same signal with its
// default action, so that whoever started it sees how it ended (a shell reports 130 or 143).
// A second signal of the same kind ends the program at once.

namespace stopsignal {

// Installs the handlers for SIGINT and SIGTERM, unless the program was started with the
// signal ignored.
void install();
// The signal that asked for a stop, 0 while none has.
int pending();
// The signal's name for a message ("SIGINT").
const char* name(int signal);
// Ends the program by `signal`, with that signal's default action.
[[noreturn]] void endBy(int signal);

}  // namespace stopsignal
