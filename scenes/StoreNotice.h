#pragma once
// StoreNotice: tells the player on the screen that the game's progress is not being saved. It
// shows while the settings store holds changes that its file refuses (another program holds the
// file, the disk is full, the file cannot be written), says why and what to do in the game's
// words, and goes away once they are written. The home screen and the table each add one over
// what they draw (attachTo); it takes no touches.
//
// It reads the store as it is drawn, so that it needs no timer of its own and is right in every
// frame shown, the screenshots of a headless run included.

#include <string>

#include "engine/core/Store.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class StoreNotice : public engine::Node {
public:
    static constexpr int kTag = 91000;

    // A notice at the bottom of `screen`, which fills the window, drawn over its children of
    // lower `z`. Null when it cannot be made.
    static StoreNotice* attachTo(engine::Node& screen, int z);
    static engine::Ptr<StoreNotice> create();
    bool init() override;

    // What the notice says for a kind of write failure (empty for None).
    static std::string textFor(engine::StoreProblem problem);

    // Reads the store now; drawing does so every frame.
    void refresh();
    bool showing() const { return m_shown != engine::StoreProblem::None; }
    // The window took another shape: the bar is placed again for it.
    void relayout() {
        if (showing()) layout();
    }
    const std::string& text() const { return m_text; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& toWorld, engine::Color4B color) override;

    StoreNotice() = default;

protected:
    ~StoreNotice() override = default;

private:
    void layout();

    engine::Node* m_bar = nullptr;  // the game's notice bar, or a dark strip without its picture
    engine::Label* m_label = nullptr;
    engine::StoreProblem m_shown = engine::StoreProblem::None;
    std::string m_text;
};
