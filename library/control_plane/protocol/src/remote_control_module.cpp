/*
 * Carries remote control of a screen and its input over JSON-RPC, with the client half and the
 * server half in one class. A client sends open, setup, close or state sync, and the reply comes
 * back through the response handler, which turns it into an up-call. On the server a request is
 * parked in a pending slot before the up-call, and the matching report method later answers it
 * from that slot. Setup decides which input kinds each side may send: the server raises its flags
 * when it builds the setup reply, the client when it reads it. Event notifications are then tested
 * against those flags before they go out. Word tables translate between the numeric codes in the
 * records and the words on the wire, in both directions.
 */
#include "protocol/remote_control_module.h"

#include <cstring>
#include <optional>

#include "protocol/basic_module.h"
#include "protocol/method_table.h"
#include "protocol/protocol.h"
#include "protocol/word_table.h"

namespace wirelesscollaborationprotocol {

// These names, and the keys and words after them, are the exact text on the wire. Both halves of
// the class use the same constants, so changing one here moves sender and receiver together, but a
// peer running other code still expects the old text.
const std::string RemoteControlModule::METHOD_REMOTE_CONTROL_OPEN = "RemoteControl.Open";
const std::string RemoteControlModule::METHOD_REMOTE_CONTROL_CLOSE = "RemoteControl.Close";
const std::string RemoteControlModule::METHOD_REMOTE_CONTROL_STATESYNC = "RemoteControl.StateSync";
const std::string RemoteControlModule::METHOD_REMOTE_CONTROL_SETUP = "RemoteControl.Setup";
const std::string RemoteControlModule::METHOD_REMOTE_CONTROL_EVENT = "RemoteControl.Event";
const std::string RemoteControlModule::METHOD_REMOTE_CONTROL_STATE_NOTIFY = "RemoteControl.StateNotify";
const std::string RemoteControlModule::METHOD_REMOTE_CONTROL_CONTROL_AREA_NOTIFY = "RemoteControl.ControlAreaNotify";
const std::string RemoteControlModule::PARAM_CLIENT_ID = "ClientID";
const std::string RemoteControlModule::PARAM_SESSION_ID = "SessionID";
const std::string RemoteControlModule::PARAM_IS_ACCEPT = "IsAccept";
const std::string RemoteControlModule::PARAM_REJECTION_CODE = "RejectCode";
const std::string RemoteControlModule::PARAM_MODULES = "Modules";
// The spelling of this key is part of the protocol: the setup reply and the control area
// notification are both written and read with it, so correcting it would make peers miss the
// height.
const std::string RemoteControlModule::PARAM_SOURCE_SCREEN_HIGHT = "SourceScreenHight";
const std::string RemoteControlModule::PARAM_SOURCE_SCREEN_WIDTH = "SourceScreenWidth";
const std::string RemoteControlModule::PARAM_SMARTCONTROL_STATE = "SmartControlState";
const std::string RemoteControlModule::PARAM_MOUSE_EVENT = "MouseEvent";
const std::string RemoteControlModule::PARAM_KEYBOARD_EVENT = "KeyboardEvent";
const std::string RemoteControlModule::PARAM_TOUCH_EVENT = "TouchEvent";
const std::string RemoteControlModule::PARAM_MOUSE_ACTION = "MouseAction";
const std::string RemoteControlModule::PARAM_MOUSE_KEY = "MouseKey";
const std::string RemoteControlModule::PARAM_KEYBOARD_ACTION = "KeyboardAction";
const std::string RemoteControlModule::PARAM_KEYBOARD_KEY_CODE = "KeyCode";
const std::string RemoteControlModule::PARAM_TOUCH_ACTION = "TouchAction";
const std::string RemoteControlModule::PARAM_TOUCH_NUMBER_OF_POINT = "NumberOfPoint";
const std::string RemoteControlModule::PARAM_X = "x";
const std::string RemoteControlModule::PARAM_Y = "y";
const std::string RemoteControlModule::PARAM_REMOTE_TEXT_EVENT = "RemoteTextEvent";
const std::string RemoteControlModule::PARAM_REMOTE_TEXT_CONTENT = "RemoteTextContent";
const std::string RemoteControlModule::PARAM_COMMAND_EVENT = "CommandEvent";
const std::string RemoteControlModule::PARAM_COMMAND_ACTION = "CommandAction";
// The plain words name input the server may send, and the simulator words name input the client
// may send. Both kinds travel in the same "Modules" array.
const std::string RemoteControlModule::VALUE_MODULES_MOUSE = "mouse";
const std::string RemoteControlModule::VALUE_MODULES_KEYBOARD = "keyboard";
const std::string RemoteControlModule::VALUE_MODULES_TOUCH = "touch";
const std::string RemoteControlModule::VALUE_MODULES_SIMULATOR_MOUSE = "simulator_mouse";
const std::string RemoteControlModule::VALUE_MODULES_SIMULATOR_KEYBOARD = "simulator_keyboard";
const std::string RemoteControlModule::VALUE_MODULES_SIMULATOR_TOUCH = "simulator_touch";
const std::string RemoteControlModule::VALUE_MODULES_REMOTE_TEXT = "remote_text";
const std::string RemoteControlModule::VALUE_MODULES_SIMULATOR_REMOTE_TEXT = "simulator_remote_text";
const std::string RemoteControlModule::VALUE_MODULES_COMMAND = "command";
const std::string RemoteControlModule::VALUE_ACTION_UP = "up";
const std::string RemoteControlModule::VALUE_ACTION_DOWN = "down";
const std::string RemoteControlModule::VALUE_ACTION_MOVE = "move";
const std::string RemoteControlModule::VALUE_ACTION_SCROLL = "scroll";
const std::string RemoteControlModule::VALUE_MOUSE_KEY_RIGHT = "right";
const std::string RemoteControlModule::VALUE_MOUSE_KEY_MIDDLE = "middle";
const std::string RemoteControlModule::VALUE_MOUSE_KEY_LEFT = "left";
const std::string RemoteControlModule::VALUE_DISPLAY_KEYBOARD = "display_keyboard";
const std::string RemoteControlModule::VALUE_HIDE_KEYBOARD = "hide_keyboard";
const std::string RemoteControlModule::VALUE_REJECT_MAX_DEVICES_REACHED = "RejectMaxDevicesReached";

namespace {

using Json = nlohmann::json;
using Self = RemoteControlModule;

// Each code is the value the host's records carry for the word.
const WordOf<int32_t> kMouseActions[] = {
    {0, &Self::VALUE_ACTION_UP}, {1, &Self::VALUE_ACTION_DOWN}, {2, &Self::VALUE_ACTION_MOVE},
    {3, &Self::VALUE_ACTION_SCROLL}};
// The right button is code 0: receivers count the buttons from the right.
const WordOf<int32_t> kMouseKeys[] = {
    {0, &Self::VALUE_MOUSE_KEY_RIGHT}, {1, &Self::VALUE_MOUSE_KEY_MIDDLE}, {2, &Self::VALUE_MOUSE_KEY_LEFT}};
// Keyboard keys know only up and down, so a keyboard event with "move", or with code 2, is refused
// although the mouse table accepts both.
const WordOf<int32_t> kKeyboardActions[] = {{0, &Self::VALUE_ACTION_UP}, {1, &Self::VALUE_ACTION_DOWN}};
// The codes agree with the mouse table as far as move. Code 3, scroll, has no entry here, so a
// touch event that carries it is refused.
const WordOf<int32_t> kTouchActions[] = {
    {0, &Self::VALUE_ACTION_UP}, {1, &Self::VALUE_ACTION_DOWN}, {2, &Self::VALUE_ACTION_MOVE}};
// Here 0 shows the keyboard and 1 hides it, so these codes share nothing with the up and down
// codes of the tables above.
const WordOf<int32_t> kCommandActions[] = {{0, &Self::VALUE_DISPLAY_KEYBOARD}, {1, &Self::VALUE_HIDE_KEYBOARD}};
// Read in both directions: moduleWord looks up the word for a code and modulesFrom the code for a
// word. A module without a row here is left out when a list is sent and skipped when one is
// received.
const WordOf<int32_t> kModuleWords[] = {
    {REMOTE_CONTROL_MODULE_MOUSE, &Self::VALUE_MODULES_MOUSE},
    {REMOTE_CONTROL_MODULE_KEYBOARD, &Self::VALUE_MODULES_KEYBOARD},
    {REMOTE_CONTROL_MODULE_TOUCH, &Self::VALUE_MODULES_TOUCH},
    {REMOTE_CONTROL_MODULE_SIMULATOR_MOUSE, &Self::VALUE_MODULES_SIMULATOR_MOUSE},
    {REMOTE_CONTROL_MODULE_SIMULATOR_KEYBOARD, &Self::VALUE_MODULES_SIMULATOR_KEYBOARD},
    {REMOTE_CONTROL_MODULE_SIMULATOR_TOUCH, &Self::VALUE_MODULES_SIMULATOR_TOUCH},
    {REMOTE_CONTROL_MODULE_REMOTE_TEXT, &Self::VALUE_MODULES_REMOTE_TEXT},
    {REMOTE_CONTROL_MODULE_SIMULATOR_REMOTE_TEXT, &Self::VALUE_MODULES_SIMULATOR_REMOTE_TEXT},
    {REMOTE_CONTROL_MODULE_COMMAND, &Self::VALUE_MODULES_COMMAND}};

// Known sub-module words of a "Modules" array, in the order received; anything else is skipped.
std::vector<RemoteControlModuleName> modulesFrom(const Json& array) {
    // Duplicates are kept, since nothing compares a word with the earlier ones. For example
    // ["mouse", "pen", "touch", "mouse"] gives mouse, touch, mouse.
    std::vector<RemoteControlModuleName> modules;
    for (const Json& element : array) {
        auto word = json::asString(&element);
        if (!word) continue;
        // The cast is sound because the code comes from a row of kModuleWords, and those rows are
        // filled from the enumerators themselves.
        if (auto code = valueOf(kModuleWords, *word)) modules.push_back(static_cast<RemoteControlModuleName>(*code));
    }
    return modules;
}

// Screen sizes travel as numbers; a negative one is not a size.
std::optional<uint32_t> screenSize(const Json& object, const std::string& key) {
    // The value is read as signed so that the sign can be tested before the cast. Cast unchecked,
    // -1 would turn into a width of 4294967295.
    auto value = json::asInt32(json::member(object, key));
    if (!value || *value < 0) return std::nullopt;
    return static_cast<uint32_t>(*value);
}

// The longest prefix of text that fits capacity - 1 bytes without splitting a UTF-8 sequence.
size_t fittingLength(const std::string& text, size_t capacity) {
    // One byte is kept back for the closing NUL. The capacity must be at least 1, because capacity
    // - 1 would wrap round for 0.
    size_t length = text.size() < capacity ? text.size() : capacity - 1;
    // A text that fits whole is returned here, which also keeps the loop below from looking at the
    // position just past its end.
    if (length == text.size()) return length;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    // The loop steps back while the first byte to be cut off is a continuation byte, so the cut
    // lands before a lead byte. With capacity 8 and "abcdef" followed by a two-byte character, the
    // length starts at 7, byte 7 is a continuation, and the result is 6: the character is dropped
    // whole.
    return length;
}

// Passed to sendClientRequest by the four client calls, as the log level and text for a call made
// on the wrong side. kNotServer does the same for the report methods through answerPending.
const Module::SideRefusal kNotClient{Platform::WCP_LOG_ERROR, "role not client"};
const Module::SideRefusal kNotServer{Platform::WCP_LOG_ERROR, "role not server"};

}  // namespace

// Gives null for a code without a row in kModuleWords, so callers have to test the pointer before
// they use the word.
const std::string* RemoteControlModule::moduleWord(int module) { return wordOf(kModuleWords, module); }

// The side is not settled at construction. Methods that depend on it ask connectionRole() at the
// time of the call.
RemoteControlModule::RemoteControlModule(Platform* platform, Protocol* protocol, Role)
    : Module("RemoteControl", platform, protocol) {
    logEnter("RemoteControlModule");
    logExit("RemoteControlModule");
}

RemoteControlModule::~RemoteControlModule() {
    logEnter("~RemoteControlModule");
    // These are the four slots that jsonRequestMessageHandler fills and the report methods answer
    // from. They are cleared while the rest of the object still exists.
    mPending.clear(mOpenRequest, mCloseRequest, mSetupRequest, mStateSyncRequest);
    logExit("~RemoteControlModule");
}

// The pointer is kept without taking ownership, so the handler must outlive its use here or be
// replaced by null first. With null, messages are still parsed and flags still change; only the
// up-calls are left out.
void RemoteControlModule::setModuleFunctionHandler(RemoteControlModuleCallbackFunctionHandler* handler) {
    logEnter("setModuleFunctionHandler");
    mModuleFunctionHandler = handler;
    logExit("setModuleFunctionHandler");
}

// ---- client half -------------------------------------------------------------------------------

int RemoteControlModule::open(int clientId, int sessionId) {
    // Both ids travel as decimal text, because the receiving side reads them with getString and
    // ignores a request whose ids are not strings. The answer arrives later in handleOpenResponse.
    return sendClientRequest(kNotClient, "open", METHOD_REMOTE_CONTROL_OPEN,
                             Json{{PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_SESSION_ID, toDecimal(sessionId)}});
}

int RemoteControlModule::close(int clientId, int sessionId) {
    // The reply to this request carries no ids, so handleCloseResponse takes them back out of the
    // parameters sent here.
    return sendClientRequest(kNotClient, "close", METHOD_REMOTE_CONTROL_CLOSE,
                             Json{{PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_SESSION_ID, toDecimal(sessionId)}});
}

// Asks the server for a set of modules. The parameters come from a builder instead of a ready
// object, so that the checks and the flag changes belong to the sending step, and the builder can
// call the request off by returning nullopt.
int RemoteControlModule::setup(int clientId, int sessionId, std::vector<RemoteControlModuleName> modules) {
    return sendClientRequest(kNotClient, "setup", METHOD_REMOTE_CONTROL_SETUP, [&]() -> std::optional<Json> {
        // Tested before any flag is touched, so a call with an empty list leaves the grants of an
        // earlier setup in force.
        if (modules.empty()) {
            logLine(Platform::WCP_LOG_ERROR, "setup", "setup sub module parameter size is 0!");
            return std::nullopt;
        }
        // What this side may send is granted anew by the reply to this setup.
        mMouseSimulatorEnabled = false;
        // From here until the reply is read, the client's mouse, keyboard, touch and text events
        // are refused by eventKindPermitted.
        mKeyboardSimulatorEnabled = false;
        mTouchSimulatorEnabled = false;
        mRemoteTextSimulatorEnabled = false;
        Json words = Json::array();
        for (RemoteControlModuleName module : modules) {
            // A code without a word is dropped from the list instead of failing the call. If no
            // code has a word, the request still goes out with an empty array.
            if (const std::string* word = moduleWord(module)) words.push_back(*word);
        }
        return Json{{PARAM_CLIENT_ID, toDecimal(clientId)},
                    {PARAM_SESSION_ID, toDecimal(sessionId)},
                    {PARAM_MODULES, words}};
    });
}

// Asks for the state of a client as a whole, so no session id is sent. The request handler makes
// the matching exception and accepts this method without one.
int RemoteControlModule::stateSync(int clientId) {
    return sendClientRequest(kNotClient, "stateSync", METHOD_REMOTE_CONTROL_STATESYNC,
                             Json{{PARAM_CLIENT_ID, toDecimal(clientId)}});
}

int RemoteControlModule::jsonResponseMessageHandler(std::shared_ptr<jsonrpcpp::Response> response,
                                                    std::shared_ptr<jsonrpcpp::Request> request) {
    // Both pointers are needed: a JSON-RPC response does not name its method, so the request it
    // answers decides which handler reads it.
    return runHandler(Inbound::Reply, response && request, [&]() -> int {
        const std::string& method = request->method();
        // Stays 0 when the method is none of the four, so a reply to some other request counts as
        // not handled.
        int handled = 0;
        if (method == METHOD_REMOTE_CONTROL_OPEN) {
            handled = handleOpenResponse(*response, *request);
        } else if (method == METHOD_REMOTE_CONTROL_CLOSE) {
            handled = handleCloseResponse(*response, *request);
        } else if (method == METHOD_REMOTE_CONTROL_SETUP) {
            handled = handleSetupResponse(*response);
        } else if (method == METHOD_REMOTE_CONTROL_STATESYNC) {
            handled = handleStateSyncResponse(*response);
        }
        return handled;
    });
}

// Accepts two shapes of answer: an object with "IsAccept" and perhaps a reject code, or a bare
// string in which "OK" means accepted. The ids are taken from the request, because the reply that
// reportOpenSuccess or reportOpenFailure builds does not repeat them.
int RemoteControlModule::handleOpenResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    RemoteControlOpenResponseParm parm;
    parm.id = response.id().int_id();
    parm.clientId = json::getString(request.params(), PARAM_CLIENT_ID).value_or("");
    parm.sessionId = json::getString(request.params(), PARAM_SESSION_ID).value_or("");
    const Json& result = response.result();
    // An absent key and a key of the wrong type must stay apart: absent leads on to the bare
    // string form, while a wrong type makes the whole reply invalid. The key is BasicModule's
    // constant, whereas the reports write this class's own, so both must hold the same text.
    const json::Read accepted = json::readOptional(result, BasicModule::PARAM_IS_ACCEPT, parm.isAccept);
    if (accepted != json::Read::Absent) {
        // The reject code is optional, so only a wrong type counts against it. It is read after
        // the acceptance flag has passed its own check.
        if (accepted == json::Read::WrongType ||
            json::readOptional(result, PARAM_REJECTION_CODE, parm.rejectCode) == json::Read::WrongType) {
            logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "Invalid open response.");
            return 0;
        }
    } else {
        // An object without "IsAccept" also ends up here and fails as not being a string.
        auto text = json::asString(&result);
        if (!text) {
            logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "Invalid open response.");
            return 0;
        }
        // Any other string is a refusal, not an error: "Busy" gives isAccept false and is still
        // passed to the handler, with the reject code left as the record was created.
        parm.isAccept = *text == "OK";
    }
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->openResponse(parm);
    return 1;
}

