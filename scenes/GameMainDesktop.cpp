// What the table offers a desktop player beyond touches: keys that press the buttons shown and
// a line naming them.

#include "scenes/GameMain.h"

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Widget.h"
#include "scenes/GameMainSceneTags.h"

namespace T = tags::table;

engine::Node* GameMain::helpLine() const { return getNodeByCSB(T::HelpLine); }

bool GameMain::pressable(const engine::Widget* button) {
    return button && button->isVisibleInTree() && button->isEnabled();
}

void GameMain::drawDesktopExtras() {
    auto keys = std::make_unique<engine::KeyboardListener>();
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    engine::Director::instance().getEventDispatcher().addKeyboardListener(std::move(keys), this);
}

void GameMain::onKeyReleased(engine::KeyCode key) {
    if (!m_showAll) return;
    using engine::KeyCode;
    switch (key) {
        case KeyCode::H:
            if (pressable(m_hintBtn)) _PromptSendCard();
            break;
        case KeyCode::Space:
        case KeyCode::Enter:
            if (pressable(m_playBtn)) _SendCard();
            break;
        case KeyCode::P:
            if (pressable(m_passBtn)) _GiveUpNowTurn(kTagPass);
            break;
        case KeyCode::R:
            if (pressable(m_reselectBtn)) _GiveUpNowTurn(kTagReselect);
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
