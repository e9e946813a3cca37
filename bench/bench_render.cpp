// The desktop backend's figures: one rendered frame of a full table with SDL's software
// renderer at 1125 x 750 (three hands, plays on the table, an animation running), the launch to
// the first frame shown, and the resident memory while playing with every frame drawn.
//
// The pictures are the generated resource set of the build tree.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/SoundEngine.h"
#include "engine/backends/sdl2/SdlPlatform.h"
#include "engine/backends/sdl2/SdlText.h"
#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture.h"
#include "scenes/AppDelegate.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameMain.h"
#include "scenes/TableRunner.h"

namespace {

// False when the generated pictures are not there: a table without them draws next to nothing.
bool useResources(benchmark::State& state) {
    engine::FileUtils::instance().setSearchPaths(
        {DDZ_BINARY_DIR, DDZ_BINARY_DIR "/res", DDZ_SOURCE_DIR, DDZ_SOURCE_DIR "/res"});
    if (engine::FileUtils::instance().isFileExist("spr_bg_game_scene.jpg")) return true;
    state.SkipWithError("the generated pictures are missing (build the resource set first)");
    return false;
}

std::unique_ptr<engine::SdlPlatform> offscreen(int w, int h) {
    std::string why;
    auto p = engine::SdlPlatform::openOffscreen(w, h, &why);
    if (p) p->fonts().setDefaultFont(engine::findDefaultCjkFont());
    return p;
}

class PlayCounter final : public TableEvents {
public:
    int plays = 0, ends = 0;
    void onPlay(int, const Card&, const Card*, int, int64_t) override { ++plays; }
    void onEnd(const TableGame&, const GameResult&) override { ++ends; }
};

// A line of /proc/self/status in megabytes: VmRSS (all resident pages), RssAnon (the
// process's own memory, without the shared libraries' pages).
double statusMegabytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == field) {
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
        std::getline(in, key);
    }
    return 0;
}

// Mid-game: the table after seven plays, the cards of the last play still flying in.
void BM_TableFrame(benchmark::State& state) {
    if (!useResources(state)) return;
    auto store = engine::Store::inMemory();
    engine::Store::setCurrent(store.get());
    {
        auto platform = offscreen(1125, 750);
        if (!platform) {
            state.SkipWithError("no off-screen renderer");
            return;
        }
        TableRunner runner(1700000000);
        if (!runner.ok()) {
            state.SkipWithError("the table could not be built");
            return;
        }
        PlayCounter count;
        runner.table().addEvents(&count);
        AutoPlayer seat0(runner.table());
        engine::Director& d = engine::Director::instance();
        d.setFrameSize(platform->frameSize());
        for (int steps = 0; count.plays < 7 && steps < 100000; ++steps) {
            if (!seat0.act()) break;
            runner.step();
        }
        while (count.plays < 8 && d.getActionManager().timeToNextEvent()) {
            if (!seat0.act()) break;
            runner.step();
        }
        d.stepFrame(engine::Duration::micros(16667));  // a frame into the newest play's flight
        d.setRenderer(&platform->renderer());
        for (auto _ : state) d.drawScene();
        state.counters["draw calls"] = static_cast<double>(platform->sdlRenderer().stats().drawCalls);
        state.counters["quads"] = static_cast<double>(platform->sdlRenderer().stats().quads);
        d.setRenderer(nullptr);
        runner.table().removeEvents(&count);
    }
    engine::Store::setCurrent(nullptr);
}
BENCHMARK(BM_TableFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// From nothing to the home screen's first frame drawn and shown: renderer, fonts, the start-up
// sequence with its layouts and atlases, every picture of the first frame decoded.
void BM_LaunchToFirstFrame(benchmark::State& state) {
    if (!useResources(state)) return;
    auto store = engine::Store::inMemory();
    engine::Store::setCurrent(store.get());
    engine::NullSoundEngine silent;
    engine::ScopedSoundEngine useSound(silent);
    for (auto _ : state) {
        engine::Director& d = engine::Director::instance();
        d.reset();
        engine::TextureCache::instance().removeAll();
        engine::SpriteFrameCache::instance().removeAll();
        auto platform = offscreen(1125, 750);
        if (!platform) {
            state.SkipWithError("no off-screen renderer");
            break;
        }
        d.setFrameSize(platform->frameSize());
        d.setRenderer(&platform->renderer());
        AppDelegate app;
        if (!app.applicationDidFinishLaunching()) {
            state.SkipWithError("the home screen could not be built");
            break;
        }
        d.drawScene();
        platform->present();
        state.PauseTiming();
        d.reset();
        platform.reset();
        state.ResumeTiming();
    }
    engine::Store::setCurrent(nullptr);
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Resident memory after ten whole games at the real table with every step drawn by the
// software renderer at 1125 x 750.
void BM_MemoryWhilePlaying(benchmark::State& state) {
    if (!useResources(state)) return;
    auto store = engine::Store::inMemory();
    engine::Store::setCurrent(store.get());
    for (auto _ : state) {
        auto platform = offscreen(1125, 750);
        if (!platform) {
            state.SkipWithError("no off-screen renderer");
            break;
        }
        TableRunner runner(1700000000);
        engine::Director::instance().setFrameSize(platform->frameSize());
        engine::Director::instance().setRenderer(&platform->renderer());
        if (!runner.ok() || !runner.play(10)) {
            state.SkipWithError("the games could not be played");
            break;
        }
        state.counters["resident MB"] = statusMegabytes("VmRSS:");
        state.counters["own MB"] = statusMegabytes("RssAnon:");
        state.counters["textures"] = static_cast<double>(platform->sdlRenderer().cachedTextures());
        state.counters["texts"] = static_cast<double>(platform->sdlRenderer().cachedTexts());
        engine::Director::instance().setRenderer(nullptr);
    }
    engine::Store::setCurrent(nullptr);
}
BENCHMARK(BM_MemoryWhilePlaying)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
