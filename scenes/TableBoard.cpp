// The table's top bar and seat labels: wins and losses, score and multiple, gold, the score
// level, the wall clock, the prop badges, the computer seats' card counts and the card counter.

#include "scenes/TableBoard.h"

#include <cstdio>
#include <ctime>

#include "engine/audio/SoundEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextWidgets.h"
#include "engine/scene/Widget.h"
#include "profile/PlayerInfo.h"
#include "profile/ScoreLevel.h"
#include "profile/TimeUtil.h"
#include "scenes/GameMain.h"
#include "scenes/GameMainSceneTags.h"

using engine::Node;
namespace T = tags::table;

namespace {

// The clock's timer is scheduled on the table under this key. TableDesktop schedules there too,
// under "autoPlay", and the two keys must differ, or turning autoplay off would unschedule the
// clock as well.
const std::string kClockKey = "updataClock";

}  // namespace

void TableBoard::bind() {
    m_topBar = node(T::TopBar);
    for (int s = 0; s < 3; ++s) m_heads[s] = node(T::head(s));
    // Seat 0 is the human and has neither a card count nor a turn marker here, so index 0 of both
    // arrays stays unbound and the loop starts at 1.
    for (int s = 1; s < 3; ++s) {
        m_cardCount[s].bind(node(T::head(s), T::cardCountGroup(s), T::cardCount(s)));
        m_turnMarker[s] = node(T::head(s), T::turnMarker(s));
    }
    m_jpqPanel = node(T::CounterPanel);
    for (int i = 0; i < 15; ++i)
        m_jpqLabels[i].bind(m_jpqPanel ? m_jpqPanel->getChildByTag(T::CounterLabel0 + i) : nullptr);
    // Looked up before the figures are bound, because the gold figure's binding below passes this
    // node in its skip list.
    m_goldUnit = node(T::TopBar, T::GoldUnit);
    m_levelBadge = dynamic_cast<engine::Sprite*>(node(T::TopBar, T::LevelBadge));
    // A node that is missing or of another type leaves this null. The level text is bound to the
    // bar's width further down, so the bar has to be found first.
    m_levelBar = dynamic_cast<engine::LoadingBar*>(node(T::TopBar, T::LevelBar));
    // Each figure of the top bar keeps to the room before the next caption or picture of the
    // bar; the gold's unit and its (hidden) button move with the gold.
    const float barWidth = m_topBar ? m_topBar->getContentSize().width : 0;
    // The skip list names nodes that must not count as the figure's right-hand limit. A figure
    // whose node is missing is bound to null with a room of 0.
    auto bindFigure = [&](TextSlot& slot, int tag, std::initializer_list<const Node*> skip = {}) {
        Node* n = node(T::TopBar, tag);
        slot.bind(n, n ? figures::roomRightOf(n, barWidth, skip) : 0);
    };
    bindFigure(m_winLabel, T::WinCount);
    bindFigure(m_loseLabel, T::LoseCount);
    bindFigure(m_baseLabel, T::BaseScore);
    bindFigure(m_multipleLabel, T::Multiple);
    bindFigure(m_goldLabel, T::Gold, {m_goldUnit, node(T::TopBar, T::GoldButton)});
    // The level's figures are written across its bar.
    m_levelText.bind(node(T::TopBar, T::LevelText), m_levelBar ? m_levelBar->getContentSize().width : 0);
    m_clockLabel.bind(node(T::TopBar, T::Clock));
    m_clockDot = node(T::TopBar, T::ClockDot);
    for (size_t i = 0; i < std::size(kProps); ++i)
        m_badges[i] = kProps[i].badgeTag ? node(T::head(0), kProps[i].badgeTag) : nullptr;
}

void TableBoard::startClock() {
    // The timer's first tick comes only after 15 s, so the time is written once at the start.
    updataClock(0);
    // The callback holds a bare pointer to this board, so the board must live as long as the table
    // keeps the schedule. With a tick every 15 s the minute shown can lag the real one by about
    // that long.
    table().schedule(kClockKey, 15.0f, [this](float dt) { updataClock(dt); });
}

