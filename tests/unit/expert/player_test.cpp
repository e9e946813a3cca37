// The expert player's decisions: blind to the hidden hands by its type and in fact, legal
// over whole games, reproducible, and bombing only where the bomb wins.

#include <gtest/gtest.h>

#include <thread>
#include <type_traits>
#include <vector>

#include "ai/expert/ExpertPlayer.h"
#include "ai/hard/Dealer.h"
#include "ai/hard/Game.h"
#include "ai/hard/Rng.h"
#include "tests/unit/hard/Scripted.h"

namespace {

// The decision takes a seat's view and nothing that holds the hands (the view itself has no
// way to name another seat's cards; the hard player's tests show that).
static_assert(std::is_invocable_v<decltype(expert::decidePlay)&, const hard::SeatView&, uint64_t, const expert::Budget&>);
static_assert(!std::is_invocable_v<decltype(expert::decidePlay)&, const hard::Game&, uint64_t, const expert::Budget&>);
static_assert(!std::is_convertible_v<const hard::Game&, hard::SeatView>);
static_assert(std::is_invocable_v<decltype(expert::decideBid)&, const hard::BidView&, uint64_t, const expert::Budget&>);

// A small budget: the properties hold for any budget, and the tests stay quick. The solver
// still finishes every deal once 20 cards or fewer are left.
expert::Budget small() {
    expert::Budget b;
    b.playouts = 200;
    b.minDeals = 4;
    b.maxDeals = 20;
    b.bidDeals = 20;
    return b;
}

// The bomb when only the bomb wins; the small joker when it wins as surely as the rocket.
TEST(ExpertPlayer, BombsOnlyWhenTheBombWins) {
    for (const bool keepRocket : {false, true}) {
        PokeList bottom;
        const hard::Game g = hardtest::rocketEndGame(&bottom, keepRocket);
        const hard::SeatView v = g.viewFor(1, bottom);
        ASSERT_EQ(v.check(), "");
        const PokeList expected = keepRocket ? PokeList{52} : PokeList{39, 38, 37, 36};
        for (uint64_t seed : {1u, 2u}) EXPECT_EQ(expert::decidePlay(v, seed, small()), expected) << seed;
    }
}

// The same view over different hidden hands gives the same decision: the two other seats
// swap a few cards (the bottom cards the landlord still holds stay with it). End games, where
// the solver decides, are among the views.
TEST(ExpertPlayer, HiddenHandsDoNotChangeTheDecision) {
    int compared = 0, endGames = 0;
    hardtest::alongGames(4, 300, 4, [&](const hard::Game& g, const PokeList& bottom) {
        const int me = g.toMove;
        hard::Game other;
        if (hardtest::swapHidden(g, bottom, &other) == 0) return;
        ASSERT_FALSE(other.hands[(me + 1) % 3] == g.hands[(me + 1) % 3]);
        EXPECT_EQ(expert::decidePlay(g.viewFor(me, bottom), 42, small()),
                  expert::decidePlay(other.viewFor(me, bottom), 42, small()));
        ++compared;
        endGames += g.cardsLeft() <= small().solveCards;
    });
    EXPECT_GT(compared, 15);
    EXPECT_GT(endGames, 2);
}

// The same view and seed give the same decision, here, again, and on another thread (which
// has its own bomb draws and its own solver).
TEST(ExpertPlayer, SameSeedSameDecision) {
    hardtest::alongGames(3, 300, 4, [&](const hard::Game& g, const PokeList& bottom) {
        const hard::SeatView v = g.viewFor(g.toMove, bottom);
        const PokeList first = expert::decidePlay(v, 7, small());
        PokeList elsewhere;
        std::thread t([&] { elsewhere = expert::decidePlay(v, 7, small()); });
        t.join();
        EXPECT_EQ(expert::decidePlay(v, 7, small()), first);
        EXPECT_EQ(elsewhere, first);
    });
    hard::BidView bid;
    PokeList bottom;
    bid.hand = hardtest::seededGame(5, 0, &bottom).hands[1];
    EXPECT_EQ(expert::decideBid(bid, 3, small()), expert::decideBid(bid, 3, small()));
}

// Whole games with the expert player in every seat, at the default budget and at a small one:
// every decision is a legal lead or answer, and every game ends.
TEST(ExpertPlayer, EveryDecisionIsLegal) {
    for (int d = 0; d < 10; ++d) {
        const expert::Budget budget = d < 2 ? expert::Budget{} : small();
        PokeList bottom;
        hard::Game g = hardtest::seededGame(900 + d, d % 3, &bottom);
        for (int turn = 0; !g.over() && turn < 300; ++turn) {
            const hard::SeatView v = g.viewFor(g.toMove, bottom);
            ASSERT_EQ(v.check(), "");
            const PokeList play = expert::decidePlay(v, static_cast<uint64_t>(turn), budget);
            ASSERT_TRUE(hardtest::legal(g, play)) << "deal " << d << " turn " << turn;
            g.apply(play);
        }
        EXPECT_TRUE(g.over()) << "deal " << d;
    }
}

// The true hands explain what the normal players did (but for a bomb drawn otherwise); the
// deals a seat's dealer draws explain it far less often, and the more so the longer the game.
TEST(ExpertPlayer, TheTrueHandsExplainThePlays) {
    int views = 0;
    long trueSurprises = 0, dealtSurprises = 0;
    hardtest::alongGames(6, 500, 5, [&](const hard::Game& g, const PokeList& bottom) {
        const hard::SeatView v = g.viewFor(g.toMove, bottom);
        if (v.history().size() < 6) return;
        ++views;
        for (const bool partnerToo : {false, true}) trueSurprises += expert::surprises(v, g, partnerToo);
        const hard::Dealer dealer(v, false);
        for (uint64_t d = 0; d < 8; ++d) {
            hard::Rng rng(d);
            dealtSurprises += expert::surprises(v, dealer.deal(rng), true);
        }
    });
    ASSERT_GT(views, 20);
    EXPECT_LE(trueSurprises, views / 10);
    EXPECT_GT(dealtSurprises, 8 * views);
}

TEST(ExpertBid, BidsByTheHandsWorth) {
    // bj sj 2 2 2 2 A A A K K Q Q J 10 9 8: a landlord's hand.
    const PokeList strong{53, 52, 51, 50, 49, 48, 47, 46, 45, 43, 42, 39, 38, 35, 31, 27, 23};
    // 3 4 5 7 8 9 J Q ... single low cards with no run of five.
    const PokeList weak{0, 4, 8, 16, 20, 24, 32, 36, 1, 5, 13, 17, 21, 33, 2, 6, 14};
    hard::BidView v;
    v.hand = strong;
    EXPECT_EQ(expert::decideBid(v, 1), 3);
    v.hand = weak;
    EXPECT_EQ(expert::decideBid(v, 1), 0);
    v.hand = strong;
    v.highestBid = 3;
    EXPECT_EQ(expert::decideBid(v, 1), 0);
}

}  // namespace
