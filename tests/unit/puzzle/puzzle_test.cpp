// Puzzles from numbers: each one checked from scratch to be a forced win for the human, the
// small ones against a plain minimax too; a number gives the same puzzle whatever was made
// before; and the daily number comes from a date alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ai/puzzle/Puzzle.h"
#include "tests/unit/solver/Deals.h"
#include "tests/unit/solver/Reference.h"

namespace {

int cardsIn(const solver::Position& p) {
    int n = 0;
    for (int s = 0; s < p.seats; ++s) n += p.hands[s].size();
    return n;
}

int largestHand(const solver::Position& p) {
    int n = 0;
    for (int s = 0; s < p.seats; ++s) n = std::max(n, p.hands[s].size());
    return n;
}

// What a puzzle claims, checked with a solver of its own: a position the solver takes, the
// human to lead, its side winning, and exactly the recorded count of first plays keeping the
// win, at least one and not all. Returns the winning first plays.
std::vector<PokeList> expectForcedWin(const puzzle::Puzzle& pz) {
    SCOPED_TRACE("puzzle " + std::to_string(pz.number) + ": " + deals::describe(pz.start));
    const solver::Position& p = pz.start;
    EXPECT_EQ(solver::check(p), "");
    EXPECT_EQ(p.turn, pz.human);
    EXPECT_TRUE(p.last.empty());
    solver::Solver s(solver::Options{16, 0});
    EXPECT_TRUE(s.solve(p).win);
    std::vector<PokeList> winning;
    const std::vector<PokeList> plays = solver::legalPlays(p);
    for (const PokeList& play : plays) {
        EXPECT_NE(play.size(), p.hands[p.turn].size()) << "the human goes out in one play";
        const solver::Position q = solver::after(p, play);
        if (s.solve(q).win == solver::sameSide(p, pz.human, q.turn)) winning.push_back(play);
    }
    EXPECT_EQ(static_cast<int>(plays.size()), pz.difficulty.legal);
    EXPECT_EQ(static_cast<int>(winning.size()), pz.difficulty.winning);
    EXPECT_GE(winning.size(), 1u);
    EXPECT_LT(winning.size(), plays.size());
    // The human cannot go out at once: with two seats the main line takes it two plays at
    // least; with a partner one may do, feeding the partner.
    EXPECT_GE(pz.difficulty.depth, p.seats == 2 ? 2 : 1);
    return winning;
}

TEST(Puzzles, EveryNumberGivesAForcedWin) {
    puzzle::Generator gen;
    // The first numbers, which a list shows first, and numbers spread up to the last one.
    std::vector<uint32_t> numbers;
    for (uint32_t n = 0; n < 200; ++n) numbers.push_back(n);
    for (uint32_t n = 0; n < 100; ++n) numbers.push_back(puzzle::kNumbers - 1 - n * 9973);
    int twoSeats = 0, humanLandlord = 0, humanFarmer = 0, small = 0, large = 0;
    for (uint32_t n : numbers) {
        const std::optional<puzzle::Puzzle> pz = gen.make(n);
        ASSERT_TRUE(pz) << "number " << n;
        EXPECT_EQ(pz->number, n);
        expectForcedWin(*pz);
        EXPECT_EQ(gen.verify(*pz), "") << "number " << n;
        const solver::Position& p = pz->start;
        twoSeats += p.seats == 2;
        humanLandlord += p.seats == 3 && p.landlord == pz->human;
        humanFarmer += p.seats == 3 && p.landlord != pz->human;
        small += largestHand(p) <= 4;
        large += p.hands[pz->human].size() >= 9;
        if (pz->size == puzzle::Size::Small) {
            EXPECT_LE(largestHand(p), 5) << "number " << n;
        }
        if (pz->size == puzzle::Size::Large) {
            EXPECT_GE(p.hands[pz->human].size(), 6) << "number " << n;
        }
    }
    // Every shape and both ends of the sizes come up.
    EXPECT_GT(twoSeats, 50);
    EXPECT_GT(humanLandlord, 30);
    EXPECT_GT(humanFarmer, 30);
    EXPECT_GT(small, 30);
    EXPECT_GT(large, 20);
}

// The same check over many more numbers, spread over the whole range, when asked for:
// DDZ_PUZZLE_NUMBERS=20000 puzzle_tests --gtest_filter='*WhenAsked*' (about five seconds a
// thousand).
TEST(Puzzles, ManyMoreNumbersWhenAsked) {
    const char* asked = std::getenv("DDZ_PUZZLE_NUMBERS");
    if (!asked) GTEST_SKIP() << "set DDZ_PUZZLE_NUMBERS to the count of numbers to check";
    const long count = std::strtol(asked, nullptr, 10);
    ASSERT_GT(count, 0);
    puzzle::Generator gen;
    const uint64_t step = std::max<uint64_t>(1, puzzle::kNumbers / static_cast<uint64_t>(count));
    for (uint64_t n = 0; n < puzzle::kNumbers; n += step) {
        const std::optional<puzzle::Puzzle> pz = gen.make(static_cast<uint32_t>(n));
        ASSERT_TRUE(pz) << "number " << n;
        expectForcedWin(*pz);
        if (::testing::Test::HasFailure()) break;
    }
}

// The solver's claims of the small puzzles, against a minimax with no table and no shortcut.
TEST(Puzzles, SmallPuzzlesAgreeWithAPlainMinimax) {
    puzzle::Generator gen;
    int checked = 0;
    for (uint32_t n = 0; checked < 40 && n < 400; ++n) {
        const std::optional<puzzle::Puzzle> pz = gen.make(n);
        ASSERT_TRUE(pz);
        if (cardsIn(pz->start) > 11) continue;
        SCOPED_TRACE(deals::describe(pz->start));
        const solver::Position& p = pz->start;
        EXPECT_TRUE(reference::wins(p));
        int winning = 0;
        for (const PokeList& m : reference::moves(p)) {
            const reference::Step s = reference::play(p, m);
            winning += reference::wins(s.next) == reference::partners(p, p.turn, s.next.turn);
        }
        EXPECT_EQ(winning, pz->difficulty.winning);
        ++checked;
    }
    EXPECT_EQ(checked, 40);
}

// A player's progress names puzzles by number: the number must keep its deal, whatever the
// generator made before, and from version to version (the deals below are pinned).
TEST(Puzzles, ANumberKeepsItsPuzzle) {
    puzzle::Generator a, b;
    const std::optional<puzzle::Puzzle> first = a.make(17);
    (void)a.make(5);
    (void)b.make(99999);
    const std::optional<puzzle::Puzzle> again = a.make(17), other = b.make(17);
    ASSERT_TRUE(first && again && other);
    for (const auto* p : {&*again, &*other}) {
        EXPECT_EQ(deals::describe(p->start), deals::describe(first->start));
        EXPECT_EQ(p->start.hands[0], first->start.hands[0]);
        EXPECT_EQ(p->difficulty.score, first->difficulty.score);
        EXPECT_EQ(p->difficulty.nodes, first->difficulty.nodes);
        EXPECT_EQ(p->difficulty.depth, first->difficulty.depth);
    }

    struct Pinned {
        uint32_t number;
        std::string position;
    };
    const Pinned pinned[] = {
        {0, "2 seats, landlord 0, turn 0: K 10 10 9 9 8 7 6 5 | sj 2 2 Q 9 5 3 3"},
        {1, "2 seats, landlord 0, turn 0: J 8 7 6 5 4 3 | sj A Q 9 9 9"},
        {99999, "2 seats, landlord 0, turn 0: Q 6 5 | 2 K 7 5 4"},
    };
    for (const Pinned& p : pinned) {
        const std::optional<puzzle::Puzzle> pz = a.make(p.number);
        ASSERT_TRUE(pz);
        EXPECT_EQ(deals::describe(pz->start), p.position) << "number " << p.number;
    }
}

TEST(Puzzles, NumbersOutOfRangeAndClaimsThatDoNotHold) {
    puzzle::Generator gen;
    EXPECT_FALSE(gen.make(puzzle::kNumbers));
    EXPECT_FALSE(gen.make(UINT32_MAX));
    ASSERT_TRUE(gen.make(puzzle::kNumbers - 1));

    puzzle::Puzzle pz = *gen.make(3);
    puzzle::Puzzle wrongCount = pz;
    ++wrongCount.difficulty.winning;
    EXPECT_NE(gen.verify(wrongCount), "");
    puzzle::Puzzle notTheHumans = pz;
    notTheHumans.start.turn = 1;
    EXPECT_NE(gen.verify(notTheHumans), "");

    // Two singles against a two: whatever the human leads, the two goes out over it.
    puzzle::Puzzle lost;
    lost.start.seats = 2;
    const std::vector<PokeList> h = deals::hands("3 4 | 2");
    lost.start.hands[0] = h[0];
    lost.start.hands[1] = h[1];
    EXPECT_EQ(gen.verify(lost), "the human's side does not win under best play");
    puzzle::Puzzle atOnce = lost;
    atOnce.start.hands[0] = deals::hands("3 3")[0];
    EXPECT_EQ(gen.verify(atOnce), "the human goes out in one play");
}

TEST(DailyPuzzle, APureFunctionOfTheDate) {
    struct Date {
        int y, m, d;
        bool exists;
    };
    const Date dates[] = {
        {2024, 2, 29, true}, {2000, 2, 29, true}, {2025, 2, 29, false}, {1900, 2, 29, false},
        {2026, 4, 30, true}, {2026, 4, 31, false}, {2026, 12, 31, true}, {2026, 13, 1, false},
        {2026, 0, 1, false}, {2026, 1, 0, false},  {1, 1, 1, true},       {9999, 12, 31, true},
        {0, 6, 1, false},    {10000, 1, 1, false}, {2026, -1, 5, false},
    };
    for (const Date& d : dates) {
        const std::optional<uint32_t> n = puzzle::dailyNumber(d.y, d.m, d.d);
        EXPECT_EQ(n.has_value(), d.exists) << d.y << "-" << d.m << "-" << d.d;
        if (n) {
            EXPECT_LT(*n, puzzle::kNumbers);
        }
    }
    EXPECT_EQ(puzzle::dailyNumber(2026, 11, 3), puzzle::dailyNumber(2026, 11, 3));
    // A year of days gives a year of different puzzles.
    std::set<uint32_t> seen;
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 31; ++day)
            if (const std::optional<uint32_t> n = puzzle::dailyNumber(2026, month, day)) seen.insert(*n);
    EXPECT_EQ(seen.size(), 365u);
    // Everyone gets the same puzzle on a day, in every version: pinned.
    EXPECT_EQ(*puzzle::dailyNumber(2026, 11, 3), 636908u);
    EXPECT_EQ(*puzzle::dailyNumber(2027, 3, 1), 564802u);
}

}  // namespace
