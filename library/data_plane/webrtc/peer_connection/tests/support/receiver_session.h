// Our client negotiating with the test receiver as a process: the offer, the answer and the
// candidates travel as the control connection's streaming setup texts. Shared by the receiver
// tests and the data plane benchmark. Needs a QCoreApplication (the control connection is Qt's).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "peer_connection/peer_connection_client_factory.h"
#include "peer_test_support.h"
#include "receiver_fixture.h"

namespace pctest {

namespace wcp = wirelesscollaborationprotocol;

struct ReceiverSession {
    // The receiver with its options, a logged-in control connection, streaming session 1 open.
    bool open(const std::vector<std::string>& receiverOptions) {
        if (!receiver.start(receiverOptions)) return false;
        sender.open(receiver);
        if (!sender.reach(receivertest::S::STATE_WORK)) return false;
        receivertest::setUpModules(sender);
        streaming = dynamic_cast<wcp::StreamingModule*>(sender.protocol.getOptionModule("Streaming", wcp::CLIENT));
        if (!streaming) return false;
        streaming->setModuleFunctionHandler(&recorder);
        streaming->open(1);
        return receivertest::waitFor([&] { return !recorder.calls.empty(); }) && recorder.open.isAccept;
    }
    // Our client of the given type, started; its offer sent.
    bool offer(DataPlaneWebrtc::PeerConnectionClientFactory& factory, int type, int windowId = 0) {
        client = factory.createPeerConnectionClient();
        if (!client) return false;
        this->factory = &factory;
        client->init();
        client->setupTargetIp("127.0.0.1");
        client->registerCallback(&callback);
        client->setStreamType(type, windowId, false);
        client->startStreaming();
        if (!callback.waitForOffer()) return false;
        std::lock_guard<std::mutex> lock(callback.mutex);
        streaming->setupNotify(clientId(), 1, wcp::STREAMING_TYPE_SCREEN, callback.offers.back().second, "");
        return true;
    }
    ~ReceiverSession() {
        if (client) {
            client->stopStreaming();
            factory->deletePeerConnectionClient(client);
        }
        if (streaming) streaming->setModuleFunctionHandler(nullptr);
    }
    int clientId() { return std::stoi(sender.protocol.getClientId()); }
    // Our candidates out, the receiver's answer and candidates in, in the order they came.
    void pump() {
        std::vector<std::string> pending;
        {
            std::lock_guard<std::mutex> lock(callback.mutex);
            for (; sentCandidates < callback.candidates.size(); ++sentCandidates)
                pending.push_back(callback.candidates[sentCandidates].second);
        }
        for (const auto& candidate : pending)
            streaming->setupNotify(clientId(), 1, wcp::STREAMING_TYPE_SCREEN, "", candidate);
        for (; applied < recorder.setups.size(); ++applied) {
            const wcp::StreamingSetupNotificationParm& setup = recorder.setups[applied];
            if (!setup.sdp.empty()) client->setupSdp(setup.sdp);
            if (!setup.ice.empty()) client->setupIce(setup.ice);
        }
    }
    bool until(const std::function<bool()>& condition, int ms = 20000) {
        return receivertest::waitFor([&] {
            pump();
            keepAlive();
            return condition();
        }, ms);
    }

    // The receiver drops a client it has heard nothing from for 30 s, media and all: a session that
    // runs longer sends keepalives as a real client does (every keepAliveMs while waiting; 0: none).
    void keepAlive() {
        if (keepAliveMs <= 0) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastKeepAlive < std::chrono::milliseconds(keepAliveMs)) return;
        lastKeepAlive = now;
        sender.sendKeepAlive();
    }

    int keepAliveMs = 0;
    std::chrono::steady_clock::time_point lastKeepAlive{};
    receivertest::ReceiverProcess receiver;
    receivertest::TestSender sender;
    wcp::StreamingModule* streaming = nullptr;
    receivertest::StreamingRecorder recorder;
    DataPlaneWebrtc::PeerConnectionClientFactory* factory = nullptr;
    DataPlaneWebrtc::PeerConnectionClient* client = nullptr;
    RecordingCallback callback;
    size_t sentCandidates = 0, applied = 0;
};

// The counter of a raw (I420) dump of the counter strip: 16 blocks of 48x48 along the top, 768x48.
constexpr int kStripWidth = 768, kStripHeight = 48;
inline int counterOfStrip(const std::string& bytes) {
    if (bytes.size() < size_t(kStripWidth) * kStripHeight) return -1;
    int counter = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (uint8_t(bytes[24 * kStripWidth + bit * 48 + 24]) > 128) counter |= 1 << bit;
    return counter;
}

}  // namespace pctest
