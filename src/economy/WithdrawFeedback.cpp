#include "economy/WithdrawFeedback.h"

#include "core/World.h"
#include "economy/RedWithdrawData.h"
#include "economy/WithdrawSucceedUI.h"
#include "engine/Log.h"
#include "host/WeChatContral.h"
#include "platform/Database.h"
#include "ui/BaseScene.h"
#include "ui/PuzzleMatchManager.h"
#include "util/CrashPoint.h"
#include "util/Format.h"

namespace economy {
namespace {
bool Contains(const std::string& text, const char* code) {
    return text.find(code) != std::string::npos;
}
}  // namespace

WithdrawFeedback& WithdrawFeedback::Instance() {
    return core::World::Current().Get<WithdrawFeedback>();
}

WithdrawFeedback::Rule WithdrawFeedback::Read(const std::string& v) {
    if (v == "1" || Contains(v, "213")) return Rule::Paid;
    if (Contains(v, "402") || Contains(v, "209")) return Rule::OnlyOnce;
    if (Contains(v, "214")) return Rule::TooFrequent;
    if (!v.empty()) return Rule::Failed;
    return Rule::Nothing;
}

void WithdrawFeedback::Withdraw(float currGold, const std::string& key, Booking action, Done callBack) {
    if (pending_)
        eng::log::Warn("withdrawal {} had no answer yet; {} takes the WeChat answer over", pending_->key,
                       key);
    const int id = nextId_++;
    // Noted before it leaves: a game killed after the server took it still books it later.
    const int journal = RedWithdrawData::Instance().JournalWithdrawal(currGold, key);
    pending_ = Submission{id, journal, currGold, key, std::move(action), std::move(callBack)};
    // Off the phone the service answers at once, inside this call.
    host::WeChatContral::Instance().Withdraw(key, [this, id](const std::string& v) { OnAnswer(id, v); });
}

void WithdrawFeedback::OnAnswer(int id, const std::string& v) {
    if (!pending_ || pending_->id != id) {
        eng::log::Warn("withdrawal answer '{}' came for a submission that is no longer waiting; ignored", v);
        return;
    }
    // Taken before anything runs: an answer delivered again from inside the booking finds
    // nothing waiting.
    Submission s = std::move(*pending_);
    pending_.reset();
    util::CrashPoint("withdraw.answered");

    auto& data = RedWithdrawData::Instance();
    auto book = [&](int state) {
        util::CrashPoint("withdraw.accepted-before-booking");
        // The booking and the end of its journal entry land together: booked once, whenever
        // the game stops.
        platform::Database::WriteGroup together(core::World::Current().Db());
        if (s.action) s.action(s.key, s.amount, state);
        data.ClearJournal(s.journal);
    };
    auto done = [&](bool refresh) {
        if (s.callBack) s.callBack(refresh);
    };
    const std::string amountText = util::ToString(s.amount);
    const Rule rule = Read(v);
    // Refused, or not sent at all: nothing to book, now or later.
    if (rule != Rule::Paid && rule != Rule::OnlyOnce) data.ClearJournal(s.journal);
    switch (rule) {
        case Rule::Paid: {
            const bool review = Contains(v, "213");
            if (auto* scene = ui::PuzzleMatchManager::instance().scene()) {
                scene->OpenPopup<WithdrawSucceedUI>("Popups/WithdrawSucceedUI", [&](WithdrawSucceedUI& ui) {
                    if (review)
                        ui.OnShow2(amountText);
                    else
                        ui.OnShow(amountText);
                });
            }
            book(review ? 4 : 1);
            done(true);
            break;
        }
        case Rule::OnlyOnce:
            book(1);
            ShowText(kOnlyOnce);
            done(true);
            break;
        case Rule::TooFrequent:
            ShowText(kTooFrequent);
            done(false);
            break;
        case Rule::Failed:
            ShowText(kFailed);
            done(false);
            break;
        case Rule::Nothing:
            done(false);
            break;
    }
}

void WithdrawFeedback::ShowText(const std::string& text) {
    if (auto* scene = ui::PuzzleMatchManager::instance().scene()) scene->ShowText(text);
}

}  // namespace economy
