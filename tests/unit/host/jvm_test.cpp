// The bridge against a real Java VM and our own small host classes (java/): requests arrive with
// their arguments, a host lacking methods or throwing is handled, no local reference outlives a
// call, and the host's callbacks, called from Java into the loaded native library, reach the
// game through the queue, from any thread.
//
// A VM can be created once per process: every test here shares the one the fixture creates.

#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "host/HostGame.h"
#include "host/HostQueue.h"
#include "host/JavaHost.h"
#include "host/JniUtil.h"
#include "host/toolsAN.h"
#include "profile/PlayerInfo.h"
#include "tests/unit/host/TestVm.h"

namespace {

// Checks both directions between the game and the Java host. Going out, a toolsAN or JniUtil call
// is made and the Java side's own record of it is fetched with takeCalls or takeReceived. Coming
// in, a static Java method calls into the native library, which queues work, and the game changes
// only when host::drain() runs. SetUpTestSuite starts the VM and loads the library; SetUp then
// gives each test a new store, a drained queue, the default host classes and emptied Java records.
// The helpers use s_env, which belongs to the main thread, so they must not be called from
// another.
constexpr const char* kActivity = "mobi/quillora/ddzgame/AppActivity";
constexpr const char* kPublisher = "mobi/quillora/ddzgame/QlDDZ";

// Leaves deviceInfoChanged to the base class, as no test here looks at the device news a table
// gets.
struct FakeTable : host::TableCallbacks {
    int rateRewards = 0;
    int goldRefreshes = 0;
    void updataGold() override { ++goldRefreshes; }
    void receiveRateGold() override { ++rateRewards; }
};

// Keeps the values in order, so a callback delivered twice shows as a second entry.
struct FakeHome : host::HomeCallbacks {
    std::vector<bool> enables;
    void setBtnEnable(bool e) override { enables.push_back(e); }
};

class JvmTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The suite's set-up runs again when the tests are repeated in one process, where a second
        // VM cannot be created.
        if (s_vm) return;
        ASSERT_EQ(hosttest::createTestVm(DDZ_HOST_TEST_JAR, &s_vm, &s_env), JNI_OK);
        // The host loads the library; its JNI_OnLoad attaches the bridge to the VM.
        host::setJavaVM(nullptr);
        // Goes through Java because JNI_OnLoad runs when the VM loads the library. The bridge's
        // pointer was cleared just before, so the value kept below can only come from that load.
        callStatic(kActivity, "loadNative", "(Ljava/lang/String;)V", DDZ_NATIVE_LIB);
        s_vmAfterLoad = host::javaVM();
    }

    void SetUp() override {
        ASSERT_NE(s_vm, nullptr);
        m_store = engine::Store::inMemory();
        engine::Store::setCurrent(m_store.get());
        host::resetHostGame();
        host::drain();
        // Null brings back the default class, undoing what an earlier test may have set.
        toolsAN::setActivityClass(nullptr);
        JniUtil::setPublisherClass(nullptr);
        // Taking a record also empties it; the results are dropped so that calls from an earlier
        // test do not show up in this one.
        takeString(kActivity, "takeCalls");
        takeString(kPublisher, "takeReceived");
    }

    void TearDown() override {
        // An exception left pending fails the test that caused it, and is then cleared so that it
        // does not disturb the next.
        EXPECT_FALSE(s_env->ExceptionCheck());
        s_env->ExceptionClear();
        host::resetHostGame();
        engine::Store::setCurrent(nullptr);
    }

    // Calls a static method with no or one string argument.
    static void callStatic(const char* cls, const char* name, const char* sig, const char* arg = nullptr) {
        JNIEnv* env = s_env;
        // The frame owns each local reference made below, the argument string included, and
        // PopLocalFrame releases them together.
        ASSERT_EQ(env->PushLocalFrame(8), 0);
        jclass c = env->FindClass(cls);
        ASSERT_NE(c, nullptr) << cls;
        jmethodID m = env->GetStaticMethodID(c, name, sig);
        ASSERT_NE(m, nullptr) << name;
        // NewStringUTF expects modified UTF-8, which is the same as plain text for ASCII codes
        // such as "002".
        if (arg) env->CallStaticVoidMethod(c, m, env->NewStringUTF(arg));
        else env->CallStaticVoidMethod(c, m);
        // The result is kept in a flag so that the frame is popped before the assertion, which
        // returns from this function. ExceptionDescribe also clears the exception, so none is
        // pending at the pop.
        bool threw = env->ExceptionCheck();
        if (threw) env->ExceptionDescribe();
        env->PopLocalFrame(nullptr);
        ASSERT_FALSE(threw) << name;
    }

    static std::string takeString(const char* cls, const char* name) {
        JNIEnv* env = s_env;
        env->PushLocalFrame(8);
        jclass c = env->FindClass(cls);
        jmethodID m = env->GetStaticMethodID(c, name, "()Ljava/lang/String;");
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(c, m));
        EXPECT_FALSE(env->ExceptionCheck()) << name;
        // The text is copied out before the pop, which ends the life of the Java string's
        // reference.
        std::string out = host::toUtf8(env, s);
        env->PopLocalFrame(nullptr);
        return out;
    }

    static bool staticBool(const char* cls, const char* name) {
        JNIEnv* env = s_env;
        env->PushLocalFrame(8);
        jclass c = env->FindClass(cls);
        jmethodID m = env->GetStaticMethodID(c, name, "()Z");
        bool v = env->CallStaticBooleanMethod(c, m);
        EXPECT_FALSE(env->ExceptionCheck()) << name;
        env->PopLocalFrame(nullptr);
        return v;
    }

    static void deliverDevice(const std::vector<std::string>& values) {
        JNIEnv* env = s_env;
        // Each value takes a local reference that lives until the pop: 11 values, the array and
        // two classes make 14, well within 32.
        ASSERT_EQ(env->PushLocalFrame(32), 0);
        jclass stringClass = env->FindClass("java/lang/String");
        jobjectArray arr = env->NewObjectArray(static_cast<jsize>(values.size()), stringClass, nullptr);
        for (size_t i = 0; i < values.size(); ++i)
            env->SetObjectArrayElement(arr, static_cast<jsize>(i), host::newJavaString(env, values[i]));
        jclass c = env->FindClass(kActivity);
        env->CallStaticVoidMethod(c, env->GetStaticMethodID(c, "deliverDevice", "([Ljava/lang/String;)V"), arr);
        env->PopLocalFrame(nullptr);
    }

    // Runs `body` with the process's standard output going to a file, and returns what it wrote
    // (the VM's checked-JNI warnings go there).
    static std::string capturedStdout(const std::function<void()>& body) {
        std::string path = "/tmp/ddz_jvm_stdout_" + std::to_string(::getpid());
        // Text already buffered must go to the real output, or it would end up in the file.
        std::fflush(stdout);
        // Descriptor 1 itself is swapped, not the C stream, so that output which bypasses `stdout`
        // is caught too. The copy kept here is what restores it.
        int saved = ::dup(1);
        FILE* f = std::fopen(path.c_str(), "w");
        ::dup2(::fileno(f), 1);
        body();
        // Flushed while descriptor 1 still points at the file, so that the body's last buffered
        // text is not lost from the result.
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
        std::fclose(f);
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        std::remove(path.c_str());
        return all.str();
    }

    static JavaVM* s_vm;
    // A JNIEnv is valid only on its own thread, here the one that created the VM.
    static JNIEnv* s_env;
    // The VM the bridge held right after the library was loaded, kept because later tests could no
    // longer show where it came from.
    static JavaVM* s_vmAfterLoad;
    std::unique_ptr<engine::Store> m_store;
};

