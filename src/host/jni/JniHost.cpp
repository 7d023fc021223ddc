/*
 * Carries calls from the game to a Java object through JNI and brings the Java side's messages
 * back. An outgoing call turns its arguments into a JNI signature, looks the method up in a cache,
 * and invokes it inside a local reference frame. An incoming message is converted to UTF-8 on the
 * host's thread and queued for the main loop of the listening JniHost's World. Since either
 * direction may run on a thread the VM does not know, outgoing entry points get their environment
 * from ThreadEnv, which attaches the thread if needed.
 */
#include "host/jni/JniHost.h"

#include <stdexcept>
#include <vector>

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "util/Utf16.h"

namespace host::jni {
namespace {

constexpr const char* kMessagesClass = "org.redtile.host.GameMessages";

// The JniHost that hears GameMessages, and the lock that keeps it alive while a message of
// the host's thread is being handed over.
std::mutex gListenerMutex;
JniHost* gListener = nullptr;

// A thread this code attached to the VM leaves it when it ends, as the VM requires.
struct Attachment {
    // Stays null on a thread that was attached before ThreadEnv saw it, so the destructor leaves
    // such a thread alone.
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment tAttachment;

// The Java exception now pending, cleared and logged; true if there was one.
bool Threw(JNIEnv* env, const std::string& what) {
    if (!env->ExceptionCheck()) return false;
    jthrowable e = env->ExceptionOccurred();
    // The exception has to be cleared before the calls below: JNI forbids FindClass and method
    // calls while one is pending.
    env->ExceptionClear();
    std::string text = "(no description)";
    if (jclass object = env->FindClass("java/lang/Object")) {
        jmethodID toString = env->GetMethodID(object, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto s = static_cast<jstring>(env->CallObjectMethod(e, toString));
            // toString can throw too. That second exception is dropped and the placeholder text is
            // logged instead.
            if (env->ExceptionCheck())
                env->ExceptionClear();
            else if (s)
                text = ToUtf8(env, s);
        }
        env->DeleteLocalRef(object);
    }
    env->DeleteLocalRef(e);
    eng::log::Error("the host's {} threw {}", what, text);
    return true;
}

// The JNI type code of one argument. A string followed by a 32-bit integer makes Call build
// "(Ljava/lang/String;I)".
std::string TypeOf(const HostArg& arg) {
    if (std::holds_alternative<std::string>(arg)) return "Ljava/lang/String;";
    if (std::holds_alternative<int32_t>(arg)) return "I";
    return "J";
}

}  // namespace

jboolean JNICALL Send(JNIEnv* env, jclass, jstring receiver, jstring method, jstring text) {
    // No C++ exception may cross into the VM.
    try {
        if (!receiver || !method) {
            eng::log::Warn("a host message without receiver or method was dropped");
            return JNI_FALSE;
        }
        HostMessage m{ToUtf8(env, receiver), ToUtf8(env, method), std::nullopt};
        // A null text stays nullopt, so the receiver can tell it from an empty string.
        if (text) m.text = ToUtf8(env, text);
        return JniHost::Deliver(std::move(m)) ? JNI_TRUE : JNI_FALSE;
    } catch (const std::exception& e) {
        eng::log::Error("a host message was lost: {}", e.what());
        return JNI_FALSE;
    }
}

namespace {

// GameMessages through the host's own class loader: on Android a thread the game started
// sees only the system's classes through FindClass, never the application's.
jclass FindMessagesClass(JNIEnv* env, jclass hostClass) {
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = env->CallObjectMethod(hostClass, getLoader);
    env->DeleteLocalRef(classClass);
    if (Threw(env, "class loader")) return nullptr;
    // A null loader is how Java reports the bootstrap loader. FindClass wants the name with
    // slashes, while loadClass below wants it with dots.
    if (!loader) return env->FindClass("org/redtile/host/GameMessages");
    jclass loaderClass = env->GetObjectClass(loader);
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring name = env->NewStringUTF(kMessagesClass);
    auto found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(loaderClass);
    env->DeleteLocalRef(loader);
    // loadClass reports a missing class by throwing, so the pending exception must be cleared
    // before the caller goes on using env.
    if (Threw(env, std::string("class loader (looking for ") + kMessagesClass + ")")) return nullptr;
    return found;
}

}  // namespace

JNIEnv* ThreadEnv(JavaVM* vm) {
    void* env = nullptr;
    jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    // Only a detached thread can be helped by attaching; any other result, such as an unsupported
    // JNI version, gives null.
    if (got != JNI_EDETACHED) return nullptr;
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**, hence the
    // two variants.
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(&attached, nullptr) != JNI_OK) return nullptr;
#else
    void* attached = nullptr;
    if (vm->AttachCurrentThread(&attached, nullptr) != JNI_OK) return nullptr;
#endif
    // Reached only by threads attached just now, which marks them for detaching when they end.
    tAttachment.vm = vm;
    return static_cast<JNIEnv*>(attached);
}

void UseJavaHost(JavaVM* vm, jobject host) {
    JNIEnv* env = ThreadEnv(vm);
    if (!env) throw std::runtime_error("the Java VM refused this thread");
    // A global reference is needed because a local one ends with the native call that received it,
    // while the factory below may run later. Each JniHost then takes its own reference from this
    // one.
    jobject kept = env->NewGlobalRef(host);
    HostActivity::SetDefault([vm, kept](core::World& world) -> HostActivity& {
        return world.Install<HostActivity, JniHost>(vm, kept);
    });
}

std::string ToUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    jsize n = env->GetStringLength(text);
    // Until the release below, no other JNI call may be made and nothing may block. That is why
    // the length is read before and only the plain conversion runs in between.
    const jchar* units = env->GetStringCritical(text, nullptr);
    if (!units) return {};
    std::string out =
        util::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(units), size_t(n)));
    env->ReleaseStringCritical(text, units);
    return out;
}

