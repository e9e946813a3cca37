// The real table layer: its layout, whole games through its buttons, the same games as the
// table without a screen, pausing, the deal, the hand display, touch selection, the special
// plays and the result dialog.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "apps/ddz-selfplay/SelfPlay.h"
#include "engine/input/TouchInjector.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Timeline.h"
#include "engine/scene/Widget.h"
#include "profile/PlayerInfo.h"
#include "rules/HandType.h"
#include "scenes/CardSprite.h"
#include "scenes/GameMainSceneTags.h"
#include "table/GameLog.h"
#include "testkit/TableEditor.h"
#include "tests/scenes/table/TableFixture.h"

namespace scenetest {
namespace {

using testkit::TableDriver;

// ---- Layout ----------------------------------------------------------------------------------

TEST_F(TableTest, LayoutHasEveryNodeTheTableReaches) {
    // A row is a path of up to three tags, outermost first, and -1 marks a level that is not used:
    // {10012, 10062, 10063} is node 10063 inside 10062 inside 10012. Renumbering a node in the
    // layout means changing its row here as well as the literal tags in the tests further down.
    const int paths[][3] = {
        {10000, -1, -1},    {10000, 10001, -1}, {10000, 10002, -1}, {10000, 10003, -1}, {10000, 10004, -1},
        {10000, 10028, -1}, {10000, 10090, -1}, {10000, 10082, -1}, {10000, 10083, -1}, {10000, 10084, -1},
        {10000, 10005, -1}, {10000, 10006, -1}, {10000, 10007, -1}, {10000, 10029, -1}, {10000, 10031, -1},
        {10000, 10032, -1}, {10000, 90031, -1}, {10012, -1, -1},    {10013, -1, -1},    {10014, -1, -1},
        {10012, 10062, -1}, {10013, 10064, -1}, {10014, 10066, -1}, {10012, 10062, 10063}, {10013, 10064, 10065},
        {10014, 10066, 10067}, {10012, 10074, -1}, {10012, 10075, -1}, {10012, 10076, -1}, {10013, 10008, 10009},
        {10014, 10010, 10011}, {10013, 10077, -1}, {10014, 10078, -1}, {10026, -1, -1},    {10027, 10079, -1},
        {10027, 10080, -1}, {10030, 10033, -1}, {10030, 10081, -1}, {10040, -1, -1},    {10060, -1, -1},
        {10061, -1, -1},    {10068, -1, -1},    {10068, 10056, -1}, {10068, 10057, 10086}, {10069, 10058, -1},
        {10069, 10059, -1}, {10070, -1, -1},    {10071, 10037, -1}, {10071, 10038, -1}, {10071, 10039, -1},
        {10072, -1, -1},    {10073, 10034, -1}, {10073, 10035, -1}, {10073, 10036, -1}, {10087, -1, -1},
        {10088, -1, -1},    {10089, -1, -1},
    };
    for (const auto& p : paths) EXPECT_NE(node(p[0], p[1], p[2]), nullptr) << p[0] << "/" << p[1] << "/" << p[2];
    // The cast gives null both for a missing node and for a node of another class, so this one
    // check covers the existence and the type of each button.
    for (int tag : {10015, 10016, 10017, 10018, 10019, 10020, 10021, 10022, 10023, 10024, 10025, 10026, 10085})
        EXPECT_NE(dynamic_cast<engine::Button*>(node(tag)), nullptr) << tag;
    // The fifteen rows of the counter panel carry consecutive tags, 10041 to 10055; the panel test
    // below sums them in the same way, so a gap in the numbering breaks both.
    for (int i = 0; i < 15; ++i) EXPECT_NE(node(10040, 10041 + i), nullptr) << 10041 + i;
    for (int seat = 0; seat < 3; ++seat) EXPECT_NE(engine::Timeline::of(node(10087 + seat)), nullptr);
    // The human hand's origin is the centre of the layout's bottom edge.
    EXPECT_EQ(node(10068)->getPosition(), engine::Vec2(562.5f, 0));
    // Node 10000 hangs directly under the layout's root, and that root is the table's child tagged
    // kTagLayout. Reaching the root through a known node shows that the tag is on the loaded
    // layout and not on some other child.
    EXPECT_EQ(table().getChildByTag(GameMain::kTagLayout), node(10000)->getParent());
    EXPECT_EQ(GameMain::getInstance(), &table());
}

// The no-bigger bar spans the window across the human's head: it passes behind the heads.
TEST_F(TableTest, NoBiggerBarPassesBehindTheHeads) {
    // Local z orders decide the drawing order only among children of one parent, so the shared
    // parent is asserted before the numbers are compared.
    engine::Node* bar = node(10060);
    for (int seat = 0; seat < 3; ++seat) {
        engine::Node* head = node(10012 + seat);
        ASSERT_EQ(head->getParent(), bar->getParent());
        EXPECT_LT(bar->getLocalZOrder(), head->getLocalZOrder()) << seat;
    }
}

TEST_F(TableTest, HandAnchorsSpanTheWindow) {
    // A 120-wide template card on a 1125-wide window.
    EXPECT_FLOAT_EQ(table().hands().cardWidth(), 120);
    // Anchors are x offsets from the middle of the window to a card's left edge, with a margin of
    // 20 at both ends: the first card starts at 20 - 562.5 = -542.5, and the last one at 562.5 -
    // 20 - 120 = 422.5, which puts its right edge at 542.5. The left edges thus have 965 units to
    // spread over.
    EXPECT_FLOAT_EQ(table().hands().handAnchor(0).x, -542.5f);
    EXPECT_FLOAT_EQ(table().hands().handAnchor(1).x, 422.5f);
    // 965 / 11 is the gap twelve cards would have over the whole span, and b is half of it, about
    // 43.86. Anchors 2 and 3 are the left edges of two cards with that gap whose centres lie at -b
    // and b, so taking off half a card's width, 60, gives about -103.86 and -16.14.
    const float b = 965.0f * 0.5f / 11;
    EXPECT_FLOAT_EQ(table().hands().handAnchor(2).x, -b - 60);
    EXPECT_FLOAT_EQ(table().hands().handAnchor(3).x, b - 60);
    EXPECT_FLOAT_EQ(table().uiScale(), 0.9f);  // 3:2 counts as wide
}

TEST(TableScreens, WideAndNarrowScreensPinTheEdgeGroups) {
    SourceResources resources;
    struct Case {
        engine::Size window;
        // Half of what the window has beyond the 1125 x 750 design: (1333.33 - 1125) / 2 =
        // 104.1667 across for the wide window, and (843.75 - 750) / 2 = 46.875 upwards for the
        // tall one. Each case moves one axis and leaves the other at zero.
        engine::Vec2 offset;
        float uiScale;
    };
    // 1920 x 1080 widens the design to 1333.3 x 750; 4:3 heightens it to 1125 x 843.75.
    const Case cases[] = {{{750.0f * 16 / 9, 750}, {104.1667f, 0}, 0.9f},
                          {{1125, 843.75f}, {0, 46.875f}, 1.0f}};
    for (const Case& c : cases) {
        // Profile and driver are built anew for each window. The profile is declared first so that
        // it is destroyed last and is still there while the driver's table goes away.
        Profile profile;
        TableDriver driver(kStart, c.window);
        ASSERT_TRUE(driver.ok());
        GameMain& t = driver.table();
        EXPECT_NEAR(t.layoutOffset().x, c.offset.x, 1e-3);
        EXPECT_NEAR(t.layoutOffset().y, c.offset.y, 1e-3);
        EXPECT_FLOAT_EQ(t.uiScale(), c.uiScale);
        const float ox = c.offset.x, oy = c.offset.y;
        // Places in the layout file, moved out to the screen's edges.
        engine::LayoutResult file = engine::loadLayout(GameMain::kLayoutFile);
        ASSERT_TRUE(file);
        // Expected places come from a second, untouched load of the layout file and not from
        // written numbers, so moving a node in the file does not break this test. The lookup is
        // not checked for null, so the tags asked for here have to exist in the file.
        auto at = [&](int a, int b = -1) { return engine::findByTags(file.node.get(), a, b)->getPosition(); };
        using namespace tags::table;
        // The sign tells the edge a group is pinned to: head 1 goes right by ox and head 2 left by
        // ox, both go up by oy with the top bar, and the hand's template card goes down by oy. In
        // the wide case only the x checks can show a wrong sign, in the tall case only the y
        // checks.
        EXPECT_NEAR(t.getNodeByCSB(head(1))->getPositionX(), at(head(1)).x + ox, 1e-3);
        EXPECT_NEAR(t.getNodeByCSB(head(2))->getPositionX(), at(head(2)).x - ox, 1e-3);
        EXPECT_NEAR(t.getNodeByCSB(head(1))->getPositionY(), at(head(1)).y + oy, 1e-3);
        EXPECT_NEAR(t.getNodeByCSB(TopBar)->getPositionY(), at(TopBar).y + oy, 1e-3);
        EXPECT_NEAR(t.getNodeByCSB(handArea(0), TemplateCard)->getPositionY(), at(handArea(0), TemplateCard).y - oy, 1e-3);
        EXPECT_NEAR(t.getNodeByCSB(head(0))->getPositionY(), at(head(0)).y, 1e-3) << "the human's head stays";
        // The hand spans the window whatever its width.
        EXPECT_NEAR(t.hands().handAnchor(0).x, 20 - c.window.width / 2, 1e-3);
        // On the 1333.33 wide window the last card's left edge comes to 666.67 - 140 = 526.67; on
        // the 1125 wide one it stays at 422.5. The 120 is the template card's width, which does
        // not change with the window.
        EXPECT_NEAR(t.hands().handAnchor(1).x, c.window.width / 2 - 20 - 120, 1e-3);
        // Two whole games are played on the adapted layout, so the moved groups have to work with
        // the game's flow and not merely stand in the right place.
        ASSERT_TRUE(driver.play(2)) << driver.error();
    }
}

TEST_F(TableTest, HomeSlidesThePausedTableOffToTheRight) {
    // The slide is measured from where the table stood before the tap, so the test does not depend
    // on the layer starting at zero.
    const float x0 = table().getPositionX();
    TableDriver::tap(node(10027, 10080));
    EXPECT_TRUE(table().isPaused());
    EXPECT_FALSE(table().showAll());
    // After 0.15 s the table is half way, 0.6 of 1.2 widths, which fits an even slide of 0.3 s. It
    // moves although the table already reports itself paused, so the slide must not depend on the
    // table's own running state. The tolerance is wide in mid-flight and tight once the slide has
    // ended.
    advance(0.15);
    EXPECT_NEAR(table().getPositionX(), x0 + 0.6f * table().bgWidth(), 0.5);
    advance(0.2);
    EXPECT_NEAR(table().getPositionX(), x0 + 1.2f * table().bgWidth(), 1e-3);
    TableDriver::tap(node(10027, 10080));  // no longer shown: the menu refuses
    // 0.3 s is as long as a whole slide, so a second one set off by the refused tap would show in
    // the position by now.
    advance(0.3);
    EXPECT_NEAR(table().getPositionX(), x0 + 1.2f * table().bgWidth(), 1e-3);
}

// ---- Whole games -------------------------------------------------------------------------------

TEST(TableGames, RealTableLogEqualsTheBareTableLog) {
    SourceResources resources;
    std::string real;
    constexpr int kGames = 60;
    // The bare table's log is the reference for the same number of games. Both logs are compared
    // as whole texts, so one play, bid or score that differs in any of the 60 games fails the
    // test.
    const std::string bare = bareTableLog(kGames);
    {
        Profile profile;
        gamelog::StringSink sink;
        gamelog::GameLog log(sink);
        TableDriver driver(kStart);
        ASSERT_TRUE(driver.ok());
        // The table is handed a plain pointer to the log. The sink and the log are declared before
        // the driver and so are destroyed after it, which keeps the pointer valid as long as the
        // table exists; keep that order when changing this block.
        driver.table().addEvents(&log);
        ASSERT_TRUE(driver.play(kGames)) << driver.error();
        EXPECT_EQ(driver.summary().games, kGames);
        // The text is copied out here because the sink ends with this block, while the comparison
        // follows after it.
        real = sink.text();
    }
    // Two empty logs would be equal too, so the reference has to hold something before the
    // comparison means anything.
    ASSERT_FALSE(bare.empty());
    EXPECT_EQ(real, bare);
}

TEST_F(TableTest, GamesFollowOneAnotherOnOneLayer) {
    // The address is kept to show that five games run on one layer: a table rebuilt between games
    // would normally have another address, and the events and nodes tied to the old one would be
    // lost.
    GameMain* layer = &table();
    ASSERT_TRUE(driver->play(5)) << driver->error();
    EXPECT_EQ(&table(), layer);
    EXPECT_EQ(driver->summary().games, 5);
    // Each finished game adds one win or one loss, so the sum is the number of games settled. A
    // game settled twice or left out shows here even when the driver's own count is right.
    EXPECT_EQ(PlayerInfo::getWinCount() + PlayerInfo::getLoseCount(), 5);
    EXPECT_TRUE(table().state().m_bReadyShown);
    EXPECT_TRUE(node(10085)->isVisible());
    EXPECT_EQ(table().dialogs().resultDialog(), nullptr);
    // The areas show no card at the ready state.
    for (int tag : {10068, 10070, 10072, 10069, 10071, 10073})
        for (const auto& child : node(tag)->getChildren())
            if (dynamic_cast<CardSprite*>(child.get())) {
                EXPECT_FALSE(child->isVisible()) << tag;
            }
    // Hand cards are tagged from kTagHandCard upwards by their place in the hand, so a missing
    // first tag stands for an empty hand.
    EXPECT_EQ(node(10068)->getChildByTag(GameMain::kTagHandCard), nullptr);
}

TEST_F(TableTest, PausingTheLayerPausesTheGame) {
    pressReady();
    // One second is well inside the deal, which needs 2.6 s: landings come every 0.05 s from 0.1 s
    // on and every third one is the human's, which makes six or seven cards by now. The two
    // assertions below keep the test from passing on a deal that has not begun or is already over.
    advance(1.0);
    const int dealt = table().state().m_vPersonPokes[0].size();
    ASSERT_GT(dealt, 0);
    ASSERT_LT(dealt, 17);
    table().pause();
    // Far longer than the rest of the deal, so any timer that kept running through the pause would
    // have finished the hand and changed the state.
    advance(30.0);
    EXPECT_EQ(table().state().m_vPersonPokes[0].size(), dealt);
    EXPECT_EQ(table().state().m_nGameState, GameState::Dealing);
    table().resume();
    // About 1.6 s of the deal were left when the pause began. Two seconds are enough only if the
    // deal goes on from where it stopped.
    advance(2.0);
    EXPECT_EQ(table().state().m_vPersonPokes[0].size(), 17);
    EXPECT_EQ(table().state().m_nGameState, GameState::Bidding);
}

// ---- Deal ----------------------------------------------------------------------------------------

TEST_F(TableTest, DealDeliversEachCardWhenItsFlightLands) {
    const double t0 = now();
    pressReady();
    EXPECT_EQ(table().state().m_nGameState, GameState::Dealing);
    for (int k = 0; k < 54; ++k) EXPECT_NE(table().getChildByTag(GameMain::kTagDeck + k), nullptr);
    int delivered = 0;
    // The table is moved on one step at a time so that each landing is seen alone; a larger
    // advance could take in several landings and hide their times and order.
    while (delivered < 51) {
        driver->step();
        int held = 0;
        for (const auto& hand : table().state().m_vPersonPokes) held += hand.size();
        if (held != delivered) {
            ASSERT_EQ(held, delivered + 1) << "one card per landing";
            // Landing k comes 0.1 + 0.05 x k seconds after the press: the first at 0.1 s, the
            // second at 0.15 s, the last, k = 50, at 2.6 s. The counter still holds the number of
            // the landing being checked and is raised only at the end of the block.
            EXPECT_NEAR(now() - t0, 0.05 * delivered + 0.1, 1e-6) << "delivery " << delivered;
            // Cards go round the seats in turn, so landing k belongs to seat k % 3 and is that
            // seat's card number k / 3 + 1. Landing 7, for example, gives seat 1 its third card.
            EXPECT_EQ(table().state().m_vPersonPokes[delivered % 3].size(), delivered / 3 + 1);
            delivered = held;
        }
    }
    EXPECT_EQ(table().state().m_nGameState, GameState::Bidding) << "the bidding starts with the last card";
    for (int s = 0; s < 3; ++s) {
        // Multisets compare what a seat holds without regard to order, since the deal's order need
        // not be the order in the hand. Seat s must own the shuffled entries s, s + 3, s + 6 and
        // so on below 51, seventeen in all.
        std::multiset<int> want,
            got(table().state().m_vPersonPokes[s].begin(), table().state().m_vPersonPokes[s].end());
        for (int i = s; i < 51; i += 3) want.insert(table().state().m_nPokes[i]);
        EXPECT_EQ(got, want) << "seat " << s;
    }
    // The bottom cards stay on the table; the landed ones are gone from it.
    for (int k = 0; k < 54; ++k) {
        engine::Node* card = table().getChildByTag(GameMain::kTagDeck + k);
        // A landed card may be removed or just hidden, and both count as gone. The three that
        // remain have the lowest tags, because the flights take the deck from its highest tag
        // downwards.
        EXPECT_EQ(card && card->isVisible(), k < 3) << k;
    }
    EXPECT_EQ(node(10068)->getChildByTag(GameMain::kTagHandCard + 16) != nullptr, true);
    auto* count = dynamic_cast<engine::TextAtlas*>(node(10013, 10008, 10009));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "17");
}

// ---- Hand display ----------------------------------------------------------------------------------

TEST_F(TableTest, HumanHandSpreadsAcrossTheWindowAndCompactsBelowTwelve) {
    // The resting y of the hand: the layout's template card.
    const float rest = node(10068, 10056)->getPositionY();
    pressReady();
    ASSERT_TRUE(runUntil([this] { return table().state().m_nGameState == GameState::Bidding; }));
    engine::Node* area = node(10068);
    const PokeList& hand = table().state().m_vPersonPokes[0];
    ASSERT_EQ(hand.size(), 17);
    // Tag offset, place in the hand and place on the screen go together: card i lies under
    // kTagHandCard + i and shows hand[i]. With the anchor on the left edge, x is that edge.
    // Truncation goes towards zero, so card 0 moves from -542.5 to -542, card 1 from -482.1875 to
    // -482 and card 16 from 422.5 to 422.
    for (int i = 0; i < 17; ++i) {
        auto* card = dynamic_cast<CardSprite*>(area->getChildByTag(GameMain::kTagHandCard + i));
        ASSERT_NE(card, nullptr) << i;
        EXPECT_EQ(card->code(), hand[i]);
        EXPECT_EQ(card->faceName(), "poke" + std::to_string(hand[i]) + ".png");
        EXPECT_EQ(card->getAnchorPoint(), engine::Vec2(0, 0.5f));
        // 965 / 16 apart, each position truncated.
        EXPECT_FLOAT_EQ(card->getPositionX(), std::trunc(-542.5f + static_cast<float>(i) * 965.0f / 16)) << i;
        EXPECT_FLOAT_EQ(card->getPositionY(), rest);
    }
}

TEST_F(TableTest, ComputerPlaysAndHandsLieInRowsOfEight) {
    // Seat 1's rows end at its markers (x 870 + 0 in the play area), 35 apart, growing left;
    // seat 2's start at its markers and grow right.
    PokeList twenty;
    // Takes codes 53 down to 34. Twenty cards make two full rows of eight and a last row of four,
    // so both the full and the partly filled row are tried.
    for (int c = 53; twenty.size() < 20; --c) twenty.push_back(c);
    // The play is written straight into the table's state and then drawn, without a game behind
    // it. The owner's number is set with the cards so that the play is a consistent one of seat 1.
    testkit::edit(table()).m_person[1].card.pokes = twenty;
    testkit::edit(table()).m_person[1].card.personID = 1;
    table().hands().displayPersonPokes(1);
    advance(0.2);
    // The area also holds the marker nodes, so only visible card sprites are collected. The checks
    // below rely on the children coming in the order of the cards.
    std::vector<engine::Vec2> at;
    for (const auto& child : node(10071)->getChildren())
        if (dynamic_cast<CardSprite*>(child.get()) && child->isVisible()) at.push_back(child->getPosition());
    ASSERT_EQ(at.size(), 20u);
    const engine::Vec2 a = node(10071, 10037)->getPosition(), b = node(10071, 10038)->getPosition(),
                       c = node(10071, 10039)->getPosition();
    // Rows are aligned at their right end: cards 7 and 15 lie on marker b's x and card 19 on c's,
    // with the others 35 apart to the left. Card 0 is therefore at b.x - 245 and card 16 at c.x -
    // 105. The first row takes its height from marker a but its x from b.
    for (int i = 0; i < 20; ++i) {
        const engine::Vec2 want = i < 8    ? engine::Vec2{b.x - (7 - i) * 35.0f, a.y}
                                  : i < 16 ? engine::Vec2{b.x - (15 - i) * 35.0f, b.y}
                                           : engine::Vec2{c.x - (19 - i) * 35.0f, c.y};
        EXPECT_EQ(at[static_cast<size_t>(i)], want) << i;
    }
    // At the end of a game the computer hands lie face up the same way, at scale 0.6.
    testkit::edit(table()).m_nGameState = GameState::Over;
    // The state has to be Over before the call, as this is the display of the hands left at the
    // end of a game. Four cards are fewer than a row, which shows that a short row of seat 2 still
    // starts at its marker.
    testkit::edit(table()).m_vPersonPokes[2] = PokeList{40, 30, 20, 10};
    table().hands().displayPersonPokes();
    std::vector<engine::Node*> shown;
    for (const auto& child : node(10072)->getChildren())
        if (dynamic_cast<CardSprite*>(child.get()) && child->isVisible()) shown.push_back(child.get());
    ASSERT_EQ(shown.size(), 4u);
    // As with seat 1, the row's x comes from the middle marker and its height from the first.
    const engine::Vec2 b2 = node(10073, 10035)->getPosition(), a2 = node(10073, 10034)->getPosition();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[static_cast<size_t>(i)]->getPosition(), engine::Vec2(b2.x + 35.0f * i, a2.y)) << i;
        EXPECT_FLOAT_EQ(shown[static_cast<size_t>(i)]->getScale(), 0.6f);
        EXPECT_EQ(dynamic_cast<CardSprite*>(shown[static_cast<size_t>(i)])->code(),
                  table().state().m_vPersonPokes[2][i]);
    }
}