JavaVM* JvmTest::s_vm = nullptr;
JNIEnv* JvmTest::s_env = nullptr;
JavaVM* JvmTest::s_vmAfterLoad = nullptr;

// `logName` is the name in the log lines, which need not be the function's: askInterstitial logs
// as "ShowInterstitial", but ShowAd, which asks for the same method, as "ShowAd".
struct Request {
    void (*call)();
    const char* method;
    const char* logName;
};
const Request kRequests[] = {
    {toolsAN::ShowBanner, "SendShowBanner", "ShowBanner"},
    {toolsAN::askBanner, "SendShowBanner", "askBanner"},
    {toolsAN::askHideBanner, "SendCloseBanner", "askHideBanner"},
    {toolsAN::CloseBanner, "SendCloseBanner", "CloseBanner"},
    {toolsAN::ShowAd, "ShowInterstitial", "ShowAd"},
    {toolsAN::askInterstitial, "ShowInterstitial", "ShowInterstitial"},
    {toolsAN::askChatForGame, "alert", "alert"},
    {toolsAN::showCharReward, "ShowRewardAlert", "ShowRewardAlert"},
    {toolsAN::goShockPhone, "getShockPhone", "getShockPhone"},
};

TEST_F(JvmTest, LoadingTheNativeLibraryAttachesTheBridge) { EXPECT_EQ(s_vmAfterLoad, s_vm); }

