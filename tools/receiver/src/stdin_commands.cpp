/*
 * Reads command lines from standard input and carries them out on the connected senders. The
 * socket notifier wakes the reader, which gathers bytes into whole lines and offers each line
 * first to the room commands, which act once for the receiver. Any other line goes to every
 * CommandTarget in a shared list that targets join on construction and leave on destruction. Each
 * target turns the line into a protocol message for its own client, and the reader prints one
 * combined answer.
 */
#include "stdin_commands.h"

#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>
#include <optional>
#include <vector>

#include "module_servers.h"
#include "protocol/basic_module.h"
#include "protocol/json_access.h"
#include "protocol/protocol.h"
#include "protocol/streaming_module.h"

namespace testreceiver {

namespace wcp = wirelesscollaborationprotocol;

namespace {

// Created on first use, so it exists before the first target registers. It holds plain pointers
// without ownership and has no lock, so targets must be created, run and destroyed on the thread
// that reads the commands.
std::vector<CommandTarget*>& targets() {
    static std::vector<CommandTarget*> live;
    return live;
}

// The receiver half of the basic module has no operation of its own for the lock state.
void sendServerState(wcp::Protocol* protocol, const std::string& state) {
    nlohmann::json notification = {{"jsonrpc", "2.0"},
                                   {"method", wcp::BasicModule::METHOD_BASIC_SERVER_STATE},
                                   {"params", {{wcp::BasicModule::PARAM_STATE, state}}}};
    // A named string keeps the bytes given to Message alive until onMessageSend returns.
    std::string text = notification.dump();
    wcp::Message message(wcp::MESSAGE_TYPE_NOTIFICATION, text.data(), text.size());
    protocol->onMessageSend(&message);
}

// The commands for the receiver as a whole rather than for each sender; false when the line is
// none of them. Answers the line itself.
bool runRoomCommand(const std::string& line, std::string* reason) {
    std::istringstream words(line);
    std::string command, presenter, where;
    words >> command;
    if (command == "drop-moderator") {
        bool done = dropModerator(reason);
        if (done) printf("command done: %s\n", line.c_str());
        else printf("command refused: %s: %s\n", line.c_str(), reason->c_str());
        fflush(stdout);
        return true;
    }
    if (command != "place") return false;
    words >> presenter >> where;
    // "off" becomes place -1. Other text must parse as a number, otherwise at stays empty and
    // placePresenter is not called.
    auto at = where == "off" ? std::optional<int>(-1) : wcp::json::parseDecimal(where);
    bool done = !presenter.empty() && at && placePresenter(presenter, *at, reason);
    // Overwrites the reason only for a malformed line; a refusal by placePresenter keeps the
    // reason it gave.
    if (presenter.empty() || !at) *reason = "place takes a presenter id and a place (0 to 3, or off)";
    if (done) printf("command done: %s\n", line.c_str());
    else printf("command refused: %s: %s\n", line.c_str(), reason->c_str());
    fflush(stdout);
    return true;
}

}  // namespace

// Neither pointer is owned: the protocol and the module must stay valid for as long as this target
// can be run.
CommandTarget::CommandTarget(wcp::Protocol* protocol, wcp::StreamingModule* module, int clientId)
    : mProtocol(protocol), mModule(module), mClientId(clientId) {
    targets().push_back(this);
}

CommandTarget::~CommandTarget() { std::erase(targets(), this); }

// Sends the command to this one sender and prints nothing, since the caller sums up the results of
// all targets. Words beyond those a command reads are ignored. A false return always comes with a
// reason, either a specific one or "not sent".
bool CommandTarget::run(const std::string& line, std::string* reason) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    // Shared by the commands that report a stream state. Focus and position are always sent as
    // none, and a result of 1 from stateNotify counts as sent.
    auto state = [&](wcp::StreamingState value, wcp::StreamingStateChangeReason why) {
        return mModule->stateNotify(mClientId, mSessionId, value, wcp::STREAMING_FOCUS_NONE, wcp::STREAMING_POSITION_NONE,
                                    why, "") == 1;
    };
    bool sent = false;
    if (command == "open") {
        wcp::BasicRequestModuleNotificationParm parm;
        parm.clientId = std::to_string(mClientId);
        parm.modelName = "Streaming";
        parm.action = 0;
        sent = mProtocol->getBasicModule()->notificationRequestModule(parm) == 1;
    } else if (command == "request-mute" || command == "request-unmute" || command == "request-pause" ||
               command == "request-resume") {
        auto action = command == "request-mute"     ? wcp::STREAMING_CONTROL_MUTE
                      : command == "request-unmute" ? wcp::STREAMING_CONTROL_UNMUTE
                      : command == "request-pause"  ? wcp::STREAMING_CONTROL_PAUSE
                                                    : wcp::STREAMING_CONTROL_RESUME;
        sent = mModule->requestControl(mClientId, mSessionId, action) == 1;
    } else if (command == "flood") {
        // A receiver that talks without pause: state notifications back to back, paused and
        // playing in turn, each one the sender acts on.
        std::string text;
        words >> text;
        auto count = wcp::json::parseDecimal(text);
        if (!count || *count < 1 || *count > 1000000) {
            *reason = "flood takes a number of notifications (1 to 1000000)";
            return false;
        }
        sent = true;
        // Even turns send paused and odd ones playing, so a count of 3 gives paused, playing,
        // paused. The first failed send ends the loop and the command reports "not sent".
        for (int i = 0; i < *count && sent; ++i) {
            sent = state(i % 2 == 0 ? wcp::STREAMING_STATE_PAUSED : wcp::STREAMING_STATE_PLAYING,
                         wcp::STREAMING_STATE_CHANGE_REASON_NONE);
        }
    } else if (command == "hold-mute") {
        // Changed before sending, and kept even when the notification fails, so muteHeld() follows
        // the command and not its delivery.
        mMuteHeld = true;
        sent = state(wcp::STREAMING_STATE_MUTE, wcp::STREAMING_STATE_CHANGE_REASON_MUTE_IS_ON);
    } else if (command == "release-mute") {
        mMuteHeld = false;
        sent = state(wcp::STREAMING_STATE_UNMUTE, wcp::STREAMING_STATE_CHANGE_REASON_NONE);
    } else if (command == "pause" || command == "play") {
        sent = state(command == "pause" ? wcp::STREAMING_STATE_PAUSED : wcp::STREAMING_STATE_PLAYING,
                     wcp::STREAMING_STATE_CHANGE_REASON_NONE);
    } else if (command == "stop") {
        sent = state(wcp::STREAMING_STATE_STOPPED, wcp::STREAMING_STATE_CHANGE_REASON_NONE);
    } else if (command == "fullscreen") {
        std::string text;
        words >> text;
        auto id = wcp::json::parseDecimal(text);
        if (!id) {
            *reason = "fullscreen takes a client id";
            return false;
        }
        sent = mModule->notifyFullScreenLayout(mClientId, *id) == 1;
    } else if (command == "lock" || command == "unlock") {
        sendServerState(mProtocol, command == "lock" ? wcp::BasicModule::VALUE_LOCK_STATE_LOCK
                                                     : wcp::BasicModule::VALUE_LOCK_STATE_UNLOCK);
        // sendServerState returns no result, so this says the message was handed over, not that it
        // arrived.
        sent = true;
    } else if (command == "config") {
        wcp::BasicConfigSyncNotificationParm parm;
        parm.clientId = std::to_string(mClientId);
        std::string pair;
        // Pairs are split at white space, so a value cannot contain a space. The first equals sign
        // divides the pair: "3=a=b" gives id 3 the value "a=b", and "3=" gives it an empty one.
        // One bad pair refuses the whole line before anything is sent.
        while (words >> pair) {
            size_t equals = pair.find('=');
            auto id = equals == std::string::npos ? std::nullopt : wcp::json::parseDecimal(pair.substr(0, equals));
            if (!id) {
                *reason = "config takes <id>=<value> pairs";
                return false;
            }
            parm.configs[*id] = pair.substr(equals + 1);
        }
        if (parm.configs.empty()) {
            *reason = "config takes <id>=<value> pairs";
            return false;
        }
        sent = mProtocol->getBasicModule()->notificationConfigToClient(parm) == 1;
    } else if (command == "remote-event") {
        // One event of the receiver's user, as it stands (ids filled in where absent).
        std::string rest;
        std::getline(words, rest);
        // With exceptions turned off, bad or missing JSON gives a discarded value, which is not an
        // object and is refused below.
        nlohmann::json params = nlohmann::json::parse(rest, nullptr, false);
        if (!params.is_object()) {
            *reason = "remote-event takes the event's params as a JSON object";
            return false;
        }
        // Ids already in the JSON are kept, so a test can send an event under another client or
        // session. Those filled in are strings, not numbers.
        if (!params.contains("ClientID")) params["ClientID"] = std::to_string(mClientId);
        if (!params.contains("SessionID")) params["SessionID"] = std::to_string(mSessionId);
        nlohmann::json notification = {{"jsonrpc", "2.0"}, {"method", "RemoteControl.Event"}, {"params", params}};
        std::string text = notification.dump();
        wcp::Message message(wcp::MESSAGE_TYPE_NOTIFICATION, text.data(), text.size());
        mProtocol->onMessageSend(&message);
        sent = true;
    } else {
        *reason = "unknown command";
        return false;
    }
    if (!sent) *reason = "not sent";
    return sent;
}

