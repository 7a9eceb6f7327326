// Feeds arbitrary frames to a sender engine in the working state and to a receiver engine, each
// with every optional module of the registry, over the in-memory channel pair. Nothing may crash,
// hang, leak or let an exception out of the engine.
//
// Input: frames separated by '\n'. The first byte of a frame says what to do with the rest:
//   low two bits 0: deliver it to the sender; 1: to the receiver; 2: both; 3: advance both clocks
//   by (second byte x 100) ms, so keepalives and time-outs run between frames.
// The sender has requests of the moderation, meeting and voice modules outstanding, so replies
// with ids from the first ones after the handshake reach the modules' reply handlers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol_testing/connected_pair.h"
#include "protocol/meeting_module.h"
#include "protocol/moderation_module.h"
#include "protocol/voice_module.h"

namespace wcp = wirelesscollaborationprotocol;

namespace {

const char* const kModules[] = {"Streaming",    "RemoteControl",    "RemoteStreaming", "Moderation",
                                "LaserPointer", "RemoteAnnotation", "Meeting",         "Voice"};

void sendOutstandingRequests(wcptest::ConnectedPair& pair) {
    if (auto* moderation = dynamic_cast<wcp::ModerationModule*>(pair.clientModule("Moderation"))) {
        moderation->open(12);
        moderation->start(12);
        moderation->roleChange(12, wcp::MODERATION_LOGIN_TYPE_PASSWORD, "", "pw", wcp::MODERATION_ROLE_MODERATOR);
        moderation->listSync(12);
        moderation->control(12, 7, 2, wcp::MODERATION_CONTROL_LOCK, wcp::MODERATION_FOCUS_TRUE,
                            wcp::MODERATION_POSITION_1, 1);
        moderation->passwordChange(12, wcp::MODERATION_LOGIN_TYPE_PASSWORD, "a", "b");
        moderation->stop(12);
        moderation->close(12);
    }
    if (auto* meeting = dynamic_cast<wcp::MeetingModule*>(pair.clientModule("Meeting"))) {
        meeting->open(5);
        meeting->start(5);
        meeting->hosview(wcp::MEETING_HOSTVIEW_LAYOUT_HIDE);
        wcp::MeetingPeripheralSyncRequestParm sync{0, "5"};
        meeting->peripheralSync(sync);
        meeting->stop(5);
        meeting->close(5);
    }
    if (auto* voice = dynamic_cast<wcp::VoiceModule*>(pair.clientModule("Voice"))) {
        voice->open(3, 1);
        voice->stateSync(3);
        voice->close(3, 1);
    }
    // The receiver never sees them: the input answers.
    pair.channels.dropQueued();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wcptest::ConnectedPair pair;
    if (!pair.bringUp()) __builtin_trap();  // the harness itself is broken: say so loudly
    for (const char* name : kModules) pair.addModule(name);
    sendOutstandingRequests(pair);

    std::string_view input(reinterpret_cast<const char*>(data), size);
    int frames = 0;
    while (!input.empty() && frames++ < 64) {
        size_t end = input.find('\n');
        std::string_view frame = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (frame.empty()) continue;
        const unsigned action = static_cast<unsigned char>(frame[0]) & 3u;
        const std::string payload(frame.substr(1));
        switch (action) {
            case 0: pair.toClient(payload); break;
            case 1: pair.toServer(payload); break;
            case 2:
                pair.toClient(payload);
                pair.toServer(payload);
                break;
            default: {
                const uint64_t ms = payload.empty() ? 3000 : static_cast<unsigned char>(payload[0]) * 100u;
                pair.clientPlatform.advance(ms);
                pair.serverPlatform.advance(ms);
                break;
            }
        }
        pair.channels.pump(1000);
    }
    return 0;
}
