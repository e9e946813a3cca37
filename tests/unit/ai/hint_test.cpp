// The human's hint searches and the completions of a tap selection.

#include <gtest/gtest.h>

#include <string>

#include "AiTestUtil.h"

using aitest::play;
using aitest::text;
using testkit::hand;

namespace {

// One row of the search table. Expected plays are compared through text(), which keeps the order
// the search returned, so a row pins the order of the cards as well as the choice: a triple with a
// pair reads K K K 4 4, a straight 9 8 7 6 5. An empty string means the search finds nothing.
struct HintCase {
    const char* hand;
    const char* toBeat;
    const char* hint;      // findBigThanCardSimple2
    // Filled only where the play to beat is a straight. It can differ from the hint: against 4 to
    // 8, the nine-card run 3 to J gives an empty hint but 9 8 7 6 5 here.
    const char* straight;  // findStraightSimple
    // Filled only where the play to beat is a triple with a pair, and there it equals the hint.
    // Against a triple with a single it stays empty.
    const char* withPair;  // findThreePlusTwo
    // True in exactly the rows where the three searches above are all empty. An empty hint alone
    // does not make it true, because findStraightSimple may still answer.
    bool cannotBeat;       // noBigCard
};

}  // namespace

// Each row goes through all four calls, so an empty column also checks that a search stays silent
// on a type it does not handle. A bomb answers when no play of the same type does: against a king,
// 9 9 9 9 3 has no higher single, so the four nines are expected.
TEST(AiHint, SearchesAndCannotBeat) {
    const HintCase cases[] = {
        // Single.
        {"5 9 9 J", "10", "J", "", "", false},
        {"5 9 9 J", "K", "", "", "", true},
        {"5 9 9 K", "10", "K", "", "", false},
        {"5 9 9", "8", "9", "", "", false},
        {"2 2 2 2", "5", "2 2 2 2", "", "", false},           // the hand is one bomb
        {"9 9 9 9", "5", "9 9 9 9", "", "", false},           // (the computer lays one nine)
        {"bj sj 2 2 2 2", "3", "bj sj", "", "", false},       // nothing after the rocket and twos
        {"bj sj 2 2 2 2 A", "K", "A", "", "", false},
        {"bj sj 2 2 2 2 A", "A", "2 2 2 2", "", "", false},  // the card does not beat: lowest bomb
        // Pair: a pair, else two of a triple. Runs stay broken.
        {"8 8 8 5 5", "7 7", "8 8", "", "", false},
        {"3 3 4 4 5 5", "4 4", "5 5", "", "", false},
        {"3 3 4 4 5 5", "5 5", "", "", "", true},
        // Triple, triple with single, triple with pair.
        {"4 4 4 J J J", "8 8 8", "J J J", "", "", false},
        {"9 9 9 4 4 4 10 10 10", "8 8 8", "9 9 9", "", "", false},  // no triple straight formed
        {"9 9 9 2 A A", "7 7 7 5", "2 9 9 9", "", "", false},
        {"9 9 9 A A", "7 7 7 5", "A 9 9 9", "", "", false},
        {"9 9 9", "7 7 7 5", "", "", "", true},
        {"4 4 4 8 8 8 K K K", "10 10 10 3 3", "K K K 4 4", "", "K K K 4 4", false},
        {"9 9 9 4 4 K K", "7 7 7 3 3", "9 9 9 4 4", "", "9 9 9 4 4", false},
        {"J J J 5 5 5", "3 3 3 4 4", "J J J 5 5", "", "J J J 5 5", false},
        {"J J J 9 8", "3 3 3 4 4", "", "", "", true},
        // Straights: the hint cuts one or two cards longer, findStraightSimple any length.
        {"3 4 5 6 7 8 9 10 J", "4 5 6 7 8", "", "9 8 7 6 5", "", false},
        {"3 4 5 6 7 8 9", "4 5 6 7 8", "9 8 7 6 5", "9 8 7 6 5", "", false},
        {"4 5 6 7 8 9", "3 4 5 6 7", "8 7 6 5 4", "9 8 7 6 5", "", false},  // the bottom window is never offered
        {"5 6 7 8 9", "3 4 5 6 7", "9 8 7 6 5", "9 8 7 6 5", "", false},
        {"4 5 6 7 8 9", "4 5 6 7 8", "9 8 7 6 5", "9 8 7 6 5", "", false},
        {"4 4 5 5 6 6 7 7 8 8", "3 4 5 6 7", "8 7 6 5 4", "8 7 6 5 4", "", false},  // runs of that kind only
        // Pair and triple straights, bombs.
        {"3 3 4 4 5 5 6 6 7 7", "3 3 4 4 5 5", "6 6 5 5 4 4", "", "", false},
        {"4 4 4 5 5 5 6 6 6", "3 3 3 4 4 4", "6 6 6 5 5 5", "", "", false},
        {"5 5 5 5 9 9 9 9", "7 7 7 7", "9 9 9 9", "", "", false},
        {"4 4 4 4 3", "5 5 5 5", "", "", "", true},  // a higher bomb than any in hand
        {"4 4 4 4 bj sj", "5 5 5 5", "bj sj", "", "", false},
        // The rocket: nothing, whatever the hand.
        {"9 9 9 9 2 2 2 2", "bj sj", "", "", "", true},
        // No same-type search: the lowest bomb.
        {"5 5 5 5 K K K A A A", "3 3 3 4 4 4 6 7", "5 5 5 5", "", "", false},
        {"K K K A A A 6 7", "3 3 3 4 4 4 6 7", "", "", "", true},
        {"9 9 9 9 3", "K", "9 9 9 9", "", "", false},
        {"9 9 9 9 3", "3 3", "9 9 9 9", "", "", false},
        {"", "3", "", "", "", true},
    };
    for (const HintCase& c : cases) {
        const PokeList h = hand(c.hand);
        const Card last = play(c.toBeat);
        // Rows carry no description, so a failure prints the hand and the play to beat to identify
        // the row.
        EXPECT_EQ(text(AIUtil::findBigThanCardSimple2(&last, h.begin(), h.end())), c.hint) << c.hand << " / " << c.toBeat;
        EXPECT_EQ(text(AIUtil::findStraightSimple(&last, h.begin(), h.end())), c.straight) << c.hand << " / " << c.toBeat;
        EXPECT_EQ(text(AIUtil::findThreePlusTwo(&last, h.begin(), h.end())), c.withPair) << c.hand << " / " << c.toBeat;
        EXPECT_EQ(AIUtil::noBigCard(&last, h.begin(), h.end()), c.cannotBeat) << c.hand << " / " << c.toBeat;
    }
}

