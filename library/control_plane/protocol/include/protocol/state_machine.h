// The table-driven connection state machine. One per Protocol; the table is chosen by the role.
#pragma once

#include <memory>
#include <atomic>
#include <mutex>

#include "jsonrpc/jsonrpc.h"
#include "protocol/platform.h"
#include "protocol/types.h"

namespace wirelesscollaborationprotocol {

class Protocol;

class StateMachine {
public:
    enum State : int32_t {
        STATE_START = 0,
        STATE_CONNECTION_INIT = 1,
        STATE_AUTHENTICATION_OPEN = 2,
        STATE_AUTHENTICATION_SYNC = 3,
        STATE_AUTHENTICATION_VERIFY = 4,
        STATE_CONNECT = 5,
        STATE_WORK = 6,  // optional modules may exchange messages
        STATE_DISCONNECT = 7,
        STATE_FINISH = 8,
        STATE_CHECKVERSION = 9,  // second on the road; the value is fixed
    };

    enum Event : int32_t {
        EVENT_INIT = 0,
        EVENT_SUCCESS = 1,
        EVENT_FAILURE = 2,
        EVENT_NEED_AUTHENTICATION = 3,
        EVENT_NONE_AUTHENTICATION = 4,
        EVENT_ACCEPT = 5,
        EVENT_REJECT = 6,
        EVENT_DISCONNECT = 7,
        EVENT_CHECKVERSION_FAILURE = 8,
    };

    StateMachine(Platform* platform, Protocol* protocol, Role role);
    ~StateMachine() = default;

    // Runs the action of the first row matching (state, event). 1 when no row matched or the action
    // did its step, 0 when the action refused. The machine's mutex is held during the whole action,
    // up-calls included: a host callback must not raise an event on the same connection synchronously.
    int setEvent(Event event, std::shared_ptr<jsonrpcpp::Entity> entity);
    // Only actions call this (under the mutex).
    int setState(State state);
    State getState() const { return mState.load(); }

    Platform* platform() const { return mPlatform; }

private:
    Platform* mPlatform;
    Protocol* mProtocol;
    Role mRole;
    std::mutex mMutex;
    const struct ActionTableEntry* mActionTable;
    int32_t mActionTableSize;
    std::atomic<State> mState;
};

using ActionFunction = int (*)(Protocol*, StateMachine*, std::shared_ptr<jsonrpcpp::Entity>);

struct ActionTableEntry {
    StateMachine::State state;
    StateMachine::Event event;
    ActionFunction action;
};

}  // namespace wirelesscollaborationprotocol

extern const wirelesscollaborationprotocol::ActionTableEntry clientActionTable[19];
extern const wirelesscollaborationprotocol::ActionTableEntry serverActionTable[20];
