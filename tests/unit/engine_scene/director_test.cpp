// The director: virtual time, fast-forward equal to small frames, animation stop, main loop,
// design resolution.

#include "engine/scene/Director.h"

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/actions/BasicActions.h"
#include "engine/backends/null/NullBackend.h"

using namespace engine;

namespace {

// Adds a set of events that start one another, shared by the tests that compare exact times. The
// log is captured by reference and must outlive the run.
class DirectorTest : public enginetest::SceneTest {
protected:
    // Timers and actions that arm each other; each event notes its time in milliseconds.
    void buildChain(std::vector<std::string>& log) {
        Ptr<Node> n = Node::create();
        scene->addChild(n);
        // The scene keeps the node alive after this function returns, so the callbacks hold a
        // plain pointer.
        Node* raw = n.get();
        auto note = [this, &log](const std::string& what) {
            log.push_back(what + "@" + std::to_string(director().totalTime().us / 1000));
        };
        // Ends at 700 ms and only then starts the timer, so "late" is due at 700 + 500 = 1200 ms.
        raw->runAction(Sequence::create(MoveBy::create(0.7f, {1, 0}), CallFunc::create([=] {
            note("moved");
            raw->scheduleOnce("late", 0.5f, [=](float) { note("late"); });
        })));
        // Three repeats after the first call make four ticks: 400, 800, 1200 and 1600 ms.
        raw->schedule("tick", 0.4f, 3, 0.0f, [=](float) { note("tick"); });
        raw->scheduleOnce("once", 1.0f, [=](float) {
            note("once");
            // Started from inside a timer at 1000 ms, so its call is due at 1250 ms.
            raw->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([=] { note("after once"); })));
        });
    }
};

TEST_F(DirectorTest, AdvanceLandsOnEveryEventAtItsExactTime) {
    std::vector<std::string> log;
    buildChain(log);
    // One call covers all the events, including those that did not exist when it began. Two fall
    // on 1200 ms, where the tick, which was scheduled earlier, comes first.
    director().advance(3.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"tick@400", "moved@700", "tick@800", "once@1000", "tick@1200",
                                              "late@1200", "after once@1250", "tick@1600"}));
}

TEST_F(DirectorTest, AdvanceInOneCallEqualsAdvanceInPieces) {
    std::vector<std::string> once, pieces;
    buildChain(once);
    director().advance(3.0f);
    // The second run needs the total time back at zero and a new scene, or its noted times would
    // differ from the first run's. SetUp is called by hand for that.
    director().reset();
    SetUp();
    buildChain(pieces);
    // Pieces of 100 ms do not line up with every event: the one at 1250 ms falls inside a piece
    // and must still be noted at its exact time.
    for (int i = 0; i < 30; ++i) director().advance(0.1f);
    EXPECT_EQ(once, pieces);
}

TEST_F(DirectorTest, AnActionJustStartedDoesNotHideOtherEvents) {
    Ptr<Node> a = Node::create();
    Ptr<Node> b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    std::vector<std::string> log;
    auto note = [this, &log](const std::string& what) {
        log.push_back(what + "@" + std::to_string(director().totalTime().us / 1000));
    };
    // A zero-length first part reports "due now" until the next step has run it.
    a->runAction(Sequence::create(DelayTime::create(0), DelayTime::create(0.3f), CallFunc::create([=] { note("a"); })));
    b->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([=] { note("b"); })));
    a->scheduleOnce("timer", 0.5f, [=](float) { note("timer"); });
    // The first sequence still has 0.3 s to go after its empty part, but the other node's call at
    // 100 ms comes sooner. The advance must stop there first instead of looking just at the action
    // that reports itself due.
    director().advance(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"b@100", "a@300", "timer@500"}));
}

TEST_F(DirectorTest, ALoneMoveNeedsNoStopYetEveryCallbackSeesItDone) {
    Ptr<Node> n = Node::create();
    scene->addChild(n);
    Node* raw = n.get();
    std::vector<std::string> log;
    // Nothing is called when this move ends at 0.3 s, so the advance need not stop there. The
    // timer at 0.5 s must still see the final x of 30.
    raw->runAction(MoveTo::create(0.3f, {30, 0}));
    raw->scheduleOnce("check", 0.5f, [&, raw](float) {
        log.push_back("timer@" + std::to_string(director().totalTime().us / 1000) + " x=" +
                      std::to_string(static_cast<int>(raw->getPositionX())));
    });
    Ptr<Node> m = Node::create();
    scene->addChild(m);
    m->runAction(Sequence::create(MoveBy::create(0.2f, {1, 0}), CallFunc::create([&] {
        log.push_back("called@" + std::to_string(director().totalTime().us / 1000));
    })));
    const uint64_t frames = director().frameCount();
    director().advance(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"called@200", "timer@500 x=30"}));
    // The three steps run from 0 to 0.2, from 0.2 to 0.5 and from 0.5 to 1.0 s. A fourth would
    // mean a needless stop at 0.3 s.
    EXPECT_EQ(director().frameCount() - frames, 3u) << "stops at 0.2 and 0.5, then the rest";
}

