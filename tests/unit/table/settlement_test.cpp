// Settlement: the result record, springs, the profile updates in one group of writes,
// saturation, the gold credit, the after-game requests and the rating reward.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "profile/PlayerInfo.h"
#include "testkit/CardText.h"
#include "testkit/Hands.h"
#include "testkit/RecordingTable.h"
#include "testkit/RefusingStore.h"

namespace {

// A game that has just ended: `winner` emptied its hand; the farmers hold 17 cards when
// untouched, else 5.
void endGameAt(testkit::RecordingTable& t, int boss, int winner, int base, int multiple, int bossOut,
               bool farmersUntouched) {
    // Everything the end of a game reads is written straight into the table's state, so a case
    // needs no cards dealt or played. The same table can be ended again, because each field used
    // here is set anew on every call.
    TableState& state = testkit::edit(t);
    for (int s = 0; s < 3; ++s) {
        // The winner is tested first and gets an empty hand even when the farmers count as
        // untouched. In a spring case with boss 1 and winner 1, seats 0 and 2 get 17 cards and
        // seat 1 none.
        state.m_vPersonPokes[s] =
            s == winner ? PokeList{} : testkit::filler(farmersUntouched && s != boss ? 17 : 5);
        // The person is handed the address of the table's own list, so the list has to be filled
        // before this line.
        state.m_person[s].setPokes(&state.m_vPersonPokes[s]);
    }
    state.m_nGameState = GameState::Playing;
    state.m_nBoss = boss;
    state.m_nCurrentPerson = winner;
    state.m_nBaseScore = base;
    state.m_nMultiple = multiple;
    state.m_nBossOutCount = bossOut;
    // This comes last because the settlement is worked out from the fields above.
    t.gameOver();
}

// The rig is declared before the table because the table is built from it. Members are destroyed
// in reverse order, so the rig also outlives the table.
struct Settled : ::testing::Test {
    testkit::TableRig rig;
    testkit::RecordingTable t{rig};

