// The solver's values and plays against positions worked out by hand and against a plain
// minimax over the rules' moves.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ai/solver/Plays.h"
#include "ai/solver/Solver.h"
#include "tests/unit/solver/Deals.h"
#include "tests/unit/solver/Reference.h"
#include "testkit/CardText.h"
#include "testkit/Hands.h"

namespace {

// Hands seat by seat, then optionally the play to beat as one more group: "K Q | 9 3 | 6 | 8".
solver::Position position(int seats, const std::string& text, int landlord, int turn, int lastOwner = -1) {
    // All groups come out of one call, so the play to beat takes cards no hand holds: in "K 5 | 3
    // 3 | K" the two kings get different codes. The text must have at least as many groups as
    // seats, since the loop below indexes them unchecked.
    const std::vector<PokeList> groups = deals::hands(text);
    solver::Position p;
    p.seats = seats;
    p.landlord = landlord;
    p.turn = turn;
    for (int s = 0; s < seats; ++s) p.hands[s] = groups[s];
    // With three seats and four groups, groups[3] is the play to beat. Without the extra group the
    // mover leads, and the lastOwner argument is not used.
    if (static_cast<int>(groups.size()) > seats) {
        p.last = testkit::inHandOrder(groups[seats]);
        p.lastOwner = lastOwner;
    }
    return p;
}

// Plays are compared by their counts per value, not by card codes, so a play passes whichever
// suits it picked. An empty play matches only the pass that moves() adds when there is something
// to beat.
bool isLegal(const solver::Position& p, const PokeList& play) {
    for (const PokeList& m : reference::moves(p))
        if (solver::countsOf(m) == solver::countsOf(play)) return true;
    return false;
}

// The outcome can turn on whose turn comes next. For the farmer's lead in "2 | K 3 | 5" with seat
// 1 to move, the 3 lets seat 2 go out with its 5, while the king passes seat 2 by and falls to the
// landlord's last card, the 2.
TEST(Solver, PositionsWorkedOutByHand) {
    struct Case {
        const char* what;
        int seats;
        const char* hands;
        // With two seats the landlord does not affect the reference's result, because partners()
        // then compares only the seats. A lastOwner of -1 goes with hands that have no play to
        // beat.
        int landlord, turn, lastOwner;
        bool win;
        const char* play;  // the only winning play; null when several win or none does
    } cases[] = {
        {"one card each, the mover goes out", 2, "3 | 4", 0, 0, -1, true, "3"},
        {"every lead is beaten by the last card", 2, "3 4 | 5", 0, 0, -1, false, nullptr},
        {"a pair of fives answers a pair or a single", 2, "3 3 4 | 5 5", 0, 0, -1, false, nullptr},
        {"the bomb takes the ace, then the last single", 2, "A 3 | 4 4 4 4 5", 0, 0, -1, false, nullptr},
        {"only the rocket keeps the lead", 2, "sj bj 3 | 2 2 2 2 4", 0, 0, -1, true, "bj sj"},
        {"a four with the rocket goes out in one", 2, "5 5 5 5 sj bj | 3", 0, 0, -1, true, "bj sj 5 5 5 5"},
        {"a triple with a pair goes out in one", 2, "3 3 3 4 4 | 5 5", 0, 0, -1, true, "4 4 3 3 3"},
        {"the ace over the queen, then the last card", 2, "K 3 | A 4 | Q", 0, 1, 0, true, nullptr},
        {"the landlord answers with its last card", 3, "4 | 5 | 6 | 3", 0, 0, 2, true, "4"},
        {"the farmers take both leads of the landlord", 3, "K 6 | 3 3 | A", 0, 0, -1, false, nullptr},
        {"a farmer leads low for its partner's last card", 3, "2 | K 3 | 5", 0, 1, -1, true, "3"},
        {"a farmer passes its partner's eight", 3, "K Q | 9 3 | 6 | 8", 0, 1, 2, true, ""},
    };
    solver::Solver s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const solver::Position p = position(c.seats, c.hands, c.landlord, c.turn, c.lastOwner);
        ASSERT_EQ(solver::check(p), "");
        // The expectation is checked against the minimax first, so a mistake in the table above is
        // not taken for an error of the solver.
        ASSERT_EQ(reference::wins(p), c.win) << "the case itself is wrong";
        const solver::Result r = s.solve(p);
        ASSERT_TRUE(r.solved);
        EXPECT_EQ(r.win, c.win);
        EXPECT_TRUE(isLegal(p, r.play)) << testkit::ranks(r.play);
        if (c.play) {
            EXPECT_EQ(testkit::ranks(r.play), c.play);
        }
    }
}

