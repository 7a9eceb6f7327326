// Throughput of the protocol engine over the in-memory channel pair: messages framed by one engine
// and parsed and dispatched to a module by the other, and the cost of one whole handshake.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "protocol/laser_pointer_module.h"
#include "protocol/streaming_module.h"
#include "protocol_testing/connection.h"

namespace {

namespace wcp = wirelesscollaborationprotocol;

// Counts what reaches the receiver's laser-pointer module, so the work cannot be skipped.
class CountingLaserHandler : public wcp::LaserPointerModule::LaserPointerModuleCallbackFunctionHandler {
public:
    void openRequest(wcp::LaserPointerOpenRequestParm&) override {}
    void closeRequest(wcp::LaserPointerCloseRequestParm&) override {}
    void setupRequest(wcp::LaserPointerSetupRequestParm&) override {}
    void stateSyncRequest(wcp::LaserPointerStateSyncRequestParm&) override {}
    void openResponse(wcp::LaserPointerOpenResponseParm&) override {}
    void closeResponse(wcp::LaserPointerCloseResponseParm&) override {}
    void setupResponse(wcp::LaserPointerSetupResponseParm&) override {}
    void stateSyncResponse(wcp::LaserPointerStateSyncResponeParm&) override {}
    void controlNotification(wcp::LaserPointerControlNotificationParm& parm) override { lastX = parm.x; ++count; }
    void pauseResumeNotification(wcp::LaserPointerPauseResumeNotificationParm&) override {}
    void hideShowNotification(wcp::LaserPointerHideShowNotificationParm&) override {}
    void stateNotification(wcp::LaserPointerStateNotificationParm&) override {}
    void screenInfoNotification(wcp::LaserPointerScreenInfoNotificationParm&) override {}
    int64_t count = 0;
    int lastX = 0;
};

// A connection in the working state with the streaming and laser-pointer modules on both sides.
std::unique_ptr<wcptest::ConnectionPair> workingPair() {
    auto pair = std::make_unique<wcptest::ConnectionPair>(true);
    // As the product's log would be with the verbose level off: the lines are not even formatted,
    // and no growing store of them skews the figure.
    pair->clientPlatform.keptLevel = wcp::Platform::WCP_LOG_INFO;
    pair->serverPlatform.keptLevel = wcp::Platform::WCP_LOG_INFO;
    pair->connectAndPump();
    wcp::BasicSetupRequestParm setup;
    setup.modules = {{"Streaming", "1.0", {wcp::MODULE_SUPPORT_CLIENT}}, {"LaserPointer", "1.0", {wcp::MODULE_SUPPORT_CLIENT}}};
    pair->client->getBasicModule()->setup(setup);
    pair->channels.pump();
    return pair;
}

template <typename ModuleType>
ModuleType* moduleOf(wcp::Protocol& protocol, const char* name, wcp::Role role) {
    return dynamic_cast<ModuleType*>(protocol.getOptionModule(name, role));
}

// One pointer position: framed by the sender, parsed and handed to the receiver's module.
void BM_NotificationFramedAndDispatched(benchmark::State& state) {
    auto pair = workingPair();
    auto* sender = moduleOf<wcp::LaserPointerModule>(*pair->client, "LaserPointer", wcp::CLIENT);
    auto* receiver = moduleOf<wcp::LaserPointerModule>(*pair->server, "LaserPointer", wcp::SERVER);
    if (pair->clientState() != wcp::StateMachine::STATE_WORK || !sender || !receiver) {
        state.SkipWithError("the connection did not reach the working state");
        return;
    }
    CountingLaserHandler handler;
    receiver->setModuleFunctionHandler(&handler);
    int x = 0;
    for (auto _ : state) {
        sender->sendControlNotification(7, 5, 1, ++x, 640);
        pair->channels.pump();
        pair->channels.client().sent.clear();
    }
    receiver->setModuleFunctionHandler(nullptr);
    benchmark::DoNotOptimize(handler.lastX);
    if (handler.count != static_cast<int64_t>(state.iterations())) state.SkipWithError("a notification was lost");
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("messages");
}
BENCHMARK(BM_NotificationFramedAndDispatched);

// The floor under the figure above: the JSON library alone parsing and serialising the same framed
// notification once each, as the engine must at least do per message.
void BM_SameNotificationRawParseAndDump(benchmark::State& state) {
    auto pair = workingPair();
    auto* sender = moduleOf<wcp::LaserPointerModule>(*pair->client, "LaserPointer", wcp::CLIENT);
    if (!sender) {
        state.SkipWithError("the connection did not reach the working state");
        return;
    }
    pair->channels.client().sent.clear();
    sender->sendControlNotification(7, 5, 1, 320, 640);
    if (pair->channels.client().sent.size() != 1) {
        state.SkipWithError("no frame was sent");
        return;
    }
    const std::string frame = pair->channels.client().sent.front();
    for (auto _ : state) {
        nlohmann::json parsed = nlohmann::json::parse(frame);
        std::string text = parsed.dump();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("messages");
}
BENCHMARK(BM_SameNotificationRawParseAndDump);

// A request and its answer: two messages framed and dispatched, the reply matched by id.
void BM_RequestAnsweredAndMatched(benchmark::State& state) {
    auto pair = workingPair();
    auto* sender = moduleOf<wcp::StreamingModule>(*pair->client, "Streaming", wcp::CLIENT);
    auto* receiver = moduleOf<wcp::StreamingModule>(*pair->server, "Streaming", wcp::SERVER);
    if (pair->clientState() != wcp::StateMachine::STATE_WORK || !sender || !receiver) {
        state.SkipWithError("the connection did not reach the working state");
        return;
    }
    for (auto _ : state) {
        sender->stop(5);
        pair->channels.pump();
        receiver->reportStop(7, 5, true);
        pair->channels.pump();
        pair->channels.client().sent.clear();
        pair->channels.server().sent.clear();
    }
    if (pair->client->pendingRequestCount() != 0) state.SkipWithError("a reply was not matched");
    state.SetItemsProcessed(2 * state.iterations());
    state.SetLabel("messages");
}
BENCHMARK(BM_RequestAnsweredAndMatched);

// From two fresh engines to both in the working state with the two modules set up.
void BM_HandshakeToWorkingState(benchmark::State& state) {
    for (auto _ : state) {
        auto pair = workingPair();
        if (pair->serverState() != wcp::StateMachine::STATE_WORK) {
            state.SkipWithError("the handshake did not finish");
            break;
        }
        benchmark::DoNotOptimize(pair.get());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("handshakes");
}
BENCHMARK(BM_HandshakeToWorkingState);

}  // namespace
