// The table layout on the screen shapes players have: after the edge groups are pinned, the
// heads, buttons, labels and the hand lie inside the window and apart from one another.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/scene/TextWidgets.h"
#include "profile/PlayerInfo.h"
#include "rules/HandType.h"
#include "scenes/GameMainSceneTags.h"
#include "testkit/TableEditor.h"
#include "tests/scenes/table/TableFixture.h"

namespace scenetest {
namespace {

namespace T = tags::table;
using engine::Rect;
using engine::Vec2;
using testkit::TableDriver;

struct Item {
    std::string name;
    Rect box;
};

TEST(TableLayout, NothingOverlapsOnAnyScreenShape) {
    SourceResources resources;
    const engine::Size shapes[] = {
        {1333.33f, 750},   // 16:9
        {1125, 750},       // 3:2
        {1125, 843.75f},   // 4:3
        {1625, 750},       // 19.5:9
    };
    for (const engine::Size& window : shapes) {
        SCOPED_TRACE(testing::Message() << window.width << " x " << window.height);
        Profile profile;
        TableDriver driver(kStart, window);
        ASSERT_TRUE(driver.ok());
        GameMain& t = driver.table();
        auto item = [&](const char* name, int a, int b = -1, int c = -1) {
            engine::Node* n = t.getNodeByCSB(a, b, c);
            EXPECT_NE(n, nullptr) << name;
            return Item{name, n ? worldBox(n) : Rect{}};
        };
        // What is shown while the player plays (the play row takes the bid row's place, and
        // the ready button shows alone between games).
        std::vector<Item> items = {
            item("seat 0 head", T::head(0)),
            item("seat 1 head", T::head(1)),
            item("seat 2 head", T::head(2)),
            item("seat 1 count", T::head(1), T::cardCountGroup(1), T::cardCount(1)),
            item("seat 2 count", T::head(2), T::cardCountGroup(2), T::cardCount(2)),
            item("pass", T::Pass),
            item("reselect", T::Reselect),
            item("hint", T::Hint),
            item("play", T::Play),
            item("autoplay", T::AutoPlay),
            item("settings", T::SettingsGroup, T::Settings),
            item("counter", T::CounterGroup, T::CounterButton),
            item("home", T::CounterGroup, T::Home),
            item("props", T::Props),
            item("help", T::TopBar, T::HelpLine),
            item("bottom card 1", T::TopBar, T::BottomSmall0),
            item("bottom card 3", T::TopBar, T::BottomSmall0 + 2),
            item("seat 0 play", T::playArea(0), T::HumanPlayLeft),
        };
        // The seat 0 play area holds cards of 0.6 x the card's size around its markers.
        Rect& play0 = items.back().box;
        play0 = {play0.origin.x - 4 * 35, play0.origin.y - 0.3f * 160, 9 * 35 + 0.6f * 120, 0.6f * 160};
        // The hand with a card raised, from the left end to the right end of a full hand.
        const Vec2 handOrigin = t.getNodeByCSB(T::handArea(0))->convertToWorldSpace({});
        const float cardW = t.hands().cardWidth();
        items.push_back(
            {"hand",
             {handOrigin.x + t.hands().handAnchor(0).x, handOrigin.y + t.hands().handAnchor(0).y - 80,
              t.hands().handAnchor(1).x - t.hands().handAnchor(0).x + cardW, 160 + T::kRaisedBy}});
        // The top bar's backing spans the window exactly, and nothing else reaches into it.
        const Rect strip = worldBox(t.getNodeByCSB(T::TopBar, T::TopBarStrip));
        EXPECT_NEAR(strip.origin.x, 0, 0.01f);
        EXPECT_NEAR(strip.maxX(), window.width, 0.01f);
        items.push_back({"top bar", strip});
        const Rect screen{0, 0, window.width, window.height};
        for (size_t i = 0; i < items.size(); ++i) {
            const Rect& a = items[i].box;
            EXPECT_TRUE(a.origin.x >= -0.01f && a.origin.y >= -0.01f && a.maxX() <= screen.maxX() + 0.01f &&
                        a.maxY() <= screen.maxY() + 0.01f)
                << items[i].name << " leaves the window";
            for (size_t j = i + 1; j < items.size(); ++j)
                EXPECT_FALSE(overlap(a, items[j].box)) << items[i].name << " overlaps " << items[j].name;
        }
        // The prop badges sit on the human's head picture, clear of everything else.
        for (const PropInfo& prop : kProps) {
            if (!prop.badgeTag) continue;
            const int tag = prop.badgeTag;
            const Rect b = worldBox(t.getNodeByCSB(T::head(0), tag));
            for (const Item& other : items)
                if (other.name != "seat 0 head") {
                    EXPECT_FALSE(overlap(b, other.box)) << "badge " << tag << " overlaps " << other.name;
                }
        }
        // The bid row and the ready button take the play row's place: apart from everything else.
        for (int tag : {T::bid(0), T::bid(1), T::bid(2), T::bid(3), T::Ready}) {
            const Rect b = worldBox(t.getNodeByCSB(tag));
            for (const Item& other : items) {
                const bool sameRow = other.name == "pass" || other.name == "reselect" || other.name == "hint" ||
                                     other.name == "play";
                if (!sameRow) {
                    EXPECT_FALSE(overlap(b, other.box)) << tag << " overlaps " << other.name;
                }
            }
        }
    }
}

// The screen shapes the game supports, as design sizes: 1125 x 750, 1624 x 750, 1024 x 768 and
// 2340 x 1080 adapted to the layout's 1125 x 750.
const engine::Size kShapes[] = {{1125, 750}, {1624, 750}, {1125, 843.75f}, {1625, 750}};

// Each seat's dealt cards fly to that seat: the computers' to the centre of their heads, the
// human's to the middle of its hand, whatever the layout's offset on the screen.
TEST(TableLayout, DealtCardsLandOnTheirSeatOnEveryShape) {
    SourceResources resources;
    for (const engine::Size& window : kShapes) {
        SCOPED_TRACE(testing::Message() << window.width << " x " << window.height);
        Profile profile;
        TableDriver driver(kStart, window);
        ASSERT_TRUE(driver.ok());
        GameMain& t = driver.table();
        TableDriver::tap(t.getNodeByCSB(T::Ready));
        for (int i = 0; i < 10000 && t.state().m_nGameState != GameState::Bidding; ++i) driver.step();
        ASSERT_EQ(t.state().m_nGameState, GameState::Bidding) << "the deal has ended";
        const Vec2 hand = t.getNodeByCSB(T::handArea(0))->convertToWorldSpace(t.hands().handAnchor(0));
        // Flight k takes deck card 53 - k to seat k % 3; a landed card stays where it landed.
        // The first two rounds, and the last.
        for (int k : {0, 1, 2, 3, 4, 5, 48, 49, 50}) {
            const int seat = k % 3;
            engine::Node* card = t.getChildByTag(T::LayerDeck + 53 - k);
            ASSERT_NE(card, nullptr);
            const Vec2 landed = t.convertToWorldSpace(card->getPosition());
            Vec2 target{window.width / 2, hand.y};
            if (seat != 0) {
                engine::Node* head = t.getNodeByCSB(T::head(seat));
                target = head->getParent()->convertToWorldSpace(head->getPosition());
            }
            EXPECT_NEAR(landed.x, target.x, 0.5f) << "flight " << k << " to seat " << seat;
            EXPECT_NEAR(landed.y, target.y, 0.5f) << "flight " << k << " to seat " << seat;
        }
    }
}

// The autoplay switch belongs to the row of the play buttons: it sits on their line on every
// screen shape, however the edge groups move.
TEST(TableLayout, AutoplaySwitchSitsOnThePlayButtonsRow) {
    SourceResources resources;
    for (const engine::Size& window : kShapes) {
        SCOPED_TRACE(testing::Message() << window.width << " x " << window.height);
        Profile profile;
        TableDriver driver(kStart, window);
        ASSERT_TRUE(driver.ok());
        GameMain& t = driver.table();
        const Rect autoplay = worldBox(t.getNodeByCSB(T::AutoPlay));
        for (int tag : {T::Pass, T::Play}) {
            const Rect button = worldBox(t.getNodeByCSB(tag));
            EXPECT_NEAR(autoplay.origin.y + autoplay.size.height / 2, button.origin.y + button.size.height / 2, 0.5f) << tag;
        }
    }
}

// The top bar with the longest figures a profile can have: each figure is drawn smaller inside
// its room, so that no caption, figure or picture of the bar covers another; the gold's unit
// follows its figure. The level's bar, its track and its figures lie on one another by design.
TEST(TableLayout, LongFiguresKeepToTheirRoomInTheTopBar) {
    SourceResources resources;
    struct Case {
        int wins, losses, gold, score, multiple;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1},
        {100000, 99999, 25000, 50, 64},
        {2147483647, 2147483647, 2147483647, -2147483647, 1073741824},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wins << " wins, " << c.gold << " gold");
        Profile profile;
        PlayerInfo::setWinCount(c.wins);
        PlayerInfo::setLoseCount(c.losses);
        PlayerInfo::setGold(c.gold);
        PlayerInfo::setScore(c.score);
        TableDriver driver(kStart);
        ASSERT_TRUE(driver.ok());
        GameMain& t = driver.table();
        testkit::edit(t).m_nMultiple = c.multiple;
        t.updataMultiple(HandType::Spring);  // shows the multiple as it stands
        engine::Node* bar = t.getNodeByCSB(T::TopBar);
        ASSERT_EQ(dynamic_cast<engine::TextAtlas*>(t.getNodeByCSB(T::TopBar, T::Multiple))->getString(),
                  std::to_string(c.multiple));
        // The level's parts: its bar, its figures and the untagged track under the bar.
        const Vec2 levelAt = t.getNodeByCSB(T::TopBar, T::LevelBar)->getPosition();
        std::vector<Item> items;
        for (const auto& child : bar->getChildren()) {
            if (!child->isVisible() || child->getTag() == T::TopBarStrip) continue;
            const int tag = child->getTag();
            const bool level = tag == T::LevelBar || tag == T::LevelText ||
                               (tag == engine::Node::kInvalidTag && child->getPosition() == levelAt);
            items.push_back({level ? "level" : std::to_string(tag), worldBox(child.get())});
        }
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j) {
                if (items[i].name == "level" && items[j].name == "level") continue;
                EXPECT_FALSE(overlap(items[i].box, items[j].box)) << items[i].name << " overlaps " << items[j].name;
            }
        if (c.gold >= 10000) {
            const Rect gold = worldBox(t.getNodeByCSB(T::TopBar, T::Gold));
            const Rect unit = worldBox(t.getNodeByCSB(T::TopBar, T::GoldUnit));
            EXPECT_NEAR(unit.origin.x, gold.maxX() + 5, 0.5f) << "the unit follows the gold";
        }
    }
}

// The wall clock in the top bar: hours and minutes with two digits each, from the local time,
// renewed every 15 seconds.
TEST_F(TableTest, ClockShowsTwoDigitHoursAndMinutes) {
    const char* tz = std::getenv("TZ");
    const std::string saved = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // 2023-11-14 09:05:00 and 21:30:00 UTC.
    constexpr int64_t kMorning = 1699952700;
    constexpr int64_t kEvening = 1699997400;
    driver->clock().set(engine::TimePoint::fromSeconds(kMorning));
    EXPECT_EQ(TableBoard::getNowTime(), "09:05");
    driver->clock().set(engine::TimePoint::fromSeconds(kEvening));
    EXPECT_EQ(TableBoard::getNowTime(), "21:30");
    auto* clock = dynamic_cast<engine::Text*>(node(T::TopBar, T::Clock));
    ASSERT_NE(clock, nullptr);
    driver->clock().set(engine::TimePoint::fromSeconds(kEvening + 50));
    advance(15.0);  // a tick at 21:31:05 at the latest
    EXPECT_EQ(clock->getString(), "21:31");
    if (tz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace scenetest