jstring ToJava(JNIEnv* env, const std::string& utf8) {
    std::u16string units = util::Utf8ToUtf16(utf8);
    // NewString takes the length in UTF-16 units, not characters: an emoji outside the basic plane
    // counts as two.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), jsize(units.size()));
}

JniHost::JniHost(JavaVM* vm, jobject host) : vm_(vm), world_(core::World::Current()) {
    JNIEnv* env = ThreadEnv(vm_);
    if (!env) throw std::runtime_error("the Java VM refused this thread");
    host_ = env->NewGlobalRef(host);
    jclass local = env->GetObjectClass(host);
    hostClass_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);

    jclass messages = FindMessagesClass(env, hostClass_);
    static const JNINativeMethod kSend{
        const_cast<char*>("send"),
        const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z"),
        reinterpret_cast<void*>(&Send)};
    // A class without a matching native send makes RegisterNatives fail with a pending exception,
    // which Threw clears before the C++ exception is thrown.
    bool registered = messages && env->RegisterNatives(messages, &kSend, 1) == JNI_OK;
    if (messages) env->DeleteLocalRef(messages);
    if (!registered) {
        Threw(env, "GameMessages registration");
        // A constructor that throws gets no destructor call, so the two global references must be
        // released here.
        env->DeleteGlobalRef(host_);
        env->DeleteGlobalRef(hostClass_);
        throw std::runtime_error(std::string("the host cannot reach the game: ") + kMessagesClass +
                                 " is missing from the host's classes or has no native send");
    }
    // Listening starts last, when nothing can fail any more, so Deliver never sees a half-built
    // object.
    std::lock_guard lock(gListenerMutex);
    gListener = this;
}

JniHost::~JniHost() {
    {
        // The lock waits for a Deliver in progress, which still uses world_. The comparison
        // matters when a newer JniHost has taken over: it must stay the listener.
        std::lock_guard lock(gListenerMutex);
        if (gListener == this) gListener = nullptr;
    }
    if (JNIEnv* env = ThreadEnv(vm_)) {
        env->DeleteGlobalRef(host_);
        env->DeleteGlobalRef(hostClass_);
    }
}

