// The native methods of the host activity mobi.quillora.ddzgame.AppActivity, and JNI_OnLoad.
//
// The host may call these on any thread. Each one only copies its argument out of Java and posts
// the rest to the host queue, which the engine thread drains once a frame; the log lines and the
// effect on the game are written there, on the engine thread.

#include <jni.h>

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "host/HostGame.h"
#include "host/HostQueue.h"
#include "host/JavaHost.h"
#include "host/toolsAN.h"

namespace {

template <class Effect>
void postLogged(const char* logName, Effect effect) {
    host::post([logName, effect = std::move(effect)]() mutable {
        engine::log("%s start", logName);
        effect();
        engine::log("%s end", logName);
    });
}

void postDevice(JNIEnv* env, jstring text, host::DeviceField field, const char* logName) {
    postLogged(logName, [field, value = host::toUtf8(env, text)]() mutable {
        host::receiveDeviceInfo(field, std::move(value));
    });
}

}  // namespace

#define DDZ_NATIVE(name) JNIEXPORT void JNICALL Java_mobi_quillora_ddzgame_AppActivity_##name
#define DDZ_DEVICE_NATIVE(name, field, logName)                                    \
    DDZ_NATIVE(name)(JNIEnv * env, jobject, jstring text) {                         \
        postDevice(env, text, host::DeviceField::field, logName);                  \
    }

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    host::setJavaVM(vm);
    JNIEnv* env = host::currentEnv();
    if (!env) return JNI_VERSION_1_6;
    // Runs in the loading class's context: remember the loader that sees the host's classes.
    jclass activity = env->FindClass(toolsAN::kActivityClass);
    if (activity) {
        host::rememberClassLoader(env, activity);
        env->DeleteLocalRef(activity);
    } else {
        env->ExceptionClear();
    }
    return JNI_VERSION_1_6;
}

// Static or instance natives alike: the second argument is the class or the activity.
DDZ_DEVICE_NATIVE(getIMEI, AndroidIMEI, "AndroidIMEI")
DDZ_DEVICE_NATIVE(getOperators2, NopID, "getOperators2")
DDZ_DEVICE_NATIVE(getModel, MechineType, "getModel")
DDZ_DEVICE_NATIVE(getBrand, MechineBrand, "getBrand")
DDZ_DEVICE_NATIVE(getAndroidID, AndroidID, "getAndroidID")
DDZ_DEVICE_NATIVE(getVersion, SystemVersion, "getVersion")
DDZ_DEVICE_NATIVE(getMacAddress, AndroidMAC, "getMacAddress")
DDZ_DEVICE_NATIVE(getNetType, NetType, "getNetType")
DDZ_DEVICE_NATIVE(getIsPad, IsPad, "getIsPad")
DDZ_DEVICE_NATIVE(getUserAgent22, UserAgent, "getUserAgent")
DDZ_DEVICE_NATIVE(getNetIP, NetIP, "getNetIP")

DDZ_NATIVE(getBillingGold)(JNIEnv* env, jobject, jstring code) {
    postLogged("getBillingGold", [code = host::toUtf8(env, code)] { host::receiveBillingGold(code); });
}

DDZ_NATIVE(getRate)(JNIEnv*, jobject) { postLogged("getRate", [] { host::receiveRate(); }); }

DDZ_NATIVE(closeGameEndFrame)(JNIEnv*, jobject) {
    postLogged("closeGameEndFrame", [] { host::receiveCloseGameEndFrame(); });
}

}  // extern "C"
