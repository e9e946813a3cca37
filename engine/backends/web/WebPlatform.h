#pragma once
// The browser platform: the page's canvas drawn through WebGL, input from the page (the mouse
// and a touch screen's first finger as the single touch, keys), life-cycle events (the tab
// hidden or shown, the phone held upright) and the browser's frame pacing.
//
// The browser owns the loop: a page may not block, so the director's run() hands its loop to
// requestAnimationFrame the first time it asks for events, and from then on the browser calls
// one iteration per frame. Everything the loop uses must therefore outlive main()'s stack
// (web_main.cpp keeps it in static storage).

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/backends/web/WebRenderer.h"
#include "engine/backends/web/WebText.h"
#include "engine/input/Events.h"
#include "engine/scene/Platform.h"

namespace engine {

class WebPlatform final : public Platform {
public:
    // The canvas matched by `selector` ("#canvas"); null with a reason when the browser gives
    // no WebGL context.
    static std::unique_ptr<WebPlatform> open(const std::string& selector, std::string* error);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    Renderer& renderer() override { return *m_renderer; }
    WebRenderer& webRenderer() { return *m_renderer; }
    WebFonts& fonts() { return m_fonts; }
    // The canvas in CSS pixels: what pointer positions are measured in.
    Size frameSize() const override { return m_cssSize; }
    void pollEvents(Director& director) override;
    void present() override;
    void waitForNextFrame(Duration frameInterval) override;

    // Called once, right after the first frame is shown.
    void setFirstPresentCallback(std::function<void()> callback) { m_onFirstPresent = std::move(callback); }
    // Time spent in the last frame's iteration (events, steps, drawing), in milliseconds.
    double lastFrameMs() const { return m_lastFrameMs; }

    // What the page's event handlers queue; delivered at the start of the next frame.
    struct Event {
        enum class Kind { MouseDown, MouseMove, MouseUp, TouchStart, TouchMove, TouchEnd, TouchCancel, KeyDown,
                          KeyUp, Hidden, Shown, Upright, Level };
        Kind kind;
        float x = 0, y = 0;  // CSS pixels from the canvas's top-left corner
        long finger = -1;
        KeyCode key = KeyCode::Unknown;
    };
    void push(const Event& e) { m_queue.push_back(e); }

private:
    WebPlatform() = default;
    void handle(const Event& e, Director& director);
    void syncSize(Director& director);
    void updateBackground(Director& director);

    std::string m_selector;
    WebFonts m_fonts;
    std::unique_ptr<WebMeasurer> m_measurer;
    std::unique_ptr<WebRenderer> m_renderer;
    Size m_cssSize{1, 1};
    int m_pixelWidth = 0, m_pixelHeight = 0;
    std::deque<Event> m_queue;
    bool m_mouseDown = false;
    long m_finger = -1;  // the finger acting as the touch, or -1
    bool m_hidden = false;
    bool m_upright = false;
    bool m_background = false;
    bool m_loopHanded = false;
    double m_frameStart = 0;
    double m_lastFrameMs = 0;
    std::function<void()> m_onFirstPresent;
};

}  // namespace engine