bool JniHost::Deliver(HostMessage message) {
    std::lock_guard lock(gListenerMutex);
    if (!gListener) return false;
    // Only the queueing happens under the lock and on the host's thread; the receivers run when
    // the main queue is worked off.
    gListener->world_.Engine().mainQueue.Post([m = std::move(message)] { HostActivity::Dispatch(m); });
    return true;
}

// The returned reference outlives the lock because std::map never moves its nodes and no entry is
// erased. The parameter types are part of the key, so overloads of one name are cached apart.
const JniHost::Method& JniHost::Find(JNIEnv* env, const std::string& name, const std::string& parameters) {
    std::lock_guard lock(methodsMutex_);
    std::string key = name + parameters;
    if (auto it = methods_.find(key); it != methods_.end()) return it->second;
    Method m;
    // An answer at once comes as a String; the other methods return nothing.
    for (bool text : {true, false}) {
        std::string signature = parameters + (text ? "Ljava/lang/String;" : "V");
        m.id = env->GetMethodID(hostClass_, name.c_str(), signature.c_str());
        if (env->ExceptionCheck()) env->ExceptionClear();  // NoSuchMethodError: try the other
        if (m.id) {
            m.returnsText = text;
            break;
        }
    }
    if (!m.id) eng::log::Warn("the host has no method {}{}: its calls answer nothing", name, parameters);
    // A method not found is stored with a null id, so the lookup and its warning happen once per
    // signature and later calls return at once.
    return methods_.emplace(std::move(key), m).first->second;
}

std::string JniHost::Call(const std::string& method, const HostArgs& args) {
    JNIEnv* env = ThreadEnv(vm_);
    if (!env) {
        eng::log::Error("host call {} dropped: the Java VM refused this thread", method);
        return {};
    }
    std::string parameters = "(";
    for (auto& a : args) parameters += TypeOf(a);
    parameters += ")";
    const Method& m = Find(env, method, parameters);
    if (!m.id) return {};

    // Room for one reference per argument, the answer and one spare: a call with one string asks
    // for 3. Without the frame, references would pile up on an attached thread, which does not
    // return to Java to have them freed.
    if (env->PushLocalFrame(jint(args.size()) + 2) != JNI_OK) {
        Threw(env, method);
        return {};
    }
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (auto* s = std::get_if<std::string>(&args[i]))
            values[i].l = ToJava(env, *s);
        else if (auto* n = std::get_if<int32_t>(&args[i]))
            values[i].i = *n;
        else
            values[i].j = std::get<int64_t>(args[i]);
    }
    std::string answer;
    // Creating a Java string can fail with an exception, and calling the method with one pending
    // is not allowed.
    if (!Threw(env, method + " (its arguments)")) {
        if (m.returnsText) {
            auto r = static_cast<jstring>(env->CallObjectMethodA(host_, m.id, values.data()));
            // The exception check comes first, because the returned reference means nothing after
            // a throw.
            if (!Threw(env, method) && r) answer = ToUtf8(env, r);
        } else {
            env->CallVoidMethodA(host_, m.id, values.data());
            Threw(env, method);
        }
    }
    // The answer is already a C++ string, so no reference has to survive the frame.
    env->PopLocalFrame(nullptr);
    return answer;
}

}  // namespace host::jni

// The same entry under JNI's own name: an app that loads the game's library (Android's
// libmain.so) finds it before any JniHost registered it, so a host that answers before the
// game started hears false instead of an UnsatisfiedLinkError.
extern "C" JNIEXPORT jboolean JNICALL Java_org_redtile_host_GameMessages_send(JNIEnv* env, jclass c,
                                                                              jstring receiver,
                                                                              jstring method, jstring text) {
    return host::jni::Send(env, c, receiver, method, text);
}
