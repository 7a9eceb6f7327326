// Small enums and records shared by the whole protocol library.
#pragma once

#include <cstdint>
#include <string>

namespace wirelesscollaborationprotocol {

enum MessageType : int32_t {
    MESSAGE_TYPE_RAW = 0,           // bytes from the transport, not yet parsed
    MESSAGE_TYPE_REQUEST = 1,       // the only kind the engine keeps a copy of while a reply is awaited
    MESSAGE_TYPE_RESPONSE = 2,
    MESSAGE_TYPE_NOTIFICATION = 3,
    MESSAGE_TYPE_ERROR = 4,         // error replies, and the lock-mode refusal
};

enum Role : int32_t {
    SERVER = 0,  // the receiver side
    CLIENT = 1,  // the sender side
    UNKNOW = 2,  // not a valid role for a connection
};

// Which side of an optional module is built.
enum ModuleSupportType : int32_t {
    MODULE_SUPPORT_CLIENT = 0,  // wire word "client"
    MODULE_SUPPORT_SERVER = 1,  // wire word "server"
};

// A request of ours that the peer refused or left unanswered, for answers that have no failed form.
struct RequestFailedParm {
    int32_t id = 0;
    std::string method;
    std::string clientId;
    std::string sessionId;
    std::string reason;  // the error's message ("No reply" when it expired)
};

// What a receiver's host decides about an inbound request before it is dispatched.
struct InterceptResult {
    enum : int32_t {
        INTERCEPT_NONE = 0,                  // dispatch as usual
        INTERCEPT_CONSUMED = 1,              // the host handled it: drop it
        INTERCEPT_REJECT_IN_LOCK_MODE = 2,   // answer with the lock-mode refusal
    };
    int32_t action = INTERCEPT_NONE;
    int32_t id = 0;        // JSON-RPC id to put on the refusal
    int32_t clientId = 0;  // client id to put on the refusal (sent as decimal text)
};

}  // namespace wirelesscollaborationprotocol
