// The hard player's decisions: legal, reproducible, blind to the hidden hands, and good enough
// to find a win that is there to take.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Scripted.h"
#include "ai/hard/HardPlayer.h"
#include "ai/hard/Moves.h"
#include "rules/AIUtil.h"
#include "rules/HandType.h"

namespace {

// A small budget: the properties hold for any budget, and the tests stay quick.
const hard::Budget kSmall{300, 6, 40, 40};

// The bomb when only the bomb wins; the small joker when it wins as surely as the rocket.
TEST(HardPlayer, BombsOnlyWhenTheBombWins) {
    for (const bool keepRocket : {false, true}) {
        PokeList bottom;
        const hard::Game g = hardtest::rocketEndGame(&bottom, keepRocket);
        const hard::SeatView v = g.viewFor(1, bottom);
        ASSERT_EQ(v.check(), "");
        const PokeList expected = keepRocket ? PokeList{52} : PokeList{39, 38, 37, 36};
        for (uint64_t seed : {1u, 2u, 3u}) EXPECT_EQ(hard::decidePlay(v, seed, kSmall), expected) << seed;
    }
}

// The same view over different hidden hands gives the same decision: the two other seats
// swap cards (the bottom cards the landlord still holds stay with it).
TEST(HardPlayer, HiddenHandsDoNotChangeTheDecision) {
    int compared = 0;
    hardtest::alongGames(6, 100, 3, [&](const hard::Game& g, const PokeList& bottom) {
        const int me = g.toMove;
        hard::Game other;
        if (hardtest::swapHidden(g, bottom, &other) == 0) return;
        ASSERT_FALSE(other.hands[(me + 1) % 3] == g.hands[(me + 1) % 3]);
        const PokeList x = hard::decidePlay(g.viewFor(me, bottom), 42, kSmall);
        const PokeList y = hard::decidePlay(other.viewFor(me, bottom), 42, kSmall);
        EXPECT_EQ(x, y);
        ++compared;
    });
    EXPECT_GT(compared, 20);
}

// The same view and seed give the same decision, here and on another thread (which has its
// own bomb draws and nothing else in common).
TEST(HardPlayer, SameSeedSameDecision) {
    hardtest::alongGames(3, 100, 3, [&](const hard::Game& g, const PokeList& bottom) {
        const hard::SeatView v = g.viewFor(g.toMove, bottom);
        const PokeList first = hard::decidePlay(v, 7, kSmall);
        PokeList elsewhere;
        std::thread t([&] { elsewhere = hard::decidePlay(v, 7, kSmall); });
        t.join();
        EXPECT_EQ(hard::decidePlay(v, 7, kSmall), first);
        EXPECT_EQ(elsewhere, first);
    });
}

// Whole games with the hard player in every seat: every decision is a legal lead or answer.
TEST(HardPlayer, EveryDecisionIsLegal) {
    for (int d = 0; d < 12; ++d) {
        PokeList bottom;
        hard::Game g = hardtest::seededGame(900 + d, d % 3, &bottom);
        for (int turn = 0; !g.over() && turn < 300; ++turn) {
            const hard::SeatView v = g.viewFor(g.toMove, bottom);
            ASSERT_EQ(v.check(), "");
            const PokeList play = hard::decidePlay(v, static_cast<uint64_t>(turn), kSmall);
            ASSERT_TRUE(hardtest::legal(g, play)) << "deal " << d << " turn " << turn;
            g.apply(play);
        }
        EXPECT_TRUE(g.over()) << "deal " << d;
    }
}

// The candidate plays: all legal, and for a single to beat exactly the higher singles, the
// bombs and the rocket.
TEST(LegalPlays, AnswersToASingle) {
    // bj sj 2 A K K K K 9 9 5 3
    const PokeList hand{53, 52, 48, 44, 43, 42, 41, 40, 27, 26, 8, 0};
    Card king;
    king.setPokes(PokeList{39});  // a queen
    const std::vector<PokeList> plays = hard::legalPlays(hand, &king);
    std::vector<PokeList> expected = {{53}, {52}, {48}, {44}, {43}, {43, 42, 41, 40}, {53, 52}};
    for (const PokeList& e : expected) {
        bool found = false;
        for (const PokeList& p : plays) found = found || p == e;
        EXPECT_TRUE(found) << e.size();
    }
    EXPECT_EQ(plays.size(), expected.size());
    for (const PokeList& p : plays) {
        Card c;
        c.setPokes(p);
        EXPECT_TRUE(AIUtil::compare(&c, &king));
    }
}

TEST(HardBid, BidsByTheHandsWorth) {
    // bj sj 2 2 2 2 A A A K K Q Q J 10 9 8: a landlord's hand.
    const PokeList strong{53, 52, 51, 50, 49, 48, 47, 46, 45, 43, 42, 39, 38, 35, 31, 27, 23};
    // 3 4 5 7 8 9 J Q ... single low cards with no run of five.
    const PokeList weak{0, 4, 8, 16, 20, 24, 32, 36, 1, 5, 13, 17, 21, 33, 2, 6, 14};
    hard::BidView v;
    v.hand = strong;
    EXPECT_EQ(hard::decideBid(v, 1), 3);
    v.hand = weak;
    EXPECT_EQ(hard::decideBid(v, 1), 0);
    EXPECT_LT(hard::landlordEstimate(weak, 1, 100), hard::landlordEstimate(strong, 1, 100));
    // A bid that would not raise the highest is no bid.
    v.hand = strong;
    v.highestBid = 3;
    EXPECT_EQ(hard::decideBid(v, 1), 0);
}

}  // namespace
