// The table's dialogs on the real table layer, headless: the props, player info, settings and
// result dialogs opened by the table's buttons and driven by taps, drags and the back key.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "table/GameLog.h"
#include "apps/ddz-selfplay/SelfPlay.h"
#include "engine/audio/SoundEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchInjector.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Widget.h"
#include "host/RecordingHost.h"
#include "profile/PlayerInfo.h"
#include "profile/ScoreLevel.h"
#include "profile/StringUtil.h"
#include "profile/TimeUtil.h"
#include "rules/HandType.h"
#include "scenes/DialogPerson.h"
#include "scenes/DialogPoker.h"
#include "scenes/DialogSetting.h"
#include "scenes/DialogSucceed.h"
#include "table/TimerKeys.h"
#include "tests/scenes/table/TableFixture.h"

namespace scenetest {
namespace {

using testkit::TableDriver;

// First step of the two-step tag paths below, as in (kPanel, 10005). The props, player info and
// settings dialogs keep their widgets under this panel node; the result dialog's nodes are reached
// by one tag from the layout's root instead.
constexpr int kPanel = DialogLayer::kTagPanel;

// Tries the two label kinds in turn. A null node or one of another kind fails both casts and reads
// "<no text>", so a comparison fails with a readable value instead of a crash.
std::string textOf(engine::Node* node) {
    if (auto* a = dynamic_cast<engine::TextAtlas*>(node)) return a->getString();
    if (auto* t = dynamic_cast<engine::Text*>(node)) return t->getString();
    return "<no text>";
}

// Enabled alone is not enough: a widget under a hidden parent cannot be pressed either, so
// visibility is asked of the whole tree. A null node, or one that is no widget, counts as not
// pressable.
bool pressable(engine::Node* node) {
    auto* w = dynamic_cast<engine::Widget*>(node);
    return w && w->isEnabled() && w->isVisibleInTree();
}

engine::EventDispatcher& input() { return engine::Director::instance().getEventDispatcher(); }

// Fixture that finds dialogs by looking at the table's children rather than by remembering what
// was opened, so it also sees a dialog that should not be there. The pointers it hands out are
// borrowed from the table: once a dialog has been closed, fetch a new one instead of using the old
// pointer.
class Dialogs : public TableTest {
protected:
    // The dialogs of the table, whatever their kind.
    std::vector<DialogLayer*> dialogs() {
        std::vector<DialogLayer*> out;
        // Only direct children of the table are looked at; a null cast skips cards, buttons and
        // whatever else hangs there.
        for (const auto& c : table().getChildren())
            if (auto* d = dynamic_cast<DialogLayer*>(c.get())) out.push_back(d);
        return out;
    }
    template <class D>
    D* only() {
        // Null covers three failures at once: no dialog, more than one, or a single dialog of
        // another kind. Callers therefore need just one check against null.
        const auto all = dialogs();
        return all.size() == 1 ? dynamic_cast<D*>(all.front()) : nullptr;
    }
    // Taps the table's button and lets the dialog drop in.
    template <class D>
    D* open(engine::Node* button) {
        // The drop-in lasts 0.25 s in all (0.15 down, 0.05 past its place, 0.05 back), so after
        // 0.3 s the panel rests and taps aimed at its widgets land where the layout puts them.
        TableDriver::tap(button);
        advance(0.3);
        return only<D>();
    }
    DialogPoker* openProps() { return open<DialogPoker>(node(10026)); }
    DialogSetting* openSettings() { return open<DialogSetting>(node(10030, 10033)); }
    // The head buttons' handler with the pressed head (the heads share their corners of the
    // table with other buttons, which a tap at a head's centre may meet first).
    DialogPerson* openInfo(int seat) {
        // Seats 0, 1 and 2 map to tags 10015, 10016 and 10017. ENDED is passed because the handler
        // is called as if the finger had just been lifted from the head.
        table()._ShowPlayerInfo(dynamic_cast<engine::Widget*>(node(10015 + seat)), engine::TouchEventType::ENDED);
        advance(0.3);
        return only<DialogPerson>();
    }
    // A point of the window outside every panel.
    static void tapOutside() { engine::injectTap({8, 8}); }
    static void backKey() {
        // Sends a whole key stroke. Listeners may act on the release, as the home listener in the
        // test below does, so the press alone would not show whether a dialog kept the key to
        // itself.
        input().keyPressed(engine::KeyCode::Back);
        input().keyReleased(engine::KeyCode::Back);
    }
};

// ---- Layouts -------------------------------------------------------------------------------------

TEST(DialogLayouts, EveryTagTheDialogsReachIsThereWithItsKind) {
    SourceResources resources;
    enum Kind { Any, Button, Slider, Atlas, Text };
    // A path of one or two tags: b is -1 where the path ends at a, as for the panel itself and for
    // all entries of GameAccount.csb. Kind Any asks only that the node exists.
    struct Path {
        int a, b;
        Kind kind;
    };
    struct File {
        const char* name;
        std::vector<Path> paths;
    };
    const File files[] = {
        {"res/GameProp.csb",
         {{kPanel, -1, Any},    {kPanel, 10001, Button}, {kPanel, 10002, Button}, {kPanel, 10003, Button},
          {kPanel, 10004, Button}, {kPanel, 10005, Button}, {kPanel, 10006, Button}, {kPanel, 10007, Button},
          {kPanel, 10008, Button}, {kPanel, 10009, Button}, {kPanel, 10010, Text},   {kPanel, 10011, Text},
          {kPanel, 10012, Text},   {kPanel, 10013, Text},   {kPanel, 10014, Atlas},  {kPanel, 10019, Any}}},
        {"res/GamePlayerInfo.csb",
         {{kPanel, 10001, Atlas}, {kPanel, 10002, Atlas}, {kPanel, 10003, Atlas}, {kPanel, 10009, Atlas},
          {kPanel, 10010, Any},   {kPanel, 10005, Text},  {kPanel, 10007, Text},  {kPanel, 10008, Text},
          {kPanel, 10004, Any},   {kPanel, 10006, Button}}},
        {"res/GameSetting.csb",
         {{kPanel, 10001, Slider}, {kPanel, 10002, Slider}, {kPanel, 10003, Button}, {kPanel, 10004, Button},
          {kPanel, 10005, Button}, {kPanel, 10006, Button}, {kPanel, 10007, Button}, {kPanel, 10008, Button},
          {kPanel, 10009, Button}, {kPanel, 10010, Button}, {kPanel, 10011, Button}, {kPanel, 10012, Button}}},
        {"res/GameAccount.csb",
         {{90002, -1, Any},  {10001, -1, Any},   {10002, -1, Button}, {10003, -1, Button}, {10004, -1, Atlas},
          {10005, -1, Atlas}, {10006, -1, Atlas}, {10007, -1, Atlas},  {10008, -1, Atlas},  {10009, -1, Atlas},
          {10010, -1, Atlas}, {10011, -1, Any},   {10012, -1, Any},    {10013, -1, Any},    {10014, -1, Any},
          {10015, -1, Any},   {10016, -1, Any},   {10017, -1, Any},    {10018, -1, Any},    {10019, -1, Any}}},
    };
    for (const File& f : files) {
        // The layout owns its tree and the nodes found in it are borrowed, so it has to live until
        // the last path of this file has been checked.
        engine::LayoutResult layout = engine::loadLayout(f.name);
        ASSERT_TRUE(layout) << layout.error;
        for (const Path& p : f.paths) {
            engine::Node* n = engine::findByTags(layout.node.get(), p.a, p.b);
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(p.a) + "/" + std::to_string(p.b));
            ASSERT_NE(n, nullptr);
            // A wrong kind is only an EXPECT, so one run lists all the mismatches of a layout up
            // to the first missing tag, which ends the test.
            switch (p.kind) {
            case Button: EXPECT_NE(dynamic_cast<engine::Button*>(n), nullptr); break;
            case Slider: EXPECT_NE(dynamic_cast<engine::Slider*>(n), nullptr); break;
            case Atlas: EXPECT_NE(dynamic_cast<engine::TextAtlas*>(n), nullptr); break;
            case Text: EXPECT_NE(dynamic_cast<engine::Text*>(n), nullptr); break;
            case Any: break;
            }
        }
    }
}

// ---- Common behaviour ------------------------------------------------------------------------------

TEST_F(Dialogs, EachDialogDropsInOverADimLayerAndClosesByButtonTouchOutsideAndBackKey) {
    // The home screen's back key, behind the table: a dialog keeps it from there.
    int homeHeard = 0;
    // Counts the releases that get past the table. It is registered on the scene, so it stays
    // there while dialogs come and go, and the count must hold at 0 until no dialog is left to
    // take the key.
    auto home = std::make_unique<engine::KeyboardListener>();
    home->onKeyReleased = [&homeHeard](engine::KeyCode) { ++homeHeard; };
    input().addKeyboardListener(std::move(home), &driver->scene());

    // A null button marks the player info, which is opened through the table's handler instead of
    // a tap.
    struct Opener {
        const char* name;
        engine::Node* button;
        int closeTag;
    };
    const Opener openers[] = {
        {"props", node(10026), DialogPoker::kTagClose},
        {"settings", node(10030, 10033), DialogSetting::kTagClose},
        {"player info", nullptr, DialogPerson::kTagClose},
    };
    for (const Opener& o : openers) {
        SCOPED_TRACE(o.name);
        // Each opener is paired with each closer, nine openings in all, so a dialog that closes
        // one way but leaves the table paused or a child behind is caught by the next round too.
        const std::function<void(DialogLayer*)> closers[] = {
            [&](DialogLayer* d) { TableDriver::tap(d->getNodeByCSB(kPanel, o.closeTag)); },
            [](DialogLayer*) { tapOutside(); },
            [](DialogLayer*) { backKey(); },
        };
        for (const auto& closeIt : closers) {
            // The drop-in: above the window, then 0.15 s down, 0.05 s past its place and back.
            if (o.button)
                TableDriver::tap(o.button);
            else
                table()._ShowPlayerInfo(dynamic_cast<engine::Widget*>(node(10015)), engine::TouchEventType::ENDED);
            // Fetched before any time passes: the dialog is on the table and the table is paused
            // from the moment of the press, not from the end of the drop-in.
            DialogLayer* d = only<DialogLayer>();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->getLocalZOrder(), 99);
            EXPECT_TRUE(table().isPaused());
            const engine::Vec2 rest = d->restingPosition();
            // The dialog counts as shown when it first reaches its place at 0.15 s, before the
            // bounce. At 0.20 s it is 75 below that place and at 0.25 s back on it.
            advance(0.15);
            EXPECT_TRUE(d->isShown());
            EXPECT_NEAR(d->layout()->getPositionY(), rest.y, 1e-3);
            advance(0.05);
            EXPECT_NEAR(d->layout()->getPositionY(), rest.y - 75, 1e-3);
            advance(0.05);
            EXPECT_NEAR(d->layout()->getPositionY(), rest.y, 1e-3);
            EXPECT_NEAR(d->layout()->getPositionX(), (1125 - d->layout()->getContentSize().width) / 2, 1e-3);
            // A tap on the panel itself, on no widget, leaves it open.
            engine::Node* panel = d->panel();
            // The bounding box is in the space of the panel's parent, so the parent converts the
            // point to the window. Twelve units in from the corner is on the panel but on none of
            // its widgets.
            engine::injectTap(panel->getParent()->convertToWorldSpace(panel->getBoundingBox().origin + engine::Vec2{12, 12}));
            ASSERT_EQ(dialogs().size(), 1u);
            // No time is advanced between closing and the checks: the dialog leaves the table and
            // the pause is lifted within the same event. After this call d must not be used.
            closeIt(d);
            EXPECT_TRUE(dialogs().empty());
            EXPECT_FALSE(table().isPaused());
        }
    }
    // Three of the nine closings used the back key and none reached the listener. The count of 1
    // after the next stroke proves that the listener was working all along, so the 0 means
    // something.
    EXPECT_EQ(homeHeard, 0) << "the back key closed the dialogs and went no further";
    backKey();
    EXPECT_EQ(homeHeard, 1);
}