// ---- Top bar ---------------------------------------------------------------------------------

void TableBoard::drawDecorate() {
    drawWinLose(PlayerInfo::getWinCount(), PlayerInfo::getLoseCount());
    const int64_t now = TimeUtil::millisecondNow();
    // A row without an expiry function is passed over. Badges are only switched on here: a prop
    // that has run out keeps whatever state its badge already had.
    for (const PropInfo& prop : kProps)
        if (prop.expiry && now < prop.expiry()) showPropBadge(prop.id, true);
    stretchBars();
    if (Node* n = node(T::TopBar, T::ClockDot)) n->setVisible(false);
    if (Node* n = node(T::TopBar, T::Signal)) n->setVisible(false);
    if (m_jpqPanel) m_jpqPanel->setLocalZOrder(100);
    updataScoreLevel();
    updataGold();
}

void TableBoard::stretchBars() {
    // The width check keeps the division from a zero divisor. A bar 640 wide in a window 1280 wide
    // gets a scale of 2.
    if (Node* bar = node(T::NoBiggerBar); bar && bar->getContentSize().width > 0)
        bar->setScaleX(table().winSize().width / bar->getContentSize().width);
    // The bar's backing spans the window, however much wider than the layout it is.
    if (Node* strip = node(T::TopBar, T::TopBarStrip)) {
        // The strip is placed in the layout's coordinates, so moving it back by the layout's
        // offset brings it to the window's left edge. It is resized and not scaled: only its width
        // changes.
        strip->setPositionX(-table().layoutOffset().x);
        strip->setContentSize({table().winSize().width, strip->getContentSize().height});
    }
}

void TableBoard::drawWinLose(int win, int lose) {
    m_winLabel.set(win);
    m_loseLabel.set(lose);
}

void TableBoard::drawMultiple(int shown) { m_multipleLabel.set(shown); }

void TableBoard::drawBaseScore(int value) { m_baseLabel.set(value); }

void TableBoard::updataGold() {
    const GoldDisplay shown = goldDisplay(PlayerInfo::getGold());
    Node* label = m_goldLabel.node();
    // The order matters: the number is written first, then fitted to its room, and only then
    // measured to place the unit after it.
    m_goldLabel.set(static_cast<int>(shown.shown));
    if (Node* unit = m_goldUnit) {
        unit->setVisible(shown.tenThousandUnit);
        // The unit follows the figure inside the figure's room.
        const float unitWidth = unit->getContentSize().width * unit->getScaleX();
        // With the unit showing, the figure gives up the unit's scaled width and a gap of 5: a
        // room of 100 and a unit 20 wide leave 75. Without it the figure gets its whole room back,
        // which undoes an earlier narrower fit.
        m_goldLabel.fit(shown.tenThousandUnit ? m_goldLabel.room() - 5 - unitWidth : m_goldLabel.room());
        if (shown.tenThousandUnit && label) {
            const engine::Rect box = label->getBoundingBox();
            // The anchor term turns the unit's left edge into its position. If the figure ends at
            // 200 and the unit is 30 wide with its anchor at 0.5, the unit goes to 200 + 5 + 15 =
            // 220.
            unit->setPositionX(box.maxX() + 5 + unit->getAnchorPoint().x * unit->getContentSize().width);
        }
    }
}

