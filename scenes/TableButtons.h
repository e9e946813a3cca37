#pragma once
// TableButtons: the human's buttons on the table screen (the bids, pass, reselect, hint, play
// and ready) and the no-bigger-card notice, as the game shows and enables them; it also wires
// every button of the layout to its handler, the menu's to GameMain's.

#include "scenes/TablePart.h"
#include "table/TableHooks.h"

namespace engine {
class Widget;
}

class TableButtons final : public TablePart, public TableButtonHooks {
public:
    using TablePart::TablePart;

    void bind();
    // Wires the buttons (when the table is first shown) and adds the banner's touch guard.
    void wire();
    // The banner guard at the foot of a new window shape.
    void relayout();

    engine::Widget* scoreButton(int bid) const { return bid >= 0 && bid < 4 ? m_scoreBtn[bid] : nullptr; }
    engine::Widget* passButton() const { return m_passBtn; }
    engine::Widget* reselectButton() const { return m_reselectBtn; }
    engine::Widget* hintButton() const { return m_hintBtn; }
    engine::Widget* playButton() const { return m_playBtn; }
    engine::Widget* readyButton() const { return m_readyBtn; }

    // TableButtonHooks.
    void displayScoreBtn(int highest) override;
    void displayPlayBtn(bool shown) override;
    void setBtnSendCardEnable(const bool* selected) override;
    void setReselectEnable(const bool* selected) override;
    void setPassBtnEnable(bool enabled) override;
    void showNoBigger(bool shown) override;
    void drawReadyBtn(bool shown) override;

private:
    engine::Widget* widgetAt(int a, int b = -1) const;

    engine::Widget* m_scoreBtn[4] = {};
    engine::Widget* m_passBtn = nullptr;
    engine::Widget* m_reselectBtn = nullptr;
    engine::Widget* m_hintBtn = nullptr;
    engine::Widget* m_playBtn = nullptr;
    engine::Widget* m_readyBtn = nullptr;
    engine::Node* m_noBigger[2] = {};  // the notice's bar and the notice over it
    engine::Node* m_bannerGuard = nullptr;
};
