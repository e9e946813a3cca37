// Fitting the table to the window's design size, at start-up and again whenever the window
// takes another shape.

#include "scenes/GameMain.h"

#include "engine/scene/Director.h"
#include "scenes/DialogLayer.h"
#include "scenes/StoreNotice.h"

using engine::Node;
using engine::Vec2;

namespace {

// The layout's own nodes that the fit may move: the root's children and theirs.
void collectFitted(Node* root, std::vector<std::pair<Node*, Vec2>>& out) {
    if (!root) return;
    for (const auto& child : root->getChildren()) {
        out.emplace_back(child.get(), child->getPosition());
        for (const auto& grandchild : child->getChildren()) out.emplace_back(grandchild.get(), grandchild->getPosition());
    }
}

}  // namespace

void GameMain::fitToWindow() {
    m_win = engine::Director::instance().getWinSize();
    const float W = m_win.width;
    const float H = m_win.height;
    if (Node* bg = getChildByTag(kTagBackground)) {
        bg->setPosition(W / 2, H / 2);
        bg->setScale(W / 1334 > H / 844 ? W / 1334 : H / 844);
        m_bgWidth = bg->getBoundingBox().size.width;
    }
    if (m_bgWidth <= 0) m_bgWidth = W;  // without the picture the table still covers the window

    Node* root = getChildByTag(kTagLayout);
    if (!root) return;
    // The last fit's moves are taken back: the layout is as loaded (plus whatever the game
    // moved since), and the new fit starts from there.
    for (const auto& [node, by] : m_fitMoves) node->setPosition(node->getPosition() - by);
    m_fitMoves.clear();
    const engine::Size size = root->getContentSize();
    m_layoutOffset = {};
    if (W > size.width)
        m_layoutOffset = {(W - size.width) / 2, 0};
    else if (H > size.height)
        m_layoutOffset = {0, (H - size.height) / 2};
    root->setPosition(m_layoutOffset);
    std::vector<std::pair<Node*, Vec2>> before;
    collectFitted(root, before);
    suitScreenPosition(m_layoutOffset);
    for (const auto& [node, was] : before)
        if (!(node->getPosition() == was)) m_fitMoves.emplace_back(node, node->getPosition() - was);
}

void GameMain::relayout() {
    const engine::Size win = engine::Director::instance().getWinSize();
    if (win == m_win) return;
    setContentSize(win);  // a layer covers the window
    fitToWindow();
    if (m_completed) {
        measureLayout();
        stretchBars();
    }
    if (m_bannerGuard) m_bannerGuard->setPosition(m_win.width / 2, m_bannerGuard->getContentSize().height / 2);
    // A table slid out to the home screen waits beside the window, where the start button
    // slides it in from.
    if (!m_showAll && getPositionX() > 0 && getNumberOfRunningActions() == 0) setPositionX(1.2f * m_bgWidth);
    // The human hand at its new anchors, the raised cards still raised.
    if (m_completed) {
        paintHuman();
        const int n = state().m_vPersonPokes[0].size();
        for (int i = 0; i < n && i < 20; ++i)
            if (state().m_selectFlags[i]) raiseCard(i, false);
    }
    for (const auto& child : getChildren())
        if (auto* dialog = dynamic_cast<DialogLayer*>(child.get())) dialog->relayout();
    if (auto* notice = dynamic_cast<StoreNotice*>(getChildByTag(StoreNotice::kTag))) notice->relayout();
}