// Checks that an open dialog freezes the computer's timer instead of restarting or dropping it:
// the time still to run when the dialog opened is the time that runs after it closes.
TEST_F(Dialogs, AComputerTurnWaitsWhileADialogIsOpenAndGoesOnToTheMillisecond) {
    // Records when each bid was made, in seconds of the driver's virtual clock. The list grows
    // across all three rounds, which is why each round notes its size before opening a dialog. The
    // clock belongs to a driver and has to be set again for each new one.
    struct BidTimes : TableEvents {
        std::vector<double> at;
        const engine::VirtualClock* clock = nullptr;
        void onBid(int, int, int, int64_t) override { at.push_back(static_cast<double>(clock->now().us) / 1e6); }
    } bids;
    const std::function<void()> openers[] = {[this] { TableDriver::tap(node(10026)); },
                                             [this] { TableDriver::tap(node(10030, 10033)); },
                                             [this] {
                                                 table()._ShowPlayerInfo(dynamic_cast<engine::Widget*>(node(10016)),
                                                                         engine::TouchEventType::ENDED);
                                             }};
    for (const auto& openIt : openers) {
        // The old driver is destroyed first. Assigning make_unique directly would build the new
        // table while the old one still lived, since the right side is evaluated before the old
        // object is released.
        driver.reset();
        driver = std::make_unique<TableDriver>(kStart);
        ASSERT_TRUE(driver->ok());
        bids.clock = &driver->clock();
        driver->table().addEvents(&bids);
        pressReady();
        // To a computer seat's bid, pending: its 2.0 s timer is armed.
        ASSERT_TRUE(runUntil([this] {
            // The condition also plays: when the bidding comes to the human first, it presses
            // 10018 on seat 0's behalf so that the turn moves on to a computer seat and one of the
            // two timers gets armed.
            if (TableDriver::shown(node(10018)) && table().state().m_nCurrentPerson == 0)
                TableDriver::tap(node(10018));
            return table().isScheduled(table_timers::kPersonAI1) || table().isScheduled(table_timers::kPersonAI2);
        }));
        const size_t before = bids.at.size();
        const double armed = now();
        // Of the 2.0 s timer 0.7 s is used up here, leaving 1.3 s. The 30 s spent in the dialog
        // must not count, so the bid is due 1.3 s after closing, within a microsecond. A restarted
        // timer would give 2.0, and one that kept running would bid inside the 30 s.
        advance(0.7);
        openIt();
        ASSERT_EQ(dialogs().size(), 1u);
        advance(30);
        EXPECT_EQ(bids.at.size(), before) << "the computer waits while the dialog is open";
        const double closed = now();
        backKey();
        ASSERT_TRUE(dialogs().empty());
        ASSERT_TRUE(runUntil([&] { return bids.at.size() > before; }, 5));
        EXPECT_NEAR(bids.at[before] - closed, 1.3, 1e-6) << "armed at " << armed;
        // The listener was registered by address and lives on the stack, so it is taken off while
        // this driver still exists, before the next round replaces the driver or the test returns.
        driver->table().removeEvents(&bids);
    }
}

