// The versus mode's turn machine: every misuse is logged with its exact text and changes
// nothing; transitions leave the old state before entering the new one; and the two turns
// keep their moves, their move timers, the player's hint and the computer's move.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "modes/Fsm.h"
#include "modes/TurnStates.h"

using modes::AIState;
using modes::FSMState;
using modes::FSMSystem;
using modes::PlayerState;
using modes::StateID;
using modes::Transition;

namespace {

// Wires the two sides of a match as the versus scene does: the computer's turn first (current
// without being entered), each turn leading to the other; answers the two states.
template <class Computer, class Player>
std::pair<Computer*, Player*> AddTurns(FSMSystem& fsm, std::unique_ptr<Computer> a,
                                       std::unique_ptr<Player> p) {
    a->AddTransition(Transition::AIFinish, StateID::PlayerMoving);
    p->AddTransition(Transition::PlayerFinish, StateID::AIMoving);
    std::pair<Computer*, Player*> turns{a.get(), p.get()};
    fsm.AddState(std::move(a));
    fsm.AddState(std::move(p));
    return turns;
}

// A state that records what the machine did to it.
class Probe : public FSMState {
  public:
    Probe(StateID id, std::vector<std::string>& journal) : FSMState(id), journal_(journal) {}
    void DoBeforeEntering() override { journal_.push_back("enter " + std::string(modes::Name(ID()))); }
    void DoBeforeLeaving() override { journal_.push_back("leave " + std::string(modes::Name(ID()))); }
    void Reason() override {}
    void Act() override {}

  private:
    std::vector<std::string>& journal_;
};

// The two sides of a match as probes: AIMoving (first, so current) and PlayerMoving, each
// leading to the other.
struct Machine {
    std::vector<std::string> journal;
    FSMSystem fsm;
    Probe* ai = nullptr;
    Probe* player = nullptr;
    Machine() {
        std::tie(ai, player) = AddTurns(fsm, std::make_unique<Probe>(StateID::AIMoving, journal),
                                        std::make_unique<Probe>(StateID::PlayerMoving, journal));
    }
};

std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const auto& e : eng::log::TakeCaptured())
        if (e.level == eng::LogLevel::Error) out.push_back(e.text);
    return out;
}

}  // namespace

TEST(VersusFsm, EveryMisuseIsLoggedVerbatimAndChangesNothing) {
    struct Case {
        const char* error;
        std::function<void(Machine&)> misuse;
    };
    const Case cases[] = {
        {"FSM ERROR: Null reference is not allowed", [](Machine& m) { m.fsm.AddState(nullptr); }},
        {"FSM ERROR: Impossible to add state PlayerMoving because state has already been added",
         [](Machine& m) { m.fsm.AddState(std::make_unique<Probe>(StateID::PlayerMoving, m.journal)); }},
        {"FSM ERROR: NullStateID is not allowed for a real state",
         [](Machine& m) { m.fsm.DeleteState(StateID::NullStateID); }},
        {"FSM ERROR: Impossible to delete state PlayerMoving. It was not on the list of states",
         [](Machine& m) {
             m.fsm.DeleteState(StateID::PlayerMoving);
             eng::log::ClearCaptured();  // the first delete is fine; the second is the misuse
             m.journal.clear();
             m.fsm.DeleteState(StateID::PlayerMoving);
         }},
        {"FSM ERROR: NullTransition is not allowed for a real transition",
         [](Machine& m) { m.fsm.PerformTransition(Transition::NullTransition); }},
        {"FSM ERROR: State AIMoving does not have a target state  for transition PlayerFinish",
         [](Machine& m) { m.fsm.PerformTransition(Transition::PlayerFinish); }},
        {"FSMState ERROR: NullTransition is not allowed for a real transition",
         [](Machine& m) { m.ai->AddTransition(Transition::NullTransition, StateID::AIMoving); }},
        {"FSMState ERROR: NullStateID is not allowed for a real ID",
         [](Machine& m) { m.ai->AddTransition(Transition::PlayerFinish, StateID::NullStateID); }},
        {"FSMState ERROR: State AIMoving already has transition AIFinishImpossible to assign to another "
         "state",
         [](Machine& m) { m.ai->AddTransition(Transition::AIFinish, StateID::AIMoving); }},
        {"FSMState ERROR: NullTransition is not allowed",
         [](Machine& m) { m.ai->DeleteTransition(Transition::NullTransition); }},
        {"FSMState ERROR: Transition PlayerFinish passed to AIMoving was not on the state's transition list",
         [](Machine& m) { m.ai->DeleteTransition(Transition::PlayerFinish); }},
    };
    for (const auto& c : cases) {
        Machine m;
        eng::log::ClearCaptured();
        EXPECT_NO_THROW(c.misuse(m)) << c.error;
        EXPECT_EQ(Errors(), std::vector<std::string>{c.error});
        // Nothing moved: still the computer's state, nobody entered or left, the turn map intact.
        EXPECT_EQ(m.fsm.CurrentStateID(), StateID::AIMoving) << c.error;
        EXPECT_EQ(m.fsm.CurrentState(), m.ai) << c.error;
        EXPECT_TRUE(m.journal.empty()) << c.error;
        EXPECT_EQ(m.ai->GetOutputState(Transition::AIFinish), StateID::PlayerMoving) << c.error;
        EXPECT_EQ(m.ai->GetOutputState(Transition::PlayerFinish), StateID::NullStateID) << c.error;
    }
}

