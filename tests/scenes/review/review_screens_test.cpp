// The review's screens drawn off screen by the desktop renderer with the generated pictures, on
// a wide and a narrow window: the recent games dialog, a replay in the middle of its game and
// at its end. Each screenshot is written to <build>/screenshots/review/.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/sdl2/SdlPlatform.h"
#include "engine/backends/sdl2/SdlText.h"
#include "engine/input/TouchInjector.h"
#include "scenes/DialogPerson.h"
#include "scenes/GameIndexTags.h"
#include "scenes/GameMain.h"
#include "scenes/ReplayView.h"
#include "scenes/ReviewDialog.h"
#include "tests/scenes/review/ReviewFixture.h"

namespace reviewtest {
namespace {

class Pictures {
public:
    explicit Pictures(engine::Size frame)
        : game({DDZ_BUILD_DIR, std::string(DDZ_BUILD_DIR) + "/res", source(), source() + "/res"}) {
        std::string why;
        platform = engine::SdlPlatform::openOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height), &why);
        if (!platform) {
            error = why;
            return;
        }
        platform->fonts().setDefaultFont(engine::findDefaultCjkFont());
        folder = std::string(DDZ_BUILD_DIR) + "/screenshots/review";
        std::filesystem::create_directories(folder);
        name = std::to_string(static_cast<int>(frame.width)) + "x" + std::to_string(static_cast<int>(frame.height));
    }
    static std::string source() {
        const char* src = std::getenv("DDZ_SOURCE_DIR");
        return src ? src : ".";
    }
    void shoot(const std::string& what) {
        engine::Director& d = engine::Director::instance();
        d.setRenderer(&platform->renderer());
        d.drawScene();
        d.drawScene();
        d.setRenderer(nullptr);
        std::string why;
        EXPECT_TRUE(platform->screenshot(folder + "/" + what + "-" + name + ".png", &why)) << why;
    }

    Game game;
    std::unique_ptr<engine::SdlPlatform> platform;
    std::string folder, name, error;
};

class ReviewScreens : public testing::TestWithParam<engine::Size> {};

TEST_P(ReviewScreens, ReplayMidGame) {
    Pictures p(GetParam());
    ASSERT_TRUE(p.error.empty()) << p.error;
    playGames(p.game.keeper, 4);
    ASSERT_TRUE(p.game.launch(p.platform->frameSize()));
    p.game.advance(1);
    review::Loaded loaded = review::loadGames();
    ASSERT_EQ(loaded.games.size(), 4u);
    std::string why;
    ReplayView* view = ReplayView::open(loaded.games[1], &why);
    ASSERT_NE(view, nullptr) << why;
    for (int k = 0; k < 5; ++k) {
        view->goTo(k);
        p.shoot("step" + std::to_string(k));
    }
    view->goTo(view->replay().last() / 2);
    p.game.advance(0.3);
    p.shoot("replay");
    view->toEnd();
    p.game.advance(0.3);
    p.shoot("replay-end");
}

TEST_P(ReviewScreens, ListAndStatistics) {
    Pictures p(GetParam());
    ASSERT_TRUE(p.error.empty()) << p.error;
    playGames(p.game.keeper, 14);
    ASSERT_TRUE(p.game.launch(p.platform->frameSize()));
    p.game.advance(1.2);
    p.shoot("home");
    ReviewDialog* dialog = ReviewDialog::open();
    ASSERT_NE(dialog, nullptr);
    p.game.advance(0.5);
    p.shoot("list");
    dialog->showPage(2);
    p.shoot("list-last");
    dialog->close();
    engine::tapNode(*p.game.home().getChildByTag(tags::home::Start));
    p.game.advance(0.8);
    GameMain* table = GameMain::getInstance();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->dialogs().openPlayerInfo(0), nullptr);
    p.game.advance(0.5);
    p.shoot("player-info");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReviewScreens, testing::Values(engine::Size{1624, 750}, engine::Size{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
}  // namespace reviewtest
