#include "engine/backends/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/scene/Director.h"

// clang-format off
// Listens on the page and hands each event to ddz_web_event / ddz_web_key below. Pointer
// events cover the mouse, a pen and fingers; the pointer is captured on press, so a release
// outside the canvas still ends the touch. The page must not scroll or zoom under a finger
// (the canvas has touch-action: none).
EM_JS(void, ddz_platform_listen, (const char* selector), {
    var canvas = document.querySelector(UTF8ToString(selector));
    var kinds = {pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3};
    var send = function(e) {
        var kind = kinds[e.type];
        if (e.type == 'pointerdown') {
            if (e.pointerType == 'mouse' && e.button != 0) return;
            try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
            if (Module.ddzAudio) Module.ddzAudio.unlock();
        }
        if (e.type == 'pointermove' && e.buttons == 0 && e.pointerType == 'mouse') return;
        var r = canvas.getBoundingClientRect();
        Module._ddz_web_event(kind, e.clientX - r.left, e.clientY - r.top, e.pointerId, e.pointerType == 'mouse' ? 1 : 0);
        e.preventDefault();
    };
    for (var type in kinds) canvas.addEventListener(type, send, {passive: false});
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    var key = function(e) {
        if (e.type == 'keydown' && Module.ddzAudio) Module.ddzAudio.unlock();
        if (e.repeat || e.ctrlKey || e.metaKey || e.altKey) return;
        var name = Module.ddzNewString(e.key);
        var used = Module._ddz_web_key(name, e.type == 'keydown' ? 1 : 0);
        _free(name);
        if (used) e.preventDefault();
    };
    window.addEventListener('keydown', key);
    window.addEventListener('keyup', key);
    document.addEventListener('visibilitychange', function() {
        Module._ddz_web_event(document.hidden ? 10 : 11, 0, 0, 0, 0);
    });
    // A phone held upright: the page asks for it to be turned (web/index.html) and the game
    // waits, as when the tab is hidden.
    var upright = window.matchMedia('(orientation: portrait) and (pointer: coarse)');
    var turned = function() { Module._ddz_web_event(upright.matches ? 12 : 13, 0, 0, 0, 0); };
    if (upright.addEventListener) upright.addEventListener('change', turned);
    if (document.hidden) Module._ddz_web_event(10, 0, 0, 0, 0);
    turned();
});

// The canvas's size in CSS pixels and the device pixels per CSS pixel (at most 3: more costs
// fill time and shows nothing more on a phone).
EM_JS(void, ddz_canvas_size, (const char* selector, double* out), {
    var canvas = document.querySelector(UTF8ToString(selector));
    HEAPF64[out >> 3] = canvas ? canvas.clientWidth : 0;
    HEAPF64[(out >> 3) + 1] = canvas ? canvas.clientHeight : 0;
    HEAPF64[(out >> 3) + 2] = Math.min(window.devicePixelRatio || 1, 3);
});

EM_JS(void, ddz_frame_done, (double ms, int first), {
    var stats = Module.ddzFrames || (Module.ddzFrames = []);
    stats.push(ms);
    if (stats.length > 2000) stats.splice(0, stats.length - 1000);
    if (first) {
        Module.ddzFirstFrameAt = performance.now();
        if (Module.onFirstFrame) Module.onFirstFrame();
    }
});
// clang-format on

namespace engine {
namespace {

WebPlatform* g_live = nullptr;  // the platform the page's events go to

KeyCode gameKey(const char* k) {
    static constexpr struct {
        const char* name;
        KeyCode key;
    } kNamed[] = {
        {"Escape", KeyCode::Back},       {"GoBack", KeyCode::Back},         {"BrowserBack", KeyCode::Back},
        {"Backspace", KeyCode::Backspace}, {"Enter", KeyCode::Enter},       {" ", KeyCode::Space},
        {"ContextMenu", KeyCode::Menu},  {"ArrowLeft", KeyCode::Left},      {"ArrowRight", KeyCode::Right},
        {"ArrowUp", KeyCode::Up},        {"ArrowDown", KeyCode::Down},
    };
    for (const auto& n : kNamed)
        if (std::strcmp(k, n.name) == 0) return n.key;
    if (k[0] != '\0' && k[1] == '\0') return keyForChar(k[0]);
    return KeyCode::Unknown;
}

void frame(void* platform) { Director::instance().mainLoopIteration(*static_cast<WebPlatform*>(platform)); }

}  // namespace
}  // namespace engine

