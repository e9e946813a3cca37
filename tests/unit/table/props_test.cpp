// Props at the table: the lucky card's arrangement over every deck position, the redeal against
// every callback the abandoned game can have pending, the timed props' expiry, the card counter
// and the props dialog's buy and use rules.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "profile/PlayerInfo.h"
#include "rules/AIUtil.h"
#include "table/PropsShop.h"
#include "table/TimerKeys.h"
#include "testkit/CardText.h"
#include "testkit/Hands.h"
#include "testkit/RecordingTable.h"
#include "testkit/RefusingStore.h"

using testkit::hand;
using testkit::ranks;

namespace {

constexpr int64_t kStart = 1700000000;
constexpr int64_t k48h = 172800;

// Records the hooks the shared recording table leaves out: the props' own, and the ones a
// stale callback of an abandoned game would show up in.
class PropsTable : public testkit::RecordingTable {
public:
    using RecordingTable::RecordingTable;
    int headsBoss = -1;  // the seat whose head shows the landlord picture, -1 for none
    int jpq[15] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

    int jpqTotal() const {
        int n = 0;
        for (int c : jpq) n += c;
        return n;
    }

protected:
    void put(const std::string& s) { calls.push_back(s); }
    void put(const char* name, int a) { put(std::string(name) + " " + std::to_string(a)); }
    void hideTalk(int seat) override { put("hideTalk", seat); }
    void soundControl(int which) override { put("soundControl", which); }
    void soundCard(int type, int value, int, int left, bool) override {
        put("soundCard " + std::to_string(type) + " " + std::to_string(value) + " " + std::to_string(left));
    }
    void soundQDZ(int bid, int) override { put("soundQDZ", bid); }
    void soundBuYao(int) override { put("soundBuYao"); }
    void paintDealtHand(int seat) override { put("paintDealtHand", seat); }
    void showTurnMarker(int seat) override { put("showTurnMarker", seat); }
    void setBtnSendCardEnable(const bool*) override { put("setBtnSendCardEnable"); }
    void setReselectEnable(const bool*) override { put("setReselectEnable"); }
    void updataGold() override { put("updataGold"); }
    void showPropBadge(int prop, bool shown) override {
        put("showPropBadge " + std::to_string(prop) + " " + std::to_string(shown));
    }
    void showJPQPanel(bool shown) override { put("showJPQPanel", shown); }
    void drawJPQCount(int row, int count) override { jpq[row] = count; }
    void clearAbandonedGame() override { put("clearAbandonedGame"); }
    void drawHeadPictures(int boss) override { headsBoss = boss; }
};

// ---- Lucky card --------------------------------------------------------------------------------

// Every placement of the four cards of a value in the deck (C(54, 4) of them), the other 50
// cards filling the remaining entries in one fixed shuffled order, for every value from three
// to two: seat 0 is dealt all four, the deck stays a permutation, and no card but the four and
// the ones they displace from entries 0, 3, 6, 9 moves.
TEST(LuckyCard, EveryPlacementOfTheFourCardsEndsInTheHumanHand) {
    const testkit::Deck order(7);
    int64_t placements = 0;
    for (int value = 3; value <= 15; ++value) {
        const int first = 4 * (value - 3);
        int others[50];
        int n = 0;
        for (int c : order.cards)
            if (c < first || c >= first + 4) others[n++] = c;
        int failures = 0;
        for (int a = 0; a < 54; ++a)
            for (int b = a + 1; b < 54; ++b)
                for (int c = b + 1; c < 54; ++c)
                    for (int d = c + 1; d < 54; ++d) {
                        int deck[54];
                        int next = 0;
                        int k = 0;
                        // The four codes in an order that changes with the placement.
                        const int rot = static_cast<int>(placements % 4);
                        for (int i = 0; i < 54; ++i)
                            deck[i] = (i == a || i == b || i == c || i == d) ? first + (k++ + rot) % 4
                                                                            : others[next++];
                        int before[54];
                        std::copy(deck, deck + 54, before);
                        TableGame::arrangeLuckyCards(deck, value);
                        ++placements;

                        uint64_t seen = 0;
                        for (int i = 0; i < 54; ++i) seen |= uint64_t{1} << deck[i];
                        bool ok = seen == (uint64_t{1} << 54) - 1;
                        for (int e : {0, 3, 6, 9}) ok = ok && AIUtil::getPokeValue(deck[e]) == value;
                        for (int i = 0; i < 54; ++i) {
                            const bool involved =
                                i == a || i == b || i == c || i == d || i == 0 || i == 3 || i == 6 || i == 9;
                            ok = ok && (involved || deck[i] == before[i]);
                        }
                        if (!ok && ++failures <= 3)
                            ADD_FAILURE() << "value " << value << " at " << a << " " << b << " " << c << " " << d;
                    }
        ASSERT_EQ(failures, 0) << "value " << value;
    }
    EXPECT_EQ(placements, 13 * 316251);
}

// ---- Redeal against each pending callback -----------------------------------------------------

// What the table shows of a game: enough to tell two games apart.
std::string snapshot(const TableGame& t) {
    std::ostringstream s;
    s << "state " << static_cast<int>(t.state().m_nGameState) << " person " << t.state().m_nCurrentPerson
      << " boss " << t.state().m_nBoss << " base " << t.state().m_nBaseScore << " multiple "
      << t.state().m_nMultiple << " circle " << t.state().m_nCurrentCircle << " touch "
      << t.state().m_bCanTouch << " auto " << t.state().m_bAutoSend << " buttons " << t.playButtonsShown()
      << " " << t.scoreButtonsHighest() << " flags ";
    for (bool f : t.state().m_selectFlags) s << f;
    for (int seat = 0; seat < 3; ++seat) s << " | " << ranks(t.state().m_vPersonPokes[seat]);
    s << " | deck";
    for (int c : t.state().m_nPokes) s << " " << c;
    s << " | win " << PlayerInfo::getWinCount() << " lose " << PlayerInfo::getLoseCount() << " score "
      << PlayerInfo::getScore() << " gold " << PlayerInfo::getGold();
    return s.str();
}

std::vector<std::string> pendingGameTimers(const engine::TimerHost& timers) {
    std::vector<std::string> keys;
    for (const std::string* key : table_timers::kGameTimers)
        if (timers.isScheduled(*key)) keys.push_back(*key);
    return keys;
}

struct GameRun {
    std::vector<std::string> pending;  // right after the new game started
    std::vector<std::string> calls;    // what the new game showed, with 0.05 s time marks
    std::string end;                   // the table 200 s later
};

// Plays the game that starts now for 200 s; the human bids nothing and plays the hint.
void playOn(PropsTable& t, testkit::TableRig& rig, GameRun& run) {
    run.pending = pendingGameTimers(rig.timers);
    t.calls.clear();
    for (int step = 0; step < 4000; ++step) {
        rig.advance(0.05);
        std::string mark = "@";  // a time mark between the calls
        mark += std::to_string(step);
        t.calls.push_back(std::move(mark));
        if (t.scoreButtonsShown()) t._CallScore(0);
        if (t.playButtonsShown() && t.state().m_nCurrentPerson == 0) {
            t._PromptSendCard();
            if (t.playButtonsShown() && t.state().m_nCurrentPerson == 0) t._SendCard();
        }
    }
    run.calls = t.calls;
    run.end = snapshot(t);
}

// Starts a game and brings the table to where `key` is pending.
using Setup = void (*)(PropsTable&, testkit::TableRig&);

void dealt(PropsTable& t, testkit::TableRig& rig) {
    ASSERT_TRUE(rig.dealToBidding(t));
}

struct RedealCase {
    const std::string* key;
    Setup setup;
};

const RedealCase kRedealCases[] = {
    {&table_timers::kSendCard, [](PropsTable& t, testkit::TableRig& rig) {
         t._GameReady();
         rig.advance(1.02);  // halfway through the deal
     }},
    {&table_timers::kGetCardSound, [](PropsTable& t, testkit::TableRig& rig) {
         t._GameReady();
         rig.advance(0.2);
     }},
    {&table_timers::kPersonAI1, [](PropsTable& t, testkit::TableRig& rig) {
         dealt(t, rig);
         t.arrange(1, hand("3 5 9 J"), hand("4 6 8 10 Q"), hand("4 6 8 10 K"));
         rig.advance(1.5);
     }},
    {&table_timers::kPersonAI2, [](PropsTable& t, testkit::TableRig& rig) {
         dealt(t, rig);
         t.arrange(2, hand("3 5 9 J"), hand("4 6 8 10 Q"), hand("4 6 8 10 K"));
         rig.advance(1.5);
     }},
    {&table_timers::kDelayShowPlayBtn, [](PropsTable& t, testkit::TableRig& rig) {
         dealt(t, rig);
         t.arrange(0, hand("3 5 9 J"), hand("4 6 8 10 Q"), hand("4 6 8 10 K"));
         rig.advance(0.2);
     }},
    {&table_timers::kDelayAutoSendCard, [](PropsTable& t, testkit::TableRig& rig) {
         dealt(t, rig);
         t.arrange(0, hand("7 7"), hand("4 6 8 10 Q"), hand("4 6 8 10 K"));
         rig.advance(0.1);
     }},
    {&table_timers::kUpdataPoker, [](PropsTable& t, testkit::TableRig& rig) {
         dealt(t, rig);
         t.arrange(0, hand("3 5 9 J"), hand("4 6 8 10 Q"), hand("4 6 8 10 K"));
         rig.advance(0.5);
         t.setSelected(t.state().m_person[0].cardIndexFromeValue(testkit::cards("3")[0]), true);
         t._SendCard();
     }},
    {&table_timers::kDelayHideTalk, [](PropsTable& t, testkit::TableRig& rig) {
         dealt(t, rig);
         t.arrange(1, hand("3 5 9 J"), hand("4 6 8 10 Q"), hand("4 6 8 10 K"));
         rig.advance(0.5);
     }},
    {&table_timers::kPokerLast2M, [](PropsTable& t, testkit::TableRig& rig) {
         dealt(t, rig);
         t.arrange(0, hand("3 5 9"), hand("4 6 8 10 Q"), hand("4 6 8 10 K"));
         rig.advance(0.5);
         t.setSelected(t.state().m_person[0].cardIndexFromeValue(testkit::cards("9")[0]), true);
         t._SendCard();  // two cards left
         rig.advance(0.3);
     }},
    {&table_timers::kPokerLast2W, [](PropsTable& t, testkit::TableRig& rig) {
         dealt(t, rig);
         t.arrange(1, hand("3 5 9 J"), hand("4 6 8 10 Q"), hand("4 6 8 10 K"));
         t.statementLast(2, 1);
     }},
    {&table_timers::kPokerLast1M, [](PropsTable& t, testkit::TableRig& rig) {
         dealt(t, rig);
         t.arrange(1, hand("3 5 9 J"), hand("4 6 8 10 Q"), hand("4 6 8 10 K"));
         t.statementLast(1, 0);
     }},
    {&table_timers::kPokerLast1W, [](PropsTable& t, testkit::TableRig& rig) {
         dealt(t, rig);
         t.arrange(2, hand("3 5 9 J"), hand("4 6 8 10 Q"), hand("4 6 8 10 K"));
         t.statementLast(1, 1);
     }},
};

// The game a redeal starts is the game the ready button would have started at that moment:
// the same timers pending, the same calls at the same times, the same table at the end. A
// callback of the abandoned game that fired into it would show up in one of the three.
TEST(Redeal, NoPendingCallbackOfTheAbandonedGameActsOnTheNewOne) {
    for (const RedealCase& c : kRedealCases) {
        SCOPED_TRACE(*c.key);
        GameRun redealt;
        engine::Duration elapsed{};
        {
            testkit::TableRig rig(kStart);
            PropsTable t(rig);
            c.setup(t, rig);
            ASSERT_TRUE(rig.timers.isScheduled(*c.key));
            ASSERT_TRUE(t.canRedeal());
            elapsed = rig.clock.now() - engine::TimePoint::fromSeconds(kStart);
            ASSERT_TRUE(t.usePropsById(TableGame::kPropRedeal));
            EXPECT_TRUE(t.called("clearAbandonedGame"));
            EXPECT_TRUE(t.called("showNoBigger 0"));
            EXPECT_FALSE(t.called("showResultDialog"));
            EXPECT_EQ(t.state().m_nGameState, GameState::Dealing);
            playOn(t, rig, redealt);
        }
        GameRun fresh;
        {
            testkit::TableRig rig(kStart);
            PropsTable t(rig);
            rig.advance(elapsed.toSeconds());
            ASSERT_EQ(rig.clock.now() - engine::TimePoint::fromSeconds(kStart), elapsed);
            t._GameReady();
            playOn(t, rig, fresh);
        }
        EXPECT_EQ(redealt.pending, fresh.pending);
        EXPECT_EQ(redealt.end, fresh.end);
        // The first call where the two games part, if they do.
        size_t i = 0;
        while (i < fresh.calls.size() && i < redealt.calls.size() && fresh.calls[i] == redealt.calls[i]) ++i;
        EXPECT_EQ(i, fresh.calls.size()) << "redealt: " << (i < redealt.calls.size() ? redealt.calls[i] : "end")
                                         << ", fresh: " << (i < fresh.calls.size() ? fresh.calls[i] : "end");
        EXPECT_EQ(redealt.calls.size(), fresh.calls.size());
    }
}

// A screen animates the deal and delivers each card when its flight lands; a flight of the
// abandoned deal that lands after the redeal adds nothing to the new hands.
TEST(Redeal, CardsStillFlyingFromTheAbandonedDealAreIgnored) {
    testkit::TableRig rig(kStart);
    PropsTable t(rig);
    t._GameReady();
    t.stopGameTimers();  // the screen's flights deliver instead of the deal timer
    const int oldDeal = t.dealNumber();
    for (int k = 0; k < 7; ++k) t.deliverCard(k % 3, oldDeal);
    ASSERT_EQ(t.state().m_vPersonPokes[0].size(), 3);
    ASSERT_TRUE(t.usePropsById(TableGame::kPropRedeal));
    t.stopGameTimers();
    EXPECT_NE(t.dealNumber(), oldDeal);
    for (int k = 7; k < 51; ++k) t.deliverCard(k % 3, oldDeal);
    for (const PokeList& h : t.state().m_vPersonPokes) EXPECT_TRUE(h.empty());
    for (int k = 0; k < 51; ++k) t.deliverCard(k % 3, t.dealNumber());
    EXPECT_EQ(t.state().m_nGameState, GameState::Bidding);
    for (int s = 0; s < 3; ++s) {
        PokeList expected;
        for (int e = s; e < 51; e += 3) expected.push_back(t.state().m_nPokes[e]);
        EXPECT_EQ(t.state().m_vPersonPokes[s], testkit::Deck::sorted(expected));
    }
}

TEST(Redeal, IsNotOfferedWithoutAGameInProgress) {
    testkit::TableRig rig(kStart);
    PropsTable t(rig);
    PropsShop shop(t);
    EXPECT_FALSE(t.canRedeal());  // the ready button is shown
    EXPECT_FALSE(t.usePropsById(TableGame::kPropRedeal));
    EXPECT_FALSE(shop.buttons(TableGame::kPropRedeal).useEnabled);
    EXPECT_FALSE(t.called("sendCardAction"));

    // A game just over, its result and advertisement still to come.
    dealt(t, rig);
    t.arrange(0, hand("7 7"), hand("4 6 8 10 Q"), hand("4 6 8 10 K"));
    rig.advance(0.3);
    ASSERT_EQ(t.state().m_nGameState, GameState::Over);
    ASSERT_TRUE(rig.timers.isScheduled(table_timers::kDelayShowAd));
    const std::string before = snapshot(t);
    t.calls.clear();
    EXPECT_FALSE(t.canRedeal());
    EXPECT_FALSE(shop.buttons(TableGame::kPropRedeal).useShown && shop.buttons(TableGame::kPropRedeal).useEnabled);
    EXPECT_FALSE(shop.use(TableGame::kPropRedeal));
    EXPECT_EQ(PlayerInfo::getRedealProp(), 1);  // not spent
    EXPECT_EQ(snapshot(t), before);
    EXPECT_TRUE(t.calls.empty());
    // The end of the game runs its course.
    PlayerInfo::setRateShown(true);
    PlayerInfo::setLoseCount(1);  // the second game played
    rig.advance(4.0);
    EXPECT_TRUE(t.called("displayPersonPokes"));
    EXPECT_TRUE(t.called("askInterstitial"));
}

TEST(Redeal, DuringBiddingShufflesAtOnceAndCountsNothing) {
    testkit::TableRig rig(kStart);
    PropsTable t(rig);
    PlayerInfo::setScore(40);
    PlayerInfo::setGold(300);
    dealt(t, rig);
    rig.advance(3.0);  // a bid or two
    const PokeList oldHand = t.state().m_vPersonPokes[0];
    rig.advance(1.0);  // a new second: a new shuffle
    t.calls.clear();
    ASSERT_TRUE(t.usePropsById(TableGame::kPropRedeal));
    EXPECT_TRUE(t.called("sendCardAction"));
    EXPECT_TRUE(t.called("displayPlayBtn 0"));
    EXPECT_TRUE(t.called("displayScoreBtn -1"));
    EXPECT_FALSE(t.scoreButtonsShown());
    EXPECT_EQ(t.state().m_nGameState, GameState::Dealing);
    EXPECT_EQ(t.state().m_nBaseScore, 0);
    for (const PokeList& h : t.state().m_vPersonPokes) EXPECT_TRUE(h.empty());
    ASSERT_TRUE(rig.runUntil([&] { return t.state().m_nGameState == GameState::Bidding; }));
    EXPECT_NE(t.state().m_vPersonPokes[0], oldHand);
    EXPECT_EQ(PlayerInfo::getWinCount(), 0);
    EXPECT_EQ(PlayerInfo::getLoseCount(), 0);
    EXPECT_EQ(PlayerInfo::getScore(), 40);
    EXPECT_EQ(PlayerInfo::getGold(), 300);
    EXPECT_FALSE(t.called("showResultDialog"));
}

// The heads of the abandoned game go back to farmers: no seat shows the landlord through the
// new deal and bidding, until the new game's landlord is set.
TEST(Redeal, AfterTheLandlordWasSetNoHeadShowsALandlordUntilTheNextOne) {
    testkit::TableRig rig(kStart);
    PropsTable t(rig);
    dealt(t, rig);
    t.arrange(1, hand("3 5 9 J"), hand("4 6 8 10 Q"), hand("4 6 8 10 K"));
    ASSERT_EQ(t.headsBoss, 1);
    ASSERT_TRUE(t.usePropsById(TableGame::kPropRedeal));
    EXPECT_EQ(t.headsBoss, -1);
    ASSERT_TRUE(rig.runUntil([&] {
        EXPECT_TRUE(t.state().m_bBossSelected || t.headsBoss == -1)
            << "state " << static_cast<int>(t.state().m_nGameState);
        if (t.scoreButtonsShown()) t._CallScore(0);
        return t.state().m_bBossSelected;
    }));
    EXPECT_EQ(t.headsBoss, t.state().m_nBoss);
}

TEST(Redeal, ALuckyCardArmedBeforeItGivesTheNewDealTheFourCards) {
    for (int64_t start = kStart; start < kStart + 20; ++start) {
        testkit::TableRig rig(start);
        PropsTable t(rig);
        dealt(t, rig);
        ASSERT_TRUE(t.usePropsById(TableGame::kPropLuckyCard));
        EXPECT_TRUE(t.state().m_bLucky);
        EXPECT_TRUE(t.called("showPropBadge 7 1"));
        ASSERT_TRUE(t.usePropsById(TableGame::kPropRedeal));
        EXPECT_FALSE(t.state().m_bLucky);
        EXPECT_TRUE(t.called("showPropBadge 7 0"));
        ASSERT_TRUE(rig.runUntil([&] { return t.state().m_nGameState == GameState::Bidding; }));
        int perValue[18] = {};
        for (int c : t.state().m_vPersonPokes[0]) ++perValue[AIUtil::getPokeValue(c)];
        EXPECT_NE(std::find(perValue + 3, perValue + 16, 4), perValue + 16)
            << ranks(t.state().m_vPersonPokes[0]);
    }
}

// ---- Timed props -------------------------------------------------------------------------------

TEST(TimedProps, ExpiryExtendsFromARunningOneElseFromNow) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const struct {
        int64_t stored, now, expected;
    } cases[] = {
        {0, kStart, kStart + k48h},                      // never bought
        {kStart - 1, kStart, kStart + k48h},             // expired
        {kStart, kStart, kStart + k48h},                 // expires this second
        {kStart + 100, kStart, kStart + 100 + k48h},     // running
        {int64_t{1} << 33, kStart, (int64_t{1} << 33) + k48h},  // past 2038
        {kMax - 10, kStart, kMax},                       // saturates
    };
    for (const auto& c : cases) EXPECT_EQ(TableGame::extendedExpiry(c.stored, c.now), c.expected) << c.stored;
}