StdinCommands::StdinCommands(QObject* parent)
    : QObject(parent), mNotifier(std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read)) {
    connect(mNotifier.get(), &QSocketNotifier::activated, this, &StdinCommands::onReadable);
}

void StdinCommands::onReadable() {
    char buffer[4096];
    ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    // Nothing was lost here; the notifier fires again when input is ready.
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) {
        // The end of the input (or none at all): nothing more will come.
        mNotifier->setEnabled(false);
        return;
    }
    // A read may stop in the middle of a line or bring several. The unfinished rest waits in
    // mPending for the next read, and a line runs only once its newline has come.
    mPending.append(buffer, static_cast<size_t>(count));
    size_t end;
    while ((end = mPending.find('\n')) != std::string::npos) {
        std::string line = mPending.substr(0, end);
        mPending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::string reason;
        // Room commands come first, so they also work while no sender is connected.
        if (runRoomCommand(line, &reason)) continue;
        int done = 0;
        bool refused = targets().empty();
        if (refused) reason = "no sender";
        // Loops over a copy, because a target that joins or leaves during a run would invalidate
        // iterators into the live list.
        for (CommandTarget* target : std::vector<CommandTarget*>(targets())) {
            if (target->run(line, &reason)) ++done;
            else refused = true;
        }
        if (refused) printf("command refused: %s: %s\n", line.c_str(), reason.c_str());
        else printf("command done: %s (%d senders)\n", line.c_str(), done);
        // Output to a pipe is buffered, so without the flush a program waiting for the answer
        // would not see it yet.
        fflush(stdout);
    }
}

}  // namespace testreceiver