TEST(VersusFsm, TransitionsLeaveTheOldStateThenEnterItsTarget) {
    Machine m;
    eng::log::ClearCaptured();
    EXPECT_EQ(m.fsm.CurrentState(), m.ai) << "the first state added is current, not entered";
    EXPECT_TRUE(m.journal.empty());

    m.fsm.PerformTransition(Transition::AIFinish);
    m.fsm.PerformTransition(Transition::PlayerFinish);
    EXPECT_EQ(m.journal, (std::vector<std::string>{"leave AIMoving", "enter PlayerMoving",
                                                   "leave PlayerMoving", "enter AIMoving"}));
    EXPECT_EQ(m.fsm.CurrentStateID(), StateID::AIMoving);

    m.ai->DeleteTransition(Transition::AIFinish);
    EXPECT_EQ(m.ai->GetOutputState(Transition::AIFinish), StateID::NullStateID);
    EXPECT_TRUE(Errors().empty());

    // Deleting the current state leaves none rather than a dangling one; a transition then is
    // refused, and a state can be added again under the deleted ID.
    m.fsm.DeleteState(StateID::AIMoving);
    EXPECT_EQ(m.fsm.CurrentState(), nullptr);
    EXPECT_EQ(m.fsm.CurrentStateID(), StateID::NullStateID);
    m.fsm.PerformTransition(Transition::AIFinish);
    EXPECT_EQ(Errors().size(), 1u);
    m.fsm.AddState(std::make_unique<Probe>(StateID::AIMoving, m.journal));
    EXPECT_NE(m.fsm.Find(StateID::AIMoving), nullptr);
    EXPECT_TRUE(Errors().empty());
}

TEST(VersusFsm, ATransitionToADeletedStateIsRefusedAndKeepsTheCurrentState) {
    Machine m;
    m.fsm.DeleteState(StateID::PlayerMoving);
    eng::log::ClearCaptured();
    m.fsm.PerformTransition(Transition::AIFinish);
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_EQ(m.fsm.CurrentStateID(), StateID::AIMoving);
    EXPECT_EQ(m.fsm.CurrentState(), m.ai);
    EXPECT_TRUE(m.journal.empty());
}

namespace {

// The scene side of the turns, recording what the turns asked of it.
struct FakeScene : modes::TurnHost {
    std::vector<std::string> calls;
    int hints = 0;
    int aiClicks = 0;
    int switchChecks = 0;
    float playerTime = -1, aiTime = -1;
    int playerSteps = -1, aiSteps = -1;
    void StartStep(StateID mover) override {
        calls.push_back("StartStep " + std::string(modes::Name(mover)));
    }
    void UpdatePlayer(float t) override { playerTime = t; }
    void UpdateAI(float t) override { aiTime = t; }
    void PlayerStep(int n) override { playerSteps = n; }
    void AiStep(int n) override { aiSteps = n; }
    void HighlightRandomMatch() override { ++hints; }
    void ClickHightLight() override { calls.push_back("ClickHightLight"); }
    void AiClick() override { ++aiClicks; }
    void CheckRemoteSwitch() override { ++switchChecks; }
};

// A match's machine as the versus scene builds it, opened with the player's turn.
struct Match {
    FakeScene scene;
    FSMSystem fsm;
    AIState* ai = nullptr;
    PlayerState* player = nullptr;
    Match() {
        std::tie(ai, player) =
            AddTurns(fsm, std::make_unique<AIState>(scene), std::make_unique<PlayerState>(scene));
        fsm.PerformTransition(Transition::AIFinish);
    }
    // Runs the current state's timers for `seconds` in frames of 1/60 s.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
            fsm.CurrentState()->Tick(1.0f / 60.0f);
    }
    void Move() {
        fsm.CurrentState()->Act();
        fsm.CurrentState()->Reason();
    }
};

}  // namespace