TEST_F(TableTest, RaisedCardsMoveFortyUnitsInATenthOfASecond) {
    // The resting y of the hand: the layout's template card.
    const float rest = node(10068, 10056)->getPositionY();
    pressReady();
    ASSERT_TRUE(untilHumanPlays());
    testkit::TableDriver::tap(node(10024));  // hint
    // With nothing to play, the hint button passes and the turn moves on, and then no card would
    // be raised. The test needs a turn on which the hint finds cards.
    ASSERT_EQ(table().state().m_nCurrentPerson, 0) << "the hint passed";
    int raised = -1;
    for (int i = 0; i < 20; ++i)
        if (table().state().m_selectFlags[i]) raised = raised < 0 ? i : raised;
    ASSERT_GE(raised, 0);
    engine::Node* card = node(10068)->getChildByTag(GameMain::kTagHandCard + raised);
    ASSERT_NE(card, nullptr);
    // The selection flag is set at once while the picture still rests; the rise follows in time.
    // Half way, at 0.05 s, it stands 20 higher, and at 0.1 s the full 40.
    EXPECT_FLOAT_EQ(card->getPositionY(), rest);
    advance(0.05);
    EXPECT_NEAR(card->getPositionY(), rest + 20, 0.01);
    advance(0.05);
    EXPECT_FLOAT_EQ(card->getPositionY(), rest + 40);
    auto* reselect = dynamic_cast<engine::Widget*>(node(10023));
    ASSERT_TRUE(reselect->isEnabled());
    testkit::TableDriver::tap(reselect);
    // Taking the selection back works the same way round: the flag falls at once and the card
    // needs another 0.1 s to come down. With nothing selected any more, the button switches itself
    // off.
    EXPECT_FALSE(table().state().m_selectFlags[raised]);
    advance(0.1);
    EXPECT_FLOAT_EQ(card->getPositionY(), rest);
    EXPECT_FALSE(reselect->isEnabled());
}

