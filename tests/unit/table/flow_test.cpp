// The game flow at a table with no screen: the deal, the bidding, turns and circles, the
// one-play hands, on a virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "rules/AIUtil.h"
#include "testkit/CardText.h"
#include "testkit/Hands.h"
#include "testkit/RecordingTable.h"

using testkit::hand;
using testkit::ranks;

namespace {

// Keeps what a seat said apart from what it counted for: a 1 said after a 2 has bid 1 and
// effective 0. The time is kept because a computer's bid can be worked out again from it.
struct Bid {
    int seat, bid, effective;
    int64_t time;
};

// Records the events the flow reports.
struct Events : TableEvents {
    std::vector<Bid> bids;
    std::vector<int> passes;
    std::vector<int> plays;
    std::vector<int64_t> playTimes;
    int ends = 0;
    void onBid(int seat, int bid, int effective, int64_t time) override { bids.push_back({seat, bid, effective, time}); }
    void onPass(int seat, int64_t) override { passes.push_back(seat); }
    void onPlay(int seat, const Card&, const Card*, int, int64_t time) override {
        plays.push_back(seat);
        playTimes.push_back(time);
    }
    void onEnd(const TableGame&, const GameResult&) override { ++ends; }
};

// The rig comes before the table because the table is built on it. The constructor body runs once
// all three members exist, so the address of the event log is already good when it is registered.
struct Table : ::testing::Test {
    testkit::TableRig rig;
    testkit::RecordingTable t{rig};
    Events events;

    Table() { t.addEvents(&events); }

