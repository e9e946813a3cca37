// The hand analysis: which combinations a hand is cut into, in which order.

#include <gtest/gtest.h>

#include <string>

#include "rules/AnalyzePoke.h"
#include "rules/HandType.h"
#include "testkit/CardText.h"

using testkit::hand;

namespace {

// A list of combinations as poke values: "3 3 3 3 | 5 5" — one combination after another.
std::string describe(const ComboList& list) {
    // An empty list gives "", which is also what Expected holds for a kind the case does not name.
    std::string s;
    for (const PokeList& combo : list) {
        if (!s.empty()) s += " | ";
        s += testkit::values(combo);
    }
    return s;
}

// Fields a case leaves out stay empty and are still compared, so a combination filed under an
// unexpected kind fails the test. Designated initializers must name the fields in this order.
struct Expected {
    const char* bombs = "";
    const char* tripleStraights = "";
    const char* pairStraights = "";
    const char* triples = "";
    const char* straights = "";
    const char* pairs = "";
    const char* singles = "";
    // Counts combinations, not cards: a bomb and four singles make 5.
    int remain = 0;
};

// The text in what is added to each failure, because the callers loop over many hands and the line
// alone would not tell which one failed.
void expectAnalysis(const AnalyzePoke& a, const Expected& e, const std::string& what) {
    EXPECT_EQ(describe(a.getCard_zhadan()), e.bombs) << what;
    EXPECT_EQ(describe(a.getCard_sanshun()), e.tripleStraights) << what;
    EXPECT_EQ(describe(a.getCard_shuangshun()), e.pairStraights) << what;
    EXPECT_EQ(describe(a.getCard_sanzhang()), e.triples) << what;
    EXPECT_EQ(describe(a.getCard_danshun()), e.straights) << what;
    EXPECT_EQ(describe(a.getCard_duipai()), e.pairs) << what;
    EXPECT_EQ(describe(a.getCard_danpai()), e.singles) << what;
    EXPECT_EQ(a.remainCount(), e.remain) << what;
}

}  // namespace

// In the expected texts A is 14, 2 is 15, sj is 16 and bj is 17. Runs are written from high to
// low, while singles are listed from low to high. A run needs five ranks to be a straight, so 4 5
// 6 7 stays four singles once the threes have gone as a bomb. A 2 does not extend a run: A A A 2 2
// 2 gives two separate triples. The pair 17 16 counts as a bomb and comes after the ordinary ones.
TEST(Analyze, FullAnalysisTable) {
    struct Case {
        const char* hand;
        Expected e;
    } cases[] = {
        {"3 3 3 3 4 5 6 7", {.bombs = "3 3 3 3", .singles = "4 | 5 | 6 | 7", .remain = 5}},
        {"3 4 5 6 7 7 8", {.straights = "8 7 6 5 4 3", .singles = "7", .remain = 2}},
        {"3 4 5 6 7 7 7", {.straights = "7 6 5 4 3", .pairs = "7 7", .remain = 2}},
        {"3 3 4 4 4 5 5", {.pairStraights = "5 5 4 4 3 3", .remain = 1}},
        {"3 3 3 4 4 4 5 5", {.tripleStraights = "4 4 4 3 3 3", .pairs = "5 5", .remain = 2}},
        {"A A A 2 2 2", {.triples = "14 14 14 | 15 15 15", .remain = 2}},
        {"2 2 2 2 sj bj", {.bombs = "15 15 15 15 | 17 16", .remain = 2}},
        {"3 3 4 4 5 5 6 6 7 7", {.pairStraights = "7 7 6 6 5 5 4 4 3 3", .remain = 1}},
        {"2 sj", {.singles = "15 | 16", .remain = 2}},
        {"bj", {.singles = "17", .remain = 1}},
        {"2 2 3 3 3 3 bj sj", {.bombs = "3 3 3 3 | 17 16", .pairs = "15 15", .remain = 3}},
        // Bombs are taken before any run: the fours do not join the straight.
        {"3 4 4 4 4 5 6 7", {.bombs = "4 4 4 4", .singles = "3 | 5 | 6 | 7", .remain = 5}},
        // One straight per run however long, and a straight splits a triple into card + pair.
        {"3 4 5 6 7 8 9 9 9 10 J Q K A", {.straights = "14 13 12 11 10 9 8 7 6 5 4 3", .pairs = "9 9", .remain = 2}},
        {"", {.remain = 0}},
    };
    for (const auto& c : cases) {
        // Has to outlive the analysis, which keeps a pointer to this list.
        PokeList h = testkit::cards(c.hand);
        AnalyzePoke a;
        a.setPokes(&h);
        expectAnalysis(a, c.e, c.hand);
    }
}

