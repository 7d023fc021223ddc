// The host activity of a game that runs inside a Java application (the Android host, or a
// desktop JVM in the tests): each call goes to the Java host object's method of that name, and
// the host's callback messages come back through the Java class org.redtile.host.GameMessages,
// from whichever thread the host answers on.
//
// A method is found by its name and the arguments' types: a text is a java.lang.String, a
// 32-bit integer an int, a 64-bit integer a long. It may return a String (the answer at once,
// "GetAppid") or nothing. A method the host lacks, or one that throws, answers "" and the game
// goes on: that is what the game sees off a host feature anyway.
//
// One JniHost listens to GameMessages at a time, the one installed last; messages sent while
// none is installed are dropped and GameMessages.send answers false.
#pragma once

#include <jni.h>

#include <map>
#include <mutex>
#include <string>

#include "host/HostActivity.h"

namespace core {
class World;
}

namespace host::jni {

class JniHost : public HostActivity {
  public:
    // `host` is the Java host object (a local or global reference; JniHost keeps its own).
    // `vm` must outlive the JniHost. Throws std::runtime_error when GameMessages cannot be
    // reached through the host's class loader: the host would then never be heard.
    JniHost(JavaVM* vm, jobject host);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    bool Connected() const override { return true; }
    std::string Call(const std::string& method, const HostArgs& args) override;

    // Hands a message of the host to the game's frame loop (GameMessages.send ends here).
    // False when no JniHost is installed.
    static bool Deliver(HostMessage message);

  private:
    struct Method {
        jmethodID id = nullptr;
        bool returnsText = false;
    };
    // The method of that name and signature, found once; a missing one is remembered too.
    const Method& Find(JNIEnv* env, const std::string& name, const std::string& parameters);

    JavaVM* vm_;
    jobject host_ = nullptr;
    jclass hostClass_ = nullptr;
    core::World& world_;
    std::mutex methodsMutex_;
    std::map<std::string, Method> methods_;
};

// Makes the Java object `host` the host of every World that installs none, the game's own
// start-up included: the platform's entry point calls it once, before app::Main (see
// docs/android.md). The object is kept for the life of the process.
void UseJavaHost(JavaVM* vm, jobject host);

// The JNIEnv of the calling thread, attaching the thread to the VM for as long as it runs
// when it is not attached yet. Null if the VM refuses.
JNIEnv* ThreadEnv(JavaVM* vm);

// Java texts are UTF-16; the game's are UTF-8. (JNI's own "UTF" is a modified UTF-8 that
// splits the emoji of a WeChat nickname into two broken halves, so it is not used.)
std::string ToUtf8(JNIEnv* env, jstring text);
jstring ToJava(JNIEnv* env, const std::string& utf8);

// GameMessages.send: the message to the listening JniHost's frame loop.
jboolean JNICALL Send(JNIEnv* env, jclass, jstring receiver, jstring method, jstring text);

}  // namespace host::jni