    void profile(int score, int gold, int win, int lose) {
        PlayerInfo::setScore(score);
        PlayerInfo::setGold(gold);
        PlayerInfo::setWinCount(win);
        PlayerInfo::setLoseCount(lose);
    }
    void endGame(int boss, int winner, int base, int multiple, int bossOut, bool farmersUntouched) {
        endGameAt(t, boss, winner, base, multiple, bossOut, farmersUntouched);
    }
};

struct SettleCase {
    const char* name;
    int boss, winner, base, multiple, bossOut;
    bool farmersUntouched, doubleScore;
    // The order is base score, final multiple, the changes of seats 0 to 2, the human's new score
    // and the gold won. Seat 0 is the human. The multiple already includes the spring's doubling:
    // a spring at multiple 1 is recorded as 2.
    std::vector<int> record;  // with the human's score starting at 100
    bool spring;
    int winDelta, loseDelta;
    // Each label is a seat and its change. With double score they differ from the record: the
    // label for seat 1 says -12 while the record keeps -6.
    std::vector<std::string> labels;
};

// The landlord wins or loses twice base times multiple, a farmer once. Base 3 and multiple 2 give
// 3 * 2 * 2 = 12 to a winning landlord and -6 to each farmer. Double score raises the human's win
// to 24 but leaves the gold at 12, and a lost game costs no gold.
TEST_F(Settled, ResultRecordsAndProfile) {
    const SettleCase cases[] = {
        {"human landlord wins, base 3, one bomb", 0, 0, 3, 2, 3, false, false,
         {3, 2, 12, -6, -6, 112, 12}, false, 1, 0, {"0 12", "1 -6", "2 -6"}},
        {"the same with double score", 0, 0, 3, 2, 3, false, true,
         {3, 2, 24, -6, -6, 124, 12}, false, 1, 0, {"0 24", "1 -12", "2 -12"}},
        {"spring: the farmers never played", 1, 1, 1, 1, 4, true, false,
         {1, 2, -2, 4, -2, 98, 0}, true, 0, 1, {"0 -2", "1 4", "2 -2"}},
        {"anti-spring: the landlord played once", 2, 0, 2, 1, 1, false, false,
         {2, 2, 4, 4, -8, 104, 4}, true, 1, 0, {"0 4", "1 4", "2 -8"}},
        {"farmers win, landlord played twice", 1, 2, 1, 1, 2, false, false,
         {1, 1, 1, -2, 1, 101, 1}, false, 1, 0, {"0 1", "1 -2", "2 1"}},
        {"human farmer loses, base 2, multiple 4", 1, 1, 2, 4, 5, false, false,
         {2, 4, -8, 16, -8, 92, 0}, false, 0, 1, {"0 -8", "1 16", "2 -8"}},
        {"base 0 moves nothing but counts", 2, 2, 0, 1, 3, false, false,
         {0, 1, 0, 0, 0, 100, 0}, false, 0, 1, {"0 0", "1 0", "2 0"}},
        {"double score does not double a loss", 0, 1, 1, 1, 2, false, true,
         {1, 1, -2, 1, 1, 98, 0}, false, 0, 1, {"0 -2", "1 1", "2 1"}},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own rig and table, so recorded calls and flags of one case cannot
        // satisfy the checks of the next.
        testkit::TableRig r;
        testkit::RecordingTable table(r);
        PlayerInfo::setScore(100);
        PlayerInfo::setGold(1000);
        PlayerInfo::setWinCount(5);
        PlayerInfo::setLoseCount(7);
        // The flag has to be set before the game ends, since the settlement depends on it.
        testkit::edit(table).m_bDoubleScore = c.doubleScore;
        endGameAt(table, c.boss, c.winner, c.base, c.multiple, c.bossOut, c.farmersUntouched);

        const GameResult& res = table.lastResult();
        // The plain array is copied into a vector so that all seven figures are compared by value
        // and a mismatch prints both lists.
        EXPECT_EQ(std::vector<int>(res.record, res.record + 7), c.record);
        EXPECT_EQ(res.spring, c.spring);
        EXPECT_EQ(table.state().m_bSpring, c.spring);
        // Comparing with the flag checks both directions: the animation must come on a spring and
        // must stay away otherwise.
        EXPECT_EQ(table.called("showSpecialTypeAnimation 15"), c.spring);
        EXPECT_EQ(table.state().m_nGameState, GameState::Over);
        EXPECT_EQ(PlayerInfo::getScore(), c.record[5]);
        EXPECT_EQ(PlayerInfo::getGold(), 1000 + c.record[6]);
        EXPECT_EQ(PlayerInfo::getWinCount(), 5 + c.winDelta);
        EXPECT_EQ(PlayerInfo::getLoseCount(), 7 + c.loseDelta);
        for (const std::string& label : c.labels) EXPECT_TRUE(table.called("showScoreLabel " + label)) << label;
    }
}

// A win of 3 * 1 * 2 = 6 takes the gold from 50 to 56. Asking for the credit again must return 0
// and change nothing, yet the next game's win of 2 must still be paid.
TEST_F(Settled, GoldIsCreditedOncePerGame) {
    profile(0, 50, 0, 0);
    endGame(0, 0, 3, 1, 2, false);
    EXPECT_EQ(PlayerInfo::getGold(), 56);
    EXPECT_EQ(t.creditResultGold(), 0);
    EXPECT_EQ(PlayerInfo::getGold(), 56);
    endGame(0, 0, 1, 1, 2, false);
    EXPECT_EQ(PlayerInfo::getGold(), 58);
}

TEST_F(Settled, ProfileArithmeticSaturates) {
    // The starting values lie so close to the limit that any plain addition would overflow. The
    // win itself, 3 * (INT_MAX / 2) * 2 before doubling, is already too large for an int and must
    // be clamped in the record too.
    profile(INT_MAX - 5, INT_MAX - 3, INT_MAX, 0);
    testkit::edit(t).m_bDoubleScore = true;
    endGame(0, 0, 3, INT_MAX / 2, 2, false);
    EXPECT_EQ(PlayerInfo::getScore(), INT_MAX);
    EXPECT_EQ(PlayerInfo::getGold(), INT_MAX);
    EXPECT_EQ(PlayerInfo::getWinCount(), INT_MAX);
    EXPECT_EQ(t.lastResult().record[2], INT_MAX);

    // The same at the lower end: the score stops at INT_MIN and the lose count stays at INT_MAX.
    // The gold keeps its 10 because a loss takes none.
    profile(INT_MIN + 3, 10, 0, INT_MAX);
    endGame(0, 1, 3, INT_MAX, 2, false);
    EXPECT_EQ(PlayerInfo::getScore(), INT_MIN);
    EXPECT_EQ(PlayerInfo::getGold(), 10);
    EXPECT_EQ(PlayerInfo::getLoseCount(), INT_MAX);
}

TEST_F(Settled, ASettlementIsStoredWhollyOrNotAtAll) {
    profile(40, 300, 2, 3);
    t.failResultWrite = true;  // a write of the group fails after the counts and the score
    // The capture has to exist before the game ends, or the message would be missed.
    engine::LogCapture log;
    endGame(0, 0, 2, 1, 2, false);
    // The counts and the score were written before the failing write, so finding the old values
    // here shows that the whole group was undone.
    EXPECT_EQ(PlayerInfo::getScore(), 40);
    EXPECT_EQ(PlayerInfo::getGold(), 300);
    EXPECT_EQ(PlayerInfo::getWinCount(), 2);
    EXPECT_EQ(PlayerInfo::getLoseCount(), 3);
    EXPECT_TRUE(log.contains("settlement not saved"));
}

// A file that refuses writes never holds the game up: the figures, the labels and the dialog
// come as always, the profile reads the new values, and the file gets them whole once it
// takes writes again.
TEST_F(Settled, ASettlementTheFileRefusesIsShownAndWrittenLater) {
    testkit::RefusingStore file;
    ASSERT_TRUE(file.store);
    // The old profile is stored before the file starts to refuse, which is why the file can still
    // be expected to hold 40 further down.
    profile(40, 300, 2, 3);
    ASSERT_TRUE(file.hold());
    endGame(0, 0, 3, 2, 2, false);  // the human as landlord wins 12
    EXPECT_TRUE(t.called("showResultDialog"));
    EXPECT_TRUE(t.called("showScoreLabel 0 12"));
    EXPECT_EQ(t.lastResult().record[5], 52);
    EXPECT_EQ(PlayerInfo::getScore(), 52);
    EXPECT_EQ(PlayerInfo::getGold(), 312);
    EXPECT_EQ(PlayerInfo::getWinCount(), 3);
    // The new score of 52 is readable through the profile while the file still has 40, and the
    // store must know that it owes the file something.
    EXPECT_GT(file.store->unsaved(), 0u);
    EXPECT_EQ(file.inFile("key_score"), 40);
    // The next game goes on as usual.
    rig.advance(5.0);
    // Old calls are dropped so that the deal found below can only belong to the new game.
    t.calls.clear();
    t.showReadyBtn(true);  // the dialog's continue
    t._GameReady();
    EXPECT_TRUE(t.called("sendCardAction"));

    file.release();
    EXPECT_TRUE(file.store->finish());
    EXPECT_EQ(file.inFile("key_score"), 52);
    EXPECT_EQ(file.inFile("key_coin"), 312);
    EXPECT_EQ(file.inFile("key_win"), 3);
}

// Each report pays 500 two seconds after it was made. Reports at 0 s and 1 s therefore pay at 2 s
// and 3 s, and the second must neither replace nor delay the first.
TEST_F(Settled, TwoRatingReportsCloseTogetherPayTwice) {
    PlayerInfo::setGold(0);
    t.receiveRateGold();
    rig.advance(1.0);
    t.receiveRateGold();
    rig.advance(1.0);
    EXPECT_EQ(PlayerInfo::getGold(), 500);
    rig.advance(1.0);
    EXPECT_EQ(PlayerInfo::getGold(), 1000);
    EXPECT_EQ(std::count(t.calls.begin(), t.calls.end(), "showCharReward"), 2);
}

TEST_F(Settled, ASettlementIsDurableInTheProfileFile) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::string dir = ::testing::TempDir() + "ddz_settle_" + std::to_string(::getpid());
    {
        engine::StoreOpenResult opened = engine::Store::openFolder(dir);
        ASSERT_TRUE(opened) << opened.error;
        engine::Store::setCurrent(opened.store.get());
        endGame(0, 0, 3, 2, 2, false);
        // The current store is a raw pointer, so it is set back before the opened store dies at
        // the end of this block. Only then is the folder opened again, so the values read below
        // come from the file.
        engine::Store::setCurrent(rig.store.get());
    }
    engine::StoreOpenResult reopened = engine::Store::openFolder(dir);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened.store->getInt("key_score", 0), 12);
    EXPECT_EQ(reopened.store->getInt("key_coin", 0), 12);
    EXPECT_EQ(reopened.store->getInt("key_win", 0), 1);
}

