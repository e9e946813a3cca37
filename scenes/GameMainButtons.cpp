// The table's game buttons: wiring every button of the layout to its handler, the banner guard,
// and the states the game flow gives the bid, play, pass, reselect and ready buttons and the
// no-bigger-card notice.

#include "scenes/GameMain.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/Widget.h"
#include "scenes/GameMainSceneTags.h"

using engine::Node;
namespace T = tags::table;

namespace {

// Touch handling splits on this test: the wireButton overload for plain actions uses it to ignore
// every phase but ENDED.
bool ended(engine::TouchEventType type) { return type == engine::TouchEventType::ENDED; }

}  // namespace

// ---- Buttons ---------------------------------------------------------------------------------

void GameMain::wireButton(Node* node, std::function<void()> onEnded) {
    // A node missing from the layout, or one that is not a Widget, casts to null and is left
    // unwired.
    auto* widget = dynamic_cast<engine::Widget*>(node);
    if (!widget) return;
    widget->addTouchEventListener([fn = std::move(onEnded)](engine::Widget*, engine::TouchEventType type) {
        if (ended(type)) fn();
    });
}

void GameMain::wireButton(Node* node, void (GameMain::*handler)(engine::Widget*, engine::TouchEventType)) {
    auto* widget = dynamic_cast<engine::Widget*>(node);
    if (!widget) return;
    // Unlike the overload above, this one passes on every touch phase, so the handler has to pick
    // out ENDED itself.
    widget->addTouchEventListener(
        [this, handler](engine::Widget* sender, engine::TouchEventType type) { (this->*handler)(sender, type); });
}

void GameMain::drawButton() {
    for (int s = 0; s < 3; ++s) wireButton(getNodeByCSB(T::playerInfo(s)), &GameMain::_ShowPlayerInfo);
    // The index is the bid, so m_scoreBtn[3] calls _CallScore(3). i is captured by value because
    // the lambda runs after the loop has ended.
    for (int i = 0; i < 4; ++i) wireButton(m_scoreBtn[i], [this, i] { _CallScore(i); });
    wireButton(m_passBtn, [this] { _GiveUpNowTurn(GiveUp::Pass); });
    wireButton(m_reselectBtn, [this] { _GiveUpNowTurn(GiveUp::Reselect); });
    wireButton(m_hintBtn, [this] { _PromptSendCard(); });
    wireButton(m_playBtn, [this] { _SendCard(); });
    if (Node* settings = getNodeByCSB(T::SettingsGroup, T::Settings)) {
        wireButton(settings, &GameMain::_GameSetUp);
        // The shift is relative to where the button stands, so this method must run once per
        // table: a second run would move the button 80 in all and add another guard.
        settings->setPositionX(settings->getPositionX() - 40);
    }
    if (Node* community = getNodeByCSB(T::SettingsGroup, T::Community)) {
        community->setVisible(false);
        setButtonEnabled(community, false);
    }
    wireButton(getNodeByCSB(T::Props), &GameMain::_GameProp);
    if (Node* gold = getNodeByCSB(T::TopBar, T::GoldButton)) gold->setVisible(false);
    wireButton(getNodeByCSB(T::CounterGroup, T::CounterButton), &GameMain::_ShowJpq);
    wireButton(getNodeByCSB(T::CounterGroup, T::Home), &GameMain::_GoHome);
    wireButton(m_readyBtn, [this] { _GameReady(); });

    engine::Ptr<engine::Button> guard = engine::Button::create("btn_transparent.png");
    guard->setOpacity(0);
    guard->setPosition(m_win.width / 2, guard->getContentSize().height / 2);
    guard->addTouchEventListener([this](engine::Widget* w, engine::TouchEventType t) { _BannerClick(w, t); });
    // 30001 lies above the dialogs, which join the table at 99. The table's child list keeps the
    // guard alive once the local pointer goes out of scope.
    addChild(guard, 30001);
    m_bannerGuard = guard.get();
}

void GameMain::setButtonShown(Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

void GameMain::setButtonEnabled(Node* node, bool enabled) {
    if (auto* widget = dynamic_cast<engine::Widget*>(node)) widget->setEnabled(enabled);
}

// A Widget pointer picks this overload and needs no cast.
void GameMain::setButtonEnabled(engine::Widget* widget, bool enabled) {
    if (widget) widget->setEnabled(enabled);
}

engine::Widget* GameMain::widgetAt(int a, int b) const { return dynamic_cast<engine::Widget*>(getNodeByCSB(a, b)); }

void GameMain::displayScoreBtn(int highest) {
    // A negative highest hides the row. Buttons 1 and 2 are the ones the code below can disable,
    // so they are enabled again here.
    if (highest < 0) {
        for (engine::Widget* b : m_scoreBtn) setButtonShown(b, false);
        setButtonEnabled(m_scoreBtn[1], true);
        setButtonEnabled(m_scoreBtn[2], true);
        return;
    }
    for (engine::Widget* b : m_scoreBtn) setButtonShown(b, true);
    // Of these two, only a bid above highest stays open: 0 leaves 1 and 2 enabled, 1 leaves just
    // 2, and 2 disables both. Buttons 0 and 3 keep their state.
    setButtonEnabled(m_scoreBtn[1], highest <= 0);
    setButtonEnabled(m_scoreBtn[2], highest < 2);
    armAutoPlay();
}

void GameMain::displayPlayBtn(bool shown) {
    for (engine::Widget* b : {m_passBtn, m_reselectBtn, m_hintBtn, m_playBtn}) setButtonShown(b, shown);
    // This is set on hiding too. While m_nCurrentCircle is 0 the pass button is disabled, which
    // also blocks the P key, since pressable() asks isEnabled().
    setButtonEnabled(m_passBtn, state().m_nCurrentCircle != 0);
    if (shown) armAutoPlay();
}

void GameMain::setPassBtnEnable(bool enabled) { setButtonEnabled(m_passBtn, enabled); }

void GameMain::setReselectEnable(const bool* selected) {
    // A hidden button keeps its last enabled state.
    if (!m_reselectBtn || !m_reselectBtn->isVisible()) return;
    bool any = false;
    // selected must hold 20 flags: when none is set, all 20 are read.
    for (int i = 0; i < 20; ++i) any = any || selected[i];
    setButtonEnabled(m_reselectBtn, any);
}

void GameMain::setBtnSendCardEnable(const bool* selected) {
    if (!m_playBtn || !m_playBtn->isVisible()) return;
    // Seat 0's own check of the selection against m_cCurrentCard decides, so this has to be called
    // again whenever either changes.
    setButtonEnabled(m_playBtn, state().m_person[0].enableChupai(state().m_cCurrentCard, selected));
}

void GameMain::showNoBigger(bool shown) {
    setButtonShown(m_noBigger[0], shown);
    setButtonShown(m_noBigger[1], shown);
}


void GameMain::showTurnMarker(int seat) {
    // Any other seat, such as 0, hides both markers.
    setButtonShown(m_turnMarker[1], seat == 1);
    setButtonShown(m_turnMarker[2], seat == 2);
}