int RemoteControlModule::handleCloseResponse(const jsonrpcpp::Response& response, const jsonrpcpp::Request& request) {
    // Any string counts as a completed close; its text is not compared with "OK". An object or a
    // number is invalid.
    if (!response.result().is_string()) {
        logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "Invalid close response.");
        return 0;
    }
    RemoteControlCloseResponseParm parm;
    parm.id = response.id().int_id();
    parm.clientId = json::getString(request.params(), PARAM_CLIENT_ID).value_or("");
    parm.sessionId = json::getString(request.params(), PARAM_SESSION_ID).value_or("");
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->closeResponse(parm);
    return 1;
}

// Reads what the server granted and raises the client's simulator flags from it. Unlike the open
// and close replies, this one carries both ids itself, so the request is not needed.
int RemoteControlModule::handleSetupResponse(const jsonrpcpp::Response& response) {
    const Json& result = response.result();
    for (const std::string* key : {&PARAM_MODULES, &PARAM_CLIENT_ID, &PARAM_SESSION_ID, &PARAM_SOURCE_SCREEN_HIGHT,
                                   &PARAM_SOURCE_SCREEN_WIDTH}) {
        // A missing key ends the handling without a log line, whereas a key that is present with
        // an unusable value is logged further down.
        if (json::member(result, *key) == nullptr) return 0;
    }
    const Json* modules = json::getArray(result, PARAM_MODULES);
    auto clientId = json::getString(result, PARAM_CLIENT_ID);
    auto sessionId = json::getString(result, PARAM_SESSION_ID);
    auto height = screenSize(result, PARAM_SOURCE_SCREEN_HIGHT);
    auto width = screenSize(result, PARAM_SOURCE_SCREEN_WIDTH);
    // The whole reply is checked before the record is filled or a flag is raised, so a reply with,
    // say, a negative width grants nothing.
    if (modules == nullptr || !clientId || !sessionId || !height || !width) {
        logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "Invalid setup response.");
        return 0;
    }
    RemoteControlSetupResponseParm parm;
    parm.id = response.id().int_id();
    parm.clientId = *clientId;
    parm.sessionId = *sessionId;
    parm.modules = modulesFrom(*modules);
    parm.sourceScreenHeight = *height;
    parm.sourceScreenWidth = *width;
    // Flags are only raised here, never lowered, which relies on setup() having cleared them. If a
    // first setup granted the mouse and a second grants only touch, the mouse flag would otherwise
    // survive. The plain module words raise nothing on this side, as they stand for what the
    // server may send.
    for (RemoteControlModuleName module : parm.modules) {
        if (module == REMOTE_CONTROL_MODULE_SIMULATOR_MOUSE) mMouseSimulatorEnabled = true;
        if (module == REMOTE_CONTROL_MODULE_SIMULATOR_KEYBOARD) mKeyboardSimulatorEnabled = true;
        if (module == REMOTE_CONTROL_MODULE_SIMULATOR_TOUCH) mTouchSimulatorEnabled = true;
        if (module == REMOTE_CONTROL_MODULE_SIMULATOR_REMOTE_TEXT) mRemoteTextSimulatorEnabled = true;
    }
    // The flags are already up at this point, so the handler may start sending events from inside
    // the up-call.
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->setupResponse(parm);
    return 1;
}

