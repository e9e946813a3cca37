// A whole game on the real screens, drawn by the software renderer off screen with the
// generated pictures, on the four screen shapes the game supports. At the moments a player
// would look (home, the deal, the bidding, a play, the human's turn under a straight's
// animation, a bomb, the end) the test checks the scene for what it must show and the
// pixels where it must show it, and writes the screenshot to <build>/screenshots/<shape>/.
// The pictures are the ones the build generates into <build>/res.
//
// Seat 0 is played by the computer; the games of the first start times are played until one
// has a bomb, and the first that makes seat 1 the landlord shows the mark beside its head.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl2/SdlPlatform.h"
#include "engine/backends/sdl2/SdlText.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "engine/input/TouchInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextWidgets.h"
#include "rules/AIUtil.h"
#include "rules/HandType.h"
#include "scenes/AppDelegate.h"
#include "scenes/AutoPlayer.h"
#include "scenes/DialogSucceed.h"
#include "scenes/GameIndex.h"
#include "scenes/GameIndexTags.h"
#include "scenes/GameMain.h"
#include "scenes/GameMainSceneTags.h"

namespace {

namespace H = tags::home;
namespace T = tags::table;
using engine::Vec2;

struct Rgb {
    int r, g, b;
};

// The felt's greens: more green than red and blue by a margin.
bool felt(Rgb c) { return c.g > c.r + 25 && c.g > c.b + 10; }
bool whiteish(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }

class Shot : private TableEvents {
public:
    // `launchedAt`: the frame size the game starts in, when the output is later another one
    // (a window resized while the game runs).
    explicit Shot(engine::Size frame, engine::Size launchedAt = {}) : m_clock(engine::TimePoint::fromSeconds(1700000000)) {
        const char* src = std::getenv("DDZ_SOURCE_DIR");
        m_build = DDZ_BUILD_DIR;
        const std::string source = src ? src : ".";
        m_paths = engine::FileUtils::instance().searchPaths();
        engine::FileUtils::instance().setSearchPaths({m_build, m_build + "/res", source, source + "/res"});
        std::string why;
        m_platform = engine::SdlPlatform::openOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height), &why);
        if (!m_platform) {
            error = why;
            return;
        }
        m_platform->fonts().setDefaultFont(engine::findDefaultCjkFont());
        engine::Store::setCurrent(m_store.get());
        engine::Director& d = engine::Director::instance();
        d.reset();
        d.setVirtualClock(&m_clock);
        d.setFrameSize(launchedAt.width > 0 ? launchedAt : m_platform->frameSize());
        if (!m_app.applicationDidFinishLaunching()) error = "the home screen could not be built";
        d.setFrameSize(m_platform->frameSize());
        m_folder = m_build + "/screenshots/" + std::to_string(static_cast<int>(frame.width)) + "x" +
                   std::to_string(static_cast<int>(frame.height));
        std::filesystem::create_directories(m_folder);
    }
    ~Shot() override {
        if (m_pixels) SDL_FreeSurface(m_pixels);
        if (GameMain* t = GameMain::getInstance()) t->removeEvents(this);
        engine::Director& d = engine::Director::instance();
        d.setRenderer(nullptr);
        d.reset();
        d.setVirtualClock(nullptr);
        engine::Store::setCurrent(nullptr);
        engine::FileUtils::instance().setSearchPaths(m_paths);
    }

    GameIndex& home() { return *GameIndex::getInstance(); }
    GameMain& table() { return *GameMain::getInstance(); }
    void advance(double s) { engine::Director::instance().advance(engine::Duration::seconds(s)); }

    void startTable() {
        engine::tapNode(*home().getChildByTag(H::Start));
        advance(0.6);
        table().addEvents(this);
        m_seat0 = std::make_unique<AutoPlayer>(table());
        m_seat0->setStartGames(false);
    }
    // Seat 0 acts and the table runs until `done` or `limit` seconds of table time.
    template <class Done>
    bool playUntil(Done done, double limit = 600) {
        for (double t = 0; t < limit; t += 0.05) {
            if (done()) return true;
            if (DialogSucceed* dialog = table().dialogs().resultDialog(); dialog && dialog->isShown())
                return false;
            if (!m_seat0->act()) return false;
            advance(0.05);
        }
        return done();
    }
    // Draws the scene, keeps its pixels and writes the screenshot `name`.png.
    void shoot(const std::string& name) {
        engine::Director& d = engine::Director::instance();
        d.setRenderer(&m_platform->renderer());
        d.drawScene();
        d.setRenderer(nullptr);
        if (m_pixels) SDL_FreeSurface(m_pixels);
        m_pixels = m_platform->sdlRenderer().readPixels();
        std::string why;
        EXPECT_TRUE(m_platform->screenshot(m_folder + "/" + name + ".png", &why)) << why;
    }
    // The colour at a point of the design, after the last shoot().
    Rgb at(Vec2 p) const {
        const engine::Size win = engine::Director::instance().getWinSize();
        const int x = static_cast<int>(p.x * static_cast<float>(m_pixels->w) / win.width);
        const int y = m_pixels->h - 1 - static_cast<int>(p.y * static_cast<float>(m_pixels->h) / win.height);
        const auto* q = static_cast<const Uint8*>(m_pixels->pixels) + y * m_pixels->pitch + x * 3;
        return {q[0], q[1], q[2]};
    }
    // The colour of an output pixel (from the top left), after the last shoot().
    Rgb pixel(int x, int y) const {
        const auto* q = static_cast<const Uint8*>(m_pixels->pixels) + y * m_pixels->pitch + x * 3;
        return {q[0], q[1], q[2]};
    }
    Vec2 centre(const engine::Node* n) const { return n->convertToWorldSpaceAR({}); }
    // Whether some pixel inside a node's box (sampled on a grid) passes `test`.
    template <class Test>
    bool anyIn(const engine::Node* n, Test test) const {
        const engine::Size s = n->getContentSize();
        for (int i = 1; i < 10; ++i)
            for (int j = 1; j < 10; ++j)
                if (test(at(n->convertToWorldSpace({s.width * static_cast<float>(i) / 10, s.height * static_cast<float>(j) / 10}))))
                    return true;
        return false;
    }

    // The pixels of the middle of a node's box (its middle 40 % across, 60 % up: inside a
    // button's rounded ends), row by row, after the last shoot().
    std::string pixelsIn(const engine::Node* n) const {
        const engine::Size win = engine::Director::instance().getWinSize();
        const engine::Size size = n->getContentSize();
        const Vec2 a = n->convertToWorldSpace({0.3f * size.width, 0.2f * size.height});
        const Vec2 b = n->convertToWorldSpace({0.7f * size.width, 0.8f * size.height});
        const int x0 = std::max(0, static_cast<int>(std::min(a.x, b.x) * static_cast<float>(m_pixels->w) / win.width));
        const int x1 = std::min(m_pixels->w - 1, static_cast<int>(std::max(a.x, b.x) * static_cast<float>(m_pixels->w) / win.width));
        const int y0 = std::max(0, m_pixels->h - 1 - static_cast<int>(std::max(a.y, b.y) * static_cast<float>(m_pixels->h) / win.height));
        const int y1 = std::min(m_pixels->h - 1, m_pixels->h - 1 - static_cast<int>(std::min(a.y, b.y) * static_cast<float>(m_pixels->h) / win.height));
        std::string out;
        for (int y = y0; y <= y1; ++y)
            out.append(static_cast<const char*>(m_pixels->pixels) + y * m_pixels->pitch + x0 * 3,
                       static_cast<size_t>(x1 - x0 + 1) * 3);
        return out;
    }
    // The widest run of pixel columns without white between the first and the last white
    // column of a number label, over the white's height: how far apart its figures stand.
    double figureGap(const engine::Node* label) const {
        const engine::Size win = engine::Director::instance().getWinSize();
        const engine::Size s = label->getContentSize();
        const Vec2 a = label->convertToWorldSpace({0, 0}), b = label->convertToWorldSpace({s.width, s.height});
        const int x0 = static_cast<int>(a.x * static_cast<float>(m_pixels->w) / win.width);
        const int x1 = static_cast<int>(b.x * static_cast<float>(m_pixels->w) / win.width);
        const int y0 = m_pixels->h - 1 - static_cast<int>(b.y * static_cast<float>(m_pixels->h) / win.height);
        const int y1 = m_pixels->h - 1 - static_cast<int>(a.y * static_cast<float>(m_pixels->h) / win.height);
        int first = -1, gap = 0, run = 0, top = y1, bottom = y0;
        for (int x = x0; x <= x1; ++x) {
            bool white = false;
            for (int y = y0; y <= y1; ++y)
                if (whiteish(pixel(x, y))) {
                    white = true;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            if (!white) {
                ++run;
                continue;
            }
            if (first < 0) first = x;
            else if (run > gap) gap = run;
            run = 0;
        }
        return first < 0 || bottom <= top ? 1e9 : static_cast<double>(gap) / (bottom - top + 1);
    }

    int bombs = 0;
    int lastPlaySeat = -1;
    std::string error;

private:
    void onPlay(int seat, const Card& card, const Card*, int, int64_t) override {
        lastPlaySeat = seat;
        if (AIUtil::getPokeType(card.pokes.begin(), card.pokes.end()) == HandType::Bomb) ++bombs;
    }

    engine::VirtualClock m_clock;
    std::unique_ptr<engine::Store> m_store = engine::Store::inMemory();
    std::unique_ptr<engine::SdlPlatform> m_platform;
    std::vector<std::string> m_paths;
    std::string m_build, m_folder;
    AppDelegate m_app;
    std::unique_ptr<AutoPlayer> m_seat0;
    SDL_Surface* m_pixels = nullptr;
};

