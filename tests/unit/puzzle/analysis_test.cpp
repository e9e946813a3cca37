// The review of a finished game: a blunder and a missed win built into real games are marked
// at their plays and nowhere else, the exact judgements agree with a plain minimax near the
// end, the estimates are deterministic and read only the reviewed seat's view, and records no
// game could give are refused.

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "ai/analysis/Analysis.h"
#include "ai/hard/Game.h"
#include "ai/hard/Rng.h"
#include "ai/puzzle/Oracle.h"
#include "tests/unit/solver/Reference.h"

namespace {

int cardsIn(const solver::Position& p) { return p.hands[0].size() + p.hands[1].size() + p.hands[2].size(); }

// A game for the review: the normal players in every seat until the hands hold `reach` cards
// or fewer, then `endgame` chooses every play from the open-hand position.
template <typename Endgame>
analysis::Record playGame(uint64_t seed, int landlord, int reach, Endgame&& endgame) {
    analysis::Record r;
    hard::Rng rng(seed);
    std::iota(r.deck, r.deck + 54, 0);
    for (int i = 53; i > 0; --i) std::swap(r.deck[i], r.deck[rng.below(i + 1)]);
    r.landlord = landlord;
    hard::Game g = hard::dealGame(r.deck, landlord);
    hard::SeededBombDraw bombs(seed);
    std::vector<solver::Position> at = analysis::replay(r);
    solver::Position p = at.back();
    while (!g.over() && r.plays.size() < 300) {
        PokeList play = cardsIn(p) > reach ? hard::normalPlay(g) : endgame(p, r.plays.size());
        r.plays.push_back(play);
        g.apply(play);
        p = solver::after(p, play);
    }
    return r;
}

// The plays of the seat to move that lose for its side, and those that win.
struct Split {
    std::vector<PokeList> winning, losing;
};

Split split(puzzle::Oracle& oracle, const solver::Position& p) {
    Split s;
    const std::vector<PokeList> winning = oracle.winningPlays(p);
    for (const PokeList& play : solver::legalPlays(p)) {
        bool wins = false;
        for (const PokeList& w : winning) wins = wins || puzzle::sameValues(w, play);
        (wins ? s.winning : s.losing).push_back(play);
    }
    return s;
}

struct Built {
    analysis::Record record;
    std::size_t blunder = SIZE_MAX;  // index of seat 0's losing play in a won position
    std::size_t gift = SIZE_MAX;     // an opponent's losing play after it
    std::size_t missed = SIZE_MAX;   // seat 0's losing play after the gift
};

// Seat 0 throws a won endgame away; with `withGift`, an opponent then hands the win back and
// seat 0 throws it away again. Every other play of the endgame is the solver's best.
std::optional<Built> build(uint64_t seed, int landlord, int reach, bool withGift) {
    puzzle::Oracle oracle(16);
    Built b;
    bool spoilt = false;  // seat 0's first decision after the gift had no losing play
    b.record = playGame(seed, landlord, reach, [&](const solver::Position& p, std::size_t index) -> PokeList {
        const Split s = split(oracle, p);
        const bool won = !s.winning.empty();
        if (p.turn == 0 && b.gift != SIZE_MAX && b.missed == SIZE_MAX && !spoilt) {
            if (won && !s.losing.empty()) return b.missed = index, s.losing.front();
            spoilt = true;
        }
        if (p.turn == 0 && won && !s.losing.empty() && b.blunder == SIZE_MAX)
            return b.blunder = index, s.losing.front();
        if (withGift && b.blunder != SIZE_MAX && b.gift == SIZE_MAX && !solver::sameSide(p, 0, p.turn) && won &&
            !s.losing.empty())
            return b.gift = index, s.losing.front();
        return won ? s.winning.front() : solver::legalPlays(p).front();
    });
    if (b.blunder == SIZE_MAX || (withGift && b.missed == SIZE_MAX)) return std::nullopt;
    return b;
}

std::string marks(const analysis::Analysis& a) {
    std::string s;
    for (const analysis::Step& st : a.steps)
        if (st.mark != analysis::Mark::None)
            s += std::to_string(st.at) + (st.mark == analysis::Mark::Blunder ? ":blunder " : ":missed ");
    return s;
}

// The review of a built game, judged exactly from `reach` cards on, with a small estimate before.
analysis::Analysis review(const analysis::Record& r, uint64_t seed, int reach) {
    analysis::PlayoutEstimator estimator(seed, 20);
    analysis::Options o;
    o.solveCards = reach;
    return analysis::analyse(r, estimator, o);
}

TEST(Analysis, ABlunderIsMarkedAtItsPlayWithAPlayThatKeptTheWin) {
    int found = 0;
    for (uint64_t seed = 1; found < 4 && seed < 60; ++seed) {
        const int landlord = static_cast<int>(seed % 3);
        const std::optional<Built> b = build(seed, landlord, 24, false);
        if (!b) continue;
        ++found;
        SCOPED_TRACE("seed " + std::to_string(seed));
        const analysis::Analysis a = review(b->record, seed, 24);
        ASSERT_EQ(a.error, "");
        EXPECT_EQ(marks(a), std::to_string(b->blunder) + ":blunder ");

        const std::vector<solver::Position> at = analysis::replay(b->record);
        for (const analysis::Step& st : a.steps) {
            EXPECT_EQ(at[st.at].turn, 0);
            EXPECT_EQ(st.cardsLeft, cardsIn(at[st.at]));
            EXPECT_EQ(st.exact, st.cardsLeft <= 24);
            EXPECT_GE(st.chance, 0.0);
            EXPECT_LE(st.chance, 1.0);
            if (st.at != b->blunder) continue;
            EXPECT_TRUE(st.wonBefore);
            EXPECT_FALSE(st.wonAfter);
            EXPECT_EQ(st.chance, 0.0);
            // The better play is the seat's to make, and keeps the win.
            const solver::Position& before = at[st.at];
            ASSERT_EQ(puzzle::illegal(before, st.better), "");
            puzzle::Oracle oracle;
            EXPECT_TRUE(oracle.wins(solver::after(before, st.better), 0));
        }
        // Every decision of seat 0 is a step, in order.
        std::size_t turns = 0;
        for (std::size_t k = 0; k < b->record.plays.size(); ++k) turns += at[k].turn == 0;
        EXPECT_EQ(a.steps.size(), turns);
    }
    EXPECT_EQ(found, 4);
}

TEST(Analysis, AWinHandedBackAndThrownAwayIsAMissedWin) {
    int found = 0;
    for (uint64_t seed = 1; found < 2 && seed < 300; ++seed) {
        const std::optional<Built> b = build(seed, static_cast<int>(seed % 3), 20, true);
        if (!b) continue;
        ++found;
        SCOPED_TRACE("seed " + std::to_string(seed));
        const analysis::Analysis a = review(b->record, seed, 20);
        ASSERT_EQ(a.error, "");
        EXPECT_EQ(marks(a), std::to_string(b->blunder) + ":blunder " + std::to_string(b->missed) + ":missed ");
    }
    EXPECT_EQ(found, 2);
}

constexpr int kMinimaxCards = 16;

// Near the end the solver's judgements, before and after each decision, against a minimax
// with no table and no shortcut.
TEST(Analysis, ExactJudgementsAgreeWithAPlainMinimax) {
    int judged = 0;
    for (uint64_t seed = 100; judged < 30 && seed < 400; ++seed) {
        const std::optional<Built> b = build(seed, static_cast<int>(seed % 3), kMinimaxCards, false);
        if (!b) continue;
        const analysis::Analysis a = review(b->record, seed, kMinimaxCards);
        const std::vector<solver::Position> at = analysis::replay(b->record);
        for (const analysis::Step& st : a.steps) {
            if (!st.exact) continue;
            const solver::Position& before = at[st.at];
            const solver::Position& after = at[st.at + 1];
            SCOPED_TRACE("seed " + std::to_string(seed) + ", play " + std::to_string(st.at));
            EXPECT_EQ(st.wonBefore, reference::wins(before));
            const bool wonAfter = puzzle::finishedBy(after) >= 0
                                      ? puzzle::wonBy(after, 0)
                                      : reference::wins(after) == reference::partners(after, 0, after.turn);
            EXPECT_EQ(st.wonAfter, wonAfter);
            ++judged;
        }
    }
    EXPECT_GE(judged, 30);
}

// A record cut short (a killed game), for the estimates before the solver's reach.
analysis::Record opening(uint64_t seed, std::size_t plays) {
    analysis::Record r = playGame(seed, 1, 0, [](const solver::Position& p, std::size_t) {
        return solver::legalPlays(p).front();
    });
    r.plays.resize(std::min(plays, r.plays.size()));
    return r;
}

std::vector<double> chances(const analysis::Record& r, uint64_t seed) {
    analysis::PlayoutEstimator estimator(seed, 60);
    analysis::Options o;
    o.solveCards = 0;
    const analysis::Analysis a = analysis::analyse(r, estimator, o);
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.estimator, "hard-playouts");
    std::vector<double> out;
    for (const analysis::Step& s : a.steps) out.push_back(s.chance);
    return out;
}

