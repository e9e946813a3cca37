// ddz-selfplay: whole games at the table on a virtual clock, seat 0 driven through its
// buttons; the game log as JSON Lines and a summary line. docs/selfplay.md describes it.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "apps/common/Cli.h"
#include "apps/ddz-selfplay/SelfPlay.h"
#include "engine/core/AppInfo.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "host/FrameHooks.h"
#include "profile/GameRecords.h"
#include "profile/Recovery.h"
#include "scenes/GameMain.h"
#include "scenes/TableRunner.h"
#include "table/GameLog.h"

namespace {

// The defaults double as "not given" marks: a negative start means the current time, an empty
// profile an in-memory store and an empty log no log at all.
struct Args {
    int64_t games = 0;
    int64_t start = -1;
    std::string profile;
    std::string log;
    bool bare = false;
    std::string level;  // empty: the profile's level
};

int levelOf(const std::string& name) {
    if (name == "hard") return TableGame::kLevelHard;
    if (name == "expert") return TableGame::kLevelExpert;
    return TableGame::kLevelNormal;
}

int play(const cli::Command& cmd, const Args& args) {
    std::unique_ptr<engine::Store> store;
    if (args.profile.empty()) {
        store = engine::Store::inMemory();
    } else {
        store = cli::openProfile(cmd, args.profile);
        if (!store) return cli::kFailed;
    }
    engine::Store::setCurrent(store.get());
    struct Uninstall {
        ~Uninstall() { engine::Store::setCurrent(nullptr); }
    } uninstall;
    // What a killed run left half done is finished first (the gold of a settled game).
    (void)profile::finishInterruptedWork();
    const bool stored = record::hasGameInProgress();

    const std::vector<std::string> storeFiles = args.profile.empty() ? std::vector<std::string>{}
                                                                     : cli::storeFiles(args.profile);
    std::FILE* logFile = nullptr;
    if (!args.log.empty()) {
        logFile = cli::openOutput(cmd, "log", args.log, storeFiles);
        if (!logFile) return cli::kFailed;
    }
    // The summary goes where the log does not; it is never written into the store either.
    std::FILE* summaryOut = logFile == stdout ? stderr : cli::openOutput(cmd, "summary", "-", storeFiles);
    if (!summaryOut) {
        cli::closeOutput(cmd, "log", args.log, logFile);
        return cli::kFailed;
    }

    const int64_t start = args.start >= 0 ? args.start : engine::RealClock().now().wholeSeconds();
    gamelog::FileSink sink(logFile ? logFile : stdout);
    gamelog::GameLog gameLog(sink);
    bool ok = false;
    bool logFailed = false;
    double seconds = 0;
    selfplay::Summary summary;
    std::string error;
    {
        // The real table layer, or with --bare the game alone; the same games either way.
        std::unique_ptr<selfplay::Runner> bare;
        std::unique_ptr<TableRunner> table;
        if (args.bare) {
            bare = std::make_unique<selfplay::Runner>(start);
            if (logFile) bare->table().addEvents(&gameLog);
            if (!args.level.empty()) bare->table().setComputerLevel(levelOf(args.level));
        } else {
            // The table's layouts and texts: an installed program's beside it, else the source tree's.
            const std::string installed = engine::FileUtils::besideProgram(DDZ_INSTALLED_DATA);
            engine::FileUtils::instance().addSearchPath(installed.empty() ? std::string(DDZ_DATA_DIR) : installed);
            host::attachToDirector();
            table = std::make_unique<TableRunner>(start);
            if (logFile) table->table().addEvents(&gameLog);
            if (!args.level.empty()) table->table().setComputerLevel(levelOf(args.level));
        }
        // The game a killed run left in progress is played out first, as the first of the games.
        if (stored && (bare ? bare->resumeStoredGame() : static_cast<bool>(table->table().resumeStoredGame())))
            std::fprintf(stderr, "ddz-selfplay: the game in progress of the profile is resumed\n");
        const auto t0 = std::chrono::steady_clock::now();
        // A game at a time, each written out as it ends (the same games as all at once): a run
        // that is killed keeps every game it finished, and a log that refuses a game stops it.
        // A resumed game that was over already has been settled as it was put back.
        ok = true;
        const int64_t done = bare ? bare->summary().games : table->summary().games;
        for (int64_t game = done; ok && game < args.games && !logFailed; ++game) {
            ok = bare ? bare->play(1) : table->play(1);
            if (logFile && !sink.flush()) logFailed = true;
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        summary = bare ? bare->summary() : table->summary();
        error = bare ? bare->error() : table->error();
    }

    int status = cli::kOk;
    if (logFile && !sink.flush()) {
        cmd.fail("the log " + (logFile == stdout ? std::string("on standard output") : args.log) +
                 " could not be written in full" +
                 (sink.error() ? std::string(": ") + std::strerror(sink.error()) : std::string()) +
                 (ok && summary.games < args.games ? "; the run stopped there" : ""));
        // Said once: neither the close nor the last check of standard output repeats it.
        if (logFile == stdout) std::clearerr(stdout);
        else std::fclose(logFile);
        logFile = nullptr;
        status = cli::kFailed;
    }
    if (!cli::closeOutput(cmd, "log", args.log, logFile)) status = cli::kFailed;
    if (!store->finish()) {
        std::fprintf(stderr, "ddz-selfplay: %zu changes to the profile in %s could not be written (%s); they are lost\n",
                     store->unsaved(), args.profile.c_str(), store->writeError().c_str());
        status = cli::kFailed;
    }
    engine::Store::setCurrent(nullptr);

    const selfplay::Summary& s = summary;
    std::fprintf(summaryOut, "%d games, %d won by seat 0, %d landlord wins, %d springs, %d bombs, %.1f games/s\n",
                 s.games, s.seat0Wins, s.landlordWins, s.springs, s.bombs, seconds > 0 ? s.games / seconds : 0.0);
    if (!ok) status = cmd.fail(error);
    return cmd.finish(status);
}

}  // namespace

int main(int argc, char** argv) {
    // The data folder, the store file and the window are named for the game.
    engine::setApplicationName("ddz");
    cli::Command cmd("ddz-selfplay", "Plays whole games of ddz at the table on a virtual clock, seat 0 pressing "
                                     "the buttons, and prints a summary line.");
    // A reader of --log - (or of the summary) that goes away is a write error, reported as one.
    std::signal(SIGPIPE, SIG_IGN);
    return cmd.run([&] {
        CLI::App& app = cmd.app();
        Args args;
        cmd.integer(app, "--games", args.games, 1, 1000000000, "number of games, one after another at the same table")
            ->required();
        cmd.integer(app, "--start", args.start, 0, cli::kMaxStartSeconds,
                    "virtual clock at the start, whole seconds since the epoch (default: now)");
        cmd.path(app, "--profile", args.profile, "folder of the settings store (default: in memory)");
        cmd.path(app, "--log", args.log, "game log as JSON Lines; - is standard output");
        app.add_flag("--bare", args.bare, "the game alone, without the table's scene graph");
        app.add_option("--level", args.level, "computer seats: normal, hard or expert (default: the profile's level)")
            ->check(CLI::IsMember({"normal", "hard", "expert"}));
        if (const auto status = cmd.parse(argc, argv)) return *status;
        return play(cmd, args);
    });
}
