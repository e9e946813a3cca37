// The host bridge without a Java VM (as on the desktop) and against a recording host: the log
// lines of every call, the methods asked for, and the skipping of a host that lacks them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#if DDZ_HOST_JNI
#include "host/JavaHost.h"
#endif
#include "host/JniUtil.h"
#include "host/RecordingHost.h"
#include "host/toolsAN.h"

namespace {

using Lines = std::vector<std::string>;

struct Request {
    const char* label;
    std::function<void()> call;
    const char* method;  // on the host activity
    Lines lines;         // when the host has the method
};

std::vector<Request> requests() {
    auto found = [](const char* name) {
        return Lines{std::string(name) + "此函数存在", std::string(name) + "-java函数执行完毕"};
    };
    auto go = [](const char* own, Lines rest) {
        rest.insert(rest.begin(), std::string(own) + " is go");
        return rest;
    };
    return {
        {"ShowBanner", toolsAN::ShowBanner, "SendShowBanner", found("ShowBanner")},
        {"askBanner", toolsAN::askBanner, "SendShowBanner", go("askBanner", found("askBanner"))},
        {"askHideBanner", toolsAN::askHideBanner, "SendCloseBanner", go("askHideBanner", found("askHideBanner"))},
        {"CloseBanner", toolsAN::CloseBanner, "SendCloseBanner", found("CloseBanner")},
        {"ShowAd", toolsAN::ShowAd, "ShowInterstitial", found("ShowAd")},
        {"askInterstitial", toolsAN::askInterstitial, "ShowInterstitial",
         go("askInterstitial", found("ShowInterstitial"))},
        {"askChatForGame", toolsAN::askChatForGame, "alert", go("askChatForGame", found("alert"))},
        {"showCharReward", toolsAN::showCharReward, "ShowRewardAlert",
         go("showCharReward", found("ShowRewardAlert"))},
        {"goShockPhone", toolsAN::goShockPhone, "getShockPhone", go("goShockPhone", found("getShockPhone"))},
    };
}

// "X此函数存在" becomes "X此函数不存在".
Lines missingForm(Lines lines) {
    for (std::string& l : lines) {
        auto at = l.find("此函数存在");
        if (at != std::string::npos) l.replace(at, std::string("此函数存在").size(), "此函数不存在");
    }
    return lines;
}

// Every request takes the missing path (its log lines say the method does not exist), and a
// string sent to the publisher is dropped without a word.
void expectEveryCallMissing() {
    for (const Request& r : requests()) {
        engine::LogCapture log;
        r.call();
        EXPECT_EQ(log.lines(), missingForm(r.lines)) << r.label;
    }
    engine::LogCapture log;
    JniUtil::sendStringJNI("vibrator");
    EXPECT_TRUE(log.lines().empty());
}

TEST(HostBridgeTest, EveryRequestReachesItsMethodWithItsLogLines) {
    for (const Request& r : requests()) {
        host::RecordingHost rec;
        host::ScopedHostBridge scope(rec);
        engine::LogCapture log;
        r.call();
        EXPECT_EQ(log.lines(), r.lines) << r.label;
        ASSERT_EQ(rec.calls().size(), 1u) << r.label;
        EXPECT_EQ(rec.calls()[0], (host::RecordingHost::Call{"mobi/quillora/ddzgame/AppActivity", r.method, "()V",
                                                              std::nullopt}))
            << r.label;
    }
}

TEST(HostBridgeTest, HostLackingTheMethodsSkipsEveryCall) {
    host::RecordingHost rec;
    rec.lackEverything();
    host::ScopedHostBridge scope(rec);
    expectEveryCallMissing();
    EXPECT_TRUE(rec.calls().empty());
}

// On the desktop no VM is attached: every call takes the missing path, and nothing breaks.
TEST(HostBridgeTest, WithoutAJavaVmEveryCallIsMissing) {
#if DDZ_HOST_JNI
    ASSERT_EQ(host::javaVM(), nullptr);
    ASSERT_EQ(host::currentEnv(), nullptr);
#endif
    expectEveryCallMissing();
    engine::LogCapture log;
    toolsAN::toolsInit();
    EXPECT_TRUE(log.lines().empty());
}

TEST(HostBridgeTest, SendStringGoesToThePublisherClassWithoutLogLines) {
    host::RecordingHost rec;
    host::ScopedHostBridge scope(rec);
    engine::LogCapture log;
    JniUtil::sendStringJNI("vibrator");
    EXPECT_TRUE(log.lines().empty());
    const host::RecordingHost::Call expected{"mobi/quillora/ddzgame/QlDDZ", "sendString",
                                             "(Ljava/lang/String;)V", "vibrator"};
    EXPECT_EQ(rec.calls(), std::vector{expected});
}

TEST(HostBridgeTest, HomeButtonHidesTheBannerTwiceAskFirst) {
    host::RecordingHost rec;
    host::ScopedHostBridge scope(rec);
    engine::LogCapture log;
    toolsAN::askHideBanner();
    toolsAN::CloseBanner();
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"SendCloseBanner", "SendCloseBanner"}));
    EXPECT_EQ(log.lines().front(), "askHideBanner is go");
    EXPECT_EQ(log.lines()[3], "CloseBanner此函数存在");
}

TEST(HostBridgeTest, InitialisationAsksNothingOfTheHost) {
    host::RecordingHost rec;
    host::ScopedHostBridge scope(rec);
    toolsAN::toolsInit();
    EXPECT_TRUE(rec.calls().empty());
}

}  // namespace
