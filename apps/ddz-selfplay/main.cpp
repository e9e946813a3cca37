// ddz-selfplay: whole games at the table on a virtual clock, seat 0 driven through its
// buttons; the game log as JSON Lines and a summary line. docs/selfplay.md describes it.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "apps/common/Cli.h"
#include "apps/ddz-selfplay/SelfPlay.h"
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

struct Args {
    int64_t games = 0;
    int64_t start = -1;
    std::string profile;
    std::string log;
    bool bare = false;
    std::string level;  // empty: the profile's level
};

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
            if (!args.level.empty()) bare->table().setComputerLevel(args.level == "hard" ? TableGame::kLevelHard : TableGame::kLevelNormal);
        } else {
            // The table's layouts and texts: an installed program's beside it, else the source tree's.
            const std::string installed = engine::FileUtils::besideProgram(DDZ_INSTALLED_DATA);
            engine::FileUtils::instance().addSearchPath(installed.empty() ? std::string(DDZ_DATA_DIR) : installed);
            host::attachToDirector();
            table = std::make_unique<TableRunner>(start);
            if (logFile) table->setEvents(&gameLog);
            if (!args.level.empty()) table->table().setComputerLevel(args.level == "hard" ? TableGame::kLevelHard : TableGame::kLevelNormal);
        }
        // The game a killed run left in progress is played out first, as the first of the games.
        if (stored && (bare ? bare->resumeStoredGame() : table->table().resumeStoredGame()))
            std::fprintf(stderr, "ddz-selfplay: the game in progress of the profile is resumed\n");
        const auto t0 = std::chrono::steady_clock::now();
        // A resumed game that was over already has been settled as it was put back.
        const int games = static_cast<int>(args.games) - (bare ? bare->summary().games : table->summary().games);
        ok = bare ? bare->play(games) : table->play(games);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        summary = bare ? bare->summary() : table->summary();
        error = bare ? bare->error() : table->error();
    }

    int status = cli::kOk;
    if (!cli::closeOutput(cmd, "log", args.log, logFile) || sink.failed()) status = cli::kFailed;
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
    cli::Command cmd("ddz-selfplay", "Plays whole games of ddz at the table on a virtual clock, seat 0 pressing "
                                     "the buttons, and prints a summary line.");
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
        app.add_option("--level", args.level, "computer seats: normal or hard (default: the profile's level)")
            ->check(CLI::IsMember({"normal", "hard"}));
        if (const auto status = cmd.parse(argc, argv)) return *status;
        return play(cmd, args);
    });
}
