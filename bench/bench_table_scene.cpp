// Whole games per second at the real table layer: GameMain in a running scene on the null
// backend and the virtual clock, seat 0 pressing its buttons as touches, with the deal's
// flights, the hands and plays, the bubbles, the special plays and the result dialog, and the
// profile in memory. One iteration is one game, from the ready button to the dialog's
// continue. The layout is read once, when the table is built, as in the game.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "apps/ddz-selfplay/GameLog.h"
#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "testkit/TableDriver.h"

namespace {

void useSourceResources() {
    const char* src = std::getenv("DDZ_SOURCE_DIR");
    engine::FileUtils::instance().setSearchPaths(
        {src ? std::string(src) : std::filesystem::path(__FILE__).parent_path().parent_path().string()});
}

void playTableGames(benchmark::State& state, bool log) {
    useSourceResources();
    auto store = engine::Store::inMemory();
    engine::Store::setCurrent(store.get());
    {
        selfplay::HashSink sink;
        selfplay::GameLog gameLog(sink);
        testkit::TableDriver driver(1700000000);
        if (!driver.ok()) state.SkipWithError("res/GameMainScene.csb not found");
        if (log) driver.setEvents(&gameLog);
        for (auto _ : state) {
            if (!driver.ok() || !driver.play(1)) {
                state.SkipWithError(driver.error().c_str());
                break;
            }
        }
        benchmark::DoNotOptimize(sink.value());
        state.counters["games/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    engine::Store::setCurrent(nullptr);
}

// ddz-selfplay without --bare.
void BM_TableGame(benchmark::State& state) { playTableGames(state, false); }
BENCHMARK(BM_TableGame)->MinTime(2.0);

void BM_TableGameWithLog(benchmark::State& state) { playTableGames(state, true); }
BENCHMARK(BM_TableGameWithLog)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