TEST_F(JvmTest, RequestsArriveAtTheHostActivity) {
    for (const Request& r : kRequests) {
        engine::LogCapture log;
        r.call();
        // The Java side records the method and the thread it ran on. Comparing the whole record
        // also shows that exactly one call arrived.
        EXPECT_EQ(takeString(kActivity, "takeCalls"), std::string(r.method) + "@main") << r.logName;
        EXPECT_TRUE(log.contains(std::string(r.logName) + "此函数存在")) << r.logName;
        EXPECT_EQ(log.lines().back(), std::string(r.logName) + "-java函数执行完毕");
        EXPECT_FALSE(s_env->ExceptionCheck());
    }
}

TEST_F(JvmTest, SendStringArrivesWithItsTextAndIsNotKept) {
    JniUtil::sendStringJNI("vibrator");
    // The last character takes four bytes in UTF-8, but JNI's modified UTF-8 writes such
    // characters as a surrogate pair, so the text has to be converted rather than handed over as
    // it is.
    JniUtil::sendStringJNI("震动 \xF0\x9F\x8E\xB2");
    EXPECT_EQ(takeString(kPublisher, "takeReceived"), "vibrator|震动 \xF0\x9F\x8E\xB2");
    // The text made for the call is released with the call: the host's weak reference clears.
    EXPECT_TRUE(staticBool(kPublisher, "lastWasCollected"));
}

TEST_F(JvmTest, HostLackingTheMethodsOrTheClassIsSkipped) {
    // The first class exists without the methods and the second cannot be found. In JNI both
    // lookups fail with a Java exception pending, which the bridge has to clear before its next
    // call.
    for (const char* cls : {"ddztest/BareHost", "ddztest/NoSuchHost"}) {
        toolsAN::setActivityClass(cls);
        JniUtil::setPublisherClass(cls);
        for (const Request& r : kRequests) {
            engine::LogCapture log;
            r.call();
            EXPECT_TRUE(log.contains(std::string(r.logName) + "此函数不存在")) << cls << " " << r.logName;
            // The closing line is logged even though nothing ran on the Java side.
            EXPECT_EQ(log.lines().back(), std::string(r.logName) + "-java函数执行完毕");
            EXPECT_FALSE(s_env->ExceptionCheck()) << cls << " " << r.logName;
        }
        engine::LogCapture log;
        JniUtil::sendStringJNI("vibrator");
        EXPECT_TRUE(log.lines().empty());
        EXPECT_FALSE(s_env->ExceptionCheck());
    }
    // A class that cannot serve a request does not make the bridge fall back to the default
    // activity.
    EXPECT_EQ(takeString(kActivity, "takeCalls"), "");
}

TEST_F(JvmTest, ExceptionFromTheHostIsClearedAndLogged) {
    toolsAN::setActivityClass("ddztest/ThrowingHost");
    JniUtil::setPublisherClass("ddztest/ThrowingHost");
    for (const Request& r : kRequests) {
        engine::LogCapture log;
        r.call();
        EXPECT_FALSE(s_env->ExceptionCheck()) << r.logName;
        // The log names the class and method and gives the Java exception's own text, so a failure
        // can be traced to its request.
        EXPECT_TRUE(log.contains(std::string("ddztest/ThrowingHost.") + r.method +
                                 ": Java exception cleared: java.lang.IllegalStateException: " + r.method +
                                 " broke"))
            << r.logName;
        EXPECT_EQ(log.lines().back(), std::string(r.logName) + "-java函数执行完毕");
    }
    engine::LogCapture log;
    JniUtil::sendStringJNI("vibrator");
    EXPECT_FALSE(s_env->ExceptionCheck());
    // A missing sendString is passed over in silence, but one that throws is logged.
    EXPECT_TRUE(log.contains("ddztest/ThrowingHost.sendString: Java exception cleared"));
    // The host class after it still answers.
    toolsAN::setActivityClass(nullptr);
    toolsAN::ShowAd();
    EXPECT_EQ(takeString(kActivity, "takeCalls"), "ShowInterstitial@main");
}

