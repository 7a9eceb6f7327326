// Enumerations and records that cross between the control plane client and the application. Each
// handler maps them onto the protocol's own values; ids are int32_t, received ids stay decimal text
// in the records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wcpsourceprovider {

// Result codes of the client's operations.
enum WCPResult : int32_t {
    // Success is the only value that is not negative. The failures lie between -32768 and -32757
    // with gaps, so they cannot index a table.
    WCP_OK = 0,
    WCP_ERROR_INVALID_ARGUMENT = -32757,
    WCP_ERROR_PROBE_TIMEOUT = -32763,
    WCP_ERROR_SOCKET_ALREADY_SET = -32764,
    WCP_ERROR_NOT_READY = -32765,  // no channel, module not set up, source not active
    WCP_ERROR_CREATE_FAILED = -32766,
    WCP_ERROR_SEND_FAILED = -32767,
    WCP_ERROR_GENERAL = -32768,
};

enum ConfigType : int32_t { CONFIG_TYPE_FEATURE = 0 };
enum InfoType : int32_t { INFO_TYPE_USER_NAME = 0 };
enum ModuleAction : int32_t { MODULE_ACTION_OPEN = 0, MODULE_ACTION_CLOSE = 1, MODULE_ACTION_START = 2, MODULE_ACTION_STOP = 3 };

// The values 1 to 5 match ModerationSessionType, but the two lists part after that: 6 is a camera
// there and has no name here, so convert case by case instead of casting.
enum StreamingType : int32_t {
    STREAMING_TYPE_NONE = 0,  // a received type the client layer does not name
    STREAMING_TYPE_SCREEN = 1,
    STREAMING_TYPE_WINDOW = 2,
    STREAMING_TYPE_MEDIA = 3,
    STREAMING_TYPE_FILE = 4,
    STREAMING_TYPE_TEXT = 5,
    // The jump from 5 leaves 6 to 9 unnamed, so a range check up to 10 does not prove that a
    // number is one of these types.
    STREAMING_TYPE_MEETING = 10,
};
enum StreamingControl : int32_t {
    STREAMING_CONTROL_PAUSE = 0,
    STREAMING_CONTROL_RESUME = 1,
    STREAMING_CONTROL_MUTE = 2,
    STREAMING_CONTROL_UNMUTE = 3,
    STREAMING_CONTROL_NONE = 4,  // stop all or any other action; sent as no action
};
// Three states, not a boolean: NONE is 2, so a plain truth test would take it for TRUE. Compare
// with the enumerators.
enum StreamingFocus : int32_t { STREAMING_FOCUS_FALSE = 0, STREAMING_FOCUS_TRUE = 1, STREAMING_FOCUS_NONE = 2 };
// The numbered positions equal their index, 0 to 3. AUTO and NONE follow directly, so check that a
// value is below 4 before using it as an index.
enum StreamingPosition : int32_t {
    STREAMING_POSITION_0 = 0,
    STREAMING_POSITION_1 = 1,
    STREAMING_POSITION_2 = 2,
    STREAMING_POSITION_3 = 3,
    STREAMING_POSITION_AUTO = 4,
    STREAMING_POSITION_NONE = 5,
};
// Playback and sound share this one list, so a single value cannot say both playing and muted;
// ModerationSessionInfo keeps the two apart in state and audio.
enum StreamingState : int32_t {
    STREAMING_STATE_PLAYING = 0,
    STREAMING_STATE_PAUSED = 1,
    STREAMING_STATE_STOPPED = 2,
    STREAMING_STATE_MUTE = 3,
    STREAMING_STATE_UNMUTE = 4,
    STREAMING_STATE_OTHER = 5,
};
enum StreamingStateChangeReason : int32_t {
    STREAMING_REASON_REQUEST_FAIL = 0,
    STREAMING_REASON_MUTE_IS_ON = 1,
    STREAMING_REASON_OTHER = 2,
};

