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
#include "rules/HandType.h"
#include "scenes/CardSprite.h"
#include "scenes/GameMainSceneTags.h"
#include "scenes/ReplayView.h"
#include "scenes/ReviewDialog.h"
#include "scenes/ShortNotice.h"
#include "tests/scenes/review/ReviewFixture.h"
#include "tests/scenes/table/TableFixture.h"

namespace reviewtest {
namespace {

// Runs the game on an off-screen window and judges what was drawn from the pixels. The constructor
// opens the renderer; a test then launches the game, advances its clock and calls shoot(), which
// draws the scene, keeps the pixels and writes a PNG. The colour tests read those kept pixels, so
// they describe the last shot and need one to have been taken. The three tests mix this with
// checks on the scene's nodes: boxes say where something should be, colours whether it appeared
// there.
class Pictures {
public:
    // A fatal gtest assertion cannot be used in a constructor, so a failure to open the window is
    // kept in `error`. Each test asserts that it is empty before touching `platform`, which is
    // null in that case.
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
        // The frame size ends each file name, as in home-1624x750.png, so the shapes share one
        // folder without overwriting each other.
        name = std::to_string(static_cast<int>(frame.width)) + "x" + std::to_string(static_cast<int>(frame.height));
    }
    // Static because the constructor's initializer list calls it while `game` is still being
    // built. Without the environment variable the working directory stands in.
    static std::string source() {
        const char* src = std::getenv("DDZ_SOURCE_DIR");
        return src ? src : ".";
    }
    // The felt's greens, at a point of the design after the last shoot().
    bool felt(engine::Vec2 at) const {
        // Scales design units to output pixels and turns y over, since the design counts up from
        // the bottom and the surface's rows down from the top. A quarter of the way up a 750 pixel
        // high picture gives 187, hence row 750 - 1 - 187 = 562.
        const engine::Size win = engine::Director::instance().getWinSize();
        const int x = static_cast<int>(at.x * static_cast<float>(pixels->w) / win.width);
        const int y = pixels->h - 1 - static_cast<int>(at.y * static_cast<float>(pixels->h) / win.height);
        if (x < 0 || y < 0 || x >= pixels->w || y >= pixels->h) return false;
        // Three bytes a pixel in the order red, green, blue; rows are `pitch` bytes apart, which
        // may be more than w * 3.
        const auto* q = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch + x * 3;
        // The margins keep greys and whites out: (30, 110, 60) passes, while (255, 255, 255) fails
        // because green must beat red by more than 25.
        return q[1] > q[0] + 25 && q[1] > q[2] + 10;
    }
    bool fiery(engine::Vec2 at) const {
        const engine::Size win = engine::Director::instance().getWinSize();
        const int x = static_cast<int>(at.x * static_cast<float>(pixels->w) / win.width);
        const int y = pixels->h - 1 - static_cast<int>(at.y * static_cast<float>(pixels->h) / win.height);
        if (x < 0 || y < 0 || x >= pixels->w || y >= pixels->h) return false;
        const auto* q = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch + x * 3;
        // Bright orange to yellow: (255, 180, 40) passes, and white fails on its blue.
        return q[0] > 200 && q[1] > 120 && q[2] < 120;
    }
    bool warm(engine::Vec2 at) const {
        const engine::Size win = engine::Director::instance().getWinSize();
        const int x = static_cast<int>(at.x * static_cast<float>(pixels->w) / win.width);
        const int y = pixels->h - 1 - static_cast<int>(at.y * static_cast<float>(pixels->h) / win.height);
        if (x < 0 || y < 0 || x >= pixels->w || y >= pixels->h) return false;
        const auto* q = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch + x * 3;
        // The last condition demands a real tint: (240, 210, 120) passes, but the near grey (200,
        // 200, 165) fails because 200 is not above 205.
        return q[0] > 180 && q[1] > 150 && q[2] < 170 && q[0] > q[2] + 40;
    }
    bool blue(engine::Vec2 at) const {
        const engine::Size win = engine::Director::instance().getWinSize();
        const int x = static_cast<int>(at.x * static_cast<float>(pixels->w) / win.width);
        const int y = pixels->h - 1 - static_cast<int>(at.y * static_cast<float>(pixels->h) / win.height);
        const auto* q = static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch + x * 3;
        return q[2] > q[0] + 40;
    }
    void shoot(const std::string& what) {
        engine::Director& d = engine::Director::instance();
        d.setRenderer(&platform->renderer());
        // Drawn twice because the renderer may switch to a prescaled copy of a picture from its
        // second frame on; the pixels kept are those of the settled frame.
        d.drawScene();
        d.drawScene();
        d.setRenderer(nullptr);
        // The surface belongs to `pixels` from here on, and the reset frees the one from the
        // previous shot.
        pixels.reset(platform->sdlRenderer().readPixels());
        std::string why;
        EXPECT_TRUE(platform->screenshot(folder + "/" + what + "-" + name + ".png", &why)) << why;
    }

