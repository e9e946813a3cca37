// The host's classes live in a class loader of their own, which the VM's system class loader
// (the one FindClass uses on a thread with no Java code running) cannot see. The bridge finds
// them through the loader that loaded the native library.

#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "host/JavaHost.h"
#include "host/toolsAN.h"
#include "tests/unit/host/TestVm.h"

namespace {

class JvmLoaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(hosttest::createTestVm(DDZ_BOOT_JAR, &s_vm, &s_env), JNI_OK);
        jclass boot = s_env->FindClass("ddzboot/Boot");
        ASSERT_NE(boot, nullptr);
        jmethodID start = s_env->GetStaticMethodID(boot, "start", "(Ljava/lang/String;Ljava/lang/String;)V");
        jstring jar = s_env->NewStringUTF(DDZ_HOST_TEST_JAR);
        jstring lib = s_env->NewStringUTF(DDZ_NATIVE_LIB);
        s_env->CallStaticVoidMethod(boot, start, jar, lib);
        if (s_env->ExceptionCheck()) s_env->ExceptionDescribe();
        s_env->DeleteLocalRef(jar);
        s_env->DeleteLocalRef(lib);
        s_env->DeleteLocalRef(boot);
    }

    static std::string takeCalls() {
        s_env->PushLocalFrame(4);
        jclass boot = s_env->FindClass("ddzboot/Boot");
        jmethodID m = s_env->GetStaticMethodID(boot, "takeCalls", "()Ljava/lang/String;");
        auto s = static_cast<jstring>(s_env->CallStaticObjectMethod(boot, m));
        EXPECT_FALSE(s_env->ExceptionCheck());
        std::string out = host::toUtf8(s_env, s);
        s_env->PopLocalFrame(nullptr);
        return out;
    }

    static JavaVM* s_vm;
    static JNIEnv* s_env;
};

JavaVM* JvmLoaderTest::s_vm = nullptr;
JNIEnv* JvmLoaderTest::s_env = nullptr;

TEST_F(JvmLoaderTest, HostClassesOutsideTheSystemLoaderAreFound) {
    ASSERT_EQ(host::javaVM(), s_vm);
    // The plain lookup cannot see the activity from here.
    jclass direct = s_env->FindClass(toolsAN::kActivityClass);
    EXPECT_EQ(direct, nullptr);
    s_env->ExceptionClear();

    engine::LogCapture log;
    toolsAN::ShowAd();
    EXPECT_TRUE(log.contains("ShowAd此函数存在"));
    EXPECT_EQ(takeCalls(), "ShowInterstitial@main");

    std::thread engineThread([] { toolsAN::ShowBanner(); });
    engineThread.join();
    std::string calls = takeCalls();
    EXPECT_EQ(calls.rfind("SendShowBanner@", 0), 0u) << calls;
}

}  // namespace
