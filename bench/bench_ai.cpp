// Cost of the computer players on dealt 17-card hands: one lead, one answer to a play, and the
// human's hint search. Target: under 1 µs for a lead and for an answer.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ai/AIUtil.h"
#include "testkit/Hands.h"

namespace {

constexpr int kPositions = 512;

// Dealt tables: three 17-card hands; seat 1 decides, seat 0 laid the play to beat (its own
// computer lead), seat 2 plays next. The landlord varies over the three seats.
struct Position {
    // Filled by positions(): one sorted or unsorted hand per seat, exactly as the test deck
    // returns it.
    testkit::Seats seats;
    Card toBeat;
    int boss = 0;
};

// Deck i is seeded with 1000 + i, so each run measures the same 512 tables and results can be
// compared.
std::vector<std::unique_ptr<Position>> positions() {
    std::vector<std::unique_ptr<Position>> out;
    for (int i = 0; i < kPositions; ++i) {
        auto p = std::make_unique<Position>();
        const testkit::Deck deck(1000 + static_cast<uint64_t>(i));
        for (int s = 0; s < 3; ++s) p->seats.hands[s] = deck.seatHand(s);
        // Remainder by 3 rotates the landlord: table 4 makes seat 1, the deciding seat, the
        // landlord, while table 5 makes it seat 2.
        p->boss = i % 3;
        const PokeList& h0 = p->seats.hands[0];
        // The play to beat comes from the computer player itself, so the answer benchmarks face
        // plays that occur in its games. The owner is then set to seat 0.
        p->toBeat.setPokes(AIUtil::outCardByItsself(h0.begin(), h0.end(), p->seats.up(0), p->seats.down(0), p->boss));
        p->toBeat.setPersonID(0);
        out.push_back(std::move(p));
    }
    return out;
}

const std::vector<std::unique_ptr<Position>>& table() {
    // Built on the first call and shared by the benchmarks. Each of them calls table() before its
    // loop, so dealing is not timed.
    static const auto all = positions();
    return all;
}

void BM_ComputerLead(benchmark::State& state) {
    const auto& all = table();
    size_t i = 0;
    for (auto _ : state) {
        // The index wraps around: iteration 513 uses table 0 again, so the result is an average
        // over the tables.
        const Position& p = *all[i++ % all.size()];
        const PokeList& h = p.seats.hands[1];
        benchmark::DoNotOptimize(AIUtil::outCardByItsself(h.begin(), h.end(), p.seats.up(1), p.seats.down(1), p.boss));
    }
}
BENCHMARK(BM_ComputerLead);

void BM_ComputerAnswer(benchmark::State& state) {
    const auto& all = table();
    size_t i = 0;
    for (auto _ : state) {
        const Position& p = *all[i++ % all.size()];
        const PokeList& h = p.seats.hands[1];
        // DoNotOptimize keeps the unused result alive; without it the compiler could drop the work
        // being measured.
        benchmark::DoNotOptimize(
            AIUtil::findTheRightCard(&p.toBeat, h.begin(), h.end(), p.seats.up(1), p.seats.down(1), p.boss, p.seats.seat));
    }
}
BENCHMARK(BM_ComputerAnswer);

void BM_AnswerSearch(benchmark::State& state) {
    const auto& all = table();
    size_t i = 0;
    for (auto _ : state) {
        const Position& p = *all[i++ % all.size()];
        const PokeList& h = p.seats.hands[1];
        // Differs from BM_HintSearch only in the last argument, 50, where that one leaves the
        // default.
        benchmark::DoNotOptimize(AIUtil::findBigThanCardSimple2(&p.toBeat, h.begin(), h.end(), 50));
    }
}
BENCHMARK(BM_AnswerSearch);

void BM_HintSearch(benchmark::State& state) {
    const auto& all = table();
    size_t i = 0;
    for (auto _ : state) {
        const Position& p = *all[i++ % all.size()];
        const PokeList& h = p.seats.hands[1];
        benchmark::DoNotOptimize(AIUtil::findBigThanCardSimple2(&p.toBeat, h.begin(), h.end()));
    }
}
BENCHMARK(BM_HintSearch);

void BM_CannotBeat(benchmark::State& state) {
    const auto& all = table();
    size_t i = 0;
    for (auto _ : state) {
        const Position& p = *all[i++ % all.size()];
        const PokeList& h = p.seats.hands[1];
        // Measures the yes-or-no question on the same hands and plays as the searches above, so
        // the costs can be set side by side.
        benchmark::DoNotOptimize(AIUtil::noBigCard(&p.toBeat, h.begin(), h.end()));
    }
}
BENCHMARK(BM_CannotBeat);

void BM_HintLead(benchmark::State& state) {
    const auto& all = table();
    size_t i = 0;
    for (auto _ : state) {
        const Position& p = *all[i++ % all.size()];
        const PokeList& h = p.seats.hands[1];
        // The short form gets the hand alone, without neighbours or landlord, unlike the call in
        // BM_ComputerLead.
        benchmark::DoNotOptimize(AIUtil::outCardByItsself(h.begin(), h.end()));
    }
}
BENCHMARK(BM_HintLead);

}  // namespace

BENCHMARK_MAIN();