    // A failed ASSERT_TRUE returns from this helper alone: the test is marked as failed, but its
    // body still runs on.
    void dealAndWaitForBidding() {
        ASSERT_TRUE(rig.dealToBidding(t));
    }
    // Goes from card text to card code to position in seat 0's hand, since setSelected takes a
    // position. It adds to the current selection and clears nothing, so a test that changes its
    // mind calls Reselect first.
    void select(const std::string& cards) {
        for (int code : testkit::cards(cards))
            t.setSelected(t.state().m_person[0].cardIndexFromeValue(code), true);
    }
};

// The reversed deck puts card 53 - e at entry e, so a wrong dealing order shows in the hands.
// Entries 0 to 50 go round the seats, 17 cards each; entries 51 to 53 hold 2, 1 and 0, the three
// cards left over.
TEST_F(Table, DealGivesEachSeatItsEntriesAndBiddingStartsWithTheLastCard) {
    std::array<int, 54> deck;
    std::iota(deck.begin(), deck.end(), 0);
    std::reverse(deck.begin(), deck.end());
    t.setDealtDeck(deck.data());
    t._GameReady();
    EXPECT_FALSE(t.state().m_bReadyShown);
    rig.advance(2.55);
    EXPECT_EQ(t.state().m_nGameState, GameState::Dealing);
    // Entry 50 is the last one dealt and 50 % 3 is 2, so seat 2 is the one still a card short
    // here.
    EXPECT_EQ(t.state().m_vPersonPokes[2].size(), 16);
    rig.advance(0.05);  // 2.6 s: the 51st card arrives
    ASSERT_EQ(t.state().m_nGameState, GameState::Bidding);
    for (int s = 0; s < 3; ++s) {
        PokeList expected;
        for (int e = s; e < 51; e += 3) expected.push_back(deck[e]);
        // The table keeps its hands sorted, so the entries picked in dealing order are sorted
        // before the comparison.
        EXPECT_EQ(t.state().m_vPersonPokes[s], testkit::Deck::sorted(expected)) << "seat " << s;
    }
    EXPECT_EQ(std::vector<int>(t.state().m_nTopThreeCards, t.state().m_nTopThreeCards + 3),
              std::vector<int>({2, 1, 0}));
}

TEST_F(Table, TheReadyButtonOnlyStartsAGameWhileItIsShown) {
    t._GameReady();
    rig.advance(1.0);
    // A copy, not a reference: the clock stands still until the comparison, so a difference could
    // only come from the second press.
    const PokeList dealt = t.state().m_vPersonPokes[0];
    t._GameReady();  // hidden now: ignored
    EXPECT_EQ(t.state().m_vPersonPokes[0], dealt);
}

TEST_F(Table, LuckyCardGivesTheHumanAllFourOfOneValueOnce) {
    // The shuffle follows the clock's second, so forty start times try the card on forty deals.
    for (int64_t start = 1700000000; start < 1700000040; ++start) {
        testkit::TableRig r(start);
        testkit::RecordingTable table(r);
        testkit::edit(table).m_bLucky = true;
        ASSERT_TRUE(r.dealToBidding(table));
        EXPECT_FALSE(table.state().m_bLucky);
        int perValue[18] = {};
        for (int c : table.state().m_vPersonPokes[0]) ++perValue[AIUtil::getPokeValue(c)];
        // Searches values 3 to 15, three up to two. The jokers, 16 and 17, are single cards and
        // stay outside the range, though the array has room to count them.
        EXPECT_NE(std::find(perValue + 3, perValue + 16, 4), perValue + 16)
            << ranks(table.state().m_vPersonPokes[0]);
        // Sorted, the deck must read 0 to 53: giving the human four of a kind may move cards but
        // not lose or double one.
        std::vector<int> deck(table.state().m_nPokes, table.state().m_nPokes + 54);
        std::sort(deck.begin(), deck.end());
        for (int i = 0; i < 54; ++i) ASSERT_EQ(deck[i], i);
    }
}

struct BidCase {
    std::vector<int> bids;  // in the order the seats are asked, from the opening seat
    std::vector<int> effective;
    int bossAfterOpener;    // the landlord, counted from the opening seat
    int baseScore;
};

// The rows count from the opener because the opening seat is not fixed. In the last row the opener
// bids 1, the next seat drops out and the third bids 2; the opener's second bid of 2 raises
// nothing, so the third seat is landlord at 2.
TEST_F(Table, BiddingOutcomes) {
    const BidCase cases[] = {
        {{0, 0}, {0, 0}, 2, 0},           // two declines: the third is landlord at 0
        {{3}, {3}, 0, 3},                  // a 3 ends the bidding at once
        {{2, 1, 0}, {2, 0, 0}, 0, 2},      // a bid that does not raise drops the seat
        {{1, 1, 1}, {1, 0, 0}, 0, 1},
        {{1, 2, 3}, {1, 2, 3}, 2, 3},
        {{1, 2, 0, 0}, {1, 2, 0, 0}, 1, 2},
        {{1, 0, 2, 3}, {1, 0, 2, 3}, 0, 3},  // the seat that dropped out is skipped
        {{1, 0, 2, 2}, {1, 0, 2, 0}, 2, 2},
    };
    for (const BidCase& c : cases) {
        testkit::TableRig r;
        testkit::RecordingTable table(r);
        Events ev;
        table.addEvents(&ev);
        ASSERT_TRUE(r.dealToBidding(table));
        const int opener = table.state().m_nCurrentPerson;
        // The seat is read again for each bid, as showTalk moves the turn on. The clock is not
        // advanced, so no computer bid comes in between.
        for (int b : c.bids) table.showTalk(table.state().m_nCurrentPerson, b);
        // Must stop the test on a mismatch, since the loop below indexes the recorded bids by the
        // row's length.
        ASSERT_EQ(ev.bids.size(), c.bids.size());
        // The seats asked: around the table from the opener, skipping the seats that dropped out.
        bool out[3] = {};
        int asked = opener;
        for (size_t i = 0; i < c.bids.size(); ++i) {
            EXPECT_EQ(ev.bids[i].seat, asked) << "bid " << i;
            EXPECT_EQ(ev.bids[i].effective, c.effective[i]) << "bid " << i;
            if (c.effective[i] == 0) out[asked] = true;
            // Works out the next seat independently of the table. It would never end with all
            // three seats out, so a row must leave at least one in; after two declines the third
            // seat is still in.
            do asked = (asked + 1) % 3;
            while (out[asked]);
        }
        EXPECT_TRUE(table.state().m_bBossSelected);
        EXPECT_EQ(table.state().m_nBoss, (opener + c.bossAfterOpener) % 3);
        EXPECT_EQ(table.state().m_nBaseScore, c.baseScore);
        EXPECT_EQ(table.state().m_nGameState, GameState::Playing);
        // The landlord's 17 dealt cards and the three left over.
        EXPECT_EQ(table.state().m_vPersonPokes[table.state().m_nBoss].size(), 20);
        EXPECT_EQ(table.state().m_nCurrentPerson, table.state().m_nBoss);
    }
}

TEST_F(Table, HumanBidButtonsFollowTheHighestBid) {
    dealAndWaitForBidding();
    // Drops whatever the opening turn has scheduled, because the test puts seat 0 on turn by hand
    // with a highest bid of 2.
    t.stopGameTimers();
    testkit::edit(t).m_nBaseScore = 2;
    testkit::edit(t).m_nCurrentPerson = 0;
    t.changePlayPerson(0);
    // The number is the highest bid so far, which leaves only 3 open; -1, checked at the end,
    // takes the buttons away.
    ASSERT_TRUE(t.called("displayScoreBtn 2"));
    t._CallScore(1);
    t._CallScore(2);
    EXPECT_TRUE(events.bids.empty());  // disabled: nothing happens
    EXPECT_TRUE(t.scoreButtonsShown());
    t._CallScore(3);
    ASSERT_EQ(events.bids.size(), 1u);
    EXPECT_EQ(t.state().m_nBoss, 0);
    EXPECT_EQ(t.state().m_nBaseScore, 3);
    EXPECT_FALSE(t.scoreButtonsShown());
    EXPECT_TRUE(t.called("displayScoreBtn -1"));
}

TEST_F(Table, ComputerBidsTwoSecondsIntoItsTurnFromTheClock) {
    dealAndWaitForBidding();
    // If the human opens, a decline hands the turn to a computer. That decline is recorded too, so
    // the check before the two seconds are up looks at the last bidder's seat and not just for an
    // empty list.
    if (t.state().m_nCurrentPerson == 0) t._CallScore(0);
    const int seat = t.state().m_nCurrentPerson;
    ASSERT_NE(seat, 0);
    rig.advance(1.99);
    EXPECT_TRUE(events.bids.empty() || events.bids.back().seat != seat);
    rig.advance(0.01);
    ASSERT_FALSE(events.bids.empty());
    const Bid& b = events.bids.back();
    ASSERT_EQ(b.seat, seat);
    // Repeats the table's draw: seeded with the second of the bid, the first lrand48 gives the
    // same number. A draw of 21690 leaves 5, then 2, and so a bid of 3. The seeding must come
    // directly before the draw.
    srand48(static_cast<long>(b.time));
    EXPECT_EQ(b.bid, static_cast<int>((lrand48() % 21685) % 3 + 1));
}

TEST_F(Table, TwoPassesReturnTheTurnToTheLastPlayForAFreeLead) {
    dealAndWaitForBidding();
    // The first argument is the landlord, who leads. Neither computer holds a single above the 2
    // or a bomb, so both have to pass.
    t.arrange(0, hand("2 3 4 9 J"), hand("5 5 7 7 9"), hand("6 6 8 8 10"));
    EXPECT_FALSE(t.playButtonsShown());
    rig.advance(0.5);
    ASSERT_TRUE(t.playButtonsShown());
    t._GiveUpNowTurn(TableGame::GiveUp::Pass);  // leading: the pass is refused
    EXPECT_TRUE(events.passes.empty());
    select("2");
    t._SendCard();
    ASSERT_EQ(events.plays, std::vector<int>({0}));
    EXPECT_EQ(t.state().m_nCurrentCircle, 1);
    rig.advance(2.0);
    EXPECT_EQ(events.passes, std::vector<int>({1}));
    EXPECT_TRUE(t.called("clearPlayedCards 1"));
    rig.advance(2.0);
    EXPECT_EQ(events.passes, std::vector<int>({1, 2}));
    EXPECT_EQ(t.state().m_nCurrentPerson, 0);
    // Circle 0 and no current card together mark a free lead; after the first play the circle
    // stood at 1.
    EXPECT_EQ(t.state().m_nCurrentCircle, 0);
    EXPECT_EQ(t.state().m_cCurrentCard, nullptr);
    EXPECT_TRUE(t.called("setPassBtnEnable 0"));
    rig.advance(0.5);
    t._GiveUpNowTurn(TableGame::GiveUp::Pass);
    EXPECT_EQ(events.passes.size(), 2u);
    select("3");  // lower than the 2 that won the circle: a free lead
    t._SendCard();
    EXPECT_EQ(events.plays, std::vector<int>({0, 0}));
}

TEST_F(Table, AnIllegalPlayIsRefusedAndTheSelectionStays) {
    dealAndWaitForBidding();
    t.arrange(0, hand("3 4 9 J"), hand("5 5 7 7 9"), hand("6 6 8 8 10"));
    rig.advance(0.5);
    select("3 9");
    t._SendCard();
    EXPECT_TRUE(events.plays.empty());
    // The refused play left the hand unchanged, so the card's position can still be looked up by
    // its code.
    EXPECT_TRUE(t.state().m_selectFlags[t.state().m_person[0].cardIndexFromeValue(testkit::cards("3")[0])]);
    t._GiveUpNowTurn(TableGame::GiveUp::Reselect);
    for (bool f : t.state().m_selectFlags) EXPECT_FALSE(f);
}

struct OnePlayCase {
    const char* human;
    int boss;
    bool autoSent;     // played by the table 0.3 s into the turn
    bool buttonsAtOnce;  // the play buttons shown without the 0.5 s wait
};

// A hand that is one legal play goes out by itself. One that is merely counted as one play needs
// the human's choice, so its buttons come at once.
TEST_F(Table, OnePlayHands) {
    const OnePlayCase cases[] = {
        {"K K K 5 5", 0, true, false},
        {"K K K 5", 0, true, false},
        {"sj bj", 0, true, false},
        {"3 3 3 9 9 9", 0, false, true},  // two triples count as one play, but are two
        {"7 7", 0, true, false},
        {"3 4 5 6 7 8 9", 0, true, false},
        {"3 3 4 4 4 5 5", 0, false, true},  // a pair run and a spare card: counted as one play
    };
    for (const OnePlayCase& c : cases) {
        SCOPED_TRACE(c.human);
        testkit::TableRig r;
        testkit::RecordingTable table(r);
        Events ev;
        table.addEvents(&ev);
        ASSERT_TRUE(r.dealToBidding(table));
        table.arrange(c.boss, hand(c.human), hand("4 5 6 8 10"), hand("4 5 6 8 J"));
        EXPECT_EQ(table.state().m_bAutoSend, c.autoSent);
        EXPECT_EQ(table.playButtonsShown(), c.buttonsAtOnce);
        // Stops just short of 0.3 s, so the next hundredth pins down the moment of the automatic
        // play.
        r.advance(0.29);
        EXPECT_TRUE(ev.plays.empty());
        r.advance(0.01);
        if (c.autoSent) {
            ASSERT_EQ(ev.plays, std::vector<int>({0}));
            // The single play empties the landlord's hand, which ends the game as a win in the
            // same step.
            EXPECT_EQ(table.state().m_nGameState, GameState::Over);
            EXPECT_EQ(ev.ends, 1);
            EXPECT_TRUE(table.lastResult().landlordWon);
        } else {
            EXPECT_TRUE(ev.plays.empty());
        }
    }
}

// The quick test may only skip hands whose count is not 1: checked over random hands of every
// size, and over hands built from runs, where the counting has its quirks.
TEST(OnePlay, TheQuickTestNeverSkipsAOnePlayHand) {
    int onePlay = 0;
    for (uint64_t seed = 1; seed <= 20000; ++seed) {
        const testkit::Deck deck(seed);
        // Gives sizes 1 to 20: seed 19 makes a hand of 20 cards and seed 20 a hand of one.
        const int size = 1 + static_cast<int>(seed % 20);
        PokeList h;
        for (int i = 0; i < size; ++i) h.push_back(deck.cards[i]);
        h = testkit::Deck::sorted(h);
        if (TableGame::playsInHand(h) == 1) {
            ++onePlay;
            EXPECT_TRUE(TableGame::mayBeOnePlay(h)) << ranks(h);
        }
    }
    // Runs lie between rank 0, the three, and rank 11, the ace; twos and jokers stay out. The cap
    // of 256 on the mask means that only the lowest eight ranks of a long run can become triples.
    for (int low = 0; low < 10; ++low)
        for (int len = 2; low + len <= 12; ++len)
            for (int mask = 0; mask < (1 << len) && mask < 256; ++mask) {
                PokeList h;
                for (int r = low; r < low + len; ++r) {
                    // A set bit makes its rank a triple, a clear one a pair. From low 0 with
                    // length 3, mask 5 gives three threes, two fours and three fives.
                    const int copies = 2 + (mask >> (r - low) & 1);
                    // Stops at 20 cards, the landlord's full hand: twelve pairs would be 24 cards,
                    // so the top two ranks get none.
                    for (int k = 0; k < copies && h.size() < 20; ++k) h.push_back(4 * r + k);
                }
                h = testkit::Deck::sorted(h);
                if (TableGame::playsInHand(h) == 1) {
                    ++onePlay;
                    EXPECT_TRUE(TableGame::mayBeOnePlay(h)) << ranks(h);
                }
            }
    // The checks above run only for hands counted as one play, so without this the test could pass
    // having checked nothing.
    EXPECT_GT(onePlay, 100);
}

TEST_F(Table, AOnePlayHandThatCannotBeatPassesByItself) {
    dealAndWaitForBidding();
    t.arrange(1, hand("3 3"), hand("K K 9 9 4"), hand("7 8 9 10 J"));
    // Seat 2 answers before the human and may pass as well, so the wait is for a pass by seat 0.
    // The empty test must come first, as back() needs an element.
    ASSERT_TRUE(rig.runUntil([&] { return !events.passes.empty() && events.passes.back() == 0; }));
    EXPECT_FALSE(t.called("displayPlayBtn 1"));
    EXPECT_EQ(t.state().m_vPersonPokes[0].size(), 2);
}

TEST_F(Table, RocketAnswersAsAOnePlayHandAndWinsAsFarmer) {
    dealAndWaitForBidding();
    t.arrange(1, hand("sj bj"), hand("3 5 7 9 J K"), hand("4 6 8 10 Q A"));
    // The two jokers beat whatever seat 1 leads, and playing them empties the human's hand, so the
    // game ends without a touch.
    ASSERT_TRUE(rig.runUntil([&] { return events.ends == 1; }));
    EXPECT_EQ(events.plays.back(), 0);
    EXPECT_FALSE(t.lastResult().landlordWon);
    EXPECT_EQ(t.state().m_nBombCount, 1);
    EXPECT_TRUE(t.called("showSpecialTypeAnimation 11"));
}

TEST_F(Table, LastCardsAreVoicedAfterPointEightSecondsAndVibrateAtOnce) {
    dealAndWaitForBidding();
    t.arrange(0, hand("3 5 9 J"), hand("4 6 8 10 Q"), hand("4 6 8 10 K"));
    rig.advance(0.5);
    select("3 5");  // not a play
    t._SendCard();
    EXPECT_TRUE(events.plays.empty());
    // Clears the refused pair; otherwise the 5 would still be selected along with the 3.
    t._GiveUpNowTurn(TableGame::GiveUp::Reselect);
    select("3");
    t._SendCard();
    ASSERT_EQ(events.plays.size(), 1u);
    EXPECT_FALSE(t.state().m_bCanTouch);  // until the hand is redrawn
    rig.advance(0.05);
    EXPECT_TRUE(t.state().m_bCanTouch);
    EXPECT_TRUE(t.called("displayPersonPokes 0"));
    EXPECT_FALSE(t.called("goShockPhone"));  // three cards left: no warning
    // Removes the next seat's pending turn, so that the calls seen from here on come from
    // statementLast.
    t.stopGameTimers();
    t.statementLast(2, 0);
    EXPECT_TRUE(t.called("goShockPhone"));
    rig.advance(0.79);
    EXPECT_FALSE(t.called("soundLast 2 0"));
    rig.advance(0.01);
    EXPECT_TRUE(t.called("soundLast 2 0"));
    // With no cards left there is nothing to announce. The second that follows outlasts the 0.8 s
    // delay and also shows that the first announcement is not repeated.
    t.statementLast(0, 0);
    rig.advance(1.0);
    EXPECT_EQ(t.count("soundLast 2 0"), 1);
}

TEST_F(Table, TheTableWaitsForTheHumanWithoutLimit) {
    dealAndWaitForBidding();
    t.arrange(0, hand("3 5 9 J"), hand("4 6 8 10 Q"), hand("4 6 8 10 K"));
    // Ten minutes on the virtual clock, far beyond the two seconds a computer takes.
    rig.advance(600);
    EXPECT_EQ(t.state().m_nCurrentPerson, 0);
    EXPECT_TRUE(events.plays.empty() && events.passes.empty());
    t._PromptSendCard();  // still the human's move
    t._SendCard();
    EXPECT_EQ(events.plays, std::vector<int>({0}));
}

}  // namespace