// Takes the client id from the result and not from the request. As with setup, a missing key is
// passed over without a log line and a wrong type is logged.
int RemoteControlModule::handleStateSyncResponse(const jsonrpcpp::Response& response) {
    const Json& result = response.result();
    if (json::member(result, PARAM_SMARTCONTROL_STATE) == nullptr || json::member(result, PARAM_CLIENT_ID) == nullptr) {
        return 0;
    }
    auto state = json::getBool(result, PARAM_SMARTCONTROL_STATE);
    auto clientId = json::getString(result, PARAM_CLIENT_ID);
    if (!state || !clientId) {
        logLine(Platform::WCP_LOG_ERROR, "jsonResponseMessageHandler", "Invalid state sync response.");
        return 0;
    }
    RemoteControlStateSyncResponeParm parm{response.id().int_id(), *clientId, *state};
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->stateSyncResponse(parm);
    return 1;
}

// Routes a notification by its method name to one of three handlers. An unknown name returns 1,
// unlike an unknown method in the response or request handler, which returns 0.
int RemoteControlModule::jsonNotificationMessageHandler(std::shared_ptr<jsonrpcpp::Notification> notification) {
    return runHandler(Inbound::Notification, notification != nullptr, [&]() -> int {
        using Handler = int (RemoteControlModule::*)(const jsonrpcpp::Parameter&);
        // Adding a notification takes one row here and a member function of the Handler type. The
        // rows point to the name constants instead of copying them.
        static const MethodEntry<Handler> kNotifications[] = {
            {&METHOD_REMOTE_CONTROL_EVENT, &RemoteControlModule::handleEventNotification},
            {&METHOD_REMOTE_CONTROL_STATE_NOTIFY, &RemoteControlModule::handleStateNotification},
            {&METHOD_REMOTE_CONTROL_CONTROL_AREA_NOTIFY, &RemoteControlModule::handleControlAreaNotification},
        };
        // Other notifications are not this module's to refuse: ignored.
        const Handler* handler = handlerOf(kNotifications, notification->method());
        // The handler variable points at a table entry that itself holds a member function
        // pointer. One star fetches the entry and the arrow-star then calls it on this object.
        return handler == nullptr ? 1 : (this->**handler)(notification->params());
    });
}

