/*
 * Carries the running scene through time and maps the window to the design area. In the main loop
 * a pass polls input, works out dt and calls stepFrame(), which steps and then draws; advance()
 * reaches the same step() with lengths taken from the next due events. A step runs hooks, then
 * actions, then timers, and cannot be nested. Callbacks may stop the animation or end the loop, so
 * both flags are read again after they have run.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Kept outside the object, so that exists() can still be asked after the static director is
// destroyed. It is also false until the first instance() call.
bool g_directorAlive = false;

}  // namespace

bool Director::exists() { return g_directorAlive; }

Director::Director() { g_directorAlive = true; }

Director::~Director() {
    // Taken down by hand while the managers are whole and exists() is still true, since nodes
    // reach for both as they leave.
    if (m_scene) {
        m_scene->onExit();
        m_scene->cleanup();
        m_scene = nullptr;
    }
    setVirtualClock(nullptr);
    g_directorAlive = false;
}

// --- Scenes ---

void Director::runWithScene(Ptr<Scene> scene) {
    if (m_scene) {
        replaceScene(std::move(scene));
        return;
    }
    m_scene = std::move(scene);
    if (!m_scene) return;
    m_scene->onEnter();
    m_scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Ptr<Scene> scene) {
    // Moved out before anything else, so runWithScene() finds no scene and does not call back
    // here. The local keeps the old scene alive through its exit calls, and the new one enters
    // only after the old is cleaned up.
    Ptr<Scene> old = std::move(m_scene);
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    runWithScene(std::move(scene));
}

// --- Time ---

void Director::setVirtualClock(VirtualClock* clock) {
    if (m_virtual == clock) return;
    // Gives the game clock back only if it is still ours; a clock installed by someone else since
    // then stays.
    if (m_virtual && &gameClock() == m_virtual) setGameClock(nullptr);
    m_virtual = clock;
    if (m_virtual) setGameClock(m_virtual);
    // The stored time may be from before the switch, so the next real-clock frame starts with a dt
    // of zero.
    m_haveLastFrame = false;
}

void Director::step(Duration dt) {
    if (m_inStep) {
        log("director: a frame was stepped from inside a frame; ignored");
        return;
    }
    if (dt.us < 0) dt = {};
    m_inStep = true;
    // The clock moves first, so hooks, actions and timers all read the time at the end of this
    // frame.
    if (m_virtual) m_virtual->advance(dt);
    m_totalTime = m_totalTime + dt;
    ++m_frames;
    runFrameHooks();
    m_scheduler.beginFrame();
    // Actions go before timers, so a timer callback sees the state this frame's actions have left.
    m_actions.update(dt);
    m_scheduler.update(dt);
    m_inStep = false;
}

void Director::stepFrame(Duration dt) {
    // While stopped, a virtual clock still moves, but the total time and frame count stand still.
    if (!m_animating) {
        if (m_virtual && dt.us > 0) m_virtual->advance(dt);
        return;
    }
    step(dt);
    drawScene();
}

// Steps to each moment something discrete happens (a timer due, an action or part of one
// ending), so that the interleaving of callbacks is the same as with small frames. Zero
// answers mean "due at the start of the next step" and do not shorten it.
void Director::advance(Duration total) {
    if (total.us <= 0) return;
    if (!m_animating) {
        if (m_virtual) m_virtual->advance(total);
        return;
    }
    // With 100 ms to go, a timer due at 30 and an action ending at 50, the steps are 30, 20 and 50
    // ms if nothing else comes due. Each step is longer than zero, so the loop ends.
    Duration left = total;
    while (left.us > 0 && m_animating) {
        Duration stepLen = left;
        std::optional<Duration> timer = m_scheduler.timeToNextDue();
        std::optional<Duration> action = m_actions.timeToNextEvent();
        if (timer && timer->us > 0) stepLen = std::min(stepLen, *timer);
        if (action && action->us > 0) stepLen = std::min(stepLen, *action);
        step(stepLen);
        left = left - stepLen;
    }
    if (left.us > 0 && m_virtual) m_virtual->advance(left);  // stopped part-way
    // One picture for the whole advance, however many steps it took.
    drawScene();
}

int Director::addFrameHook(std::function<void()> hook) {
    if (!hook) return 0;
    const int id = m_nextHookId++;
    m_frameHooks.push_back(std::make_unique<FrameHook>(FrameHook{id, std::move(hook)}));
    return id;
}

void Director::removeFrameHook(int id) {
    // Id 0 marks hooks already removed, and addFrameHook() returns it for an empty function.
    if (id == 0) return;
    if (!m_inHooks) {
        std::erase_if(m_frameHooks, [id](const auto& h) { return h->id == id; });
        return;
    }
    // The hook may be the one running: it goes once the pass is over.
    for (auto& h : m_frameHooks)
        if (h->id == id) {
            h->id = 0;
            m_hooksRemoved = true;
        }
}

// By index: a hook may add hooks (they run in this pass too) or remove them (they do not run
// again).
void Director::runFrameHooks() {
    if (m_frameHooks.empty()) return;
    const bool outer = !m_inHooks;
    m_inHooks = true;
    for (size_t i = 0; i < m_frameHooks.size(); ++i) {
        FrameHook& hook = *m_frameHooks[i];
        if (hook.id != 0) hook.run();
    }
    if (!outer) return;
    m_inHooks = false;
    if (!m_hooksRemoved) return;
    m_hooksRemoved = false;
    std::erase_if(m_frameHooks, [](const auto& h) { return h->id == 0; });
}

void Director::startAnimation() {
    m_animating = true;
    m_haveLastFrame = false;
}

// --- Main loop ---

void Director::mainLoopIteration(Platform& platform) {
    // Polled first, so that an end() or stopAnimation() from an input handler takes effect in this
    // same pass.
    platform.pollEvents(*this);
    if (m_ended || !m_animating) {
        m_haveLastFrame = false;
        return;
    }
    // On a virtual clock each pass is worth one fixed interval and does not wait below, so a run
    // goes as fast as it can.
    Duration dt = m_interval;
    if (!m_virtual) {
        TimePoint now = RealClock().now();
        dt = m_haveLastFrame ? now - m_lastFrame : Duration{};
        m_lastFrame = now;
        m_haveLastFrame = true;
    }
    m_renderer = &platform.renderer();
    stepFrame(dt);
    platform.present();
    if (!m_virtual) platform.waitForNextFrame(m_interval);
}

uint64_t Director::run(AppDelegate& app, Platform& platform, uint64_t maxFrames) {
    m_app = &app;
    // Cleared before the launch, so an end() called during it holds and no pass is run. Frame size
    // and renderer are set first for the launch code to use.
    m_ended = false;
    setFrameSize(platform.frameSize());
    setRenderer(&platform.renderer());
    uint64_t start = m_frames;
    if (!app.applicationDidFinishLaunching()) {
        log("director: the application did not launch");
        m_app = nullptr;
        return 0;
    }
    uint64_t iterations = 0;
    // `maxFrames` counts passes, including those that step nothing while stopped; the result
    // counts stepped frames.
    while (!m_ended && (maxFrames == 0 || iterations < maxFrames)) {
        mainLoopIteration(platform);
        ++iterations;
    }
    m_app = nullptr;
    return m_frames - start;
}

void Director::enterBackground() {
    if (m_app) m_app->applicationDidEnterBackground();
}

void Director::enterForeground() {
    if (m_app) m_app->applicationWillEnterForeground();
}

// --- Screen ---

void Director::setFrameSize(Size pixels) { m_frameSize = pixels; }

void Director::resizeFrame(Size pixels) {
    if (pixels == m_frameSize) return;
    m_frameSize = pixels;
    if (m_app) m_app->applicationScreenSizeChanged(pixels);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width > 0 && height > 0) m_designSize = {width, height};
}

float Director::getContentScale() const {
    if (m_designSize.width <= 0 || m_designSize.height <= 0) return 1;
    // The smaller ratio makes both sides fit. A 2000x1000 frame with a 1125x750 design gives
    // min(1.78, 1.33), so the viewport is 1500x1000 with 250 pixels free on either side.
    return std::min(m_frameSize.width / m_designSize.width, m_frameSize.height / m_designSize.height);
}

Rect Director::getViewport() const {
    float s = getContentScale();
    float w = m_designSize.width * s, h = m_designSize.height * s;
    return {(m_frameSize.width - w) / 2, (m_frameSize.height - h) / 2, w, h};
}

Vec2 Director::frameToDesign(Vec2 p) const {
    Rect vp = getViewport();
    float s = getContentScale();
    if (s <= 0) return {};
    // Turns y over, as the frame counts down from the top. In that 2000x1000 frame (1000, 500)
    // becomes (562.5, 375), the design centre; x = 100 lies in the side bar and gives -112.5.
    return {(p.x - vp.minX()) / s, (m_frameSize.height - p.y - vp.minY()) / s};
}

Size Director::expandToAspect(Size design, Size frame) {
    if (frame.width <= 0 || frame.height <= 0 || design.width <= 0 || design.height <= 0) return design;
    // The height that matches the frame's aspect at the design width. For a 1125x750 design, a
    // 2000x1000 frame gives 562.5, too low, so the width grows to 1500; a square frame gives
    // 1125x1125.
    float c = frame.height * design.width / frame.width;
    if (c < design.height) return {frame.width * design.height / frame.height, design.height};
    return {design.width, c};
}

void Director::drawScene() {
    if (!m_renderer || !m_scene) return;
    m_renderer->beginFrame();
    m_scene->visit(*m_renderer, AffineTransform::identity(), 255);
    m_renderer->endFrame();
}

void Director::reset() {
    if (m_scene) {
        Ptr<Scene> old = std::move(m_scene);
        old->onExit();
        old->cleanup();
    }
    // Emptied after the scene has left, so its exit calls still find their timers, actions and
    // listeners.
    m_scheduler.unscheduleEverything();
    m_actions.removeAllActions();
    m_dispatcher.removeAllListeners();
    setVirtualClock(nullptr);
    m_renderer = nullptr;
    m_app = nullptr;
    // These values repeat the member initialisers in Director.h; a changed default has to change
    // in both.
    m_totalTime = {};
    m_frames = 0;
    m_animating = true;
    m_ended = false;
    m_haveLastFrame = false;
    m_interval = Duration::micros(16667);
    m_frameSize = {1125, 750};
    m_designSize = {1125, 750};
}

}  // namespace engine