// Several observers hear every event, in the order they were added; one added twice hears it
// once, and one that leaves while it is being told misses nothing of the others.
TEST(TableObservers, EachHearsEveryEventInTheOrderAdded) {
    testkit::TableRig rig;
    testkit::RecordingTable t(rig);
    // One list shared by the three observers, so the order between them can be checked as well as
    // what each one heard.
    std::vector<std::string> heard;
    struct Observer : TableEvents {
        std::vector<std::string>* heard = nullptr;
        std::string name;
        TableGame* leaveOnDeck = nullptr;
        void onGame(int64_t) override { heard->push_back(name + " game"); }
        void onDeck(const int*) override {
            heard->push_back(name + " deck");
            // Removes the observer from inside its own callback, while the table is still going
            // through its observers.
            if (leaveOnDeck) leaveOnDeck->removeEvents(this);
        }
        void onBidStart(int, int64_t) override { heard->push_back(name + " bidStart"); }
    } a, b, c;
    a.heard = b.heard = c.heard = &heard;
    a.name = "a";
    b.name = "b";
    c.name = "c";
    b.leaveOnDeck = &t;
    t.addEvents(&a);
    t.addEvents(&b);
    t.addEvents(&a);
    t.addEvents(&c);
    ASSERT_TRUE(rig.dealToBidding(t));
    // b hears the deck and then leaves, so it has no bidStart; c, told after b, still gets the
    // deck. a was added twice but appears once for each event.
    EXPECT_EQ(heard, (std::vector<std::string>{"a game", "b game", "c game", "a deck", "b deck", "c deck",
                                               "a bidStart", "c bidStart"}));
    // One removal is enough for a, although it was added twice.
    t.removeEvents(&a);
    heard.clear();
    t.stopGameTimers();
    // The ready button has to be showing, or _GameReady would be ignored. The clock does not move
    // afterwards, so only the events reported within that call are expected.
    t.showReadyBtn(true);
    t._GameReady();
    EXPECT_EQ(heard, (std::vector<std::string>{"c game", "c deck"}));
}
