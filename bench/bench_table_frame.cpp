// One frame of the table in the middle of a game, drawn by the software renderer off screen
// (what a window without a graphics card costs): timers and actions stepped by 1/60 s, then
// the whole table drawn. Two screen shapes: the 3:2 design size and a 19.5:9 phone.
//
// Resources are looked up in DDZ_BUILD_DIR (default: build/release of the source tree) and the
// source tree, as the game does.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backends/sdl2/SdlPlatform.h"
#include "engine/backends/sdl2/SdlText.h"
#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "engine/scene/Director.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameMain.h"
#include "scenes/TableRunner.h"

namespace {

std::string sourceDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/bench/"));
}

void BM_TableFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::string src = sourceDir();
    const char* built = std::getenv("DDZ_BUILD_DIR");
    const std::string build = built ? built : src + "/build/release";
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setSearchPaths({build, build + "/res", src, src + "/res"});

    std::string why;
    std::unique_ptr<engine::SdlPlatform> platform = engine::SdlPlatform::openOffscreen(width, height, &why);
    if (!platform) {
        state.SkipWithError(why.c_str());
        return;
    }
    platform->fonts().setDefaultFont(engine::findDefaultCjkFont());
    std::unique_ptr<engine::Store> store = engine::Store::inMemory();
    engine::Store::setCurrent(store.get());
    {
        engine::Director& d = engine::Director::instance();
        d.setFrameSize(platform->frameSize());
        const engine::Size design = engine::Director::expandToAspect({1125, 750}, platform->frameSize());
        TableRunner runner(1700000400, design);
        if (!runner.ok()) {
            state.SkipWithError("the table could not be built");
            return;
        }
        d.setRenderer(&platform->renderer());
        // Into the game: dealt, bid, and a few plays made, seat 0 playing by the computer.
        GameMain& table = runner.table();
        AutoPlayer seat0(table);
        int plays = 0;
        for (int steps = 0; steps < 100000 && plays < 6; ++steps) {
            (void)seat0.act();
            const size_t before = table.m_vPersonPokes[1].size() + table.m_vPersonPokes[2].size() +
                                  table.m_vPersonPokes[0].size();
            runner.step();
            const size_t after = table.m_vPersonPokes[1].size() + table.m_vPersonPokes[2].size() +
                                 table.m_vPersonPokes[0].size();
            if (table.m_nGameState == 0 && after < before) ++plays;
        }
        const engine::Duration frame = engine::Duration::micros(16667);
        for (auto _ : state) {
            (void)seat0.act();
            d.stepFrame(frame);
        }
        state.counters["state"] = table.m_nGameState;
        d.setRenderer(nullptr);
    }
    engine::Store::setCurrent(nullptr);
}
BENCHMARK(BM_TableFrame)->Args({1125, 750})->Args({1624, 750})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
