// The desktop extras of the table: the keys, each pressing the button it names when that
// button is shown and enabled and nothing otherwise, and the autoplay switch.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "ai/hard/HardPlayer.h"
#include "ai/hard/SeatView.h"
#include "scenes/AutoPlayer.h"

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
    EXPECT_NE(table().desktop().helpLine(), nullptr);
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
        ASSERT_TRUE(
            runUntil([&] { return (dialog = table().dialogs().resultDialog()) && dialog->isShown(); }));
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

// What the switch's decisions were given and what they came to, recorded on the workers'
// threads around the hard player's own decisions.
struct Decisions {
    struct Play {
        hard::SeatView view;
        PokeList play;
    };
    struct Bid {
        hard::BidView view;
        int bid;
    };
    std::mutex lock;
    std::vector<Play> plays;
    std::vector<Bid> bids;

    void install(AutoPlayer& player) {
        player.setDeciders(
            [this](const hard::SeatView& view, uint64_t seed) {
                PokeList play = hard::decidePlay(view, seed);
                std::lock_guard<std::mutex> hold(lock);
                plays.push_back({view, play});
                return play;
            },
            [this](const hard::BidView& view, uint64_t seed) {
                const int bid = hard::decideBid(view, seed);
                std::lock_guard<std::mutex> hold(lock);
                bids.push_back({view, bid});
                return bid;
            });
    }
};

std::vector<int> sorted(const PokeList& cards) {
    std::vector<int> v(cards.begin(), cards.end());
    std::sort(v.begin(), v.end());
    return v;
}

// The public record of each deal as a watcher of the table sees it, and seat 0's hand followed
// from its dealt cards; every move of seat 0 is checked against the decision the switch took
// for it: a view of seat 0's own hand and the public record only, and the move as decided.
struct Seat0Check : TableEvents {
    Decisions& decisions;
    std::vector<hard::Event> record;
    std::vector<int> hand;
    int boss = -1, highest = 0, moves = 0, bids = 0, games = 0;
    explicit Seat0Check(Decisions& d) : decisions(d) {}

    void onDeck(const int* deck) override {
        record.clear();
        hand.clear();
        for (int k = 0; k < 17; ++k) hand.push_back(deck[3 * k]);
        std::sort(hand.begin(), hand.end());
        boss = -1;
        highest = 0;
    }
    void onBid(int seat, int bid, int effective, int64_t) override {
        if (seat == 0) {
            std::lock_guard<std::mutex> hold(decisions.lock);
            ASSERT_FALSE(decisions.bids.empty()) << "seat 0 bid without a decision";
            const Decisions::Bid& d = decisions.bids.back();
            EXPECT_EQ(d.view.seat, 0);
            EXPECT_EQ(sorted(d.view.hand), hand) << "the bid is decided from seat 0's own 17 cards";
            EXPECT_EQ(d.view.highestBid, highest);
            EXPECT_EQ(bid, d.bid) << "seat 0 bid as the hard player decided";
            ++bids;
        }
        highest = std::max(highest, effective);
    }
    void onBoss(int seat, int, const int* bottom) override {
        boss = seat;
        if (seat == 0) {
            hand.insert(hand.end(), bottom, bottom + 3);
            std::sort(hand.begin(), hand.end());
        }
    }
    void checkMove(const PokeList& laid) {
        std::lock_guard<std::mutex> hold(decisions.lock);
        const Decisions::Play* d = nullptr;
        for (const Decisions::Play& p : decisions.plays)
            if (p.view.history().size() == record.size()) d = &p;
        if (!d || sorted(d->view.hand()) != hand) {
            // No decision for this turn: the table plays a hand that is one play by itself.
            EXPECT_EQ(sorted(laid), hand) << "seat 0 moved without a decision";
            return;
        }
        EXPECT_EQ(d->view.seat(), 0);
        EXPECT_EQ(d->view.landlord(), boss);
        ASSERT_EQ(d->view.history().size(), record.size());
        for (size_t i = 0; i < record.size(); ++i) {
            EXPECT_EQ(d->view.history()[i].seat, record[i].seat) << "event " << i;
            EXPECT_EQ(sorted(d->view.history()[i].cards), sorted(record[i].cards)) << "event " << i;
        }
        EXPECT_EQ(sorted(laid), sorted(d->play)) << "seat 0 played as the hard player decided";
        ++moves;
    }
    void onPlay(int seat, const Card& card, const Card*, int, int64_t) override {
        if (seat == 0) {
            checkMove(card.pokes);
            for (int c : card.pokes) hand.erase(std::find(hand.begin(), hand.end(), c));
        }
        record.push_back({seat, card.pokes});
    }
    void onPass(int seat, int64_t) override {
        if (seat == 0) checkMove({});
        record.push_back({seat, {}});
    }
    void onEnd(const TableGame&, const GameResult&) override { ++games; }
};

