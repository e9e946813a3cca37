#pragma once
// Runs the scene: steps timers and actions by the frame's time, draws, and feeds input.
//
// Time. The director reads a Clock. On the real clock a frame's dt is the wall time since the
// previous frame. On a virtual clock nothing moves until advance() is called, and advance()
// runs from event to event (the next due timer, the next action end or change of part that
// calls something; a lone move or fade lands exactly at any later step) so that a long advance
// gives exactly the same callbacks, in the same order and at the same times, as many small
// frames. Installing a virtual clock also makes it the game clock, so everything that reads
// the time through gameClock() sees the director's time.
//
// Screen. The design size is what the game lays out in; the frame size is the window in
// pixels. The show-all policy scales the design area uniformly to fit the frame and centres it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Geometry.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Platform.h"
#include "engine/scene/Ref.h"

namespace engine {

class Scene;
class Renderer;

enum class ResolutionPolicy { ShowAll };

class Director {
public:
    // Inline: nodes ask for the director on every action, timer and pause.
    static Director& instance() {
        static Director director;
        return director;
    }
    // False once the process-wide director is destroyed; nodes dying later leave it alone.
    static bool exists();

    Scheduler& getScheduler() { return m_scheduler; }
    ActionManager& getActionManager() { return m_actions; }
    EventDispatcher& getEventDispatcher() { return m_dispatcher; }

    // --- Scenes ---
    void runWithScene(Ptr<Scene> scene);
    void replaceScene(Ptr<Scene> scene);
    Scene* getRunningScene() const { return m_scene.get(); }

    // --- Time ---
    // Uses `clock` (kept alive by the caller) as the director's clock; a virtual clock also
    // becomes the game clock. Null goes back to the real clock.
    void setVirtualClock(VirtualClock* clock);
    VirtualClock* virtualClock() const { return m_virtual; }
    // One frame of `dt`: timers, actions, then drawing when a renderer is attached. The virtual
    // clock, when installed, moves by dt.
    void stepFrame(Duration dt);
    // Moves time forward by `total` in as few frames as the due events allow.
    void advance(Duration total);
    void advance(float seconds) { advance(Duration::seconds(seconds)); }
    // Time the scene has run, summed over frames.
    Duration totalTime() const { return m_totalTime; }
    uint64_t frameCount() const { return m_frames; }

    // --- Frame hooks ---
    // Work the program wants done once a frame, on this thread, before the frame's timers and
    // actions (queued callbacks from other threads, retries). Every stepped frame runs every
    // hook in the order added, advance() once per step it makes. Hooks are the program's, not
    // the scene's: reset() keeps them. Returns an id for removeFrameHook.
    int addFrameHook(std::function<void()> hook);
    void removeFrameHook(int id);

    void setAnimationInterval(float seconds) { m_interval = Duration::seconds(seconds); }
    Duration getAnimationInterval() const { return m_interval; }
    // While stopped, frames neither step nor draw, and the stopped time is not handed to the
    // next frame as one long dt.
    void stopAnimation() { m_animating = false; }
    void startAnimation();
    bool isAnimating() const { return m_animating; }

    // --- Main loop ---
    void end() { m_ended = true; }
    bool isEnded() const { return m_ended; }
    // One pass of the main loop: events, frame, present.
    void mainLoopIteration(Platform& platform);
    // Runs the application until end(); `maxFrames` (0: no limit) bounds headless runs.
    // Returns the number of frames run.
    uint64_t run(AppDelegate& app, Platform& platform, uint64_t maxFrames = 0);
    void enterBackground();
    void enterForeground();

    // --- Screen ---
    void setFrameSize(Size pixels);
    // The platform's window changed size while the application runs: the new frame size, and
    // the application hears of it (AppDelegate::applicationScreenSizeChanged). The same size
    // again does nothing.
    void resizeFrame(Size pixels);
    Size getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy = ResolutionPolicy::ShowAll);
    // The design size: the size of the window in the game's units.
    Size getWinSize() const { return m_designSize; }
    Size getVisibleSize() const { return m_designSize; }
    // The part of the frame the design area occupies, in pixels (origin at the bottom left).
    Rect getViewport() const;
    float getContentScale() const;
    // Pixels from the window's top-left corner to design units.
    Vec2 frameToDesign(Vec2 framePixels) const;
    // The design size widened or heightened to the frame's aspect, one side kept.
    static Size expandToAspect(Size design, Size frame);

    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }
    void drawScene();

    // Drops the scene, every timer, action and listener, and restores defaults. For tests and
    // for the end of a run.
    void reset();

private:
    Director();
    ~Director();
    void step(Duration dt);
    void runFrameHooks();

    // Managers first: they outlive the scene, whose nodes unregister from them as they die.
    Scheduler m_scheduler;
    ActionManager m_actions;
    EventDispatcher m_dispatcher;
    Ptr<Scene> m_scene;
    AppDelegate* m_app = nullptr;

    VirtualClock* m_virtual = nullptr;
    TimePoint m_lastFrame{};
    bool m_haveLastFrame = false;
    Duration m_interval = Duration::micros(16667);
    Duration m_totalTime;
    uint64_t m_frames = 0;
    bool m_animating = true;
    bool m_ended = false;
    bool m_inStep = false;

    Size m_frameSize{1125, 750};
    Size m_designSize{1125, 750};
    Renderer* m_renderer = nullptr;
    struct FrameHook {
        int id;  // 0 once removed while the hooks run
        std::function<void()> run;
    };
    // Boxed, so that a hook that adds hooks keeps running from where it is.
    std::vector<std::unique_ptr<FrameHook>> m_frameHooks;
    int m_nextHookId = 1;
    bool m_inHooks = false;
    bool m_hooksRemoved = false;  // while they ran
};

}  // namespace engine