TEST(VersusTurns, FourMovesEndATurnAndTheOtherSideBegins) {
    Match m;
    EXPECT_EQ(m.fsm.CurrentStateID(), StateID::PlayerMoving);
    EXPECT_EQ(m.player->currStep, 4);
    EXPECT_EQ(m.scene.switchChecks, 1) << "every player turn asks the remote switch";
    EXPECT_EQ(m.scene.calls, std::vector<std::string>{"StartStep PlayerMoving"});

    for (int left = 3; left >= 1; --left) {
        m.Run(10.0f);  // each move restarts the move timer, so 10 s per move never run it out
        m.Move();
        EXPECT_EQ(m.fsm.CurrentStateID(), StateID::PlayerMoving);
        EXPECT_EQ(m.scene.playerSteps, left);
        EXPECT_FLOAT_EQ(m.player->tween.Left(), 30.0f);
    }
    m.Move();
    EXPECT_EQ(m.fsm.CurrentStateID(), StateID::AIMoving);
    EXPECT_EQ(m.scene.playerSteps, 0);
    EXPECT_FALSE(m.player->tween.Running());
    EXPECT_EQ(m.scene.calls.back(), "StartStep AIMoving");
    EXPECT_EQ(m.ai->currStep, 4);

    for (int i = 0; i < 4; ++i) m.Move();
    EXPECT_EQ(m.fsm.CurrentStateID(), StateID::PlayerMoving);
    EXPECT_EQ(m.scene.aiSteps, 0);
    EXPECT_EQ(m.scene.switchChecks, 2);
    EXPECT_EQ(m.player->currStep, 4);
}

TEST(VersusTurns, ATimerRunningOutEndsTheTurnAndForfeitsTheMovesLeft) {
    Match m;
    m.Move();
    m.Run(29.9f);
    EXPECT_EQ(m.fsm.CurrentStateID(), StateID::PlayerMoving);
    EXPECT_NEAR(m.scene.playerTime, 0.1f, 0.02f);
    m.Run(0.2f);
    EXPECT_EQ(m.fsm.CurrentStateID(), StateID::AIMoving);
    EXPECT_FLOAT_EQ(m.scene.playerTime, 0.0f);

    // The computer's turn passes the same way, even when it found nothing to play.
    m.Run(30.0f);
    EXPECT_EQ(m.fsm.CurrentStateID(), StateID::PlayerMoving);
    EXPECT_EQ(m.player->currStep, 4) << "a new turn has all four moves again";
}

TEST(VersusTurns, TheHintComesOncePerTimerBelow25SecondsAndTheComputerMovesAt25) {
    Match m;
    m.Run(4.9f);
    EXPECT_EQ(m.scene.hints, 0);
    m.Run(0.2f);
    EXPECT_EQ(m.scene.hints, 1);
    EXPECT_TRUE(m.player->isHL);
    m.Run(20.0f);
    EXPECT_EQ(m.scene.hints, 1) << "once per move timer";

    m.Move();  // a new move timer: the hint may come again
    EXPECT_FALSE(m.player->isHL);
    m.Run(5.1f);
    EXPECT_EQ(m.scene.hints, 2);

    // Leaving the turn clears the hint on the board.
    m.scene.calls.clear();
    m.Run(25.0f);
    EXPECT_EQ(m.scene.calls, (std::vector<std::string>{"ClickHightLight", "StartStep AIMoving"}));

    m.Run(4.9f);
    EXPECT_EQ(m.scene.aiClicks, 0);
    m.Run(0.2f);
    EXPECT_EQ(m.scene.aiClicks, 1);
    m.Run(10.0f);
    EXPECT_EQ(m.scene.aiClicks, 1) << "one move per computer timer";
    m.Move();
    m.Run(5.1f);
    EXPECT_EQ(m.scene.aiClicks, 2);
    EXPECT_EQ(m.scene.hints, 2) << "no hints in the computer's turn";
}
