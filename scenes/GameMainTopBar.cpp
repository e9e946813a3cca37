// The table's top bar and seat labels: wins and losses, score and multiple, gold, the score
// level, the wall clock, the prop badges, the computer seats' card counts and the card counter.

#include "scenes/GameMain.h"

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
#include "scenes/GameMainSceneTags.h"

using engine::Node;
namespace T = tags::table;

// ---- Top bar ---------------------------------------------------------------------------------

void GameMain::drawDecorate() {
    drawWinLose(PlayerInfo::getWinCount(), PlayerInfo::getLoseCount());
    // The time is read once, so all badges are judged against the same moment.
    const int64_t now = TimeUtil::millisecondNow();
    // This only turns badges on: a prop without an expiry function or past its expiry is left as
    // it was.
    for (const PropInfo& prop : kProps)
        if (prop.expiry && now < prop.expiry()) showPropBadge(prop.id, true);
    // Needs m_win and m_layoutOffset, so fitToWindow() has to come first, as it does in
    // relayout().
    stretchBars();
    if (Node* n = getNodeByCSB(T::TopBar, T::ClockDot)) n->setVisible(false);
    if (Node* n = getNodeByCSB(T::TopBar, T::Signal)) n->setVisible(false);
    if (m_jpqPanel) m_jpqPanel->setLocalZOrder(100);
    updataScoreLevel();
    updataGold();
}

void GameMain::stretchBars() {
    // The width test keeps the division from dividing by zero. A bar 800 wide in a window of 1200
    // gets a scale of 1.5.
    if (Node* bar = getNodeByCSB(T::NoBiggerBar); bar && bar->getContentSize().width > 0)
        bar->setScaleX(m_win.width / bar->getContentSize().width);
    // The bar's backing spans the window, however much wider than the layout it is.
    if (Node* strip = getNodeByCSB(T::TopBar, T::TopBarStrip)) {
        // The layout's root was moved right by this offset, so the strip goes back by the same
        // amount. A window 200 wider than the layout gives an offset of 100 and puts the strip at
        // -100.
        strip->setPositionX(-m_layoutOffset.x);
        strip->setContentSize({m_win.width, strip->getContentSize().height});
    }
}

void GameMain::drawWinLose(int win, int lose) {
    m_winLabel.set(win);
    m_loseLabel.set(lose);
}

void GameMain::drawMultiple(int shown) { m_multipleLabel.set(shown); }

void GameMain::drawBaseScore(int value) { m_baseLabel.set(value); }

void GameMain::updataGold() {
    const GoldDisplay shown = goldDisplay(PlayerInfo::getGold());
    Node* label = m_goldLabel.node();
    // The figure is set before it is fitted and measured, because the unit's place below depends
    // on the label's final box.
    m_goldLabel.set(static_cast<int>(shown.shown));
    if (Node* unit = m_goldUnit) {
        unit->setVisible(shown.tenThousandUnit);
        // The unit follows the figure inside the figure's room.
        const float unitWidth = unit->getContentSize().width * unit->getScaleX();
        // With the unit shown, the figure gives up the unit's scaled width and a gap of 5;
        // otherwise it has the whole room.
        m_goldLabel.fit(shown.tenThousandUnit ? m_goldLabel.room() - 5 - unitWidth : m_goldLabel.room());
        if (shown.tenThousandUnit && label) {
            const engine::Rect box = label->getBoundingBox();
            // The anchor term turns a left edge into a position. For an unscaled unit 40 wide with
            // anchor 0.5, beside a figure ending at 100, x is 125 and its left edge 105.
            unit->setPositionX(box.maxX() + 5 + unit->getAnchorPoint().x * unit->getContentSize().width);
        }
    }
}

void GameMain::updataScoreLevel() {
    const int score = PlayerInfo::getScore();
    const ScoreLevel level = currentScoreLevel();
    // m_levelShown remembers the level last drawn, so the picture is changed only when the level
    // does.
    if (m_levelBadge && level.level != m_levelShown) {
        m_levelShown = level.level;
        engine::Sprite* badge = m_levelBadge;
        char frame[40];
        std::snprintf(frame, sizeof frame, "spr_socre_level_%d.png", level.level);
        changeSpriteImg(*badge, frame);
    }
    engine::LoadingBar* bar = m_levelBar;
    // The top level has nothing further to reach, so it shows a full bar and returns before the
    // threshold is used.
    if (level.level == kScoreLevels) {
        m_levelText.set(std::string("MAX"));
        if (bar) bar->setPercent(100);
        return;
    }
    char shown[48];
    // A score of 120 with a threshold of 500 reads "120/500".
    std::snprintf(shown, sizeof shown, "%d/%lld", score, static_cast<long long>(level.threshold));
    m_levelText.set(std::string(shown));
    if (bar) bar->setPercent(scoreLevelPercent(score, level));
}

void GameMain::changeSpriteImg(engine::Sprite& sprite, const std::string& frame) {
    (void)sprite.setSpriteFrame(frame);
}

std::string GameMain::getNowTime() {
    const std::time_t now = static_cast<std::time_t>(TimeUtil::millisecondNow());
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour % 24, local.tm_min % 60);
    return text;
}

void GameMain::updataClock(float) {
    m_clockLabel.set(getNowTime());
    if (m_clockDot) m_clockDot->setScaleX(0);
    engine::log("clock effect is %f", static_cast<double>(engine::soundEngine().effectsVolume()));
}

void GameMain::updataPlayerCardCount(int seat, int count) {
    // Only the computer seats, 1 and 2, have a count; the test also keeps the index inside those
    // entries.
    if (seat < 1 || seat > 2) return;
    m_cardCount[seat].set(count);
}

void GameMain::showPropBadge(int prop, bool shown) {
    // m_badges runs parallel to kProps, so both must keep the same order. An id not in kProps
    // changes nothing.
    for (size_t i = 0; i < std::size(kProps); ++i)
        if (kProps[i].id == prop) setButtonShown(m_badges[i], shown);
}

void GameMain::drawHeadPictures(int boss) {
    for (int s = 0; s < 3; ++s) {
        auto* head = dynamic_cast<engine::Sprite*>(m_heads[s]);
        if (!head) continue;
        // A boss outside 0 to 2, such as -1, gives every seat the FR picture. Seat 1 has its own
        // "_1" variant of both.
        if (s == boss)
            changeSpriteImg(*head, s == 1 ? "spr_head_LL_1.png" : "spr_head_LL.png");
        else
            changeSpriteImg(*head, s == 1 ? "spr_head_FR_1.png" : "spr_head_FR.png");
    }
}

// ---- Card counter ----------------------------------------------------------------------------

void GameMain::showJPQPanel(bool shown) { setButtonShown(m_jpqPanel, shown); }

void GameMain::drawJPQCount(int row, int count) {
    // Rows outside 0 to 14 are ignored, which protects the label array.
    if (row >= 0 && row < 15) m_jpqLabels[row].set(count);
}
