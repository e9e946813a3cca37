// The puzzle screens drawn by the software renderer off screen with the generated pictures,
// on the four screen shapes the game supports: the list with a solved puzzle's stars, a
// puzzle at the start, with the hint raised, in the middle of its line, solved, and lost. The
// pixels are checked where each screen must show something, and the screenshots are written
// to <build>/screenshots/puzzles/.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "engine/backends/sdl2/SdlPlatform.h"
#include "engine/backends/sdl2/SdlText.h"
#include "engine/scene/Sprite.h"
#include "tests/scenes/puzzles/PuzzleFixture.h"

namespace {

using namespace puzzletest;
namespace L = tags::puzzles::list;
using engine::Vec2;

struct Rgb {
    int r, g, b;
};

bool gold(Rgb c) { return c.r > 200 && c.g > 140 && c.b < 120; }
// The table's felt and the list's blue backdrop.
bool felt(Rgb c) { return c.g > c.r + 25 && c.g > c.b + 10; }
bool backdrop(Rgb c) { return c.b > c.r + 30 && c.b > c.g; }

class Shots {
public:
    explicit Shots(engine::Size frame) {
        std::string why;
        m_platform = engine::SdlPlatform::openOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height), &why);
        if (!m_platform) {
            error = why;
            return;
        }
        m_platform->fonts().setDefaultFont(engine::findDefaultCjkFont());
        m_folder = std::string(DDZ_BUILD_DIR) + "/screenshots/puzzles";
        m_prefix = std::to_string(static_cast<int>(frame.width)) + "x" + std::to_string(static_cast<int>(frame.height));
        std::filesystem::create_directories(m_folder);
    }
    ~Shots() {
        if (m_pixels) SDL_FreeSurface(m_pixels);
        engine::Director::instance().setRenderer(nullptr);
    }
    void shoot(const std::string& name) {
        engine::Director& d = engine::Director::instance();
        d.setRenderer(&m_platform->renderer());
        // Twice: a scaled picture is drawn from a prescaled copy from its second frame on.
        d.drawScene();
        d.drawScene();
        d.setRenderer(nullptr);
        if (m_pixels) SDL_FreeSurface(m_pixels);
        m_pixels = m_platform->sdlRenderer().readPixels();
        std::string why;
        EXPECT_TRUE(m_platform->screenshot(m_folder + "/" + m_prefix + "-" + name + ".png", &why)) << why;
    }
    // The colour at a point of the design, after the last shoot().
    Rgb at(Vec2 p) const {
        const engine::Rect vp = engine::Director::instance().getViewport();
        const engine::Size win = engine::Director::instance().getWinSize();
        const int x = std::clamp(static_cast<int>(vp.origin.x + p.x * vp.size.width / win.width), 0, m_pixels->w - 1);
        const int y = std::clamp(m_pixels->h - 1 - static_cast<int>(vp.origin.y + p.y * vp.size.height / win.height), 0,
                                 m_pixels->h - 1);
        const auto* q = static_cast<const Uint8*>(m_pixels->pixels) + y * m_pixels->pitch + x * 3;
        return {q[0], q[1], q[2]};
    }
    Rgb centre(const engine::Node* n) const { return at(n->convertToWorldSpaceAR({})); }

    std::string error;

private:
    std::unique_ptr<engine::SdlPlatform> m_platform;
    std::string m_folder, m_prefix;
    SDL_Surface* m_pixels = nullptr;
};

// The first puzzle of the list with three seats and a line of three plays or more: one whose
// middle shows every seat at work.
int showcase() {
    const std::vector<puzzle::Puzzle>& all = PuzzleCatalogue::shared().ordered();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].start.seats == 3 && all[i].difficulty.depth >= 3) return static_cast<int>(i);
    return 0;
}

class PuzzleShots : public testing::TestWithParam<engine::Size> {};

