// Properties of the computer players and hint searches over many random hands and plays.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "AiTestUtil.h"
#include "engine/core/Clock.h"
#include "rules/AnalyzePoke.h"
#include "testkit/AiPlayout.h"

using aitest::text;

namespace {

// The cards of one deal not yet given out, by poke value.
class Pool {
public:
    // Bit c of used marks card code c as dealt. Codes are visited upwards, so each value's list is
    // in ascending order.
    explicit Pool(uint64_t used) {
        for (int c = 0; c < 54; ++c)
            if (!(used >> c & 1)) m_byValue[value(c)].push_back(c);
    }

    // A random legal play from the pool, or a random single when no attempt classifies.
    PokeList randomPlay(std::mt19937& rng) {
        // An attempt fails when the pool lacks the cards or the mix has no valid type, so several
        // are made before falling back.
        for (int attempt = 0; attempt < 40; ++attempt) {
            PokeList p = attemptPlay(rng);
            if (!p.empty() && AIUtil::getPokeType(p.begin(), p.end()) != HandType::Invalid) return p;
        }
        // The fallback is the lowest card left, since values and their lists are both scanned from
        // the bottom.
        for (int v = 3; v <= 17; ++v)
            if (!m_byValue[v].empty()) return PokeList{m_byValue[v][0]};
        // Reached only with an empty pool, which randomSituation cannot produce.
        return {};
    }

private:
    static int value(int code) { return AIUtil::getPokeValue(code); }

    // Draws one of fourteen shapes and fills it from the pool. Returns the cards in hand order, or
    // nothing when a part could not be filled.
    PokeList attemptPlay(std::mt19937& rng) {
        m_taken = 0;
        PokeList p;
        // Both ends are included: pick(3, 15) has 13 outcomes. hi must not be below lo.
        auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
        // Adds k unused cards of value v to p. A shortfall leaves the partial cards in p, which is
        // harmless because the caller then drops the whole attempt.
        auto take = [&](int v, int k) {
            if (v < 3 || v > 17) return false;
            int got = 0;
            for (int c : m_byValue[v]) {
                if (got == k) break;
                // Keeps a kicker from reusing a card of the main part. After three nines, a pair
                // of nines finds at most one card and fails.
                if (m_taken >> c & 1) continue;
                m_taken |= uint64_t{1} << c;
                p.push_back(c);
                ++got;
            }
            return got == k;
        };
        auto run = [&](int length, int each) {
            // The highest start still ends at the ace, value 14: a run of 5 starts at 3 to 10, a
            // run of 12 only at 3.
            const int low = pick(3, 15 - length);
            for (int v = low; v < low + length; ++v)
                if (!take(v, each)) return false;
            return true;
        };
        bool ok = false;
        // The && chains stop at the first part that fails, so later values are not drawn from rng.
        // That stays repeatable for a fixed seed.
        switch (rng() % 14) {
        case 0: ok = take(pick(3, 17), 1); break;
        case 1: ok = take(pick(3, 15), 2); break;
        case 2: ok = take(pick(3, 15), 3); break;
        case 3: ok = take(pick(3, 15), 3) && take(pick(3, 17), 1); break;
        // Pairs are drawn only up to 15, the twos, as each joker value has a single card.
        case 4: ok = take(pick(3, 15), 3) && take(pick(3, 15), 2); break;
        case 5: ok = run(pick(5, 12), 1); break;
        case 6: ok = run(pick(3, 10), 2); break;
        case 7: ok = run(pick(2, 6), 3); break;
        case 8: {
            // Five triples with five singles already make 20 cards.
            const int t = pick(2, 5);
            ok = run(t, 3);
            // Wings may repeat a value or match a triple; randomPlay then keeps the cards only if
            // they classify.
            for (int i = 0; ok && i < t; ++i) ok = take(pick(3, 17), 1);
            break;
        }
        case 9: {
            // Pair wings cost five cards per triple, so four triples reach 20.
            const int t = pick(2, 4);
            ok = run(t, 3);
            for (int i = 0; ok && i < t; ++i) ok = take(pick(3, 15), 2);
            break;
        }
        case 10: ok = take(pick(3, 15), 4) && take(pick(3, 17), 1) && take(pick(3, 17), 1); break;
        case 11: ok = take(pick(3, 15), 4) && take(pick(3, 15), 2) && take(pick(3, 15), 2); break;
        case 12: ok = take(pick(3, 15), 4); break;
        default: ok = take(16, 1) && take(17, 1); break;
        }
        if (!ok || p.size() > kMaxHand) return {};
        return testkit::Deck::sorted(p);
    }

