// One frame of a busy table: 2,000 nodes (sprites in groups of 20 under 100 panels), each with
// running actions, stepped and drawn headless on the null renderer. Target: under 0.5 ms.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/actions/BasicActions.h"
#include "engine/core/Files.h"
#include "engine/backends/null/NullBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

using namespace engine;

constexpr int kPanels = 100;
constexpr int kPerPanel = 19;  // 100 panels + 1,900 sprites = 2,000 nodes

// A picture header in a scratch folder, so that sprites have a real texture to draw.
std::string writeCardPicture() {
    std::string dir = (std::filesystem::temp_directory_path() / "ddz-bench-scene").string();
    std::filesystem::create_directories(dir);
    std::string png = "\x89PNG\r\n\x1a\n";
    const unsigned char ihdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 1, 0, 0, 0, 1, 0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    // The length is passed explicitly because the array contains zero bytes, the first one
    // included, and would be cut short as a C string.
    png.append(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
    if (std::FILE* f = std::fopen((dir + "/cards.png").c_str(), "wb")) {
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }
    return dir;
}

// Builds the whole scene on the shared Director, so only one Table may exist at a time:
// constructing a second would reset the first one's scene. The Director is handed the addresses of
// clock and renderer, so the Table has to outlive every frame stepped or drawn with them.
struct Table {
    VirtualClock clock;
    NullRenderer renderer;

    Table() {
        // Static, so the picture is written once per process even though each benchmark run
        // constructs a new Table.
        static const std::string dir = writeCardPicture();
        FileUtils::instance().addSearchPath(dir);
        Director& d = Director::instance();
        // Clears what an earlier benchmark left in the Director, and therefore comes before the
        // clock, renderer and scene are set.
        d.reset();
        d.setVirtualClock(&clock);
        d.setRenderer(&renderer);
        Ptr<Scene> scene = Scene::create();
        SpriteFrame card{"cards.png", {0, 0, 120, 160}, false, {}, {120, 160}};
        for (int p = 0; p < kPanels; ++p) {
            Ptr<Node> panel = Node::create();
            // Lays the panels out in ten columns and ten rows. Panel 37 is in column 7, row 3, at
            // (770, 225).
            panel->setPosition(static_cast<float>(p % 10) * 110, static_cast<float>(p / 10) * 75);
            // The two moves cancel out, so a panel is back at its place every two seconds and does
            // not drift, however many iterations run.
            panel->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(1.0f, {5, 0}), MoveBy::create(1.0f, {-5, 0}))));
            for (int i = 0; i < kPerPanel; ++i) {
                Ptr<Sprite> s = Sprite::createWithSpriteFrame(card);
                s->setPosition(static_cast<float>(i) * 4, 0);
                s->setScale(0.6f);
                // Spreads three kinds of action over the 19 sprites of a panel: 7 rotate, 6 fade
                // and 6 scale.
                switch (i % 3) {
                    case 0:
                        s->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
                        break;
                    case 1:
                        s->runAction(RepeatForever::create(
                            Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f))));
                        break;
                    default:
                        // The cycle ends at 0.6, the scale set above, so it repeats without a
                        // jump.
                        s->runAction(RepeatForever::create(Sequence::create(
                            ScaleTo::create(0.3f, 0.7f), ScaleTo::create(0.3f, 0.6f), DelayTime::create(0.1f))));
                        break;
                }
                panel->addChild(s, i % 4);
            }
            scene->addChild(panel);
        }
        d.runWithScene(scene);
    }
    // Runs before the members are destroyed, so the Director is reset while the clock and renderer
    // still exist.
    ~Table() { Director::instance().reset(); }
};

// Each iteration advances the scene by a fixed 16667 microseconds, about 1/60 s, whatever time it
// really took. A one-second move thus spans about 60 iterations.
void BM_SceneFrame(benchmark::State& state) {
    Table table;
    Director& d = Director::instance();
    for (auto _ : state) d.stepFrame(Duration::micros(16667));
    state.counters["nodes"] = kPanels * (kPerPanel + 1);
    state.counters["actions"] = static_cast<double>(d.getActionManager().totalRunning());
    // Both counts accumulate over the frames, so their quotient is an average that does not depend
    // on the number of iterations.
    state.counters["sprites/frame"] =
        static_cast<double>(table.renderer.counts().sprites) / static_cast<double>(table.renderer.counts().frames);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

void BM_SceneStepOnly(benchmark::State& state) {
    Table table;
    Director& d = Director::instance();
    // Has to follow the construction of Table, which installs the null renderer. Without a
    // renderer the same stepFrame call leaves only the stepping to measure.
    d.setRenderer(nullptr);
    for (auto _ : state) d.stepFrame(Duration::micros(16667));
}
BENCHMARK(BM_SceneStepOnly)->Unit(benchmark::kMicrosecond);

// Draws without stepping, so the actions stand still and every iteration draws the same state.
// Together with the step-only figure it shows how the cost of a full frame divides.
void BM_SceneDrawOnly(benchmark::State& state) {
    Table table;
    Director& d = Director::instance();
    for (auto _ : state) d.drawScene();
}
BENCHMARK(BM_SceneDrawOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
