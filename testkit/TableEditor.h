#pragma once
// Writes to a table's state for tests that set up a moment no quick game reaches (a settlement
// with a given multiple, a prop already running, a hand shown face up). The game itself
// changes its state only through the table's operations.

#include "table/TableGame.h"

namespace testkit {

struct TableEditor {
    static TableState& of(TableGame& table) { return table; }
};

inline TableState& edit(TableGame& table) { return TableEditor::of(table); }

}  // namespace testkit
