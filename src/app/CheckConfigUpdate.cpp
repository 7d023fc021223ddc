#include "app/CheckConfigUpdate.h"

#include <memory>

#include "core/World.h"
#include "economy/ConfigMgr.h"
#include "engine/Log.h"
#include "net/RemoteContent.h"

namespace app {
namespace {
constexpr const char* kLabel = "Config";
}

CheckConfigUpdate& CheckConfigUpdate::Instance() {
    return core::World::Current().Get<CheckConfigUpdate>();
}

void CheckConfigUpdate::Run() {
    if (running_) return;
    running_ = true;
    StartSequence(Check(), "CheckConfigUpdate");
}

eng::Task CheckConfigUpdate::Check() {
    // The answer may arrive after this sequence was stopped; it writes into shared state only.
    auto size = std::make_shared<int64_t>(0);
    auto answered = std::make_shared<bool>(false);
    net::RemoteContent::Instance().GetDownloadSize(kLabel, [size, answered](int64_t s) {
        *size = s;
        *answered = true;
    });
    // A named awaiter and a plain pointer: GCC 12 destroys the temporaries of a co_await
    // expression twice, so nothing there may own anything.
    bool* got = answered.get();
    auto waiting = eng::WaitUntil([got] { return *got; });
    co_await waiting;
    eng::log::Info("更新Size：{}", *size);
    if (*size > 0) {
        auto download = net::RemoteContent::Instance().DownloadContent(kLabel);
        while (!download->done) {
            eng::log::Info("已经下载：{0}/{1}", static_cast<int64_t>(download->progress * *size), *size);
            co_await eng::NextFrame();
        }
        eng::log::Info("已经下载：{0}/{1}", static_cast<int64_t>(download->progress * *size), *size);
        if (!download->ok)
            eng::log::Warn("the \"Config\" content could not be downloaded; the shipped tables apply");
    }
    economy::ConfigMgr::Instance();
    finished_ = true;
    running_ = false;
}

}  // namespace app