TEST_F(Dialogs, OnlyOneDialogAtATimeAndNothingReachesTheTableThroughTheDim) {
    pressReady();
    ASSERT_TRUE(untilHumanPlays());
    DialogPoker* props = openProps();
    ASSERT_NE(props, nullptr);
    // Another dialog asked for while one is open: none is added.
    EXPECT_EQ(table().dialogs().openSettings(), nullptr);
    // Refusal is reported by a null return, and it holds for a second dialog of the same kind as
    // well as for other kinds.
    EXPECT_EQ(table().dialogs().openPlayerInfo(1), nullptr);
    EXPECT_EQ(table().dialogs().openProps(), nullptr);
    EXPECT_EQ(dialogs().size(), 1u);

    // Presses on the table through the dim layer do nothing there: the hint under the panel
    // leaves the dialog open, a card of the hand outside it closes the dialog.
    auto raised = [this] {
        return std::any_of(std::begin(table().state().m_selectFlags), std::end(table().state().m_selectFlags),
                           [](bool f) { return f; });
    };
    // No card may be raised at the start, or the check after the tap could not tell a swallowed
    // touch from one that toggled a card.
    ASSERT_FALSE(raised());
    TableDriver::tap(node(10024));
    EXPECT_EQ(dialogs().size(), 1u);
    engine::Node* card = node(10068)->getChildByTag(GameMain::kTagHandCard);
    ASSERT_NE(card, nullptr);
    // A precondition of the next step, not a property under test: the card's centre must lie
    // outside the panel, or the tap would hit the panel and rightly leave the dialog open. The
    // point is converted to the parent's space because the bounding box is given there.
    ASSERT_FALSE(props->panel()->getBoundingBox().containsPoint(
        props->panel()->getParent()->convertToNodeSpace(engine::worldCentreOf(*card))));
    TableDriver::tap(card);
    // The touch that closes the dialog is used up by it: no card is raised, the turn is still seat
    // 0's and its button 10025 is still shown.
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(raised());
    EXPECT_EQ(table().state().m_nCurrentPerson, 0);
    EXPECT_TRUE(TableDriver::shown(node(10025)));

    // The home button under an open dialog: the dialog closes, the table stays.
    ASSERT_NE(openSettings(), nullptr);
    // The first tap on the home button is spent on closing the dialog. Only the second one, with
    // no dialog left, reaches the button, and the table is then paused for the home screen rather
    // than for a dialog.
    TableDriver::tap(node(10027, 10080));
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(table().showAll());
    EXPECT_FALSE(table().isPaused());
    TableDriver::tap(node(10027, 10080));
    EXPECT_FALSE(table().showAll()) << "pressed again, home is home";
    EXPECT_TRUE(table().isPaused());
}

// ---- Props -------------------------------------------------------------------------------------------