class Screenshots : public testing::TestWithParam<engine::Size> {};

TEST_P(Screenshots, AGameShowsWhatItMust) {
    Shot s(GetParam());
    ASSERT_TRUE(s.error.empty()) << s.error;

    s.advance(1.2);
    s.shoot("home");
    EXPECT_FALSE(felt(s.at(s.centre(s.home().getChildByTag(H::Start))))) << "the start button is drawn";
    const Rgb start = s.at(s.centre(s.home().getChildByTag(H::Start)));
    EXPECT_GT(start.r, start.b + 60) << "the start button is orange";

    s.startTable();
    GameMain& t = s.table();
    engine::tapNode(*t.getNodeByCSB(T::Ready));
    s.advance(1.3);
    s.shoot("deal");
    // Mid-deal: the fan of backs still stands over the felt at three quarters up.
    const engine::Size win = engine::Director::instance().getWinSize();
    EXPECT_FALSE(felt(s.at({win.width / 2, 0.75f * win.height})));
    s.advance(1.5);
    ASSERT_EQ(t.state().m_nGameState, GameState::Bidding) << "the bidding has started";
    for (int seat = 1; seat <= 2; ++seat) {
        auto* count = dynamic_cast<engine::TextAtlas*>(t.getNodeByCSB(T::head(seat), T::cardCountGroup(seat), T::cardCount(seat)));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getString(), "17") << "seat " << seat;
    }
    s.shoot("dealt");
    for (int seat = 1; seat <= 2; ++seat) {
        engine::Node* count = t.getNodeByCSB(T::head(seat), T::cardCountGroup(seat), T::cardCount(seat));
        EXPECT_TRUE(s.anyIn(count, whiteish)) << "seat " << seat << "'s count is drawn";
        // "17" reads as one number: its figures stand closer than 0.4 of their height.
        EXPECT_LT(s.figureGap(count), 0.4) << "seat " << seat << "'s 17";
    }
    engine::Node* hand = t.getNodeByCSB(T::handArea(0));
    int cards = 0;
    for (const auto& card : hand->getChildren()) {
        if (card->getTag() < T::HandCard0 || card->getTag() >= T::HandCard0 + 20) continue;  // the layout's own
        ++cards;
        const engine::Rect box = card->getBoundingBox();
        const Vec2 left = hand->convertToWorldSpace(box.origin);
        EXPECT_GE(left.x, 0);
        EXPECT_LE(left.x + box.size.width, win.width + 0.5f);
    }
    EXPECT_EQ(cards, 17);
    for (float x : {t.hands().handAnchor(0).x + 10, 0.0f, t.hands().handAnchor(1).x + 60})
        EXPECT_FALSE(felt(s.at(hand->convertToWorldSpace({x, t.hands().handAnchor(0).y}))))
            << "the hand's cards are drawn at " << x;

    // The first bid shows its bubble.
    ASSERT_TRUE(s.playUntil([&] {
        for (int seat = 0; seat < 3; ++seat)
            if (t.getNodeByCSB(T::head(seat), T::bubble(seat))->isVisibleInTree()) return true;
        return false;
    }));
    s.advance(0.2);
    s.shoot("bidding");
    for (int seat = 0; seat < 3; ++seat) {
        engine::Node* bubble = t.getNodeByCSB(T::head(seat), T::bubble(seat), T::bubblePicture(seat));
        if (bubble->isVisibleInTree()) {
            EXPECT_TRUE(s.anyIn(bubble, whiteish)) << "seat " << seat << "'s bubble is drawn";
        }
    }

    // The first play of the landlord.
    ASSERT_TRUE(
        s.playUntil([&] { return t.state().m_nGameState == GameState::Playing && s.lastPlaySeat >= 0; }));
    s.advance(0.3);
    s.shoot("play");
    const int boss = t.state().m_nBoss;
    engine::Node* played = t.getNodeByCSB(T::playArea(s.lastPlaySeat));
    ASSERT_FALSE(played->getChildren().empty());
    EXPECT_FALSE(felt(s.at(s.centre(played->getChildren().back().get())))) << "the play is drawn";
    if (s.lastPlaySeat == boss) {
        // The landlord's mark on the last card of its play, beside its head (right of the left
        // head, left of the right head, over the middle for the player).
        engine::Node* last = played->getChildren().back().get();
        ASSERT_FALSE(last->getChildren().empty()) << "the landlord's play carries the mark";
        const Vec2 mark = s.centre(last->getChildren().back().get());
        const Vec2 head = s.centre(t.getNodeByCSB(T::head(boss)));
        if (boss == 1) {
            EXPECT_LT(mark.x, head.x);
            EXPECT_GT(mark.x, head.x - 250);
        } else if (boss == 2) {
            EXPECT_GT(mark.x, head.x);
            EXPECT_LT(mark.x, head.x + 250);
        }
        if (boss != 0) {
            EXPECT_NEAR(mark.y, head.y, 120);
        }
        EXPECT_FALSE(felt(s.at(mark))) << "the mark is drawn";
    }

    // A straight played just before the human's turn: its animation runs under the human's
    // buttons, which look the same with and without it.
    ASSERT_TRUE(s.playUntil([&] {
        return t.state().m_nGameState == GameState::Playing && t.state().m_nCurrentPerson == 0 &&
               t.getNodeByCSB(T::Play)->isVisibleInTree();
    }));
    // Drawn twice: on a scaled screen the renderer draws a picture that keeps its scale from a
    // prescaled copy from its second frame on, which differs from the first in its last bits.
    s.shoot("turn");
    s.shoot("turn");
    const std::vector<int> buttons = {T::Pass, T::Reselect, T::Hint, T::Play, T::AutoPlay};
    std::vector<std::string> plain;
    for (int tag : buttons) plain.push_back(s.pixelsIn(t.getNodeByCSB(tag)));
    t.effects().showSpecialTypeAnimation(HandType::Straight);
    s.advance(0.5 + 0.6);  // the human's turn starts it half a second late; its word is in by 0.6 s
    ASSERT_NE(t.getChildByTag(T::LayerSpecial), nullptr) << "the straight's animation runs";
    s.shoot("straight");
    s.shoot("straight");
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_TRUE(s.pixelsIn(t.getNodeByCSB(buttons[i])) == plain[i]) << "button " << buttons[i] << " under the straight";
    s.advance(1.2);

    // On to the end, shooting the first bomb's animation as it runs.
    bool bombShot = false;
    auto untilEnd = [&] {
        if (!bombShot && s.bombs > 0) {
            s.advance(0.9);
            engine::Node* special = t.getChildByTag(T::LayerSpecial);
            EXPECT_NE(special, nullptr) << "the bomb's animation runs";
            s.shoot("bomb");
            if (special) {
                EXPECT_TRUE(s.anyIn(special, [](Rgb c) { return c.r > 200 && c.g > 120 && c.b < 120; }))
                    << "the bomb's fire is drawn";
            }
            bombShot = true;
        }
        return t.state().m_nGameState == GameState::Over;
    };
    ASSERT_TRUE(s.playUntil(untilEnd));
    s.advance(1.5);
    s.shoot("end");
    // The computer hands lie face up, each card drawn.
    for (int seat = 1; seat <= 2; ++seat) {
        engine::Node* area = t.getNodeByCSB(T::handArea(seat));
        EXPECT_EQ(area->getChildren().size(), t.state().m_vPersonPokes[seat].size()) << "seat " << seat;
        for (const auto& card : area->getChildren()) EXPECT_FALSE(felt(s.at(s.centre(card.get()))));
    }
    s.advance(3.0);
    s.shoot("result");
    ASSERT_NE(t.dialogs().resultDialog(), nullptr);
    EXPECT_TRUE(t.dialogs().resultDialog()->isShown());

    // Further games until one has had a bomb.
    for (int game = 1; game < 30 && !bombShot; ++game) {
        engine::tapNode(*t.dialogs().resultDialog()->continueButton());
        engine::tapNode(*t.getNodeByCSB(T::Ready));
        ASSERT_TRUE(s.playUntil(untilEnd)) << "game " << game;
        s.advance(4.5);
    }
    EXPECT_TRUE(bombShot);
}

