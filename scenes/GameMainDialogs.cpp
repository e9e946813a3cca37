// The table's dialogs: opening the props, player info and settings dialogs over the table,
// one at a time, and the settings they change at the table.

#include <algorithm>

#include "engine/actions/BasicActions.h"
#include "engine/core/Log.h"
#include "profile/PlayerInfo.h"
#include "scenes/DialogPerson.h"
#include "scenes/DialogPoker.h"
#include "scenes/DialogSetting.h"
#include "scenes/DialogSucceed.h"
#include "scenes/GameMain.h"

namespace {

constexpr int kDialogZ = 99;

// Adds a dialog built for the table and drops it in; null (and a log line) when it could not
// be built.
template <class D, class... Shown>
D* place(GameMain& table, engine::Ptr<D> dialog, const char* what, Shown... shown) {
    if (!dialog) {
        engine::log("%s dialog: its layout could not be loaded", what);
        return nullptr;
    }
    dialog->setPosition(0, 0);
    table.addChild(dialog, kDialogZ);
    dialog->show(shown...);
    return dialog.get();
}

}  // namespace

bool GameMain::dialogOpen() const {
    if (m_dialog) return true;
    const auto& children = getChildren();
    return std::any_of(children.begin(), children.end(),
                       [](const engine::Ptr<engine::Node>& c) { return dynamic_cast<DialogLayer*>(c.get()) != nullptr; });
}

DialogPerson* GameMain::openPlayerInfo(int persona) {
    if (dialogOpen()) return nullptr;
    return place(*this, DialogPerson::create(*this), "player info", persona);
}

DialogSetting* GameMain::openSettings() {
    if (dialogOpen()) return nullptr;
    return place(*this, DialogSetting::create(*this), "settings");
}

DialogPoker* GameMain::openProps() {
    if (dialogOpen()) return nullptr;
    return place(*this, DialogPoker::create(*this), "props");
}

void GameMain::applyVoiceSet() { setVoiceSet(PlayerInfo::getVoiceSet()); }

std::unique_ptr<engine::Action> GameMain::decorative(std::unique_ptr<engine::Action> action) const {
    if (!action || !PlayerInfo::getReducedMotion()) return action;
    // A glimpse of the picture instead of the whole show.
    constexpr float kGlimpse = 0.5f;
    const float seconds = std::min(kGlimpse, static_cast<float>(action->duration().toSeconds()));
    return engine::DelayTime::create(seconds);
}