TEST_F(Settled, EverySecondGameEndsWithARatingRequestFirstThenAdvertisements) {
    // One lost game is counted beforehand, so the first game ended in the loop is the second one
    // played.
    profile(0, 0, 0, 1);
    struct Step { int played; const char* request; };
    // An even count brings a request and an odd one none. The first request is for a rating, and
    // once that has been shown the next even count brings an advertisement.
    const Step steps[] = {{2, "askChatForGame"}, {3, nullptr}, {4, "askInterstitial"}};
    for (const Step& step : steps) {
        t.calls.clear();
        endGame(1, 1, 1, 1, 2, false);
        ASSERT_EQ(PlayerInfo::getWinCount() + PlayerInfo::getLoseCount(), step.played);
        // The request is due 4 seconds after the end. The clock stops just short of that to show
        // that it does not come early.
        rig.advance(3.99);
        EXPECT_FALSE(t.called("askChatForGame") || t.called("askInterstitial"));
        rig.advance(0.01);
        EXPECT_EQ(t.called("askChatForGame"), step.request && std::string(step.request) == "askChatForGame");
        EXPECT_EQ(t.called("askInterstitial"), step.request && std::string(step.request) == "askInterstitial");
    }
    EXPECT_TRUE(PlayerInfo::getRateShown());
}

