// What the receiver's own user starts, typed on standard input one command a line, for every sender
// whose Streaming module is set up:
//   open                  ask the sender to start sharing (Basic.RequestModule "Streaming" open)
//   request-mute          ask the sender to mute (Streaming.RequestControl mute)
//   request-unmute        ask the sender to unmute
//   request-pause         ask the sender to pause (Streaming.RequestControl pause)
//   request-resume        ask the sender to resume
//   hold-mute             the receiver holds the sound off (state mute, reason "MuteIsOn")
//   release-mute          the receiver lets the sound go again (state unmute, no reason)
//   fullscreen <id>       show client <id> full screen (-1: nobody)
//   pause | play          the receiver paused or resumed the stream (state paused, playing)
//   stop                  the receiver stopped the stream (state stopped)
//   flood <n>             n state notifications back to back, paused and playing in turn
//   lock | unlock         the receiver's lock state (Basic.ServerState)
//   config <id>=<value>…  a configuration update (Basic.ConfigNotify)
//   remote-event <json>   one input event of the receiver's user (RemoteControl.Event params)
//   place <id> <0..3|off> put a simulated presenter of the moderation list on a place of the split
//                         layout, or take it off (told to every sender with moderation, once)
//   drop-moderator        end the moderator's role (every sender with moderation told attendee)
// Each line is answered on standard output with "command done: <line> (<n> senders)" or
// "command refused: <line>: <reason>".
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>
#include <string>

namespace wirelesscollaborationprotocol {
class Protocol;
class StreamingModule;
}  // namespace wirelesscollaborationprotocol

namespace testreceiver {

// One sender's end of the commands; lives as long as its Streaming module server.
class CommandTarget {
public:
    CommandTarget(wirelesscollaborationprotocol::Protocol* protocol, wirelesscollaborationprotocol::StreamingModule* module,
                  int clientId);
    ~CommandTarget();
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;

    // The sender's streaming session the state notifications name.
    void setSessionId(int sessionId) { mSessionId = sessionId; }
    // Between hold-mute and release-mute the sender's unmute is answered with the mute kept.
    bool muteHeld() const { return mMuteHeld; }
    // False with a reason when the line is not a command.
    bool run(const std::string& line, std::string* reason);

private:
    wirelesscollaborationprotocol::Protocol* mProtocol;
    wirelesscollaborationprotocol::StreamingModule* mModule;
    int mClientId;
    int mSessionId = 0;
    bool mMuteHeld = false;
};

// Reads standard input; stops at its end.
class StdinCommands : public QObject {
    Q_OBJECT
public:
    explicit StdinCommands(QObject* parent = nullptr);

private:
    void onReadable();

    std::unique_ptr<QSocketNotifier> mNotifier;
    std::string mPending;
};

}  // namespace testreceiver
