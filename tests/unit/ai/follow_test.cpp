// Following play: the answer search rows, the seat's decision and the bomb draw.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#include "AiTestUtil.h"
#include "engine/core/Clock.h"

using aitest::play;
using aitest::text;
using testkit::hand;

namespace {

// A fixed second for every test here: below 90 the bomb draw depends on it.
constexpr int64_t kFixedSecond = 1766448000;

class FixedClock : public ::testing::Test {
protected:
    engine::VirtualClock clock{engine::TimePoint::fromSeconds(kFixedSecond)};
    engine::ScopedGameClock scoped{clock};
};

std::string search(const char* handText, const char* toBeat, int urgency) {
    const PokeList h = hand(handText);
    const Card last = play(toBeat);
    return text(AIUtil::findBigThanCardSimple2(&last, h.begin(), h.end(), urgency));
}

struct SearchCase {
    const char* hand;
    const char* toBeat;
    int urgency;
    const char* expected;
};

template <size_t N>
void expectAnswers(const SearchCase (&cases)[N]) {
    for (const SearchCase& c : cases)
        EXPECT_EQ(search(c.hand, c.toBeat, c.urgency), c.expected)
            << c.hand << " against " << c.toBeat << " at urgency " << c.urgency;
}

}  // namespace

using AiAnswerSearch = FixedClock;

TEST_F(AiAnswerSearch, SameTypeRows) {
    const SearchCase cases[] = {
        // Single: the lowest single that beats, else the highest card outside the rocket and
        // the bomb of twos.
        {"5 9 9 J", "10", 0, "J"},
        {"5 9 9 J", "K", 0, ""},
        {"5 9 9 K", "10", 0, "K"},
        {"5 9 9", "8", 0, "9"},
        {"bj sj 2 2 2 2 A A", "K", 0, "A"},
        {"bj sj 2 2 2 2 A A", "A", 0, ""},
        {"bj sj 5", "3", 0, "5"},
        {"bj 5", "2", 0, "bj"},  // one joker is a single
        // Pair: a pair, else the lowest beating pair of a pair straight, else two of a triple.
        {"8 8 8 5 5", "7 7", 0, "8 8"},
        {"3 3 4 4 5 5 K", "3 3", 0, "4 4"},
        {"3 3 4 4 5 5 9 9", "3 3", 0, "9 9"},
        {"3 3 4 4 5 5 J J J", "8 8", 0, "J J"},
        // Triple: only at urgency 100 and with no triple at all, the top of a triple straight.
        {"9 9 9 10 10 10", "8 8 8", 100, "10 10 10"},
        {"9 9 9 10 10 10", "8 8 8", 0, ""},
        {"9 9 9 10 10 10 4 4 4", "8 8 8", 100, ""},
        {"4 4 4 J J J", "8 8 8", 0, "J J J"},
        // Triple with single.
        {"9 9 9 4 2", "7 7 7 5", 0, "9 9 9 4"},
        {"9 9 9 2 A A", "7 7 7 5", 0, "2 9 9 9"},
        {"K K K 2 3 4 5 6 7 8", "7 7 7 5", 0, "K K K 8"},  // a six-card straight spares its top
        {"K K K 2 3 4 5 6 7", "7 7 7 5", 0, "2 K K K"},
        {"9 9 9", "7 7 7 5", 0, ""},
        // Triple with pair.
        {"9 9 9 4 4 K K", "7 7 7 3 3", 0, "9 9 9 4 4"},
        {"4 4 4 8 8 8 K K K", "10 10 10 3 3", 0, "K K K 4 4"},
        {"J J J 5 5 5", "3 3 3 4 4", 0, "J J J 5 5"},  // the beating triple is the lowest
        {"J J J 5", "3 3 3 4 4", 0, ""},
        {"J J J 9 8", "3 3 3 4 4", 0, ""},  // no pair and one triple
        // Straight: exact length, else one or two cards longer, cut.
        {"3 4 5 6 7 J", "4 5 6 7 8", 0, ""},
        {"5 6 7 8 9 J", "3 4 5 6 7", 0, "9 8 7 6 5"},
        {"4 5 6 7 8 9", "3 4 5 6 7", 0, "8 7 6 5 4"},   // drops the top card
        {"4 5 6 7 8 9", "4 5 6 7 8", 0, "9 8 7 6 5"},   // the next card does not beat: the bottom
        {"3 4 5 6 7 8 9", "3 4 5 6 7", 0, "8 7 6 5 4"}, // the top one and the bottom one
        {"3 4 5 6 7 8 9", "2 3 4 5 6", 0, ""},  // not a straight: no row, no bomb
        {"4 5 6 7 8 9 10", "3 4 5 6 7", 0, "8 7 6 5 4"},
        {"4 5 6 7 8 9 10", "4 5 6 7 8", 0, "9 8 7 6 5"},
        {"4 5 6 7 8 9 10", "6 7 8 9 10", 0, ""},
        {"3 4 5 6 7 8 9 10", "3 4 5 6 7", 0, ""},        // eight cards are never cut
        {"3 4 5 6 7 8 9 10", "3 4 5 6 7 8 9 10", 0, ""},
        {"4 5 6 7 8 9 10 J", "3 4 5 6 7 8 9 10", 0, "J 10 9 8 7 6 5 4"},
        // Pair straight, scanned from the highest.
        {"3 3 4 4 5 5 6 6 7 7", "4 4 5 5 6 6", 0, "7 7 6 6 5 5"},
        {"3 3 4 4 5 5 6 6 7 7", "3 3 4 4 5 5", 0, "6 6 5 5 4 4"},
        {"5 5 6 6 7 7 8 8", "3 3 4 4 5 5", 0, "7 7 6 6 5 5"},  // too few below the lowest beating
        {"5 5 6 6 7 7", "5 5 6 6 7 7", 0, ""},
        // Triple straight: whole, or its highest n cards.
        {"4 4 4 5 5 5 6 6 6", "3 3 3 4 4 4", 0, "6 6 6 5 5 5"},
        {"4 4 4 5 5 5", "3 3 3 4 4 4", 0, "5 5 5 4 4 4"},
        {"4 4 4 5 5 5", "4 4 4 5 5 5", 0, ""},
        // Bomb: the first that beats; the rocket beats every bomb.
        {"5 5 5 5 9 9 9 9", "7 7 7 7", 0, "9 9 9 9"},
        {"5 5 5 5 bj sj", "2 2 2 2", 0, "bj sj"},
        {"5 5 5 5", "7 7 7 7", 100, ""},
        // Rocket: nothing, not even at urgency 100.
        {"9 9 9 9 2 2 2 2", "bj sj", 100, ""},
        // Types without a row go straight to the bomb step.
        {"5 5 5 5 K K K A A A", "3 3 3 4 4 4 6 7", 100, "5 5 5 5"},
        {"K K K A A A 6 7", "3 3 3 4 4 4 6 7", 100, ""},
        {"9 9 9 9", "3 3 3 3 4 5", 100, "9 9 9 9"},
    };
    expectAnswers(cases);
}

