// Whole self-play games per second, the game alone (the table model with presentation hooks
// that draw nothing): rules, computer players, bidding, circles, settlement and the profile in
// memory; and at the real table layer, as ddz-selfplay plays without --bare. One iteration is
// one game, from the ready button to the result dialog's continue.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "table/GameLog.h"
#include "apps/ddz-selfplay/SelfPlay.h"
#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "testkit/TableDriver.h"

namespace {

void playGames(benchmark::State& state, selfplay::Runner::TimerKind timers, bool log) {
    auto store = engine::Store::inMemory();
    engine::Store::setCurrent(store.get());
    {
        gamelog::HashSink sink;
        gamelog::GameLog gameLog(sink);
        selfplay::Runner runner(1700000000, timers);
        if (log) runner.table().addEvents(&gameLog);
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

// ddz-selfplay without --bare: GameMain on the null backend, seat 0 pressing its buttons as
// touches, with the deal's flights, the hands and plays, the bubbles, the special plays and the
// result dialog. The layout is read once, when the table is built, as in the game.
void playTableGames(benchmark::State& state, bool log) {
    const char* src = std::getenv("DDZ_SOURCE_DIR");
    engine::FileUtils::instance().setSearchPaths(
        {src ? std::string(src) : std::filesystem::path(__FILE__).parent_path().parent_path().string()});
    auto store = engine::Store::inMemory();
    engine::Store::setCurrent(store.get());
    {
        gamelog::HashSink sink;
        gamelog::GameLog gameLog(sink);
        testkit::TableDriver driver(1700000000);
        if (!driver.ok()) state.SkipWithError("res/GameMainScene.csb not found");
        if (log) driver.table().addEvents(&gameLog);
        for (auto _ : state) {
            if (!driver.ok() || !driver.play(1)) {
                state.SkipWithError(driver.error().c_str());
                break;
            }
        }
        benchmark::DoNotOptimize(sink.value());
        state.counters["games/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    }
    engine::Store::setCurrent(nullptr);
}

void BM_TableGame(benchmark::State& state) { playTableGames(state, false); }
BENCHMARK(BM_TableGame)->MinTime(2.0);

void BM_TableGameWithLog(benchmark::State& state) { playTableGames(state, true); }
BENCHMARK(BM_TableGameWithLog)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
