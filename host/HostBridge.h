#pragma once
// The way into the host activity: static methods of Java classes, looked up by class, name and
// signature. The game calls the host only through toolsAN and JniUtil, which go through the
// bridge installed here. The default bridge is the Java one (JavaHost.h): without a Java VM, as
// on the desktop, it finds no method and every call is skipped. Tests install a RecordingHost.

#include <string>

namespace host {

// A static void method of a host class. Class names are in the JNI form, "a/b/Name".
struct HostMethod {
    const char* className;
    const char* name;
    const char* signature;  // "()V" or "(Ljava/lang/String;)V"
};

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // True when the host has the method.
    virtual bool hasStaticMethod(const HostMethod& method) = 0;
    // Calls it, with `arg` as its one string argument when not null. A method that has
    // disappeared, or one that throws, is handled here; the call always returns.
    virtual void callStaticVoid(const HostMethod& method, const std::string* arg) = 0;
};

// The installed bridge. The caller keeps the bridge it installs alive while it is installed;
// null restores the Java bridge.
HostBridge& hostBridge();
void setHostBridge(HostBridge* bridge);

class ScopedHostBridge {
public:
    explicit ScopedHostBridge(HostBridge& bridge);
    ~ScopedHostBridge();
    ScopedHostBridge(const ScopedHostBridge&) = delete;
    ScopedHostBridge& operator=(const ScopedHostBridge&) = delete;

private:
    HostBridge* m_previous;
};

// One call into the host with the log lines every bridge call writes: "<logName>此函数存在" or
// "<logName>此函数不存在", then "<logName>-java函数执行完毕". A null `logName` writes no lines.
// The string argument is handed over only once the method was found.
void callHost(const HostMethod& method, const char* logName, const std::string* arg = nullptr);

}  // namespace host