// A best play keeps the value: after a winning play the mover's side still wins.
void expectPlayKeepsValue(const solver::Position& p, const solver::Result& r) {
    ASSERT_TRUE(isLegal(p, r.play)) << testkit::ranks(r.play) << " in " << deals::describe(p);
    // In a lost position every legal play loses, so legality is all that can be asked of the one
    // returned.
    if (!r.win) return;
    const reference::Step step = reference::play(p, r.play);
    // Going out has already won. The next position then holds an empty hand, which the minimax is
    // not meant to search.
    if (step.out) return;
    // The child's value belongs to the side to move there. From one farmer to the other it carries
    // over as it is; between landlord and farmer, or between two seats, it is turned round.
    const bool child = reference::wins(step.next);
    EXPECT_TRUE(reference::partners(p, p.turn, step.next.turn) ? child : !child)
        << testkit::ranks(r.play) << " throws the win away in " << deals::describe(p);
}

TEST(Solver, AgreesWithPlainMinimaxOnRandomPositions) {
    struct Shape {
        // Each hand gets from one to maxCards cards. The minimax keeps no table and its cost
        // climbs steeply with hand size, so the seven-card shape runs only 60 times.
        int seats, maxCards, count;
    } shapes[] = {{2, 5, 400}, {3, 4, 400}, {2, 7, 60}};
    deals::Rng rng(2024);
    solver::Solver s;  // one table over all of them: positions of both kinds must not mix
    int wins = 0, total = 0;
    for (const Shape& shape : shapes) {
        for (int i = 0; i < shape.count; ++i) {
            const solver::Position p = deals::randomPosition(rng, shape.seats, shape.maxCards);
            ASSERT_EQ(solver::check(p), "") << deals::describe(p);
            const solver::Result r = s.solve(p);
            ASSERT_TRUE(r.solved);
            ASSERT_EQ(r.win, reference::wins(p)) << deals::describe(p);
            expectPlayKeepsValue(p, r);
            wins += r.win;
            ++total;
        }
    }
    // Both values come up often enough for the comparison to mean something.
    EXPECT_GT(wins, total / 5);
    // The shapes add up to 860 positions, so the two bounds let through from 173 to 687 wins.
    EXPECT_LT(wins, total * 4 / 5);
}

TEST(Solver, ATinyTableGivesTheSameValues) {
    solver::Options o;
    o.tableBits = 4;  // sixteen entries: nearly every store replaces another
    solver::Solver tiny(o);
    deals::Rng rng(77);
    for (int i = 0; i < 300; ++i) {
        // Odd rounds have three seats with up to four cards each, even rounds two seats with up to
        // six, so entries of both kinds compete for the same few places.
        const solver::Position p = deals::randomPosition(rng, i % 2 ? 3 : 2, i % 2 ? 4 : 6);
        const solver::Result r = tiny.solve(p);
        ASSERT_TRUE(r.solved);
        ASSERT_EQ(r.win, reference::wins(p)) << deals::describe(p);
    }
}

// What the table holds from earlier calls changes how long a search takes, never its answer:
// the play is the first winning one in a fixed order.
TEST(Solver, TheAnswerDoesNotDependOnEarlierCalls) {
    deals::Rng rng(41);
    solver::Solver warm;
    solver::Options small;
    // A new solver is built for every child below, so its table is kept to 4096 entries.
    small.tableBits = 12;
    int compared = 0;
    for (int i = 0; i < 60; ++i) {
        const solver::Position p = deals::randomPosition(rng, i % 2 ? 3 : 2, i % 2 ? 7 : 10);
        (void)warm.solve(p);
        // Its children were searched inside that call, and the table holds them now.
        for (const PokeList& m : solver::legalPlays(p)) {
            const solver::Position c = solver::after(p, m);
            // The seat that just moved has gone out, so the game is over and there is nothing to
            // solve.
            if (c.hands[p.turn].empty()) continue;
            solver::Solver fresh(small);
            const solver::Result a = fresh.solve(c);
            const solver::Result b = warm.solve(c);
            ASSERT_EQ(a.win, b.win) << deals::describe(c);
            // This compares the exact cards, which is stricter than isLegal(): even a different
            // suit of the same value would fail.
            ASSERT_EQ(a.play, b.play) << deals::describe(c);
            ++compared;
        }
    }
    EXPECT_GT(compared, 150);
}