// ---- Touch selection --------------------------------------------------------------------------------

TEST_F(TableTest, TapTogglesACardAndMissesOutsideItsPicture) {
    // The resting y of the hand: the layout's template card.
    const float rest = node(10068, 10056)->getPositionY();
    pressReady();
    ASSERT_TRUE(untilHumanPlays());
    engine::Node* area = node(10068);
    const int n = table().state().m_vPersonPokes[0].size();
    engine::Node* first = area->getChildByTag(GameMain::kTagHandCard);
    // A point on the strip of card 0 that the next card does not cover.
    const engine::Vec2 onFirst = area->convertToWorldSpace(first->getPosition() + engine::Vec2{5, 0});
    engine::injectTap(onFirst);
    EXPECT_TRUE(table().state().m_selectFlags[0]);
    advance(0.1);
    EXPECT_FLOAT_EQ(first->getPositionY(), rest + 40);
    for (int i = 1; i < 20; ++i) table().setSelected(i, false);  // what the tap's completion raised besides
    engine::injectTap(onFirst);
    EXPECT_FALSE(table().state().m_selectFlags[0]);
    advance(0.1);
    EXPECT_FLOAT_EQ(first->getPositionY(), rest);
    // Right of the last card's left edge, but above its picture: nothing.
    engine::Node* last = area->getChildByTag(GameMain::kTagHandCard + n - 1);
    // All flags are cleared first, so that any flag found below can only come from this tap. The
    // point is 200 above the card's middle, while the picture reaches 80 above it, or 120 with the
    // card raised by 40.
    for (int i = 0; i < 20; ++i) table().setSelected(i, false);
    engine::injectTap(area->convertToWorldSpace(last->getPosition() + engine::Vec2{10, 200}));
    for (bool f : table().state().m_selectFlags) EXPECT_FALSE(f);
}

