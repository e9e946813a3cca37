#pragma once
// The real table layer in a running scene on the virtual clock, with an in-memory profile and
// the source tree's resources.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/ddz-selfplay/SelfPlay.h"
#include "engine/core/Files.h"
#include "engine/core/Store.h"
#include "table/GameLog.h"
#include "testkit/TableDriver.h"

namespace scenetest {

constexpr int64_t kStart = 1700000000;

// The source tree on the search paths, restored afterwards.
struct SourceResources {
    SourceResources() {
        saved = engine::FileUtils::instance().searchPaths();
        const char* src = std::getenv("DDZ_SOURCE_DIR");
        engine::FileUtils::instance().setSearchPaths({src ? src : "."});
    }
    ~SourceResources() { engine::FileUtils::instance().setSearchPaths(saved); }
    std::vector<std::string> saved;
};

// A node's bounding box in window coordinates.
inline engine::Rect worldBox(const engine::Node* n) {
    const engine::Rect box = n->getBoundingBox();
    const engine::Node* parent = n->getParent();
    const engine::Vec2 a = parent->convertToWorldSpace(box.origin);
    const engine::Vec2 b = parent->convertToWorldSpace(box.origin + engine::Vec2{box.size.width, box.size.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Whether two boxes share area; boxes that only touch along an edge do not.
inline bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.origin.x < b.maxX() && b.origin.x < a.maxX() && a.origin.y < b.maxY() && b.origin.y < a.maxY();
}

struct Profile {
    std::unique_ptr<engine::Store> store = engine::Store::inMemory();
    Profile() { engine::Store::setCurrent(store.get()); }
    ~Profile() { engine::Store::setCurrent(nullptr); }
};

// The game log of `games` games at the table without a screen (seat 0 pressing the buttons
// itself), from kStart on a fresh profile: what the real table must log for the same games.
inline std::string bareTableLog(int games) {
    Profile profile;
    gamelog::StringSink sink;
    gamelog::GameLog log(sink);
    selfplay::Runner runner(kStart);
    runner.table().addEvents(&log);
    EXPECT_TRUE(runner.play(games)) << runner.error();
    return sink.text();
}

class TableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(driver->ok()) << "res/GameMainScene.csb not found"; }

    GameMain& table() { return driver->table(); }
    engine::Node* node(int a, int b = -1, int c = -1) { return table().getNodeByCSB(a, b, c); }
    double now() const { return static_cast<double>(driver->clock().now().us) / 1e6; }

    // Steps from event to event until `done` holds; false if `limit` seconds of table time pass.
    bool runUntil(const std::function<bool()>& done, double limit = 120) {
        const double end = now() + limit;
        while (!done()) {
            if (now() > end) return false;
            driver->step();
        }
        return true;
    }
    // Moves time on by exactly `seconds`, stopping at every event on the way.
    void advance(double seconds) { engine::Director::instance().advance(engine::Duration::seconds(seconds)); }

    void pressReady() { testkit::TableDriver::tap(node(10085)); }
    // Plays until seat 0 sees its play buttons, seat 0 passing on its bid.
    bool untilHumanPlays() {
        return runUntil([this] {
            if (testkit::TableDriver::shown(node(10018)) && table().state().m_nCurrentPerson == 0)
                testkit::TableDriver::tap(node(10018));
            return testkit::TableDriver::shown(node(10025)) && table().state().m_nCurrentPerson == 0 &&
                   table().state().m_nGameState == GameState::Playing;
        });
    }

    // Seat 0's move when it has one: it passes on its bid and plays what the hint raises.
    void humanActs() {
        using testkit::TableDriver;
        if (TableDriver::shown(node(10018)) && table().state().m_nCurrentPerson == 0)
            TableDriver::tap(node(10018));
        if (TableDriver::shown(node(10025)) && table().state().m_nCurrentPerson == 0) {
            TableDriver::tap(node(10024));
            if (table().state().m_nCurrentPerson == 0) TableDriver::tap(node(10025));
        }
    }
    // Plays the game to its end, seat 0 acting as humanActs() does.
    bool untilGameOver() {
        return runUntil([this] {
            humanActs();
            return table().state().m_nGameState == GameState::Over;
        }, 600);
    }

    SourceResources resources;
    Profile profile;
    std::unique_ptr<testkit::TableDriver> driver = std::make_unique<testkit::TableDriver>(kStart);
};

}  // namespace scenetest
