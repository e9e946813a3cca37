// ddz-engine: the card rules and the computer players behind a JSON Lines console on
// standard input and output. docs/console.md describes the requests.

#include <csignal>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "apps/ddz-engine/Console.h"

int main(int argc, char** argv) {
    CLI::App app{"Answers card-rule and computer-player requests, one JSON object per line, "
                 "on standard input and output. See docs/console.md.",
                 "ddz-engine"};
    app.set_version_flag("--version", "ddz-engine " DDZ_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }
    // A peer that closes our output ends the session with an error status, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    return console::serve(0, 1);
}