TEST_F(TableTest, SlideHighlightsTheRangeAndReleasesToTheHint) {
    pressReady();
    ASSERT_TRUE(untilHumanPlays());
    engine::Node* area = node(10068);
    // Five units to the right of a card's left edge is a spot the next card does not cover: even
    // twenty cards across the window lie about 50 apart. The point therefore belongs to card i
    // alone.
    auto at = [&](int i) {
        return area->convertToWorldSpace(area->getChildByTag(GameMain::kTagHandCard + i)->getPosition() + engine::Vec2{5, 0});
    };
    auto tinted = [&](int i) { return area->getChildByTag(GameMain::kTagHandCard + i)->getColor() == engine::Color3B(100, 100, 100); };
    engine::injectTouchDown(at(3));
    engine::injectTouchMove(at(7));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(tinted(i), i >= 3 && i <= 7) << i;
    // Moving back from card 7 to card 5 shortens the range again. The range runs from the card
    // first touched to the current one, so cards 6 and 7 must lose their tint and nothing may pile
    // up from earlier moves.
    engine::injectTouchMove(at(5));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(tinted(i), i >= 3 && i <= 5) << i;
    // The release removes the whole tint and only then leaves a selection. The hint may raise
    // fewer cards than were slid over, so the test asks for at least one and for none outside 3 to
    // 5.
    engine::injectTouchUp(at(5));
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(tinted(i)) << i;
    bool any = false;
    for (int i = 0; i < 20; ++i) {
        any = any || table().state().m_selectFlags[i];
        if (table().state().m_selectFlags[i]) {
            EXPECT_TRUE(i >= 3 && i <= 5) << "the slide raises among its cards";
        }
    }
    EXPECT_TRUE(any);
}

