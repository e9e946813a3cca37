// The records of the games as the commands see them: ddz-profile games prints what ddz-selfplay
// logged, a profile of the first schema reads whole, a game in progress is put back by the next
// ddz-selfplay, and a run killed at random moments leaves a profile that the records account
// for, whose game in progress comes back and settles once.
//
// The kill soak runs DDZ_KILL_ROUNDS rounds (20 by default; docs/selfplay.md quotes a long run).

#include <gtest/gtest.h>
#include <simdjson.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/Store.h"
#include "tests/e2e/tools/Records.h"
#include "tests/e2e/tools/Run.h"
#include "testkit/GameName.h"

namespace {

using namespace e2e::records;

const std::string kSelfplay = DDZ_SELFPLAY_PATH;
const std::string kProfile = DDZ_PROFILE_PATH;
const std::string kFixture = std::string(DDZ_SOURCE_DIR) + "/tests/unit/engine_store/fixtures/schema1-profile.db";

TEST(RecordsCli, EachRecordPrintsAsItsGameInTheSelfplayLog) {
    // The leading space lets the mode be appended straight to a command; the empty string leaves
    // the option out, and its mode[0] is the terminating zero, hence false.
    for (const char* mode : {" --bare", ""}) {
        SCOPED_TRACE(mode[0] ? "bare" : "at the table");
        const e2e::TempDir dir("records");
        const std::string log = dir + "/log.jsonl";
        ASSERT_EQ(e2e::run(kSelfplay + " --games 6 --start 1700000000 --profile " + dir + "/p --log " + log + mode).status, 0);
        const e2e::Result r = e2e::run(kProfile + " games --profile " + dir + "/p");
        ASSERT_EQ(r.status, 0) << r.err;
        const Printed printed = printedGames(r.out);
        ASSERT_EQ(printed.games.size(), 6u);
        EXPECT_FALSE(printed.lastInProgress());
        std::vector<std::string> all;
        for (const auto& game : printed.games) {
            const std::vector<std::string> lines = logLines(game);
            all.insert(all.end(), lines.begin(), lines.end());
        }
        // Comparing the joined records with the whole log also checks their order and that no
        // logged line is without a record.
        EXPECT_EQ(all, linesOf(e2e::readFile(log))) << "the records, their first lines aside, are the log";

        const e2e::Result last = e2e::run(kProfile + " games --last 2 --profile " + dir + "/p");
        ASSERT_EQ(last.status, 0) << last.err;
        const Printed two = printedGames(last.out);
        ASSERT_EQ(two.games.size(), 2u);
        // Of six games, --last 2 must give the fifth and sixth, still oldest first, so they sit at
        // 4 and 5 in the full list.
        EXPECT_EQ(two.games[1], printed.games[5]);
        EXPECT_EQ(two.games[0], printed.games[4]);
    }
}

TEST(RecordsCli, ADamagedRecordIsNamedAndTheOthersPrint) {
    const e2e::TempDir dir("records-damaged");
    ASSERT_EQ(e2e::run(kSelfplay + " --bare --games 4 --start 1700000000 --profile " + dir).status, 0);
    // Taken before the damage, as the reference for the records that must survive it.
    const Printed before = printedGames(e2e::run(kProfile + " games --profile " + dir).out);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/ddz.db").c_str(), &db), SQLITE_OK);
    // Goes past the store with plain SQL: record 2 is cut to its first 300 characters and record 3
    // claims format 9. The row id is the number the error messages use.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE rows SET text = substr(text, 1, 300) WHERE id = 2;"
                               "UPDATE rows SET text = replace(text, '\"format\":1', '\"format\":9') WHERE id = 3;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const e2e::Result r = e2e::run(kProfile + " games --profile " + dir);
    // The status is 1 even though the intact records are printed, so a caller can tell that the
    // output is not complete.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("record 2: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("record 3: written in format 9 by another version"), std::string::npos) << r.err;
    const Printed after = printedGames(r.out);
    // Records 1 and 4 are left, so the second one printed now is compared with before.games[3].
    ASSERT_EQ(after.games.size(), 2u);
    EXPECT_EQ(after.games[0], before.games[0]);
    EXPECT_EQ(after.games[1], before.games[3]);
    // The profile plays on: the damaged records are left as they are, a new one is added.
    ASSERT_EQ(e2e::run(kSelfplay + " --bare --games 1 --start 1700100000 --profile " + dir).status, 0);
    // Two intact records and the new one make 3; the damaged ones are still not printed.
    EXPECT_EQ(printedGames(e2e::run(kProfile + " games --profile " + dir).out).games.size(), 3u);
}

TEST(RecordsCli, AProfileOfTheFirstSchemaShowsEveryValueAndPlaysOn) {
    const e2e::TempDir dir("records-schema1");
    // Works on a copy, because the selfplay run further down writes to the profile and would alter
    // the fixture in the source tree.
    std::filesystem::copy_file(kFixture, dir + "/ddz.db");
    const e2e::Result shown = e2e::run(kProfile + " show --profile " + dir);
    ASSERT_EQ(shown.status, 0) << shown.err;
    for (const char* value : {"\"key_score\": -1234", "\"key_coin\": 98765", "\"key_jpq\": 4102444800",
                              "\"key_semv_ddz\": 0.75", "\"vl_bug_gold_ddz_type_1\": true", "\"key_reduced_motion_ddz\": true"})
        EXPECT_NE(shown.out.find(value), std::string::npos) << value << "\n" << shown.out;
    const e2e::Result games = e2e::run(kProfile + " games --profile " + dir);
    // A profile without records is no error: status 0 and no output.
    EXPECT_EQ(games.status, 0) << games.err;
    EXPECT_TRUE(games.out.empty());
    // Looking reads a copy: the file itself is still of the first schema.
    EXPECT_EQ(e2e::readFile(dir + "/ddz.db"), e2e::readFile(kFixture));

    const e2e::Result played = e2e::run(kSelfplay + " --bare --games 2 --start 1700000000 --log - --profile " + dir);
    ASSERT_EQ(played.status, 0) << played.err;
    // Each settled game adds one to win or lose. 41 and 38 make 79, so the old profile brought 77
    // and these two games the rest; only the two have records.
    EXPECT_NE(played.out.find("\"win\":41,\"lose\":38}"), std::string::npos) << "the counts go on from the old profile's";
    EXPECT_EQ(printedGames(e2e::run(kProfile + " games --profile " + dir).out).games.size(), 2u);
}

// A game in progress written as a killed run leaves it: the first `lines` lines of a record.
void leaveInProgress(const std::string& folder, const std::vector<std::string>& game, size_t lines) {
    // r owns the store and closes it on return. That must happen before another program runs,
    // since a profile that is held is refused to a second one.
    auto r = engine::Store::openFolder(folder);
    // ASSERT_TRUE works only in a function returning void, and a failure leaves this helper, not
    // the test that called it.
    ASSERT_TRUE(r) << r.error;
    r.store->startDraft();
    std::string text;
    // lines must not exceed game.size(), as the index is not checked. Each line gets back the line
    // break it had in the record.
    for (size_t i = 0; i < lines; ++i) text += game[i] + "\n";
    ASSERT_TRUE(r.store->addToDraft(text));
}

TEST(RecordsCli, TheNextSelfplayPutsBackTheGameInProgressAndItsLogGoesOn) {
    for (const char* mode : {" --bare", ""}) {
        SCOPED_TRACE(mode[0] ? "bare" : "at the table");
        // source supplies a genuine game; dir receives only the first half of it, as its sole
        // record.
        const e2e::TempDir dir("records-resume"), source("records-source");
        ASSERT_EQ(e2e::run(kSelfplay + " --games 2 --start 1700000000 --profile " + source + mode).status, 0);
        const Printed played = printedGames(e2e::run(kProfile + " games --profile " + source).out);
        ASSERT_EQ(played.games.size(), 2u);
        // The second game's number in the log differs from the 0 a new run starts with, so a
        // resumed game that was renumbered would show.
        const std::vector<std::string>& game = played.games[1];
        // A game of 21 lines gives a cut of 10: the record's own line and the first 9 lines of its
        // log.
        const size_t cut = game.size() / 2;
        leaveInProgress(dir, game, cut);

        const e2e::Result shown = e2e::run(kProfile + " games --profile " + dir);
        ASSERT_EQ(shown.status, 0) << shown.err;
        const Printed inProgress = printedGames(shown.out);
        ASSERT_EQ(inProgress.games.size(), 1u);
        EXPECT_TRUE(inProgress.lastInProgress());
        EXPECT_EQ(inProgress.games[0], std::vector<std::string>(game.begin(), game.begin() + static_cast<long>(cut)));

        const std::string log = dir + "/resumed.jsonl";
        // The start differs from the source run's, so the equal lines below also show that the
        // resumed game keeps its stored time.
        const e2e::Result r = e2e::run(kSelfplay + " --games 1 --start 1800000000 --profile " + dir + " --log " + log + mode);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("the game in progress of the profile is resumed"), std::string::npos) << r.err;
        const std::vector<std::string> logged = linesOf(e2e::readFile(log));
        // Stops the test before the iterators below could run past the end of a short log.
        ASSERT_GT(logged.size(), cut);
        EXPECT_EQ(std::vector<std::string>(logged.begin(), logged.begin() + static_cast<long>(cut) - 1),
                  std::vector<std::string>(game.begin() + 1, game.begin() + static_cast<long>(cut)))
            << "the log starts with the stored game, numbered as it was";
        EXPECT_TRUE(isEnd(logged.back()));
        // The resumed game uses up the one game that --games 1 asks for; no new game follows it.
        EXPECT_EQ(std::count_if(logged.begin(), logged.end(), isEnd), 1) << "one game: the resumed one";
        const Printed after = printedGames(e2e::run(kProfile + " games --profile " + dir).out);
        ASSERT_EQ(after.games.size(), 1u);
        EXPECT_FALSE(after.lastInProgress());
        EXPECT_EQ(logLines(after.games[0]), logged) << "its record is its log";
        EXPECT_EQ(figuresOfProfile(dir), figuresOfEnd(logged.back()));

        // Settled: the next run starts a new game.
        const e2e::Result next = e2e::run(kSelfplay + " --games 1 --start 1800100000 --profile " + dir + mode);
        ASSERT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(next.err.find("resumed"), std::string::npos) << next.err;
    }
}

