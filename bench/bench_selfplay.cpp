// Whole self-play games per second, the game alone (the table model with presentation hooks
// that draw nothing): rules, computer players, bidding, circles, settlement and the profile in
// memory. One iteration is one game, from the ready button to the result dialog's continue.

#include <benchmark/benchmark.h>

#include <memory>

#include "apps/ddz-selfplay/GameLog.h"
#include "apps/ddz-selfplay/SelfPlay.h"
#include "engine/core/Store.h"

namespace {

void playGames(benchmark::State& state, selfplay::Runner::TimerKind timers, bool log) {
    auto store = engine::Store::inMemory();
    engine::Store::setCurrent(store.get());
    {
        selfplay::HashSink sink;
        selfplay::GameLog gameLog(sink);
        selfplay::Runner runner(1700000000, timers);
        if (log) runner.setEvents(&gameLog);
        for (auto _ : state) {
            if (!runner.play(1)) {
                state.SkipWithError(runner.error().c_str());
                break;
            }
        }
        benchmark::DoNotOptimize(sink.value());
        state.counters["games/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    }
    engine::Store::setCurrent(nullptr);
}

// ddz-selfplay --bare: the step timers.
void BM_BareGame(benchmark::State& state) { playGames(state, selfplay::Runner::TimerKind::Step, false); }
BENCHMARK(BM_BareGame)->MinTime(2.0);

// The same games on the engine's scheduler, as the table layer arms its timers.
void BM_BareGameEngineScheduler(benchmark::State& state) {
    playGames(state, selfplay::Runner::TimerKind::Engine, false);
}
BENCHMARK(BM_BareGameEngineScheduler)->MinTime(1.0);

// With the JSON game log written (into a hash).
void BM_BareGameWithLog(benchmark::State& state) { playGames(state, selfplay::Runner::TimerKind::Step, true); }
BENCHMARK(BM_BareGameWithLog)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
