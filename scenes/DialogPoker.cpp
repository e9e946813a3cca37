/*
 * Shows the prop rows of kProps and lets the player buy and use them, leaving the rules and the
 * payment to PropsShop. init() draws the rows first and then wires the buttons. After each press
 * the state is read from the shop again, so the dialog keeps no counts of its own: drawDecorate()
 * sets counts and which button is visible, checkBtnEnable() which can be pressed.
 */
#include "scenes/DialogPoker.h"

#include <cstdio>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/scene/Widget.h"
#include "profile/PlayerInfo.h"
#include "scenes/GameMain.h"

namespace {

constexpr int kOwnTags[] = {DialogLayer::kTagPanel, DialogPoker::kTagClose, DialogPoker::kTagGold,
                            DialogPoker::kTagGoldUnit};
// Nodes are found by tag alone; with a tag used twice, a lookup could reach the wrong node, so a
// clash stops the build.
static_assert(propTagsDistinct(kProps, kOwnTags), "each prop's buttons and count need tags of their own");

constexpr int kRows = static_cast<int>(std::size(kProps));

}  // namespace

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
    // Only the panel takes the table's scale, not the layout root that dropIn() moves.
    if (engine::Node* p = panel()) p->setScale(m_table.uiScale());
    drawDecorate();
    drawButton();
    return true;
}

void DialogPoker::show() { dropIn(); }

void DialogPoker::drawDecorate() {
    for (const PropInfo& prop : kProps) {
        const PropsShop::Buttons b = m_shop.buttons(prop.id);
        // Room for any 32-bit int: at most 11 characters and the closing zero.
        char count[16];
        std::snprintf(count, sizeof count, "%d", b.count);
        setText(getNodeByCSB(kTagPanel, prop.countTag), count);
        setShown(getNodeByCSB(kTagPanel, prop.buyTag), b.buyShown);
        setShown(getNodeByCSB(kTagPanel, prop.useTag), b.useShown);
    }
    updataGold();
}

// Runs once, from init(): the moves are relative, and a second run would shift the buttons again.
void DialogPoker::drawButton() {
    for (int i = 0; i < kRows; ++i) {
        engine::Node* buyBtn = getNodeByCSB(kTagPanel, kProps[i].buyTag);
        engine::Node* useBtn = getNodeByCSB(kTagPanel, kProps[i].useTag);
        // The row index is captured by value, since the loop variable is gone when the press
        // comes.
        wire(buyBtn, [this, i] { buy(i); });
        wire(useBtn, [this, i] { use(i); });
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
    for (const PropInfo& prop : kProps) {
        const PropsShop::Buttons b = m_shop.buttons(prop.id);
        setEnabled(getNodeByCSB(kTagPanel, prop.buyTag), b.buyEnabled);
        setEnabled(getNodeByCSB(kTagPanel, prop.useTag), b.useEnabled);
    }
    updataGold();
    // The table's own gold figure has to follow a purchase made here.
    m_table.updataGold();
}

void DialogPoker::buy(int index) {
    if (index < 0 || index >= kRows) return;
    // A refusal is only logged; the redraw below runs either way and brings the buttons back in
    // line with the shop.
    if (!m_shop.buy(kProps[index].id)) engine::log("props dialog: buy %d refused", index);
    drawDecorate();
    checkBtnEnable();
}

void DialogPoker::use(int index) {
    if (index < 0 || index >= kRows) return;
    if (!m_shop.use(kProps[index].id)) engine::log("props dialog: use %d refused", index);
    // Using up the last one changes which button the row shows, so visibility is redrawn before
    // the enabled states.
    drawDecorate();
    checkBtnEnable();
}