// The searches share one list in turn, and a single comparison at the end covers them all.
TEST(AiHint, LeavesTheHandUnchanged) {
    // Built with cards() rather than hand() to keep this jumbled order. With a list already in
    // hand order, a search that sorted its input in place would go unnoticed.
    const PokeList original = testkit::cards("3 J 9 5 9 K 4 6 7");
    const PokeList h = original;
    // The only run of five in the hand is also 3 to 7, so it ties with this straight.
    const Card last = play("3 4 5 6 7");
    (void)AIUtil::findBigThanCardSimple2(&last, h.begin(), h.end());
    (void)AIUtil::findStraightSimple(&last, h.begin(), h.end());
    (void)AIUtil::noBigCard(&last, h.begin(), h.end());
    EXPECT_EQ(h, original);
}

// ---- Tap completions ----------------------------------------------------------------------

namespace {

// The card code of the k-th card (0 lowest code) of a rank in testkit::cards.
int code(const char* rank, int k = 0) { return testkit::cards(rank)[0] + k; }

// One row for a single tapped card. Results are compared by card code instead of rank text,
// because it matters which of several equal ranks is returned and in what order.
struct TapCase {
    const char* why;
    const char* hand;
    const char* toBeat;
    // A card code, which need not be in the hand: "5 5 9" holds the fives 8 and 9, and the row
    // that taps code("5", 3) passes 11 and expects nothing.
    int tapped;
    // Cards of one value are listed highest code first, but a pair straight runs lowest first. An
    // empty list means no completion.
    PokeList expected;
};

}  // namespace

