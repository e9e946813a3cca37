// The recent games dialog, headless: what its rows and its statistics say about the games
// kept, its pages, the way to a replay and back, and its entries at home and at the table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Widget.h"
#include "scenes/DialogPerson.h"
#include "scenes/GameIndexTags.h"
#include "scenes/GameMain.h"
#include "scenes/ReplayView.h"
#include "scenes/ReviewDialog.h"
#include "scenes/AppDelegate.h"
#include "scenes/GameMainSceneTags.h"
#include "tests/scenes/review/ReviewFixture.h"
#include "tests/scenes/table/TableFixture.h"

namespace reviewtest {
namespace {

// A null pointer and a node that is not a Text both fail the cast and give "<no text>", so a
// missing label shows up as a readable mismatch in the test's output and not as a crash.
std::string textOf(const engine::Node* n) {
    if (auto* t = dynamic_cast<const engine::Text*>(n)) return t->getString();
    return "<no text>";
}

// False also stands for a null pointer or a node that is no Widget. The expectations of true are
// therefore the ones that prove a button is there, and each paging button meets one on some page.
bool enabled(const engine::Node* n) {
    auto* w = dynamic_cast<const engine::Widget*>(n);
    return w && w->isEnabled();
}

// The tests here share one order of steps: games are played into the profile first where a test
// needs them, then the home screen is launched, then the list is opened. The list and the replay
// are looked up through their current() functions, because either one can replace the other during
// a test.
class ReviewList : public testing::Test {
protected:
    // Needs an open list, since current() is used without a check. The child tag reaches a node
    // inside a row, such as its replay button; left at -1, the panel's own node is meant.
    engine::Node* panel(int tag, int child = -1) {
        return ReviewDialog::current()->getNodeByCSB(ReviewDialog::kTagPanel, tag, child);
    }
    // Press and release are sent as a pair, so the key is not left held down for whatever the test
    // does next.
    void pressBack() {
        engine::EventDispatcher& d = engine::Director::instance().getEventDispatcher();
        d.keyPressed(engine::KeyCode::Back);
        d.keyReleased(engine::KeyCode::Back);
    }
    Game game;
};

// With six rows to a page, 14 games fill two pages and leave two rows on the third, so the pages'
// ends, the full rows and the empty rows are all met in one run.
TEST_F(ReviewList, RowsSayWhatEachGameWasNewestFirstSixToAPage) {
    playGames(14);
    const std::vector<review::Game> games = review::loadGames().games;
    // This stops the test at once on a wrong count, because the rows below reach into the vector
    // by position and need all 14 games.
    ASSERT_EQ(games.size(), 14u);
    ASSERT_TRUE(game.launch({1125, 750}));
    ReviewDialog* dialog = ReviewDialog::open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), &game.home()) << "over the home screen while the table is not shown";
    EXPECT_TRUE(game.home().isPaused());
    EXPECT_EQ(dialog->pages(), 3);
    int bombsSeen = 0, landlordRows = 0;
    for (int page = 0; page < 3; ++page) {
        dialog->showPage(page);
        EXPECT_EQ(textOf(panel(ReviewDialog::kTagPage)), std::to_string(page + 1) + " / 3");
        // Pages count from 0 in the code and from 1 in the label. On page 0 the two backward
        // buttons are off, on page 2 the two forward ones, and on page 1 all four are on.
        EXPECT_EQ(enabled(panel(ReviewDialog::kTagPrevious)), page > 0);
        EXPECT_EQ(enabled(panel(ReviewDialog::kTagFirstPage)), page > 0);
        EXPECT_EQ(enabled(panel(ReviewDialog::kTagNext)), page < 2);
        EXPECT_EQ(enabled(panel(ReviewDialog::kTagLastPage)), page < 2);
        for (int r = 0; r < ReviewDialog::kRows; ++r) {
            const int index = page * ReviewDialog::kRows + r;
            SCOPED_TRACE("row " + std::to_string(index));
            engine::Node* row = panel(ReviewDialog::kTagRow0 + r);
            ASSERT_NE(row, nullptr);
            // Rows past the last game stay in the panel and are hidden: on page 2, rows 0 and 1
            // hold games 12 and 13, and rows 2 to 5 are empty.
            if (index >= 14) {
                EXPECT_FALSE(row->isVisible());
                continue;
            }
            EXPECT_TRUE(row->isVisible());
            // The games are loaded oldest first and listed newest first, so row 0 is games[13] and
            // row 13 is games[0].
            const review::Game& g = games[static_cast<size_t>(13 - index)];
            const review::Event* end = g.find(review::Kind::End);
            ASSERT_NE(end, nullptr);
            const bool landlord = g.landlord() == 0;
            landlordRows += landlord;
            // Seat 0 is the player, who wins when the landlord's result matches the player's own
            // role. A farmer wins when landlordWon is false: false == false gives true.
            const bool won = end->landlordWon == landlord;
            EXPECT_EQ(textOf(row->getChildByTag(ReviewDialog::kRowDate)), ReviewDialog::dateText(g.header.date));
            EXPECT_EQ(textOf(row->getChildByTag(ReviewDialog::kRowRole)), landlord ? "地主" : "农民");
            EXPECT_EQ(textOf(row->getChildByTag(ReviewDialog::kRowResult)), won ? "胜" : "负");
            const int points = end->result[2];
            // Only a gain needs its sign added, since to_string already writes the minus of a
            // loss.
            EXPECT_EQ(textOf(row->getChildByTag(ReviewDialog::kRowPoints)),
                      points > 0 ? "+" + std::to_string(points) : std::to_string(points));
            EXPECT_EQ(points > 0, won) << "the points won or lost agree with the result";
            // One bomb shows the mark alone; the count beside it appears from two bombs on.
            EXPECT_EQ(row->getChildByTag(ReviewDialog::kRowBomb)->isVisible(), end->bombs > 0);
            EXPECT_EQ(row->getChildByTag(ReviewDialog::kRowBombs)->isVisible(), end->bombs > 1);
            if (end->bombs > 1) {
                EXPECT_EQ(textOf(row->getChildByTag(ReviewDialog::kRowBombs)), "×" + std::to_string(end->bombs));
            }
            EXPECT_EQ(row->getChildByTag(ReviewDialog::kRowSpring)->isVisible(), end->spring);
            EXPECT_FALSE(row->getChildByTag(ReviewDialog::kRowReplayed)->isVisible());
            bombsSeen += end->bombs;
        }
    }
    // The statistics over the same games.
    EXPECT_EQ(textOf(panel(ReviewDialog::kTagStat0)), "14");
    // The total is checked against the sum gathered row by row above, so the statistics and the
    // rows have to agree on the same games.
    EXPECT_EQ(textOf(panel(ReviewDialog::kTagStat0 + 3)), std::to_string(bombsSeen));
    EXPECT_EQ(dialog->stats().landlordGames, landlordRows);
    EXPECT_EQ(dialog->stats().landlordGames + dialog->stats().farmerGames, 14);
    // Without a single bomb the checks on the bomb marks would pass having only seen them hidden.
    EXPECT_GT(bombsSeen, 0) << "these games have bombs to mark";