// Turns an event message into one record for the handler. It checks the addressee, finds which
// kind of event the message carries, makes sure that kind's keys are present, and then converts
// the values. A message without ids returns 1 as not meant for this module; one that is addressed
// but malformed returns 0.
int RemoteControlModule::handleEventNotification(const jsonrpcpp::Parameter& params) {
    static const char* const kOperation = "jsonNotificationMessageHandler";
    const Json* clientValue = json::member(params, PARAM_CLIENT_ID);
    const Json* sessionValue = json::member(params, PARAM_SESSION_ID);
    if (clientValue == nullptr || sessionValue == nullptr) return 1;  // not addressed to a session: ignored
    auto clientId = json::asString(clientValue);
    auto sessionId = json::asString(sessionValue);
    // The ids are present here, so a failure means they are not strings. That is an error, unlike
    // a missing id.
    if (!clientId || !sessionId) {
        logLine(Platform::WCP_LOG_ERROR, kOperation, "Invalid client or session ID of the remote control event");
        return 0;
    }

    RemoteControlEventNotificationParm parm;
    parm.clientId = *clientId;
    parm.sessionId = *sessionId;

    // The first event member present wins; a further one is ignored.
    struct Kind {
        // Key of the nested object that holds the event, such as "MouseEvent". Its presence is
        // what identifies the kind.
        const std::string* member;
        // Chooses the case of the switch below and becomes the event type in the record.
        RemoteControlModuleName type;
        // Keys that must all be present inside the nested object before any of them is converted.
        std::vector<const std::string*> keys;
    };
    static const Kind kKinds[] = {
        {&PARAM_MOUSE_EVENT, REMOTE_CONTROL_MODULE_MOUSE, {&PARAM_MOUSE_ACTION, &PARAM_MOUSE_KEY, &PARAM_X, &PARAM_Y}},
        {&PARAM_KEYBOARD_EVENT, REMOTE_CONTROL_MODULE_KEYBOARD, {&PARAM_KEYBOARD_ACTION, &PARAM_KEYBOARD_KEY_CODE}},
        {&PARAM_TOUCH_EVENT, REMOTE_CONTROL_MODULE_TOUCH,
         {&PARAM_TOUCH_ACTION, &PARAM_TOUCH_NUMBER_OF_POINT, &PARAM_X, &PARAM_Y}},
        {&PARAM_REMOTE_TEXT_EVENT, REMOTE_CONTROL_MODULE_REMOTE_TEXT, {&PARAM_REMOTE_TEXT_CONTENT}},
        {&PARAM_COMMAND_EVENT, REMOTE_CONTROL_MODULE_COMMAND, {&PARAM_COMMAND_ACTION}},
    };
    // Set together with the event pointer: once a kind is found, the event is not null.
    const Kind* kind = nullptr;
    const Json* event = nullptr;
    // The order of the table decides, not the order in the message. If both "TouchEvent" and
    // "MouseEvent" are present, the mouse row comes first and the touch event is dropped.
    for (const Kind& candidate : kKinds) {
        event = json::member(params, *candidate.member);
        if (event != nullptr) {
            kind = &candidate;
            break;
        }
    }
    if (kind == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, kOperation, "Can't find the remote control event");
        return 0;
    }
    // Presence is tested apart from type, so a missing key is logged as lost while a value of the
    // wrong type gets its own message from the lambdas below.
    for (const std::string* key : kind->keys) {
        if (json::member(*event, *key) == nullptr) {
            logLine(Platform::WCP_LOG_ERROR, kOperation, "lost some parameters");
            return 0;
        }
    }
    // Tells the receiver which of the record's event members has been filled in.
    parm.eventType = kind->type;

    // Texts and numbers of the event, checked before anything is stored.
    auto word = [&](const std::string& key, const auto& table, const char* what) -> std::optional<int32_t> {
        // Looks up one word of the event in the given table. A value that is not text and a text
        // without a row are logged differently, but both give nullopt, and the caller then drops
        // the event.
        auto text = json::getString(*event, key);
        if (!text) {
            logLine(Platform::WCP_LOG_ERROR, kOperation, "not handle this %s of another type", what);
            return std::nullopt;
        }
        auto code = valueOf(table, *text);
        if (!code) logLine(Platform::WCP_LOG_ERROR, kOperation, "not handle this %s %s", what, text->c_str());
        return code;
    };
    auto number = [&](const std::string& key) -> std::optional<int32_t> {
        auto value = json::getInt32(*event, key);
        if (!value) logLine(Platform::WCP_LOG_ERROR, kOperation, "%s is not a 32-bit integer", key.c_str());
        return value;
    };

    // Each case gathers its values in locals and returns at the first bad one, so the handler does
    // not get a half-filled event.
    switch (kind->type) {
        case REMOTE_CONTROL_MODULE_MOUSE: {
            auto action = word(PARAM_MOUSE_ACTION, kMouseActions, "mouse action");
            if (!action) return 0;
            auto key = word(PARAM_MOUSE_KEY, kMouseKeys, "mouse key");
            if (!key) return 0;
            auto x = number(PARAM_X);
            // y is read only if x was good, so one bad coordinate causes one log line, and testing
            // y alone covers both.
            auto y = x ? number(PARAM_Y) : std::nullopt;
            if (!y) return 0;
            // All four values are 32-bit integers, so a changed order would still compile. It must
            // stay action, key, x, y.
            parm.mouseEvent = {*action, *key, *x, *y};
            break;
        }
        case REMOTE_CONTROL_MODULE_KEYBOARD: {
            auto action = word(PARAM_KEYBOARD_ACTION, kKeyboardActions, "keyboard action");
            if (!action) return 0;
            auto keyCode = number(PARAM_KEYBOARD_KEY_CODE);
            if (!keyCode) return 0;
            parm.keyboardEvent = {*action, *keyCode};
            break;
        }
        case REMOTE_CONTROL_MODULE_TOUCH: {
            auto action = word(PARAM_TOUCH_ACTION, kTouchActions, "touch action");
            if (!action) return 0;
            auto points = number(PARAM_TOUCH_NUMBER_OF_POINT);
            // The same chain as for the mouse, one link longer: the point count, then x, then y. A
            // bad count leaves both coordinates empty, and the single test on y catches it.
            auto x = points ? number(PARAM_X) : std::nullopt;
            auto y = x ? number(PARAM_Y) : std::nullopt;
            if (!y) return 0;
            parm.touchEvent = {*action, *points, *x, *y};
            break;
        }
        case REMOTE_CONTROL_MODULE_REMOTE_TEXT: {
            auto text = json::getString(*event, PARAM_REMOTE_TEXT_CONTENT);
            if (!text) {
                logLine(Platform::WCP_LOG_ERROR, kOperation, "%s is not a text", PARAM_REMOTE_TEXT_CONTENT.c_str());
                return 0;
            }
            // The text may be typed by anyone in the room: its length is logged, never its content.
            const size_t stored = fittingLength(*text, RemoteControlRemoteTextEvent::CAPACITY);
            // Zeroes the whole fixed array, so the bytes after a short text hold nothing left
            // over.
            parm.remoteTextEvent = {};
            // The stored length is at most CAPACITY - 1, which leaves room for the NUL written
            // next. The copy goes by length, so a NUL inside the text does not end it early,
            // though a reader that treats the content as a C string will stop there.
            std::memcpy(parm.remoteTextEvent.content, text->data(), stored);
            parm.remoteTextEvent.content[stored] = '\0';
            // A text that is too long is still delivered in its shortened form, and the warning is
            // the only sign of the cut.
            if (stored < text->size()) {
                logLine(Platform::WCP_LOG_WARNING, kOperation, "%s of %zu bytes cut to %zu bytes",
                        PARAM_REMOTE_TEXT_CONTENT.c_str(), text->size(), stored);
            } else {
                logLine(Platform::WCP_LOG_VERBOSE, kOperation, "%s of %zu bytes", PARAM_REMOTE_TEXT_CONTENT.c_str(),
                        stored);
            }
            break;
        }
        case REMOTE_CONTROL_MODULE_COMMAND: {
            auto action = word(PARAM_COMMAND_ACTION, kCommandActions, "command action");
            if (!action) return 0;
            parm.commandEvent = {*action};
            break;
        }
        // The five kinds in the table each have a case above, so this is reached only if a row is
        // added without one.
        default:
            return 0;
    }
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->controlEventFromNotification(parm);
    return 1;
}

