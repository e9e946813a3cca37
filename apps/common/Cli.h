#pragma once
// What every ddz command line shares: strict option values, one way to report usage errors
// and failures, the profile and output files opened with the same checks, and output that is
// checked, so that nothing lost is reported as success.
//
// Exit statuses: 0 done, 1 failed (the message says why), 2 a bad command line.
//
//   cli::Command cmd("ddz-thing", "What it does.");
//   int64_t games = 0;
//   cmd.integer(cmd.app(), "--games", games, 1, 1000, "how many")->required();
//   if (auto status = cmd.parse(argc, argv)) return *status;
//   return cmd.run([&] { ...; return cmd.finish(0); });

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace engine {
class Store;
}

namespace cli {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The value of a whole number as a user writes it: an optional '-' and decimal digits,
// nothing else (no spaces, no '+', no 0x). Empty when it is not one or does not fit.
std::optional<int64_t> parseInteger(const std::string& text);

// The latest virtual-clock start, in seconds since the epoch, that commands take: the clock
// counts microseconds in 64 bits (up to about 9.22e12 s); what is left above this is room for
// the games played after it.
constexpr int64_t kMaxStartSeconds = 9'000'000'000'000;

class Command {
public:
    // Also makes sure the standard streams are open (see guardStandardStreams).
    Command(std::string name, std::string description);

    CLI::App& app() { return m_app; }
    const std::string& name() const { return m_name; }

    // An option holding a whole number in [lo, hi], read strictly.
    CLI::Option* integer(CLI::App& where, const std::string& flag, int64_t& out, int64_t lo, int64_t hi,
                         const std::string& help);
    // An option naming a file or folder: an empty name is refused.
    CLI::Option* path(CLI::App& where, const std::string& flag, std::string& out, const std::string& help);

    // Parses the command line. Empty: go on. Otherwise the exit status to return at once:
    // after --help or --version (0, or 1 if that output could not be written), or after a
    // usage error (2, one line on standard error). `--flag=value` is refused for options that
    // take no value.
    std::optional<int> parse(int argc, char** argv);

    // Runs the command's body; an exception that escapes it is reported, exit status 1.
    int run(const std::function<int()>& body) const;

    // "name: message" on standard error; returns 1 (or the status given).
    int fail(const std::string& message, int status = kFailed) const;
    // "name: message (see --help)" on standard error; returns 2.
    int usage(const std::string& message) const;

    // Flushes standard output and tells whether everything written to it arrived; when not,
    // says so and turns `status` 0 into 1. Call last, with the status about to be returned.
    int finish(int status) const;

private:
    std::string m_name;
    CLI::App m_app;
};

// Standard input, output or error that the command was started without (closed) are opened
// on /dev/null the wrong way round (input for writing, outputs for reading): a file the
// command opens later never takes their place (and gets text meant for the terminal), and
// using a closed stream still fails, as it should.
void guardStandardStreams();

// The files that make up the settings store in `folder`: the store, its journal files and the
// lock file that keeps a second program off the profile (it holds the owner's process id).
std::vector<std::string> storeFiles(const std::string& folder);

// Opens the settings store of --profile `folder`; on failure says why and returns null. A
// damaged store set aside is reported on standard error.
std::unique_ptr<engine::Store> openProfile(const Command& cmd, const std::string& folder);

// Opens an output file named on the command line, "-" being standard output. It is never
// one of `protect` (the store's files): those are refused without being touched. Only once the
// file is known not to be one of them is it emptied. On failure says why and returns null.
std::FILE* openOutput(const Command& cmd, const std::string& what, const std::string& path,
                      const std::vector<std::string>& protect);

// Closes what openOutput returned; false, with a message, when not everything written
// arrived. Standard output is only flushed, and left for finish() to report.
bool closeOutput(const Command& cmd, const std::string& what, const std::string& path, std::FILE* file);

}  // namespace cli
