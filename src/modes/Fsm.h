// The turn machine of the versus mode: one state per side, moved on by the transition a side
// fires when its turn is over. A wrong use (a null state, a state added twice, a transition a
// state has no target for) is written to the error log, naming states and transitions by
// their enumerator names, and changes nothing: a turn machine that throws would stop the match.
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace modes {

enum class StateID { NullStateID = 0, AIMoving = 1, PlayerMoving = 2 };
enum class Transition { NullTransition = 0, AIFinish = 1, PlayerFinish = 2 };

std::string_view Name(StateID id);
std::string_view Name(Transition trans);

class FSMSystem;

class FSMState {
  public:
    virtual ~FSMState() = default;

    virtual void DoBeforeEntering() {}
    virtual void DoBeforeLeaving() {}
    virtual void Reason() = 0;
    virtual void Act() = 0;
    // The frame's share of the state's own timers (the move timer of a turn).
    virtual void Tick(float /*seconds*/) {}

    void AddTransition(Transition trans, StateID id);
    void DeleteTransition(Transition trans);
    // The state `trans` leads to from here, NullStateID when it leads nowhere.
    StateID GetOutputState(Transition trans) const;
    StateID ID() const { return stateID; }

  protected:
    explicit FSMState(StateID id) : stateID(id) {}
    // The machine this state was added to (null before), for the state's own transitions.
    FSMSystem* System() const { return fsmSystem; }

  private:
    friend class FSMSystem;
    std::map<Transition, StateID> map;
    StateID stateID;
    FSMSystem* fsmSystem = nullptr;
};

class FSMSystem {
  public:
    // The first state added becomes the current one (without being entered: the first
    // transition enters its target).
    void AddState(std::unique_ptr<FSMState> s);
    void DeleteState(StateID id);
    void PerformTransition(Transition trans);

    StateID CurrentStateID() const { return currentStateID; }
    // Null until a state is added.
    FSMState* CurrentState() const { return currentState; }
    FSMState* Find(StateID id) const;

  private:
    std::vector<std::unique_ptr<FSMState>> states;
    StateID currentStateID = StateID::NullStateID;
    FSMState* currentState = nullptr;
};

}  // namespace modes
