// Playing a puzzle: the legality of a play, the hint, the computer seats' replies (the defence
// never lets a losing line win, and a lost defence leaves the human the hardest position), and
// the last position of a line from which the human still had a forced win.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/puzzle/Oracle.h"
#include "ai/puzzle/Puzzle.h"
#include "ai/puzzle/Random.h"
#include "tests/unit/solver/Deals.h"

namespace {

solver::Position twoSeats(const std::string& hands, const std::string& last = "", int lastOwner = -1) {
    const std::vector<PokeList> h = deals::hands(hands);
    solver::Position p;
    p.seats = 2;
    p.hands[0] = testkit::inHandOrder(h[0]);
    p.hands[1] = testkit::inHandOrder(h[1]);
    if (!last.empty()) {
        p.last = testkit::hand(last);
        p.lastOwner = lastOwner;
    }
    return p;
}

bool contains(const std::vector<PokeList>& plays, const PokeList& play) {
    return std::any_of(plays.begin(), plays.end(), [&](const PokeList& p) { return puzzle::sameValues(p, play); });
}

TEST(Oracle, IllegalPlaysAreNamed) {
    // Seat 0 holds 3 3 5 9 and leads, or answers a six of seat 1's.
    const solver::Position lead = twoSeats("3 3 5 9 | 4 K");
    solver::Position beat = lead;
    beat.last = {12};  // a six of seat 1's
    beat.lastOwner = 1;
    const PokeList threes = {1, 0};
    struct Case {
        const solver::Position& p;
        PokeList play;
        std::string error;
    };
    const Case cases[] = {
        {lead, threes, ""},
        {lead, {8}, ""},
        {lead, {}, "a pass on a lead: the seat to move must lay a play"},
        {lead, {44}, "card 44 is not in the hand of seat 0"},
        {lead, {8, 8}, "card 8 is named twice"},
        {lead, {8, 0}, "the cards are not a play the rules accept"},
        {beat, {}, ""},
        {beat, {24}, ""},
        {beat, {8}, "the play does not beat the play standing"},
        {beat, threes, "the play does not beat the play standing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(deals::describe(c.p) + ", play " + testkit::ranks(c.play));
        EXPECT_EQ(puzzle::illegal(c.p, c.play), c.error);
    }
}

TEST(Oracle, HintsKeepTheWinAndAreNothingWhenLost) {
    puzzle::Oracle oracle;
    // Two singles against a two: the two beats whichever comes and goes out. No hint.
    const solver::Position lost = twoSeats("3 4 | 2");
    EXPECT_FALSE(oracle.hint(lost));
    EXPECT_TRUE(oracle.winningPlays(lost).empty());
    EXPECT_FALSE(oracle.wins(lost, 0));
    EXPECT_TRUE(oracle.wins(lost, 1));

    // A pair of threes and a two against a single king: the two or the pair first, and the
    // other goes out after the king's pass; a three alone lets the king out.
    const solver::Position won = twoSeats("3 3 2 | K");
    const std::vector<PokeList> winning = oracle.winningPlays(won);
    EXPECT_EQ(winning.size(), 2u);
    EXPECT_TRUE(contains(winning, testkit::hand("2")));
    EXPECT_TRUE(contains(winning, testkit::hand("3 3")));
    const std::optional<PokeList> hint = oracle.hint(won);
    ASSERT_TRUE(hint);
    EXPECT_TRUE(contains(winning, *hint));
    // A hand that goes out at once is hinted whole.
    const std::optional<PokeList> whole = oracle.hint(twoSeats("3 3 | 2"));
    ASSERT_TRUE(whole);
    EXPECT_TRUE(puzzle::sameValues(*whole, testkit::hand("3 3")));
}

// Random lines of the human against the defence on small puzzles of every shape: the human's
// side wins exactly when every play of the human kept a forced win.
TEST(Oracle, TheDefenceNeverLetsALosingLineWin) {
    puzzle::Generator gen;
    puzzle::Oracle oracle;
    puzzle::Random rng(2718);
    int lines = 0, won = 0, shapes[3] = {};
    for (uint32_t n = 0; lines < 600 && n < 2000; ++n) {
        const std::optional<puzzle::Puzzle> pz = gen.make(n);
        ASSERT_TRUE(pz);
        if (pz->size != puzzle::Size::Small) continue;
        const int h = pz->human;
        ++shapes[pz->start.seats == 2 ? 0 : pz->start.landlord == h ? 1 : 2];
        for (int line = 0; line < 12; ++line, ++lines) {
            solver::Position p = pz->start;
            bool keptTheWin = true;
            std::string trace = deals::describe(p) + ":";
            while (puzzle::finishedBy(p) < 0) {
                PokeList play;
                if (p.turn == h) {
                    // Mostly a winning play, so that long winning lines come up as well.
                    const std::vector<PokeList> all = solver::legalPlays(p);
                    const std::vector<PokeList> winning = oracle.winningPlays(p);
                    const bool pickWinning = !winning.empty() && rng.below(4) != 0;
                    const std::vector<PokeList>& from = pickWinning ? winning : all;
                    play = from[rng.below(static_cast<int>(from.size()))];
                    keptTheWin = keptTheWin && contains(winning, play);
                } else {
                    play = oracle.reply(p, h);
                    ASSERT_EQ(puzzle::illegal(p, play), "") << trace;
                }
                trace += " " + std::to_string(p.turn) + ":" + testkit::ranks(play);
                p = solver::after(p, play);
            }
            EXPECT_EQ(puzzle::wonBy(p, h), keptTheWin) << trace;
            won += keptTheWin;
        }
    }
    EXPECT_EQ(lines, 600);
    EXPECT_GT(won, 100);
    EXPECT_GT(lines - won, 100);
    for (int s : shapes) EXPECT_GT(s, 5);
}

// A lost defence plays on so that the human has the fewest winning plays at its next
// decision; with two seats that decision comes right after the reply.
TEST(Oracle, ALostDefenceLeavesTheFewestWinningPlays) {
    puzzle::Generator gen;
    puzzle::Oracle oracle;
    int checked = 0, choices = 0;
    for (uint32_t n = 0; checked < 60 && n < 3000; ++n) {
        const std::optional<puzzle::Puzzle> pz = gen.make(n);
        ASSERT_TRUE(pz);
        if (pz->start.seats != 2 || pz->size == puzzle::Size::Large) continue;
        // The defence to move after each winning first play of the human.
        for (const PokeList& first : oracle.winningPlays(pz->start)) {
            const solver::Position p = solver::after(pz->start, first);
            if (puzzle::finishedBy(p) >= 0 || oracle.wins(p, 1)) continue;
            SCOPED_TRACE(deals::describe(p));
            std::size_t fewest = 99;
            for (const PokeList& r : solver::legalPlays(p)) {
                const solver::Position q = solver::after(p, r);
                ASSERT_LT(puzzle::finishedBy(q), 0);
                fewest = std::min(fewest, oracle.winningPlays(q).size());
            }
            const solver::Position after = solver::after(p, oracle.reply(p, 0));
            EXPECT_EQ(oracle.winningPlays(after).size(), fewest);
            choices += solver::legalPlays(p).size() > 1;
            ++checked;
        }
    }
    EXPECT_GE(checked, 60);
    EXPECT_GT(choices, 20);
}

TEST(Oracle, TheLastGoodPositionIsBeforeTheFirstLosingPlay) {
    puzzle::Oracle oracle;
    // 3 3 2 against K: leading the single three loses (the king beats it and goes out).
    const solver::Position start = twoSeats("3 3 2 | K");
    const PokeList three = {0}, king = testkit::hand("K"), two = {48}, pair = testkit::hand("3 3");

    const std::vector<PokeList> blunder = {three, king};
    puzzle::LastGood g = oracle.lastGood(start, 0, blunder);
    EXPECT_EQ(g.kept, 0);
    EXPECT_EQ(deals::describe(g.position), deals::describe(start));

    // The two, a pass, then the pair: won all the way; the last position the human moved in
    // is the one before the pair.
    const std::vector<PokeList> win = {two, {}, pair};
    g = oracle.lastGood(start, 0, win);
    EXPECT_EQ(g.kept, 2);
    EXPECT_TRUE(puzzle::sameValues(g.position.hands[0], pair));

    // A line that breaks the rules stops where it does: seat 1 cannot pass on a lead.
    const std::vector<PokeList> broken = {two, {}, {}, pair};
    EXPECT_EQ(oracle.lastGood(start, 0, broken).kept, 2);
    // Lost from the start: no good position at all.
    EXPECT_EQ(oracle.lastGood(twoSeats("3 4 | 2"), 0, {}).kept, -1);
}

// The same question gives the same answer whatever was asked before.
TEST(Oracle, AnswersDoNotDependOnEarlierCalls) {
    puzzle::Generator gen;
    const puzzle::Puzzle pz = *gen.make(22);
    puzzle::Oracle fresh, used;
    (void)used.winningPlays(gen.make(41)->start);
    (void)used.reply(solver::after(pz.start, *used.hint(pz.start)), 0);
    EXPECT_EQ(fresh.hint(pz.start), used.hint(pz.start));
    const solver::Position p = solver::after(pz.start, *fresh.hint(pz.start));
    EXPECT_EQ(fresh.reply(p, 0), used.reply(p, 0));
}

}  // namespace