TEST(TimedProps, DoubleScoreUsedBoughtAndUsedAgainRunsNinetySixHours) {
    testkit::TableRig rig(kStart);
    PropsTable t(rig);
    PropsShop shop(t);
    PlayerInfo::setGold(250);
    ASSERT_TRUE(shop.use(TableGame::kPropDoubleScore));
    EXPECT_EQ(PlayerInfo::getDoubleTime(), kStart + k48h);
    EXPECT_EQ(PlayerInfo::getDoubleProp(), 0);
    EXPECT_TRUE(t.state().m_bDoubleScore);
    EXPECT_TRUE(t.called("showPropBadge 6 1"));
    rig.advance(60);
    ASSERT_TRUE(shop.buy(TableGame::kPropDoubleScore));
    EXPECT_EQ(PlayerInfo::getGold(), 50);
    EXPECT_EQ(PlayerInfo::getDoubleProp(), 1);
    ASSERT_TRUE(shop.use(TableGame::kPropDoubleScore));
    EXPECT_EQ(PlayerInfo::getDoubleTime(), kStart + 2 * k48h);
    EXPECT_FALSE(shop.use(TableGame::kPropDoubleScore));  // none left
    EXPECT_EQ(PlayerInfo::getDoubleTime(), kStart + 2 * k48h);
}

