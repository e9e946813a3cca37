// What the puzzle screens cost.
//
// - Making the list's catalogue (PuzzleCatalogue: the first 200 puzzle numbers made and
//   ordered) with one worker thread and with the default number of workers: how long the list
//   shows its progress bar the first time it is opened (wall time; the engine thread never
//   waits for it).
// - The engine thread's share of the puzzle screen: a frame with a puzzle on the table
//   (stepped and drawn on the null renderer), and one of the computer's turns (laying its
//   reply, the worker already done), which is the most the screen does in a frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/backends/null/NullBackend.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "engine/scene/Director.h"
#include "scenes/AppDelegate.h"
#include "scenes/GameIndex.h"
#include "scenes/PuzzleCatalogue.h"
#include "scenes/PuzzlePlay.h"

namespace {

void BM_PuzzleCatalogue(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto catalogue = std::make_unique<PuzzleCatalogue>();
        catalogue->start(workers);
        catalogue->waitUntilComplete();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(catalogue->ordered().size());
    }
    state.counters["puzzles"] = PuzzleCatalogue::kSize;
}
// 0: the default, one worker less than the cores, at most 4.
BENCHMARK(BM_PuzzleCatalogue)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The build tree is the folder above this program's; the source tree is DDZ_SOURCE_DIR, or the
// folder two above the build tree (build/<preset>).
std::vector<std::string> resourcePaths() {
    const std::filesystem::path build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    const char* src = std::getenv("DDZ_SOURCE_DIR");
    const std::filesystem::path source = src ? std::filesystem::path(src) : build.parent_path().parent_path();
    return {build.string(), (build / "res").string(), source.string(), (source / "res").string()};
}

// The game launched headless with a puzzle of the list open.
struct Screen {
    engine::VirtualClock clock{engine::TimePoint::fromSeconds(1700000000)};
    engine::NullRenderer renderer;
    std::unique_ptr<engine::Store> store = engine::Store::inMemory();
    AppDelegate app;
    PuzzlePlay* play = nullptr;

    explicit Screen(int place) {
        engine::FileUtils::instance().setSearchPaths(resourcePaths());
        engine::Store::setCurrent(store.get());
        engine::Director& d = engine::Director::instance();
        d.reset();
        d.setVirtualClock(&clock);
        d.setFrameSize({1624, 750});
        (void)app.applicationDidFinishLaunching();
        PuzzleCatalogue::shared().waitUntilComplete();
        const puzzle::Puzzle& p = PuzzleCatalogue::shared().ordered()[static_cast<size_t>(place)];
        play = PuzzlePlay::open(*GameIndex::getInstance(), p.number, "bench", place, &p);
        d.setRenderer(&renderer);
    }
    ~Screen() {
        engine::Director& d = engine::Director::instance();
        d.setRenderer(nullptr);
        d.reset();
        d.setVirtualClock(nullptr);
        engine::Store::setCurrent(nullptr);
    }
};

void BM_PuzzleScreenFrame(benchmark::State& state) {
    Screen s(20);
    engine::Director& d = engine::Director::instance();
    for (auto _ : state) d.stepFrame(engine::Duration::seconds(1.0 / 60));
}
BENCHMARK(BM_PuzzleScreenFrame)->Unit(benchmark::kMicrosecond);

// From the player's hint play to the computer's answer laid: the answer is ready on the worker
// before the delay ends, so the frame that lays it is what is timed.
void BM_PuzzleComputerTurn(benchmark::State& state) {
    Screen s(20);
    engine::Director& d = engine::Director::instance();
    for (auto _ : state) {
        state.PauseTiming();
        s.play->restart();
        s.play->pressHint();
        s.play->pressPlay();
        d.stepFrame(engine::Duration::seconds(PuzzlePlay::kReplyDelay - 0.01));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the worker is done
        state.ResumeTiming();
        d.stepFrame(engine::Duration::seconds(0.02));
    }
}
BENCHMARK(BM_PuzzleComputerTurn)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
BENCHMARK_MAIN();
