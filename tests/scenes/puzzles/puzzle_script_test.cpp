// The script lines that open the puzzles (`puzzles`, `puzzle N`, `puzzle daily`): read and
// checked, and played against the real screens headless.

#include "tests/scenes/puzzles/PuzzleFixture.h"

#include "apps/ddz/Script.h"
#include "apps/ddz/ScriptRunner.h"
#include "apps/ddz/Session.h"
#include "engine/backends/null/NullBackend.h"
#include "scenes/GameMain.h"

namespace {

using namespace puzzletest;

// The accepted numbers run from 0 to 999999, so both ends are read here and the first values
// outside them, -1 and 1000000, are among the refused lines below.
TEST(PuzzleScript, ReadsThePuzzleLinesAndRefusesBadNumbers) {
    script::ParseResult r = script::parse("puzzles\npuzzle 0\npuzzle 999999\npuzzle daily\n");
    ASSERT_TRUE(r.ok()) << r.errorLine << ": " << r.expected;
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[0].op, script::Op::Puzzles);
    EXPECT_EQ(r.lines[1].op, script::Op::Puzzle);
    EXPECT_EQ(r.lines[1].puzzle, 0);
    EXPECT_EQ(r.lines[2].puzzle, 999999);
    // The day's puzzle is stored as -1 in the field that holds a number, so a written `puzzle -1`
    // has to be refused or it would read as the daily one.
    EXPECT_EQ(r.lines[3].puzzle, -1) << "the day's puzzle";
    // One line for each way to go wrong: an extra word, no number, too small, too large by one,
    // too large for 32 bits, not a number, two numbers, a fraction.
    for (const char* bad : {"puzzles 3", "puzzle", "puzzle -1", "puzzle 1000000", "puzzle 99999999999", "puzzle x",
                            "puzzle 1 2", "puzzle 1.5"}) {
        // A good line goes first, so errorLine 2 shows that lines count from 1 and that the parser
        // stopped at the bad one.
        const script::ParseResult b = script::parse(std::string("wait 1\n") + bad + "\n");
        EXPECT_EQ(b.errorLine, 2) << bad;
        EXPECT_NE(b.expected.find("puzzle"), std::string::npos) << bad << " -> " << b.expected;
    }
}

// Runs a script on the screens the caller has already launched and returns the runner's status.
// Runner, session and platform are new on each call but the screens live on, so consecutive calls
// carry on from one another.
int run(const std::string& text, std::string* err = nullptr) {
    script::ParseResult r = script::parse(text);
    EXPECT_TRUE(r.ok()) << r.errorLine << ": " << r.expected;
    engine::NullPlatform platform;
    Session session(nullptr);
    ScriptRunner runner(r.lines, session, platform, nullptr);
    testing::internal::CaptureStderr();
    const int status = runner.runHeadless();
    // Fetched even when the caller passes no `err`: this ends the capture, and GoogleTest allows
    // only one stderr capture at a time.
    const std::string e = testing::internal::GetCapturedStderr();
    if (err) *err = e;
    return status;
}

TEST(PuzzleScript, OpensTheListAPuzzleByNumberAndTheDaysPuzzle) {
    Launched app;
    ASSERT_TRUE(app.launched);
    // The list's tiles are there for the next line: `puzzles` waits for them.
    ASSERT_EQ(run("wait 1\npuzzles\ntap 105\n"), 0);
    PuzzlePlay* play = PuzzlePlay::instance();
    ASSERT_NE(play, nullptr);
    // Tag 105 is the tile at place 5, and titles count places from 1: index 5 reads as 第 6 关.
    EXPECT_EQ(play->number(), PuzzleCatalogue::shared().ordered()[5].number);
    EXPECT_EQ(play->title(), "第 6 关");
    EXPECT_EQ(play->state(), PuzzlePlay::State::Player);

    // A number beyond the list is made, and dealt before the next line; one in the list is
    // named by its place.
    ASSERT_EQ(run("puzzle 123456\nkey h\n"), 0);
    play = PuzzlePlay::instance();
    EXPECT_EQ(play->number(), 123456u);
    EXPECT_EQ(play->title(), "残局 No.123456");
    EXPECT_EQ(play->state(), PuzzlePlay::State::Player);
    EXPECT_FALSE(play->hand(0)->raised().empty()) << "the hint raised its play";
    const uint32_t second = PuzzleCatalogue::shared().ordered()[1].number;
    ASSERT_EQ(run("puzzle " + std::to_string(second) + "\n"), 0);
    EXPECT_EQ(PuzzlePlay::instance()->title(), "第 2 关");

    ASSERT_EQ(run("puzzle daily\n"), 0);
    play = PuzzlePlay::instance();
    const PuzzleDate today = PuzzleList::today();
    EXPECT_EQ(play->number(), *puzzle::dailyNumber(today.year, today.month, today.day));
    EXPECT_EQ(play->state(), PuzzlePlay::State::Player);

    // Back to the list, and home.
    ASSERT_EQ(run("tap 1\n"), 0);
    EXPECT_EQ(PuzzlePlay::instance(), nullptr);
    ASSERT_NE(PuzzleList::instance(), nullptr);
    EXPECT_TRUE(PuzzleList::instance()->isVisible());
    // The same tag closed the puzzle a moment ago; with the list in front it now closes the list.
    ASSERT_EQ(run("tap 1\n"), 0);
    EXPECT_EQ(PuzzleList::instance(), nullptr);
    EXPECT_TRUE(app.home().btnEnable());
}

TEST(PuzzleScript, ThePuzzlesOpenFromTheHomeScreenNotOverTheTable) {
    Launched app;
    std::string err;
    EXPECT_EQ(run("wait 1\ntap 1\nwait 1\npuzzles\n", &err), 1);
    EXPECT_NE(err.find("line 4: puzzles: the puzzles open from the home screen"), std::string::npos) << err;
    EXPECT_EQ(PuzzleList::instance(), nullptr);
    EXPECT_NE(GameMain::getInstance(), nullptr);
}

}  // namespace
