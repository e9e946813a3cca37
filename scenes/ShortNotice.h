#pragma once
// ShortNotice: a line of text on the no-bigger-card notice's bar, across the middle of the
// screen, for a few seconds: "the game was resumed", "finish this game first". It takes no
// touches and removes itself; a second notice on the same screen replaces the first.

#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Label;
}

class ShortNotice : public engine::Node {
public:
    static constexpr int kTag = 91001;
    static constexpr float kSeconds = 2.5f;

    // Shows `text` over `screen` (which fills the window) at `z` for `seconds`, at `height`
    // (a fraction of the window's height) from the bottom.
    static ShortNotice* show(engine::Node& screen, const std::string& text, int z, float seconds = kSeconds,
                             float height = 0.56f);
    // The notice on `screen`, or null.
    static ShortNotice* on(const engine::Node& screen);
    const std::string& text() const { return m_text; }

    bool init() override;
    ShortNotice() = default;

protected:
    ~ShortNotice() override = default;

private:
    void layout(float height);

    engine::Node* m_bar = nullptr;
    engine::Label* m_label = nullptr;
    std::string m_text;
};