extern "C" {

// Pointer events (kinds 0-3: down, move, up, cancel) and life-cycle events (10 hidden,
// 11 shown, 12 upright, 13 level) from the page.
EMSCRIPTEN_KEEPALIVE void ddz_web_event(int kind, double x, double y, int pointer, int mouse) {
    using Kind = engine::WebPlatform::Event::Kind;
    if (!engine::g_live) return;
    engine::WebPlatform::Event e{};
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);
    e.finger = pointer;
    switch (kind) {
        case 0: e.kind = mouse ? Kind::MouseDown : Kind::TouchStart; break;
        case 1: e.kind = mouse ? Kind::MouseMove : Kind::TouchMove; break;
        case 2: e.kind = mouse ? Kind::MouseUp : Kind::TouchEnd; break;
        case 3: e.kind = mouse ? Kind::MouseUp : Kind::TouchCancel; break;
        case 10: e.kind = Kind::Hidden; break;
        case 11: e.kind = Kind::Shown; break;
        case 12: e.kind = Kind::Upright; break;
        case 13: e.kind = Kind::Level; break;
        default: return;
    }
    engine::g_live->push(e);
}

// A key pressed (down 1) or released; true when the game has a use for it, so that the page
// does not also scroll or go back.
EMSCRIPTEN_KEEPALIVE int ddz_web_key(const char* key, int down) {
    using Kind = engine::WebPlatform::Event::Kind;
    if (!engine::g_live || !key) return 0;
    const engine::KeyCode k = engine::gameKey(key);
    if (k == engine::KeyCode::Unknown) return 0;
    engine::WebPlatform::Event e{};
    e.kind = down ? Kind::KeyDown : Kind::KeyUp;
    e.key = k;
    engine::g_live->push(e);
    return 1;
}

}  // extern "C"