enum ModerationSessionType : int32_t {
    MODERATION_SESSION_NONE = 0,
    MODERATION_SESSION_SCREEN = 1,
    MODERATION_SESSION_WINDOW = 2,
    MODERATION_SESSION_MEDIA = 3,
    MODERATION_SESSION_FILE = 4,
    MODERATION_SESSION_TEXT = 5,
    MODERATION_SESSION_CAMERA = 6,
    MODERATION_SESSION_BINARY = 7,
    MODERATION_SESSION_ANY2ANY = 8,
};
enum ModerationLoginType : int32_t { MODERATION_LOGIN_NONE = 0, MODERATION_LOGIN_PASSWORD = 1 };
// ATTENDEE is 0, so a zeroed variable reads as an attendee and not as NONE, which is 3. Set NONE
// explicitly where no role is known.
enum ModerationRole : int32_t {
    MODERATION_ROLE_ATTENDEE = 0,
    MODERATION_ROLE_MODERATOR = 1,
    MODERATION_ROLE_PRESENTER = 2,
    MODERATION_ROLE_NONE = 3,
};
// Only the first four values agree with StreamingControl. Its NONE is 4, which is START here, so a
// cast between the two would turn no action into a start.
enum ModerationControl : int32_t {
    MODERATION_CONTROL_PAUSE = 0,
    MODERATION_CONTROL_RESUME = 1,
    MODERATION_CONTROL_MUTE = 2,
    MODERATION_CONTROL_UNMUTE = 3,
    MODERATION_CONTROL_START = 4,
    MODERATION_CONTROL_STOP = 5,
    MODERATION_CONTROL_DISCONNECT = 6,
    MODERATION_CONTROL_DISCONNECT_ALL = 7,
    MODERATION_CONTROL_THUMBNAIL = 8,
    MODERATION_CONTROL_LOCK = 9,
    MODERATION_CONTROL_UNLOCK = 10,
    MODERATION_CONTROL_NONE = 11,
};
enum ModerationFocus : int32_t { MODERATION_FOCUS_FALSE = 0, MODERATION_FOCUS_TRUE = 1, MODERATION_FOCUS_NONE = 2 };
enum ModerationPosition : int32_t {
    MODERATION_POSITION_0 = 0,
    MODERATION_POSITION_1 = 1,
    MODERATION_POSITION_2 = 2,
    MODERATION_POSITION_3 = 3,
    MODERATION_POSITION_AUTO = 4,
    MODERATION_POSITION_NONE = 5,
};

// PAUSE and RESUME have the same numbers as in StreamingControl, but 2 is OTHER here and MUTE
// there.
enum RemoteStreamingControl : int32_t { REMOTE_STREAMING_PAUSE = 0, REMOTE_STREAMING_RESUME = 1, REMOTE_STREAMING_OTHER = 2 };
enum RemoteStreamingState : int32_t {
    // The first three values match StreamingState; 3 is OTHER here but MUTE there.
    REMOTE_STREAMING_STATE_PLAYING = 0,
    REMOTE_STREAMING_STATE_PAUSED = 1,
    REMOTE_STREAMING_STATE_STOPPED = 2,
    REMOTE_STREAMING_STATE_OTHER = 3,
};

enum RemoteControlModuleName : int32_t { REMOTE_CONTROL_MOUSE = 0, REMOTE_CONTROL_KEYBOARD = 1, REMOTE_CONTROL_TOUCH = 2 };
enum MouseActionType : int32_t { MOUSE_ACTION_UP = 0, MOUSE_ACTION_DOWN = 1, MOUSE_ACTION_MOVE = 2 };
// The order runs from right to left, unlike Qt's button flags: Qt::LeftButton is 1, which would
// read as MIDDLE here, so buttons must be mapped and not cast.
enum MouseKeyType : int32_t { MOUSE_KEY_RIGHT = 0, MOUSE_KEY_MIDDLE = 1, MOUSE_KEY_LEFT = 2 };
enum KeyboardActionType : int32_t { KEYBOARD_ACTION_UP = 0, KEYBOARD_ACTION_DOWN = 1 };
enum TouchActionType : int32_t { TOUCH_ACTION_UP = 0, TOUCH_ACTION_DOWN = 1, TOUCH_ACTION_MOVE = 2 };

enum PointerColorType : int32_t { POINTER_COLOR_RED = 0, POINTER_COLOR_GREEN = 1, POINTER_COLOR_BLUE = 2, POINTER_COLOR_YELLOW = 3 };
enum AnnotationPenEvent : int32_t { ANNOTATION_PEN_UP = 0, ANNOTATION_PEN_DOWN = 1, ANNOTATION_PEN_MOVE = 2 };

// A default record is not neutral in every field: type, audio and position say none, but state 0
// already reads as online, so whoever fills it must set state.
struct ModerationSessionInfo {
    std::string sessionId;  // decimal text as received
    ModerationSessionType type = MODERATION_SESSION_NONE;
    int32_t state = 0;  // 0 online, 1 playing, 2 paused
    int32_t audio = 2;  // 0 sound on, 1 muted, 2 neither
    bool focus = false;
    ModerationPosition position = MODERATION_POSITION_NONE;
};

struct ModerationClientInfo {
    std::string clientName;
    std::string clientId;  // decimal text as received
    // Nothing here ties this flag to the sessions list, which may be empty; the code that fills
    // the record has to keep them consistent.
    bool clientStreaming = false;
    std::vector<ModerationSessionInfo> sessions;
};

}  // namespace wcpsourceprovider