// A window made wider or narrower while the table is up shows the whole design between black
// bars: the top bar's backing, wider than the design, stops at the design's edge.
TEST(Screenshots, AResizedWindowKeepsItsLetterboxBarsBlack) {
    const struct {
        engine::Size output;
        bool sideBars;
    } cases[] = {{{1624, 750}, true}, {{1000, 750}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output.width);
        Shot s(c.output, {1125, 750});
        ASSERT_TRUE(s.error.empty()) << s.error;
        s.startTable();
        s.shoot(std::string("resized-") + std::to_string(static_cast<int>(c.output.width)));
        const engine::Rect vp = engine::Director::instance().getViewport();
        const int w = static_cast<int>(c.output.width), h = static_cast<int>(c.output.height);
        auto black = [](Rgb p) { return p.r < 8 && p.g < 8 && p.b < 8; };
        int inBars = 0, lit = 0;
        for (int x = 0; x < w; x += 7)
            for (int y = 0; y < h; y += 5) {
                const bool bar = c.sideBars ? (x < vp.minX() - 1 || x > vp.maxX() + 1)
                                            : (y < h - vp.maxY() - 1 || y > h - vp.minY() + 1);
                if (!bar) continue;
                ++inBars;
                lit += black(s.pixel(x, y)) ? 0 : 1;
            }
        EXPECT_GT(inBars, 100) << "the viewport leaves bars";
        EXPECT_EQ(lit, 0) << "pixels drawn in the bars";
        EXPECT_FALSE(black(s.pixel(w / 2, static_cast<int>(h - vp.maxY()) + 10))) << "the top bar is drawn";
    }
}

