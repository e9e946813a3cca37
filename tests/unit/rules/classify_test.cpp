// Values, hand order, classification, ranking and comparison.

#include <gtest/gtest.h>

#include "rules/AIUtil.h"
#include "testkit/CardText.h"

using testkit::hand;

namespace {

// Checks the card rules on small written cases: the value of a card code, hand order, runs, the
// type and ranking value of a play, and which play beats which. Hands are written as text: hand()
// gives them in hand order, while testkit::cards() serves where the written order matters. typeOf
// classifies a range of codes as it stands, and its result is passed on to getPokeTypeValue, so
// the value is looked up for the type just found. play wraps a hand in a Card, the form compare
// takes.
int typeOf(const PokeList& cards) { return AIUtil::getPokeType(cards.begin(), cards.end()); }

Card play(const PokeList& cards) {
    Card c;
    c.setPokes(cards);
    return c;
}

}  // namespace

TEST(PokeValue, ByCode) {
    // Codes 0 to 51 run four to a value, so the value is code / 4 + 3: 47 gives 11 + 3 = 14 and 48
    // gives 15. The jokers leave that pattern, as 52 and 53 have a value each.
    const int cases[][2] = {{0, 3}, {3, 3}, {4, 4}, {44, 14}, {47, 14}, {48, 15}, {51, 15}, {52, 16}, {53, 17}};
    for (const auto& c : cases) EXPECT_EQ(AIUtil::getPokeValue(c[0]), c[1]) << "code " << c[0];
}

TEST(HandOrder, SortsDescendingByCode) {
    PokeList cards{3, 53, 0, 48, 52, 17};
    AIUtil::sort(cards.begin(), cards.end());
    // Codes 3 and 0 share the value 3, yet 3 must come first: order within a value is by code too.
    EXPECT_EQ(cards, (PokeList{53, 52, 48, 17, 3, 0}));
}

TEST(Shunzi, Runs) {
    struct Case {
        const char* cards;
        bool run;
    } cases[] = {
        {"7", true}, {"2", false}, {"bj", false}, {"9 8 7 6 5", true}, {"A K Q J 10", true},
        {"2 A K Q J", false}, {"9 7 6 5 4", false}, {"9 9 8 7 6", false},
    };
    // A run has no minimum length here, so a lone 7 counts; the five cards a straight needs are
    // the classifier's rule. A two or a joker is refused even alone.
    for (const auto& c : cases) {
        const PokeList cards = testkit::cards(c.cards);
        EXPECT_EQ(AIUtil::shunzi(cards.begin(), cards.end()), c.run) << c.cards;
    }
    const PokeList none;
    // An empty range has no first card to read, so this must be answered before any card is looked
    // at.
    EXPECT_FALSE(AIUtil::shunzi(none.begin(), none.end()));
}

TEST(Classify, TypesAndValues) {
    struct Case {
        const char* cards;  // written in any order; classified in hand order
        int type;
        int value;
    } cases[] = {
        {"", HandType::Invalid, 0},
        {"5", HandType::Single, 5},
        {"bj sj", HandType::Rocket, 0},
        {"K K", HandType::Pair, 13},
        {"K A", HandType::Invalid, 0},
        {"9 9 9", HandType::Triple, 9},
        {"9 9 9 3", HandType::TripleWithSingle, 9},
        {"9 A A A", HandType::TripleWithSingle, 14},
        {"9 9 9 9", HandType::Bomb, 9},
        {"3 3 4 4", HandType::Invalid, 0},
        {"10 J Q K A", HandType::Straight, 14},
        {"J Q K A 2", HandType::Invalid, 0},
        {"3 4 5 6", HandType::Invalid, 0},
        {"3 4 5 6 7 8 9 10 J Q K A", HandType::Straight, 14},
        {"5 5 5 K K", HandType::TripleWithPair, 5},
        {"5 5 5 K Q", HandType::Invalid, 0},
        {"3 3 4 4 5 5", HandType::PairStraight, 5},
        {"K K A A 2 2", HandType::Invalid, 0},
        {"3 3 3 4 4 4", HandType::TripleStraight, 4},
        {"3 3 3 5 5 5", HandType::Invalid, 0},
        {"7 7 7 7 3 4", HandType::FourWithTwo, 7},
        {"7 7 7 7 A A", HandType::FourWithTwo, 7},
        {"7 7 7 7 bj sj", HandType::FourWithTwo, 7},
        {"3 3 3 3 A K", HandType::FourWithTwo, 3},  // the four's value though the others are higher
        {"3 3 4 4 5 5 6 6", HandType::PairStraight, 6},
        {"7 7 7 7 3 3 9 9", HandType::FourWithTwoPairs, 7},
        {"3 3 3 4 4 4 9 9", HandType::PlaneWithSingles, 4},
        {"3 3 3 4 4 4 9 J", HandType::PlaneWithSingles, 4},
        {"3 3 3 3 4 4 4 5", HandType::PlaneWithSingles, 4},
        {"3 3 3 3 4 4 4 4", HandType::PlaneWithSingles, 4},
        {"3 3 3 4 4 4 9 9 J J", HandType::PlaneWithPairs, 4},
        {"3 3 3 5 5 5 9 J", HandType::Invalid, 0},
        {"3 3 3 5 5 5 9 9 J J", HandType::Invalid, 0},
        {"A A A 2 2 2 3 4", HandType::Invalid, 0},
        {"3 4 5 6 7 8 9 10 J Q K A 2", HandType::Invalid, 0},
        {"3 3 3 4 4 4 5 5 5 9 9 9", HandType::Invalid, 0},
        {"3 3 3 4 4 4 5 5 5 6 6 6", HandType::TripleStraight, 6},
        {"3 3 3 4 4 4 5 5 5 7 8 9", HandType::PlaneWithSingles, 5},
    };
    for (const auto& c : cases) {
        const PokeList cards = hand(c.cards);
        const int type = typeOf(cards);
        EXPECT_EQ(type, c.type) << c.cards;
        // The value is that of the triple or four in a play with wings, and of the highest card in
        // a run. A rocket yields 0, just like an invalid hand, so a comparison has to decide it by
        // type and not by value.
        EXPECT_EQ(AIUtil::getPokeTypeValue(cards, type), c.value) << c.cards;
    }
}

