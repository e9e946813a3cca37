// ddz-selfplay: whole games at the table on a virtual clock, seat 0 driven through its
// buttons; the game log as JSON Lines and a summary line. docs/selfplay.md describes it.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "apps/ddz-selfplay/SelfPlay.h"
#include "engine/core/Log.h"
#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "scenes/GameMain.h"
#include "scenes/TableRunner.h"
#include "table/GameLog.h"

namespace {

struct Args {
    int games = 0;
    int64_t start = -1;
    std::string profile;
    std::string log;
    bool bare = false;
};

int usage(const std::string& message) {
    std::fprintf(stderr, "ddz-selfplay: %s (see --help)\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays whole games of ddz at the table on a virtual clock, seat 0 pressing the "
                 "buttons, and prints a summary line.",
                 "ddz-selfplay"};
    app.set_version_flag("--version", "ddz-selfplay " DDZ_VERSION);
    Args args;
    app.add_option("--games", args.games, "number of games, one after another at the same table")
        ->required()
        ->check(CLI::Range(1, 1000000000));
    app.add_option("--start", args.start,
                   "virtual clock at the start, whole seconds since the epoch (default: now)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--profile", args.profile, "folder of the settings store (default: in memory)");
    app.add_option("--log", args.log, "game log as JSON Lines; - is standard output");
    app.add_flag("--bare", args.bare, "the game alone, without the table's scene graph");
    std::string level;
    app.add_option("--level", level, "computer seats: normal or hard (default: the profile's level)")
        ->check(CLI::IsMember({"normal", "hard"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        if (auto nl = what.find('\n'); nl != std::string::npos) what.resize(nl);
        return usage(what);
    }

    std::unique_ptr<engine::Store> store;
    if (args.profile.empty()) {
        store = engine::Store::inMemory();
    } else {
        engine::StoreOpenResult opened = engine::Store::openFolder(args.profile);
        if (!opened) {
            std::fprintf(stderr, "ddz-selfplay: cannot open the profile in %s: %s\n", args.profile.c_str(),
                         opened.error.c_str());
            return 1;
        }
        if (!opened.setAside.empty())
            std::fprintf(stderr, "ddz-selfplay: the damaged profile was set aside as %s\n",
                         opened.setAside.c_str());
        store = std::move(opened.store);
    }
    engine::Store::setCurrent(store.get());

    std::FILE* logFile = nullptr;
    if (args.log == "-") {
        logFile = stdout;
    } else if (!args.log.empty()) {
        logFile = std::fopen(args.log.c_str(), "wb");
        if (!logFile) {
            std::fprintf(stderr, "ddz-selfplay: cannot write the log %s\n", args.log.c_str());
            return 1;
        }
    }
    // The summary goes where the log does not.
    std::FILE* summaryOut = logFile == stdout ? stderr : stdout;

    const int64_t start =
        args.start >= 0 ? args.start : engine::RealClock().now().wholeSeconds();
    gamelog::FileSink sink(logFile ? logFile : stdout);
    gamelog::GameLog gameLog(sink);
    bool ok = false;
    double seconds = 0;
    selfplay::Summary summary;
    std::string error;
    {
        // The real table layer, or with --bare the game alone; the same games either way.
        std::unique_ptr<selfplay::Runner> bare;
        std::unique_ptr<TableRunner> table;
        if (args.bare) {
            bare = std::make_unique<selfplay::Runner>(start);
            if (logFile) bare->setEvents(&gameLog);
            if (!level.empty()) bare->table().setComputerLevel(level == "hard" ? TableGame::kLevelHard : TableGame::kLevelNormal);
        } else {
            engine::FileUtils::instance().addSearchPath(DDZ_DATA_DIR);
            table = std::make_unique<TableRunner>(start);
            if (logFile) table->setEvents(&gameLog);
            if (!level.empty()) table->table().setComputerLevel(level == "hard" ? TableGame::kLevelHard : TableGame::kLevelNormal);
        }
        const auto t0 = std::chrono::steady_clock::now();
        ok = bare ? bare->play(args.games) : table->play(args.games);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        summary = bare ? bare->summary() : table->summary();
        error = bare ? bare->error() : table->error();
    }

    int status = 0;
    if (logFile && logFile != stdout && std::fclose(logFile) != 0) status = 1;
    if (logFile == stdout) std::fflush(stdout);
    if (sink.failed()) status = 1;
    if (status) std::fprintf(stderr, "ddz-selfplay: the log %s could not be written in full\n", args.log.c_str());
    engine::Store::setCurrent(nullptr);

    const selfplay::Summary& s = summary;
    std::fprintf(summaryOut, "%d games, %d won by seat 0, %d landlord wins, %d springs, %d bombs, %.1f games/s\n",
                 s.games, s.seat0Wins, s.landlordWins, s.springs, s.bombs,
                 seconds > 0 ? s.games / seconds : 0.0);
    if (!ok) {
        std::fprintf(stderr, "ddz-selfplay: %s\n", error.c_str());
        return 1;
    }
    return status;
}