// Checked JNI warns when a thread holds more local references than it planned for, and when a
// JNI function is called with an exception pending; thousands of calls must raise neither.
TEST_F(JvmTest, ManyCallsLeaveNoLocalReferencesOrPendingExceptions) {
    std::string out = capturedStdout([] {
        // No Java method is running below this code, so no return to Java frees local references
        // for it: even one left per call would pile up over the loop.
        for (int i = 0; i < 2000; ++i) {
            toolsAN::ShowAd();
            JniUtil::sendStringJNI("vibrator");
        }
        toolsAN::setActivityClass("ddztest/ThrowingHost");
        // The two shorter loops cover the paths that raise an exception, one inside the host
        // method and one in the method lookup.
        for (int i = 0; i < 200; ++i) toolsAN::ShowAd();
        toolsAN::setActivityClass("ddztest/BareHost");
        for (int i = 0; i < 200; ++i) toolsAN::ShowAd();
        toolsAN::setActivityClass(nullptr);
    });
    // Relies on the -Xcheck:jni option given to the VM, without which these warnings would not be
    // printed.
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
    // Drops the thousands of entries the loops left in the Java records.
    takeString(kActivity, "takeCalls");
    takeString(kPublisher, "takeReceived");
}

TEST_F(JvmTest, DeviceInformationReachesTheGameOnDrainIdentifiersUnlogged) {
    const std::vector<std::string> values = {
        "356938035643809", "46000", "Pixel 3", "google", "979b70e444b86aa5", "9",
        "00:1a:2b:3c:4d:5e", "wifi", "0", "Mozilla/5.0 (Linux; Android 9) 中文", "192.168.1.23"};
    // Pairs with `values` by position, as do the log names below: the third value, "Pixel 3",
    // belongs to MechineType and is logged under getModel.
    const host::DeviceField fields[] = {
        host::DeviceField::AndroidIMEI, host::DeviceField::NopID, host::DeviceField::MechineType,
        host::DeviceField::MechineBrand, host::DeviceField::AndroidID, host::DeviceField::SystemVersion,
        host::DeviceField::AndroidMAC, host::DeviceField::NetType, host::DeviceField::IsPad,
        host::DeviceField::UserAgent, host::DeviceField::NetIP};
    engine::LogCapture log;
    deliverDevice(values);
    // Each value is queued as an entry of its own.
    EXPECT_EQ(host::pending(), 11u);
    EXPECT_EQ(host::deviceInfo()[host::DeviceField::MechineType], "");  // not before the drain
    // The log lines too are written by the queued work, not by the callback on the host's thread.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(host::drain(), 11u);
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(host::deviceInfo()[fields[i]], values[i]);
    const char* logNames[] = {"AndroidIMEI", "getOperators2", "getModel", "getBrand", "getAndroidID",
                              "getVersion", "getMacAddress", "getNetType", "getIsPad", "getUserAgent",
                              "getNetIP"};
    ASSERT_EQ(log.lines().size(), 22u);
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(log.lines()[2 * i], std::string(logNames[i]) + " start");
        EXPECT_EQ(log.lines()[2 * i + 1], std::string(logNames[i]) + " end");
    }
    for (const char* secret : {"356938035643809", "00:1a:2b:3c:4d:5e", "192.168.1.23", "979b70e444b86aa5"})
        EXPECT_FALSE(log.contains(secret)) << secret;
}