// The type of the play to beat decides how many cards join the tapped one. Kickers are left for
// the player to choose, so a triple with a single or pair completes to the bare triple. Holding
// all four of the value gives the bomb even against a single, and tapping one joker brings the
// other.
TEST(AiTapOne, CompletesTheTappedCard) {
    const TapCase cases[] = {
        {"pair: the card after", "5 5 9", "3 3", code("5", 1), {code("5", 1), code("5", 0)}},
        {"pair: the card before", "5 5 9", "3 3", code("5", 0), {code("5", 1), code("5", 0)}},
        {"pair: no second card", "5 9", "3 3", code("5"), {}},
        {"pair: tapped card not in hand", "5 5 9", "3 3", code("5", 3), {}},
        {"triple with single: the triple only", "9 9 9 4", "7 7 7 3", code("9"), {code("9", 2), code("9", 1), code("9", 0)}},
        {"triple with pair", "9 9 9 4 4", "7 7 7 3 3", code("9", 1), {code("9", 2), code("9", 1), code("9", 0)}},
        {"triple: only two of the value", "9 9 4", "7 7 7", code("9"), {}},
        {"four of the value: the bomb", "9 9 9 9 3", "3", code("9", 2),
         {code("9", 3), code("9", 2), code("9", 1), code("9", 0)}},
        {"joker with both jokers: the rocket", "bj sj 3", "3", 52, {53, 52}},
        {"joker without the other", "sj 3", "3", 52, {}},
        {"single: nothing more", "5 5 9", "3", code("5"), {}},
        {"pair straight from the tapped value up, lower code first", "5 5 6 6 7 7 9", "3 3 4 4 5 5", code("5", 1),
         {code("5", 0), code("5", 1), code("6", 0), code("6", 1), code("7", 0), code("7", 1)}},
        {"pair straight: the first two from below of a triple", "5 5 5 6 6 7 7", "3 3 4 4 5 5", code("5", 2),
         {code("5", 0), code("5", 1), code("6", 0), code("6", 1), code("7", 0), code("7", 1)}},
        {"pair straight: a gap", "5 5 6 6 8 8", "3 3 4 4 5 5", code("5"), {}},
        {"pair straight: not past the ace", "K K A A 2 2", "3 3 4 4 5 5", code("K"), {}},
        {"straight: nothing", "5 6 7 8 9", "3 4 5 6 7", code("5"), {}},
    };
    for (const TapCase& c : cases) {
        const PokeList h = hand(c.hand);
        const Card last = play(c.toBeat);
        EXPECT_EQ(AIUtil::getTiShiPoker(&last, h.begin(), h.end(), c.tapped), c.expected) << c.why;
    }
}

// The fives here are codes 10 and 11, not the two lowest codes of the rank, so the result has to
// be built from the codes actually held.
TEST(AiTapOne, PairStraightExampleByCode) {
    // Four codes share each rank, starting with the threes at 0: 10 / 4 + 3 = 5, 14 / 4 + 3 = 6,
    // 18 / 4 + 3 = 7.
    const PokeList h{19, 18, 15, 14, 11, 10};  // sevens, sixes, fives
    const Card last = play("3 3 4 4 5 5");
    const PokeList expected{10, 11, 14, 15, 18, 19};
    EXPECT_EQ(AIUtil::getTiShiPoker(&last, h.begin(), h.end(), 10), expected);
    // Tapping the other five gives the same six cards, since the run takes both cards of the
    // tapped value.
    EXPECT_EQ(AIUtil::getTiShiPoker(&last, h.begin(), h.end(), 11), expected);
}

