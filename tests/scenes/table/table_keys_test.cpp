// The desktop extras of the table: the keys, each pressing the button it names when that
// button is shown and enabled and nothing otherwise, and the autoplay switch.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "table/GameLog.h"
#include "scenes/GameMainSceneTags.h"
#include "scenes/DialogSucceed.h"
#include "apps/ddz-selfplay/SelfPlay.h"
#include "tests/scenes/table/TableFixture.h"

namespace scenetest {
namespace {

namespace T = tags::table;
using testkit::TableDriver;

void key(engine::KeyCode k) { engine::Director::instance().getEventDispatcher().keyReleased(k); }

int raised(const GameMain& t) {
    int n = 0;
    for (bool f : t.state().m_selectFlags) n += f ? 1 : 0;
    return n;
}

TEST_F(TableTest, KeysPressTheButtonsShown) {
    EXPECT_NE(table().helpLine(), nullptr);
    pressReady();
    ASSERT_TRUE(runUntil(
        [&] { return TableDriver::shown(node(T::bid(0))) && table().state().m_nCurrentPerson == 0; }));
    // Hidden play buttons: hint and play do nothing during the bidding.
    key(engine::KeyCode::H);
    EXPECT_EQ(raised(table()), 0);
    key(engine::KeyCode::Digit3);
    EXPECT_EQ(table().state().m_nBoss, 0) << "a bid of 3 makes seat 0 the landlord";

    ASSERT_TRUE(
        runUntil([&] { return TableDriver::shown(node(T::Play)) && table().state().m_nCurrentPerson == 0; }));
    // Seat 0 leads: the pass button is disabled, so P does nothing.
    key(engine::KeyCode::P);
    EXPECT_EQ(table().state().m_nCurrentPerson, 0);
    key(engine::KeyCode::H);
    ASSERT_GT(raised(table()), 0);
    key(engine::KeyCode::R);
    EXPECT_EQ(raised(table()), 0);
    key(engine::KeyCode::H);
    const int before = table().state().m_vPersonPokes[0].size();
    const int playing = raised(table());
    key(engine::KeyCode::Space);
    EXPECT_EQ(table().state().m_vPersonPokes[0].size(), before - playing);
    EXPECT_NE(table().state().m_nCurrentPerson, 0);
}

// Space and Return start a game from the ready screen and close the result, one step a press:
// the press that closes the result does not start the next game too.
TEST_F(TableTest, SpaceAndReturnPressReadyAndContinue) {
    for (const engine::KeyCode k : {engine::KeyCode::Space, engine::KeyCode::Enter}) {
        SCOPED_TRACE(static_cast<int>(k));
        ASSERT_TRUE(table().state().m_bReadyShown);
        key(k);
        EXPECT_FALSE(table().state().m_bReadyShown);
        ASSERT_TRUE(untilGameOver());
        DialogSucceed* dialog = nullptr;
        ASSERT_TRUE(runUntil([&] { return (dialog = table().resultDialog()) && dialog->isShown(); }));
        key(k);
        EXPECT_EQ(dialog->getParent(), nullptr);
        EXPECT_TRUE(table().state().m_bReadyShown);
        advance(5);
        EXPECT_TRUE(table().state().m_bReadyShown) << "the next game waits for its own press";
    }
}

TEST_F(TableTest, KeysAreSilentWhileTheTableIsNotShown) {
    pressReady();
    ASSERT_TRUE(runUntil(
        [&] { return TableDriver::shown(node(T::bid(0))) && table().state().m_nCurrentPerson == 0; }));
    table().setShowAll(false);
    key(engine::KeyCode::Digit3);
    EXPECT_EQ(table().state().m_nGameState, GameState::Bidding);
    EXPECT_TRUE(TableDriver::shown(node(T::bid(0))));
    table().setShowAll(true);
    key(engine::KeyCode::Digit0);
    EXPECT_FALSE(TableDriver::shown(node(T::bid(0))));
}

// Whole games with the switch on from the first deal: the same games, event for event and at the
// same times, as seat 0 pressing the buttons itself (the bare table's log).
TEST(TableAutoPlay, SwitchPlaysTheGamesExactlyAsThePlayerWould) {
    SourceResources resources;
    constexpr int kGames = 30;
    const std::string bare = bareTableLog(kGames);
    Profile profile;
    gamelog::StringSink sink;
    gamelog::GameLog log(sink);
    TableDriver driver(kStart);
    ASSERT_TRUE(driver.ok());
    driver.table().addEvents(&log);
    GameMain& t = driver.table();
    EXPECT_FALSE(t.autoPlay());
    ASSERT_TRUE(TableDriver::tap(t.getNodeByCSB(T::AutoPlay)));
    EXPECT_TRUE(t.autoPlay());
    int games = 0;
    for (int steps = 0; games < kGames && steps < 4000000; ++steps) {
        // The player only starts the games and closes the results.
        if (DialogSucceed* d = t.resultDialog(); d && d->isShown()) {
            TableDriver::tap(d->continueButton());
            ++games;
        }
        if (t.state().m_bReadyShown && games < kGames) {
            TableDriver::tap(t.getNodeByCSB(T::Ready));
        }
        // The switch presses in the frame after the buttons show: a frame of no length when
        // that is all that is due, as the player's press in the bare run takes no time.
        const auto due = engine::Director::instance().getScheduler().timeToNextDue();
        if (due && due->us == 0)
            engine::Director::instance().stepFrame(engine::Duration{});
        else
            driver.step();
    }
    EXPECT_EQ(games, kGames);
    EXPECT_EQ(sink.text(), bare);
}

TEST_F(TableTest, AutoPlaySwitchesOffAndOnMidGame) {
    struct Seat0Moves : TableEvents {
        int moves = 0;
        void onPlay(int seat, const Card&, const Card*, int, int64_t) override { moves += seat == 0; }
        void onPass(int seat, int64_t) override { moves += seat == 0; }
    } seat0;
    table().addEvents(&seat0);
    table().setAutoPlay(true);
    pressReady();
    // Seat 0 gets its first turn in play and the switch plays it.
    ASSERT_TRUE(runUntil([&] { return seat0.moves > 0 || table().state().m_nGameState == GameState::Over; }));
    ASSERT_EQ(table().state().m_nGameState, GameState::Playing);
    key(engine::KeyCode::A);
    EXPECT_FALSE(table().autoPlay());
    // Off: the next turn of seat 0 waits for the player.
    ASSERT_TRUE(runUntil([&] {
                    return TableDriver::shown(node(T::Play)) && table().state().m_nCurrentPerson == 0;
                }) ||
                table().state().m_nGameState == GameState::Over);
    if (table().state().m_nGameState == GameState::Over)
        GTEST_SKIP() << "the game ended before seat 0's next turn";
    const int left = table().state().m_vPersonPokes[0].size();
    advance(60);
    EXPECT_EQ(table().state().m_nCurrentPerson, 0);
    EXPECT_EQ(table().state().m_vPersonPokes[0].size(), left);
    // On again at any moment: it plays on from here.
    key(engine::KeyCode::A);
    EXPECT_TRUE(table().autoPlay());
    ASSERT_TRUE(runUntil([&] { return table().state().m_nGameState == GameState::Over; }, 600));
    table().removeEvents(&seat0);
}

}  // namespace
}  // namespace scenetest
