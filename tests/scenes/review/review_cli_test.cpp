// The review through the game command, as a script drives it: games played, the list opened, a
// game replayed step by step and left, and the lines that cannot be carried out failing with
// their reason.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/tools/Run.h"

namespace {

const std::string kDdz = DDZ_PATH;

e2e::Result runScript(const e2e::TempDir& dir, const std::string& lines) {
    const std::string script = dir + "/script.txt";
    std::ofstream(script) << lines;
    return e2e::run("cd " + dir + " && SDL_AUDIODRIVER=dummy " + kDdz + " --headless --start 1700000000 --profile " +
                    dir + "/profile --script " + script);
}

TEST(ReviewCli, AScriptReplaysAGameItPlayed) {
    const e2e::TempDir dir("review-cli");
    ASSERT_FALSE(dir.empty());
    const e2e::Result run = runScript(dir,
                                      "tap 1\nwait 1\nautoplay on\nuntil end 600\nuntil end 600\nautoplay off\n"
                                      "tap 10003\n"  // the result's continue
                                      "wait 1\nreview\nwait 0.5\nscreenshot list.png\n"
                                      "review open 2\nreplay analysis\nscreenshot analysis.png\nreplay next\nreplay next\nreplay goto 9\nreplay back\n"
                                      "replay play\nwait 3.5\nreplay pause\nreplay end\nscreenshot end.png\n"
                                      "replay leave\nwait 0.5\nreview page 1\nkey back\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::file_size(dir + "/list.png") > 0);
    EXPECT_TRUE(std::filesystem::file_size(dir + "/end.png") > 0);
    EXPECT_TRUE(std::filesystem::file_size(dir + "/analysis.png") > 0);
}

// The older of two games dealt again by a script: the game log holds its deck line again.
TEST(ReviewCli, AScriptDealsAGameAgain) {
    const e2e::TempDir dir("review-cli-again");
    ASSERT_FALSE(dir.empty());
    const std::string script = dir + "/script.txt";
    std::ofstream(script) << "tap 1\nwait 1\nautoplay on\nuntil end 600\nuntil end 600\nautoplay off\ntap 10003\nwait 1\n"
                             "review again 2\nautoplay on\nuntil end 600\nquit\n";
    const e2e::Result run = e2e::run("cd " + dir + " && SDL_AUDIODRIVER=dummy " + kDdz + " --headless --start 1700000000 --profile " +
                                     dir + "/profile --log game.log --script " + script);
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream log(dir + "/game.log");
    std::vector<std::string> decks;
    for (std::string line; std::getline(log, line);)
        if (line.rfind("{\"event\":\"deck\"", 0) == 0) decks.push_back(line);
    ASSERT_GE(decks.size(), 3u);
    EXPECT_EQ(decks[2], decks[0]);
    EXPECT_NE(decks[1], decks[0]);
}

// The deck lines of a game log.
std::vector<std::string> deckLines(const std::string& file) {
    std::ifstream log(file);
    std::vector<std::string> decks;
    for (std::string line; std::getline(log, line);)
        if (line.rfind("{\"event\":\"deck\"", 0) == 0) decks.push_back(line);
    return decks;
}

// The profile keeps the games from run to run: a later run replays a game of an earlier one,
// and a game an earlier run left in the middle comes back when the table is brought in.
TEST(ReviewCli, ALaterRunReplaysAndResumesTheGamesOfAnEarlierOne) {
    const e2e::TempDir dir("review-cli-runs");
    ASSERT_FALSE(dir.empty());
    auto run = [&](const std::string& lines, const std::string& log) {
        std::ofstream(dir + "/script.txt") << lines;
        return e2e::run("cd " + dir + " && SDL_AUDIODRIVER=dummy " + kDdz + " --headless --start 1700000000 --profile " +
                        dir + "/profile --log " + log + " --script " + dir + "/script.txt");
    };
    e2e::Result first = run("tap 1\nwait 1\nautoplay on\nuntil end 600\nautoplay off\ntap 10003\nwait 1\n"
                            "tap 10085\nuntil bidStart\nwait 3\nquit\n",  // the second game left in its bidding
                            "first.log");
    ASSERT_EQ(first.status, 0) << first.err;
    const std::vector<std::string> firstDecks = deckLines(dir + "/first.log");
    ASSERT_EQ(firstDecks.size(), 2u);

    e2e::Result second = run("tap 1\nwait 1\nscreenshot resumed.png\nreview\nreview open 1\nreplay end\nreplay leave\n"
                             "key back\nquit\n",
                             "second.log");
    ASSERT_EQ(second.status, 0) << second.err;
    const std::vector<std::string> secondDecks = deckLines(dir + "/second.log");
    ASSERT_EQ(secondDecks.size(), 1u) << "the game left in progress, put back";
    EXPECT_EQ(secondDecks[0], firstDecks[1]);
}

// "Play again" from the home screen while the profile holds a game an earlier run left: that
// game comes back at the table instead (a new deal would have dropped it), and is played on.
TEST(ReviewCli, PlayAgainPutsBackTheGameLeftInProgressFirst) {
    const e2e::TempDir dir("review-cli-again-left");
    ASSERT_FALSE(dir.empty());
    auto run = [&](const std::string& lines, const std::string& log) {
        std::ofstream(dir + "/script.txt") << lines;
        return e2e::run("cd " + dir + " && SDL_AUDIODRIVER=dummy " + kDdz + " --headless --start 1700000000 --profile " +
                        dir + "/profile --log " + log + " --script " + dir + "/script.txt");
    };
    e2e::Result first = run("tap 1\nwait 1\nautoplay on\nuntil end 600\nautoplay off\ntap 10003\nwait 1\n"
                            "tap 10085\nuntil bidStart\nwait 3\nquit\n",  // the second game left in its bidding
                            "first.log");
    ASSERT_EQ(first.status, 0) << first.err;
    const std::vector<std::string> firstDecks = deckLines(dir + "/first.log");
    ASSERT_EQ(firstDecks.size(), 2u);

    e2e::Result again = run("wait 1\nreview\nreview again 1\nquit\n", "again.log");
    EXPECT_EQ(again.status, 1) << "the deal again is refused";
    EXPECT_NE(again.err.find("put back first"), std::string::npos) << again.err;
    e2e::Result played = run("tap 1\nwait 1\nautoplay on\nuntil end 600\nquit\n", "played.log");
    ASSERT_EQ(played.status, 0) << played.err;
    const std::vector<std::string> decks = deckLines(dir + "/played.log");
    ASSERT_FALSE(decks.empty());
    EXPECT_EQ(decks[0], firstDecks[1]) << "the game left in progress is still the one put back";
}

TEST(ReviewCli, LinesThatCannotBeCarriedOutFailWithTheirReason) {
    const struct {
        const char* script;
        const char* says;
    } cases[] = {
        {"wait 1\nreplay next\n", "no replay is shown"},
        {"wait 1\nreplay analysis\n", "no replay is shown"},
        {"wait 1\nreview open 3\n", "no game 3"},
        {"wait 1\nreview page 2\n", "not open"},
        {"wait 1\nreview\nreview page 2\n", "there are 1 pages"},
        {"wait 1\nreview\nreview\n", "open already"},
        {"wait 1\nreview again 1\n", "no game 1"},
        {"tap 1\nwait 1\nautoplay on\nuntil end 600\nautoplay off\nreview again 1\n", "its result is shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const e2e::TempDir dir("review-cli-bad");
        ASSERT_FALSE(dir.empty());
        const e2e::Result run = runScript(dir, c.script);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

}  // namespace
