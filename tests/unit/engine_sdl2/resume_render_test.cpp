// A game put back at the real table looks as it did when it was stored: the same cards in the
// hand at the same places, the plays on the table, the landlord's head, the bottom cards.
// With DDZ_SCREENSHOTS=DIR the frames are kept as DIR/stored.png, DIR/resumed-first-frame.png and
// DIR/resumed.png.

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "profile/GameRecords.h"
#include "scenes/AutoPlayer.h"
#include "scenes/CardSprite.h"
#include "scenes/GameIndex.h"
#include "scenes/GameMain.h"
#include "scenes/TableRunner.h"
#include "tests/unit/engine_sdl2/RenderFixture.h"

using namespace engine;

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

// Where each face-up card of the scene is, by code and by whether it lies in the hand's row.
struct Shown {
    std::map<int, Vec2> cards;
    int faces = 0;
};

Shown shownCards(Node& scene) {
    Shown s;
    forEachNode(&scene, [&](Node* n) {
        auto* card = dynamic_cast<CardSprite*>(n);
        if (!card || !card->isVisibleInTree() || card->code() < 0) return;
        const Vec2 p = card->convertToWorldSpace({0, 0});
        if (p.x < -50 || p.y < -50 || p.x > 1175 || p.y > 800) return;
        ++s.faces;
        s.cards[card->code()] = p;
    });
    return s;
}

// The picture of bottom card `j` in the top bar: its slot's sprites' frames.
std::string slotPicture(GameMain& table, int j) {
    std::string frames;
    forEachNode(table.getNodeByCSB(tags::table::TopBar, tags::table::BottomSmall0 + j), [&](Node* n) {
        if (auto* s = dynamic_cast<Sprite*>(n)) frames += s->getSpriteFrameName() + ";";
    });
    return frames;
}

class ResumeScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(DDZ_BINARY_DIR "/res/cardList.plist"))
            GTEST_SKIP() << "the generated resource set is not in the build tree";
        FileUtils::instance().setSearchPaths({DDZ_BINARY_DIR, DDZ_BINARY_DIR "/res", DDZ_SOURCE_DIR, DDZ_SOURCE_DIR "/res"});
        for (const char* atlas : {GameIndex::kButtonAtlas, GameIndex::kSpriteAtlas})
            ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(atlas)) << atlas;
        std::string why;
        platform = SdlPlatform::openOffscreen(1125, 750, &why);
        ASSERT_TRUE(platform) << why;
        platform->fonts().setDefaultFont(findDefaultCjkFont());
    }
    void TearDown() override { Store::setCurrent(nullptr); }

    // Draws the scene, and keeps the frame when asked to.
    void draw(const char* name) {
        Director& d = Director::instance();
        d.setFrameSize(platform->frameSize());
        d.setRenderer(&platform->renderer());
        d.drawScene();
        d.setRenderer(nullptr);
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> frame(platform->sdlRenderer().readPixels(), &SDL_FreeSurface);
        ASSERT_TRUE(frame);
        if (const char* dir = std::getenv("DDZ_SCREENSHOTS")) {
            EXPECT_EQ(IMG_SavePNG(frame.get(), (std::string(dir) + "/" + name + ".png").c_str()), 0) << IMG_GetError();
        }
    }

    std::unique_ptr<SdlPlatform> platform;
};

TEST_F(ResumeScreenshot, TheResumedTableShowsTheStoredMomentAsItWas) {
    std::string stored;
    Shown before;
    int boss = -1, current = -1;
    std::string bottom[3];
    {
        auto store = Store::inMemory();
        Store::setCurrent(store.get());
        TableRunner runner(1700000000);
        ASSERT_TRUE(runner.ok());
        PlayCounter count;
        runner.table().addEvents(&count);
        AutoPlayer seat0(runner.table());
        // Ten plays in, at a computer's turn: the stored moment has plays on the table.
        for (int steps = 0; (count.plays < 10 || runner.table().state().m_nCurrentPerson == 0) && steps < 100000; ++steps) {
            ASSERT_TRUE(seat0.act()) << seat0.error();
            runner.step();
        }
        Director::instance().advance(0.5f);  // the last play has landed; the computer thinks 2.0 s
        ASSERT_EQ(runner.table().state().m_nGameState, GameState::Playing);
        stored = record::gameInProgressText();
        boss = runner.table().state().m_nBoss;
        current = runner.table().state().m_nCurrentPerson;
        before = shownCards(runner.scene());
        for (int j = 0; j < 3; ++j) bottom[j] = slotPicture(runner.table(), j);
        draw("stored");
        runner.table().removeEvents(&count);
    }
    auto store = Store::inMemory();
    Store::setCurrent(store.get());
    store->startDraft();
    store->addToDraft(stored);
    TableRunner runner(1800000000);
    ASSERT_TRUE(runner.ok());
    GameMain& table = runner.table();
    ASSERT_TRUE(table.resumeStoredGame());
    // The bottom cards are in their slots from the first frame: no reveal with placeholders.
    Director::instance().advance(0.02f);
    draw("resumed-first-frame");
    for (int j = 0; j < 3; ++j) {
        Node* slot = table.getNodeByCSB(tags::table::TopBar, tags::table::BottomSmall0 + j);
        ASSERT_TRUE(slot);
        EXPECT_TRUE(slot->isVisible()) << "bottom card " << j;
        EXPECT_EQ(slotPicture(table, j), bottom[j]) << "bottom card " << j << " at once";
    }
    Director::instance().advance(1.6f);  // the plays have flown in
    EXPECT_EQ(table.state().m_nBoss, boss);
    EXPECT_EQ(table.state().m_nCurrentPerson, current);
    const Shown after = shownCards(runner.scene());
    draw("resumed");

    // Every card face shown at the stored moment is shown again, where it was.
    EXPECT_EQ(after.faces, before.faces);
    int placed = 0;
    for (const auto& [code, at] : before.cards) {
        const auto it = after.cards.find(code);
        ASSERT_NE(it, after.cards.end()) << "card " << code << " is not shown";
        EXPECT_NEAR(it->second.x, at.x, 2) << "card " << code;
        EXPECT_NEAR(it->second.y, at.y, 2) << "card " << code;
        ++placed;
    }
    EXPECT_GE(placed, table.state().m_vPersonPokes[0].size() + 1) << "the hand and a play on the table at least";
    // The landlord's head and the bottom cards in their slots.
    auto* head = dynamic_cast<Sprite*>(table.getNodeByCSB(tags::table::head(boss)));
    ASSERT_TRUE(head);
    EXPECT_NE(head->getSpriteFrameName().find("_LL"), std::string::npos) << head->getSpriteFrameName();
    for (int j = 0; j < 3; ++j) {
        Node* slot = table.getNodeByCSB(tags::table::TopBar, tags::table::BottomSmall0 + j);
        ASSERT_TRUE(slot);
        EXPECT_TRUE(slot->isVisible()) << "bottom card " << j;
        EXPECT_EQ(slotPicture(table, j), bottom[j]) << "bottom card " << j;
    }
}

}  // namespace