int RemoteControlModule::handleStateNotification(const jsonrpcpp::Parameter& params) {
    static const char* const kOperation = "jsonNotificationMessageHandler";
    // Both keys must be present and then of the right type. The two failures are logged apart,
    // unlike in the state sync reply, where a missing key goes unlogged.
    if (json::member(params, PARAM_CLIENT_ID) == nullptr || json::member(params, PARAM_SMARTCONTROL_STATE) == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, kOperation, "Can't find the state notification");
        return 0;
    }
    auto clientId = json::getString(params, PARAM_CLIENT_ID);
    auto state = json::getBool(params, PARAM_SMARTCONTROL_STATE);
    if (!clientId || !state) {
        logLine(Platform::WCP_LOG_ERROR, kOperation, "Invalid state notification");
        return 0;
    }
    RemoteControlStateNotificationParm parm{*clientId, *state};
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->stateNotification(parm);
    return 1;
}

int RemoteControlModule::handleControlAreaNotification(const jsonrpcpp::Parameter& params) {
    static const char* const kOperation = "jsonNotificationMessageHandler";
    if (json::member(params, PARAM_CLIENT_ID) == nullptr) {
        logLine(Platform::WCP_LOG_ERROR, kOperation, "Can't find the state notification");
        return 0;
    }
    auto clientId = json::getString(params, PARAM_CLIENT_ID);
    // The screenSize helper works on plain JSON, so the parameter object is unwrapped first.
    auto height = screenSize(params.value(), PARAM_SOURCE_SCREEN_HIGHT);
    auto width = screenSize(params.value(), PARAM_SOURCE_SCREEN_WIDTH);
    if (!clientId || !height || !width) {
        logLine(Platform::WCP_LOG_ERROR, kOperation, "Invalid control area notification");
        return 0;
    }
    // Height comes before width, as in the setup reply. Both are unsigned 32-bit numbers, so the
    // compiler would not notice a swap.
    RemoteControlControlAreaNotificationParm parm{*clientId, *height, *width};
    if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->controlAreaNotification(parm);
    return 1;
}

