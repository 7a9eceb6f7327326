// The word tables and readers both halves of the moderation module use (the sender side reads
// what the server side writes). Private to the module's sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "jsonrpc/jsonrpc.h"
#include "protocol/json_access.h"
#include "protocol/moderation_module.h"
#include "protocol/word_table.h"

namespace wirelesscollaborationprotocol::moderation {

using M = ModerationModule;

// Each row pairs a value with the address of its word, and the same table serves both directions:
// wordOf for writing, valueOf for reading. Storing addresses means the strings are read at lookup
// and not while the table is set up. The variables are inline because more than one source file
// includes this header.
inline const WordOf<ModerationRole> kRoles[] = {
    {MODERATION_ROLE_ATTENDEE, &M::VALUE_ROLE_ATTENDEE},
    {MODERATION_ROLE_MODERATOR, &M::VALUE_ROLE_MODERATOR},
    {MODERATION_ROLE_PRESENTER, &M::VALUE_ROLE_PRESENTER},
};

// Session types in the order a list is tested; "none" only in lists.
inline const WordOf<ModerationSessionType> kSessionTypes[] = {
    {MODERATION_SESSION_TYPE_SCREEN, &M::VALUE_SCREEN},   {MODERATION_SESSION_TYPE_WINDOW, &M::VALUE_WINDOW},
    {MODERATION_SESSION_TYPE_MEDIA, &M::VALUE_MEDIA},     {MODERATION_SESSION_TYPE_FILE, &M::VALUE_FILE},
    {MODERATION_SESSION_TYPE_TEXT, &M::VALUE_TEXT},       {MODERATION_SESSION_TYPE_CAMERA, &M::VALUE_CAMERA},
    {MODERATION_SESSION_TYPE_BINARY, &M::VALUE_BINARY},   {MODERATION_SESSION_TYPE_ANY2ANY, &M::VALUE_ANY2ANY},
    {MODERATION_SESSION_TYPE_VIDEO, &M::VALUE_VIDEO},
};

// The words accepted as the action of a control request. There is no row for
// MODERATION_CONTROL_NONE; the receiver falls back to it when the action is absent or its word is
// not listed here.
inline const WordOf<ModerationControl> kControls[] = {
    {MODERATION_CONTROL_PAUSE, &M::VALUE_CONTROL_PAUSE},
    {MODERATION_CONTROL_RESUME, &M::VALUE_CONTROL_RESUME},
    {MODERATION_CONTROL_MUTE, &M::VALUE_CONTROL_MUTE},
    {MODERATION_CONTROL_UNMUTE, &M::VALUE_CONTROL_UNMUTE},
    {MODERATION_CONTROL_START, &M::VALUE_CONTROL_START},
    {MODERATION_CONTROL_STOP, &M::VALUE_CONTROL_STOP},
    {MODERATION_CONTROL_DISCONNECT, &M::VALUE_CONTROL_DISCONNECT},
    {MODERATION_CONTROL_DISCONNECT_ALL, &M::VALUE_CONTROL_DISCONNECT_ALL},
    {MODERATION_CONTROL_THUMBNAIL, &M::VALUE_CONTROL_THUMBNAIL},
    {MODERATION_CONTROL_LOCK, &M::VALUE_CONTROL_LOCK},
    {MODERATION_CONTROL_UNLOCK, &M::VALUE_CONTROL_UNLOCK},
};

// The orders a receiver may give a presenter.
inline const WordOf<ModerationControl> kRequestControls[] = {
    {MODERATION_CONTROL_STOP, &M::VALUE_CONTROL_STOP},
    {MODERATION_CONTROL_LOCK, &M::VALUE_CONTROL_LOCK},
    {MODERATION_CONTROL_UNLOCK, &M::VALUE_CONTROL_UNLOCK},
    {MODERATION_CONTROL_DISCONNECT, &M::VALUE_CONTROL_DISCONNECT},
};

// MODERATION_FOCUS_NONE has no row on purpose of the lookups: reading an unknown word finds
// nothing and falls back to it, and writing it finds no word, so writeClients puts the "none" word
// instead.
inline const WordOf<ModerationFocus> kFocus[] = {
    {MODERATION_FOCUS_FALSE, &M::VALUE_FOCUS_FALSE},
    {MODERATION_FOCUS_TRUE, &M::VALUE_FOCUS_TRUE},
};

// Handled like the focus table: a position without a row is written as "none" in client lists, and
// an unknown word in a control request becomes MODERATION_POSITION_NONE.
inline const WordOf<ModerationPosition> kPositions[] = {
    {MODERATION_POSITION_0, &M::VALUE_POSITION_0}, {MODERATION_POSITION_1, &M::VALUE_POSITION_1},
    {MODERATION_POSITION_2, &M::VALUE_POSITION_2}, {MODERATION_POSITION_3, &M::VALUE_POSITION_3},
    {MODERATION_POSITION_AUTO, &M::VALUE_POSITION_AUTO},
};

// Session states are plain integers, so a value outside 0 to 2 is possible; writeClients then
// leaves the state member out.
inline const WordOf<int32_t> kStates[] = {
    {0, &M::VALUE_STATE_ONLINE},
    {1, &M::VALUE_STATE_PLAYING},
    {2, &M::VALUE_STATE_PAUSED},
};

// The numbers follow "is muted": 0 is the unmute word and 1 the mute word.
inline const WordOf<int32_t> kAudio[] = {
    {0, &M::VALUE_AUDIO_UNMUTE},
    {1, &M::VALUE_AUDIO_MUTE},
};

// Which status words each reply knows; any other word is MODERATION_ERROR_UNKNOWN.
inline const WordOf<ModerationError> kOpenStatus[] = {
    {MODERATION_ERROR_SUCCESS, &M::VALUE_STATUS_SUCCESS},
    {MODERATION_ERROR_REACH_LIMIT, &M::VALUE_STATUS_REACH_LIMIT},
    {MODERATION_ERROR_UNSUPPORTED_MODULE, &M::VALUE_STATUS_UNSUPPORTED_MODULE},
};
// Mirrors the outcomes reportRoleChange can send. A status added there needs a row here too, or
// the sender side reads it as unknown.
inline const WordOf<ModerationError> kRoleChangeStatus[] = {
    {MODERATION_ERROR_SUCCESS, &M::VALUE_STATUS_SUCCESS},
    {MODERATION_ERROR_INVALID_PASSWORD, &M::VALUE_STATUS_INVALID_PASSWORD},
    {MODERATION_ERROR_SESSION_STARTED, &M::VALUE_STATUS_SESSION_STARTED},
};
// The counterpart of the status choice in reportControl.
inline const WordOf<ModerationError> kControlStatus[] = {
    {MODERATION_ERROR_SUCCESS, &M::VALUE_STATUS_SUCCESS},
    {MODERATION_ERROR_CLIENT_DISCONNECTED, &M::VALUE_STATUS_CLIENT_DISCONNECTED},
    {MODERATION_ERROR_UNSUPPORTED_MODULE, &M::VALUE_STATUS_UNSUPPORTED_MODULE},
};
// The counterpart of the status choice in reportPasswordChange.
inline const WordOf<ModerationError> kPasswordChangeStatus[] = {
    {MODERATION_ERROR_SUCCESS, &M::VALUE_STATUS_SUCCESS},
    {MODERATION_ERROR_INVALID_PASSWORD, &M::VALUE_STATUS_INVALID_PASSWORD},
};

// Turns a reply's status word into an error value using the table of that reply. The same word can
// therefore be known in one reply and unknown in another: the "limit reached" word is found in
// kOpenStatus but gives MODERATION_ERROR_UNKNOWN with kControlStatus. The table must be passed as
// a real array, since its size is deduced.
template <size_t N>
ModerationError statusOf(const WordOf<ModerationError> (&table)[N], const std::string& word) {
    return valueOf(table, word).value_or(MODERATION_ERROR_UNKNOWN);
}

// An optional text member: absent leaves out as it was; false when present but not a string.
inline bool optionalText(const jsonrpcpp::Parameter& params, const std::string& key, std::optional<std::string>& out) {
    // Read into a local first, so that out is touched only when a string was really found.
    std::string text;
    switch (json::readOptional(params, key, text)) {
        case json::Read::Absent: return true;
        case json::Read::Ok: out = std::move(text); return true;
        case json::Read::WrongType: break;
    }
    return false;
}

// Operation names for log lines; they match what Module::handlerName gives for replies and
// requests.
inline constexpr const char* kReplyHandler = "jsonResponseMessageHandler";
inline constexpr const char* kRequestHandler = "jsonRequestMessageHandler";

// A non-negative integer JSON number, the way "PasswordLength" travels.
inline std::optional<uint64_t> asLength(const nlohmann::json* value) {
    // Covers an absent member as well as a wrong type. A number with a fraction part is a float to
    // the JSON library, so 8.0 is refused although 8 is accepted.
    if (value == nullptr || !value->is_number_integer()) return std::nullopt;
    // Unsigned values are read first, so that lengths above the signed 64-bit maximum are not
    // forced through int64_t. The signed branch below still matters: a value built from a plain
    // int is stored as signed, so 8 can arrive either way, and -1 is refused there.
    if (value->is_number_unsigned()) return value->get<uint64_t>();
    auto signedValue = value->get<int64_t>();
    if (signedValue < 0) return std::nullopt;
    return static_cast<uint64_t>(signedValue);
}
}  // namespace wirelesscollaborationprotocol::moderation
