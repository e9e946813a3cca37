// The scheduler on its own: due times, order, reentrancy, pausing.

#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Duration;
using engine::Scheduler;

namespace {

// Steps a bare Scheduler by hand, with no scene or director, so time moves only through update. A
// timer is known by its target and key together; the targets here are addresses of local ints,
// used purely as identities. Callbacks bump a counter, store the dt they get or append a name to a
// Log, and the tests compare that record with the due times worked out in whole milliseconds.
// Several callbacks change the schedule while update is still running, which fixes what a pass may
// still call.
Duration ms(int64_t m) { return Duration::micros(m * 1000); }

struct Log {
    std::vector<std::string> calls;
    Scheduler::Callback note(std::string name) {
        // The callback keeps the address of this Log, so the Log must stay in place for as long as
        // an update may call it. The name is captured by value because the parameter is gone by
        // then.
        return [this, name](float) { calls.push_back(name); };
    }
};

TEST(Scheduler, FiresAtDueTimesWhateverTheStepSize) {
    struct Case {
        const char* name;
        Duration interval;
        // Counts the firings after the first: 0 fires once, 2 fires three times.
        unsigned repeat;
        // When left empty with an interval set, the first firing comes after one interval, not at
        // once.
        Duration delay;
        Duration step;
        int steps;
        int expectedFirings;
    };
    // 120 steps of 16667 us make 2.00004 s, just past the fourth firing, whereas 1999 ms reaches
    // only 500, 1000 and 1500. The last row fires at 1.0, 1.25 and 1.5 s and then stays silent for
    // the rest of its 3 s.
    const Case cases[] = {
        {"every 0.5 s over 2 s in one step", ms(500), Scheduler::kRepeatForever, {}, ms(2000), 1, 4},
        {"every 0.5 s over 2 s at 60 fps", ms(500), Scheduler::kRepeatForever, {}, Duration::micros(16667), 120, 4},
        {"every 0.5 s just short of 2 s", ms(500), Scheduler::kRepeatForever, {}, ms(1999), 1, 3},
        {"once after 1 s, big step", {}, 0, ms(1000), ms(5000), 1, 1},
        {"once after 1 s, 1 ms short", {}, 0, ms(1000), ms(999), 1, 0},
        {"delay 1 s then every 0.25 s, twice more", ms(250), 2, ms(1000), ms(100), 30, 3},
    };
    for (const Case& c : cases) {
        Scheduler s;
        int target = 0, fired = 0;
        s.schedule(&target, "t", [&](float) { ++fired; }, c.interval, c.repeat, c.delay);
        for (int i = 0; i < c.steps; ++i) s.update(c.step);
        EXPECT_EQ(fired, c.expectedFirings) << c.name;
    }
}

TEST(Scheduler, CatchUpCallsGetTheIntervalAsDt) {
    Scheduler s;
    int target = 0;
    std::vector<float> dts;
    s.schedule(&target, "t", [&](float dt) { dts.push_back(dt); }, ms(250), Scheduler::kRepeatForever, ms(1000));
    s.update(ms(1600));
    ASSERT_EQ(dts.size(), 3u);  // at 1.0, 1.25, 1.5
    // The first call reports the whole wait since scheduling, here the delay.
    EXPECT_FLOAT_EQ(dts[0], 1.0f);
    EXPECT_FLOAT_EQ(dts[1], 0.25f);
    EXPECT_FLOAT_EQ(dts[2], 0.25f);
    // The next firing is due at 1750 ms and the clock stands at 1600.
    EXPECT_EQ(s.timeToNextDue(), ms(150));
}

TEST(Scheduler, SameStepRunsInSchedulingOrder) {
    Scheduler s;
    int a = 0, b = 0;
    Log log;
    s.scheduleOnce(&b, "x", log.note("b.x"), ms(100));
    s.scheduleOnce(&a, "y", log.note("a.y"), ms(100));
    // Due earliest but armed last: within one step the arming order counts, not the due time, so
    // this one runs at the end.
    s.scheduleOnce(&a, "x", log.note("a.x"), ms(50));
    s.update(ms(100));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"b.x", "a.y", "a.x"}));
}

TEST(Scheduler, SchedulingTheSameKeyReplaces) {
    Scheduler s;
    int t = 0;
    Log log;
    s.scheduleOnce(&t, "k", log.note("first"), ms(100));
    s.scheduleOnce(&t, "k", log.note("second"), ms(300));
    // Past the first timer's 100 ms but short of the second's 300, so silence here means the old
    // timer is gone.
    s.update(ms(200));
    EXPECT_TRUE(log.calls.empty());
    s.update(ms(100));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"second"}));
    EXPECT_EQ(s.size(), 0u);
}