void TableBoard::updataScoreLevel() {
    const int score = PlayerInfo::getScore();
    const ScoreLevel level = currentScoreLevel();
    // The picture is changed only when the level differs from the one last shown, so score updates
    // within a level leave the sprite alone.
    if (m_levelBadge && level.level != m_levelShown) {
        m_levelShown = level.level;
        engine::Sprite* badge = m_levelBadge;
        char frame[40];
        // The longest int makes this name 31 characters, which fits the 40 byte buffer. The
        // spelling in the string is part of the frame's name and has to match the picture.
        std::snprintf(frame, sizeof frame, "spr_socre_level_%d.png", level.level);
        (void)badge->setSpriteFrame(frame);
    }
    engine::LoadingBar* bar = m_levelBar;
    // The top level shows a full bar and returns early, so its threshold is neither printed nor
    // used for a percentage.
    if (level.level == kScoreLevels) {
        m_levelText.set(std::string("MAX"));
        if (bar) bar->setPercent(100);
        return;
    }
    char shown[48];
    std::snprintf(shown, sizeof shown, "%d/%lld", score, static_cast<long long>(level.threshold));
    m_levelText.set(std::string(shown));
    if (bar) bar->setPercent(scoreLevelPercent(score, level));
}

std::string TableBoard::getNowTime() {
    const std::time_t now = static_cast<std::time_t>(TimeUtil::millisecondNow());
    std::tm local{};
    localtime_r(&now, &local);
    // "HH:MM", written out digit by digit: formatting through the C library costs it a
    // thousand instructions a tick.
    const int hour = local.tm_hour % 24;
    const int minute = local.tm_min % 60;
    // Both numbers are padded to two digits, so five past nine gives "09:05". The array has no
    // terminating zero, which is why the string is built with an explicit length.
    const char text[] = {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10), ':',
                         static_cast<char>('0' + minute / 10), static_cast<char>('0' + minute % 10)};
    return std::string(text, sizeof text);
}

void TableBoard::updataClock(float) {
    m_clockLabel.set(getNowTime());
    // The text already carries its colon, so the separate dot is squeezed to no width.
    if (m_clockDot) m_clockDot->setScaleX(0);
    engine::log("clock effect is %f", static_cast<double>(engine::soundEngine().effectsVolume()));
}

void TableBoard::updataPlayerCardCount(int seat, int count) {
    // Seat 0 is refused along with seats out of range, since its slot is never bound.
    if (seat < 1 || seat > 2) return;
    m_cardCount[seat].set(count);
}

void TableBoard::showPropBadge(int prop, bool shown) {
    for (size_t i = 0; i < std::size(kProps); ++i)
        if (kProps[i].id == prop) setShown(m_badges[i], shown);
}

void TableBoard::farmerHead(int seat) {
    // The ready button passes the last game's landlord seat here, and a value outside 0..2 must
    // not index the array.
    if (seat < 0 || seat > 2) return;
    if (auto* head = dynamic_cast<engine::Sprite*>(m_heads[seat]))
        (void)head->setSpriteFrame(seat == 1 ? "spr_head_FR_1.png" : "spr_head_FR.png");
}

void TableBoard::drawHeadPictures(int boss) {
    for (int s = 0; s < 3; ++s) {
        auto* head = dynamic_cast<engine::Sprite*>(m_heads[s]);
        if (!head) continue;
        // Seat 1 has pictures of its own, the ones ending in _1. A boss outside 0..2 matches no
        // seat, so all three heads become farmers.
        if (s == boss)
            (void)head->setSpriteFrame(s == 1 ? "spr_head_LL_1.png" : "spr_head_LL.png");
        else
            (void)head->setSpriteFrame(s == 1 ? "spr_head_FR_1.png" : "spr_head_FR.png");
    }
}

// ---- Card counter ----------------------------------------------------------------------------

void TableBoard::showTurnMarker(int seat) {
    // Any seat other than 1 or 2 hides both markers, which is how the human's turn looks.
    setShown(m_turnMarker[1], seat == 1);
    setShown(m_turnMarker[2], seat == 2);
}

void TableBoard::showJPQPanel(bool shown) { setShown(m_jpqPanel, shown); }

void TableBoard::drawJPQCount(int row, int count) {
    // A row outside the panel's 15 labels is ignored.
    if (row >= 0 && row < 15) m_jpqLabels[row].set(count);
}
