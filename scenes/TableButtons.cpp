// The table's game buttons: wiring every button of the layout to its handler, the banner guard,
// and the states the game flow gives the bid, play, pass, reselect and ready buttons and the
// no-bigger-card notice.

#include "scenes/TableButtons.h"

#include <functional>

#include "engine/scene/Sprite.h"
#include "engine/scene/Widget.h"
#include "scenes/GameMain.h"
#include "scenes/GameMainSceneTags.h"

using engine::Node;
namespace T = tags::table;

namespace {

bool ended(engine::TouchEventType type) { return type == engine::TouchEventType::ENDED; }

void wireButton(Node* node, std::function<void()> onEnded) {
    // A node that is null or not a widget is skipped, so a layout without this button still loads.
    // The handler runs only when a touch ends, not when it begins or moves.
    auto* widget = dynamic_cast<engine::Widget*>(node);
    if (!widget) return;
    widget->addTouchEventListener([fn = std::move(onEnded)](engine::Widget*, engine::TouchEventType type) {
        if (ended(type)) fn();
    });
}

// A menu button goes to its handler of the table layer with every touch event.
void wireHandler(Node* node, GameMain& table,
                 void (GameMain::*handler)(engine::Widget*, engine::TouchEventType)) {
    auto* widget = dynamic_cast<engine::Widget*>(node);
    if (!widget) return;
    widget->addTouchEventListener([&table, handler](engine::Widget* sender, engine::TouchEventType type) {
        (table.*handler)(sender, type);
    });
}

}  // namespace

engine::Widget* TableButtons::widgetAt(int a, int b) const {
    return dynamic_cast<engine::Widget*>(node(a, b));
}

void TableButtons::bind() {
    // These pointers are what wire() and the display methods work on, so bind() has to run before
    // them.
    for (int i = 0; i < 4; ++i) m_scoreBtn[i] = widgetAt(T::bid(i));
    m_passBtn = widgetAt(T::Pass);
    m_reselectBtn = widgetAt(T::Reselect);
    m_hintBtn = widgetAt(T::Hint);
    m_playBtn = widgetAt(T::Play);
    m_readyBtn = widgetAt(T::Ready);
    m_noBigger[0] = node(T::NoBiggerBar);
    m_noBigger[1] = node(T::NoBigger);
}

// ---- Buttons ---------------------------------------------------------------------------------

void TableButtons::wire() {
    // The listeners keep a reference to the table itself, not to this local name, so they stay
    // valid after wire() returns for as long as the table lives.
    GameMain& t = table();
    for (int s = 0; s < 3; ++s) wireHandler(node(T::playerInfo(s)), t, &GameMain::_ShowPlayerInfo);
    // The bid is captured by value, so each button keeps its own number after the loop has ended.
    for (int i = 0; i < 4; ++i) wireButton(m_scoreBtn[i], [&t, i] { t._CallScore(i); });
    wireButton(m_passBtn, [&t] { t._GiveUpNowTurn(TableGame::GiveUp::Pass); });
    wireButton(m_reselectBtn, [&t] { t._GiveUpNowTurn(TableGame::GiveUp::Reselect); });
    wireButton(m_hintBtn, [&t] { t._PromptSendCard(); });
    wireButton(m_playBtn, [&t] { t._SendCard(); });
    if (Node* settings = node(T::SettingsGroup, T::Settings)) {
        wireHandler(settings, t, &GameMain::_GameSetUp);
        // The shift is relative to the present position, so a second call of wire() would move the
        // button another 40 to the left.
        settings->setPositionX(settings->getPositionX() - 40);
    }
    if (Node* community = node(T::SettingsGroup, T::Community)) {
        community->setVisible(false);
        setEnabled(community, false);
    }
    wireHandler(node(T::Props), t, &GameMain::_GameProp);
    if (Node* gold = node(T::TopBar, T::GoldButton)) gold->setVisible(false);
    wireHandler(node(T::CounterGroup, T::CounterButton), t, &GameMain::_ShowJpq);
    wireHandler(node(T::CounterGroup, T::Home), t, &GameMain::_GoHome);
    wireButton(m_readyBtn, [&t] { t._GameReady(); });

    engine::Ptr<engine::Button> guard = engine::Button::create("btn_transparent.png");
    // Full transparency hides the guard, which is there for its touches alone.
    guard->setOpacity(0);
    guard->setPosition(t.winSize().width / 2, guard->getContentSize().height / 2);
    guard->addTouchEventListener(
        [&t](engine::Widget* w, engine::TouchEventType type) { t._BannerClick(w, type); });
    // The order puts the guard above the table's dialogs, which are added to the same parent at
    // 99.
    t.addChild(guard, 30001);
    // A plain pointer, good only while the guard stays a child of the table, which then keeps it
    // alive. It is null until wire() has run, and relayout() checks for that.
    m_bannerGuard = guard.get();
}

