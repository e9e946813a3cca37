// ddz-engine: the card rules and the computer players behind a JSON Lines console on
// standard input and output. docs/console.md describes the requests.

#include <csignal>

#include "apps/common/Cli.h"
#include "apps/ddz-engine/Console.h"

int main(int argc, char** argv) {
    cli::Command cmd("ddz-engine", "Answers card-rule and computer-player requests, one JSON object per line, "
                                   "on standard input and output. See docs/console.md.");
    return cmd.run([&] {
        if (const auto status = cmd.parse(argc, argv)) return *status;
        // A peer that closes our output ends the session with an error status, not a signal.
        std::signal(SIGPIPE, SIG_IGN);
        return console::serve(0, 1);
    });
}