TEST_F(TableTest, NoTouchOnTheHandWhileTheLastHandPlaysItself) {
    pressReady();
    ASSERT_TRUE(untilHumanPlays());
    // The flag is set directly instead of playing down to a last hand, and the tap goes to a spot
    // that selects card 0 in the tap test above. It is put back at the end so that the table is
    // left as the game had it.
    testkit::edit(table()).m_bAutoSend = true;
    engine::Node* area = node(10068);
    engine::injectTap(area->convertToWorldSpace(area->getChildByTag(GameMain::kTagHandCard)->getPosition() + engine::Vec2{5, 0}));
    for (bool f : table().state().m_selectFlags) EXPECT_FALSE(f);
    testkit::edit(table()).m_bAutoSend = false;
}

// ---- Special plays ----------------------------------------------------------------------------------

TEST_F(TableTest, SpecialPlaysKeepTheirTimingWithoutArt) {
    struct Case {
        int type;
        int human;     // seat whose turn it is: the human's plays start 0.5 s later
        double lasts;  // until the animation leaves the table
    };
    // The two bombs differ in the seat alone: 2.6 s on a computer's turn and 3.1 s on the human's,
    // the extra 0.5 s being the later start. The plane's 3.5 s holds the same delay, which leaves
    // 3.0 s for the animation itself.
    const Case cases[] = {
        {HandType::Bomb, 1, 2.6},           {HandType::Bomb, 0, 3.1},    {HandType::PairStraight, 1, 1.3},
        {HandType::PlaneWithSingles, 0, 3.5}, {HandType::Rocket, 2, 2.0}, {HandType::Spring, 1, 1.7},
        {HandType::Straight, 1, 1.2},
    };
    for (const Case& c : cases) {
        testkit::edit(table()).m_nCurrentPerson = c.human;
        table().effects().showSpecialTypeAnimation(c.type);
        ASSERT_NE(table().getChildByTag(GameMain::kTagSpecial), nullptr) << c.type;
        // The end is caught between 1 ms before and 1 ms after the given time. Each case also has
        // to be over before the next begins, as one still running can change how long the next one
        // waits.
        advance(c.lasts - 0.001);
        EXPECT_NE(table().getChildByTag(GameMain::kTagSpecial), nullptr) << c.type;
        advance(0.002);
        EXPECT_EQ(table().getChildByTag(GameMain::kTagSpecial), nullptr) << c.type;
    }
    table().effects().showSpecialTypeAnimation(HandType::Single);
    EXPECT_EQ(table().getChildByTag(GameMain::kTagSpecial), nullptr);
}

// What is drawn over what: the human's played cards over the autoplay switch they fly past;
// the straight's animation over the felt and under the play buttons, the switch and the
// no-bigger-card notice, which a computer's straight just before the human's turn would hide.
TEST_F(TableTest, PlayedCardsFlyOverTheSwitchAndTheStraightRunsUnderTheButtons) {
    namespace T = tags::table;
    engine::Node* played = node(T::playArea(0));
    auto humanPlayed = [&] {
        for (const auto& card : played->getChildren())
            if (card->isVisible()) return true;
        return false;
    };
    // The condition does the playing: at each check the human acts if it can, and the run stops as
    // soon as one of its cards is visible in its play area. Those cards are needed below for the
    // comparison with the switch.
    ASSERT_TRUE(runUntil([&] {
        humanActs();
        return humanPlayed();
    }, 600));
    table().effects().showSpecialTypeAnimation(HandType::Straight);
    engine::Node* straight = table().getChildByTag(GameMain::kTagSpecial);
    ASSERT_NE(straight, nullptr);
    uint64_t counter = 0;
    // Draw numbers are given out by walking the whole scene, so this has to come after the
    // straight has been added. The numbers are valid for the scene as it stands now, and a higher
    // one is drawn later and so lies on top.
    driver->scene().assignDrawOrder(counter);

    struct Pair {
        const char* under;
        engine::Node* below;
        const char* over;
        engine::Node* above;
    };
    std::vector<Pair> pairs = {
        {"felt", table().getChildByTag(GameMain::kTagBackground), "straight", straight},
        {"straight", straight, "play", node(T::Play)},
        {"straight", straight, "pass", node(T::Pass)},
        {"straight", straight, "hint", node(T::Hint)},
        {"straight", straight, "autoplay", node(T::AutoPlay)},
        {"straight", straight, "no-bigger bar", node(T::NoBiggerBar)},
        {"straight", straight, "no-bigger notice", node(T::NoBigger)},
    };
    // One pair for each card the human has played, as every one of them has to lie above the
    // switch. Hidden children are left out because they are not drawn.
    for (const auto& card : played->getChildren())
        if (card->isVisible()) pairs.push_back({"autoplay", node(T::AutoPlay), "played card", card.get()});
    for (const Pair& p : pairs) {
        ASSERT_NE(p.below, nullptr) << p.under;
        ASSERT_NE(p.above, nullptr) << p.over;
        EXPECT_LT(p.below->drawOrder(), p.above->drawOrder()) << p.under << " is drawn under " << p.over;
    }
}

TEST_F(TableTest, SpringWaitsLongerBehindARunningAnimation) {
    testkit::edit(table()).m_nCurrentPerson = 1;
    table().effects().showSpecialTypeAnimation(HandType::Bomb);    // 2.6 s
    // Alone on seat 1 the spring leaves after 1.7 s; here it waits 2.0 s before its 1.2 s and
    // leaves at 3.2 s. At 2.7 s the bomb has already gone, so what is found then is the spring,
    // and at 3.3 s that has gone too.
    table().effects().showSpecialTypeAnimation(HandType::Spring);  // 2.0 + 1.2 s
    advance(2.7);
    EXPECT_NE(table().getChildByTag(GameMain::kTagSpecial), nullptr);
    advance(0.6);
    EXPECT_EQ(table().getChildByTag(GameMain::kTagSpecial), nullptr);
}

// ---- Bubbles, labels and the rating reward ----------------------------------------------------------

TEST_F(TableTest, BidBubblesShowUntilTheLandlordIsSetAndASecondPasses) {
    pressReady();
    ASSERT_TRUE(runUntil([this] { return table().state().m_nGameState == GameState::Bidding; }));
    const int opener = table().state().m_nCurrentPerson;
    // The bubbles' tags go up by two a seat, 10062, 10064 and 10066, while the heads' tags go up
    // by one.
    auto bubble = [this](int seat) { return node(10012 + seat, 10062 + 2 * seat); };
    ASSERT_TRUE(runUntil(
        [&] {
            // If the human opens, no bubble comes until it has bid, so the condition presses the
            // button for it. A computer seat that opens bids by itself.
            if (TableDriver::shown(node(10018)) && table().state().m_nCurrentPerson == 0)
                TableDriver::tap(node(10018));
            return bubble(opener)->isVisible();
        },
        5));
    ASSERT_TRUE(runUntil([this] { return table().state().m_bBossSelected; }, 20));
    // 0.999 s and then 0.002 s stand on either side of the full second for which the bubbles stay.
    advance(0.999);
    bool anyShown = false;
    for (int s = 0; s < 3; ++s) anyShown = anyShown || bubble(s)->isVisible();
    EXPECT_TRUE(anyShown) << "the bids stay up for a second after the landlord is set";
    advance(0.002);
    for (int s = 0; s < 3; ++s) EXPECT_FALSE(bubble(s)->isVisible()) << s;
}