namespace engine {

std::unique_ptr<WebPlatform> WebPlatform::open(const std::string& selector, std::string* error) {
    std::unique_ptr<WebPlatform> p(new WebPlatform);
    p->m_selector = selector;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;  // the page behind never shows through
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.majorVersion = 1;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(selector.c_str(), &attrs);
    if (ctx <= 0 || emscripten_webgl_make_context_current(ctx) != EMSCRIPTEN_RESULT_SUCCESS) {
        if (error) *error = "this browser gives the page no WebGL";
        return nullptr;
    }
    p->m_renderer = std::make_unique<WebRenderer>(p->m_fonts);
    if (!p->m_renderer->ready()) {
        if (error) *error = "the browser's WebGL cannot build the game's shaders";
        return nullptr;
    }
    p->m_measurer = std::make_unique<WebMeasurer>(p->m_fonts);
    setTextMeasurer(p->m_measurer.get());
    g_live = p.get();
    ddz_platform_listen(selector.c_str());
    double size[3] = {};
    ddz_canvas_size(selector.c_str(), size);
    p->m_cssSize = {static_cast<float>(std::max(size[0], 1.0)), static_cast<float>(std::max(size[1], 1.0))};
    return p;
}

WebPlatform::~WebPlatform() {
    if (g_live == this) g_live = nullptr;
    if (m_measurer && &textMeasurer() == m_measurer.get()) setTextMeasurer(nullptr);
}

void WebPlatform::syncSize(Director& director) {
    double size[3] = {};
    ddz_canvas_size(m_selector.c_str(), size);
    if (size[0] < 1 || size[1] < 1) return;  // not laid out (hidden): keep the last size
    const int pw = static_cast<int>(std::lround(size[0] * size[2]));
    const int ph = static_cast<int>(std::lround(size[1] * size[2]));
    if (pw != m_pixelWidth || ph != m_pixelHeight) {
        m_pixelWidth = pw;
        m_pixelHeight = ph;
        emscripten_set_canvas_element_size(m_selector.c_str(), pw, ph);
        m_renderer->setOutputSize(pw, ph);
    }
    m_cssSize = {static_cast<float>(size[0]), static_cast<float>(size[1])};
    if (!(m_cssSize == director.getFrameSize())) director.setFrameSize(m_cssSize);
}

void WebPlatform::updateBackground(Director& director) {
    const bool away = m_hidden || m_upright;
    if (away == m_background) return;
    m_background = away;
    if (away) {
        EventDispatcher& input = director.getEventDispatcher();
        if (input.isTouchActive()) input.touchCancelled();
        m_mouseDown = false;
        m_finger = -1;
        director.enterBackground();
    } else {
        director.enterForeground();
    }
}

void WebPlatform::handle(const Event& e, Director& director) {
    EventDispatcher& input = director.getEventDispatcher();
    const Vec2 p = director.frameToDesign({e.x, e.y});
    using Kind = Event::Kind;
    switch (e.kind) {
        case Kind::MouseDown:
            if (m_finger >= 0 || m_background) break;
            if (m_mouseDown) input.touchEnded(p);  // a release the page never saw
            m_mouseDown = true;
            input.touchBegan(p);
            break;
        case Kind::MouseMove:
            if (m_mouseDown) input.touchMoved(p);
            break;
        case Kind::MouseUp:
            if (!m_mouseDown) break;
            m_mouseDown = false;
            input.touchEnded(p);
            break;
        case Kind::TouchStart:
            if (m_finger >= 0 || m_mouseDown || m_background) break;
            m_finger = e.finger;
            input.touchBegan(p);
            break;
        case Kind::TouchMove:
            if (e.finger == m_finger) input.touchMoved(p);
            break;
        case Kind::TouchEnd:
        case Kind::TouchCancel:
            if (e.finger != m_finger) break;
            m_finger = -1;
            if (e.kind == Kind::TouchEnd) input.touchEnded(p);
            else if (input.isTouchActive()) input.touchCancelled();
            break;
        case Kind::KeyDown:
            if (!m_background) input.keyPressed(e.key);
            break;
        case Kind::KeyUp:
            if (!m_background) input.keyReleased(e.key);
            break;
        case Kind::Hidden: m_hidden = true; break;
        case Kind::Shown: m_hidden = false; break;
        case Kind::Upright: m_upright = true; break;
        case Kind::Level: m_upright = false; break;
    }
    updateBackground(director);
}

void WebPlatform::pollEvents(Director& director) {
    if (!m_loopHanded) {
        // The director's run() has launched the game and starts its loop: from here on the
        // browser calls one iteration per animation frame. This does not return: the stack is
        // unwound into the browser's event loop, and the first frame is the browser's first
        // call.
        m_loopHanded = true;
        emscripten_set_main_loop_arg(&frame, this, 0, EM_TRUE);
    }
    m_frameStart = emscripten_get_now();
    syncSize(director);
    while (!m_queue.empty()) {
        const Event e = m_queue.front();
        m_queue.pop_front();
        handle(e, director);
    }
}

void WebPlatform::present() {
    // The browser shows the drawing buffer when this frame's callback returns.
    m_lastFrameMs = emscripten_get_now() - m_frameStart;
    // A frame over half the budget of 60 frames a second is worth a line in the console.
    if (m_lastFrameMs > 8 && !m_onFirstPresent) {
        const WebRenderer::Stats& s = m_renderer->stats();
        log("slow frame: %.1f ms, %.1f ms of it drawing (%zu pictures decoded, %zu texts drawn, %zu draw calls)",
            m_lastFrameMs, s.drawMs, s.picturesDecoded, s.textsDrawn, s.drawCalls);
    }
    const bool first = static_cast<bool>(m_onFirstPresent);
    ddz_frame_done(m_lastFrameMs, first ? 1 : 0);
    if (first) {
        auto callback = std::move(m_onFirstPresent);
        m_onFirstPresent = nullptr;
        callback();
    }
}

// The browser paces the frames (requestAnimationFrame): nothing to wait for.
void WebPlatform::waitForNextFrame(Duration) {}

}  // namespace engine