TEST_F(AiAnswerSearch, BombStepAtUrgency90AndAbove) {
    const SearchCase cases[] = {
        {"9 9 9 9 3 4", "K", 90, "9 9 9 9"},
        {"9 9 9 9 3 4", "K", 117, "9 9 9 9"},
        {"9 9 9 9 bj sj 3", "K", 100, "9 9 9 9"},  // the lowest bomb, not the rocket
        {"bj sj 3 4", "K", 100, "bj sj"},
        {"9 9 9 9 3 4", "3 3", 100, "9 9 9 9"},
        {"9 9 9 9 3 4", "J J J 3", 100, "9 9 9 9"},
        {"9 9 9 9 3 4", "K", 0, ""},
        {"3 4", "K", 100, ""},
    };
    expectAnswers(cases);
}

namespace {

// What one draw of the generator seeded with `second` decides at `urgency`.
bool predictedBomb(int64_t second, int urgency) {
    srand48(static_cast<long>(second & 0xffffffff));
    return lrand48() % 100 < static_cast<int>(urgency * 0.2);
}

}  // namespace

TEST(AiBombDraw, Urgency89BombsExactlyWhenTheDrawSeededFromTheClockSaysSo) {
    const PokeList h = hand("9 9 9 9 3 4");
    const Card last = play("K");
    engine::VirtualClock clock;
    engine::ScopedGameClock scoped(clock);
    int bombs = 0;
    const int kSeconds = 400;
    for (int i = 0; i < kSeconds; ++i) {
        const int64_t second = kFixedSecond + 7919 * i;
        clock.set(engine::TimePoint::fromSeconds(second));
        const PokeList r = AIUtil::findBigThanCardSimple2(&last, h.begin(), h.end(), 89);
        const bool expected = predictedBomb(second, 89);
        ASSERT_EQ(!r.empty(), expected) << "second " << second;
        bombs += expected;
    }
    // int(89 * 0.2) = 17 of 100 draw values bomb; both outcomes must occur for the check to
    // mean anything.
    EXPECT_GT(bombs, kSeconds * 8 / 100);
    EXPECT_LT(bombs, kSeconds * 28 / 100);
}