// Whole games with the switch on from the first deal: every bid and every move of seat 0 is
// the hard player's decision for seat 0's own view (the hint, which the scripts' autoplay
// presses, would play over its partner's winning play).
TEST(TableAutoPlay, TheSwitchPlaysAsTheHardPlayerDecidesForSeat0sOwnView) {
    SourceResources resources;
    constexpr int kGames = 6;
    Profile profile;
    TableDriver driver(kStart);
    ASSERT_TRUE(driver.ok());
    Decisions decisions;
    Seat0Check check(decisions);
    driver.table().addEvents(&check);
    GameMain& t = driver.table();
    EXPECT_FALSE(t.desktop().autoPlay());
    ASSERT_TRUE(TableDriver::tap(t.getNodeByCSB(T::AutoPlay)));
    EXPECT_TRUE(t.desktop().autoPlay());
    ASSERT_NE(t.desktop().autoPlayer(), nullptr);
    EXPECT_EQ(t.desktop().autoPlayer()->policy(), AutoPlayer::Policy::Hard);
    decisions.install(*t.desktop().autoPlayer());
    int games = 0;
    for (int steps = 0; games < kGames && steps < 4000000; ++steps) {
        // The player only starts the games and closes the results.
        if (DialogSucceed* d = t.dialogs().resultDialog(); d && d->isShown()) {
            TableDriver::tap(d->continueButton());
            ++games;
        }
        if (t.state().m_bReadyShown && games < kGames) TableDriver::tap(t.getNodeByCSB(T::Ready));
        driver.step();
    }
    t.removeEvents(&check);
    EXPECT_EQ(games, kGames);
    EXPECT_TRUE(t.desktop().autoPlay()) << "the switch never stalled";
    EXPECT_GT(check.moves, 5 * kGames);
    EXPECT_GT(check.bids, 0);
}

// The decision is taken off the engine's thread: while it runs, frames go on and seat 0 waits;
// once it is ready, the next frame plays it.
TEST_F(TableTest, TheSwitchsDecisionNeverHoldsUpTheFrames) {
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    table().desktop().setAutoPlay(true);
    ASSERT_NE(table().desktop().autoPlayer(), nullptr);
    table().desktop().autoPlayer()->setDeciders(
        [open](const hard::SeatView& view, uint64_t seed) {
            // Held until the test lets it go (a table that waited for it would hold here too,
            // and find it ready only after the timeout).
            open.wait_for(std::chrono::seconds(5));
            return hard::decidePlay(view, seed);
        },
        [](const hard::BidView&, uint64_t) { return 3; });
    pressReady();
    // Seat 0 bids 3 and leads: its play buttons show, and the decision starts the frame after.
    ASSERT_TRUE(runUntil([&] { return TableDriver::shown(node(T::Play)) && table().state().m_nCurrentPerson == 0; }));
    const int held = table().state().m_vPersonPokes[0].size();
    const auto begun = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 50; ++frame) engine::Director::instance().stepFrame(engine::Duration::micros(16667));
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(4)) << "the frames waited for it";
    EXPECT_EQ(table().state().m_nCurrentPerson, 0);
    EXPECT_EQ(table().state().m_vPersonPokes[0].size(), held);
    EXPECT_TRUE(table().desktop().autoPlayer()->thinking());
    gate.set_value();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (table().state().m_nCurrentPerson == 0 && std::chrono::steady_clock::now() < deadline)
        engine::Director::instance().stepFrame(engine::Duration{});
    EXPECT_NE(table().state().m_nCurrentPerson, 0) << "seat 0 played once the decision was ready";
    EXPECT_LT(table().state().m_vPersonPokes[0].size(), held);
}

TEST_F(TableTest, AutoPlaySwitchesOffAndOnMidGame) {
    struct Seat0Moves : TableEvents {
        int moves = 0;
        void onPlay(int seat, const Card&, const Card*, int, int64_t) override { moves += seat == 0; }
        void onPass(int seat, int64_t) override { moves += seat == 0; }
    } seat0;
    table().addEvents(&seat0);
    table().desktop().setAutoPlay(true);
    pressReady();
    // Seat 0 gets its first turn in play and the switch plays it.
    ASSERT_TRUE(runUntil([&] { return seat0.moves > 0 || table().state().m_nGameState == GameState::Over; }));
    ASSERT_EQ(table().state().m_nGameState, GameState::Playing);
    key(engine::KeyCode::A);
    EXPECT_FALSE(table().desktop().autoPlay());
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
    EXPECT_TRUE(table().desktop().autoPlay());
    ASSERT_TRUE(runUntil([&] { return table().state().m_nGameState == GameState::Over; }, 600));
    table().removeEvents(&seat0);
}

}  // namespace
}  // namespace scenetest