TEST(TimedProps, CardCounterStoresItsExpiryAndShowsThePanel) {
    testkit::TableRig rig(kStart);
    PropsTable t(rig);
    PlayerInfo::setJPQTime(kStart - 5);
    ASSERT_FALSE(t.state().m_bJPQ);
    EXPECT_FALSE(t.toggleJPQPanel());  // inactive: the button opens the dialog instead
    ASSERT_TRUE(t.usePropsById(TableGame::kPropCardCounter));
    EXPECT_EQ(PlayerInfo::getJPQTime(), kStart + k48h);
    EXPECT_TRUE(t.state().m_bJPQ);
    EXPECT_TRUE(t.jpqPanelShown());
    EXPECT_TRUE(t.called("showJPQPanel 1"));
    EXPECT_TRUE(t.called("showPropBadge 5 1"));
    EXPECT_EQ(t.jpqTotal(), 0);  // no game: nothing unseen
}

TEST(Props, IdsThatNameNoPropDoNothing) {
    testkit::TableRig rig(kStart);
    PropsTable t(rig);
    PropsShop shop(t);
    PlayerInfo::setGold(1000);
    for (int id : {-1, 1, 2, 3, 4, 8}) {
        EXPECT_FALSE(t.usePropsById(id));
        EXPECT_FALSE(shop.buy(id));
        EXPECT_FALSE(shop.use(id));
        const PropsShop::Buttons b = shop.buttons(id);
        EXPECT_FALSE(b.buyShown || b.useShown);
    }
    EXPECT_TRUE(t.calls.empty());
    EXPECT_EQ(PlayerInfo::getGold(), 1000);
}

