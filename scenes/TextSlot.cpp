/*
 * Measures the free width beside a label and shrinks text to it. roomRightOf() finds that width
 * from the visible siblings' boxes, and figures::fit() turns a width into a scale. A TextSlot is
 * bound to a node first; each changed text is then written and fitted again to the slot's room.
 */
#include "scenes/TextSlot.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/scene/Node.h"
#include "engine/scene/TextWidgets.h"

using engine::Node;

namespace figures {

namespace {

// A node's box in its parent's space, with its visible children; empty boxes add nothing.
std::optional<engine::Rect> treeBox(const Node* n) {
    std::optional<engine::Rect> box;
    const engine::Rect own = n->getBoundingBox();
    if (own.size.width > 0 && own.size.height > 0) box = own;
    for (const auto& child : n->getChildren()) {
        if (!child->isVisible()) continue;
        std::optional<engine::Rect> inner = treeBox(child.get());
        if (!inner) continue;
        // The child's box is in the child's own parent space, this node's, so it is moved up one
        // level before joining.
        const engine::Rect r = n->getNodeToParentTransform().applyToRect(*inner);
        box = box ? box->unionWith(r) : r;
    }
    return box;
}

}  // namespace

float roomRightOf(const Node* label, float limit, std::initializer_list<const Node*> skip) {
    const Node* parent = label ? label->getParent() : nullptr;
    if (!parent) return 0;
    const engine::Rect own = label->getBoundingBox();
    float right = limit;
    for (const auto& sibling : parent->getChildren()) {
        const Node* s = sibling.get();
        if (s == label || !s->isVisible() || std::find(skip.begin(), skip.end(), s) != skip.end()) continue;
        const std::optional<engine::Rect> box = treeBox(s);
        if (!box || box->minX() <= own.minX()) continue;
        if (box->maxY() <= own.minY() || box->minY() >= own.maxY()) continue;  // another row
        right = std::min(right, box->minX());
    }
    // With the label at 100 and the nearest neighbour at 250, the room is 250 - 6 - 100 = 144.
    return std::max(0.0f, right - kGap - own.minX());
}

void fit(Node* label, float room, float scale) {
    if (!label || room <= 0) return;
    const float width = label->getContentSize().width;
    // A width of 200 at scale 1 in a room of 150 gives 0.75; an empty label keeps `scale`, so
    // nothing is divided by zero.
    label->setScale(width * scale > room ? room / width : scale);
}

}  // namespace figures

void TextSlot::bind(Node* node, float room) {
    m_node = node;
    m_atlas = dynamic_cast<engine::TextAtlas*>(node);
    m_text = dynamic_cast<engine::Text*>(node);
    // Forces the next set() to write, whatever the node showed before.
    m_set = false;
    m_room = room;
    // Read before any fitting, since later fits start from this scale.
    m_scale = node ? node->getScale() : 1;
}

void TextSlot::set(const std::string& text) {
    if (m_set && text == m_shown) return;
    m_shown = text;
    m_set = true;
    if (m_atlas)
        m_atlas->setString(text);
    else if (m_text)
        m_text->setString(text);
    fit(m_room);
}

void TextSlot::fit(float room) { figures::fit(m_node, room, m_scale); }

void TextSlot::set(int value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    // Compares the digits in place, so an unchanged number builds no string.
    if (m_set && m_shown.size() == static_cast<size_t>(end - text) &&
        m_shown.compare(0, m_shown.size(), text, m_shown.size()) == 0)
        return;
    set(std::string(text, end));
}
