#pragma once
// The Java side of the bridge: the process's Java VM, the JNIEnv of the calling thread, string
// conversion both ways and the handling of Java exceptions.
//
// The VM is attached by JNI_OnLoad when the host loads the native library, or by setJavaVM.
// Every function here takes its local references inside a local frame it pops again, and
// leaves no Java exception pending.

#include <jni.h>

#include <string>
#include <string_view>

#include "host/HostBridge.h"

namespace host {

// The VM the bridge talks to; null detaches the bridge from Java (every call is then skipped).
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The calling thread's JNIEnv, or null without a VM. A thread the VM does not know yet is
// attached as a daemon thread and detached again when it ends.
JNIEnv* currentEnv();

// Java strings are UTF-16; the game's are UTF-8. Ill-formed input becomes U+FFFD. A null
// jstring reads as empty. newJavaString returns a local reference, or null when out of memory.
std::string toUtf8(JNIEnv* env, jstring text);
jstring newJavaString(JNIEnv* env, std::string_view utf8);

// Clears a pending Java exception and logs "<context>: Java exception cleared: <its text>".
// Returns whether there was one.
bool clearException(JNIEnv* env, const char* context);

// The bridge over JNI: finds a host class with FindClass (or, failing that, through the class
// loader that loaded the native library, so that threads the host did not start find the
// host's classes too) and calls its static methods.
class JavaHost final : public HostBridge {
public:
    bool hasStaticMethod(const HostMethod& method) override;
    void callStaticVoid(const HostMethod& method, const std::string* arg) override;
};

JavaHost& javaHost();

// Keeps the class loader of `anchor` (a host class) for lookups from other threads. Called by
// JNI_OnLoad; harmless to call again.
void rememberClassLoader(JNIEnv* env, jclass anchor);

}  // namespace host