TEST(AiBombDraw, SameSecondSameAnswerAndOneDrawPerSearch) {
    const PokeList h = hand("9 9 9 9 3 4");
    const Card last = play("K");
    engine::VirtualClock clock(engine::TimePoint::fromSeconds(kFixedSecond));
    engine::ScopedGameClock scoped(clock);
    const PokeList first = AIUtil::findBigThanCardSimple2(&last, h.begin(), h.end(), 50);
    // The search reseeds and draws once: the generator now stands after the first draw.
    const long next = lrand48();
    srand48(static_cast<long>(kFixedSecond & 0xffffffff));
    (void)lrand48();
    EXPECT_EQ(next, lrand48());
    for (int i = 0; i < 5; ++i) {
        clock.advance(engine::Duration::seconds(0.15));  // still the same second
        EXPECT_EQ(AIUtil::findBigThanCardSimple2(&last, h.begin(), h.end(), 50), first);
    }
}

TEST(AiBombDraw, SeedTakesTheLow32BitsOfTheSecond) {
    const PokeList h = hand("9 9 9 9 3 4");
    const Card last = play("K");
    engine::VirtualClock clock;
    engine::ScopedGameClock scoped(clock);
    for (int64_t low = 1000; low < 1200; ++low) {
        clock.set(engine::TimePoint::fromSeconds(low));
        const PokeList a = AIUtil::findBigThanCardSimple2(&last, h.begin(), h.end(), 89);
        clock.set(engine::TimePoint::fromSeconds((int64_t{1} << 32) + low));
        EXPECT_EQ(AIUtil::findBigThanCardSimple2(&last, h.begin(), h.end(), 89), a);
    }
}

TEST(AiBombDraw, Urgency90AlwaysAndZeroNever) {
    const PokeList h = hand("9 9 9 9 3 4");
    const Card last = play("K");
    engine::VirtualClock clock;
    engine::ScopedGameClock scoped(clock);
    for (int i = 0; i < 200; ++i) {
        clock.set(engine::TimePoint::fromSeconds(kFixedSecond + 13 * i));
        EXPECT_EQ(text(AIUtil::findBigThanCardSimple2(&last, h.begin(), h.end(), 90)), "9 9 9 9");
        EXPECT_TRUE(AIUtil::findBigThanCardSimple2(&last, h.begin(), h.end(), 0).empty());
        EXPECT_TRUE(AIUtil::findBigThanCardSimple2(&last, h.begin(), h.end(), 4).empty());  // int(0.8) = 0
    }
}

TEST(AiBreakRuns, HighestSingleOrPairOfTheHandWithoutRuns) {
    const SearchCase cases[] = {
        {"5 6 7 8 9 9 J", "8 8", 0, "9 9"},   // the pair hidden by the straight
        {"5 6 7 8 9 9 J", "9 9", 0, ""},
        {"3 3 4 4 5 5 K", "Q", 0, "K"},
        {"3 3 4 4 5 5 K", "A", 0, ""},
        {"3 3 5 5 9 9", "4 4", 0, "9 9"},  // the highest pair, not the lowest that beats
        {"3 3 3 4 4 4", "3 3 3", 0, ""},     // only singles and pairs
    };
    for (const SearchCase& c : cases) {
        const PokeList h = hand(c.hand);
        const Card last = play(c.toBeat);
        EXPECT_EQ(text(AIUtil::findPairsOrSingle(&last, h.begin(), h.end())), c.expected)
            << c.hand << " against " << c.toBeat;
    }
}

// ---- The decision ------------------------------------------------------------------------

