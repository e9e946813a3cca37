#pragma once
// TableDialogs: the dialogs over the table screen (z order 99), one at a time: the props,
// player info and settings dialogs that the menu opens, and the result dialog, which one
// instance serves for every game.

#include "engine/scene/Ref.h"
#include "scenes/TablePart.h"
#include "table/TableHooks.h"

class DialogPerson;
class DialogPoker;
class DialogSetting;
class DialogSucceed;

class TableDialogs final : public TablePart, public TableDialogHooks {
public:
    explicit TableDialogs(GameMain& table);
    ~TableDialogs();

    // A dialog of the table (props, player info, settings or the result) is on it; another is
    // then not opened.
    bool dialogOpen() const;
    // Open the dialog over the table; null when one is open already or the dialog's layout is
    // missing.
    DialogPerson* openPlayerInfo(int persona);
    DialogSetting* openSettings();
    DialogPoker* openProps();

    // The result dialog on the table, or null.
    DialogSucceed* resultDialog() const { return m_dialog; }
    // The dialog's continue: it calls this and then leaves the table.
    void dialogClosed(DialogSucceed* dialog);

    // TableDialogHooks.
    bool showResultDialog(const GameResult& result) override;

private:
    DialogSucceed* m_dialog = nullptr;  // the result dialog on the table, or null
    engine::Ptr<DialogSucceed> m_dialogKept;
};
