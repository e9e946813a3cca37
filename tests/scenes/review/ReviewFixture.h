#pragma once
// The game from its home screen on the virtual clock with an in-memory profile, a few games
// played and recorded in the profile, for the review's tests. Headless on the null backend, or
// drawn off screen by the desktop renderer with the generated pictures (ReviewPictures).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "apps/ddz-selfplay/SelfPlay.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "engine/scene/Director.h"
#include "scenes/AppDelegate.h"
#include "scenes/GameIndex.h"
#include "scenes/ReviewRecords.h"

namespace reviewtest {

constexpr int64_t kStart = 1700000000;

// Plays `games` whole games at the table without a screen from `start`, on the current profile,
// which keeps their records (telling `also` every event, when given).
inline void playGames(int games, int64_t start = kStart, TableEvents* also = nullptr) {
    selfplay::Runner runner(start);
    if (also) runner.table().addEvents(also);
    ASSERT_TRUE(runner.play(games)) << runner.error();
    if (also) runner.table().removeEvents(also);
}

// The home screen of the game on the virtual clock and an in-memory profile.
class Game {
public:
    explicit Game(std::vector<std::string> paths = {}) : m_clock(engine::TimePoint::fromSeconds(kStart + 100000)) {
        m_paths = engine::FileUtils::instance().searchPaths();
        if (paths.empty()) {
            const char* src = std::getenv("DDZ_SOURCE_DIR");
            paths = {src ? src : ".", std::string(src ? src : ".") + "/res"};
        }
        engine::FileUtils::instance().setSearchPaths(paths);
        engine::Store::setCurrent(m_store.get());
    }
    ~Game() {
        engine::Director& d = engine::Director::instance();
        d.setRenderer(nullptr);
        d.reset();
        d.setVirtualClock(nullptr);
        engine::Store::setCurrent(nullptr);
        engine::FileUtils::instance().setSearchPaths(m_paths);
    }
    // Starts the home screen for a window of `frame` pixels; false when it cannot be built.
    bool launch(engine::Size frame) {
        engine::Director& d = engine::Director::instance();
        d.reset();
        d.setVirtualClock(&m_clock);
        d.setFrameSize(frame);
        return m_app.applicationDidFinishLaunching();
    }
    void advance(double s) { engine::Director::instance().advance(engine::Duration::seconds(s)); }
    GameIndex& home() { return *GameIndex::getInstance(); }


private:
    std::unique_ptr<engine::Store> m_store = engine::Store::inMemory();
    engine::VirtualClock m_clock;
    std::vector<std::string> m_paths;
    AppDelegate m_app;
};

}  // namespace reviewtest
