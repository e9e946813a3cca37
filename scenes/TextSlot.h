#pragma once
// Figures of the table screen and its dialogs: a text node that remembers what it shows, and
// the room a figure in a row of labels and pictures may take.

#include <initializer_list>
#include <string>

namespace engine {
class Node;
class Text;
class TextAtlas;
}  // namespace engine

// Figures in a row of labels and pictures (the top bar, the player info panel) keep to their
// room: a long figure is drawn smaller rather than over its neighbour.
namespace figures {

// The gap kept between a figure and what follows it, in its parent's units.
inline constexpr float kGap = 6;

// The width a label may take from its left edge: up to the nearest visible sibling (with
// its children) that starts to its right on the same row, less the gap, or up to `limit` (in
// the parent's space) when nothing does. `skip` names siblings that move with the label.
float roomRightOf(const engine::Node* label, float limit,
                  std::initializer_list<const engine::Node*> skip = {});

// Scales the label (never above `scale`, the layout's) so that it spans at most `room` units
// of its parent.
void fit(engine::Node* label, float room, float scale = 1);

}  // namespace figures

// A text node of the layout (a number atlas or a text) written by the table; it remembers what
// it shows so that writing the same text again costs nothing. With a room (the width it may
// take in its parent), a text too long for it is drawn smaller.
class TextSlot {
public:
    void bind(engine::Node* node, float room = 0);
    void set(const std::string& text);
    void set(int value);
    // Fits the text to another room than its own (what follows it takes part of the room).
    void fit(float room);
    engine::Node* node() const { return m_node; }
    float room() const { return m_room; }

private:
    engine::Node* m_node = nullptr;
    engine::TextAtlas* m_atlas = nullptr;
    engine::Text* m_text = nullptr;
    std::string m_shown;
    bool m_set = false;
    float m_room = 0;   // 0: any width
    float m_scale = 1;  // the layout's
};