// ---- Card counter --------------------------------------------------------------------------------

// The panel's rows against the cards the human can see: for every value, the unseen count is
// what the deck holds less what the human holds (before any play, when nothing else is seen).
void expectComplementOfHumanHand(const PropsTable& t, int total) {
    EXPECT_EQ(t.jpqTotal(), total);
    for (int row = 0; row < 15; ++row) {
        const int value = 17 - row;
        int held = 0;
        for (int c : t.state().m_vPersonPokes[0]) held += AIUtil::getPokeValue(c) == value;
        EXPECT_EQ(t.jpq[row], (value >= 16 ? 1 : 4) - held) << "row " << row;
    }
}

TEST(CardCounter, CountsTheUnseenCards) {
    for (int boss : {-1, 0, 1, 2}) {
        SCOPED_TRACE(boss);
        testkit::TableRig rig(kStart);
        PropsTable t(rig);
        testkit::edit(t).m_bJPQ = true;
        dealt(t, rig);  // the deal's end counts already
        expectComplementOfHumanHand(t, 37);
        if (boss < 0) continue;
        t.stopGameTimers();
        testkit::edit(t).m_nCurrentPerson = boss;
        t.showTalk(boss, 3);
        ASSERT_EQ(t.state().m_nGameState, GameState::Playing);
        t.updataJPQ(true);
        expectComplementOfHumanHand(t, boss == 0 ? 34 : 37);
    }
}