// ---- server half -------------------------------------------------------------------------------

int RemoteControlModule::jsonRequestMessageHandler(std::shared_ptr<jsonrpcpp::Request> request) {
    // Takes a request on the server side, parks it in the slot for its kind and tells the handler.
    // No normal reply is sent from here; that is left to the report methods, which may be called
    // during the up-call or later.
    return runHandler(Inbound::Request, request != nullptr, [&]() -> int {
        static const char* const kOperation = "jsonRequestMessageHandler";
        const std::string& method = request->method();
        const bool isOpen = method == METHOD_REMOTE_CONTROL_OPEN;
        const bool isClose = method == METHOD_REMOTE_CONTROL_CLOSE;
        const bool isSetup = method == METHOD_REMOTE_CONTROL_SETUP;
        const bool isStateSync = method == METHOD_REMOTE_CONTROL_STATESYNC;
        // The method is checked before the parameters are touched. A request expects an answer, so
        // an unknown method gets an error reply, where an unknown notification is merely ignored.
        if (!isOpen && !isClose && !isSetup && !isStateSync) {
            sendErrorReply(jsonrpcpp::MethodNotFoundException(*request));
            return 0;
        }
        logLine(Platform::WCP_LOG_VERBOSE, kOperation, "%s", method.c_str());

        const jsonrpcpp::Parameter& params = request->params();
        // The handler is given the integer form of the id, while the pending slots receive the
        // complete id object of the request.
        const int32_t id = request->id().int_id();
        auto clientId = json::getString(params, PARAM_CLIENT_ID);
        auto sessionId = json::getString(params, PARAM_SESSION_ID);
        const Json* modules = json::getArray(params, PARAM_MODULES);
        // Requests without their keys are ignored: no reply, no up-call.
        if (!clientId || (!isStateSync && !sessionId) || (isSetup && modules == nullptr)) {
            return 0;
        }

        if (isOpen) {
            // The session id comes before the client id in these request records. Both are
            // strings, so swapping them would compile and pass the wrong ids on. Reading the
            // session id is sound here because the check above demands one for everything except
            // state sync.
            RemoteControlOpenRequestParm parm{id, *sessionId, *clientId};
            // The slot is filled before the up-call, so a handler that calls reportOpenSuccess
            // straight away finds the request waiting. There is one slot per kind of request, so a
            // new open takes the place of one still unanswered.
            mPending.replace(mOpenRequest, parm, request->id());
            if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->openRequest(parm);
        } else if (isClose) {
            RemoteControlCloseRequestParm parm{id, *sessionId, *clientId};
            mPending.replace(mCloseRequest, parm, request->id());
            if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->closeRequest(parm);
        } else if (isSetup) {
            // The modules pointer cannot be null here, as a setup without the array was dropped
            // above. Unknown words are skipped, so the handler may receive an empty list.
            RemoteControlSetupRequestParm parm{id, *sessionId, *clientId, modulesFrom(*modules)};
            mPending.replace(mSetupRequest, parm, request->id());
            if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->setupRequest(parm);
        } else {
            // The session id may be missing for this method, so it must not be read in this
            // branch.
            RemoteControlStateSyncRequestParm parm{id, *clientId};
            mPending.replace(mStateSyncRequest, parm, request->id());
            if (mModuleFunctionHandler != nullptr) mModuleFunctionHandler->stateSyncRequest(parm);
        }
        return 1;
    });
}

int RemoteControlModule::reportOpenSuccess(int clientId, int sessionId) {
    // Hands over the wrong-side refusal, the slot and its name, the ids the call is about, and a
    // builder for the result. The other report methods follow the same pattern.
    return answerPending(kNotServer, "reportOpenSuccess", mPending, mOpenRequest, "mOpenRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        // Lets the server past the first test in sendControlEventByNotification. It is set inside
        // the builder, so it changes only if answerPending gets as far as asking for the reply.
        mOpenSuccess = true;
        return Json{{PARAM_IS_ACCEPT, true}};
    });
}

int RemoteControlModule::reportOpenFailure(int clientId, int sessionId, std::string rejectCode) {
    return answerPending(kNotServer, "reportOpenFailure", mPending, mOpenRequest, "mOpenRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        // Also withdraws an earlier success: after a refused open the server sends no events until
        // another open is accepted.
        mOpenSuccess = false;
        return Json{{PARAM_IS_ACCEPT, false}, {PARAM_REJECTION_CODE, rejectCode}};
    });
}

