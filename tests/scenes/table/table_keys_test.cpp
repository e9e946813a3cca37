// The table's keys: each presses the button it names when that button is shown and enabled,
// and nothing otherwise.

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "scenes/GameMainSceneTags.h"
#include "tests/scenes/table/TableFixture.h"

namespace scenetest {
namespace {

namespace T = tags::table;
using testkit::TableDriver;

void key(engine::KeyCode k) { engine::Director::instance().getEventDispatcher().keyReleased(k); }

int raised(const GameMain& t) {
    int n = 0;
    for (bool f : t.m_selectFlags) n += f ? 1 : 0;
    return n;
}

TEST_F(TableTest, KeysPressTheButtonsShown) {
    EXPECT_NE(table().helpLine(), nullptr);
    pressReady();
    ASSERT_TRUE(runUntil([&] { return TableDriver::shown(node(T::bid(0))) && table().m_nCurrentPerson == 0; }));
    // Hidden play buttons: hint and play do nothing during the bidding.
    key(engine::KeyCode::H);
    EXPECT_EQ(raised(table()), 0);
    key(engine::KeyCode::Digit3);
    EXPECT_EQ(table().m_nBoss, 0) << "a bid of 3 makes seat 0 the landlord";

    ASSERT_TRUE(runUntil([&] { return TableDriver::shown(node(T::Play)) && table().m_nCurrentPerson == 0; }));
    // Seat 0 leads: the pass button is disabled, so P does nothing.
    key(engine::KeyCode::P);
    EXPECT_EQ(table().m_nCurrentPerson, 0);
    key(engine::KeyCode::H);
    ASSERT_GT(raised(table()), 0);
    key(engine::KeyCode::R);
    EXPECT_EQ(raised(table()), 0);
    key(engine::KeyCode::H);
    const int before = table().m_vPersonPokes[0].size();
    const int playing = raised(table());
    key(engine::KeyCode::Space);
    EXPECT_EQ(table().m_vPersonPokes[0].size(), before - playing);
    EXPECT_NE(table().m_nCurrentPerson, 0);
}

TEST_F(TableTest, KeysAreSilentWhileTheTableIsNotShown) {
    pressReady();
    ASSERT_TRUE(runUntil([&] { return TableDriver::shown(node(T::bid(0))) && table().m_nCurrentPerson == 0; }));
    table().setShowAll(false);
    key(engine::KeyCode::Digit3);
    EXPECT_EQ(table().m_nGameState, -1);
    EXPECT_TRUE(TableDriver::shown(node(T::bid(0))));
    table().setShowAll(true);
    key(engine::KeyCode::Digit0);
    EXPECT_FALSE(TableDriver::shown(node(T::bid(0))));
}

}  // namespace
}  // namespace scenetest
