#pragma once
// The Java VM the JVM tests run against: one per process, JNI checks on, with `classPath` as
// its class path.

#include <jni.h>

#include <string>

namespace hosttest {

inline jint createTestVm(const std::string& classPath, JavaVM** vm, JNIEnv** env) {
    std::string option = "-Djava.class.path=" + classPath;
    JavaVMOption options[] = {{option.data(), nullptr}, {const_cast<char*>("-Xcheck:jni"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    void* created = nullptr;
    const jint rc = JNI_CreateJavaVM(vm, &created, &args);
    *env = static_cast<JNIEnv*>(created);
    return rc;
}

}  // namespace hosttest
