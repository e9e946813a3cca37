#pragma once
// TableBoard: the top bar, the heads and the counters of the table screen. It owns the bar's
// figures (wins and losses, base score and multiple, gold, the score level, the wall clock),
// the head pictures with their turn markers and prop badges, the computer seats' card counts
// and the card counter panel.

#include <string>

#include "scenes/TablePart.h"
#include "scenes/TextSlot.h"
#include "table/Props.h"
#include "table/TableHooks.h"

namespace engine {
class LoadingBar;
class Sprite;
}  // namespace engine

class TableBoard final : public TablePart, public TableBoardHooks {
public:
    using TablePart::TablePart;

    void bind();
    // The bar's figures, the running props' badges and the bars stretched to the window, when
    // the table is first shown.
    void drawDecorate();
    // The no-bigger bar and the top bar's backing across the window.
    void stretchBars();
    // The wall clock now, and every 15 s from now on.
    void startClock();
    // "hh:mm" of the game clock, as the top bar shows it.
    static std::string getNowTime();
    void updataClock(float dt);
    // The card count beside computer seat 1 or 2.
    void updataPlayerCardCount(int seat, int count);
    // The seat's head back to the farmer's picture (a seat out of 0..2 changes nothing).
    void farmerHead(int seat);

    // TableBoardHooks.
    void drawHeadPictures(int boss) override;
    void showTurnMarker(int seat) override;
    void drawMultiple(int shown) override;
    void drawBaseScore(int value) override;
    void drawWinLose(int win, int lose) override;
    void updataGold() override;
    void updataScoreLevel() override;
    void showPropBadge(int prop, bool shown) override;
    void showJPQPanel(bool shown) override;
    void drawJPQCount(int row, int count) override;

private:
    engine::Node* m_topBar = nullptr;
    engine::Node* m_heads[3] = {};
    TextSlot m_cardCount[3];
    engine::Node* m_turnMarker[3] = {};
    engine::Node* m_jpqPanel = nullptr;
    TextSlot m_jpqLabels[15];
    TextSlot m_winLabel, m_loseLabel, m_baseLabel, m_multipleLabel, m_goldLabel, m_levelText, m_clockLabel;
    engine::Node* m_goldUnit = nullptr;
    engine::Sprite* m_levelBadge = nullptr;
    engine::LoadingBar* m_levelBar = nullptr;
    engine::Node* m_clockDot = nullptr;
    engine::Node* m_badges[std::size(kProps)] = {};  // by prop row, null for none
    int m_levelShown = 0;
};