    // Indexed directly by poke value, 3 to 17; the first three entries stay empty.
    std::vector<int> m_byValue[18];
    // Bit per card code used in the current attempt, cleared at the start of each.
    uint64_t m_taken = 0;
};

// One bit per card code, so codes must be below 64. Duplicates collapse, which is why
// legalFromHand tracks repeats itself.
uint64_t maskOf(const PokeList& cards) {
    uint64_t m = 0;
    for (int c : cards) m |= uint64_t{1} << c;
    return m;
}

// Empty, or a legal play made of distinct cards of `hand`.
::testing::AssertionResult legalFromHand(const PokeList& r, const PokeList& hand) {
    // An empty result passes, so callers that require a play must check for that separately.
    if (r.empty()) return ::testing::AssertionSuccess();
    if (AIUtil::getPokeType(r.begin(), r.end()) == HandType::Invalid)
        return ::testing::AssertionFailure() << "invalid play " << text(r) << " from " << text(hand);
    uint64_t seen = 0;
    const uint64_t inHand = maskOf(hand);
    for (int c : r) {
        // The range test comes first because shifting by a negative or too large code is
        // undefined.
        if (c < 0 || c >= 54 || !(inHand >> c & 1) || (seen >> c & 1))
            return ::testing::AssertionFailure() << "card " << c << " of " << text(r) << " not once from " << text(hand);
        seen |= uint64_t{1} << c;
    }
    return ::testing::AssertionSuccess();
}

// Empty, or a legal play from `hand` that beats `last`.
::testing::AssertionResult answers(const PokeList& r, const PokeList& hand, const Card& last) {
    ::testing::AssertionResult legal = legalFromHand(r, hand);
    // An empty answer means passing, so there is nothing to compare with the play on the table.
    if (!legal || r.empty()) return legal;
    Card mine;
    mine.setPokes(r);
    if (!AIUtil::compare(&mine, &last))
        return ::testing::AssertionFailure() << text(r) << " does not beat " << text(last.pokes);
    return ::testing::AssertionSuccess();
}

// The hands, roles and play for one round, filled in by randomSituation.
struct Situation {
    testkit::Seats seats;
    int self = 0;
    int boss = 0;
    Card last;
};

// A random deal cut into three hands of random sizes and a play to beat from the rest.
void randomSituation(std::mt19937& rng, Situation& s) {
    const testkit::Deck deck(rng());
    int at = 0;
    for (int seat = 0; seat < 3; ++seat) {
        // Sizes run from 1 to 17, so no hand is empty and the three use at most 51 of the 54
        // cards.
        const int size = 1 + static_cast<int>(rng() % 17);
        s.seats.hands[seat] = testkit::Deck::sorted(PokeList(deck.cards + at, deck.cards + at + size));
        at += size;
    }
    // Removing all three hands leaves at least three cards in the pool, so the play to beat is
    // never empty and shares no card with a hand.
    uint64_t used = 0;
    for (int seat = 0; seat < 3; ++seat) used |= maskOf(s.seats.hands[seat]);
    Pool pool(used);
    // Drawn independently, so self is sometimes the boss and sometimes not.
    s.self = static_cast<int>(rng() % 3);
    s.boss = static_cast<int>(rng() % 3);
    s.last.setPokes(pool.randomPlay(rng));
    s.last.setPersonID(static_cast<int>(rng() % 3));
}

// Runs each test under a virtual clock, so time advances only when a test moves it.
class AiProperties : public ::testing::Test {
protected:
    engine::VirtualClock clock{engine::TimePoint::fromSeconds(1766448000)};
    // Must stay after clock, which it is built from: members are constructed in this order and
    // destroyed in reverse.
    engine::ScopedGameClock scoped{clock};
};

}  // namespace

