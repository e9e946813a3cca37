// The game's screens when the window takes another shape while it runs: after the resize the
// home screen and the table (in the middle of a game, raised cards and all) are laid out, and
// drawn, as a game started in a window of the new shape lays them out and draws them.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Widget.h"
#include "scenes/AppDelegate.h"
#include "scenes/DialogLayer.h"
#include "scenes/GameIndex.h"
#include "scenes/GameIndexTags.h"
#include "scenes/GameMain.h"
#include "scenes/GameMainSceneTags.h"
#include "tests/unit/engine_sdl2/RenderFixture.h"

using namespace engine;
using rendertest::near;
using rendertest::Rgb;

namespace {

namespace T = tags::table;

// The whole game from its start-up, headless on the virtual clock, in a window of `frame`
// pixels, with a fresh profile.
class Game {
public:
    explicit Game(Size frame) : m_store(Store::inMemory()) {
        Store::setCurrent(m_store.get());
        Director& d = Director::instance();
        d.reset();
        d.setVirtualClock(&m_clock);
        d.setFrameSize(frame);
        m_launched = m_app.applicationDidFinishLaunching();
    }
    ~Game() {
        Director::instance().reset();
        Store::setCurrent(nullptr);
    }
    bool launched() const { return m_launched; }
    void advance(double seconds) { Director::instance().advance(Duration::seconds(seconds)); }
    // The window takes another shape, as the platform tells the director.
    void resize(Size frame) {
        Director::instance().setFrameSize(frame);
        m_app.applicationScreenSizeChanged(frame);
    }
    // Start, ready, a bid of 3 and the hint: seat 0 leads with the hint's cards raised.
    bool toSeat0sLead() {
        if (!tap(GameIndex::getInstance()->getChildByTag(tags::home::Start))) return false;
        advance(0.6);
        GameMain* table = GameMain::getInstance();
        if (!table || !tap(table->getNodeByCSB(T::Ready))) return false;
        for (int i = 0; i < 200; ++i) {
            advance(0.1);
            if (table->state().m_nGameState == GameState::Playing && table->state().m_nCurrentPerson == 0 && shown(table->getNodeByCSB(T::Play))) {
                tap(table->getNodeByCSB(T::Hint));
                advance(0.5);
                return true;
            }
            if (table->state().m_nCurrentPerson == 0 && shown(table->getNodeByCSB(T::bid(3)))) tap(table->getNodeByCSB(T::bid(3)));
        }
        return false;
    }
    static bool shown(Node* n) { return n && n->isVisibleInTree(); }
    static bool tap(Node* n) {
        if (!n) return false;
        tapNode(*n);
        return true;
    }

private:
    std::unique_ptr<Store> m_store;
    VirtualClock m_clock{TimePoint::fromSeconds(1700000000)};
    ::AppDelegate m_app;
    bool m_launched = false;
};

// The world boxes of the scene's shown nodes by tag path (paths that name one node only).
std::map<std::string, Rect> shownBoxes() {
    std::map<std::string, Rect> boxes;
    std::map<std::string, int> seen;
    std::function<void(Node*, const std::string&)> walk = [&](Node* n, const std::string& path) {
        if (!n->isVisible()) return;
        if (n->getParent()) {
            const Rect b = n->getBoundingBox();
            const Vec2 a = n->getParent()->convertToWorldSpace(b.origin);
            const Vec2 c = n->getParent()->convertToWorldSpace(b.origin + Vec2{b.size.width, b.size.height});
            boxes[path] = {std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y)};
            ++seen[path];
        }
        for (const auto& child : n->getChildren())
            walk(child.get(), path + "/" + std::to_string(child->getTag()) + typeid(*child).name());
    };
    walk(Director::instance().getRunningScene(), "");
    for (const auto& [path, n] : seen)
        if (n > 1) boxes.erase(path);
    return boxes;
}

struct Drawn {
    std::map<std::string, Rect> boxes;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> frame{nullptr, &SDL_FreeSurface};
};

// What the running scene shows in a window of `size`: its nodes and its pixels.
Drawn draw(Size size) {
    Drawn d;
    d.boxes = shownBoxes();
    std::string why;
    std::unique_ptr<SdlPlatform> platform =
        SdlPlatform::openOffscreen(static_cast<int>(size.width), static_cast<int>(size.height), &why);
    EXPECT_TRUE(platform) << why;
    if (!platform) return d;
    platform->fonts().setDefaultFont(findDefaultCjkFont());
    Director& director = Director::instance();
    director.setRenderer(&platform->renderer());
    director.drawScene();
    director.setRenderer(nullptr);
    d.frame.reset(platform->sdlRenderer().readPixels());
    return d;
}

