// The real table drawn off screen with the generated pictures, mid-game: what a player must see
// is on the screen where the table put it.

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "engine/scene/Widget.h"
#include "scenes/AutoPlayer.h"
#include "scenes/CardSprite.h"
#include "scenes/GameIndex.h"
#include "scenes/GameMain.h"
#include "scenes/TableRunner.h"
#include "tests/unit/engine_sdl2/RenderFixture.h"

using namespace engine;
using rendertest::Rgb;

namespace {

class PlayCounter final : public TableEvents {
public:
    int plays = 0;
    void onPlay(int, const Card&, const Card*, int, int64_t) override { ++plays; }
};

void forEachNode(Node* n, const std::function<void(Node*)>& visit) {
    visit(n);
    for (const auto& c : n->getChildren()) forEachNode(c.get(), visit);
}

// A frame read back from the off-screen output, probed in design units (origin at the bottom left).
struct Frame {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{nullptr, &SDL_FreeSurface};
    Rgb at(Vec2 p) const {
        int x = static_cast<int>(p.x), y = 749 - static_cast<int>(p.y);
        const auto* px = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 3;
        return Rgb{px[0], px[1], px[2]};
    }
};

// The generated resources on the search paths, a profile in memory and a 1125 x 750 off-screen
// output with the CJK font.
class TableScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(DDZ_BINARY_DIR "/res/cardList.plist"))
            GTEST_SKIP() << "the generated resource set is not in the build tree";
        FileUtils::instance().setSearchPaths({DDZ_BINARY_DIR, DDZ_BINARY_DIR "/res", DDZ_SOURCE_DIR, DDZ_SOURCE_DIR "/res"});
        store = Store::inMemory();
        Store::setCurrent(store.get());
        std::string why;
        platform = SdlPlatform::openOffscreen(1125, 750, &why);
        ASSERT_TRUE(platform) << why;
        platform->fonts().setDefaultFont(findDefaultCjkFont());
    }
    void TearDown() override { Store::setCurrent(nullptr); }

    // Draws the director's scene as it stands and reads it back.
    Frame drawFrame() {
        Director& d = Director::instance();
        d.setRenderer(&platform->renderer());
        d.drawScene();
        d.setRenderer(nullptr);
        Frame frame;
        frame.surface.reset(platform->sdlRenderer().readPixels());
        return frame;
    }

    std::unique_ptr<Store> store;
    std::unique_ptr<SdlPlatform> platform;
};

TEST_F(TableScreenshot, MidGameShowsTheFeltTheHandAndThePlaysWhereTheTablePutThem) {
    {
        TableRunner runner(1700000000);
        ASSERT_TRUE(runner.ok());
        PlayCounter count;
        runner.table().addEvents(&count);
        AutoPlayer seat0(runner.table());
        Director& d = Director::instance();
        d.setFrameSize(platform->frameSize());
        for (int steps = 0; count.plays < 6 && steps < 100000; ++steps) {
            ASSERT_TRUE(seat0.act()) << seat0.error();
            runner.step();
        }
        d.advance(1.0f);  // the last play has landed
        const Frame frame = drawFrame();
        ASSERT_TRUE(frame.surface);
        auto at = [&](Vec2 p) { return frame.at(p); };

        // The felt: green around the middle of the table, between the seats' plays.
        for (Vec2 p : {Vec2{400, 300}, Vec2{750, 300}, Vec2{562, 230}}) {
            Rgb felt = at(p);
            EXPECT_GT(felt.g, felt.r + 30) << felt;
            EXPECT_GT(felt.g, felt.b + 30) << felt;
        }

        // Every card face shown: white near its left edge, halfway up, where no neighbour
        // covers it.
        int faces = 0, white = 0;
        forEachNode(&runner.scene(), [&](Node* n) {
            auto* card = dynamic_cast<CardSprite*>(n);
            if (!card || !card->isVisibleInTree() || card->code() < 0 || card->getOpacity() < 255) return;
            Size s = card->getContentSize();
            Vec2 p = card->convertToWorldSpace({s.width * 0.05f, s.height * 0.5f});
            if (p.x < 0 || p.y < 0 || p.x >= 1125 || p.y >= 750) return;
            ++faces;
            Rgb c = at(p);
            white += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
        });
        const int inHand = runner.table().state().m_vPersonPokes[0].size();
        EXPECT_GE(faces, inHand + 1);  // the hand and at least one play on the table
        EXPECT_GE(white * 10, faces * 9) << white << " of " << faces;
        runner.table().removeEvents(&count);
    }
}

// How far a colour is from grey: the spread of its channels.
int chroma(Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// The mean chroma of a button's picture, sampled on a grid over its middle band (the pill's
// fill around the label).
int meanChroma(const std::function<Rgb(Vec2)>& at, Node* button) {
    const Size s = button->getContentSize();
    int sum = 0, n = 0;
    for (float fx = 0.15f; fx <= 0.85f; fx += 0.1f)
        for (float fy = 0.25f; fy <= 0.75f; fy += 0.25f) {
            sum += chroma(at(button->convertToWorldSpace({s.width * fx, s.height * fy})));
            ++n;
        }
    return sum / n;
}

TEST_F(TableScreenshot, ADisabledPlayButtonIsGreyedBesideTheEnabledHint) {
    // The buttons' pictures come from the atlases the home screen loads for the table.
    for (const char* atlas : {GameIndex::kButtonAtlas, GameIndex::kSpriteAtlas})
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(atlas)) << atlas;
    {
        TableRunner runner(1700000000);
        ASSERT_TRUE(runner.ok());
        GameMain& table = runner.table();
        AutoPlayer seat0(table);
        Director& d = Director::instance();
        d.setFrameSize(platform->frameSize());
        auto* play = dynamic_cast<Widget*>(table.getNodeByCSB(10025, -1, -1));
        auto* hint = dynamic_cast<Widget*>(table.getNodeByCSB(10024, -1, -1));
        ASSERT_TRUE(play && hint);
        // Seat 0 bids and plays by itself until its turn shows the play buttons with nothing
        // selected: the play button is then disabled.
        auto waiting = [&] {
            return AutoPlayer::shown(play) && table.state().m_nCurrentPerson == 0 &&
                   table.state().m_nGameState == GameState::Playing && !play->isEnabled();
        };
        for (int steps = 0; !waiting() && steps < 100000; ++steps) {
            if (table.state().m_bReadyShown || table.state().m_nGameState != GameState::Playing ||
                table.state().m_nCurrentPerson != 0) {
                ASSERT_TRUE(seat0.act()) << seat0.error();
            }
            runner.step();
        }
        ASSERT_TRUE(waiting());
        ASSERT_TRUE(hint->isEnabled());
        const Frame frame = drawFrame();
        ASSERT_TRUE(frame.surface);
        auto at = [&](Vec2 p) { return frame.at(p); };
        const int played = meanChroma(at, play), hinted = meanChroma(at, hint);
        EXPECT_GT(hinted, 60) << "the enabled hint button keeps its colour";
        EXPECT_LT(played, 30) << "the disabled play button is drawn grey";
    }
}

}  // namespace
