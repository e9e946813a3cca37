// The host's callbacks reach the game through the real director's frames, as they do in every
// program that runs it.

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Store.h"
#include "engine/scene/Director.h"
#include "host/FrameHooks.h"
#include "host/HostGame.h"
#include "host/HostQueue.h"
#include "profile/PlayerInfo.h"
#include "testkit/RefusingStore.h"

namespace {

TEST(FrameHooks, AQueuedPurchaseIsCreditedByTheNextFrameAndARefusedWriteIsRetried) {
    engine::Director& director = engine::Director::instance();
    director.reset();
    engine::VirtualClock clock(engine::TimePoint::fromSeconds(1700000000));
    director.setVirtualClock(&clock);
    host::drain();
    host::attachToDirector();
    host::attachToDirector();  // once is enough: a second call adds nothing

    testkit::RefusingStore file;
    ASSERT_TRUE(file.store);
    // As the native callback does, from whatever thread the host calls it on.
    host::post([] { host::receiveBillingGold("002"); });
    EXPECT_EQ(PlayerInfo::getGold(), 0);
    director.stepFrame(engine::Duration::micros(16667));
    EXPECT_EQ(PlayerInfo::getGold(), 1400);
    EXPECT_EQ(host::pending(), 0u);
    EXPECT_EQ(file.inFile("key_coin"), 1400);

    // A purchase the file refuses is written by a later frame once the file takes writes.
    ASSERT_TRUE(file.hold());
    host::post([] { host::receiveBillingGold("002"); });
    director.stepFrame(engine::Duration::micros(16667));
    EXPECT_EQ(PlayerInfo::getGold(), 2100);
    EXPECT_EQ(file.inFile("key_coin"), 1400);
    file.release();
    for (int i = 0; i < 500 && file.store->unsaved() > 0; ++i) {
        director.advance(0.1f);
        ::usleep(10000);  // the store retries on the real clock, about once a second
    }
    EXPECT_EQ(file.store->unsaved(), 0u);
    EXPECT_EQ(file.inFile("key_coin"), 2100);
    EXPECT_EQ(PlayerInfo::getGold(), 2100);

    director.reset();  // the hook stays for the rest of the process
    host::post([] { host::receiveBillingGold("001"); });
    director.stepFrame(engine::Duration::micros(16667));
    EXPECT_EQ(PlayerInfo::getGold(), 2300);
    director.setVirtualClock(nullptr);
}

TEST(FrameHooks, HooksRunEveryFrameInOrderAndCanBeRemoved) {
    engine::Director& director = engine::Director::instance();
    director.reset();
    std::string seen;
    const int a = director.addFrameHook([&] { seen += 'a'; });
    int b = 0;
    b = director.addFrameHook([&] {
        seen += 'b';
        director.removeFrameHook(b);  // a hook may remove itself
    });
    director.stepFrame(engine::Duration::micros(1000));
    director.stepFrame(engine::Duration::micros(1000));
    EXPECT_EQ(seen, "aba");
    director.removeFrameHook(a);
    director.stepFrame(engine::Duration::micros(1000));
    EXPECT_EQ(seen, "aba");
    EXPECT_EQ(director.addFrameHook(nullptr), 0);
}

}  // namespace