// Node for node and pixel for pixel, the resized game against the fresh one.
void expectSame(const Drawn& resized, const Drawn& fresh, const std::string& what) {
    int compared = 0;
    for (const auto& [path, box] : fresh.boxes) {
        auto it = resized.boxes.find(path);
        if (it == resized.boxes.end()) {
            ADD_FAILURE() << what << ": " << path << " is not shown after the resize";
            continue;
        }
        const Rect& r = it->second;
        EXPECT_TRUE(std::abs(r.origin.x - box.origin.x) < 1 && std::abs(r.origin.y - box.origin.y) < 1 &&
                    std::abs(r.size.width - box.size.width) < 1 && std::abs(r.size.height - box.size.height) < 1)
            << what << ": " << path << " at (" << r.origin.x << ", " << r.origin.y << ") " << r.size.width << " x "
            << r.size.height << ", fresh at (" << box.origin.x << ", " << box.origin.y << ") " << box.size.width
            << " x " << box.size.height;
        ++compared;
    }
    EXPECT_GT(compared, 20) << what;
    ASSERT_TRUE(resized.frame && fresh.frame) << what;
    ASSERT_EQ(resized.frame->w, fresh.frame->w);
    ASSERT_EQ(resized.frame->h, fresh.frame->h);
    int differ = 0;
    for (int y = 0; y < fresh.frame->h; ++y)
        for (int x = 0; x < fresh.frame->w; ++x) {
            const auto* a = static_cast<const Uint8*>(resized.frame->pixels) + y * resized.frame->pitch + x * 3;
            const auto* b = static_cast<const Uint8*>(fresh.frame->pixels) + y * fresh.frame->pitch + x * 3;
            differ += near({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, 24) ? 0 : 1;
        }
    EXPECT_LT(differ, fresh.frame->w * fresh.frame->h / 1000) << what << ": " << differ << " pixels differ";
}

struct Shapes {
    Size from, to;
};
std::ostream& operator<<(std::ostream& os, const Shapes& s) {
    return os << s.from.width << "x" << s.from.height << " to " << s.to.width << "x" << s.to.height;
}

class Relayout : public ::testing::TestWithParam<Shapes> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(DDZ_BINARY_DIR "/res/cardList.plist"))
            GTEST_SKIP() << "the generated resource set is not in the build tree";
        m_saved = FileUtils::instance().searchPaths();
        FileUtils::instance().setSearchPaths({DDZ_BINARY_DIR, DDZ_BINARY_DIR "/res", DDZ_SOURCE_DIR, DDZ_SOURCE_DIR "/res"});
    }
    void TearDown() override { FileUtils::instance().setSearchPaths(m_saved); }
    std::vector<std::string> m_saved;
};

TEST_P(Relayout, TheHomeScreenFollowsTheWindowsShape) {
    const Shapes s = GetParam();
    Drawn resized, fresh;
    {
        Game game(s.from);
        ASSERT_TRUE(game.launched());
        game.advance(0.5);
        game.resize(s.to);
        game.advance(1.5);
        EXPECT_EQ(Director::instance().getWinSize(), ::AppDelegate::adaptedDesignSize(s.to));
        resized = draw(s.to);
    }
    {
        // A resize across the width that chooses the other home layout loads that one, whose
        // decorations start their show at the resize: the fresh game is that much younger.
        const bool otherLayout = GameIndex::layoutFor(::AppDelegate::adaptedDesignSize(s.from).width) !=
                                 GameIndex::layoutFor(::AppDelegate::adaptedDesignSize(s.to).width);
        Game game(s.to);
        ASSERT_TRUE(game.launched());
        game.advance(otherLayout ? 1.5 : 2.0);
        fresh = draw(s.to);
    }
    expectSame(resized, fresh, "home");
}

// In the middle of a game, with a dialog open over the table: the game goes on where it was.
TEST_P(Relayout, TheTableFollowsTheWindowsShapeInTheMiddleOfAGame) {
    const Shapes s = GetParam();
    Drawn resized, fresh;
    auto play = [](Game& game, const std::function<void()>& between) {
        ASSERT_TRUE(game.launched());
        game.advance(1.0);
        ASSERT_TRUE(game.toSeat0sLead());
        GameMain& table = *GameMain::getInstance();
        int raised = 0;
        for (bool f : table.state().m_selectFlags) raised += f ? 1 : 0;
        ASSERT_GT(raised, 0) << "the hint raised cards";
        between();
        ASSERT_NE(table.dialogs().openPlayerInfo(0), nullptr);
        game.advance(1.0);
        EXPECT_EQ(table.state().m_nCurrentPerson, 0);
        int still = 0;
        for (bool f : table.state().m_selectFlags) still += f ? 1 : 0;
        EXPECT_EQ(still, raised) << "the raised cards stay raised";
    };
    {
        Game game(s.from);
        play(game, [&] { game.resize(s.to); });
        resized = draw(s.to);
    }
    {
        Game game(s.to);
        play(game, [] {});
        fresh = draw(s.to);
    }
    expectSame(resized, fresh, "table");
}

INSTANTIATE_TEST_SUITE_P(Shapes, Relayout,
                         ::testing::Values(Shapes{{1125, 750}, {1024, 768}}, Shapes{{1125, 750}, {2340, 1080}},
                                           Shapes{{2340, 1080}, {1024, 768}}, Shapes{{1024, 768}, {1624, 750}}));

}  // namespace
