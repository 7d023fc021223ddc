// What a call into the Java host costs the frame loop (a desktop JVM standing in for the
// phone's): a method answered at once, and a request whose answer comes back as a callback
// message through GameMessages and the frame loop's queue to the waiting slot.
#include <benchmark/benchmark.h>

#include <string>

#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "host/AdControl.h"
#include "host/HostActivity.h"
#include "host/jni/JniHost.h"
#include "jni/DesktopJvm.h"

namespace {

struct JniBenchWorld {
    std::unique_ptr<core::World> world;
    jobject javaHost;
    host::jni::JniHost* jni;
    JniBenchWorld() {
        eng::log::SetQuiet(true);
        core::WorldOptions o;
        o.seed = 1;
        o.inMemory = true;
        world = std::make_unique<core::World>(o);
        javaHost = testing_support::NewJavaObject("org/redtile/test/SimulatedHost");
        JNIEnv* env = testing_support::Env();
        jclass c = env->GetObjectClass(javaHost);
        env->CallVoidMethod(javaHost, env->GetMethodID(c, "setRecording", "(Z)V"), JNI_FALSE);
        env->DeleteLocalRef(c);
        jni =
            &world->Install<host::HostActivity, host::jni::JniHost>(testing_support::DesktopJvm(), javaHost);
    }
    ~JniBenchWorld() {
        world.reset();
        testing_support::Env()->DeleteGlobalRef(javaHost);
    }
};

void BM_JniCallAnsweredAtOnce(benchmark::State& state) {
    JniBenchWorld w;
    for (auto _ : state) benchmark::DoNotOptimize(w.jni->Call("GetAppid", {}));
}
BENCHMARK(BM_JniCallAnsweredAtOnce);

void BM_JniCallWithATextArgument(benchmark::State& state) {
    JniBenchWorld w;
    host::HostArgs args{std::string("win_hb_video_show")};
    for (auto _ : state) w.jni->Call("umengOnEvent", args);
}
BENCHMARK(BM_JniCallWithATextArgument);

// The whole way of an answer: the bridge's request, the Java method, GameMessages.send back
// into the game, the queue, and the slot's callback on the frame loop.
void BM_JniRequestAndCallbackMessage(benchmark::State& state) {
    JniBenchWorld w;
    auto& ad = host::AdControl::Instance();
    auto& queue = w.world->Engine().mainQueue;
    size_t answered = 0;
    for (auto _ : state) {
        ad.GetAdIntDynamicParams([&](const std::string& figures) { answered += figures.size(); });
        queue.Drain();
    }
    if (answered == 0) state.SkipWithError("no answer came back");
}
BENCHMARK(BM_JniRequestAndCallbackMessage);

}  // namespace
