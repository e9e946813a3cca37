// Fitting the table to the window's design size, at start-up and again whenever the window
// takes another shape.

#include "scenes/GameMain.h"

#include "engine/scene/Director.h"
#include "scenes/DialogLayer.h"
#include "scenes/GameMainSceneTags.h"
#include "scenes/StoreNotice.h"

using engine::Node;
using engine::Vec2;
namespace T = tags::table;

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

void GameMain::suitScreenPosition(Vec2 offset) {
    m_uiScale = 1.0f;
    auto move = [](Node* n, Vec2 by) {
        if (n) n->setPosition(n->getPosition() + by);
    };
    const float ox = offset.x;
    const float oy = offset.y;
    if (oy == 0) {
        const int right[] = {T::head(1),     T::playerInfo(1), T::Props,        T::SettingsGroup,
                             T::handArea(1), T::playArea(1),   T::character(1), T::AutoPlay};
        const int left[] = {T::head(0),      T::head(2),     T::playerInfo(0), T::playerInfo(2),
                            T::CounterGroup, T::handArea(2), T::playArea(2),   T::character(2)};
        for (int tag : right) move(getNodeByCSB(tag), {ox, 0});
        for (int tag : left) move(getNodeByCSB(tag), {-ox, 0});
        m_uiScale = 0.9f;
        return;
    }
    const int up[] = {T::TopBar, T::head(1), T::head(2), T::playerInfo(1), T::playerInfo(2), T::Props};
    for (int tag : up) move(getNodeByCSB(tag), {0, oy});
    // The play buttons keep their row, and the autoplay switch stays on it with them.
    const int down[][2] = {{T::CounterGroup, -1},
                           {T::SettingsGroup, -1},
                           {T::CounterPanel, -1},
                           {T::handArea(0), T::TemplateCard},
                           {T::handArea(0), T::MarkGroup},
                           {T::playArea(0), T::HumanPlayLeft},
                           {T::playArea(0), T::HumanPlayRight},
                           {T::character(0), -1}};
    for (const auto& path : down) move(getNodeByCSB(path[0], path[1]), {0, -oy});
    move(getNodeByCSB(T::SettingsGroup), {5, 0});
}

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
        m_hands.measure();
        m_board.stretchBars();
    }
    m_buttons.relayout();
    // A table slid out to the home screen waits beside the window, where the start button
    // slides it in from.
    if (!m_showAll && getPositionX() > 0 && getNumberOfRunningActions() == 0) setPositionX(1.2f * m_bgWidth);
    // The human hand at its new anchors, the raised cards still raised.
    if (m_completed) m_hands.relayout();
    for (const auto& child : getChildren())
        if (auto* dialog = dynamic_cast<DialogLayer*>(child.get())) dialog->relayout();
    if (auto* notice = dynamic_cast<StoreNotice*>(getChildByTag(StoreNotice::kTag))) notice->relayout();
}
