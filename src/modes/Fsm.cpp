/*
 * Implements a small state machine in which each state holds its own table from transition to
 * target ID, and the machine owns the states and knows the current one. PerformTransition asks the
 * current state for the target ID, finds that state in the list, and runs the leaving and entering
 * hooks around the switch. The checks come before any change, so a refused call leaves the tables,
 * the list and the current state as they were.
 */
#include "modes/Fsm.h"

#include <algorithm>

#include "engine/Log.h"

namespace modes {

std::string_view Name(StateID id) {
    switch (id) {
        case StateID::NullStateID:
            return "NullStateID";
        case StateID::AIMoving:
            return "AIMoving";
        case StateID::PlayerMoving:
            return "PlayerMoving";
    }
    // Reached only by a value outside the enumerators, so a log line still gets some text.
    return "?";
}

std::string_view Name(Transition trans) {
    switch (trans) {
        case Transition::NullTransition:
            return "NullTransition";
        case Transition::AIFinish:
            return "AIFinish";
        case Transition::PlayerFinish:
            return "PlayerFinish";
    }
    return "?";
}

void FSMState::AddTransition(Transition trans, StateID id) {
    if (trans == Transition::NullTransition) {
        eng::log::Error("FSMState ERROR: NullTransition is not allowed for a real transition");
        return;
    }
    if (id == StateID::NullStateID) {
        eng::log::Error("FSMState ERROR: NullStateID is not allowed for a real ID");
        return;
    }
    // The first target stays: adding AIFinish a second time, even with another target, is refused.
    // DeleteTransition has to come first to redirect it.
    if (map.contains(trans)) {
        eng::log::Error(
            "FSMState ERROR: State {} already has transition {}Impossible to assign to another state",
            Name(stateID), Name(trans));
        return;
    }
    map.emplace(trans, id);
}

void FSMState::DeleteTransition(Transition trans) {
    if (trans == Transition::NullTransition) {
        eng::log::Error("FSMState ERROR: NullTransition is not allowed");
        return;
    }
    if (map.erase(trans) == 0) {
        eng::log::Error("FSMState ERROR: Transition {} passed to {} was not on the state's transition list",
                        Name(trans), Name(stateID));
    }
}

StateID FSMState::GetOutputState(Transition trans) const {
    const auto it = map.find(trans);
    // NullStateID can stand for "no target" because AddTransition refuses it as a real one.
    return it == map.end() ? StateID::NullStateID : it->second;
}

FSMState* FSMSystem::Find(StateID id) const {
    const auto it = std::find_if(states.begin(), states.end(), [id](const auto& s) { return s->ID() == id; });
    return it == states.end() ? nullptr : it->get();
}

void FSMSystem::AddState(std::unique_ptr<FSMState> s) {
    if (!s) {
        eng::log::Error("FSM ERROR: Null reference is not allowed");
        return;
    }
    if (Find(s->ID())) {
        eng::log::Error("FSM ERROR: Impossible to add state {} because state has already been added",
                        Name(s->ID()));
        return;
    }
    // Set before the state can become current, so its hooks can fire transitions through System().
    s->fsmSystem = this;
    states.push_back(std::move(s));
    // True whenever the list was empty before, so after the last state was deleted the next one
    // added becomes current again.
    if (states.size() == 1) {
        currentState = states.front().get();
        currentStateID = currentState->ID();
    }
}

void FSMSystem::DeleteState(StateID id) {
    if (id == StateID::NullStateID) {
        eng::log::Error("FSM ERROR: NullStateID is not allowed for a real state");
        return;
    }
    const auto it = std::find_if(states.begin(), states.end(), [id](const auto& s) { return s->ID() == id; });
    if (it == states.end()) {
        eng::log::Error("FSM ERROR: Impossible to delete state {}. It was not on the list of states",
                        Name(id));
        return;
    }
    // The machine owns its states: deleting the current one leaves no current state rather
    // than one that no longer exists.
    if (it->get() == currentState) {
        currentState = nullptr;
        currentStateID = StateID::NullStateID;
    }
    states.erase(it);
}

void FSMSystem::PerformTransition(Transition trans) {
    if (trans == Transition::NullTransition) {
        eng::log::Error("FSM ERROR: NullTransition is not allowed for a real transition");
        return;
    }
    if (!currentState) {
        eng::log::Error("FSM ERROR: no current state to perform transition {}", Name(trans));
        return;
    }
    const StateID id = currentState->GetOutputState(trans);
    if (id == StateID::NullStateID) {
        eng::log::Error("FSM ERROR: State {} does not have a target state  for transition {}",
                        Name(currentStateID), Name(trans));
        return;
    }
    FSMState* next = Find(id);
    if (!next) {
        // A target deleted after its transition was added: staying put keeps the current
        // state and its ID in agreement.
        eng::log::Error(
            "FSM ERROR: State {} leads to state {} for transition {}, which is not on the list of states",
            Name(currentStateID), Name(id), Name(trans));
        return;
    }
    FSMState* old = currentState;
    // The ID changes before the leaving hook and the pointer after it. For PlayerFinish, the
    // player state's DoBeforeLeaving sees CurrentStateID() as AIMoving while CurrentState() still
    // returns the player state. By the time of DoBeforeEntering both name the new state.
    currentStateID = id;
    old->DoBeforeLeaving();
    currentState = next;
    next->DoBeforeEntering();
}

}  // namespace modes