    Game game;
    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> pixels{nullptr, &SDL_FreeSurface};
    std::string folder, name, error;
};

class ReviewScreens : public testing::TestWithParam<engine::Size> {};

// The boxes, in window coordinates, of the cards a replay shows in its hands and plays.
std::vector<engine::Rect> cardBoxes(ReplayView& view) {
    // An area may also hold nodes that are not cards, so the cast picks out the card sprites.
    // Hidden cards are left out since they cannot cover anything.
    std::vector<engine::Rect> out;
    for (int s = 0; s < 3; ++s)
        for (int area : {tags::table::handArea(s), tags::table::playArea(s)})
            if (engine::Node* a = view.getNodeByCSB(area))
                for (const auto& child : a->getChildren())
                    if (dynamic_cast<CardSprite*>(child.get()) && child->isVisible()) out.push_back(scenetest::worldBox(child.get()));
    return out;
}

TEST_P(ReviewScreens, AReplayKeepsItsCardsClearOfItsControlsAndDrawsThem) {
    Pictures p(GetParam());
    ASSERT_TRUE(p.error.empty()) << p.error;
    playGames(4);
    ASSERT_TRUE(p.game.launch(p.platform->frameSize()));
    p.game.advance(1);
    const review::Loaded loaded = review::loadGames();
    ASSERT_EQ(loaded.games.size(), 4u);
    for (const review::Game& game : loaded.games) {
        std::string why;
        ReplayView* view = ReplayView::open(game, &why);
        ASSERT_NE(view, nullptr) << why;
        for (int k = 0; k <= view->replay().last(); ++k) {
            view->goTo(k);
            const std::vector<engine::Rect> cards = cardBoxes(*view);
            // Walks the tag values themselves, so the tags from kTagBack to kTagLeave must stay
            // consecutive and each must name a node under the controls.
            for (int tag = ReplayView::kTagBack; tag <= ReplayView::kTagLeave; ++tag) {
                engine::Node* control = view->getNodeByCSB(ReplayView::kTagControls, tag);
                // Which controls are shown can differ from step to step, and a hidden one cannot
                // collide with a card.
                if (!control->isVisible()) continue;
                for (const engine::Rect& card : cards)
                    EXPECT_FALSE(scenetest::overlap(scenetest::worldBox(control), card))
                        << "game " << game.number << " step " << k << ": control " << tag << " under a card";
            }
        }
        view->leave();
    }
    // A step onto a bomb shows the bomb's picture as the table does.
    bool bombShown = false;
    for (size_t g = 0; g < loaded.games.size() && !bombShown; ++g) {
        ReplayView* view = ReplayView::open(loaded.games[g], nullptr);
        ASSERT_NE(view, nullptr);
        for (int k = 1; k <= view->replay().last() && !bombShown; ++k) {
            const review::Event* e = view->replay().eventOf(k);
            // A step may have no event, and only a play of bomb type will do here.
            if (!e || e->kind != review::Kind::Play || e->type != HandType::Bomb) continue;
            // Goes to the step before and then moves forward, so that the bomb is reached by a
            // step and not by a jump. k starts at 1, so k - 1 is never below 0.
            view->goTo(k - 1);
            view->next();
            p.game.advance(0.9);
            engine::Node* picture = view->getChildByTag(8);
            ASSERT_NE(picture, nullptr) << "the bomb's picture runs";
            p.shoot("replay-bomb");
            const engine::Rect box = scenetest::worldBox(picture);
            // Samples a 9 by 9 grid that leaves out the box's edges: for a box 400 wide, the
            // columns lie 40 to 360 from its left. One fiery point is enough.
            int fire = 0;
            for (int i = 1; i < 10; ++i)
                for (int j = 1; j < 10; ++j)
                    fire += p.fiery({box.origin.x + box.size.width * static_cast<float>(i) / 10,
                                     box.origin.y + box.size.height * static_cast<float>(j) / 10});
            EXPECT_GT(fire, 0) << "the bomb's fire is drawn";
            bombShown = true;
        }
        view->leave();
    }
    EXPECT_TRUE(bombShown) << "these games have a bomb";

    // One game in the middle of its play, and at its end, drawn.
    ReplayView* view = ReplayView::open(loaded.games[1], nullptr);
    ASSERT_NE(view, nullptr);
    view->goTo(view->replay().last() / 2);
    p.game.advance(0.3);
    p.shoot("replay");
    // Looks at a point near the right edge, halfway up. A neighbouring card lying over it passes
    // too, since only bare felt fails.
    for (const engine::Rect& card : cardBoxes(*view))
        EXPECT_FALSE(p.felt(card.origin + engine::Vec2{card.size.width * 0.8f, card.size.height * 0.5f})) << "a card is drawn";
    view->toEnd();
    p.game.advance(0.3);
    p.shoot("replay-end");
    engine::Node* result = view->getNodeByCSB(ReplayView::kTagControls, ReplayView::kTagResult);
    ASSERT_TRUE(result->isVisible());
    // Compares the result's first child, not the box of the result node itself.
    for (const engine::Rect& card : cardBoxes(*view))
        EXPECT_FALSE(scenetest::overlap(scenetest::worldBox(result->getChildren().front().get()), card)) << "the result over a card";
}

TEST_P(ReviewScreens, ListAndStatistics) {
    Pictures p(GetParam());
    ASSERT_TRUE(p.error.empty()) << p.error;
    playGames(14);
    ASSERT_TRUE(p.game.launch(p.platform->frameSize()));
    p.game.advance(1.2);
    p.shoot("home");
    engine::Node* button = p.game.home().getChildByTag(tags::home::Review);
    ASSERT_NE(button, nullptr);
    const engine::Rect box = scenetest::worldBox(button);
    // The node's size and the pixels are checked separately: a button can have its full size in
    // the scene and still not appear in the picture.
    EXPECT_GT(box.size.width, 100) << "the recent games button has its picture";
    const engine::Vec2 middle{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    EXPECT_TRUE(p.blue(middle)) << "the recent games button is drawn";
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

// The table a killed run left, brought back with its notice.
TEST_P(ReviewScreens, AResumedGameSaysSo) {
    Pictures p(GetParam());
    ASSERT_TRUE(p.error.empty()) << p.error;
    ASSERT_TRUE(p.game.launch(p.platform->frameSize()));
    p.game.home()._GameStart();
    p.game.advance(0.6);
    GameMain::getInstance()->_GameReady();
    // Long enough for the deal to finish, yet short enough to stay in the bidding, which the state
    // check after the resume relies on.
    p.game.advance(8);
    // Drops the running scene without ending the game, so the second launch finds it unfinished in
    // the store.
    engine::Director::instance().reset();
    ASSERT_TRUE(p.game.launch(p.platform->frameSize()));
    p.game.advance(1);
    p.game.home()._GameStart();
    ASSERT_TRUE(GameMain::getInstance()->resumeStoredGame());  // as the game's session does
    p.game.advance(1);
    ShortNotice* notice = ShortNotice::on(*GameMain::getInstance());
    ASSERT_NE(notice, nullptr);
    p.shoot("resumed");
    // Put back during the bidding: the bottom cards lie face down where the deal left them.
    ASSERT_EQ(GameMain::getInstance()->state().m_nGameState, GameState::Bidding);
    // The three bottom cards carry consecutive tags from kTagDeck on.
    for (int j = 0; j < 3; ++j) {
        const engine::Node* card = GameMain::getInstance()->getChildByTag(GameMain::kTagDeck + j);
        ASSERT_NE(card, nullptr) << "bottom card " << j;
        EXPECT_TRUE(card->isVisible()) << "bottom card " << j;
    }
    // Its words, in the warm gold of the game's labels, drawn over the table.
    const engine::Rect box = scenetest::worldBox(notice->getChildren().back().get());
    // Letters are thin strokes, so the grid is finer than the one for the bomb: 39 by 7 points,
    // 273 in all, of which at least 6 must be warm.
    int gold = 0;
    for (int i = 1; i < 40; ++i)
        for (int j = 1; j < 8; ++j)
            gold += p.warm({box.origin.x + box.size.width * static_cast<float>(i) / 40,
                            box.origin.y + box.size.height * static_cast<float>(j) / 8});
    EXPECT_GT(gold, 5) << "the notice's words are drawn";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReviewScreens, testing::Values(engine::Size{1624, 750}, engine::Size{1024, 768}),
                         [](const auto& shape) {
                             // Names each run after its shape, such as 1024x768, where gtest would
                             // otherwise use a bare index.
                             return std::to_string(static_cast<int>(shape.param.width)) + "x" +
                                    std::to_string(static_cast<int>(shape.param.height));
                         });

}  // namespace
}  // namespace reviewtest
