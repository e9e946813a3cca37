/*
 * Sends host calls through one replaceable pointer; while it is null they go to the Java bridge,
 * or, built without JNI, to a stub that has no methods.
 */
#include "host/HostBridge.h"

#include "engine/core/Log.h"
#if DDZ_HOST_JNI
#include "host/JavaHost.h"
#endif

namespace host {
namespace {

#if !DDZ_HOST_JNI
// Built without the Java side: no host to call, as the Java bridge without a VM.
class NoHost final : public HostBridge {
public:
    bool hasStaticMethod(const HostMethod&) override { return false; }
    void callStaticVoid(const HostMethod&, const std::string*) override {}
};

HostBridge& javaHost() {
    static NoHost none;
    return none;
}
#endif

HostBridge*& installed() {
    static HostBridge* bridge = nullptr;
    return bridge;
}

}  // namespace

HostBridge& hostBridge() {
    HostBridge* b = installed();
    return b ? *b : javaHost();
}

void setHostBridge(HostBridge* bridge) { installed() = bridge; }

// Reads the old bridge before the body replaces it, so nested scopes must end in reverse order to
// restore the right one.
ScopedHostBridge::ScopedHostBridge(HostBridge& bridge) : m_previous(installed()) { setHostBridge(&bridge); }
ScopedHostBridge::~ScopedHostBridge() { setHostBridge(m_previous); }

void callHost(const HostMethod& method, const char* logName, const std::string* arg) {
    HostBridge& bridge = hostBridge();
    if (bridge.hasStaticMethod(method)) {
        if (logName) engine::log("%s此函数存在", logName);
        bridge.callStaticVoid(method, arg);
    } else if (logName) {
        engine::log("%s此函数不存在", logName);
    }
    // Written whether or not the method was found, so this line alone does not show that a call
    // took place.
    if (logName) engine::log("%s-java函数执行完毕", logName);
}

}  // namespace host
