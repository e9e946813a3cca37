// One frame of the table in the middle of a game, drawn by the software renderer off screen
// (what a window without a graphics card costs): timers and actions stepped by 1/60 s, then
// the whole table drawn. Two screen shapes: the 3:2 design size and a 19.5:9 phone.
//
// Resources are looked up in DDZ_BUILD_DIR (default: build/release of the source tree) and the
// source tree, as the game does. DDZ_BENCH_SHOT=PREFIX writes the last frame of each shape to
// PREFIX-<width>.png, to see what was measured.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backends/sdl2/SdlPlatform.h"
#include "engine/backends/sdl2/SdlText.h"
#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "engine/scene/Director.h"
#include "engine/core/Clock.h"
#include "engine/input/TouchInjector.h"
#include "scenes/AppDelegate.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameIndex.h"
#include "scenes/GameIndexTags.h"
#include "scenes/GameMain.h"
#include "scenes/GameMainSceneTags.h"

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
        engine::VirtualClock clock(engine::TimePoint::fromSeconds(1700000400));
        d.reset();
        d.setVirtualClock(&clock);
        d.setFrameSize(platform->frameSize());
        // As the game starts: the home screen, start, ready.
        AppDelegate app;
        if (!app.applicationDidFinishLaunching()) {
            state.SkipWithError("the home screen could not be built");
            return;
        }
        const engine::Duration frame = engine::Duration::micros(16667);
        auto run = [&](double seconds) { d.advance(engine::Duration::seconds(seconds)); };
        run(1);
        engine::tapNode(*GameIndex::getInstance()->getChildByTag(tags::home::Start));
        run(0.6);
        GameMain& table = *GameMain::getInstance();
        engine::tapNode(*table.getNodeByCSB(tags::table::Ready));
        // Into the game: dealt, bid, and a few plays made, seat 0 playing by the computer, up
        // to seat 0's next turn.
        AutoPlayer seat0(table);
        seat0.setStartGames(false);
        int plays = 0;
        for (int steps = 0; steps < 100000; ++steps) {
            const size_t before = table.state().m_vPersonPokes[0].size() +
                                  table.state().m_vPersonPokes[1].size() +
                                  table.state().m_vPersonPokes[2].size();
            if (plays >= 6 && table.state().m_nCurrentPerson == 0 &&
                table.state().m_nGameState == GameState::Playing)
                break;
            (void)seat0.act();
            run(0.05);
            const size_t after = table.state().m_vPersonPokes[0].size() +
                                 table.state().m_vPersonPokes[1].size() +
                                 table.state().m_vPersonPokes[2].size();
            if (table.state().m_nGameState == GameState::Playing && after < before) ++plays;
        }
        d.setRenderer(&platform->renderer());
        // Seat 0 to play: the frames show the whole table mid-game (hands, plays on the table,
        // the buttons) while its timers and actions run.
        for (auto _ : state) d.stepFrame(frame);
        // What the last frame drew, to show the frames are whole tables.
        state.counters["quads"] = static_cast<double>(platform->sdlRenderer().stats().quads);
        state.counters["drawCalls"] = static_cast<double>(platform->sdlRenderer().stats().drawCalls);
        if (const char* shot = std::getenv("DDZ_BENCH_SHOT")) {
            std::string ignored;
            (void)platform->screenshot(std::string(shot) + "-" + std::to_string(width) + ".png", &ignored);
        }
        d.setRenderer(nullptr);
        d.reset();
        d.setVirtualClock(nullptr);
    }
    engine::Store::setCurrent(nullptr);
}
BENCHMARK(BM_TableFrame)->Args({1125, 750})->Args({1624, 750})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