TEST_F(Settled, AllHandsAreShownOneSecondAfterTheEnd) {
    endGame(1, 1, 1, 1, 2, false);
    EXPECT_TRUE(t.called("displayPlayBtn 0"));
    // The hands must still be hidden at 0.99 s and appear when the full second is reached.
    rig.advance(0.99);
    EXPECT_FALSE(t.called("displayPersonPokes"));
    rig.advance(0.01);
    EXPECT_TRUE(t.called("displayPersonPokes"));
}

TEST_F(Settled, RatingRewardCredits500TwoSecondsLaterAndShowsIt) {
    profile(0, INT_MAX - 100, 0, 0);
    PlayerInfo::setGold(70);
    t.receiveRateGold();
    rig.advance(1.99);
    EXPECT_EQ(PlayerInfo::getGold(), 70);
    rig.advance(0.01);
    EXPECT_EQ(PlayerInfo::getGold(), 570);
    EXPECT_TRUE(t.called("showRewardGold 500"));
    EXPECT_TRUE(t.called("showCharReward"));

    // The reward saturates as well: 500 on top of INT_MAX - 100 must stop at INT_MAX.
    PlayerInfo::setGold(INT_MAX - 100);
    t.receiveRateGold();
    rig.advance(2.0);
    EXPECT_EQ(PlayerInfo::getGold(), INT_MAX);
}

}  // namespace