namespace {

// The answering seat is seat 1; seat 0 plays before it (P), seat 2 after it (N).
constexpr int kUp = 0;
constexpr int kSelf = 1;
constexpr int kDown = 2;

// A neighbour's hand: card text, or "#n" for n cards with no bomb.
PokeList seatHand(const char* text) {
    if (text[0] == '#') return testkit::filler(std::atoi(text + 1));
    return hand(text);
}

struct DecisionCase {
    const char* why;
    const char* hand;
    int boss;
    const char* upHand;
    const char* downHand;
    const char* toBeat;
    int owner;
    const char* expected;
};

std::string decide(const DecisionCase& c) {
    testkit::Seats seats;
    seats.hands[kUp] = seatHand(c.upHand);
    seats.hands[kDown] = seatHand(c.downHand);
    seats.hands[kSelf] = hand(c.hand);
    const Card last = play(c.toBeat, c.owner);
    const PokeList& h = seats.hands[kSelf];
    return text(AIUtil::findTheRightCard(&last, h.begin(), h.end(), seats.up(kSelf), seats.down(kSelf),
                                         c.boss, seats.seat));
}

}  // namespace

using AiDecision = FixedClock;

TEST_F(AiDecision, Table) {
    const DecisionCase cases[] = {
        {"rocket: the landlord passes", "9 9 9 9 3", kSelf, "#10", "#10", "bj sj", kUp, ""},
        {"rocket: one-bomb hand passes", "9 9 9 9", kUp, "#10", "#10", "bj sj", kUp, ""},
        {"rocket: farmer after partner passes", "9 9 9 9 3", kUp, "#10", "#3", "bj sj", kDown, ""},
        {"rocket: farmer before landlord passes", "9 9 9 9 3", kDown, "#10", "#10", "bj sj", kUp, ""},
        {"one bomb against a low single: one card", "9 9 9 9", kSelf, "#10", "#10", "5", kUp, "9"},
        {"one bomb against a high single", "9 9 9 9", kSelf, "#10", "#10", "K", kUp, "9 9 9 9"},
        {"one bomb against a pair", "9 9 9 9", kDown, "#10", "#10", "3 3", kDown, "9 9 9 9"},
        {"one bomb against a triple", "9 9 9 9", kUp, "#10", "#10", "A A A", kUp, "9 9 9 9"},
        {"one bomb against a higher bomb", "9 9 9 9", kSelf, "#10", "#10", "10 10 10 10", kUp, ""},
        {"last pair goes out even on the partner", "7 7", kUp, "#10", "#1", "5 5", kDown, "7 7"},
        // Farmer after its partner's play, the landlord (previous seat) having passed.
        {"partner on one card: pass", "3 4 K", kUp, "#10", "#1", "5", kDown, ""},
        {"few plays left: take over", "3 4 K", kUp, "#10", "#5", "5", kDown, "K"},
        {"more than three plays: pass", "3 4 8 K", kUp, "#10", "#5", "5", kDown, ""},
        // Landlord.
        {"next seat on one card: highest single", "3 5 8 K", kSelf, "#10", "#1", "4", kUp, "K"},
        {"next seat on one card, nothing beats", "3 5 8 J", kSelf, "#10", "#1", "Q", kUp, ""},
        {"otherwise the lowest that beats", "3 5 8 K", kSelf, "#10", "#5", "4", kUp, "5"},
        {"rocket against a single, many plays: big joker", "bj sj 3 5 8 Q", kSelf, "#2", "#10", "A", kUp, "bj"},
        {"rocket against a single, three plays: rocket", "bj sj 3 5", kSelf, "#2", "#10", "A", kUp, "bj sj"},
        {"bomb ending: no neighbour bomb", "9 9 9 9 A", kSelf, "#10", "#10", "K", kUp, "9 9 9 9"},
        {"bomb ending: higher bomb before", "9 9 9 9 A", kSelf, "10 10 10 10 3 4 5", "#10", "K", kUp, "A"},
        {"bomb ending: higher bomb after", "9 9 9 9 A", kSelf, "#10", "10 10 10 10 3 4 5", "K", kUp, "A"},
        {"bomb ending: a rocket after", "9 9 9 9 A", kSelf, "#10", "bj sj 3 4 5", "K", kUp, "A"},
        {"bomb ending: only lower bombs", "9 9 9 9 A", kSelf, "5 5 5 5 3", "4 4 4 4 3", "K", kUp, "9 9 9 9"},
        {"bomb ending: a higher bomb to beat", "9 9 9 9 3", kSelf, "#10", "#10", "J J J J", kUp, ""},
        {"bomb ending: a lower bomb to beat", "9 9 9 9 3", kSelf, "#10", "#10", "5 5 5 5", kUp, "9 9 9 9"},
        {"both jokers: first bomb that beats", "bj sj 5 5 5 5", kSelf, "#10", "#10", "7 7 7 7", kUp, "bj sj"},
        {"both jokers: lowest bomb", "bj sj 5 5 5 5", kSelf, "#10", "#10", "3", kUp, "5 5 5 5"},
        {"both jokers: lowest bomb on a bomb", "bj sj 5 5 5 5", kSelf, "#10", "#10", "4 4 4 4", kUp, "5 5 5 5"},
        {"own play, landlord: answers", "5 8", kSelf, "#10", "#10", "3", kSelf, "5"},
        // Farmer answering the landlord.
        {"rocket, many plays: big joker", "bj sj 3 5", kUp, "#2", "#10", "A", kUp, "bj"},
        {"rocket, two plays: rocket", "bj sj 3", kUp, "#2", "#10", "A", kUp, "bj sj"},
        {"landlord near the end: broken straight", "5 6 7 8 9 9 J", kDown, "#10", "#2", "8 8", kDown, "9 9"},
        {"landlord far from the end: pass", "5 6 7 8 9 9 J", kDown, "#10", "#10", "8 8", kDown, ""},
        {"own play, farmer: pass", "5 8", kUp, "#10", "#10", "3", kSelf, ""},
        // Farmer answering its partner, the landlord playing next.
        {"bomb ending", "9 9 9 9 A", kDown, "#10", "#10", "K", kUp, "9 9 9 9"},
        {"both jokers, two plays", "bj sj 3", kDown, "#10", "#10", "5", kUp, "bj sj"},
        {"landlord holds fewer cards than the play", "8 9 10 J Q K 3 3", kDown, "#10", "#4", "3 4 5 6 7", kUp, ""},
        {"landlord on one card: highest single", "3 5 K", kDown, "#10", "#1", "4", kUp, "K"},
        {"landlord on one card, no single beats", "3 5 K", kDown, "#10", "#1", "A", kUp, ""},
        {"low play, modest answer", "8 9 10 J Q K 3 3", kDown, "#10", "3 3 5 5 7 7 9 9 J J", "3 4 5 6 7", kUp,
         "Q J 10 9 8"},
        {"low play, answer above a queen: pass", "9 10 J Q K A 3 3", kDown, "#10", "3 3 5 5 7 7 9 9 J J",
         "3 4 5 6 7", kUp, ""},
        {"low single, modest answer", "3 6 K", kDown, "#10", "3 3 5 5 7 7 9 9 J J", "5", kUp, "6"},
        {"jack, only a king beats: pass", "3 K A", kDown, "#10", "3 3 5 5 7 7 9 9 J J", "J", kUp, ""},
        {"queen or higher: pass", "3 K A", kDown, "#10", "3 3 5 5 7 7 9 9 J J", "Q", kUp, ""},
        {"bomb to beat: pass", "3 K A 9 9 9 9", kDown, "#10", "3 3 5 5 7 7 9 9 J J", "4 4 4 4", kUp, ""},
        {"landlord's last pair could follow: stop it", "9 9 3 4", kDown, "#10", "7 7", "5 5", kUp, "9 9"},
        {"landlord's last cards could not follow: pass", "9 9 3 4", kDown, "#10", "7 7 7", "5 5", kUp, ""},
    };
    for (const DecisionCase& c : cases) EXPECT_EQ(decide(c), c.expected) << c.why;
}

TEST_F(AiDecision, NullPlayIsAPass) {
    const PokeList h = hand("3 4 5");
    testkit::Seats seats;
    EXPECT_TRUE(AIUtil::findTheRightCard(nullptr, h.begin(), h.end(), seats.up(1), seats.down(1), 1, seats.seat).empty());
    EXPECT_TRUE(AIUtil::findBigThanCardSimple2(nullptr, h.begin(), h.end(), 100).empty());
    EXPECT_TRUE(AIUtil::findPairsOrSingle(nullptr, h.begin(), h.end()).empty());
}