TEST_P(PuzzleShots, ListPlayAndResultShowWhatTheyMust) {
    Launched app(GetParam());
    ASSERT_TRUE(app.launched);
    Shots s(GetParam());
    ASSERT_TRUE(s.error.empty()) << s.error;
    PuzzleList& list = app.openList();
    const int place = showcase();
    const puzzle::Puzzle& chosen = PuzzleCatalogue::shared().ordered()[static_cast<size_t>(place)];
    list.showPage(place / PuzzleList::kPerPage);

    PuzzlePlay* play = list.openPlace(place);
    ASSERT_NE(play, nullptr);
    app.advance(0.3);
    s.shoot("start");
    for (int seat = 0; seat < chosen.start.seats; ++seat) {
        PuzzleHand* hand = play->hand(seat);
        ASSERT_GT(hand->count(), 0);
        EXPECT_FALSE(felt(s.centre(hand->card(hand->count() - 1)))) << "seat " << seat << "'s last card is drawn";
    }
    // (The hint button is as green as the felt.)
    for (int tag : {P::Pass, P::Reselect, P::Play}) EXPECT_FALSE(felt(s.centre(play->getChildByTag(tag)))) << tag;
    EXPECT_FALSE(felt(s.centre(play->getChildByTag(P::head(1)))));

    ASSERT_TRUE(press(*play, P::Hint));
    app.advance(0.3);
    s.shoot("hint");
    ASSERT_TRUE(press(*play, P::Play));
    untilPlayer(app, *play);
    ASSERT_EQ(play->state(), PuzzlePlay::State::Player);
    app.advance(0.3);
    s.shoot("mid-play");
    // Each computer seat's answer lies in front of it: cards, or its pass.
    for (int seat = 1; seat < chosen.start.seats; ++seat) {
        PuzzleHand* laid = play->played(seat);
        engine::Node* pass = play->getChildByTag(P::passBubble(seat));
        if (laid->count() > 0)
            EXPECT_FALSE(felt(s.centre(laid->card(laid->count() - 1)))) << "seat " << seat << "'s play is drawn";
        else
            EXPECT_TRUE(pass->isVisible() && !felt(s.centre(pass))) << "seat " << seat << "'s pass is shown";
    }

    playHints(app, *play);
    ASSERT_EQ(play->state(), PuzzlePlay::State::Won);
    app.advance(0.3);
    s.shoot("solved");
    engine::Node* result = play->getChildByTag(P::Result);
    ASSERT_NE(result, nullptr);
    for (int k = 0; k < 2; ++k) EXPECT_TRUE(gold(s.centre(result->getChildByTag(P::ResultStar0 + k)))) << "star " << k;

    ASSERT_TRUE(press(*play, P::Result, P::ToList));
    app.advance(0.3);
    s.shoot("list");
    engine::Node* tile = list.getChildByTag(L::cell(place % PuzzleList::kPerPage));
    EXPECT_FALSE(backdrop(s.centre(tile))) << "the tile is drawn";
    for (const auto& c : tile->getChildren())
        if (auto* star = dynamic_cast<engine::Sprite*>(c.get())) {
            EXPECT_TRUE(gold(s.centre(star))) << "its stars are lit";
        }
    EXPECT_FALSE(backdrop(s.centre(list.getChildByTag(L::Daily))));

    // A lost attempt: the first play that is not a winning one, then the first legal plays.
    play = list.openPlace(place);
    puzzle::Oracle oracle;
    const std::vector<PokeList> good = oracle.winningPlays(play->position());
    for (const PokeList& p : solver::legalPlays(play->position()))
        if (std::none_of(good.begin(), good.end(), [&](const PokeList& g) { return puzzle::sameValues(g, p); })) {
            ASSERT_TRUE(move(*play, p));
            break;
        }
    for (int turn = 0; turn < 40 && play->state() != PuzzlePlay::State::Lost; ++turn) {
        untilPlayer(app, *play);
        if (play->state() == PuzzlePlay::State::Player) {
            ASSERT_TRUE(move(*play, solver::legalPlays(play->position()).front()));
        }
    }
    ASSERT_EQ(play->state(), PuzzlePlay::State::Lost);
    app.advance(0.3);
    s.shoot("lost");
    result = play->getChildByTag(P::Result);
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(felt(s.centre(result->getChildByTag(P::LastGood))));
}

INSTANTIATE_TEST_SUITE_P(Shapes, PuzzleShots,
                         testing::Values(engine::Size{1125, 750}, engine::Size{1624, 750}, engine::Size{1024, 768},
                                         engine::Size{2340, 1080}),
                         [](const testing::TestParamInfo<engine::Size>& shape) {
                             return std::to_string(static_cast<int>(shape.param.width)) + "x" +
                                    std::to_string(static_cast<int>(shape.param.height));
                         });

}  // namespace