// Covers the searches that respond to a play. Passing is always accepted here; whether a pass was
// justified is the subject of the next test.
TEST_F(AiProperties, EveryAnswerIsEmptyOrALegalPlayFromTheHandThatBeats) {
    std::mt19937 rng(424242);
    for (int round = 0; round < 6000; ++round) {
        clock.advance(engine::Duration::seconds(1));
        Situation s;
        randomSituation(rng, s);
        const PokeList& hand = s.seats.hands[s.self];
        const int* b = hand.begin();
        const int* e = hand.end();
        const Card& last = s.last;
        SCOPED_TRACE("hand " + text(hand) + " against " + text(last.pokes));

        // The urgency may change which play is chosen, but not whether it is legal and beats.
        for (int urgency : {0, 45, 89, 100})
            ASSERT_TRUE(answers(AIUtil::findBigThanCardSimple2(&last, b, e, urgency), hand, last));
        ASSERT_TRUE(answers(AIUtil::findTheRightCard(&last, b, e, s.seats.up(s.self), s.seats.down(s.self), s.boss,
                                                     s.seats.seat),
                            hand, last));
        ASSERT_TRUE(answers(AIUtil::findPairsOrSingle(&last, b, e), hand, last));
        const PokeList hint = AIUtil::findBigThanCardSimple2(&last, b, e);
        const PokeList straight = AIUtil::findStraightSimple(&last, b, e);
        const PokeList withPair = AIUtil::findThreePlusTwo(&last, b, e);
        ASSERT_TRUE(answers(hint, hand, last));
        ASSERT_TRUE(answers(straight, hand, last));
        ASSERT_TRUE(answers(withPair, hand, last));
        // Ties noBigCard to the three searches in both directions. findPairsOrSingle is not part
        // of this rule.
        ASSERT_EQ(AIUtil::noBigCard(&last, b, e), hint.empty() && straight.empty() && withPair.empty());
    }
}

// Checks only rounds where noBigCard says true; the others are skipped.
TEST_F(AiProperties, CannotBeatOnlyWhenNoBombAndForASingleNoHigherCard) {
    std::mt19937 rng(777);
    for (int round = 0; round < 6000; ++round) {
        Situation s;
        randomSituation(rng, s);
        if (rng() % 3 == 0) {  // singles often, to reach the card-by-card claim below
            const int code = s.last.pokes[0];
            s.last.setPokes(PokeList{code});
        }
        // A non-const copy, because AnalyzePoke::setPokes is given its address.
        PokeList hand = s.seats.hands[s.self];
        const Card& last = s.last;
        if (!AIUtil::noBigCard(&last, hand.begin(), hand.end())) continue;
        SCOPED_TRACE("hand " + text(hand) + " against " + text(last.pokes));
        AnalyzePoke a;
        a.setPokes(&hand);
        for (const PokeList& bomb : a.zhadan()) {
            Card c;
            c.setPokes(bomb);
            ASSERT_FALSE(AIUtil::compare(&c, &last)) << "the bomb " << text(bomb) << " beats it";
        }
        if (last.getPokeType() == HandType::Single) {
            // Equal is allowed, since a single must be strictly higher to beat: a king does not
            // answer a king.
            for (int code : hand) ASSERT_LE(AIUtil::getPokeValue(code), last.getValue());
        }
    }
}