TEST(CardCounter, FollowsThePlaysAndThePlayersChoiceToHideIt) {
    testkit::TableRig rig(kStart);
    PropsTable t(rig);
    testkit::edit(t).m_bJPQ = true;
    dealt(t, rig);
    ASSERT_TRUE(t.jpqPanelShown());
    t.arrange(1, hand("3 5 9 J"), hand("4 6 8 10 bj"), hand("4 6 8 10 K"));
    rig.advance(2.0);  // seat 1 leads one card
    ASSERT_EQ(t.state().m_vPersonPokes[1].size(), 4);
    EXPECT_EQ(t.jpqTotal(), 9);
    EXPECT_EQ(t.jpq[17 - 13], 1);  // seat 2's king, not played yet
    EXPECT_EQ(t.jpq[17 - 3], 0);   // the human's own three

    EXPECT_TRUE(t.toggleJPQPanel());  // the player hides it
    EXPECT_FALSE(t.jpqPanelShown());
    t.updataJPQ(true);
    EXPECT_FALSE(t.jpqPanelShown());  // and it stays hidden
    EXPECT_TRUE(t.toggleJPQPanel());
    EXPECT_TRUE(t.jpqPanelShown());

    t.jpq[0] = -7;
    t.updataJPQ(false);  // inactive: nothing drawn
    EXPECT_EQ(t.jpq[0], -7);
}