// The straight's animation shows the same five cards whatever straight was played: their faces
// name no rank, so the cards of one suit are one picture (and the two suits differ).
TEST(Screenshots, TheStraightsCardsNameNoRank) {
    const std::string build = DDZ_BUILD_DIR;
    const std::vector<std::string> saved = engine::FileUtils::instance().searchPaths();
    engine::FileUtils::instance().setSearchPaths({build, build + "/res"});
    std::string why;
    std::unique_ptr<engine::SdlPlatform> platform = engine::SdlPlatform::openOffscreen(500, 130, &why);
    ASSERT_TRUE(platform) << why;
    ASSERT_TRUE(engine::SpriteFrameCache::instance().addSpriteFramesWithFile("action_straight/skeleton.atlas"));
    engine::Director& d = engine::Director::instance();
    d.reset();
    d.setFrameSize(platform->frameSize());
    d.setDesignResolutionSize(500, 130);
    engine::Ptr<engine::Scene> scene = engine::Scene::create();
    for (int k = 0; k < 5; ++k) {
        engine::Ptr<engine::Sprite> card =
            engine::Sprite::createWithSpriteFrameName("straight_card" + std::to_string(k) + ".png");
        ASSERT_GT(card->getContentSize().width, 0) << k;
        card->setAnchorPoint({0, 0});
        card->setPosition(static_cast<float>(10 + 95 * k), 10);
        scene->addChild(card);
    }
    d.runWithScene(scene);
    d.setRenderer(&platform->renderer());
    d.drawScene();
    d.setRenderer(nullptr);
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> frame(platform->sdlRenderer().readPixels(), &SDL_FreeSurface);
    ASSERT_TRUE(frame);
    // The pixels of card k's cell, row by row.
    auto cell = [&](int k) {
        std::string pixels;
        for (int y = 10; y < 120; ++y)
            pixels.append(static_cast<const char*>(frame->pixels) + y * frame->pitch + (10 + 95 * k) * 3, 80 * 3);
        return pixels;
    };
    EXPECT_EQ(cell(0), cell(2));
    EXPECT_EQ(cell(0), cell(4));
    EXPECT_EQ(cell(1), cell(3));
    EXPECT_NE(cell(0), cell(1)) << "two suits";
    std::filesystem::create_directories(build + "/screenshots");
    EXPECT_TRUE(platform->screenshot(build + "/screenshots/straight-cards.png", &why)) << why;
    d.reset();
    engine::FileUtils::instance().setSearchPaths(saved);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Screenshots,
                         testing::Values(engine::Size{1125, 750}, engine::Size{1624, 750}, engine::Size{1024, 768},
                                         engine::Size{2340, 1080}),
                         [](const testing::TestParamInfo<engine::Size>& shape) {
                             return std::to_string(static_cast<int>(shape.param.width)) + "x" +
                                    std::to_string(static_cast<int>(shape.param.height));
                         });

}  // namespace