TEST(Classify, ReadsTheGivenOrder) {
    EXPECT_EQ(typeOf(PokeList{52, 53}), HandType::Invalid);  // the rocket only as 53, 52
    EXPECT_EQ(typeOf(PokeList{53, 52}), HandType::Rocket);
    // A plane laid with its wings first still ranks by its highest triple.
    const PokeList wingsFirst = testkit::cards("J 9 4 4 4 3 3 3");
    EXPECT_EQ(typeOf(wingsFirst), HandType::PlaneWithSingles);
    // The first card is a jack, so taking the value from the front would give 11 instead of 4.
    EXPECT_EQ(AIUtil::getPokeTypeValue(wingsFirst, HandType::PlaneWithSingles), 4);
}

// In the first hand n is 6, so the four starts at index 2, the last start where four cards fit. A
// scan ending one earlier would miss it. The codes 16, 32, 20, 24 have the values 7, 11, 8, 9.
TEST(TypeValue, ScanLimits) {
    // The four of A-K-3-3-3-3 sits at n - 4.
    EXPECT_EQ(AIUtil::getPokeTypeValue(hand("A K 3 3 3 3"), HandType::FourWithTwo), 3);
    // No three adjacent cards of one value: nothing qualifies.
    EXPECT_EQ(AIUtil::getPokeTypeValue(PokeList{16, 32, 20, 24}, HandType::TripleWithSingle), 0);
    EXPECT_EQ(AIUtil::getPokeTypeValue(hand("bj sj"), HandType::Rocket), 0);
}

TEST(Compare, Table) {
    struct Case {
        const char* lhs;
        const char* rhs;
        bool beats;
    } cases[] = {
        {"3 3 3 3", "3 4 5 6 7 8 9 10 J Q K A", true},
        {"4 4 4 4", "3 3 3 3", true},
        {"3 3 3 3", "4 4 4 4", false},
        {"bj sj", "2 2 2 2", true},
        {"2 2 2 2", "bj sj", false},
        {"4 5 6 7 8 9", "3 4 5 6 7", false},
        {"9 10 J Q K", "3 4 5 6 7 8", false},
        {"4 5 6 7 8", "3 4 5 6 7", true},
        {"3 4 5 6 7", "4 5 6 7 8", false},
        {"K", "K", false},
        {"A", "K", true},
        {"A A", "K", false},
        {"3 3 3 3", "2", true},
        {"3 3 3 3 4 5", "2", false},  // a four with two is no bomb
        {"2", "3 4", false},           // an invalid play is beaten only by a bomb or rocket
        {"3 3 3 3", "3 4", true},
        {"3 4", "5 6", false},
    };
    for (const auto& c : cases) {
        const Card lhs = play(hand(c.lhs));
        const Card rhs = play(hand(c.rhs));
        // The first argument is the play that tries to beat the second. Swapping them does not
        // simply negate the result: K against K is false both ways.
        EXPECT_EQ(AIUtil::compare(&lhs, &rhs), c.beats) << c.lhs << " vs " << c.rhs;
    }
}

TEST(Card, TypeAndValueOfItsPokes) {
    Card c;
    EXPECT_TRUE(c.pokes.empty());
    EXPECT_EQ(c.getPokeType(), HandType::Invalid);
    // The seat is set before the cards and read after them, so setPokes must leave personID alone.
    c.setPersonID(2);
    c.setPokes(hand("Q Q Q 5 5"));
    EXPECT_EQ(c.personID, 2);
    EXPECT_EQ(c.getPokeType(), HandType::TripleWithPair);
    EXPECT_EQ(c.getValue(), 12);
}