    // Pages past either end stay at the end.
    dialog->showPage(7);
    // Page 7 is held to 2, the last of three counted from 0, and -1 is held to 0.
    EXPECT_EQ(dialog->page(), 2);
    dialog->showPage(-1);
    EXPECT_EQ(dialog->page(), 0);
    pressBack();
    EXPECT_EQ(ReviewDialog::current(), nullptr) << "the back key closes the list";
    EXPECT_FALSE(game.home().isPaused());
}

TEST_F(ReviewList, FiveHundredGamesPageThroughToTheOldestKept) {
    playGames(510);
    const std::vector<review::Game> games = review::loadGames().games;
    ASSERT_EQ(games.size(), review::kKept) << "the oldest games beyond the last 500 are dropped";
    ASSERT_TRUE(game.launch({1125, 750}));
    ReviewDialog* dialog = ReviewDialog::open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->count(), 500);
    // 500 / 6 leaves a remainder, so the count rounds up: 83 full pages hold 498 games and the
    // 84th holds the other two.
    EXPECT_EQ(dialog->pages(), 84);
    // The buttons are tapped here instead of calling showPage, which covers their wiring as well
    // as the paging.
    engine::tapNode(*panel(ReviewDialog::kTagLastPage));
    EXPECT_EQ(dialog->page(), 83);
    EXPECT_EQ(textOf(panel(ReviewDialog::kTagPage)), "84 / 84");
    EXPECT_TRUE(panel(ReviewDialog::kTagRow0 + 1)->isVisible());
    EXPECT_FALSE(panel(ReviewDialog::kTagRow0 + 2)->isVisible()) << "500 = 83 pages of six and two";
    EXPECT_EQ(dialog->gameAt(499).number, games.front().number) << "the last row is the oldest kept";
    // Games keep their numbers when older ones are dropped: of 1 to 510, the first ten go and 11
    // is the oldest left.
    EXPECT_EQ(dialog->gameAt(499).number, 11);
    engine::tapNode(*panel(ReviewDialog::kTagPrevious));
    EXPECT_EQ(dialog->page(), 82);
    engine::tapNode(*panel(ReviewDialog::kTagFirstPage));
    EXPECT_EQ(dialog->page(), 0);
    EXPECT_EQ(textOf(panel(ReviewDialog::kTagStat0)), "500");
}

