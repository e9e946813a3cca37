// Cost of the puzzles and of the review of a game, on one core.
//
// - Making a puzzle from its number (the deals tried until the solver finds one, the
//   difficulty's main line), over the first 300 numbers and 300 spread up to the last: what a
//   list of puzzles waits for. Median, 90th percentile and maximum, and per size.
// - Checking a made puzzle from scratch (Generator::verify: the solver from an empty table,
//   every first play): what a test or a distrustful client pays.
// - The computer's reply and the hint while a puzzle is played, along each puzzle's main line.
// - Reviewing a whole game (analysis::analyse with the default options and the hard player's
//   playout estimate) over 200 games of the normal players.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <vector>

#include "ai/analysis/Analysis.h"
#include "ai/hard/Game.h"
#include "ai/hard/Rng.h"
#include "ai/puzzle/Puzzle.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

std::vector<uint32_t> numbers() {
    std::vector<uint32_t> out;
    for (uint32_t n = 0; n < 300; ++n) out.push_back(n);
    for (uint32_t n = 0; n < 300; ++n) out.push_back(puzzle::kNumbers - 1 - n * 3331);
    return out;
}

// Median, 90th percentile and maximum of `ms` as counters named with `prefix`.
void report(benchmark::State& state, const std::string& prefix, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters[prefix + "median_ms"] = ms[ms.size() / 2];
    state.counters[prefix + "p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters[prefix + "max_ms"] = ms.back();
}

void BM_PuzzleMake(benchmark::State& state) {
    const std::vector<uint32_t> all = numbers();
    puzzle::Generator gen;
    std::vector<double> ms, bySize[3];
    double attempts = 0;
    uint32_t slowest = 0;
    double worst = 0;
    for (auto _ : state) {
        for (uint32_t n : all) {
            const auto t0 = Clock::now();
            const std::optional<puzzle::Puzzle> p = gen.make(n);
            const double t = msSince(t0);
            if (!p) state.SkipWithError("a number gave no puzzle");
            ms.push_back(t);
            if (p) bySize[static_cast<int>(p->size)].push_back(t);
            attempts += gen.attempts();
            if (t > worst) worst = t, slowest = n;
        }
    }
    state.counters["puzzles"] = static_cast<double>(ms.size());
    state.counters["mean_deals_tried"] = attempts / static_cast<double>(ms.size());
    report(state, "", ms);
    report(state, "small_", bySize[0]);
    report(state, "medium_", bySize[1]);
    report(state, "large_", bySize[2]);
    std::fprintf(stderr, "  slowest to make: number %u, %.1f ms\n", slowest, worst);
}
BENCHMARK(BM_PuzzleMake)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PuzzleVerify(benchmark::State& state) {
    const std::vector<uint32_t> all = numbers();
    puzzle::Generator gen;
    std::vector<puzzle::Puzzle> made;
    for (uint32_t n : all) made.push_back(*gen.make(n));
    std::vector<double> ms;
    for (auto _ : state) {
        for (const puzzle::Puzzle& p : made) {
            const auto t0 = Clock::now();
            const std::string wrong = gen.verify(p);
            ms.push_back(msSince(t0));
            if (!wrong.empty()) state.SkipWithError(wrong.c_str());
        }
    }
    state.counters["puzzles"] = static_cast<double>(ms.size());
    report(state, "", ms);
}
BENCHMARK(BM_PuzzleVerify)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PuzzlePlay(benchmark::State& state) {
    const std::vector<uint32_t> all = numbers();
    puzzle::Generator gen;
    std::vector<puzzle::Puzzle> made;
    for (uint32_t n : all) made.push_back(*gen.make(n));
    puzzle::Oracle oracle;
    std::vector<double> replies, hints;
    for (auto _ : state) {
        for (const puzzle::Puzzle& p : made) {
            solver::Position line = p.start;
            while (puzzle::finishedBy(line) < 0) {
                const auto t0 = Clock::now();
                if (line.turn == p.human) {
                    const std::optional<PokeList> hint = oracle.hint(line);
                    hints.push_back(msSince(t0));
                    if (!hint) break;
                    line = solver::after(line, *hint);
                } else {
                    const PokeList reply = oracle.reply(line, p.human);
                    replies.push_back(msSince(t0));
                    line = solver::after(line, reply);
                }
            }
        }
    }
    state.counters["replies"] = static_cast<double>(replies.size());
    report(state, "reply_", replies);
    report(state, "hint_", hints);
}
BENCHMARK(BM_PuzzlePlay)->Unit(benchmark::kMillisecond)->Iterations(1);

analysis::Record normalGame(uint64_t seed) {
    analysis::Record r;
    hard::Rng rng(hard::mix(4049, seed));
    std::iota(r.deck, r.deck + 54, 0);
    for (int i = 53; i > 0; --i) std::swap(r.deck[i], r.deck[rng.below(i + 1)]);
    r.landlord = static_cast<int>(seed % 3);
    hard::Game g = hard::dealGame(r.deck, r.landlord);
    hard::SeededBombDraw bombs(seed);
    while (!g.over() && r.plays.size() < 300) {
        r.plays.push_back(hard::normalPlay(g));
        g.apply(r.plays.back());
    }
    return r;
}

void BM_AnalyseGame(benchmark::State& state) {
    std::vector<analysis::Record> games;
    for (uint64_t s = 0; s < 200; ++s) games.push_back(normalGame(s));
    std::vector<double> ms;
    double steps = 0, exact = 0, marks = 0, nodes = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < games.size(); ++i) {
            analysis::PlayoutEstimator estimator(i);
            const auto t0 = Clock::now();
            const analysis::Analysis a = analysis::analyse(games[i], estimator);
            ms.push_back(msSince(t0));
            if (!a.error.empty()) state.SkipWithError(a.error.c_str());
            steps += static_cast<double>(a.steps.size());
            for (const analysis::Step& s : a.steps) {
                exact += s.exact;
                marks += s.mark != analysis::Mark::None;
            }
            nodes += static_cast<double>(a.nodes);
        }
    }
    state.counters["games"] = static_cast<double>(ms.size());
    state.counters["steps"] = steps;
    state.counters["exact_steps"] = exact;
    state.counters["marks"] = marks;
    state.counters["mean_nodes"] = nodes / static_cast<double>(ms.size());
    report(state, "", ms);
}
BENCHMARK(BM_AnalyseGame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