// --- the kill soak --------------------------------------------------------------------------------

int killRounds() {
    const char* env = std::getenv("DDZ_KILL_ROUNDS");
    const int n = env ? std::atoi(env) : 0;
    // atoi gives 0 for text that is not a number, so an unset, unreadable, zero or negative value
    // all mean 20 rounds.
    return n > 0 ? n : 20;
}

// Starts ddz-selfplay without a shell, so that the kill reaches it and nothing else.
pid_t spawnSelfplay(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    // The parent returns here, also with -1 when fork fails; the caller checks for that.
    // Everything below runs in the child.
    if (pid != 0) return pid;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kSelfplay.c_str()));
    // execv takes pointers to non-const char but does not change the strings. They belong to args
    // and kSelfplay, which stay alive until the new program replaces this one.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // _exit skips the exit handlers and the flushing of stdio buffers that the child inherited
    // from the test program. A child that ends this way before the kill fails the caller's
    // WIFSIGNALED check.
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) ::_exit(126);
    ::execv(kSelfplay.c_str(), argv.data());
    ::_exit(127);
}

TEST(SelfplayKill, AKilledRunLeavesAProfileTheRecordsAccountForAndItsGameComesBackOnce) {
    const int rounds = killRounds();
    // A folder in memory where there is one, so that the kills land in the middle of games
    // rather than in the syncs of the disk; every fourth round on the disk all the same.
    const bool shm = std::filesystem::is_directory("/dev/shm");
    const e2e::TempDir disk("kill");
    std::string memory;
    if (shm) {
        // mkdtemp writes the chosen name over the X characters, so it needs a writable string. If
        // it fails, memory stays empty and every round uses the disk.
        std::string tmpl = "/dev/shm/ddz-kill-XXXXXX";
        if (::mkdtemp(tmpl.data())) memory = tmpl;
    }
    // The fixed seed repeats the same delays from run to run; where in a game a kill lands still
    // depends on the speed of the machine.
    std::mt19937 rng(20250103);
    std::uniform_int_distribution<int> delayMs(5, 250);
    int resumed = 0, fresh = 0, resumedOver = 0;
    int64_t lastNumber = 0;
    for (int round = 0; round < rounds; ++round) {
        // The condition groups as (memory.empty() || round % 4 == 3), so rounds 3, 7 and 11 go to
        // the disk. Each of the two profiles is used again by later rounds and gathers records
        // over many kills.
        const std::string profile = (memory.empty() || round % 4 == 3 ? disk.path : memory) + "/p";
        // Rounds 0, 3 and 6 play at the table. As 3 and 4 share no factor, both modes meet both
        // folders: on the disk, round 3 is at the table, 7 and 11 are bare.
        const bool bare = round % 3 != 0;
        // LL makes the sum 64 bits wide; from round 448 on it exceeds 2147483647.
        const std::string start = std::to_string(1700000000 + 1000000LL * round);
        const std::string log = disk + "/killed.jsonl";
        SCOPED_TRACE("round " + std::to_string(round) + (bare ? " bare" : " at the table") + " on " + profile);
        // So many games cannot be finished within the 250 ms at most before the kill, so a run
        // that ends by itself is a failure.
        std::vector<std::string> args = {"--games", "1000000000", "--start", start, "--profile", profile, "--log", log};
        if (bare) args.push_back("--bare");
        const pid_t pid = spawnSelfplay(args);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Once waitpid returns, the process is gone and its hold on the profile with it, so the
        // commands below can open the store.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "ddz-selfplay ended by itself: " << WEXITSTATUS(status);

        // The profile as the kill left it: the figures are the last record's, every record
        // follows from the one before, and the games the killed run logged whole are their records.
        // A run killed while it started (a slow machine) may not have made the profile yet.
        Printed printed;
        if (std::filesystem::exists(profile + "/ddz.db")) {
            const e2e::Result games = e2e::run(kProfile + " games --profile " + profile);
            ASSERT_EQ(games.status, 0) << games.err;
            printed = printedGames(games.out);
        }
        const bool inProgress = printed.lastInProgress();
        // With 5 records and the last in progress, settled is 4 and games[3] is the last finished
        // one. When it is 0, settled - 1 would wrap around, hence the checks before it is used as
        // an index.
        const size_t settled = printed.games.size() - (inProgress ? 1 : 0);
        const Figures figures = settled > 0 ? figuresOfProfile(profile) : Figures{};
        if (settled > 0) {
            EXPECT_EQ(figures, figuresOfEnd(printed.games[settled - 1].back()));
        }
        expectChained(printed);
        const std::vector<std::vector<std::string>> logged = gamesOfLog(e2e::readFile(log));
        for (const auto& loggedGame : logged) {
            if (!isEnd(loggedGame.back())) continue;  // the log's tail is lost with the process
            for (size_t g = 0; g < settled; ++g)
                if (printed.games[g][1] == loggedGame[0]) {
                    EXPECT_EQ(logLines(printed.games[g]), loggedGame);
                }
        }
        std::vector<std::string> stored;
        // Without the record's own first line, stored can be compared directly with the start of
        // the next log.
        if (inProgress) stored = logLines(printed.games.back());

        // The next run: the game in progress comes back where it was stored and settles once.
        const std::string next = disk + "/next.jsonl";
        const e2e::Result r = e2e::run(kSelfplay + " --games 1 --start " + std::to_string(1800000000 + 1000LL * round) +
                                       " --profile " + profile + " --log " + next + (bare ? " --bare" : ""));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> nextLog = linesOf(e2e::readFile(next));
        // The checks below call nextLog.back(), which needs at least one line.
        ASSERT_FALSE(nextLog.empty());
        EXPECT_EQ(std::count_if(nextLog.begin(), nextLog.end(), isEnd), 1);
        if (inProgress) {
            ++resumed;
            EXPECT_NE(r.err.find("resumed"), std::string::npos) << r.err;
            // Keeps the range copied below inside nextLog.
            ASSERT_GE(nextLog.size(), stored.size());
            EXPECT_EQ(std::vector<std::string>(nextLog.begin(), nextLog.begin() + static_cast<long>(stored.size())), stored)
                << "the game comes back at the stored moment";
            // Only the end was missing: with 30 lines stored and 31 logged, the kill fell after
            // the last move and before the game was settled.
            if (nextLog.size() == stored.size() + 1) ++resumedOver;
        } else {
            ++fresh;
            EXPECT_EQ(r.err.find("resumed"), std::string::npos) << r.err;
        }
        // The last two records are the game just settled and the one in front of it.
        const Printed after = printedGames(e2e::run(kProfile + " games --last 2 --profile " + profile).out);
        ASSERT_FALSE(after.games.empty());
        EXPECT_FALSE(after.lastInProgress());
        EXPECT_EQ(logLines(after.games.back()), nextLog) << "the game settled once, its record its log";
        EXPECT_EQ(figuresOfProfile(profile), figuresOfEnd(nextLog.back()));
        if (after.games.size() == 2 && settled > 0) {
            // The last game settled before the kill must stand unchanged right before the new one;
            // a game settled twice would put another record between them.
            EXPECT_EQ(after.games[0], printed.games[settled - 1]);
        }
        ++lastNumber;
        // Later rounds build on the same profiles, so one failure would cause more. A break,
        // unlike an ASSERT, still reaches the summary and the removal of the folder in memory.
        if (::testing::Test::HasFailure()) break;
    }
    std::printf("%d kills: %d games in progress came back (%d of them over already), %d between games\n", rounds,
                resumed, resumedOver, fresh);
    // This folder was made with mkdtemp and not as a TempDir, so it is removed by hand.
    if (!memory.empty()) std::filesystem::remove_all(memory);
    // With fewer rounds, all kills may miss the middle of a game by chance, so this is required
    // only from 20 on.
    if (rounds >= 20) {
        EXPECT_GT(resumed, 0) << "no kill landed in the middle of a game";
    }
}

}  // namespace