// A plain call (a function and its object) and a callable object under the same key replace
// each other either way, keep the arming order, and a plain call may re-arm itself as one.
TEST(Scheduler, PlainCallsAndCallablesShareKeysAndOrder) {
    Scheduler s;
    int t = 0;
    struct Plain {
        Scheduler* s;
        int* t;
        std::vector<std::string>* calls;
        int left;
        // Static, because a Call holds only a function and an object pointer; the object comes
        // back through `self`.
        static void fire(void* self, float) {
            auto* p = static_cast<Plain*>(self);
            p->calls->push_back("plain");
            if (--p->left > 0) p->s->scheduleOnce(p->t, "p", Scheduler::Call{&Plain::fire, p}, ms(100));
        }
    };
    Log log;
    Plain plain{&s, &t, &log.calls, 2};
    s.scheduleOnce(&t, "k", Scheduler::Call{&Plain::fire, &plain}, ms(100));
    s.scheduleOnce(&t, "k", log.note("callable replaced the plain call"), ms(100));
    s.scheduleOnce(&t, "c", log.note("replaced"), ms(100));
    s.scheduleOnce(&t, "p", Scheduler::Call{&Plain::fire, &plain}, ms(100));
    // Replacing "c" also moves it behind "p". Were it to run first, it would re-arm "p" over the
    // one due in this pass, and only one "plain" would be logged.
    s.scheduleOnce(&t, "c", Scheduler::Call{&Plain::fire, &plain}, ms(100));
    s.update(ms(100));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"callable replaced the plain call", "plain", "plain"}));
    EXPECT_TRUE(s.isScheduled(&t, "p"));  // re-armed once, "c" left it nothing more to do
    plain.left = 1;
    s.update(ms(100));
    EXPECT_EQ(log.calls.size(), 4u);
    EXPECT_EQ(s.size(), 0u);
}

TEST(Scheduler, CallbacksMayChangeTheScheduleDuringThePass) {
    Scheduler s;
    int t = 0;
    Log log;
    // "a" unschedules "c" (due in the same pass), arms "d" (must wait a step) and re-arms itself.
    s.scheduleOnce(&t, "a", [&](float) {
        log.calls.push_back("a");
        s.unschedule(&t, "c");
        // Even with no delay, a timer armed during a pass waits for the next update.
        s.scheduleOnce(&t, "d", log.note("d"), {});
        s.scheduleOnce(&t, "a", log.note("a again"), ms(100));
    }, ms(100));
    s.schedule(&t, "b", [&](float) {
        log.calls.push_back("b");
        s.unschedule(&t, "b");  // itself
    }, ms(100));
    s.scheduleOnce(&t, "c", log.note("c"), ms(100));
    s.update(ms(100));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(s.isScheduled(&t, "b"));
    EXPECT_FALSE(s.isScheduled(&t, "c"));
    s.update(ms(100));
    // "d" was armed before the new "a", so it comes first although both run in the same step.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a", "b", "d", "a again"}));
    EXPECT_EQ(s.size(), 0u);
}

TEST(Scheduler, UnscheduleAllFromInsideDropsTheRestOfThePass) {
    Scheduler s;
    int t = 0, other = 0;
    Log log;
    s.scheduleOnce(&t, "a", [&](float) { log.calls.push_back("a"); s.unscheduleAll(&t); }, ms(10));
    s.scheduleOnce(&t, "b", log.note("b"), ms(10));
    s.scheduleOnce(&other, "c", log.note("c"), ms(10));
    s.update(ms(10));
    // Dropping everything of one target leaves other targets due in the same pass untouched.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a", "c"}));
}

TEST(Scheduler, PausedTargetTimeStandsStill) {
    Scheduler s;
    int t = 0, other = 0;
    Log log;
    s.scheduleOnce(&t, "k", log.note("t"), ms(1000));
    s.scheduleOnce(&other, "k", log.note("other"), ms(1000));
    s.update(ms(400));
    // 400 of the 1000 ms are used up, so 600 must remain however long the pause lasts.
    s.pauseTarget(&t);
    s.update(ms(5000));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"other"}));
    // The only timer left belongs to a paused target, so there is no next due time at all.
    EXPECT_FALSE(s.timeToNextDue().has_value());
    s.resumeTarget(&t);
    EXPECT_EQ(s.timeToNextDue(), ms(600));
    s.update(ms(599));
    EXPECT_EQ(log.calls.size(), 1u);
    s.update(ms(1));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"other", "t"}));
}

TEST(Scheduler, ZeroIntervalRunsOncePerStepWithTheStepLength) {
    Scheduler s;
    int t = 0;
    std::vector<float> dts;
    s.schedule(&t, "u", [&](float dt) { dts.push_back(dt); }, {});
    s.update(ms(20));
    s.update(ms(1000));
    // The long step gives one call with dt 1.0; without an interval there is nothing to catch up
    // on.
    EXPECT_EQ(dts, (std::vector<float>{0.02f, 1.0f}));
}

TEST(Scheduler, SchedulerTargetForgetsItsTimersWhenDestroyed) {
    Scheduler s;
    int fired = 0;
    {
        engine::SchedulerTarget owner(s);
        owner.scheduleOnce("k", 0.5f, [&](float) { ++fired; });
        EXPECT_TRUE(owner.isScheduled("k"));
    }
    // Well past the 0.5 s delay, so a timer that outlived its owner would fire here.
    s.update(ms(1000));
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(s.size(), 0u);
}

}  // namespace
