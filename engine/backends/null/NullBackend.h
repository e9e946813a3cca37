#pragma once
// The headless backend: a renderer that counts (and on request records) draw calls, and a
// platform with no window whose input comes from a queue that tests and scripts fill.

#include <deque>
#include <string>
#include <vector>

#include "engine/input/Events.h"
#include "engine/scene/Platform.h"
#include "engine/scene/Renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
public:
    struct Counts {
        size_t frames = 0, sprites = 0, rects = 0, texts = 0;
    };

    void beginFrame() override;
    void drawSprite(const SpriteDraw& draw) override;
    void drawRect(const RectDraw& draw) override;
    void drawText(const TextDraw& draw) override;

    const Counts& counts() const { return m_counts; }
    // Keeps the sprite draws of the latest frame when on.
    void setRecording(bool on) { m_recording = on; }
    const std::vector<SpriteDraw>& lastFrameSprites() const { return m_sprites; }

private:
    Counts m_counts;
    bool m_recording = false;
    std::vector<SpriteDraw> m_sprites;
};

class NullPlatform final : public Platform {
public:
    struct Event {
        enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased,
                          Background, Foreground, Quit };
        Kind kind;
        Vec2 point;  // design units
        KeyCode key = KeyCode::Unknown;
    };

    explicit NullPlatform(Size frame = {1125, 750}) : m_frame(frame) {}

    Renderer& renderer() override { return m_renderer; }
    NullRenderer& nullRenderer() { return m_renderer; }
    Size frameSize() const override { return m_frame; }
    void setFrameSize(Size s) { m_frame = s; }
    // Delivers every queued event before the next frame.
    void pollEvents(Director& director) override;
    void push(Event e) { m_queue.push_back(e); }
    // The counting renderer draws no pixels: no screenshot, and no window for platform keys.
    bool screenshot(const std::string& path, std::string* error) override {
        (void)path;
        if (error) *error = "the headless backend draws no pixels";
        return false;
    }
    void platformKey(PlatformKey key) override { (void)key; }

private:
    NullRenderer m_renderer;
    Size m_frame;
    std::deque<Event> m_queue;
};

}  // namespace engine