// The kind decides which runs are cut out of the same cards. For 3 3 to 7 7, Straight takes one
// card of each rank and leaves five singles, 6 combinations in all; PairStraight takes all ten
// cards as one; Single cuts no run and leaves five pairs. Bombs still come out first: without the
// threes, 4 5 6 7 9 has a gap and stays single cards, while 4 5 6 7 8 is a straight.
TEST(Analyze, RestrictedAnalysisByKind) {
    struct Case {
        const char* hand;
        int kind;
        Expected e;
    } cases[] = {
        {"3 3 4 4 5 5 6 6 7 7", HandType::Straight,
         {.straights = "7 6 5 4 3", .singles = "3 | 4 | 5 | 6 | 7", .remain = 6}},
        {"3 3 4 4 5 5 6 6 7 7", HandType::PairStraight, {.pairStraights = "7 7 6 6 5 5 4 4 3 3", .remain = 1}},
        {"3 3 4 4 5 5 6 6 7 7", HandType::Single, {.pairs = "3 3 | 4 4 | 5 5 | 6 6 | 7 7", .remain = 5}},
        {"3 3 3 4 4 4 5 5", HandType::PairStraight, {.pairStraights = "5 5 4 4 3 3", .remain = 1}},
        {"3 3 3 4 4 4 5 5", HandType::TripleStraight, {.tripleStraights = "4 4 4 3 3 3", .pairs = "5 5", .remain = 2}},
        {"3 3 3 4 4 4 5 5", HandType::Pair, {.triples = "3 3 3 | 4 4 4", .pairs = "5 5", .remain = 3}},
        {"3 3 3 3 4 5 6 7 9", HandType::Straight, {.bombs = "3 3 3 3", .singles = "4 | 5 | 6 | 7 | 9", .remain = 6}},
        {"3 3 3 3 4 5 6 7 8", HandType::Straight, {.bombs = "3 3 3 3", .straights = "8 7 6 5 4", .remain = 2}},
    };
    for (const auto& c : cases) {
        PokeList h = testkit::cards(c.hand);
        AnalyzePoke a;
        a.setPokes(&h, c.kind);
        // The same hand appears under several kinds, so the message names the kind as well.
        expectAnalysis(a, c.e, std::string(c.hand) + " kind " + std::to_string(c.kind));
    }
}

TEST(Analyze, SortsTheCallersHandAndKeepsCounts) {
    PokeList h = testkit::cards("3 bj 2 2 sj 5");
    AnalyzePoke a;
    a.setPokes(&h);
    // The caller's own list is reordered, not a copy; it ends up equal to what hand() builds from
    // the same text.
    EXPECT_EQ(h, hand("3 bj 2 2 sj 5"));
    EXPECT_EQ(a.hand(), &h);
    EXPECT_EQ(a.getCount2(), 2);
    // Both sj and bj are counted here, whichever order they were dealt in.
    EXPECT_EQ(a.getCountWang(), 2);
}

// Reuses one analysis object for two hands: the bomb of threes and the 9 from the first must not
// show up beside the K, which reads 13.
TEST(Analyze, SecondAnalysisStartsOver) {
    PokeList first = testkit::cards("3 3 3 3 9");
    PokeList second = testkit::cards("K");
    auto a = AnalyzePoke::getInstance();
    a->setPokes(&first);
    a->setPokes(&second);
    expectAnalysis(*a, {.singles = "13", .remain = 1}, "second hand");
    EXPECT_EQ(a->getCount2(), 0);
}

// True when the whole hand is exactly one single, pair or triple of the asked type; one extra card
// makes it false. Four of a kind asked as Bomb and a five-card straight asked as Straight are
// false even though each uses up the hand, and so is an empty hand.
TEST(Analyze, LastCardTypeEq) {
    struct Case {
        const char* hand;
        int type;
        bool eq;
    } cases[] = {
        {"9 9", HandType::Pair, true},         {"9 9 3", HandType::Pair, false},
        {"9", HandType::Single, true},         {"9 9", HandType::Single, false},
        {"Q Q Q", HandType::Triple, true},     {"Q Q Q 3", HandType::Triple, false},
        {"2 2", HandType::Pair, true},         {"bj", HandType::Single, true},
        {"4 4 4 4", HandType::Bomb, false},    {"3 4 5 6 7", HandType::Straight, false},
        {"", HandType::Single, false},
    };
    for (const auto& c : cases) {
        PokeList h = testkit::cards(c.hand);
        AnalyzePoke a;
        a.setPokes(&h);
        EXPECT_EQ(a.lastCardTypeEq(c.type), c.eq) << c.hand << " type " << c.type;
    }
}