TEST_F(ReviewList, NothingKeptYetSaysSo) {
    ASSERT_TRUE(game.launch({1125, 750}));
    ReviewDialog* dialog = ReviewDialog::open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(panel(ReviewDialog::kTagNothing)->isVisible());
    for (int r = 0; r < ReviewDialog::kRows; ++r) EXPECT_FALSE(panel(ReviewDialog::kTagRow0 + r)->isVisible());
    // An empty list still counts as one page, so the label never reads "1 / 0".
    EXPECT_EQ(textOf(panel(ReviewDialog::kTagPage)), "1 / 1");
    EXPECT_EQ(textOf(panel(ReviewDialog::kTagStat0)), "0");
    EXPECT_EQ(textOf(panel(ReviewDialog::kTagStat0 + 1)), "-") << "no rate without a game in the role";
    std::string why;
    // The index counts from 0 and the message from 1, hence "no game 1" for index 0.
    EXPECT_FALSE(dialog->replay(0, &why));
    EXPECT_NE(why.find("no game 1"), std::string::npos) << why;
}

TEST_F(ReviewList, AReplayLeavesBackToTheListAtItsPage) {
    playGames(9);
    ASSERT_TRUE(game.launch({1125, 750}));
    ReviewDialog* dialog = ReviewDialog::open(1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->page(), 1);
    // The number is read before the tap, because the list is gone once the replay opens. Index 7
    // is page 1, row 1: 1 * 6 + 1.
    const int64_t number = dialog->gameAt(7).number;
    engine::tapNode(*panel(ReviewDialog::kTagRow0 + 1, ReviewDialog::kRowReplay));  // the 8th newest
    EXPECT_EQ(ReviewDialog::current(), nullptr) << "the list makes way for the replay";
    ReplayView* view = ReplayView::current();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->replay().game().number, number);
    view->toEnd();
    EXPECT_EQ(view->step(), view->replay().last());
    EXPECT_TRUE(view->getNodeByCSB(ReplayView::kTagControls, ReplayView::kTagResult)->isVisible()) << "the result at the end";
    pressBack();
    EXPECT_EQ(ReplayView::current(), nullptr);
    ASSERT_NE(ReviewDialog::current(), nullptr) << "the list again";
    // Page 1 and not 0 shows that the list came back where it was left, not merely that it was
    // opened anew.
    EXPECT_EQ(ReviewDialog::current()->page(), 1);
}

// The way in at the table: the player info dialog's button, with the records line beside it.
TEST_F(ReviewList, ThePlayerInfoDialogLeadsToTheListOverTheTable) {
    playGames(5);
    ASSERT_TRUE(game.launch({1125, 750}));
    game.home()._GameStart();  // (the start button has no picture to be tapped on headless)
    game.advance(0.8);
    GameMain* table = GameMain::getInstance();
    ASSERT_NE(table, nullptr);
    DialogPerson* info = table->dialogs().openPlayerInfo(0);
    ASSERT_NE(info, nullptr);
    // The expected line is worked out from the kept games themselves, so it follows whatever
    // results playGames produced.
    const review::Statistics s = review::statistics(review::loadGames().games);
    EXPECT_EQ(textOf(info->getNodeByCSB(DialogPerson::kTagPanel, DialogPerson::kTagRecordsLine)),
              DialogPerson::recordsLine(s.landlordGames, s.landlordWinRate(), s.farmerGames, s.farmerWinRate(),
                                        s.longestStreak));
    engine::tapNode(*info->getNodeByCSB(DialogPerson::kTagPanel, DialogPerson::kTagRecords));
    ReviewDialog* dialog = ReviewDialog::current();
    ASSERT_NE(dialog, nullptr);
    // With the table shown, the list hangs on the table and pauses it, where the first test found
    // it on the home screen.
    EXPECT_EQ(dialog->getParent(), table);
    EXPECT_TRUE(table->isPaused());
    EXPECT_EQ(dialog->count(), 5);
    // A computer's info has no records.
    dialog->close();
    EXPECT_FALSE(table->isPaused());
    info = table->dialogs().openPlayerInfo(3);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->getNodeByCSB(DialogPerson::kTagPanel, DialogPerson::kTagRecords)->isVisible());
}

