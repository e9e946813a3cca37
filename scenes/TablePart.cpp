/*
 * Passes a component's state and node lookups on to the table, and lets components show or enable
 * nodes without testing them for null first.
 */
#include "scenes/TablePart.h"

#include "engine/scene/Widget.h"
#include "scenes/GameMain.h"

const TableState& TablePart::state() const { return m_table.state(); }

engine::Node* TablePart::node(int a, int b, int c) const { return m_table.getNodeByCSB(a, b, c); }

void TablePart::setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

void TablePart::setEnabled(engine::Node* node, bool enabled) {
    // A node that is no Widget is left as it is.
    if (auto* widget = dynamic_cast<engine::Widget*>(node)) widget->setEnabled(enabled);
}

void TablePart::setEnabled(engine::Widget* widget, bool enabled) {
    if (widget) widget->setEnabled(enabled);
}