namespace {

// One row for two tapped cards, a and b, given as card codes in either order. The expected text
// runs upwards from the lower tapped card, and an empty string means no straight.
struct TwoTapCase {
    const char* why;
    const char* hand;
    const char* toBeat;  // null when leading
    int a;
    int b;
    const char* expected;
};

}  // namespace

// Leading, the chain climbs from the lower tapped card until it holds the higher one and at least
// five cards: tapping 5 and 7 goes on to 9. Following, the two cards must be neighbours and the
// length comes from the play to beat, so 5 and 6 against six cards give 5 to 10. Neither goes past
// the ace.
TEST(AiTapTwo, CompletesTwoTappedCardsIntoAStraight) {
    const TwoTapCase cases[] = {
        {"leading: the chain up to the second card", "5 6 7 8 9 10", nullptr, code("5"), code("9"), "5 6 7 8 9"},
        {"leading: either order", "5 6 7 8 9 10", nullptr, code("9"), code("5"), "5 6 7 8 9"},
        {"leading: on to five cards", "5 6 7 8 9", nullptr, code("5"), code("7"), "5 6 7 8 9"},
        {"leading: stops at five cards once b is taken", "5 6 7 8 9 10 J 3", nullptr, code("5"), code("6"), "5 6 7 8 9"},
        {"leading: fewer than five", "5 6 7 8", nullptr, code("5"), code("7"), ""},
        {"leading: the second card out of reach", "5 6 7 8 9 J", nullptr, code("5"), code("J"), ""},
        {"leading: not past the ace", "10 J Q K A 2", nullptr, code("10"), code("2"), ""},
        {"leading: one value twice", "5 5 6 7 8 9", nullptr, code("5", 0), code("5", 1), ""},
        {"following: n cards from two neighbours", "5 6 7 8 9 10", "3 4 5 6 7", code("5"), code("6"), "5 6 7 8 9"},
        {"following: six cards", "5 6 7 8 9 10", "3 4 5 6 7 8", code("6"), code("5"), "5 6 7 8 9 10"},
        {"following: too short", "5 6 7 8", "3 4 5 6 7", code("5"), code("6"), ""},
        {"following: not neighbours", "5 6 7 8 9 10", "3 4 5 6 7", code("5"), code("7"), ""},
        {"following: not a straight", "5 6 7 8 9 10", "3 3", code("5"), code("6"), ""},
    };
    for (const TwoTapCase& c : cases) {
        const PokeList h = hand(c.hand);
        // Declared outside the condition because toBeat may point to it for the rest of the
        // iteration. When leading it stays unused.
        Card last;
        if (c.toBeat) last = play(c.toBeat);
        const Card* toBeat = c.toBeat ? &last : nullptr;
        EXPECT_EQ(text(AIUtil::getDanShunPoker(toBeat, h.begin(), h.end(), c.a, c.b)), c.expected) << c.why;
    }
}

// Needs codes, because rank text cannot tell the two sixes apart.
TEST(AiTapTwo, TakesTheTappedCardsAndTheLowestOfOtherValues) {
    // Two sixes in hand (12 and 13); the tapped six is the higher one.
    const PokeList h{33, 28, 24, 20, 16, 13, 12, 8};  // J 10 9 8 7 6 6 5
    // Code 8 is the five and 13 the higher six. With 7, 8 and 9 the chain reaches five cards and
    // stops, leaving the 10 and J in the hand.
    const PokeList lead = AIUtil::getDanShunPoker(nullptr, h.begin(), h.end(), 8, 13);
    const PokeList expected{8, 13, 16, 20, 24};
    EXPECT_EQ(lead, expected);
    // The lower six tapped instead: it is taken, the higher six stays.
    const PokeList other{8, 12, 16, 20, 24};
    // The taps are also passed in the opposite order here, which must not change the result.
    EXPECT_EQ(AIUtil::getDanShunPoker(nullptr, h.begin(), h.end(), 12, 8), other);
}