TEST_F(TableTest, ScoreLabelsFloatUpAndLeave) {
    pressReady();
    ASSERT_TRUE(untilGameOver());
    auto labels = [this] {
        std::vector<engine::TextBMFont*> out;
        for (const auto& child : table().getChildren())
            if (auto* l = dynamic_cast<engine::TextBMFont*>(child.get())) out.push_back(l);
        return out;
    };
    // One label a seat. Labels are recognised by their class among the table's direct children, so
    // another bitmap text put straight on the table at this moment would upset the count.
    ASSERT_EQ(labels().size(), 3u);
    const GameResult& r = table().lastResult();
    std::multiset<std::string> shown;
    for (auto* l : labels()) {
        EXPECT_FLOAT_EQ(l->getScale(), 0) << "they wait 1.5 s";
        shown.insert(l->getString());
    }
    // A minus sign comes with the number itself, a plus has to be put in front, and zero has
    // neither: 60 gives "+60" and -30 gives "-30". The texts are compared as a multiset because
    // nothing here ties a label's place in the list to a seat.
    auto text = [](int v) { return (v > 0 ? "+" : "") + std::to_string(v); };
    EXPECT_EQ(shown, (std::multiset<std::string>{text(r.record[2]), text(r.record[3]), text(r.record[4])}));
    // Holding a counted reference keeps the label alive while the table's actions run, so its
    // scale and place can still be read up to the moment it leaves.
    engine::Ptr<engine::TextBMFont> first(labels()[0]);
    const float y0 = first->getPositionY();
    advance(1.51);
    EXPECT_FLOAT_EQ(first->getScale(), 1);
    // The whole course is 1.5 s of waiting and a rise of 50. At 3.51 s the label has arrived but
    // is still on the table, and 0.01 s later all three are gone.
    advance(2.0);
    EXPECT_NEAR(first->getPositionY(), y0 + 50, 1e-3);
    advance(0.01);
    EXPECT_TRUE(labels().empty());
}

// The score labels rise clear of the heads and the computer seats' card counts, and of one
// another, from where they appear to where they leave, on every screen shape. A label is
// taken as a box of 110 x 50 around its position, the size of three digits of its font.
TEST(TableScoreLabels, RiseClearOfTheHeadsAndTheCounts) {
    SourceResources resources;
    for (const engine::Size window : {engine::Size{1333.33f, 750}, engine::Size{1125, 843.75f}, engine::Size{1625, 750}}) {
        SCOPED_TRACE(testing::Message() << window.width << " x " << window.height);
        Profile profile;
        TableDriver driver(kStart, window);
        ASSERT_TRUE(driver.ok());
        GameMain& t = driver.table();
        // The loop plays one game through the buttons: ready, a bid on the human's turn, then hint
        // and play. The limit on the steps ends a game that gets stuck, and the assertion after
        // the loop then reports it.
        for (int i = 0; i < 20000 && t.state().m_nGameState != GameState::Over; ++i) {
            if (TableDriver::shown(t.getNodeByCSB(10085))) TableDriver::tap(t.getNodeByCSB(10085));
            if (TableDriver::shown(t.getNodeByCSB(10018)) && t.state().m_nCurrentPerson == 0)
                TableDriver::tap(t.getNodeByCSB(10018));
            if (TableDriver::shown(t.getNodeByCSB(10025)) && t.state().m_nCurrentPerson == 0) {
                TableDriver::tap(t.getNodeByCSB(10024));
                // The hint can pass, which gives the turn away. The play button is pressed only if
                // it is still the human's turn, that is, when the hint has raised cards.
                if (t.state().m_nCurrentPerson == 0) TableDriver::tap(t.getNodeByCSB(10025));
            }
            driver.step();
        }
        ASSERT_EQ(t.state().m_nGameState, GameState::Over);
        std::vector<engine::Rect> fixed;
        for (int seat = 0; seat < 3; ++seat) fixed.push_back(worldBox(t.getNodeByCSB(10012 + seat)));
        fixed.push_back(worldBox(t.getNodeByCSB(10013, 10008, 10009)));
        fixed.push_back(worldBox(t.getNodeByCSB(10014, 10010, 10011)));
        auto labelBoxes = [&] {
            std::vector<engine::Rect> out;
            for (const auto& child : t.getChildren())
                if (dynamic_cast<engine::TextBMFont*>(child.get())) {
                    const engine::Vec2 p = child->getPosition();
                    // The box is centred on the position, 55 to each side and 25 up and down.
                    // These are places inside the table layer, while the heads and counts are
                    // measured in the window, so the two agree only as long as the layer stands at
                    // the window's origin.
                    out.push_back({p.x - 55, p.y - 25, 110, 50});
                }
            return out;
        };
        // The two waits look at both ends of the path: where the labels appear, and 3.5 s later,
        // when they have risen but not yet left. At the start their scale is still zero, which is
        // why a box of fixed size stands in for the drawn one.
        for (double wait : {0.0, 3.5}) {
            engine::Director::instance().advance(engine::Duration::seconds(wait));
            const std::vector<engine::Rect> labels = labelBoxes();
            ASSERT_EQ(labels.size(), 3u) << "after " << wait << " s";
            for (size_t i = 0; i < labels.size(); ++i) {
                for (size_t k = 0; k < fixed.size(); ++k)
                    EXPECT_FALSE(overlap(labels[i], fixed[k])) << "label " << i << " and item " << k << " after " << wait;
                for (size_t j = i + 1; j < labels.size(); ++j) EXPECT_FALSE(overlap(labels[i], labels[j])) << i << " " << j;
            }
        }
    }
}

TEST_F(TableTest, RatingRewardCreditsFiveHundredAndShowsIt) {
    const int gold = PlayerInfo::getGold();
    table().receiveRateGold();
    // The credit falls due 2 s after the call. The gold is read 1 ms before and 1 ms after, and
    // the label has to be there together with the credit.
    advance(1.999);
    EXPECT_EQ(PlayerInfo::getGold(), gold);
    advance(0.002);
    EXPECT_EQ(PlayerInfo::getGold(), gold + 500);
    engine::TextBMFont* label = nullptr;
    for (const auto& child : table().getChildren())
        if (auto* l = dynamic_cast<engine::TextBMFont*>(child.get())) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "+500") << "the label shows the amount credited";
    advance(1.21);
    // The label has gone 1.21 s after that, while the figure in the top bar keeps showing the new
    // amount.
    for (const auto& child : table().getChildren()) EXPECT_EQ(dynamic_cast<engine::TextBMFont*>(child.get()), nullptr);
    auto* goldLabel = dynamic_cast<engine::TextAtlas*>(node(10000, 10028));
    ASSERT_NE(goldLabel, nullptr);
    EXPECT_EQ(goldLabel->getString(), std::to_string(gold + 500));
}

