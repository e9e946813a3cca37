/*
 * Sends calls to the host through one replaceable pointer; while it is null, each lookup falls
 * back to the Java bridge.
 */
#include "host/HostBridge.h"

#include "engine/core/Log.h"
#include "host/JavaHost.h"

namespace host {
namespace {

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

// Saves the old bridge before installing the new one, so nested scopes must end in reverse order.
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
    // Written whether or not the method was found.
    if (logName) engine::log("%s-java函数执行完毕", logName);
}

}  // namespace host
