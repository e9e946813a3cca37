/*
 * Gives each test a new scene run by the shared director, with time that moves only when the test
 * steps it. The director is a singleton, so it is reset both before and after a test to keep state
 * from leaking between them.
 */
#pragma once
// A running scene on a virtual clock, fresh for every test.

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace enginetest {

// Rounded up from a sixtieth of a second, so 30 frames come to 0.50001 s and just pass the half
// second.
inline constexpr engine::Duration kFrame60 = engine::Duration::micros(16667);

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        director().reset();
        director().setVirtualClock(&clock);
        scene = engine::Scene::create();
        director().runWithScene(scene);
    }
    // Runs before the fixture's members are destroyed, so the director is reset while the clock
    // and scene still exist.
    void TearDown() override { director().reset(); }

    static engine::Director& director() { return engine::Director::instance(); }
    double now() const { return director().totalTime().toSeconds(); }
    void frames(int n, engine::Duration dt = kFrame60) {
        for (int i = 0; i < n; ++i) director().stepFrame(dt);
    }

    engine::VirtualClock clock{engine::TimePoint::fromSeconds(1'700'000'000)};
    engine::Ptr<engine::Scene> scene;
};

}  // namespace enginetest