// ---- Props at the table --------------------------------------------------------------------------

TEST_F(TableTest, RedealDuringTheDealDropsTheFlyingCardsAndDealsAgain) {
    pressReady();
    advance(1.0);
    ASSERT_EQ(table().state().m_nGameState, GameState::Dealing);
    // An animation is started on purpose so that the redeal has something to clear away besides
    // the flying cards.
    table().effects().showSpecialTypeAnimation(HandType::Bomb);
    ASSERT_TRUE(table().usePropsById(TableGame::kPropRedeal));
    EXPECT_EQ(table().getChildByTag(GameMain::kTagSpecial), nullptr);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(table().state().m_vPersonPokes[s].size(), 0) << s;
    const double t0 = now();
    ASSERT_TRUE(runUntil([this] { return table().state().m_nGameState == GameState::Bidding; }, 10));
    // The full course is fifty gaps of 0.05 s and the last flight of 0.1 s. A landing left over
    // from the dropped deal would bring cards in early and make this time shorter, or a hand
    // larger than seventeen.
    EXPECT_NEAR(now() - t0, 2.6, 1e-6) << "the new deal runs its full course";
    for (int s = 0; s < 3; ++s) EXPECT_EQ(table().state().m_vPersonPokes[s].size(), 17) << s;
    EXPECT_EQ(PlayerInfo::getWinCount() + PlayerInfo::getLoseCount(), 0) << "the abandoned game is not settled";
}

// A redeal on a computer's turn in the middle of a game: that seat's turn marker and its card
// count go with the abandoned game, and the new deal counts its cards from nothing.
TEST_F(TableTest, RedealOnAComputersTurnTakesItsMarkerAndCountAlong) {
    namespace T = tags::table;
    pressReady();
    int seat = 0;
    ASSERT_TRUE(runUntil([&] {
        humanActs();
        seat = table().state().m_nCurrentPerson;
        // Fewer than seventeen cards means that the seat has already played, whether it began with
        // seventeen or, as landlord, with twenty. Its count then differs from that of a freshly
        // dealt hand, so a label left over would be noticed.
        return table().state().m_nGameState == GameState::Playing && seat != 0 &&
               table().state().m_vPersonPokes[seat].size() < 17;
    }, 600));
    engine::Node* marker = node(T::head(seat), T::turnMarker(seat));
    auto* count = dynamic_cast<engine::TextAtlas*>(node(T::head(seat), T::cardCountGroup(seat), T::cardCount(seat)));
    ASSERT_NE(count, nullptr);
    ASSERT_TRUE(marker->isVisible());
    ASSERT_EQ(count->getString(), std::to_string(table().state().m_vPersonPokes[seat].size()));

    ASSERT_TRUE(table().usePropsById(TableGame::kPropRedeal));
    for (double t : {0.0, 0.5, 1.0, 1.5}) {
        // The value t is the time since the redeal: the first round looks at once, without moving
        // on, and the later ones go 0.5 s further each. All four lie before 2.6 s, so the deal is
        // still running in each.
        advance(t == 0 ? 0 : 0.5);
        SCOPED_TRACE(testing::Message() << t << " s into the new deal");
        ASSERT_EQ(table().state().m_nGameState, GameState::Dealing);
        for (int s = 1; s <= 2; ++s) {
            EXPECT_FALSE(node(T::head(s), T::turnMarker(s))->isVisible()) << "seat " << s;
            // The label must follow the hand at every look, starting from "0" right after the
            // redeal. Both computer seats are checked, as the marker could just as well have been
            // left on the other one.
            auto* shown = dynamic_cast<engine::TextAtlas*>(node(T::head(s), T::cardCountGroup(s), T::cardCount(s)));
            EXPECT_EQ(shown->getString(), std::to_string(table().state().m_vPersonPokes[s].size()))
                << "seat " << s;
        }
    }
}

TEST_F(TableTest, CardCounterPanelCountsTheUnseenCards) {
    pressReady();
    ASSERT_TRUE(runUntil([this] { return table().state().m_nGameState == GameState::Bidding; }));
    ASSERT_TRUE(table().usePropsById(TableGame::kPropCardCounter));
    EXPECT_TRUE(node(10040)->isVisible());
    EXPECT_TRUE(node(10012, 10075)->isVisible());
    int total = 0;
    for (int row = 0; row < 15; ++row) {
        auto* label = dynamic_cast<engine::Text*>(node(10040, 10041 + row));
        ASSERT_NE(label, nullptr);
        total += std::stoi(label->getString());
    }
    // The panel counts what the human does not hold: 17 + 17 + 3 = 37, the same as 54 - 17. The
    // cards are summed over all rows, so this checks the total and not how it is shared among the
    // rows.
    EXPECT_EQ(total, 37) << "two hands of 17 and the bottom cards while bidding";
    // The same tap is tried twice, first with the table marked as not shown and then as shown, so
    // the different outcome can only come from that flag.
    table().setShowAll(false);
    TableDriver::tap(node(10027, 10079));  // the card counter button hides the panel
    EXPECT_TRUE(node(10040)->isVisible()) << "the menu buttons wait for the table to be shown";
    table().setShowAll(true);
    TableDriver::tap(node(10027, 10079));
    EXPECT_FALSE(node(10040)->isVisible());
}