TEST_F(JvmTest, PurchaseRatingAndExitFrameReachTheGame) {
    FakeHome home;
    host::HomeRegistration homeReg(home);
    engine::LogCapture log;
    callStatic(kActivity, "getBillingGold", "(Ljava/lang/String;)V", "002");
    // An unknown code is queued like any other, which makes four entries, and is turned down only
    // when it runs.
    callStatic(kActivity, "getBillingGold", "(Ljava/lang/String;)V", "777");
    callStatic(kActivity, "getRate", "()V");
    callStatic(kActivity, "closeGameEndFrame", "()V");
    EXPECT_EQ(PlayerInfo::getGold(), 0);
    EXPECT_EQ(host::drain(), 4u);
    // No table: the purchase and the rating reward both go to the profile.
    EXPECT_EQ(PlayerInfo::getGold(), 1400 + host::kRateRewardGold);
    EXPECT_FALSE(PlayerInfo::isGoldPackNeverBought(1));
    EXPECT_EQ(home.enables, std::vector<bool>{true});
    EXPECT_EQ(takeString(kActivity, "takeCalls"), "ShowRewardAlert@main");
    for (const char* line : {"getBillingGold start", "getBillingGold end", "getRate start", "getRate end",
                             "closeGameEndFrame start", "closeGameEndFrame end"})
        EXPECT_TRUE(log.contains(line)) << line;

    // With a table registered the rating goes to it, so the profile grows only by the 200 of the
    // first "001" purchase.
    FakeTable table;
    host::TableRegistration tableReg(table);
    callStatic(kActivity, "getRate", "()V");
    callStatic(kActivity, "getBillingGold", "(Ljava/lang/String;)V", "001");
    host::drain();
    EXPECT_EQ(table.rateRewards, 1);
    EXPECT_EQ(table.goldRefreshes, 1);
    EXPECT_EQ(PlayerInfo::getGold(), 1400 + host::kRateRewardGold + 200);
}

TEST_F(JvmTest, CallbacksFromAJavaThreadRunOnTheDrainingThread) {
    FakeHome home;
    host::HomeRegistration homeReg(home);
    callStatic(kActivity, "deliverFromThread", "(Ljava/lang/String;)V", "001");
    // The four entries are the purchase, the rating, the closed exit frame and a device value.
    // Finding all of them now depends on deliverFromThread having waited for its thread.
    EXPECT_EQ(host::pending(), 4u);
    EXPECT_EQ(PlayerInfo::getGold(), 0);
    EXPECT_EQ(host::drain(), 4u);
    EXPECT_EQ(PlayerInfo::getGold(), 200 + host::kRateRewardGold);
    EXPECT_EQ(home.enables, std::vector<bool>{true});
    EXPECT_EQ(host::deviceInfo()[host::DeviceField::MechineType], "worker-model");
    // The reward's request to the host was made by the engine thread, not the host's worker.
    EXPECT_EQ(takeString(kActivity, "takeCalls"), "ShowRewardAlert@main");
}

TEST_F(JvmTest, CallbacksAndRequestsFromANativeThread) {
    std::thread worker([] {
        JNIEnv* env = nullptr;
        // The worker needs an environment of its own, as s_env cannot be used here. A failed
        // ASSERT leaves only this lambda, not the test.
        ASSERT_EQ(s_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr), JNI_OK);
        env->PushLocalFrame(8);
        // On a thread with no Java caller FindClass asks the system class loader, which knows this
        // class because the host jar is on the VM's class path.
        jclass c = env->FindClass(kActivity);
        jmethodID m = env->GetStaticMethodID(c, "getBillingGold", "(Ljava/lang/String;)V");
        env->CallStaticVoidMethod(c, m, env->NewStringUTF("003"));
        EXPECT_FALSE(env->ExceptionCheck());
        env->PopLocalFrame(nullptr);
        // A native thread that attached itself must detach before it ends.
        s_vm->DetachCurrentThread();
    });
    worker.join();
    EXPECT_EQ(host::drain(), 1u);
    EXPECT_EQ(PlayerInfo::getGold(), 8000);

    // A thread the VM has never seen is attached by the bridge for its request.
    std::thread stranger([] { toolsAN::ShowAd(); });
    stranger.join();
    std::string calls = takeString(kActivity, "takeCalls");
    // The name the VM gives the thread is not fixed, so only the start of the record is compared;
    // the absence of "@main" shows that the request ran on the new thread.
    EXPECT_EQ(calls.rfind("ShowInterstitial@", 0), 0u) << calls;
    EXPECT_EQ(calls.find("@main"), std::string::npos) << calls;
}

}  // namespace
