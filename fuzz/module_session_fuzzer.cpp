// Feeds arbitrary messages to a sender engine and a receiver engine in the working state, with the
// streaming and laser-pointer modules set up on both sides and hosts that answer every request at
// once: whatever the peer sends, nothing may crash, hang or leak.
//
// Input: lines; the first byte of each line picks the side that receives it (odd: the sender), the
// rest is delivered as one message.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "protocol/laser_pointer_module.h"
#include "protocol/streaming_module.h"
#include "protocol_testing/connection.h"

namespace {

namespace wcp = wirelesscollaborationprotocol;

// The receiver's host: answers each request as soon as it arrives, success and failure in turn.
class AnsweringStreaming : public wcp::StreamingModule::StreamingModuleCallbackFunctionHandler {
public:
    explicit AnsweringStreaming(wcp::StreamingModule* module) : mModule(module) {}
    void openRequest(wcp::StreamingOpenRequestParm&) override {
        if (flip()) mModule->acceptOpen(7, 5, true, {"png"});
        else mModule->rejectOpen(7, 5, "RejectNone");
    }
    void closeRequest(wcp::StreamingCloseRequestParm&) override { mModule->reportClose(7, 5); }
    void startRequest(wcp::StreamingStartRequestParm&) override { mModule->reportStart(7, 5, flip(), 3); }
    void stopRequest(wcp::StreamingStopRequestParm&) override { mModule->reportStop(7, 5, flip()); }
    void controlRequest(wcp::StreamingControlRequestParm&) override {
        if (flip()) mModule->reportControl(7, 5, true);  // and sometimes left pending
    }
    void splitRequest(wcp::StreamingSplitRequestParm&) override { mModule->reportSplit(7, flip()); }
    void openResponse(wcp::StreamingOpenResponseParm&) override {}
    void closeResponse(wcp::StreamingCloseResponseParm&) override {}
    void startResponse(wcp::StreamingStartResponseParm&) override {}
    void stopResponse(wcp::StreamingStopResponseParm&) override {}
    void controlResponse(wcp::StreamingControlResponseParm&) override {}
    void splitResponse(wcp::StreamingSplitResponseParm&) override {}
    void setupNotification(wcp::StreamingSetupNotificationParm& parm) override { (void)parm.sdp.size(); }
    void requestSetupNotification() override {}
    void requestControlNotification(wcp::StreamingRequestControlNotificationParm&) override {}
    void stateNotifyNotification(wcp::StreamingStateNotifyNotificationParm&) override {}
    void floatingStateNotifyNotification(int, bool) override {}
    void fullscreenClientIDNotifyNotification(int, int) override {}

private:
    bool flip() { return (mTurn++ & 1) == 0; }
    wcp::StreamingModule* mModule;
    unsigned mTurn = 0;
};

class AnsweringLaser : public wcp::LaserPointerModule::LaserPointerModuleCallbackFunctionHandler {
public:
    explicit AnsweringLaser(wcp::LaserPointerModule* module) : mModule(module) {}
    void openRequest(wcp::LaserPointerOpenRequestParm&) override {
        if ((mTurn++ & 1) == 0) mModule->acceptOpen(7, 5);
        else mModule->rejectOpen(7, 5, wcp::LaserPointerModule::VALUE_REJECT_MAX_DEVICES_REACHED);
    }
    void closeRequest(wcp::LaserPointerCloseRequestParm&) override { mModule->reportClose(7, 5); }
    void setupRequest(wcp::LaserPointerSetupRequestParm&) override { mModule->reportSetup(7, 5, 1, wcp::POINTER_COLOR_BLUE); }
    void stateSyncRequest(wcp::LaserPointerStateSyncRequestParm&) override { mModule->reportState(7, true); }
    void openResponse(wcp::LaserPointerOpenResponseParm&) override {}
    void closeResponse(wcp::LaserPointerCloseResponseParm&) override {}
    void setupResponse(wcp::LaserPointerSetupResponseParm&) override {}
    void stateSyncResponse(wcp::LaserPointerStateSyncResponeParm&) override {}
    void controlNotification(wcp::LaserPointerControlNotificationParm&) override {}
    void pauseResumeNotification(wcp::LaserPointerPauseResumeNotificationParm&) override {}
    void hideShowNotification(wcp::LaserPointerHideShowNotificationParm&) override {}
    void stateNotification(wcp::LaserPointerStateNotificationParm&) override {}
    void screenInfoNotification(wcp::LaserPointerScreenInfoNotificationParm&) override {}

private:
    wcp::LaserPointerModule* mModule;
    unsigned mTurn = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wcptest::ConnectionPair pair(true);
    pair.connectAndPump();
    wcp::BasicSetupRequestParm setup;
    setup.modules = {{"Streaming", "1.0", {wcp::MODULE_SUPPORT_CLIENT}}, {"LaserPointer", "1.0", {wcp::MODULE_SUPPORT_CLIENT}}};
    pair.client->getBasicModule()->setup(setup);
    pair.channels.pump();
    auto* streaming = dynamic_cast<wcp::StreamingModule*>(pair.server->getOptionModule("Streaming", wcp::SERVER));
    auto* laser = dynamic_cast<wcp::LaserPointerModule*>(pair.server->getOptionModule("LaserPointer", wcp::SERVER));
    if (streaming == nullptr || laser == nullptr) __builtin_trap();
    AnsweringStreaming streamingHost(streaming);
    AnsweringLaser laserHost(laser);
    streaming->setModuleFunctionHandler(&streamingHost);
    laser->setModuleFunctionHandler(&laserHost);

    // The sender side has modules of its own with pending requests, so replies find a match.
    auto* senderStreaming = dynamic_cast<wcp::StreamingModule*>(pair.client->getOptionModule("Streaming", wcp::CLIENT));
    auto* senderLaser = dynamic_cast<wcp::LaserPointerModule*>(pair.client->getOptionModule("LaserPointer", wcp::CLIENT));
    if (senderStreaming == nullptr || senderLaser == nullptr) __builtin_trap();

    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    int messages = 0;
    while (at < input.size() && messages < 64) {
        size_t end = input.find('\n', at);
        if (end == std::string::npos) end = input.size();
        if (end > at + 1) {
            const bool toSender = (static_cast<unsigned char>(input[at]) & 1) != 0;
            if (toSender) {
                // Give each message to the sender something to answer.
                senderStreaming->open(5);
                senderLaser->setup(7, 5);
                pair.channels.dropQueued();
            }
            pair.channels.inject(toSender ? 0 : 1, input.substr(at + 1, end - at - 1));
            pair.channels.pump();
        }
        ++messages;
        at = end + 1;
    }
    streaming->setModuleFunctionHandler(nullptr);
    laser->setModuleFunctionHandler(nullptr);
    return 0;
}
