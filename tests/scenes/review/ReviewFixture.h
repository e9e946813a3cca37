#pragma once
// The game from its home screen on the virtual clock with an in-memory profile, a few games
// played and kept for the review, for the review's tests. Headless on the null backend, or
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

// Plays `games` whole games at the table without a screen from `start`, keeping them in
// `keeper` (and telling `also` every event, when given).
inline void playGames(review::ReviewKeeper& keeper, int games, int64_t start = kStart, TableEvents* also = nullptr) {
    struct Both final : TableEvents {
        TableEvents* a;
        TableEvents* b;
        void onGame(int64_t t) override { a->onGame(t), b ? b->onGame(t) : void(); }
        void onDeck(const int* c) override { a->onDeck(c), b ? b->onDeck(c) : void(); }
        void onBidStart(int s, int64_t t) override { a->onBidStart(s, t), b ? b->onBidStart(s, t) : void(); }
        void onBid(int s, int bid, int e, int64_t t) override { a->onBid(s, bid, e, t), b ? b->onBid(s, bid, e, t) : void(); }
        void onBoss(int s, int base, const int* bottom) override {
            a->onBoss(s, base, bottom), b ? b->onBoss(s, base, bottom) : void();
        }
        void onPlay(int s, const Card& c, const Card* beat, int left, int64_t t) override {
            a->onPlay(s, c, beat, left, t), b ? b->onPlay(s, c, beat, left, t) : void();
        }
        void onPass(int s, int64_t t) override { a->onPass(s, t), b ? b->onPass(s, t) : void(); }
        void onEnd(const TableGame& table, const GameResult& r) override { a->onEnd(table, r), b ? b->onEnd(table, r) : void(); }
    } both;
    both.a = &keeper;
    both.b = also;
    selfplay::Runner runner(start);
    runner.table().addEvents(&both);
    ASSERT_TRUE(runner.play(games)) << runner.error();
}

// The home screen of the game on the virtual clock, an in-memory profile, and a keeper of the
// games for the review.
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
        review::ReviewKeeper::setCurrent(&keeper);
    }
    ~Game() {
        engine::Director& d = engine::Director::instance();
        d.setRenderer(nullptr);
        d.reset();
        d.setVirtualClock(nullptr);
        review::ReviewKeeper::setCurrent(nullptr);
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

    review::ReviewKeeper keeper;

private:
    std::unique_ptr<engine::Store> m_store = engine::Store::inMemory();
    engine::VirtualClock m_clock;
    std::vector<std::string> m_paths;
    AppDelegate m_app;
};

}  // namespace reviewtest
