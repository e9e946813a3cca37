// The notice that the player's progress is not being saved, on the real screens drawn off screen
// with the generated pictures: it shows on the home screen and at the table while the profile's
// file refuses writes, and goes once they are written. The screenshots are written to
// <build>/screenshots/store-notice/.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl2/SdlPlatform.h"
#include "engine/backends/sdl2/SdlText.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Director.h"
#include "scenes/AppDelegate.h"
#include "scenes/GameIndex.h"
#include "scenes/GameIndexTags.h"
#include "scenes/GameMain.h"
#include "scenes/StoreNotice.h"
#include "testkit/RefusingStore.h"

namespace {

namespace H = tags::home;

// The game launched off screen on a profile whose file refuses writes while it is held.
class Launched {
public:
    Launched() : m_clock(engine::TimePoint::fromSeconds(1700000000)) {
        const std::string build = DDZ_BUILD_DIR;
        const char* src = std::getenv("DDZ_SOURCE_DIR");
        const std::string source = src ? src : ".";
        m_paths = engine::FileUtils::instance().searchPaths();
        engine::FileUtils::instance().setSearchPaths({build, build + "/res", source, source + "/res"});
        std::string why;
        m_platform = engine::SdlPlatform::openOffscreen(1125, 750, &why);
        if (!m_platform || !profile.store) {
            error = m_platform ? "no profile" : why;
            return;
        }
        m_platform->fonts().setDefaultFont(engine::findDefaultCjkFont());
        engine::Director& d = engine::Director::instance();
        d.reset();
        d.setVirtualClock(&m_clock);
        d.setFrameSize(m_platform->frameSize());
        if (!m_app.applicationDidFinishLaunching()) error = "the home screen could not be built";
        m_folder = build + "/screenshots/store-notice";
        std::filesystem::create_directories(m_folder);
    }
    ~Launched() {
        if (m_pixels) SDL_FreeSurface(m_pixels);
        engine::Director& d = engine::Director::instance();
        d.setRenderer(nullptr);
        d.reset();
        d.setVirtualClock(nullptr);
        engine::FileUtils::instance().setSearchPaths(m_paths);
    }

    void advance(double s) { engine::Director::instance().advance(engine::Duration::seconds(s)); }
    // Draws the scene, writes the screenshot `name`.png and keeps its pixels.
    void shoot(const std::string& name) {
        std::string why;
        EXPECT_TRUE(m_platform->screenshot(m_folder + "/" + name + ".png", &why)) << why;
        if (m_pixels) SDL_FreeSurface(m_pixels);
        m_pixels = m_platform->sdlRenderer().readPixels();
    }
    // How many pixels of the band the notice takes (its bottom 48 of the 750 rows, across the
    // middle) pass `test`.
    template <class Test>
    int inBand(Test test) const {
        int n = 0;
        for (int y = 702; y < 742; y += 2)
            for (int x = 300; x < 825; x += 3) {
                const auto* q = static_cast<const Uint8*>(m_pixels->pixels) + y * m_pixels->pitch + x * 3;
                n += test(q[0], q[1], q[2]);
            }
        return n;
    }
    StoreNotice* notice(engine::Node* screen) { return dynamic_cast<StoreNotice*>(screen->getChildByTag(StoreNotice::kTag)); }

    testkit::RefusingStore profile;  // the current store while it lives
    std::string error;

private:
    engine::VirtualClock m_clock;
    std::unique_ptr<engine::SdlPlatform> m_platform;
    std::vector<std::string> m_paths;
    std::string m_folder;
    AppDelegate m_app;
    SDL_Surface* m_pixels = nullptr;
};

bool dark(int r, int g, int b) { return r < 70 && g < 60 && b < 60; }
bool gold(int r, int g, int b) { return r > 200 && g > 160 && b < 170 && r > b + 60; }

TEST(StoreNotice, ShowsOnEveryScreenWhileTheProfileRefusesWritesAndGoesOnceTheyAreWritten) {
    Launched game;
    ASSERT_TRUE(game.error.empty()) << game.error;
    GameIndex& home = *GameIndex::getInstance();
    StoreNotice* atHome = game.notice(&home);
    ASSERT_NE(atHome, nullptr);
    game.advance(1.2);
    game.shoot("home-saved");
    EXPECT_FALSE(atHome->showing());
    EXPECT_EQ(game.inBand(dark), 0) << "nothing is drawn over the home screen's red";

    // Another program holds the file: the sound switch's setting is kept, not written.
    ASSERT_TRUE(game.profile.hold());
    engine::tapNode(*home.getChildByTag(H::SoundOn));
    ASSERT_GT(game.profile.store->unsaved(), 0u);
    game.shoot("home-unsaved");
    EXPECT_TRUE(atHome->showing());
    EXPECT_EQ(atHome->text(), StoreNotice::textFor(engine::StoreProblem::InUse));
    EXPECT_NE(atHome->text().find("进度未能保存"), std::string::npos);
    EXPECT_GT(game.inBand(dark), 500) << "the notice's bar";
    EXPECT_GT(game.inBand(gold), 50) << "the notice's words";

    // At the table it shows over the felt; the home screen's own is covered.
    engine::tapNode(*home.getChildByTag(H::Start));
    game.advance(0.6);
    GameMain* table = GameMain::getInstance();
    ASSERT_NE(table, nullptr);
    StoreNotice* atTable = game.notice(table);
    ASSERT_NE(atTable, nullptr);
    game.shoot("table-unsaved");
    EXPECT_TRUE(atTable->showing());
    EXPECT_TRUE(atTable->isVisibleInTree());
    EXPECT_FALSE(atHome->isVisibleInTree());
    EXPECT_GT(game.inBand(gold), 50);

    // Once the other program lets go, the kept changes are written and the notice goes.
    game.profile.release();
    ASSERT_TRUE(game.profile.store->finish());
    game.shoot("table-saved");
    EXPECT_FALSE(atTable->showing());
    EXPECT_EQ(game.inBand(gold), 0);
}

}  // namespace
