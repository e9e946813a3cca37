// What the table offers a desktop player beyond touches: keys that press the buttons shown, a
// line naming them, and the switch that lets the computer play seat 0.

#include "scenes/TableDesktop.h"

#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Widget.h"
#include "scenes/AutoPlayer.h"
#include "scenes/DialogSucceed.h"
#include "scenes/GameMain.h"
#include "scenes/GameMainSceneTags.h"

namespace T = tags::table;

namespace {

const std::string kAutoPlayKey = "autoPlay";
constexpr const char* kSwitchOff = "btn_autoplay_off.png";
constexpr const char* kSwitchOn = "btn_autoplay_on.png";

}  // namespace

TableDesktop::TableDesktop(GameMain& table) : TablePart(table) {}

TableDesktop::~TableDesktop() = default;

engine::Node* TableDesktop::helpLine() const { return node(T::TopBar, T::HelpLine); }

bool TableDesktop::pressable(const engine::Widget* button) {
    return button && button->isVisibleInTree() && button->isEnabled();
}

void TableDesktop::bind() {
    GameMain& t = table();
    auto keys = std::make_unique<engine::KeyboardListener>();
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    engine::Director::instance().getEventDispatcher().addKeyboardListener(std::move(keys), &t);
    auto* button = dynamic_cast<engine::Widget*>(node(T::AutoPlay));
    if (!button) return;
    button->addTouchEventListener(
        [&t](engine::Widget* w, engine::TouchEventType type) { t._AutoPlay(w, type); });
}

void TableDesktop::setAutoPlay(bool on) {
    if (on == m_autoPlay) return;
    m_autoPlay = on;
    if (auto* button = dynamic_cast<engine::Button*>(node(T::AutoPlay))) {
        const char* frame = on ? kSwitchOn : kSwitchOff;
        button->loadTextures(frame, frame, frame, engine::TextureType::Frame);
    }
    if (on) {
        if (!m_autoPlayer) {
            // The hard computer player's decisions for seat 0's own view (the scripts' autoplay
            // keeps the hint policy of the self-play log).
            m_autoPlayer = std::make_unique<AutoPlayer>(table(), AutoPlayer::Policy::Hard);
            // The player starts each game and reads each result; the switch plays the game.
            m_autoPlayer->setStartGames(false);
        }
        armAutoPlay();
    } else {
        table().unschedule(kAutoPlayKey);
    }
}

void TableDesktop::armAutoPlay() {
    // Seat 0's buttons have just been shown (or the switch turned on): press them at the start
    // of the next frame, outside the game's own call, on the table's clock so that it waits
    // while the table is at home. Only then, and not every frame, so that a fast-forwarded
    // table still steps from event to event.
    if (m_autoPlay) table().scheduleOnce(kAutoPlayKey, 0.0f, [this](float) { autoPlayFrame(); });
}

void TableDesktop::autoPlayFrame() {
    if (!m_autoPlay || !m_autoPlayer) return;
    // The result is the player's to read and close.
    if (DialogSucceed* dialog = table().dialogs().resultDialog(); dialog && dialog->isShown()) return;
    if (m_autoPlayer->act()) {
        // A decision still being taken off this thread: look again next frame.
        if (m_autoPlayer->thinking()) armAutoPlay();
        return;
    }
    engine::log("autoplay stopped: %s", m_autoPlayer->error().c_str());
    setAutoPlay(false);
}

void TableDesktop::onKeyReleased(engine::KeyCode key) {
    GameMain& t = table();
    if (!t.showAll()) return;
    const TableButtons& b = t.buttons();
    using engine::KeyCode;
    switch (key) {
    case KeyCode::A: setAutoPlay(!m_autoPlay); break;
    case KeyCode::H:
        if (pressable(b.hintButton())) t._PromptSendCard();
        break;
    case KeyCode::Space:
    case KeyCode::Enter:
        // Ready and play are never shown together. (On the result dialog the dialog takes
        // these keys for its continue.)
        if (pressable(b.readyButton()))
            t._GameReady();
        else if (pressable(b.playButton()))
            t._SendCard();
        break;
    case KeyCode::P:
        if (pressable(b.passButton())) t._GiveUpNowTurn(TableGame::GiveUp::Pass);
        break;
    case KeyCode::R:
        if (pressable(b.reselectButton())) t._GiveUpNowTurn(TableGame::GiveUp::Reselect);
        break;
    case KeyCode::Digit0:
    case KeyCode::Digit1:
    case KeyCode::Digit2:
    case KeyCode::Digit3: {
        const int bid = static_cast<int>(key) - static_cast<int>(KeyCode::Digit0);
        if (pressable(b.scoreButton(bid))) t._CallScore(bid);
        break;
    }
    default: break;
    }
}