TEST_F(DirectorTest, GameClockFollowsTheVirtualClock) {
    TimePoint start = gameClock().now();
    EXPECT_EQ(start, clock.now());
    TimePoint seen{};
    Ptr<Node> n = Node::create();
    scene->addChild(n);
    n->scheduleOnce("t", 2.5f, [&](float) { seen = gameClock().now(); });
    director().advance(10.0f);
    // The clock must read the timer's own time during the callback, not the end of the 10 s
    // advance that contains it.
    EXPECT_EQ(seen - start, Duration::seconds(2.5));
    EXPECT_EQ(gameClock().now() - start, Duration::seconds(10));
    director().setVirtualClock(nullptr);
    // Once the virtual clock is detached, the game clock has to be a different object.
    EXPECT_NE(&gameClock(), static_cast<Clock*>(&clock));
}

TEST_F(DirectorTest, StoppedAnimationRunsNothingAndRestartsWithoutAJump) {
    Ptr<Node> n = Node::create();
    scene->addChild(n);
    int fired = 0;
    n->scheduleOnce("t", 1.0f, [&](float) { ++fired; });
    director().stopAnimation();
    // Neither these 5 s nor the ten frames count towards the timer. After the restart it still
    // needs its full second, which is why 0.99 s does not fire it and the last 0.01 s does.
    director().advance(5.0f);
    frames(10);
    EXPECT_EQ(fired, 0);
    director().startAnimation();
    director().advance(0.99f);
    EXPECT_EQ(fired, 0);
    director().advance(0.01f);
    EXPECT_EQ(fired, 1);
}

TEST_F(DirectorTest, MainLoopRunsUntilEndAndForwardsLifeCycleEvents) {
    // Stands in for an application: it logs each life-cycle call and stops or starts the animation
    // in answer, since the test expects the director just to forward these events.
    struct App : AppDelegate {
        std::vector<std::string> log;
        bool applicationDidFinishLaunching() override {
            log.push_back("launch");
            Director::instance().runWithScene(Scene::create());
            return true;
        }
        void applicationDidEnterBackground() override {
            log.push_back("background");
            Director::instance().stopAnimation();
        }
        void applicationWillEnterForeground() override {
            log.push_back("foreground");
            Director::instance().startAnimation();
        }
    } app;
    NullPlatform platform({1920, 1080});
    platform.push({NullPlatform::Event::Kind::Background, {}});
    // The limit counts passes of the loop and not drawn frames, so the run returns although
    // nothing is drawn in the background.
    uint64_t frames = director().run(app, platform, 5);
    EXPECT_EQ(frames, 0u);  // in the background from the first iteration
    platform.push({NullPlatform::Event::Kind::Foreground, {}});
    // The stopped state carries over from the previous run until the foreground event is handled.
    // That happens before the first frame, so all five are drawn.
    frames = director().run(app, platform, 5);
    EXPECT_EQ(frames, 5u);
    EXPECT_EQ(platform.nullRenderer().counts().frames, 5u);
    platform.push({NullPlatform::Event::Kind::Quit, {}});
    frames = director().run(app, platform);  // no limit: ends on the quit event
    EXPECT_EQ(frames, 0u);
    EXPECT_TRUE(director().isEnded());
    // Each of the three runs launches the application again, which gives three launch entries.
    EXPECT_EQ(app.log, (std::vector<std::string>{"launch", "background", "launch", "foreground", "launch"}));
    EXPECT_EQ(director().getFrameSize(), Size(1920, 1080));
}

TEST(DirectorScreen, DesignSizeExpandsToTheScreensAspect) {
    struct Case {
        Size frame;
        Size expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {1333.3334f, 750}},
        {{750, 500}, {1125, 750}},
        {{2048, 1536}, {1125, 843.75f}},
        {{1080, 1920}, {1125, 2000}},
    };
    // The design size may grow but not shrink, and on one axis at most. A 1920x1080 screen is
    // wider than 1125x750, so the height stays 750 and the width becomes 750 * 16 / 9 = 1333.33. A
    // 2048x1536 screen is narrower, so the width stays and the height becomes 843.75.
    for (const Case& c : cases) {
        Size s = Director::expandToAspect({1125, 750}, c.frame);
        EXPECT_NEAR(s.width, c.expected.width, 1e-3) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(s.height, c.expected.height, 1e-3) << c.frame.width << "x" << c.frame.height;
    }
}

TEST_F(DirectorTest, ShowAllFitsAndCentresTheDesignArea) {
    director().setFrameSize({2000, 1000});
    director().setDesignResolutionSize(1125, 750, ResolutionPolicy::ShowAll);
    EXPECT_EQ(director().getWinSize(), Size(1125, 750));
    // The smaller of the two ratios, 2000 / 1125 and 1000 / 750, is the one at which the whole
    // area fits. The area is then 1500 wide, leaving 250 on either side.
    float s = 1000.0f / 750.0f;
    EXPECT_FLOAT_EQ(director().getContentScale(), s);
    Rect vp = director().getViewport();
    EXPECT_FLOAT_EQ(vp.size.width, 1125 * s);
    EXPECT_FLOAT_EQ(vp.minX(), (2000 - 1125 * s) / 2);
    EXPECT_FLOAT_EQ(vp.minY(), 0);
    // The top-left pixel of the design area is design (0, 750).
    Vec2 p = director().frameToDesign({vp.minX(), 0});
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 750, 1e-3);
}

}  // namespace
