#pragma once
// TablePart: what the components of the table screen share. Each component (TableHands,
// TableButtons, TableBoard, TableEffects, TableCalls, TableDialogs, TableDesktop) owns its
// nodes of the table layout, finds them once the layout is loaded (bind()), and implements one
// group of the table's hooks (table/TableHooks.h) or one part of the screen. GameMain
// composes them, keeps the layout and the handlers, and hands the groups to its table.
//
// A component reads the game through state() and changes it only through the table's
// operations; it reaches the other components through table() (GameMain's accessors).
//
// Ownership: a member of GameMain, which outlives it; the nodes belong to the layer.

#include "table/TableGame.h"

class GameMain;

namespace engine {
class Node;
class Widget;
}  // namespace engine

class TablePart {
public:
    explicit TablePart(GameMain& table) : m_table(table) {}
    TablePart(const TablePart&) = delete;
    TablePart& operator=(const TablePart&) = delete;

protected:
    ~TablePart() = default;

    GameMain& table() const { return m_table; }
    const TableState& state() const;
    // A node of the table layout by tag path (GameMain::getNodeByCSB).
    engine::Node* node(int a, int b = -1, int c = -1) const;

    static void setShown(engine::Node* node, bool shown);
    static void setEnabled(engine::Node* node, bool enabled);
    static void setEnabled(engine::Widget* widget, bool enabled);

private:
    GameMain& m_table;
};
