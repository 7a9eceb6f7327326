// The moderation module's words and its life; the two halves are moderation_client.cpp (the
// sender's requests, the receiver's replies and notifications) and moderation_server.cpp (the
// receiver's side).
#include "protocol/moderation_module.h"

namespace wirelesscollaborationprotocol {

// Method names as they travel in the JSON-RPC messages. They are compared exactly, including case,
// so changing a letter stops both ends from understanding each other. Being std::string objects,
// they are built at program start, and a static initializer in another source file must not rely
// on them being ready.
const std::string ModerationModule::METHOD_MODERATION_OPEN = "Moderation.Open";
const std::string ModerationModule::METHOD_MODERATION_CLOSE = "Moderation.Close";
const std::string ModerationModule::METHOD_MODERATION_START = "Moderation.Start";
const std::string ModerationModule::METHOD_MODERATION_STOP = "Moderation.Stop";
const std::string ModerationModule::METHOD_MODERATION_ROLECHANGE = "Moderation.RoleChange";
const std::string ModerationModule::METHOD_MODERATION_SETUP = "Moderation.Setup";
// Has the same text as METHOD_MODERATION_PASSWORDCHANGE below. This name is used to recognise the
// incoming notification, the other to send the request and match its answer; a change to the wire
// word has to be made in both.
const std::string ModerationModule::METHOD_MODERATION_PASSWORD_CHANGE = "Moderation.PasswordChange";
const std::string ModerationModule::METHOD_MODERATION_LISTSYNC = "Moderation.ListSync";
const std::string ModerationModule::METHOD_MODERATION_CONTROL = "Moderation.Control";
const std::string ModerationModule::METHOD_MODERATION_PASSWORDCHANGE = "Moderation.PasswordChange";
// This name and the two after it arrive as notifications, so they are matched in
// handleNotification and have no entry in the reply table.
const std::string ModerationModule::METHOD_MODERATION_LISTNOTIFY = "Moderation.ListNotify";
const std::string ModerationModule::METHOD_MODERATION_ROLENOTIFY = "Moderation.RoleNotify";
const std::string ModerationModule::METHOD_MODERATION_REQUEST_CONTROL = "Moderation.RequestControl";

// Keys of the JSON members, shared by the code that writes a request and the code that reads an
// answer. A misspelt key does not fail to compile; it shows up as a missing member.
const std::string ModerationModule::PARAM_CLIENT_ID = "ClientID";
const std::string ModerationModule::PARAM_STATUS = "Status";
const std::string ModerationModule::PARAM_LOGIN_TYPE = "LoginType";
const std::string ModerationModule::PARAM_PASSWORD_LENGTH = "PasswordLength";
const std::string ModerationModule::PARAM_ROLE = "Role";
const std::string ModerationModule::PARAM_MODERATORNAME = "ModeratorName";
// roleChange sends either this key or the next one, never both, depending on the login type.
const std::string ModerationModule::PARAM_VERIFICATION_OF_PIN_HASH = "VerificationOfPinHash";
const std::string ModerationModule::PARAM_VERIFICATION_OF_NONE = "VerificationOfNone";
const std::string ModerationModule::PARAM_PRESENTER_ID = "PresenterID";
const std::string ModerationModule::PARAM_CLIENTS = "Clients";
const std::string ModerationModule::PARAM_CLIENT_NAME = "ClientName";
const std::string ModerationModule::PARAM_CLIENT_STREAMING = "ClientStreaming";
const std::string ModerationModule::PARAM_SESSIONS = "Sessions";
const std::string ModerationModule::PARAM_SUPPORT_TYPE = "SupportType";
const std::string ModerationModule::PARAM_SESSION_ID = "SessionID";
// Client lists name a session's type with this key, while a setup notification uses "Type". Both
// values are looked up in the same word table, kSessionTypes.
const std::string ModerationModule::PARAM_SESSION_TYPE = "SessionType";
const std::string ModerationModule::PARAM_TYPE = "Type";
const std::string ModerationModule::PARAM_SDP = "SDP";
const std::string ModerationModule::PARAM_ICE = "ICE";
const std::string ModerationModule::PARAM_AUDIO = "Audio";
const std::string ModerationModule::PARAM_ACTION = "Action";
const std::string ModerationModule::PARAM_POSITION = "Position";
const std::string ModerationModule::PARAM_FOCUS = "Focus";
const std::string ModerationModule::PARAM_STATE = "State";
const std::string ModerationModule::PARAM_PASSWORD = "Password";
const std::string ModerationModule::PARAM_NEW_PASSWORD = "NewPassword";
const std::string ModerationModule::PARAM_PERMISSION = "Permission";
const std::string ModerationModule::PARAM_TIME = "Time";

// Words that appear as member values. The code maps them to enum values through word tables, so a
// word here and its table entry have to stay in step.
const std::string ModerationModule::VALUE_STATUS_SUCCESS = "success";
const std::string ModerationModule::VALUE_STATUS_REACH_LIMIT = "reach_limit";
const std::string ModerationModule::VALUE_STATUS_INVALID_PASSWORD = "invalid_password";
const std::string ModerationModule::VALUE_STATUS_SESSION_STARTED = "session_started";
const std::string ModerationModule::VALUE_STATUS_CLIENT_DISCONNECTED = "client_disconnect";
const std::string ModerationModule::VALUE_STATUS_UNSUPPORTED_MODULE = "unsupported_module";
const std::string ModerationModule::VALUE_ROLE_ATTENDEE = "attendee";
const std::string ModerationModule::VALUE_ROLE_MODERATOR = "moderator";
const std::string ModerationModule::VALUE_ROLE_PRESENTER = "presenter";
const std::string ModerationModule::VALUE_SCREEN = "screen";
const std::string ModerationModule::VALUE_WINDOW = "window";
const std::string ModerationModule::VALUE_MEDIA = "media";
const std::string ModerationModule::VALUE_FILE = "file";
const std::string ModerationModule::VALUE_TEXT = "text";
const std::string ModerationModule::VALUE_CAMERA = "camera";
const std::string ModerationModule::VALUE_BINARY = "binary";
const std::string ModerationModule::VALUE_ANY2ANY = "any2any";
const std::string ModerationModule::VALUE_VIDEO = "video";
// Positions are digits in text form. A session that sends the JSON number 0 instead of "0" has the
// wrong type, and parseClients then refuses the list.
const std::string ModerationModule::VALUE_POSITION_0 = "0";
const std::string ModerationModule::VALUE_POSITION_1 = "1";
const std::string ModerationModule::VALUE_POSITION_2 = "2";
const std::string ModerationModule::VALUE_POSITION_3 = "3";
const std::string ModerationModule::VALUE_POSITION_AUTO = "auto";
// Focus is text as well, not a JSON boolean, in contrast to "ClientStreaming", which is read as a
// real boolean.
const std::string ModerationModule::VALUE_FOCUS_FALSE = "false";
const std::string ModerationModule::VALUE_FOCUS_TRUE = "true";
const std::string ModerationModule::VALUE_CONTROL_PAUSE = "pause";
const std::string ModerationModule::VALUE_CONTROL_RESUME = "resume";
const std::string ModerationModule::VALUE_CONTROL_MUTE = "mute";
const std::string ModerationModule::VALUE_CONTROL_UNMUTE = "unmute";
const std::string ModerationModule::VALUE_CONTROL_START = "start";
const std::string ModerationModule::VALUE_CONTROL_STOP = "stop";
const std::string ModerationModule::VALUE_CONTROL_DISCONNECT = "disconnect";
const std::string ModerationModule::VALUE_CONTROL_DISCONNECT_ALL = "disconnectall";
const std::string ModerationModule::VALUE_CONTROL_THUMBNAIL = "thumbnail";
const std::string ModerationModule::VALUE_CONTROL_LOCK = "lock";
const std::string ModerationModule::VALUE_CONTROL_UNLOCK = "unlock";
const std::string ModerationModule::VALUE_CONTROL_LOCK_ALL = "lockall";
const std::string ModerationModule::VALUE_CONTROL_UNLOCK_ALL = "unlockall";
const std::string ModerationModule::VALUE_STATE_ONLINE = "online";
const std::string ModerationModule::VALUE_STATE_PLAYING = "playing";
const std::string ModerationModule::VALUE_STATE_PAUSED = "paused";
// The same texts as the mute and unmute control words, but these describe a session's "Audio"
// while the others are an "Action" to carry out.
const std::string ModerationModule::VALUE_AUDIO_MUTE = "mute";
const std::string ModerationModule::VALUE_AUDIO_UNMUTE = "unmute";
// One word with several uses: a login type, the verification of a moderator without a password, a
// focus without a word of its own and a session type. A change here alters all of them.
const std::string ModerationModule::VALUE_NONE = "none";
const std::string ModerationModule::VALUE_PASSWORD = "password";

// No host handler is passed in. Replies and notifications that arrive while mModuleFunctionHandler
// is null are still checked, but their results are dropped, so the host should set its handler
// before sending requests.
ModerationModule::ModerationModule(Platform* platform, Protocol* protocol, Role role)
    : Module("Moderation", platform, protocol), mRole(role) {
    logEnter("ModerationModule");
    logExit("ModerationModule");
}

ModerationModule::~ModerationModule() {
    logEnter("~ModerationModule");
    // The request members are still alive here, because members are destroyed after the destructor
    // body has finished. A request member added later has to be added to this call as well.
    mPending.clear(mOpenRequest, mCloseRequest, mStartRequest, mStopRequest, mRoleChangeRequest, mListSyncRequest,
                   mControlRequest, mPasswordChangeRequest);
    logExit("~ModerationModule");
}

void ModerationModule::setModuleFunctionHandler(ModerationModuleCallbackFunctionHandler* handler) {
    logEnter("setModuleFunctionHandler");
    // The pointer is stored as given and is not deleted in the destructor, so the host keeps
    // ownership and must keep the object alive while it is set. Null is accepted and turns the
    // callbacks off, unlike MessageChannel::setCallbackFunction, which ignores it.
    mModuleFunctionHandler = handler;
    logExit("setModuleFunctionHandler");
}

}  // namespace wirelesscollaborationprotocol
