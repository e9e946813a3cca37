/*
 * Ties the four props to their nodes by index: PropsShop::kProps[i] goes with the count, buy and
 * use tags plus i and with entry i of the handler tables, so these orders must agree. init() fills
 * in the figures, then wires the buttons. A press later runs through buy() or use(), which ask the
 * shop and then redraw from its answer, so the screen follows the shop's state and not the press.
 */
#include "scenes/DialogPoker.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/scene/Widget.h"
#include "profile/PlayerInfo.h"
#include "scenes/GameMain.h"

DialogPoker::DialogPoker(GameMain& table) : m_table(table), m_shop(table) {}

engine::Ptr<DialogPoker> DialogPoker::create(GameMain& table) {
    engine::Ptr<DialogPoker> dialog(new DialogPoker(table));
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool DialogPoker::init() {
    Options options;
    options.layoutFile = kLayoutFile;
    options.closesOnTouchOutside = true;
    options.pausesParent = true;
    if (!initDialog(options)) return false;
    if (engine::Node* p = panel()) p->setScale(m_table.uiScale());
    drawDecorate();
    drawButton();
    return true;
}

void DialogPoker::show() { dropIn(); }

void DialogPoker::drawDecorate() {
    for (int i = 0; i < 4; ++i) {
        const PropsShop::Buttons b = m_shop.buttons(PropsShop::kProps[i]);
        // "%d" on a 32-bit int takes at most 11 characters and the terminator, so 16 bytes hold
        // it.
        char count[16];
        std::snprintf(count, sizeof count, "%d", b.count);
        setText(getNodeByCSB(kTagPanel, kTagCount0 + i), count);
        setShown(getNodeByCSB(kTagPanel, kTagBuy0 + i), b.buyShown);
        setShown(getNodeByCSB(kTagPanel, kTagUse0 + i), b.useShown);
    }
    updataGold();
}

void DialogPoker::drawButton() {
    void (DialogPoker::*const buys[4])() = {&DialogPoker::_BuyScoreDouble, &DialogPoker::_BuyCardCompute,
                                            &DialogPoker::_BuyLuckyCard, &DialogPoker::_BuyRedeal};
    void (DialogPoker::*const uses[4])() = {&DialogPoker::_UseScoreDouble, &DialogPoker::_UseCardCompute,
                                            &DialogPoker::_UseLuckyCard, &DialogPoker::_UseRedeal};
    for (int i = 0; i < 4; ++i) {
        engine::Node* buyBtn = getNodeByCSB(kTagPanel, kTagBuy0 + i);
        engine::Node* useBtn = getNodeByCSB(kTagPanel, kTagUse0 + i);
        // The member pointer is copied into the lambda because the buys and uses arrays are gone
        // once drawButton() returns.
        wire(buyBtn, [this, f = buys[i]] { (this->*f)(); });
        wire(useBtn, [this, f = uses[i]] { (this->*f)(); });
        // The offset is relative to the layout place, so drawButton() runs once per dialog: a
        // second run would shift the buttons again.
        moveBy(buyBtn, {70, 30});
        moveBy(useBtn, {70, 30});
    }
    engine::Node* closeBtn = getNodeByCSB(kTagPanel, kTagClose);
    wire(closeBtn, [this] { _closeLayer(); });
    moveBy(closeBtn, {120, 60});
    checkBtnEnable();
}

void DialogPoker::updataGold() {
    showGold(getNodeByCSB(kTagPanel, kTagGold), getNodeByCSB(kTagPanel, kTagGoldUnit), PlayerInfo::getGold());
}

// The buy buttons by the gold owned (a prop the gold does not pay for cannot be bought) and the
// use buttons by the table (the lucky card while armed, the redeal while no game runs); then
// the dialog's and the table's gold.
void DialogPoker::checkBtnEnable() {
    for (int i = 0; i < 4; ++i) {
        const PropsShop::Buttons b = m_shop.buttons(PropsShop::kProps[i]);
        setEnabled(getNodeByCSB(kTagPanel, kTagBuy0 + i), b.buyEnabled);
        setEnabled(getNodeByCSB(kTagPanel, kTagUse0 + i), b.useEnabled);
    }
    updataGold();
    m_table.updataGold();
}

// A refusal is logged and the redraw still runs. drawDecorate() sets which buttons show and
// checkBtnEnable() which respond, so both are needed after a change.
void DialogPoker::buy(int index) {
    if (!m_shop.buy(PropsShop::kProps[index])) engine::log("props dialog: buy %d refused", index);
    drawDecorate();
    checkBtnEnable();
}

void DialogPoker::use(int index) {
    const int prop = PropsShop::kProps[index];
    if (m_shop.use(prop)) {
        // Compared by prop value, not by index, and reached after the shop has accepted the use.
        if (prop == TableGame::kPropDoubleScore) m_table.showDoubleState();
    } else {
        engine::log("props dialog: use %d refused", index);
    }
    // Using the last one takes the count from 1 to 0, and this swaps the use button for the buy
    // button.
    drawDecorate();
    checkBtnEnable();
}
