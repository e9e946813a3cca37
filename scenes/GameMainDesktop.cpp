// What the table offers a desktop player beyond touches: keys that press the buttons shown, a
// line naming them, and the switch that lets the computer play seat 0.

#include "scenes/GameMain.h"

#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Widget.h"
#include "scenes/AutoPlayer.h"
#include "scenes/DialogSucceed.h"
#include "scenes/GameMainSceneTags.h"

namespace T = tags::table;

namespace {

const std::string kAutoPlayKey = "autoPlay";
constexpr const char* kSwitchOff = "btn_autoplay_off.png";
constexpr const char* kSwitchOn = "btn_autoplay_on.png";

}  // namespace

engine::Node* GameMain::helpLine() const { return getNodeByCSB(T::TopBar, T::HelpLine); }

bool GameMain::pressable(const engine::Widget* button) {
    return button && button->isVisibleInTree() && button->isEnabled();
}

void GameMain::drawDesktopExtras() {
    auto keys = std::make_unique<engine::KeyboardListener>();
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    engine::Director::instance().getEventDispatcher().addKeyboardListener(std::move(keys), this);
    drawAutoPlaySwitch();
}

void GameMain::drawAutoPlaySwitch() {
    auto* button = dynamic_cast<engine::Widget*>(getNodeByCSB(T::AutoPlay));
    if (!button) return;
    button->addTouchEventListener([this](engine::Widget* w, engine::TouchEventType t) { _AutoPlay(w, t); });
}

void GameMain::_AutoPlay(engine::Widget*, engine::TouchEventType type) {
    if (type != engine::TouchEventType::ENDED || !m_showAll) return;
    setAutoPlay(!m_autoPlay);
}

void GameMain::setAutoPlay(bool on) {
    if (on == m_autoPlay) return;
    m_autoPlay = on;
    if (auto* button = dynamic_cast<engine::Button*>(getNodeByCSB(T::AutoPlay))) {
        const char* frame = on ? kSwitchOn : kSwitchOff;
        button->loadTextures(frame, frame, frame, engine::TextureType::Frame);
    }
    if (on) {
        if (!m_autoPlayer) {
            // The hard computer player's decisions for seat 0's own view (the scripts' autoplay
            // keeps the hint policy of the self-play log).
            m_autoPlayer = std::make_unique<AutoPlayer>(*this, AutoPlayer::Policy::Hard);
            // The player starts each game and reads each result; the switch plays the game.
            m_autoPlayer->setStartGames(false);
        }
        armAutoPlay();
    } else {
        unschedule(kAutoPlayKey);
    }
}

void GameMain::armAutoPlay() {
    // Seat 0's buttons have just been shown (or the switch turned on): press them at the start
    // of the next frame, outside the game's own call, on the table's clock so that it waits
    // while the table is at home. Only then, and not every frame, so that a fast-forwarded
    // table still steps from event to event.
    if (m_autoPlay) scheduleOnce(kAutoPlayKey, 0.0f, [this](float) { autoPlayFrame(); });
}

void GameMain::autoPlayFrame() {
    if (!m_autoPlay || !m_autoPlayer) return;
    if (m_dialog && m_dialog->isShown()) return;  // the result is the player's to read and close
    if (m_autoPlayer->act()) {
        // A decision still being taken off this thread: look again next frame.
        if (m_autoPlayer->thinking()) armAutoPlay();
        return;
    }
    engine::log("autoplay stopped: %s", m_autoPlayer->error().c_str());
    setAutoPlay(false);
}

void GameMain::onKeyReleased(engine::KeyCode key) {
    if (!m_showAll) return;
    using engine::KeyCode;
    switch (key) {
        case KeyCode::A:
            setAutoPlay(!m_autoPlay);
            break;
        case KeyCode::H:
            if (pressable(m_hintBtn)) _PromptSendCard();
            break;
        case KeyCode::Space:
        case KeyCode::Enter:
            // Ready and play are never shown together. (On the result dialog the dialog takes
            // these keys for its continue.)
            if (pressable(m_readyBtn)) _GameReady();
            else if (pressable(m_playBtn)) _SendCard();
            break;
        case KeyCode::P:
            if (pressable(m_passBtn)) _GiveUpNowTurn(GiveUp::Pass);
            break;
        case KeyCode::R:
            if (pressable(m_reselectBtn)) _GiveUpNowTurn(GiveUp::Reselect);
            break;
        case KeyCode::Digit0:
        case KeyCode::Digit1:
        case KeyCode::Digit2:
        case KeyCode::Digit3: {
            const int bid = static_cast<int>(key) - static_cast<int>(KeyCode::Digit0);
            if (pressable(m_scoreBtn[bid])) _CallScore(bid);
            break;
        }
        default:
            break;
    }
}
