// The desktop Java VM of a test or benchmark process, started through the invocation API with
// the game's GameMessages and the simulated Java host on its class path. A process can start
// one VM only, so it is made once and kept until the process ends.
#pragma once

#include <jni.h>

#include <stdexcept>
#include <string>

#include "host/jni/JniHost.h"

namespace testing_support {

inline JavaVM* DesktopJvm() {
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + REDTILE_JNI_CLASSPATH;
        JavaVMOption options[2];
        options[0].optionString = classPath.data();
        // The test process keeps its own signal handling (Ctrl-C, the test runner's timeouts).
        options[1].optionString = const_cast<char*>("-Xrs");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* made = nullptr;
        void* env = nullptr;
        if (JNI_CreateJavaVM(&made, &env, &args) != JNI_OK) throw std::runtime_error("no Java VM");
        return made;
    }();
    return vm;
}

inline JNIEnv* Env() {
    return host::jni::ThreadEnv(DesktopJvm());
}

// A new object of a class on the class path, made with its constructor without arguments.
inline jobject NewJavaObject(const char* className) {
    JNIEnv* env = Env();
    jclass c = env->FindClass(className);
    if (!c) {
        env->ExceptionDescribe();
        throw std::runtime_error(std::string("no class ") + className);
    }
    jobject local = env->NewObject(c, env->GetMethodID(c, "<init>", "()V"));
    jobject global = env->NewGlobalRef(local);
    env->DeleteLocalRef(local);
    env->DeleteLocalRef(c);
    return global;
}

}  // namespace testing_support