TEST_F(Dialogs, PropsBuyButtonsFollowTheGold) {
    // With no prop in stock each row offers its buy button and hides its use button, so the gold
    // alone decides what can be pressed.
    PlayerInfo::setDoubleProp(0);
    PlayerInfo::setJPQProp(0);
    PlayerInfo::setLuckyProp(0);
    PlayerInfo::setRedealProp(0);
    struct Case {
        int gold;
        bool enabled[4];  // double score, card counter, lucky card, redeal
    };
    // The amounts sit on both sides of the price steps: the redeal comes on between 49 and 50, the
    // double score and card counter between 199 and 200. The lucky card is off at 99 and on at
    // 150. A price is met by exactly its amount, not only by more.
    const Case cases[] = {{0, {false, false, false, false}},   {49, {false, false, false, false}},
                          {50, {false, false, false, true}},    {99, {false, false, false, true}},
                          {150, {false, false, true, true}},    {199, {false, false, true, true}},
                          {200, {true, true, true, true}},      {25000, {true, true, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        PlayerInfo::setGold(c.gold);
        DialogPoker* d = openProps();
        ASSERT_NE(d, nullptr);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(pressable(d->getNodeByCSB(kPanel, kProps[i].buyTag)), c.enabled[i]) << i;
            EXPECT_FALSE(TableDriver::shown(d->getNodeByCSB(kPanel, kProps[i].useTag)));
            EXPECT_EQ(textOf(d->getNodeByCSB(kPanel, kProps[i].countTag)), "0");
        }
        // From 10000 on the gold is shown in whole ten thousands, cut and not rounded, with the
        // unit beside it: 25000 reads "2". Below that the plain number stands and the unit is
        // hidden.
        EXPECT_EQ(textOf(d->getNodeByCSB(kPanel, DialogPoker::kTagGold)), c.gold >= 10000 ? "2" : std::to_string(c.gold));
        EXPECT_EQ(TableDriver::shown(d->getNodeByCSB(kPanel, DialogPoker::kTagGoldUnit)), c.gold >= 10000);
        // Closed before the next case, since a request for a second dialog is refused and the new
        // amount of gold would never be shown.
        d->_closeLayer();
    }
}

// Follows the gold through one dialog: 450 less 200 is 250, less 200 is 50, less 50 for the redeal
// is 0. Each step checks the profile, and the first also checks the dialog's own labels and the
// table's gold, which must change without reopening anything.
TEST_F(Dialogs, BuyingPaysAndCountsTogetherAndUsingActsAtTheTable) {
    PlayerInfo::setRedealProp(0);
    PlayerInfo::setDoubleProp(0);
    PlayerInfo::setGold(450);
    DialogPoker* d = openProps();
    ASSERT_NE(d, nullptr);
    // The double score for 200 of the 450.
    TableDriver::tap(d->getNodeByCSB(kPanel, kProps[0].buyTag));
    EXPECT_EQ(PlayerInfo::getGold(), 250);
    EXPECT_EQ(PlayerInfo::getDoubleProp(), 1);
    EXPECT_EQ(textOf(d->getNodeByCSB(kPanel, kProps[0].countTag)), "1");
    EXPECT_FALSE(TableDriver::shown(d->getNodeByCSB(kPanel, kProps[0].buyTag)));
    EXPECT_TRUE(pressable(d->getNodeByCSB(kPanel, kProps[0].useTag)));
    EXPECT_EQ(textOf(node(10000, 10028)), "250") << "the table's gold follows";

    // Use, buy again, use again: 96 hours ahead, and the badge shows.
    const int64_t t0 = TimeUtil::millisecondNow();
    TableDriver::tap(d->getNodeByCSB(kPanel, kProps[0].useTag));
    EXPECT_EQ(PlayerInfo::getDoubleProp(), 0);
    EXPECT_TRUE(table().state().m_bDoubleScore);
    EXPECT_TRUE(node(10012, 10074)->isVisible());
    TableDriver::tap(d->getNodeByCSB(kPanel, kProps[0].buyTag));
    EXPECT_EQ(PlayerInfo::getGold(), 50);
    TableDriver::tap(d->getNodeByCSB(kPanel, kProps[0].useTag));
    // The second use adds to the end of the first instead of starting from now: 172800 is 48 hours
    // in seconds, so two uses end 345600 after t0. These times are in seconds whatever the
    // getter's name says. No time is advanced in between, so the value is exact.
    EXPECT_EQ(PlayerInfo::getDoubleTime(), t0 + 2 * 172800);

    // The redeal with exactly 50 gold leaves 0 and a count of 1; no game runs, so its use waits.
    TableDriver::tap(d->getNodeByCSB(kPanel, kProps[3].buyTag));
    EXPECT_EQ(PlayerInfo::getGold(), 0);
    EXPECT_EQ(PlayerInfo::getRedealProp(), 1);
    EXPECT_FALSE(pressable(d->getNodeByCSB(kPanel, kProps[3].useTag)));
    // Tapping the greyed button must not spend the prop, so the count is read again after the tap.
    TableDriver::tap(d->getNodeByCSB(kPanel, kProps[3].useTag));
    EXPECT_EQ(PlayerInfo::getRedealProp(), 1);
    // Nothing left to pay with: every buy button is off.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(pressable(d->getNodeByCSB(kPanel, kProps[i].buyTag))) << i;
}

// Uses the lucky card and the redeal in one open dialog. Nothing is bought first: the test relies
// on a new profile owning both. The order matters, as the lucky card only marks the next deal and
// the redeal then brings that deal about.
TEST_F(Dialogs, LuckyCardThenRedealDuringTheBiddingDealsTheFourAtOnceAndCountsNoGame) {
    pressReady();
    ASSERT_TRUE(runUntil([this] { return table().state().m_nGameState == GameState::Bidding; }));
    DialogPoker* d = openProps();
    ASSERT_NE(d, nullptr);
    TableDriver::tap(d->getNodeByCSB(kPanel, kProps[2].useTag));
    EXPECT_TRUE(table().state().m_bLucky);
    EXPECT_TRUE(node(10012, 10076)->isVisible());
    EXPECT_FALSE(pressable(d->getNodeByCSB(kPanel, kProps[2].useTag))) << "armed already";
    TableDriver::tap(d->getNodeByCSB(kPanel, kProps[3].useTag));
    EXPECT_EQ(PlayerInfo::getRedealProp(), 0);
    EXPECT_EQ(table().state().m_nGameState, GameState::Dealing) << "a new shuffle at once";
    // The open dialog keeps the table paused, so it has to go before the new deal can run on to
    // the bidding.
    d->_closeLayer();
    ASSERT_TRUE(runUntil([this] { return table().state().m_nGameState == GameState::Bidding; }, 10));
    // Codes below 52 are four to a value, from 3 up: code 0 gives 3 and code 51 gives 15. Codes 52
    // and 53 get the slots 16 and 17, hence 18 slots. A count of 4 in any slot is the promised
    // four of a kind.
    int ofValue[18] = {};
    for (int code : table().state().m_vPersonPokes[0]) ++ofValue[code < 52 ? code / 4 + 3 : code - 36];
    EXPECT_TRUE(std::find(std::begin(ofValue), std::end(ofValue), 4) != std::end(ofValue));
    // The mark is used up by the deal it served, and the abandoned game is entered neither as won
    // nor as lost.
    EXPECT_FALSE(table().state().m_bLucky);
    EXPECT_EQ(PlayerInfo::getWinCount() + PlayerInfo::getLoseCount(), 0);
}

// ---- Player info ------------------------------------------------------------------------------------

TEST_F(Dialogs, PlayerInfoShowsTheHumansProfile) {
    DialogPerson* d = openInfo(0);
    ASSERT_NE(d, nullptr);
    // The lambda holds d by reference, so after d is pointed at a newly opened dialog the same
    // lambda reads that one. Capturing by value would leave it on a closed dialog.
    auto label = [&d](int tag) { return textOf(d->getNodeByCSB(kPanel, tag)); };
    // A new player.
    EXPECT_EQ(label(DialogPerson::kTagScore), "0");
    EXPECT_EQ(label(DialogPerson::kTagGold), "0");
    EXPECT_FALSE(TableDriver::shown(d->getNodeByCSB(kPanel, DialogPerson::kTagGoldUnit)));
    // With no games played the rate is 0 and not a division by zero. The dot stands where other
    // texts have a percent sign, as the replacement in the persona test shows.
    EXPECT_EQ(label(DialogPerson::kTagRate), "0.");
    EXPECT_EQ(label(DialogPerson::kTagWinLose), "0/0");
    EXPECT_EQ(label(DialogPerson::kTagJPQDays), "0");
    EXPECT_EQ(label(DialogPerson::kTagDoubleDays), "0");
    EXPECT_FALSE(TableDriver::shown(d->getNodeByCSB(kPanel, DialogPerson::kTagLucky)));
    d->_closeSetUp();

    // A negative score, a truncated rate, the days of the props and the armed lucky card.
    const int threshold3 = static_cast<int>(parseLeadingInt(StringUtil::getString("score_level3")));
    PlayerInfo::setScore(-30);
    PlayerInfo::setGold(25000);
    PlayerInfo::setWinCount(1);
    PlayerInfo::setLoseCount(2);
    const int64_t now = TimeUtil::millisecondNow();
    // Started days are counted: one second left reads 1, and exactly 86400 seconds reads 2,
    // because a second day has begun to count.
    PlayerInfo::setJPQTime(now + 1);
    PlayerInfo::setDoubleTime(now + 86400);
    ASSERT_TRUE(table().usePropsById(TableGame::kPropLuckyCard));  // armed for the next deal
    d = openInfo(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(label(DialogPerson::kTagScore), "/30");
    EXPECT_EQ(label(DialogPerson::kTagGold), "2");
    EXPECT_TRUE(TableDriver::shown(d->getNodeByCSB(kPanel, DialogPerson::kTagGoldUnit)));
    // One win in three games is 33.3 percent, cut to 33. The minus of the score above is likewise
    // written as a slash, so -30 reads "/30".
    EXPECT_EQ(label(DialogPerson::kTagRate), "33.");
    EXPECT_EQ(label(DialogPerson::kTagWinLose), "1/2");
    EXPECT_EQ(label(DialogPerson::kTagJPQDays), "1");
    EXPECT_EQ(label(DialogPerson::kTagDoubleDays), "2");
    EXPECT_TRUE(TableDriver::shown(d->getNodeByCSB(kPanel, DialogPerson::kTagLucky)));
    d->_closeSetUp();

    // A score exactly at level 3's threshold reads level 4's text with the points to its own.
    const int threshold4 = static_cast<int>(parseLeadingInt(StringUtil::getString("score_level4")));
    // A threshold belongs to the level above it: with exactly level 3's points the player already
    // reads text 4, and the number put into it is the distance from here to threshold 4.
    PlayerInfo::setScore(threshold3);
    PlayerInfo::setWinCount(3);
    PlayerInfo::setLoseCount(1);
    d = openInfo(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(label(DialogPerson::kTagRate), "75.");
    EXPECT_EQ(label(DialogPerson::kTagInfo),
              StringUtil::replaceNumber(StringUtil::getString("score_level_info4"), threshold4 - threshold3));
}

// The player's figures however long: each stays inside the panel and clear of the captions and
// figures beside it, and the gold's unit sits on the gold's row, after the figure.
TEST_F(Dialogs, PlayerInfoKeepsEveryFigureInItsRoom) {
    struct Case {
        int score, gold, wins, losses;
        int64_t propSeconds;  // left on both timed props
    };
    // The last case takes the figures to their limits. Wins plus losses no longer fit an int
    // there, and half of INT64_MAX still leaves room for the current time to be added below
    // without overflow.
    const Case cases[] = {
        {50, 25000, 1, 2, 0},
        {50, 250000, 100000, 99999, 86400},
        {-2147483647, 2147483647, 2147483647, 2147483647, INT64_MAX / 2},
    };
    const int figures[] = {DialogPerson::kTagScore, DialogPerson::kTagGold,      DialogPerson::kTagGoldUnit,
                           DialogPerson::kTagRate,  DialogPerson::kTagWinLose,   DialogPerson::kTagJPQDays,
                           DialogPerson::kTagDoubleDays};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " / " << c.gold << " / " << c.wins << ":" << c.losses);
        PlayerInfo::setScore(c.score);
        PlayerInfo::setGold(c.gold);
        PlayerInfo::setWinCount(c.wins);
        PlayerInfo::setLoseCount(c.losses);
        PlayerInfo::setJPQTime(TimeUtil::millisecondNow() + c.propSeconds);
        PlayerInfo::setDoubleTime(TimeUtil::millisecondNow() + c.propSeconds);
        DialogPerson* d = openInfo(0);
        ASSERT_NE(d, nullptr);
        engine::Node* panel = d->panel();
        // Boxes in the panel's space, each with its visible children.
        std::function<engine::Rect(const engine::Node*)> tree = [&](const engine::Node* n) {
            // A node's bounding box is in its parent's space, while the recursive call returns the
            // child's box in this node's space. The transform lifts that box one level up before
            // the union, so parts of a figure that stick out of its own box are counted as well.
            engine::Rect box = n->getBoundingBox();
            for (const auto& child : n->getChildren())
                if (child->isVisible()) box = box.unionWith(n->getNodeToParentTransform().applyToRect(tree(child.get())));
            return box;
        };
        // A margin of 17 on each side, hence 34 off the width and the height. Only the left and
        // right edges are compared below, since long figures grow sideways.
        const engine::Rect inside{17, 17, panel->getContentSize().width - 34, panel->getContentSize().height - 34};
        for (int tag : figures) {
            engine::Node* figure = d->getNodeByCSB(kPanel, tag);
            ASSERT_NE(figure, nullptr) << tag;
            if (!figure->isVisible()) continue;
            const engine::Rect box = tree(figure);
            EXPECT_TRUE(box.minX() >= inside.minX() && box.maxX() <= inside.maxX()) << tag << " leaves the panel";
            // The figures are among the panel's children themselves, so this compares them with
            // each other as well as with the captions. The portrait is left out of the comparison.
            for (const auto& other : panel->getChildren())
                if (other.get() != figure && other->isVisible() && other->getTag() != DialogPerson::kTagPortrait) {
                    EXPECT_FALSE(overlap(box, tree(other.get()))) << tag << " overlaps " << other->getTag();
                }
        }
        engine::Node* gold = d->getNodeByCSB(kPanel, DialogPerson::kTagGold);
        engine::Node* unit = d->getNodeByCSB(kPanel, DialogPerson::kTagGoldUnit);
        ASSERT_TRUE(unit->isVisible());
        EXPECT_NEAR(unit->getBoundingBox().minY() + unit->getBoundingBox().size.height / 2,
                    gold->getBoundingBox().minY() + gold->getBoundingBox().size.height / 2, 0.5f)
            << "the unit on the gold's row";
        // The unit has to follow the figure's width: it starts 5 to the right of wherever the
        // number ends, however many digits that takes.
        EXPECT_NEAR(unit->getBoundingBox().minX(), gold->getBoundingBox().maxX() + 5, 0.5f);
        d->_closeSetUp();
    }
}

TEST(DialogFigures, PropDaysCountStartedDaysAndTheTopLevelKeepsItsText) {
    SourceResources resources;
    // Pairs of seconds left and days shown. Nothing left, or less than nothing, gives 0; otherwise
    // it is the whole days plus one, so 86399 gives 1 and 172800 gives 3. The largest input is
    // held at the largest int instead of wrapping.
    const int64_t cases[][2] = {{0, 0},     {-5, 0},     {1, 1}, {86399, 1}, {86400, 2}, {172800, 3},
                                {INT64_MAX, 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(DialogPerson::propDays(c[0]), c[1]) << c[0];
    const int top = static_cast<int>(parseLeadingInt(StringUtil::getString("score_level14")));
    // Past level 14's threshold there is no further level to count towards, so text 15 is returned
    // as it stands, with no number put in.
    EXPECT_EQ(DialogPerson::nextLevelText(top + 1000), StringUtil::getString("score_level_info15"));
    EXPECT_EQ(DialogPerson::winRate(2, 1), 66);
}

TEST_F(Dialogs, ComputerHeadsShowTheirPairOfPersonas) {
    for (int seat : {1, 2}) {
        // Each pair holds two personas, one per computer seat: pair 0 gives 1 and 2, pair 1 gives
        // 3 and 4. The number then selects the text keys, for example "introduce_3".
        const int persona = seat + 2 * table().personaPair();
        DialogPerson* d = openInfo(seat);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->persona(), persona);
        const std::string n = std::to_string(persona);
        EXPECT_EQ(textOf(d->getNodeByCSB(kPanel, DialogPerson::kTagInfo)), StringUtil::getString("introduce_" + n));
        EXPECT_EQ(textOf(d->getNodeByCSB(kPanel, DialogPerson::kTagScore)), StringUtil::getString("score_" + n));
        EXPECT_EQ(textOf(d->getNodeByCSB(kPanel, DialogPerson::kTagGold)), StringUtil::getString("content_" + n));
        std::string rate = StringUtil::getString("win_" + n);
        // The rate is stored with a percent sign but drawn by a number label, which takes the dot
        // in its place, so the expected text is changed the same way.
        std::replace(rate.begin(), rate.end(), '%', '.');
        EXPECT_EQ(textOf(d->getNodeByCSB(kPanel, DialogPerson::kTagRate)), rate);
        auto* portrait = dynamic_cast<engine::Sprite*>(d->getNodeByCSB(kPanel, DialogPerson::kTagPortrait));
        ASSERT_NE(portrait, nullptr);
        EXPECT_EQ(portrait->getTextureFile(), seat == 1 ? "dialog/head_female.png" : "dialog/head_male.png");
        for (int tag : {DialogPerson::kTagJPQDays, DialogPerson::kTagDoubleDays, DialogPerson::kTagLucky})
            EXPECT_FALSE(TableDriver::shown(d->getNodeByCSB(kPanel, tag))) << "a persona owns no props";
        d->_closeSetUp();
    }
}

// ---- Settings ----------------------------------------------------------------------------------------

TEST_F(Dialogs, SlidersSetTheVolumesLiveAndClosingStoresThem) {
    engine::RecordingSoundEngine sound;
    // Declared after the recording engine and therefore destroyed before it, so the installation
    // never outlasts the engine it refers to.
    engine::ScopedSoundEngine installed(sound);
    sound.setBackgroundMusicVolume(0.5f);
    sound.setEffectsVolume(0.8f);
    DialogSetting* d = openSettings();
    ASSERT_NE(d, nullptr);
    auto* music = dynamic_cast<engine::Slider*>(d->getNodeByCSB(kPanel, DialogSetting::kTagMusic));
    auto* effects = dynamic_cast<engine::Slider*>(d->getNodeByCSB(kPanel, DialogSetting::kTagSound));
    ASSERT_TRUE(music && effects);
    EXPECT_EQ(music->getPercent(), 50);
    EXPECT_EQ(effects->getPercent(), 80);
    const engine::Size size = music->getContentSize();
    // At 50 percent the thumb is at the slider's centre, so the swipe starts there and ends at a
    // fifth of the width. The end point is worked out in the slider's own space and then converted
    // to the window.
    engine::injectSwipe(engine::worldCentreOf(*music), music->convertToWorldSpace({0.2f * size.width, size.height / 2}));
    EXPECT_EQ(music->getPercent(), 20);
    EXPECT_FLOAT_EQ(sound.backgroundMusicVolume(), 0.2f) << "at once";
    EXPECT_FLOAT_EQ(PlayerInfo::getMusicVolume(), 0.5f) << "stored only on close";

    // The hidden switches and buttons can be neither seen nor pressed.
    for (int tag : {DialogSetting::kTagVibrateOn, DialogSetting::kTagVibrateOff, DialogSetting::kTagMoreGames,
                    DialogSetting::kTagCommunity}) {
        EXPECT_FALSE(TableDriver::shown(d->getNodeByCSB(kPanel, tag))) << tag;
        EXPECT_FALSE(pressable(d->getNodeByCSB(kPanel, tag))) << tag;
    }
    tapOutside();
    EXPECT_TRUE(dialogs().empty());
    // Closing stores both volumes, the one that was dragged and the one that was only read from
    // the sound engine when the dialog opened.
    EXPECT_FLOAT_EQ(PlayerInfo::getMusicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(PlayerInfo::getEffectVolume(), 0.8f);
    EXPECT_TRUE(PlayerInfo::getVibratorOn());
}

TEST_F(Dialogs, VoiceSetReducedMotionAndLevelSwitchesAreStoredAndReachTheTable) {
    EXPECT_EQ(PlayerInfo::getVoiceSet(), 0);
    EXPECT_FALSE(PlayerInfo::getReducedMotion());
    DialogSetting* d = openSettings();
    ASSERT_NE(d, nullptr);
    auto title = [d](int tag) { return dynamic_cast<engine::Button*>(d->getNodeByCSB(kPanel, tag))->getTitleText(); };
    // The titles are only compared with each other, never with fixed words, so the wording in the
    // resources may change without breaking this test.
    const std::string male = title(DialogSetting::kTagVoiceSet);
    TableDriver::tap(d->getNodeByCSB(kPanel, DialogSetting::kTagVoiceSet));
    EXPECT_EQ(PlayerInfo::getVoiceSet(), 1);
    EXPECT_NE(title(DialogSetting::kTagVoiceSet), male);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(table().state().m_person[s].voice, 1) << s;
    const std::string off = title(DialogSetting::kTagReducedMotion);
    TableDriver::tap(d->getNodeByCSB(kPanel, DialogSetting::kTagReducedMotion));
    EXPECT_TRUE(PlayerInfo::getReducedMotion());
    EXPECT_NE(title(DialogSetting::kTagReducedMotion), off);
    // The level buttons: the stored level is the one lit, and a press stores its own.
    auto lit = [d] {
        // Returns every lit button instead of the first, so two buttons lit at once fail the
        // comparison just as none does.
        std::vector<int> tags;
        for (int tag : DialogSetting::kLevelTags)
            if (dynamic_cast<engine::Button*>(d->getNodeByCSB(kPanel, tag))->getNormalImage() == DialogSetting::kLevelLit)
                tags.push_back(tag);
        return tags;
    };
    EXPECT_EQ(lit(), std::vector<int>{DialogSetting::kTagLevelNormal});
    for (int tag : DialogSetting::kLevelTags) EXPECT_FALSE(title(tag).empty()) << tag;
    EXPECT_NE(title(DialogSetting::kTagLevelHard), title(DialogSetting::kTagLevelExpert));
    // Hard is pressed twice in a row on purpose: pressing the level that is already lit must keep
    // it and not switch it off.
    for (const auto& [tag, level] : {std::pair{DialogSetting::kTagLevelExpert, TableGame::kLevelExpert},
                                     std::pair{DialogSetting::kTagLevelHard, TableGame::kLevelHard},
                                     std::pair{DialogSetting::kTagLevelHard, TableGame::kLevelHard},
                                     std::pair{DialogSetting::kTagLevelNormal, TableGame::kLevelNormal}}) {
        TableDriver::tap(d->getNodeByCSB(kPanel, tag));
        EXPECT_EQ(PlayerInfo::getComputerLevel(), level) << tag;
        EXPECT_EQ(table().computerLevel(), level) << tag;
        EXPECT_EQ(lit(), std::vector<int>{tag});
    }
    d->_closeSetUp();

    // With reduced motion a dialog stands in its place at once.
    TableDriver::tap(node(10026));
    DialogPoker* props = only<DialogPoker>();
    ASSERT_NE(props, nullptr);
    advance(0.001);
    EXPECT_TRUE(props->isShown());
    EXPECT_EQ(props->layout()->getPosition(), props->restingPosition());
    // Closed before the bomb's timings are taken, because an open dialog keeps the table paused.
    props->_closeLayer();

    // A bomb's picture is cut short with reduced motion.
    table().effects().showSpecialTypeAnimation(HandType::Bomb);
    ASSERT_NE(table().getChildByTag(GameMain::kTagSpecial), nullptr);
    advance(0.5);
    EXPECT_EQ(table().getChildByTag(GameMain::kTagSpecial), nullptr);
    PlayerInfo::setReducedMotion(false);
    table().effects().showSpecialTypeAnimation(HandType::Bomb);
    // Stops just short of the full 2.6 s, so the picture must still be there. With reduced motion
    // it was already gone after 0.5 s.
    advance(2.5);
    EXPECT_NE(table().getChildByTag(GameMain::kTagSpecial), nullptr) << "2.6 s in full";

    // A game with the female set: every bid is voiced from the female files.
    engine::RecordingSoundEngine sound;
    engine::ScopedSoundEngine installed(sound);
    ASSERT_TRUE(driver->play(1)) << driver->error();
    int bids = 0;
    for (const std::string& path : sound.effectsPlayed())
        if (path.rfind("sound/qdz/", 0) == 0) {
            ++bids;
            EXPECT_NE(path.find("W.mp3"), std::string::npos) << path;
        }
    // Guards the loop above: with no bid sounds recorded its check on the file names would pass
    // without having looked at any.
    EXPECT_GE(bids, 2);
}

// Plays the same 30 games twice from the same start, once with each setting, and compares the logs
// as text. Shorter animations may change when things are shown but not what is dealt, bid or
// played.
TEST(DialogGames, ReducedMotionLeavesTheGamesAsTheyWere) {
    SourceResources resources;
    std::string plain;
    std::string reduced;
    constexpr int kGames = 30;
    for (bool motion : {false, true}) {
        Profile profile;
        // Set after the profile of this pass exists and before the table is built, so that the
        // whole run sees it. The log is declared before the driver and so outlives the table that
        // reports to it.
        PlayerInfo::setReducedMotion(motion);
        gamelog::StringSink sink;
        gamelog::GameLog log(sink);
        TableDriver driver(kStart);
        ASSERT_TRUE(driver.ok());
        driver.table().addEvents(&log);
        ASSERT_TRUE(driver.play(kGames)) << driver.error();
        (motion ? reduced : plain) = sink.text();
    }
    // Two empty logs would be equal as well, so something must have been recorded for the
    // comparison to count.
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(reduced, plain);
}

// ---- Result ---------------------------------------------------------------------------------------------

class ResultDialog : public Dialogs {
protected:
    // A result dialog on the table, shown with a record, as the settlement shows it.
    DialogSucceed* showResult(bool landlordWon, int boss, int change, int gold = 0) {
        // The fixture's own reference keeps the dialog alive after it has left the table, so one
        // dialog is created per test, put back when needed and shown again with a new record.
        if (!dialog) dialog = DialogSucceed::create(table());
        if (!dialog->getParent()) table().addChild(dialog, 99);
        // Slots as the labels read them: base 3, multiple 2, the human's change, two slots left at
        // 0, the new total and the gold. The total is worked from 100, so a change of -12 gives
        // 88. The 1 and 0 passed after the landlord's seat appear as bombs and spring.
        int record[7] = {3, 2, change, 0, 0, 100 + change, gold};
        dialog->show(landlordWon, record, boss, 1, 0, "", "", "");
        return dialog.get();
    }
    engine::Node* at(int tag) { return dialog->getNodeByCSB(tag); }
    engine::Ptr<DialogSucceed> dialog;
};

TEST_F(ResultDialog, TitleAndAnimationFollowTheOutcome) {
    struct Case {
        bool landlordWon;
        int boss;
        const char* title;
        bool humanWon;
    };
    // The human sits at seat 0 and wins when the landlord's side won and the seat is the
    // landlord's, or when neither holds. The cases run on one dialog, so each also shows that
    // nothing of the previous outcome is left visible.
    const Case cases[] = {{true, 0, "account_spr_dz_win.png", true},
                          {true, 1, "account_spr_nm_lose.png", false},
                          {false, 0, "account_spr_dz_lose.png", false},
                          {false, 2, "account_spr_nm_win.png", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        showResult(c.landlordWon, c.boss, c.humanWon ? 6 : -6);
        EXPECT_EQ(dialog->titleFrame(), c.title);
        EXPECT_EQ(dialog->humanWon(), c.humanWon);
        EXPECT_EQ(at(DialogSucceed::kTagWinBanner)->isVisible(), c.humanWon);
        EXPECT_EQ(at(DialogSucceed::kTagLose0)->isVisible(), !c.humanWon);
        engine::Node* leaf = dialog->getChildByTag(DialogSucceed::kTagLeaf);
        EXPECT_EQ(leaf != nullptr, !c.humanWon);
        if (leaf) {
            // The dialog is on the table from the game's end: the leaves stay hidden until
            // their first pass, half a second after it has dropped in.
            EXPECT_FALSE(leaf->isVisibleInTree());
            // Entrance at 4.0 s plus the half second makes 4.5 s: still hidden at 4.49, visible
            // one hundredth later. The further 1.5 s brings this branch to 6.0 s, the same moment
            // at which the winning branch is checked.
            advance(4.49);
            EXPECT_FALSE(leaf->isVisibleInTree());
            advance(0.01);
            EXPECT_TRUE(leaf->isVisibleInTree());
            advance(1.5);
        } else {
            advance(6.0);
        }
        if (c.humanWon) {
            EXPECT_FLOAT_EQ(at(DialogSucceed::kTagWinBanner)->getScale(), 1.0f);
        } else {
            // The banner is hidden in a lost game, but its height is still the line to which the
            // lose pictures rise.
            const float rise = at(DialogSucceed::kTagWinBanner)->getPositionY();
            EXPECT_NEAR(at(DialogSucceed::kTagLose0)->getPositionY(), rise, 1e-3) << "risen to the banner";
            EXPECT_NEAR(at(DialogSucceed::kTagLose0 + 1)->getRotation(), 28, 1e-3);
        }
    }
}

TEST_F(ResultDialog, FiguresAndTheCountUpWithTheMinusGlyph) {
    struct Case {
        int change;
        std::vector<std::string> counted;  // from 5.0 s on, one every 0.1 s
    };
    // A change of -12 is counted in six steps of 2 and 7 in seven steps of 1, each ending exactly
    // on the change. Zero has a single entry, so its label must not move at all.
    const Case cases[] = {{-12, {"/2", "/4", "/6", "/8", "/10", "/12"}},
                          {7, {"1", "2", "3", "4", "5", "6", "7"}},
                          {0, {"0"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::string layoutText = "0";
        showResult(c.change > 0, 0, c.change);
        EXPECT_EQ(textOf(at(DialogSucceed::kTagTotal)), c.change < 0 ? "88" : std::to_string(100 + c.change));
        EXPECT_EQ(textOf(at(DialogSucceed::kTagBase)), "3");
        EXPECT_EQ(textOf(at(DialogSucceed::kTagMultiple)), "2");
        EXPECT_EQ(textOf(at(DialogSucceed::kTagBombs)), "1");
        EXPECT_EQ(textOf(at(DialogSucceed::kTagSpring)), "0");
        advance(4.999);
        EXPECT_EQ(textOf(at(DialogSucceed::kTagScoreChange)), layoutText) << "the layout's text until 5.0 s";
        for (size_t i = 0; i < c.counted.size(); ++i) {
            // The first step completes 4.999 s to 5.0 s, when the count starts; later steps are
            // 0.1 s apart. The extra second after the loop proves that the count stops at its last
            // value.
            advance(i == 0 ? 0.001 : 0.1);
            EXPECT_EQ(textOf(at(DialogSucceed::kTagScoreChange)), c.counted[i]) << i;
        }
        advance(1.0);
        EXPECT_EQ(textOf(at(DialogSucceed::kTagScoreChange)), c.counted.back());
    }
    // A negative total is written with the glyph too.
    showResult(false, 0, -130);
    // A total of 100 - 130 is -30.
    EXPECT_EQ(textOf(at(DialogSucceed::kTagTotal)), "/30");
}

TEST_F(ResultDialog, EntranceAfterFourSecondsWithTheJingleAndTheMusicPaused) {
    engine::RecordingSoundEngine sound;
    engine::ScopedSoundEngine installed(sound);
    // Music has to be playing beforehand, or the pause at the entrance and the return after
    // continuing could not be observed.
    sound.playBackgroundMusic("music.mp3");
    showResult(true, 0, 6);
    advance(3.999);
    EXPECT_FALSE(dialog->isShown());
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());
    backKey();  // not shown yet: nothing happens
    EXPECT_NE(dialog->getParent(), nullptr);
    // The step from 3.999 to 4.0 s is the entrance: the dialog is shown, the music pauses and the
    // jingle is the latest effect, all at that moment.
    advance(0.001);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_FALSE(sound.isBackgroundMusicPlaying());
    const auto effects = sound.effectsPlayed();
    ASSERT_FALSE(effects.empty());
    EXPECT_NE(effects.back().find("win"), std::string::npos) << effects.back();
    backKey();  // shown: back is continue
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());
    EXPECT_TRUE(table().state().m_bReadyShown);

    // Return continues too, once the dialog is shown.
    table().showReadyBtn(false);
    // The same dialog is shown again after it left the table, so its wait has to start over:
    // Return is ignored at once and works only after another 4.0 s.
    showResult(false, 0, -6);
    input().keyReleased(engine::KeyCode::Enter);
    EXPECT_NE(dialog->getParent(), nullptr);
    advance(4.0);
    input().keyReleased(engine::KeyCode::Enter);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(table().state().m_bReadyShown);
}

TEST_F(Dialogs, EveryGameAsksForItsAdvertisementAndCreditsItsGoldOnce) {
    host::RecordingHost host;
    host::setHostBridge(&host);
    int gold = PlayerInfo::getGold();
    for (int game = 0; game < 4; ++game) {
        ASSERT_TRUE(driver->play(1)) << driver->error();
        // Slot 6 of the record is the gold of the game. The expected sum grows by it once per
        // game, so a credit made both at the settlement and by the dialog would show up here.
        gold += table().lastResult().record[6];
        EXPECT_EQ(PlayerInfo::getGold(), gold) << game;
    }
    // The bridge was installed by address and the host lives on the stack, so it is taken out
    // before the host goes away. The recorded names stay readable.
    host::setHostBridge(nullptr);
    std::vector<std::string> asked;
    for (const std::string& name : host.names())
        if (name == "ShowInterstitial" || name == "alert") asked.push_back(name);
    // One request per result; after the second game the rating invitation, after the fourth
    // the interstitial.
    const std::vector<std::string> expected = {"ShowInterstitial", "ShowInterstitial", "alert", "ShowInterstitial",
                                               "ShowInterstitial", "ShowInterstitial"};
    // By game the requests are one for the first, one and the invitation for the second, one for
    // the third and two for the fourth, six in all. The order is compared too, so the result's own
    // request must come before the extra one.
    EXPECT_EQ(asked, expected);
}

}  // namespace
}  // namespace scenetest
