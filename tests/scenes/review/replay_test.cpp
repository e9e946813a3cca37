// The replay of a kept game against the game itself, headless: games are played at the real
// table, and what the table showed (the player's hand, each seat's play lying on the table)
// and held (every hand) at each step, and what it said for each bid and play, is what the
// replay shows and says, step by step, forward and back.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundEngine.h"
#include "engine/input/TouchInjector.h"
#include "scenes/CardSprite.h"
#include "scenes/GameMain.h"
#include "scenes/GameMainSceneTags.h"
#include "scenes/ReplayView.h"
#include "tests/scenes/review/ReviewFixture.h"
#include "tests/scenes/table/TableFixture.h"

namespace reviewtest {
namespace {

namespace T = tags::table;

// The codes of the cards the table shows in an area, in the order shown.
std::vector<int> shownIn(engine::Node* area) {
    std::vector<int> out;
    if (!area) return out;
    for (const auto& child : area->getChildren())
        if (auto* card = dynamic_cast<CardSprite*>(child.get()); card && card->isVisible()) out.push_back(card->code());
    return out;
}

// What the table showed and held at each step of its games, seen at the events.
struct Moment {
    std::vector<int> hands[3];   // held, once the step happened
    std::vector<int> shown[3];   // the plays lying on the table before the next step
    std::vector<int> humanHand;  // the player's hand as drawn before the next step
    std::string voice;           // what the table said for the step
    bool leading = false;
};

class Watcher final : public TableEvents {
public:
    Watcher(GameMain& table, engine::RecordingSoundEngine& sound) : m_table(table), m_sound(sound) {}
    // games[g][k]: game g's step k (0 the deal).
    std::vector<std::vector<Moment>> games;

    void onGame(int64_t) override { games.emplace_back(); }
    void onBidStart(int, int64_t) override { games.back().push_back(snapshot()); }  // the deal, as the bidding starts
    void onBid(int, int, int, int64_t) override { step(); }
    void onBoss(int, int, const int*) override { step(); }
    void onPlay(int, const Card&, const Card* beat, int, int64_t) override {
        step();
        games.back().back().leading = beat == nullptr;
    }
    void onPass(int, int64_t) override { step(); }

private:
    Moment snapshot() const {
        Moment m;
        for (int s = 0; s < 3; ++s) m.hands[s].assign(m_table.state().m_vPersonPokes[s].begin(), m_table.state().m_vPersonPokes[s].end());
        return m;
    }
    // A step happens: the last one's plays as they lie now, and this one's hands and voice.
    void step() {
        std::vector<Moment>& steps = games.back();
        Moment& before = steps.back();
        for (int s = 0; s < 3; ++s) before.shown[s] = shownIn(m_table.getNodeByCSB(T::playArea(s)));
        before.humanHand = shownIn(m_table.getNodeByCSB(T::handArea(0)));
        Moment now = snapshot();
        const std::vector<std::string> effects = m_sound.effectsPlayed();
        now.voice = effects.empty() ? std::string() : effects.back();
        steps.push_back(std::move(now));
    }

    GameMain& m_table;
    engine::RecordingSoundEngine& m_sound;
};

class ReplayAtTheTable : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(driver->ok());
        driver->table().addEvents(&watcher);
        ASSERT_TRUE(driver->play(kGames)) << driver->error();
        driver->table().removeEvents(&watcher);
        ASSERT_EQ(watcher.games.size(), static_cast<size_t>(kGames));
    }

    static constexpr int kGames = 6;
    scenetest::SourceResources resources;
    scenetest::Profile profile;
    engine::RecordingSoundEngine sound;
    engine::ScopedSoundEngine useSound{sound};
    std::unique_ptr<testkit::TableDriver> driver = std::make_unique<testkit::TableDriver>(scenetest::kStart);
    Watcher watcher{driver->table(), sound};
};

TEST_F(ReplayAtTheTable, EveryStepShowsAndSaysWhatTheTableDid) {
    const review::Loaded loaded = review::loadGames();
    ASSERT_EQ(loaded.games.size(), static_cast<size_t>(kGames));
    for (int g = 0; g < kGames; ++g) {
        SCOPED_TRACE("game " + std::to_string(g));
        std::string why;
        ReplayView* view = ReplayView::open(loaded.games[static_cast<size_t>(g)], &why);
        ASSERT_NE(view, nullptr) << why;
        EXPECT_TRUE(driver->table().isPaused()) << "the table waits while the replay is shown";
        const std::vector<Moment>& moments = watcher.games[static_cast<size_t>(g)];
        ASSERT_EQ(view->replay().steps(), static_cast<int>(moments.size()));
        auto check = [&](int k) {
            SCOPED_TRACE("step " + std::to_string(k));
            const Moment& m = moments[static_cast<size_t>(k)];
            EXPECT_EQ(view->handShown(0), m.hands[0]);
            for (int s = 1; s < 3; ++s) EXPECT_EQ(view->handShown(s), m.hands[s]) << "seat " << s << "'s hand";
            // The table's last step is followed by its result, not by another step.
            if (k == view->replay().last()) return;
            EXPECT_EQ(view->handShown(0), m.humanHand) << "the player's hand as the table drew it";
            for (int s = 0; s < 3; ++s) EXPECT_EQ(view->playShown(s), m.shown[s]) << "seat " << s << "'s play on the table";
        };
        check(0);
        for (int k = 1; k < view->replay().steps(); ++k) {
            sound.clear();
            view->next();
            ASSERT_EQ(view->step(), k);
            check(k);
            const review::Step& step = view->replay().step(k);
            const std::vector<std::string> said = sound.effectsPlayed();
            if (step.kind == review::StepKind::Boss) continue;  // the landlord is shown, not said
            ASSERT_FALSE(said.empty()) << "step " << k << " is voiced";
            // A bid and a play that opens a circle are said the one way they can be.
            if (step.kind == review::StepKind::Bid || (step.kind == review::StepKind::Play && moments[static_cast<size_t>(k)].leading)) {
                EXPECT_EQ(said.front(), moments[static_cast<size_t>(k)].voice) << "step " << k;
            }
            EXPECT_EQ(step.leading, moments[static_cast<size_t>(k)].leading) << "step " << k;
        }
        // Back to the start, silently, showing each step again.
        for (int k = view->replay().last() - 1; k >= 0; --k) {
            sound.clear();
            view->back();
            ASSERT_EQ(view->step(), k);
            check(k);
            EXPECT_TRUE(sound.effectsPlayed().empty()) << "a step back is silent";
        }
        view->leave();
        EXPECT_EQ(ReplayView::current(), nullptr);
        EXPECT_FALSE(driver->table().isPaused()) << "the table goes on once the replay leaves";
    }
}

}  // namespace
}  // namespace reviewtest