TEST(ReviewStatistics, RatesStreaksAndTheBestGame) {
    // Builds a game from just a Boss event and an End event. Seat 1 stands in for a landlord who
    // is not the player.
    auto game = [](int number, bool landlord, bool won, int points, int bombs, bool spring, bool ended = true) {
        review::Game g;
        g.number = number;
        g.header.date = 1000 + number;
        review::Event boss;
        boss.kind = review::Kind::Boss;
        boss.seat = landlord ? 0 : 1;
        g.events.push_back(boss);
        // An unfinished game returns here without an End event, so the points passed for it, 99
        // for game 8, are never stored.
        if (!ended) return g;
        review::Event end;
        end.kind = review::Kind::End;
        // The reverse of the rule for the rows: a farmer's win gives false == true, so the
        // landlord lost.
        end.landlordWon = landlord == won;
        end.result[2] = points;
        end.bombs = bombs;
        end.spring = spring;
        g.events.push_back(end);
        return g;
    };
    const std::vector<review::Game> games = {
        game(1, true, true, 6, 1, false),   game(2, false, true, 3, 0, false), game(3, false, true, 12, 2, true),
        game(4, true, false, -6, 0, false), game(5, false, true, 2, 0, false), game(6, true, true, 48, 3, true),
        game(7, false, false, -3, 0, false), game(8, true, true, 99, 0, false, false),  // unfinished: nothing
    };
    const review::Statistics s = review::statistics(games);
    EXPECT_EQ(s.games, 7);
    EXPECT_EQ(s.landlordGames, 3);
    EXPECT_EQ(s.landlordWins, 2);
    EXPECT_EQ(s.farmerGames, 4);
    EXPECT_EQ(s.farmerWins, 3);
    EXPECT_EQ(s.bombs, 6);
    EXPECT_EQ(s.springs, 2);
    // Oldest first, the results run win, win, win, loss, win, win, loss. The longest streak is
    // games 1 to 3, and the loss in game 7 leaves the current one at 0; unfinished game 8 changes
    // neither.
    EXPECT_EQ(s.longestStreak, 3);
    EXPECT_EQ(s.currentStreak, 0);
    EXPECT_EQ(s.bestGame, 6);
    EXPECT_EQ(s.bestPoints, 48);
    // Two wins in three are 66.67 percent, and the text cuts the fraction off instead of rounding
    // to 67.
    EXPECT_EQ(ReviewDialog::percentText(s.landlordWinRate()), "66%");
    EXPECT_EQ(ReviewDialog::percentText(s.farmerWinRate()), "75%");
    // With no games at all the best game is 0, which no game built here has as its number.
    EXPECT_EQ(review::statistics({}).bestGame, 0);
}

}  // namespace
}  // namespace reviewtest

namespace reviewtest {
namespace {

// A window that takes another shape while a replay is shown: the replay is laid out again for
// it, every card inside the window and clear of the controls, at the same step.
TEST(ReplayResize, AReplayFollowsTheWindowsShape) {
    Game game;
    playGames(2);
    ASSERT_TRUE(game.launch({1125, 750}));
    ReplayView* view = ReplayView::open(review::loadGames().games[0], nullptr);
    ASSERT_NE(view, nullptr);
    // A step other than 0, so that a layout that fell back to the start would be noticed.
    view->goTo(6);
    AppDelegate app;
    // A wider window, a squarer one, then the launch shape again, so the layout is also checked on
    // its way back.
    for (engine::Size frame : {engine::Size{1624, 750}, engine::Size{1024, 768}, engine::Size{1125, 750}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(frame.width)) + "x" + std::to_string(static_cast<int>(frame.height)));
        // The director gets the new frame before the app is told of the change, and the window's
        // size is read only after both, as the bounds below are in its units and not the frame's.
        engine::Director::instance().setFrameSize(frame);
        app.applicationScreenSizeChanged(frame);
        const engine::Size win = engine::Director::instance().getWinSize();
        EXPECT_EQ(view->step(), 6);
        EXPECT_EQ(view->getContentSize(), win);
        for (int s = 0; s < 3; ++s)
            for (int area : {tags::table::handArea(s), tags::table::playArea(s)})
                for (const auto& card : view->getNodeByCSB(area)->getChildren()) {
                    if (!card->isVisible() || card->getTag() == tags::table::TemplateCard) continue;
                    const engine::Rect box = scenetest::worldBox(card.get());
                    // Half a unit of slack on each side allows for rounding in the float
                    // positions.
                    EXPECT_GE(box.minX(), -0.5f);
                    EXPECT_LE(box.maxX(), win.width + 0.5f);
                    EXPECT_GE(box.minY(), -0.5f);
                    EXPECT_LE(box.maxY(), win.height + 0.5f);
                    // Walks the controls by consecutive tags. Each value from kTagBack to
                    // kTagLeave has to name a node under kTagControls, since the pointer is used
                    // directly, and a new control is covered only if its tag lies in this range.
                    for (int tag = ReplayView::kTagBack; tag <= ReplayView::kTagLeave; ++tag) {
                        engine::Node* control = view->getNodeByCSB(ReplayView::kTagControls, tag);
                        if (control->isVisible()) {
                            EXPECT_FALSE(scenetest::overlap(scenetest::worldBox(control), box)) << "control " << tag;
                        }
                    }
                }
    }
}

}  // namespace
}  // namespace reviewtest