int RemoteControlModule::reportClose(int clientId, int sessionId) {
    return answerPending(kNotServer, "reportClose", mPending, mCloseRequest, "mCloseRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        // Enough to stop the server's events altogether. The per-module flags keep their values,
        // but they are not consulted while this one is false.
        mOpenSuccess = false;
        // The client accepts only a string as the result of a close. The round brackets matter,
        // because with braces the JSON library may build a one-element array instead.
        return Json("OK");
    });
}

// Answers a setup with the granted modules and the screen size, and sets what the server itself
// may send. For the modules mouse and simulator touch, the server may then send mouse events, and
// the client may send touch events once it has read the reply.
int RemoteControlModule::reportSetup(int clientId, int sessionId, std::vector<RemoteControlModuleName> modules,
                                     uint32_t sourceScreenHeight, uint32_t sourceScreenWidth) {
    return answerPending(kNotServer, "reportSetup", mPending, mSetupRequest, "mSetupRequest",
                         {clientId, "session ID", sessionId}, [&](const auto&) -> Json {
        Json words = Json::array();
        for (RemoteControlModuleName module : modules) {
            if (const std::string* word = moduleWord(module)) words.push_back(*word);
        }
        // Each setup replaces the earlier grants completely; a module left out of the new list is
        // switched off.
        mMouseEnabled = false;
        mKeyboardEnabled = false;
        mTouchEnabled = false;
        mRemoteTextEnabled = false;
        mCommandEnabled = false;
        // Simulator modules raise nothing here. They only travel in the reply, where
        // handleSetupResponse turns them into the client's flags.
        for (RemoteControlModuleName module : modules) {
            if (module == REMOTE_CONTROL_MODULE_MOUSE) mMouseEnabled = true;
            if (module == REMOTE_CONTROL_MODULE_KEYBOARD) mKeyboardEnabled = true;
            if (module == REMOTE_CONTROL_MODULE_TOUCH) mTouchEnabled = true;
            if (module == REMOTE_CONTROL_MODULE_REMOTE_TEXT) mRemoteTextEnabled = true;
            if (module == REMOTE_CONTROL_MODULE_COMMAND) mCommandEnabled = true;
        }
        // The client drops the reply if any of these five keys is missing. The ids go out as text
        // and the sizes as numbers, which is how they are read back.
        return Json{{PARAM_MODULES, words},
                    {PARAM_CLIENT_ID, toDecimal(clientId)},
                    {PARAM_SESSION_ID, toDecimal(sessionId)},
                    {PARAM_SOURCE_SCREEN_HIGHT, sourceScreenHeight},
                    {PARAM_SOURCE_SCREEN_WIDTH, sourceScreenWidth}};
    });
}

int RemoteControlModule::reportState(int clientId, bool smartControlState) {
    // A state sync has no session, so the pending request is identified by the client id alone.
    return answerPending(kNotServer, "reportState", mPending, mStateSyncRequest, "mStateSyncRequest",
                         {clientId}, [&](const auto&) -> Json {
        return Json{{PARAM_CLIENT_ID, toDecimal(clientId)}, {PARAM_SMARTCONTROL_STATE, smartControlState}};
    });
}

int RemoteControlModule::stateNotify(RemoteControlStateNotificationParm& parm) {
    static const char* const kOperation = "stateNotify";
    logEnter(kOperation);
    // Only the client role is turned away here. The ids in the record are already text, so unlike
    // in the request methods they go out unconverted.
    if (connectionRole() == CLIENT) {
        logLine(Platform::WCP_LOG_ERROR, kOperation, "Remote control not open success! ");
        return 0;
    }
    sendNotification(METHOD_REMOTE_CONTROL_STATE_NOTIFY,
                     Json{{PARAM_CLIENT_ID, parm.clientId}, {PARAM_SMARTCONTROL_STATE, parm.smartControlState}});
    logExit(kOperation);
    return 1;
}

int RemoteControlModule::controlAreaNotify(RemoteControlControlAreaNotificationParm& parm) {
    static const char* const kOperation = "controlAreaNotify";
    logEnter(kOperation);
    // The same test on the role as in stateNotify. The receiving end is
    // handleControlAreaNotification, which needs all three keys sent below.
    if (connectionRole() == CLIENT) {
        logLine(Platform::WCP_LOG_ERROR, kOperation, "Remote control not open success! ");
        return 0;
    }
    sendNotification(METHOD_REMOTE_CONTROL_CONTROL_AREA_NOTIFY,
                     Json{{PARAM_CLIENT_ID, parm.clientId},
                          {PARAM_SOURCE_SCREEN_HIGHT, parm.sourceScreenHeight},
                          {PARAM_SOURCE_SCREEN_WIDTH, parm.sourceScreenWidth}});
    logExit(kOperation);
    return 1;
}

// Decides whether this side may send an event of the given kind. For mouse, keyboard, touch and
// text the role selects one of two flags: the server's, set by reportSetup, or the client's, set
// from the setup reply. The caller passes the plain kind on either side; a simulator code falls
// into the default case and is refused.
bool RemoteControlModule::eventKindPermitted(int eventType, const char* operation) {
    // Any role other than server is treated as the client side below.
    const bool server = connectionRole() == SERVER;
    bool permitted = false;
    const char* refusal = nullptr;
    switch (eventType) {
        case REMOTE_CONTROL_MODULE_MOUSE:
            permitted = server ? mMouseEnabled.load() : mMouseSimulatorEnabled.load();
            refusal = server ? "Mouse remote control not enable! " : "Mouse simulator not enable! ";
            break;
        case REMOTE_CONTROL_MODULE_KEYBOARD:
            permitted = server ? mKeyboardEnabled.load() : mKeyboardSimulatorEnabled.load();
            refusal = server ? "Keyboard remote control not enable! " : "Keyboard simulator not enable! ";
            break;
        case REMOTE_CONTROL_MODULE_TOUCH:
            permitted = server ? mTouchEnabled.load() : mTouchSimulatorEnabled.load();
            refusal = server ? "Touch remote control not enable! " : "Touch simulator not enable! ";
            break;
        case REMOTE_CONTROL_MODULE_REMOTE_TEXT:
            permitted = server ? mRemoteTextEnabled.load() : mRemoteTextSimulatorEnabled.load();
            refusal = server ? "Text remote control not enable! " : "Text simulator not enable! ";
            break;
        case REMOTE_CONTROL_MODULE_COMMAND:
            permitted = mCommandEnabled.load();
            refusal = "command module not enable! ";
            break;
        default:
            logLine(Platform::WCP_LOG_ERROR, operation, "not handle this event type %d", eventType);
            return false;
    }
    // The refusal text is set in every case that reaches this line, because the default case has
    // already returned.
    if (!permitted) logLine(Platform::WCP_LOG_ERROR, operation, "%s", refusal);
    return permitted;
}