void TableButtons::relayout() {
    if (m_bannerGuard)
        m_bannerGuard->setPosition(table().winSize().width / 2, m_bannerGuard->getContentSize().height / 2);
}

void TableButtons::displayScoreBtn(int highest) {
    // A negative value hides the bids and enables 1 and 2 again, so that the next auction does not
    // start with them greyed out.
    if (highest < 0) {
        for (engine::Widget* b : m_scoreBtn) setShown(b, false);
        setEnabled(m_scoreBtn[1], true);
        setEnabled(m_scoreBtn[2], true);
        return;
    }
    for (engine::Widget* b : m_scoreBtn) setShown(b, true);
    // A bid must beat the highest so far: at 0 both 1 and 2 are open, at 1 only 2 is, and at 2
    // neither. Bids 0 and 3 are not touched here.
    setEnabled(m_scoreBtn[1], highest <= 0);
    setEnabled(m_scoreBtn[2], highest < 2);
    // Armed last, once the buttons have their final state, because autoplay acts through these
    // same buttons.
    table().desktop().armAutoPlay();
}

void TableButtons::displayPlayBtn(bool shown) {
    for (engine::Widget* b : {m_passBtn, m_reselectBtn, m_hintBtn, m_playBtn}) setShown(b, shown);
    // Passing is closed while the current circle is 0. This is set on hiding too, but autoplay is
    // armed only on showing.
    setEnabled(m_passBtn, state().m_nCurrentCircle != 0);
    if (shown) table().desktop().armAutoPlay();
}

void TableButtons::setPassBtnEnable(bool enabled) { setEnabled(m_passBtn, enabled); }

void TableButtons::setReselectEnable(const bool* selected) {
    // While the button is hidden its enabled state is left as it was.
    if (!m_reselectBtn || !m_reselectBtn->isVisible()) return;
    bool any = false;
    // The caller must supply at least 20 flags, as all of them are read. One selected card is
    // enough to enable the button.
    for (int i = 0; i < 20; ++i) any = any || selected[i];
    setEnabled(m_reselectBtn, any);
}

void TableButtons::setBtnSendCardEnable(const bool* selected) {
    if (!m_playBtn || !m_playBtn->isVisible()) return;
    // Seat 0's own rule check decides, from the current cards on the table and the selection,
    // whether play can be pressed.
    setEnabled(m_playBtn, state().m_person[0].enableChupai(state().m_cCurrentCard, selected));
}

void TableButtons::showNoBigger(bool shown) {
    setShown(m_noBigger[0], shown);
    setShown(m_noBigger[1], shown);
}

// ---- Ready for the next game ----------------------------------------------------------------------

// Shown, the ready button clears the last game from the table: the landlord's head back to a
// farmer's, the hands and plays, the computers' counts.
void TableButtons::drawReadyBtn(bool shown) {
    // Hiding the button ends here: the clearing below belongs to showing it.
    if (m_readyBtn) m_readyBtn->setVisible(shown);
    if (!shown) return;
    // The landlord's seat may be out of range when there is none, and farmerHead() then changes
    // nothing.
    table().board().farmerHead(state().m_nBoss);
    table().hands().clearAll();
    table().board().updataPlayerCardCount(1, 0);
    table().board().updataPlayerCardCount(2, 0);
}