// The bottom cards wait face down over the table during the bidding, drawn above the layout:
// the counter panel leaves room for them, for the heads, the help line and the computer seats'
// plays, on every screen shape.
TEST(TableCounterPanel, ClearOfTheBottomCardsAndTheHeadsWhileBidding) {
    SourceResources resources;
    for (const engine::Size window : {engine::Size{1333.33f, 750}, engine::Size{1125, 750},
                                      engine::Size{1125, 843.75f}, engine::Size{1625, 750}}) {
        SCOPED_TRACE(testing::Message() << window.width << " x " << window.height);
        Profile profile;
        TableDriver driver(kStart, window);
        ASSERT_TRUE(driver.ok());
        GameMain& t = driver.table();
        TableDriver::tap(t.getNodeByCSB(10085));
        for (int i = 0; i < 10000 && t.state().m_nGameState != GameState::Bidding; ++i) driver.step();
        ASSERT_EQ(t.state().m_nGameState, GameState::Bidding);
        engine::Director::instance().advance(engine::Duration::seconds(0.2));  // the spread has ended
        ASSERT_TRUE(t.usePropsById(TableGame::kPropCardCounter));
        engine::Node* panel = t.getNodeByCSB(10040);
        ASSERT_TRUE(panel->isVisible());
        std::vector<engine::Rect> others;
        // The bottom cards are direct children of the table and not part of the layout, so they
        // are looked up by their own tags and measured in the window like everything else in the
        // list.
        for (int tag = 14; tag <= 16; ++tag) {
            engine::Node* card = t.getChildByTag(tag);
            ASSERT_TRUE(card && card->isVisible()) << tag;
            others.push_back(worldBox(card));
        }
        for (int seat = 0; seat < 3; ++seat) others.push_back(worldBox(t.getNodeByCSB(10012 + seat)));
        others.push_back(worldBox(t.getNodeByCSB(10026)));  // the props button
        others.push_back(worldBox(t.getNodeByCSB(10000, 10092)));  // the help line
        // The top rows of the computer seats' plays: eight cards of 0.6 x 120 x 160, 35 apart.
        const engine::Vec2 right = t.getNodeByCSB(10071)->convertToWorldSpace(t.getNodeByCSB(10071, 10037)->getPosition());
        const engine::Vec2 left = t.getNodeByCSB(10073)->convertToWorldSpace(t.getNodeByCSB(10073, 10034)->getPosition());
        // Marker positions are card centres: half a card is 36 wide and 48 high. Eight cards are 7
        // x 35 + 72 = 317 wide and 96 high; the right-hand row reaches left from its marker and
        // the left-hand row reaches right.
        others.push_back({right.x - 7 * 35 - 36, right.y - 48, 7 * 35 + 72, 96});
        others.push_back({left.x - 36, left.y - 48, 7 * 35 + 72, 96});
        int parts = 0;
        for (const auto& child : panel->getChildren()) {
            const engine::Rect box = worldBox(child.get());
            // Children without a width cover nothing and are skipped. The count of those measured
            // is checked at the end, because if all the labels had no size the loop would pass
            // without comparing anything.
            if (box.size.width <= 0) continue;
            ++parts;
            for (size_t k = 0; k < others.size(); ++k)
                EXPECT_FALSE(overlap(box, others[k])) << "panel child " << child->getTag() << " and item " << k;
        }
        EXPECT_GE(parts, 30) << "the labels have sizes";
    }
}

// ---- Result dialog ------------------------------------------------------------------------------------

TEST_F(TableTest, ResultDialogCreditsTheGoldOnceAndContinueReturnsToReady) {
    const int goldBefore = PlayerInfo::getGold();
    pressReady();
    // First the game runs without the human doing anything; if it is not over by the limit, the
    // second part plays it to the end. The second is not run when the first succeeds.
    ASSERT_TRUE(runUntil([this] { return table().state().m_nGameState == GameState::Over; }, 600) ||
                untilGameOver());
    DialogSucceed* dialog = table().dialogs().resultDialog();
    ASSERT_NE(dialog, nullptr);
    const int gold = table().lastResult().record[6];
    EXPECT_EQ(dialog->goldCredited(), gold);
    EXPECT_EQ(PlayerInfo::getGold(), goldBefore + gold);
    // The dialog has already credited the amount in record[6] when the game ended. Asking again
    // must give 0 and leave the profile's gold alone, so the credit can be requested from more
    // than one place without paying twice.
    EXPECT_EQ(table().creditResultGold(), 0) << "a second credit adds nothing";
    EXPECT_EQ(PlayerInfo::getGold(), goldBefore + gold);
    EXPECT_EQ(dialog->humanWon(), table().lastResult().humanWon);
    EXPECT_FALSE(dialog->isShown());
    advance(3.999);
    EXPECT_FALSE(dialog->isShown());
    // The two advances add up to exactly 4.0 s, so the dialog has to be shown at that very moment
    // and not a step later.
    advance(0.001);
    EXPECT_TRUE(dialog->isShown()) << "the dialog drops in 4.0 s after the game";
    EXPECT_FALSE(table().state().m_bReadyShown);
    TableDriver::tap(dialog->continueButton());
    EXPECT_EQ(table().dialogs().resultDialog(), nullptr);
    EXPECT_TRUE(table().state().m_bReadyShown);
    EXPECT_TRUE(node(10085)->isVisible());
    EXPECT_EQ(PlayerInfo::getGold(), goldBefore + gold);
}

}  // namespace
}  // namespace scenetest

// ---- Between games ------------------------------------------------------------------------------

namespace scenetest {
namespace {

// Several games in a row: the turn marker follows the seat whose turn it is and goes when the
// game ends; the bottom cards' small pictures stay up from the reveal until the next deal.
TEST_F(TableTest, TurnMarkersAndBottomCardsBelongToTheGameInProgress) {
    // Seat 1 has marker 10077 and seat 2 has 10078, each inside the head of its seat; the seat
    // number is added to both tags.
    auto marker = [this](int seat) { return node(10012 + seat, 10076 + seat); };
    auto bottomShown = [this] {
        int shown = 0;
        for (int j = 0; j < 3; ++j) shown += node(10000, 10005 + j)->isVisible() ? 1 : 0;
        return shown;
    };
    bool computerWon = false;
    for (int game = 0; game < 4; ++game) {
        SCOPED_TRACE(game);
        pressReady();
        ASSERT_EQ(table().state().m_nGameState, GameState::Dealing);
        EXPECT_FALSE(marker(1)->isVisible());
        EXPECT_FALSE(marker(2)->isVisible());
        EXPECT_EQ(bottomShown(), 0) << "the last game's bottom cards go with the new deal";
        ASSERT_TRUE(runUntil([this] { return table().state().m_nGameState == GameState::Bidding; }));
        // The one marker lit is that of the seat to bid. When the human opens the bidding, both
        // computer markers have to be dark.
        for (int s = 1; s < 3; ++s)
            EXPECT_EQ(marker(s)->isVisible(), table().state().m_nCurrentPerson == s) << s;
        EXPECT_EQ(bottomShown(), 0);
        ASSERT_TRUE(untilGameOver());
        // The game ends on the play that empties a hand, so the current seat is still the
        // winner's. A marker can be left on by mistake only if that seat is a computer's, and the
        // check after the loop makes sure that at least one of the four games ended so.
        computerWon = computerWon || table().state().m_nCurrentPerson != 0;
        EXPECT_FALSE(marker(1)->isVisible()) << "no seat has the turn once the game is over";
        EXPECT_FALSE(marker(2)->isVisible());
        EXPECT_EQ(bottomShown(), 3);
        ASSERT_TRUE(runUntil(
            [this] {
                // The dialog exists from the end of the game but drops in seconds later, so the
                // run waits until it is there and shown before its button is pressed. The pointer
                // is tested first, as it may be null.
                return table().dialogs().resultDialog() && table().dialogs().resultDialog()->isShown();
            },
            10));
        TableDriver::tap(table().dialogs().resultDialog()->continueButton());
        ASSERT_TRUE(table().state().m_bReadyShown);
        EXPECT_FALSE(marker(1)->isVisible());
        EXPECT_FALSE(marker(2)->isVisible());
    }
    EXPECT_TRUE(computerWon) << "no game ended on a computer seat's play: the markers were not tried";
}

}  // namespace
}  // namespace scenetest