// A new deal, by the ready button or a redeal, drops the last game's counts at once; the
// counts of the new hands come when its deal ends.
TEST(CardCounter, ANewDealStartsFromNoCounts) {
    testkit::TableRig rig(kStart);
    PropsTable t(rig);
    testkit::edit(t).m_bJPQ = true;
    dealt(t, rig);
    ASSERT_EQ(t.jpqTotal(), 37);
    ASSERT_TRUE(t.usePropsById(TableGame::kPropRedeal));
    EXPECT_EQ(t.jpqTotal(), 0);
    rig.advance(1.0);  // halfway through the deal
    EXPECT_EQ(t.jpqTotal(), 0);
    ASSERT_TRUE(rig.runUntil([&] { return t.state().m_nGameState == GameState::Bidding; }));
    EXPECT_EQ(t.jpqTotal(), 37);
}

TEST(CardCounter, GetCardCountTakesTheValueOfTheRow) {
    const int cards[] = {53, 52, 51, 50, 0, 1, 2, 47};
    const struct {
        int row, count;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 1}, {14, 3}, {13, 0}};
    for (const auto& c : cases) EXPECT_EQ(TableGame::getCardCount(c.row, cards, cards + 8), c.count) << c.row;
    EXPECT_EQ(TableGame::getCardCount(2, cards, cards), 0);
}