// Checks that events of this kind may be sent, translates the codes into words and sends one
// notification. It is the counterpart of handleEventNotification and uses the same tables and
// keys, so a kind added to one has to be added to the other.
int RemoteControlModule::sendControlEventByNotification(RemoteControlEventNotificationParm& parm) {
    static const char* const kOperation = "sendControlEventByNotification";
    logEnter(kOperation);
    // Only the server tracks whether an open was accepted. A client is held back by its simulator
    // flags alone, which stay down until a setup has been granted.
    if (connectionRole() == SERVER && !mOpenSuccess) {
        logLine(Platform::WCP_LOG_ERROR, kOperation, "Remote control not open success! ");
        return 0;
    }
    if (!eventKindPermitted(parm.eventType, kOperation)) return 0;

    // Logs the code and returns 0, so a case can refuse and leave in a single statement.
    auto refuseCode = [&](const char* what, int32_t code) {
        logLine(Platform::WCP_LOG_ERROR, kOperation, "not handle this %s %d", what, code);
        return 0;
    };
    Json params{{PARAM_CLIENT_ID, parm.clientId}, {PARAM_SESSION_ID, parm.sessionId}};
    switch (parm.eventType) {
        case REMOTE_CONTROL_MODULE_MOUSE: {
            const auto& event = parm.mouseEvent;
            // A null word means the code has no row, so it is tested before it is used. Action 3
            // with key 0 goes out as "scroll" and "right".
            const std::string* action = wordOf(kMouseActions, event.action);
            if (action == nullptr) return refuseCode("mouse action", event.action);
            // A button is required for every mouse event, moves and scrolls included, as the table
            // has no code for none and the receiver insists on the key.
            const std::string* key = wordOf(kMouseKeys, event.key);
            if (key == nullptr) return refuseCode("mouse key", event.key);
            params[PARAM_MOUSE_EVENT] =
                Json{{PARAM_MOUSE_ACTION, *action}, {PARAM_MOUSE_KEY, *key}, {PARAM_X, event.x}, {PARAM_Y, event.y}};
            break;
        }
        case REMOTE_CONTROL_MODULE_KEYBOARD: {
            const auto& event = parm.keyboardEvent;
            const std::string* action = wordOf(kKeyboardActions, event.action);
            if (action == nullptr) return refuseCode("keyboard action", event.action);
            params[PARAM_KEYBOARD_EVENT] = Json{{PARAM_KEYBOARD_ACTION, *action}, {PARAM_KEYBOARD_KEY_CODE, event.keyCode}};
            break;
        }
        case REMOTE_CONTROL_MODULE_TOUCH: {
            const auto& event = parm.touchEvent;
            const std::string* action = wordOf(kTouchActions, event.action);
            if (action == nullptr) return refuseCode("touch action", event.action);
            params[PARAM_TOUCH_EVENT] = Json{{PARAM_TOUCH_ACTION, *action},
                                             {PARAM_TOUCH_NUMBER_OF_POINT, event.numberOfPoint},
                                             {PARAM_X, event.x},
                                             {PARAM_Y, event.y}};
            break;
        }
        case REMOTE_CONTROL_MODULE_REMOTE_TEXT: {
            // A caller's buffer without its NUL is still read only within the array.
            const char* content = parm.remoteTextEvent.content;
            // The length is the smaller of the first NUL's position and CAPACITY, so anything
            // stored behind a NUL is not sent.
            params[PARAM_REMOTE_TEXT_EVENT] =
                Json{{PARAM_REMOTE_TEXT_CONTENT, std::string(content, strnlen(content, RemoteControlRemoteTextEvent::CAPACITY))}};
            break;
        }
        case REMOTE_CONTROL_MODULE_COMMAND: {
            const std::string* action = wordOf(kCommandActions, parm.commandEvent.action);
            if (action == nullptr) return refuseCode("command action", parm.commandEvent.action);
            params[PARAM_COMMAND_EVENT] = Json{{PARAM_COMMAND_ACTION, *action}};
            break;
        }
        // The permission check has already refused other kinds. This return keeps a notification
        // without an event member from going out if a kind is ever permitted there but not handled
        // here.
        default:
            return 0;
    }
    // The parameters are moved out, so they must not be used after this call.
    sendNotification(METHOD_REMOTE_CONTROL_EVENT, std::move(params));
    logExit(kOperation);
    return 1;
}

// Turns an error reply into an up-call, so the handler also hears about requests that failed.
// Passing the session key makes the session id arrive as otherId in the failure record.
int RemoteControlModule::jsonErrorMessageHandler(std::shared_ptr<jsonrpcpp::ErrorResponse> error,
                                                 std::shared_ptr<jsonrpcpp::Request> request) {
    return reportFailedAnswer(error, request, connectionRole(), PARAM_SESSION_ID,
                              [&](const std::string& method, const FailedAnswer& failed) {
        if (mModuleFunctionHandler == nullptr) return;
        if (method == METHOD_REMOTE_CONTROL_OPEN) {
            // A failed open takes the same path as a refused one: not accepted, with the failure
            // reason in place of the reject code.
            RemoteControlOpenResponseParm parm{failed.id, failed.otherId, failed.clientId, false, failed.reason};
            mModuleFunctionHandler->openResponse(parm);
        } else if (method == METHOD_REMOTE_CONTROL_CLOSE) {
            // The record holds the same three ids as after an ordinary close and no reason.
            RemoteControlCloseResponseParm parm{failed.id, failed.otherId, failed.clientId};
            mModuleFunctionHandler->closeResponse(parm);
        } else if (method == METHOD_REMOTE_CONTROL_STATESYNC) {
            // A failed sync is reported as state false, the same value that a server sends for a
            // state that is off.
            RemoteControlStateSyncResponeParm parm{failed.id, failed.clientId, false};
            mModuleFunctionHandler->stateSyncResponse(parm);
        } else if (method == METHOD_REMOTE_CONTROL_SETUP) {
            // A setup response would need modules and a screen size that do not exist here, so the
            // failure goes through the general up-call. The simulator flags cleared by setup()
            // stay down.
            RequestFailedParm parm{failed.id, method, failed.clientId, failed.otherId, failed.reason};
            mModuleFunctionHandler->requestFailed(parm);
        }
    });
}

}  // namespace wirelesscollaborationprotocol
