/*
 * Calls static methods of Java classes through JNI from whichever thread asks. A call gets a
 * JNIEnv for its thread, attaching the thread if need be, opens a local frame, looks up class and
 * method by name, then invokes the method and clears what it threw. A failed lookup ends the call
 * quietly. The VM pointer is atomic, but the class loader and its method ID are plain shared
 * variables, so rememberClassLoader() has to finish before other threads look up classes.
 */
#include "host/JavaHost.h"

#include <atomic>
#include <cstdint>

#include "engine/core/Log.h"
#include "host/Utf.h"

namespace host {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};
jobject g_loader = nullptr;          // global reference, or null
// A method ID is not a reference, so it is kept as it is; it stays valid while its class stays
// loaded.
jmethodID g_loadClass = nullptr;     // ClassLoader.loadClass(String)

// Detaches a thread the bridge attached when the thread ends.
struct Attachment {
    // Set by currentEnv() after it attached the thread itself; it stays null on threads the VM
    // already knew, which are therefore not detached here.
    JavaVM* vm = nullptr;
    ~Attachment() {
        // The comparison skips the detach once setJavaVM() has replaced or cleared the VM.
        if (vm && g_vm.load() == vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment t_attachment;

// A local frame popped on scope exit, so that no local reference outlives a bridge call.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : m_env(env), m_pushed(env->PushLocalFrame(capacity) == 0) {
        if (!m_pushed) env->ExceptionClear();  // OutOfMemoryError: nothing to free yet
    }
    ~LocalFrame() {
        if (m_pushed) m_env->PopLocalFrame(nullptr);
    }
    bool ok() const { return m_pushed; }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* m_env;
    bool m_pushed;
};

// The class, as a local reference of the current frame, or null (nothing left pending).
jclass findClass(JNIEnv* env, const char* name) {
    jclass cls = env->FindClass(name);
    if (cls) return cls;
    env->ExceptionClear();  // NoClassDefFoundError: the host does not have the class
    if (!g_loader || !g_loadClass) return nullptr;
    std::string dotted(name);
    // FindClass takes slashes, loadClass takes dots: "java/lang/String" becomes
    // "java.lang.String".
    for (char& c : dotted)
        if (c == '/') c = '.';
    jstring jname = newJavaString(env, dotted);
    if (!jname) return nullptr;
    jobject found = env->CallObjectMethod(g_loader, g_loadClass, jname);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();  // ClassNotFoundException
        return nullptr;
    }
    return static_cast<jclass>(found);
}

jmethodID findStatic(JNIEnv* env, jclass cls, const HostMethod& m) {
    jmethodID id = env->GetStaticMethodID(cls, m.name, m.signature);
    if (!id) env->ExceptionClear();  // NoSuchMethodError: the host lacks the method
    return id;
}

}  // namespace

void setJavaVM(JavaVM* vm) { g_vm.store(vm); }
JavaVM* javaVM() { return g_vm.load(); }

JNIEnv* currentEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    void* env = nullptr;
    jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    // Attaching helps only a detached thread; an unsupported JNI version, for one, ends here.
    if (got != JNI_EDETACHED) return nullptr;
    // A daemon thread does not hold up the VM's shutdown.
    if (vm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) return nullptr;
    t_attachment.vm = vm;
    return static_cast<JNIEnv*>(env);
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    jsize n = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return {};
    }
    // Converted before the release below, because the view points into the characters the VM lent
    // out.
    std::string out = utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars),
                                                      static_cast<size_t>(n)));
    env->ReleaseStringChars(text, chars);
    return out;
}

// Goes by way of UTF-16 because NewStringUTF expects modified UTF-8, which encodes embedded zeros
// and characters above U+FFFF differently.
jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    std::u16string u = utf8ToUtf16(utf8);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
    if (!s) env->ExceptionClear();
    return s;
}

bool clearException(JNIEnv* env, const char* context) {
    if (!env->ExceptionCheck()) return false;
    // The reference is fetched before the clear, which would lose the exception, and the clear
    // comes before the calls below, which are not allowed while one is pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "(no description)";
    LocalFrame frame(env, 4);
    if (frame.ok() && thrown) {
        jclass cls = env->GetObjectClass(thrown);
        jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
        jobject s = toString ? env->CallObjectMethod(thrown, toString) : nullptr;
        // toString() can throw as well; the placeholder text then stays.
        if (env->ExceptionCheck()) env->ExceptionClear();
        else if (s) text = toUtf8(env, static_cast<jstring>(s));
    }
    // This reference was made before the frame was pushed, so popping the frame would not free it.
    if (thrown) env->DeleteLocalRef(thrown);
    engine::log("%s: Java exception cleared: %s", context, text.c_str());
    return true;
}

bool JavaHost::hasStaticMethod(const HostMethod& m) {
    JNIEnv* env = currentEnv();
    if (!env) return false;
    LocalFrame frame(env, 4);
    if (!frame.ok()) return false;
    jclass cls = findClass(env, m.className);
    return cls && findStatic(env, cls, m);
}

void JavaHost::callStaticVoid(const HostMethod& m, const std::string* arg) {
    JNIEnv* env = currentEnv();
    if (!env) return;
    LocalFrame frame(env, 4);
    if (!frame.ok()) return;
    jclass cls = findClass(env, m.className);
    jmethodID id = cls ? findStatic(env, cls, m) : nullptr;
    if (!id) return;
    std::string context = std::string(m.className) + "." + m.name;
    // Whether arg is given must agree with m.signature: JNI does not check the variadic arguments
    // against it.
    if (arg) {
        jstring jarg = newJavaString(env, *arg);
        if (!jarg) {
            engine::log("%s: no memory for the argument, call skipped", context.c_str());
            return;
        }
        env->CallStaticVoidMethod(cls, id, jarg);
    } else {
        env->CallStaticVoidMethod(cls, id);
    }
    clearException(env, context.c_str());
}

JavaHost& javaHost() {
    static JavaHost host;
    return host;
}

void rememberClassLoader(JNIEnv* env, jclass anchor) {
    // Once a loader is kept, later calls stop here, so the global reference is created once and
    // not leaked.
    if (g_loader || !anchor) return;
    LocalFrame frame(env, 4);
    if (!frame.ok()) return;
    jclass classClass = env->FindClass("java/lang/Class");
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (!classClass || !loaderClass) {
        env->ExceptionClear();
        return;
    }
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    // getClassLoader() returns null for classes of the bootstrap loader; nothing is kept then, and
    // a later call may try another anchor.
    jobject loader = (getLoader && loadClass) ? env->CallObjectMethod(anchor, getLoader) : nullptr;
    if (env->ExceptionCheck() || !loader) {
        env->ExceptionClear();
        return;
    }
    // The local reference dies with the frame and is valid on this thread only; the global one
    // serves other threads too.
    g_loader = env->NewGlobalRef(loader);
    g_loadClass = loadClass;
}

}  // namespace host