TEST(Solver, PointsAgreeWithPlainMinimax) {
    deals::Rng rng(99);
    solver::Solver s;
    int doubled = 0;
    for (int i = 0; i < 400; ++i) {
        // Two rounds in three give one seat a bomb or the rocket on top of its cards. A hand can
        // then reach seven cards with two seats, or six with three.
        const solver::Position p = deals::randomPosition(rng, i % 2 ? 3 : 2, i % 2 ? 3 : 4, i % 3 != 0);
        const reference::Outcome expected = reference::best(p);
        const solver::PointsResult r = s.solvePoints(p);
        ASSERT_TRUE(r.solved);
        ASSERT_EQ(r.win, expected.win) << deals::describe(p);
        ASSERT_EQ(r.doublings, expected.doublings) << deals::describe(p);
        doubled += r.doublings > 0;
        // The play reaches that outcome.
        ASSERT_TRUE(isLegal(p, r.play));
        const reference::Step step = reference::play(p, r.play);
        const int d = reference::isBombPlay(r.play) ? 1 : 0;
        reference::Outcome via{true, d};
        if (!step.out) {
            const reference::Outcome c = reference::best(step.next);
            // Only the win changes sides. Doublings are counted to the end of the game whoever
            // lays them, so the child's are added unchanged.
            via = {reference::partners(p, p.turn, step.next.turn) ? c.win : !c.win, c.doublings + d};
        }
        // betterThan() is strict, so a play that ties with the expected outcome passes, and
        // several best plays are accepted.
        EXPECT_FALSE(expected.betterThan(via)) << testkit::ranks(r.play) << " in " << deals::describe(p);
    }
    EXPECT_GT(doubled, 50);
}

TEST(Solver, TheWinnerPlaysItsBombBeforeGoingOutForPoints) {
    // The four with a pair goes out at once; leading the pair first and the bomb after wins
    // too, and doubles.
    const solver::Position p = position(2, "4 4 4 4 3 3 | 5", 0, 0);
    solver::Solver s;
    EXPECT_TRUE(s.solve(p).win);
    const solver::PointsResult r = s.solvePoints(p);
    EXPECT_TRUE(r.win);
    EXPECT_EQ(r.doublings, 1);
    // Laying all six cards wins without a doubling. Bomb first and pair after also scores one, so
    // the test rules out only the six-card play and does not name a single right one.
    EXPECT_NE(r.play.size(), 6);
}

TEST(Solver, ANodeLimitStopsTheSearchAndLeavesTheTableSound) {
    solver::Options o;
    o.maxNodes = 40;
    solver::Solver limited(o);
    deals::Rng rng(3);
    int stopped = 0, solved = 0;
    for (int i = 0; i < 300; ++i) {
        const solver::Position p = deals::randomPosition(rng, 2, 7);
        const solver::Result r = limited.solve(p);
        if (!r.solved) {
            ++stopped;
            // The count may go one past the limit, so 41 nodes are still accepted here.
            EXPECT_LE(r.nodes, o.maxNodes + 1);
            continue;
        }
        ++solved;
        // The same table has been through the stopped searches before this one. A half-finished
        // value left in it could surface here as a wrong answer.
        ASSERT_EQ(r.win, reference::wins(p)) << deals::describe(p);
    }
    EXPECT_GT(stopped, 0);
    EXPECT_GT(solved, 0);
}

TEST(Solver, CheckNamesWhatIsWrong) {
    // Each case below changes its own copy of this position, so a single rule is broken on purpose
    // each time.
    const auto base = [] { return position(3, "3 4 | 5 6 | 7 8", 0, 0); };
    struct Case {
        const char* what;
        solver::Position p;
        const char* error;  // a part of the message
    } cases[] = {
        {"four seats", [&] { auto p = base(); p.seats = 4; return p; }(), "2 or 3"},
        {"turn out of range", [&] { auto p = base(); p.turn = 3; return p; }(), "seat to move"},
        {"landlord out of range", [&] { auto p = base(); p.landlord = -1; return p; }(), "landlord"},
        {"a third hand with two seats", [&] { auto p = base(); p.seats = 2; return p; }(), "third hand"},
        {"an empty hand", [&] { auto p = base(); p.hands[1].clear(); return p; }(), "hand 1 is empty"},
        {"a card out of range", [&] { auto p = base(); p.hands[2][0] = 54; return p; }(), "54"},
        {"a card held twice", [&] { auto p = base(); p.hands[2][0] = p.hands[0][0]; return p; }(), "twice"},
        {"a played card still held", [&] { auto p = base(); p.last = {p.hands[1][0]}; p.lastOwner = 1; return p; }(), "twice"},
        {"a play the rules refuse", [&] { auto p = base(); p.last = {40, 44}; p.lastOwner = 2; return p; }(), "rules"},
        {"no owner", [&] { auto p = base(); p.last = {40}; return p; }(), "out of range"},
        {"the mover's own play", [&] { auto p = base(); p.last = {40}; p.lastOwner = 0; return p; }(), "mover leads"},
    };
    for (const Case& c : cases) {
        const std::string e = solver::check(c.p);
        // Only a fragment of the message is looked for, so its wording may change around that. An
        // empty message, meaning no error, contains none of the fragments and fails.
        EXPECT_NE(e.find(c.error), std::string::npos) << c.what << ": " << e;
    }
    // The unchanged position must pass, which shows that the errors above come from the changes
    // and not from the base.
    EXPECT_EQ(solver::check(base()), "");
}

}  // namespace
