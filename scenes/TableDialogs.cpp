// The table's dialogs: opening the props, player info and settings dialogs over the table, one
// at a time, and the result dialog at the end of each game.

#include "scenes/TableDialogs.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "scenes/DialogPerson.h"
#include "scenes/DialogPoker.h"
#include "scenes/DialogSetting.h"
#include "scenes/DialogSucceed.h"
#include "scenes/GameMain.h"
#include "table/TableGame.h"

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

TableDialogs::TableDialogs(GameMain& table) : TablePart(table) {}

TableDialogs::~TableDialogs() = default;

bool TableDialogs::dialogOpen() const {
    if (m_dialog) return true;
    const auto& children = table().getChildren();
    return std::any_of(children.begin(), children.end(), [](const engine::Ptr<engine::Node>& c) {
        return dynamic_cast<DialogLayer*>(c.get()) != nullptr;
    });
}

DialogPerson* TableDialogs::openPlayerInfo(int persona) {
    if (dialogOpen()) return nullptr;
    return place(table(), DialogPerson::create(table()), "player info", persona);
}

DialogSetting* TableDialogs::openSettings() {
    if (dialogOpen()) return nullptr;
    return place(table(), DialogSetting::create(table()), "settings");
}

DialogPoker* TableDialogs::openProps() {
    if (dialogOpen()) return nullptr;
    return place(table(), DialogPoker::create(table()), "props");
}

bool TableDialogs::showResultDialog(const GameResult& result) {
    if (m_dialog) {
        DialogSucceed* old = m_dialog;
        m_dialog = nullptr;
        old->removeFromParent(false);
    }
    // One dialog serves every game; it is built the first time.
    if (!m_dialogKept) m_dialogKept = DialogSucceed::create(table());
    if (!m_dialogKept) {
        // The game is settled all the same: the table credits its gold as the dialog would
        // have, so that the profile keeps the whole result. The layout loader has named the
        // file; the table stays at the result, with no way on without the dialog.
        engine::log("result dialog: its layout could not be loaded (%s)", DialogSucceed::kLayoutFile);
        return false;
    }
    m_dialog = m_dialogKept.get();
    table().addChild(m_dialogKept, kDialogZ);
    const int spring = result.spring ? 1 : 0;
    int record[7];
    for (int i = 0; i < 7; ++i) record[i] = result.record[i];
    const TableState& s = state();
    m_dialog->show(result.landlordWon, record, result.boss, result.bombs, spring, s.m_person[0].name.c_str(),
                   s.m_person[1].name.c_str(), s.m_person[2].name.c_str());
    return true;
}

void TableDialogs::dialogClosed(DialogSucceed* dialog) {
    if (m_dialog == dialog) m_dialog = nullptr;
}