// ---- The props dialog's rules --------------------------------------------------------------------

// Each row of the props table is found by its id, and the dialog's tags cannot collide: a fifth
// row numbered on in blocks of four (buy 10005, use 10009, count 10014) would take the first
// use button's, the close button's and the gold's tags, and is refused.
TEST(PropTable, RowsByIdAndTagsOfTheirOwn) {
    for (const PropInfo& prop : kProps) EXPECT_EQ(findProp(prop.id), &prop) << prop.name;
    EXPECT_EQ(findProp(1), nullptr);
    EXPECT_EQ(findProp(-1), nullptr);
    const int own[] = {90001, 10009, 10014, 10019};
    EXPECT_TRUE(propTagsDistinct(kProps, own));
    PropInfo five[5] = {kProps[0], kProps[1], kProps[2], kProps[3], kProps[3]};
    five[4].buyTag = 10005;
    five[4].useTag = 10009;
    five[4].countTag = 10014;
    EXPECT_FALSE(propTagsDistinct(five, own));
    five[4].useTag = 10021;
    five[4].countTag = 10022;
    EXPECT_FALSE(propTagsDistinct(five, own)) << "the buy button on the first use button";
    five[4].buyTag = 10020;
    EXPECT_TRUE(propTagsDistinct(five, own));
    five[4].countTag = 10019;
    EXPECT_FALSE(propTagsDistinct(five, own)) << "a count on the gold's unit";
}

TEST(PropsShop, BuyButtonsFollowTheGold) {
    // Enabled buys in the dialog's order: double score, card counter, lucky card, redeal.
    const struct {
        int gold;
        bool enabled[4];
    } cases[] = {
        {0, {false, false, false, false}},   {49, {false, false, false, false}},
        {50, {false, false, false, true}},   {99, {false, false, false, true}},
        {100, {false, false, true, true}},   {150, {false, false, true, true}},
        {199, {false, false, true, true}},   {200, {true, true, true, true}},
        {-30, {false, false, false, false}},
    };
    testkit::TableRig rig(kStart);
    PropsTable t(rig);
    PropsShop shop(t);
    PlayerInfo::setDoubleProp(0);
    PlayerInfo::setJPQProp(0);
    PlayerInfo::setLuckyProp(0);
    PlayerInfo::setRedealProp(0);
    for (const auto& c : cases) {
        PlayerInfo::setGold(c.gold);
        for (int i = 0; i < 4; ++i) {
            const PropsShop::Buttons b = shop.buttons(kProps[i].id);
            EXPECT_TRUE(b.buyShown && !b.useShown);
            EXPECT_EQ(b.buyEnabled, c.enabled[i]) << c.gold << " gold, prop " << kProps[i].id;
        }
    }
}