TEST_F(AiProperties, EveryLeadFromANonEmptyHandIsALegalPlayFromTheHand) {
    std::mt19937 rng(31337);
    for (int round = 0; round < 8000; ++round) {
        Situation s;
        randomSituation(rng, s);
        const PokeList hand = s.seats.hands[s.self];
        SCOPED_TRACE("hand " + text(hand));
        const PokeList leads[] = {
            AIUtil::outCardByItsself(hand.begin(), hand.end(), s.seats.up(s.self), s.seats.down(s.self), s.boss),
            AIUtil::outCardByItsself(hand.begin(), hand.end()),
            AIUtil::outCardByItsselect(hand.begin(), hand.end()),
        };
        for (const PokeList& lead : leads) {
            // Needed beside the next check, which accepts an empty list. Leading may not pass, and
            // these hands hold at least one card.
            ASSERT_FALSE(lead.empty());
            ASSERT_TRUE(legalFromHand(lead, hand));
        }
    }
}

// Completions are checked for legality, not for beating the play.
TEST_F(AiProperties, TapCompletionsAreLegalPlaysFromTheHand) {
    std::mt19937 rng(99);
    for (int round = 0; round < 3000; ++round) {
        Situation s;
        randomSituation(rng, s);
        const PokeList& hand = s.seats.hands[s.self];
        const Card& last = s.last;
        SCOPED_TRACE("hand " + text(hand) + " against " + text(last.pokes));
        for (int tapped : hand) ASSERT_TRUE(legalFromHand(AIUtil::getTiShiPoker(&last, hand.begin(), hand.end(), tapped), hand));
        if (hand.size() < 2) continue;
        for (int k = 0; k < 6; ++k) {
            // a and b may turn out to be the same card.
            const int a = hand[static_cast<int>(rng() % static_cast<unsigned>(hand.size()))];
            const int b = hand[static_cast<int>(rng() % static_cast<unsigned>(hand.size()))];
            // The cast gives both entries one type, without which the braced list does not
            // compile.
            for (const Card* toBeat : {static_cast<const Card*>(nullptr), &last}) {
                const PokeList chain = AIUtil::getDanShunPoker(toBeat, hand.begin(), hand.end(), a, b);
                if (chain.empty()) continue;
                // The chain comes lowest card first, so it is put into hand order before being
                // classified.
                const PokeList sortedChain = testkit::Deck::sorted(chain);
                ASSERT_EQ(AIUtil::getPokeType(sortedChain.begin(), sortedChain.end()), HandType::Straight) << text(chain);
                ASSERT_TRUE(legalFromHand(sortedChain, hand));
                ASSERT_TRUE((maskOf(chain) >> a & 1) && (maskOf(chain) >> b & 1)) << "tapped cards kept";
                if (toBeat) {
                    // Only a following chain has a fixed length; a leading one may be any
                    // straight.
                    ASSERT_EQ(chain.size(), toBeat->pokes.size());
                }
            }
        }
    }
}

// Plays whole games, so hands shrink through the players' own choices instead of being dealt at
// random sizes.
TEST_F(AiProperties, PlayoutsEndWithEveryPlayLegalAndEveryAnswerBeating) {
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        int turns = 0;
        const int winner = testkit::playOut(
            seed, static_cast<int>(seed % 3), [&](int) { clock.advance(engine::Duration::seconds(2)); },
            [&](const testkit::AiTurn& t) {
                ++turns;
                // A failed ASSERT here returns from the lambda only, so the game plays on and the
                // check on the winner still runs. The seed in the message allows the game to be
                // replayed.
                if (t.toBeat)
                    ASSERT_TRUE(answers(t.laid, t.hand, *t.toBeat)) << "seed " << seed;
                else
                    ASSERT_TRUE(!t.laid.empty() && legalFromHand(t.laid, t.hand)) << "seed " << seed;
            });
        // A negative winner means the game did not finish.
        ASSERT_GE(winner, 0) << "seed " << seed << " did not end after " << turns << " turns";
    }
}
