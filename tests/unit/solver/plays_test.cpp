// The solver's plays of a hand are exactly the rules' plays: every set of cards the rules
// accept, with the rules' type and value, and the rules' order between plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ai/solver/Plays.h"
#include "ai/solver/Solver.h"
#include "rules/AIUtil.h"
#include "tests/unit/solver/Deals.h"
#include "tests/unit/solver/Reference.h"
#include "testkit/CardText.h"
#include "testkit/Hands.h"

namespace {

struct Classified {
    int type = 0;
    int value = 0;
    bool operator==(const Classified&) const = default;
};

// The rules' plays of a hand, by their counts.
std::map<solver::Counts, Classified> rulesPlays(const PokeList& hand) {
    std::map<solver::Counts, Classified> out;
    for (const PokeList& p : reference::plays(hand, nullptr)) {
        const int type = AIUtil::getPokeType(p.begin(), p.end());
        out[solver::countsOf(p)] = {type, AIUtil::getPokeTypeValue(p, type)};
    }
    return out;
}

void expectSamePlays(const PokeList& hand) {
    const auto expected = rulesPlays(hand);
    std::map<solver::Counts, Classified> got;
    for (const solver::Play& p : solver::allPlays(solver::countsOf(hand))) {
        EXPECT_TRUE(got.emplace(p.counts, Classified{p.type, p.value}).second)
            << "listed twice: " << testkit::ranks(solver::codesOf(p.counts));
        EXPECT_EQ(p.size, solver::cardCount(p.counts));
    }
    for (const auto& [counts, c] : expected) {
        const auto it = got.find(counts);
        if (it == got.end())
            ADD_FAILURE() << "missing " << testkit::ranks(solver::codesOf(counts)) << " (type " << c.type
                          << ") from " << testkit::ranks(testkit::inHandOrder(hand));
        else
            EXPECT_EQ(it->second, c) << testkit::ranks(solver::codesOf(counts));
    }
    for (const auto& [counts, c] : got)
        if (!expected.count(counts))
            ADD_FAILURE() << "not a play: " << testkit::ranks(solver::codesOf(counts)) << " (type " << c.type << ")";
}

TEST(SolverPlays, HandsWithEveryShapeListExactlyTheRulesPlays) {
    // Each brings shapes the rules treat unusually: a plane whose wing is the fourth card of
    // a plane value, two fours in a row (a plane), a four with the rocket as its two, wings of
    // a pair, long runs, and a full landlord's hand.
    const char* cases[] = {
        "3 3 3 3 4 4 4 5",
        "5 5 5 5 4 4 4 4 9",
        "5 5 5 5 sj bj 3",
        "3 3 3 4 4 4 5 5 6 6 7",
        "3 4 5 6 7 8 9 10 J Q K A 2",
        "3 3 4 4 5 5 6 6 7 7 8 8",
        "8 8 8 9 9 9 10 10 10 J J J 3 4 5 6",
        "3 3 3 4 4 4 5 5 5 6 6 7 7 8 8 2 2",
        "3 3 4 4 4 4 5 5 5 6 6 6 7 8 9 10 J 2 sj bj",
        "K K K K A A A A 2 2 2 2 sj bj",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        expectSamePlays(testkit::cards(text));
    }
}

TEST(SolverPlays, RandomHandsListExactlyTheRulesPlays) {
    deals::Rng rng(11);
    for (int i = 0; i < 300; ++i) {
        const solver::Position p = deals::randomPosition(rng, 2, 10);
        SCOPED_TRACE(testkit::ranks(testkit::inHandOrder(p.hands[0])));
        expectSamePlays(p.hands[0]);
    }
}

// The order between plays is the rules' comparison, for plays of every type against each other.
TEST(SolverPlays, BeatsAgreesWithTheRulesComparison) {
    const PokeList hand = testkit::cards("3 3 3 3 4 4 4 5 5 5 6 6 7 8 9 10 J 2 sj bj");
    const PokeList other = testkit::cards("K K K K A A A 7 8 9 10 J");
    std::vector<solver::Play> plays = solver::allPlays(solver::countsOf(hand));
    for (const solver::Play& p : solver::allPlays(solver::countsOf(other))) plays.push_back(p);
    int beaten = 0;
    for (std::size_t i = 0; i < plays.size(); i += 7) {
        for (std::size_t j = 0; j < plays.size(); j += 3) {
            Card a, b;
            a.setPokes(solver::codesOf(plays[i].counts));
            b.setPokes(solver::codesOf(plays[j].counts));
            const bool expected = AIUtil::compare(&a, &b);
            beaten += expected;
            ASSERT_EQ(solver::beats(plays[i], plays[j]), expected)
                << testkit::ranks(a.pokes) << " on " << testkit::ranks(b.pokes);
        }
    }
    EXPECT_GT(beaten, 100);  // the sample holds many pairs that do beat
}

// The public list of plays: the rules' plays that beat the one standing, and a pass.
TEST(SolverPlays, LegalPlaysOfPositionsAreTheRulesMoves) {
    deals::Rng rng(5);
    for (int i = 0; i < 200; ++i) {
        const solver::Position p = deals::randomPosition(rng, 3, 6);
        ASSERT_EQ(solver::check(p), "") << deals::describe(p);
        const auto key = [](std::vector<PokeList> plays) {
            std::vector<solver::Counts> out;
            for (const PokeList& q : plays) out.push_back(q.empty() ? ~solver::Counts{0} : solver::countsOf(q));
            std::sort(out.begin(), out.end());
            return out;
        };
        const std::vector<PokeList> got = solver::legalPlays(p);
        EXPECT_EQ(key(got), key(reference::moves(p))) << deals::describe(p);
        for (const PokeList& q : got) {
            for (int c : q)
                EXPECT_NE(std::find(p.hands[p.turn].begin(), p.hands[p.turn].end(), c), p.hands[p.turn].end())
                    << "card " << c << " is not the mover's";
            EXPECT_EQ(q, testkit::inHandOrder(q));
        }
        EXPECT_EQ(got.back().empty(), !p.last.empty()) << "a pass comes last, and only when following";
    }
}

}  // namespace