TEST(Analysis, EstimatesAreDeterministicAndReadOnlyTheSeatsView) {
    const analysis::Record r = opening(7, 15);
    const std::vector<double> first = chances(r, 3);
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ(chances(r, 3), first);
    EXPECT_NE(chances(r, 4), first);  // the seed draws other deals

    // Seats 1 and 2 swap two cards neither has laid yet and that are not bottom cards: seat 0
    // cannot tell the games apart, and neither can its estimate.
    const std::vector<solver::Position> at = analysis::replay(r);
    const solver::Position& end = at.back();
    const PokeList bottom = analysis::bottomOf(r);
    const auto unplayedDealt = [&](int seat) {
        for (int c : end.hands[seat])
            if (std::find(bottom.begin(), bottom.end(), c) == bottom.end()) return c;
        return -1;
    };
    const int a = unplayedDealt(1), b = unplayedDealt(2);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    analysis::Record swapped = r;
    for (int& c : swapped.deck) c = c == a ? b : c == b ? a : c;
    ASSERT_EQ(analysis::check(swapped), "");
    EXPECT_EQ(chances(swapped, 3), first);
}

TEST(Analysis, RecordsNoGameCouldGiveAreRefused) {
    const analysis::Record good = opening(5, 6);
    ASSERT_EQ(analysis::check(good), "");
    const std::vector<solver::Position> at = analysis::replay(good);
    const int lord = good.landlord;

    struct Case {
        std::string what;
        analysis::Record r;
        std::string error;
    };
    std::vector<Case> cases;
    const auto add = [&](std::string what, auto change, std::string error) {
        analysis::Record r = good;
        change(r);
        cases.push_back({std::move(what), std::move(r), std::move(error)});
    };
    add("a card twice", [](analysis::Record& r) { r.deck[5] = r.deck[6]; },
        "the deck holds card " + std::to_string(good.deck[6]) + " twice");
    add("a code beyond the deck", [](analysis::Record& r) { r.deck[0] = 54; }, "the deck holds 54, not a card code 0..53");
    add("no such landlord", [](analysis::Record& r) { r.landlord = 3; }, "the landlord's seat must be 0, 1 or 2");
    const int foreign = at[0].hands[(lord + 1) % 3][0];
    add("another seat's card", [&](analysis::Record& r) { r.plays[0] = {foreign}; },
        "play 0 (seat " + std::to_string(lord) + "): card " + std::to_string(foreign) + " is not in the hand of seat " +
            std::to_string(lord));
    add("a pass on the first lead", [](analysis::Record& r) { r.plays[0] = {}; },
        "play 0 (seat " + std::to_string(lord) + "): a pass on a lead: the seat to move must lay a play");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(analysis::check(c.r), c.error);
        analysis::PlayoutEstimator estimator;
        const analysis::Analysis a = analysis::analyse(c.r, estimator);
        EXPECT_EQ(a.error, c.error);
        EXPECT_TRUE(a.steps.empty());
    }

    // Nothing may follow the end of a game.
    const analysis::Record whole = playGame(9, 0, 0, [](const solver::Position& p, std::size_t) {
        return solver::legalPlays(p).front();
    });
    ASSERT_EQ(analysis::check(whole), "");
    analysis::Record beyond = whole;
    beyond.plays.push_back({});
    EXPECT_EQ(analysis::check(beyond), "play " + std::to_string(whole.plays.size()) + " (seat " +
                                           std::to_string(analysis::replay(whole).back().turn) +
                                           ") comes after the game has ended");
}

}  // namespace