TEST(PropsShop, BuyPaysThePriceAndSetsTheCountToOne) {
    const struct {
        int prop, gold, goldAfter, countBefore, countAfter;
        bool bought;
    } cases[] = {
        {TableGame::kPropRedeal, 50, 0, 0, 1, true},          // exactly the price
        {TableGame::kPropLuckyCard, 150, 50, 0, 1, true},
        {TableGame::kPropDoubleScore, 150, 150, 0, 0, false},  // too dear
        {TableGame::kPropCardCounter, 200, 0, 0, 1, true},
        {TableGame::kPropCardCounter, 500, 500, 1, 1, false},  // one owned: no buy offered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prop);
        testkit::TableRig rig(kStart);
        PropsTable t(rig);
        PropsShop shop(t);
        PlayerInfo::setGold(c.gold);
        PlayerInfo::setDoubleProp(c.countBefore);
        PlayerInfo::setJPQProp(c.countBefore);
        PlayerInfo::setLuckyProp(c.countBefore);
        PlayerInfo::setRedealProp(c.countBefore);
        EXPECT_EQ(shop.buy(c.prop), c.bought);
        EXPECT_EQ(PlayerInfo::getGold(), c.goldAfter);
        EXPECT_EQ(PropsShop::count(c.prop), c.countAfter);
        if (c.bought) {
            const PropsShop::Buttons b = shop.buttons(c.prop);
            EXPECT_TRUE(b.useShown && !b.buyShown);
        }
    }
}

TEST(PropsShop, UseButtonsFollowTheTable) {
    testkit::TableRig rig(kStart);
    PropsTable t(rig);
    PropsShop shop(t);
    PlayerInfo::setRedealProp(2);
    EXPECT_FALSE(shop.buttons(TableGame::kPropRedeal).useEnabled);  // ready button shown
    EXPECT_TRUE(shop.buttons(TableGame::kPropLuckyCard).useEnabled);
    ASSERT_TRUE(shop.use(TableGame::kPropLuckyCard));
    EXPECT_EQ(shop.buttons(TableGame::kPropLuckyCard).count, 0) << "armed: taken";
    EXPECT_TRUE(shop.buttons(TableGame::kPropLuckyCard).buyShown);
    EXPECT_EQ(PlayerInfo::getLuckyProp(), 1) << "spent only with the deal it arranges";
    PlayerInfo::setLuckyProp(3);
    EXPECT_FALSE(shop.buttons(TableGame::kPropLuckyCard).useEnabled);  // armed already
    EXPECT_FALSE(shop.use(TableGame::kPropLuckyCard));
    EXPECT_EQ(PlayerInfo::getLuckyProp(), 3);

    dealt(t, rig);
    EXPECT_TRUE(t.luckyDeal());
    EXPECT_EQ(shop.buttons(TableGame::kPropLuckyCard).count, 2) << "the lucky deal's card is taken";
    EXPECT_TRUE(shop.buttons(TableGame::kPropRedeal).useEnabled);
    ASSERT_TRUE(shop.use(TableGame::kPropRedeal));
    EXPECT_EQ(PlayerInfo::getRedealProp(), 1);
    EXPECT_EQ(PlayerInfo::getLuckyProp(), 2) << "the abandoned lucky deal spent its card, with the redeal";
    EXPECT_EQ(t.state().m_nGameState, GameState::Dealing);
    EXPECT_TRUE(shop.buttons(TableGame::kPropLuckyCard).useEnabled);  // spent by that deal
    EXPECT_EQ(shop.buttons(TableGame::kPropLuckyCard).count, 2);
}

// A file that refuses writes: the count is spent all the same (the store keeps it and writes it
// later), so one prop acts once, and the expiry of a timed prop is kept with it.
TEST(PropsShop, AUseTheFileRefusesSpendsThePropOnce) {
    testkit::TableRig rig(kStart);
    testkit::RefusingStore file;
    ASSERT_TRUE(file.store);
    PropsTable t(rig);
    PropsShop shop(t);
    ASSERT_TRUE(file.hold());
    dealt(t, rig);
    ASSERT_TRUE(shop.use(TableGame::kPropRedeal));
    EXPECT_EQ(PlayerInfo::getRedealProp(), 0);
    dealt(t, rig);
    EXPECT_FALSE(shop.use(TableGame::kPropRedeal));
    EXPECT_TRUE(shop.buttons(TableGame::kPropRedeal).buyShown);

    ASSERT_TRUE(shop.use(TableGame::kPropCardCounter));
    EXPECT_TRUE(t.state().m_bJPQ);
    EXPECT_EQ(PlayerInfo::getJPQTime(), rig.clock.now().wholeSeconds() + k48h);
    EXPECT_EQ(file.inFile("key_card5"), -1);

    file.release();
    EXPECT_TRUE(file.store->finish());
    EXPECT_EQ(file.inFile("key_card0"), 0);
    EXPECT_EQ(file.inFile("key_card5"), 0);
    EXPECT_EQ(file.inFile("key_jpq"), PlayerInfo::getJPQTime());
}

}  // namespace
