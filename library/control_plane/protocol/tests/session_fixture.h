// Two engines of ours over the in-memory channel pair: a sender (client role) and a receiver (server
// role), each hosted by a RecordingHost whose reactions play the part of the real hosts: the sender
// runs the version check, the login, the connect and the module negotiation the way the control plane
// client does; the receiver answers with a policy the test chooses (login code, refusals, features).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "protocol/laser_pointer_module.h"
#include "protocol/streaming_module.h"
#include "protocol_testing/harness.h"

namespace sessiontest {

namespace wcp = wirelesscollaborationprotocol;
using Json = nlohmann::json;
using wcp::StateMachine;

// Records every streaming up-call by name with the record it carried.
class StreamingRecorder : public wcp::StreamingModule::StreamingModuleCallbackFunctionHandler {
public:
    // Each override appends its name first and then a copy of the record, so a test can inspect
    // the data after the up-call has returned. The parameter arrives as a mutable reference but is
    // left unchanged.
    void openRequest(wcp::StreamingOpenRequestParm& p) override { names.push_back("openRequest"); openRequests.push_back(p); }
    void closeRequest(wcp::StreamingCloseRequestParm& p) override { names.push_back("closeRequest"); closeRequests.push_back(p); }
    void startRequest(wcp::StreamingStartRequestParm& p) override { names.push_back("startRequest"); startRequests.push_back(p); }
    void stopRequest(wcp::StreamingStopRequestParm& p) override { names.push_back("stopRequest"); stopRequests.push_back(p); }
    void controlRequest(wcp::StreamingControlRequestParm& p) override { names.push_back("controlRequest"); controlRequests.push_back(p); }
    void splitRequest(wcp::StreamingSplitRequestParm& p) override { names.push_back("splitRequest"); splitRequests.push_back(p); }
    void openResponse(wcp::StreamingOpenResponseParm& p) override { names.push_back("openResponse"); openResponses.push_back(p); }
    void closeResponse(wcp::StreamingCloseResponseParm& p) override { names.push_back("closeResponse"); closeResponses.push_back(p); }
    void startResponse(wcp::StreamingStartResponseParm& p) override { names.push_back("startResponse"); startResponses.push_back(p); }
    void stopResponse(wcp::StreamingStopResponseParm& p) override { names.push_back("stopResponse"); stopResponses.push_back(p); }
    void controlResponse(wcp::StreamingControlResponseParm& p) override { names.push_back("controlResponse"); controlResponses.push_back(p); }
    void splitResponse(wcp::StreamingSplitResponseParm& p) override { names.push_back("splitResponse"); splitResponses.push_back(p); }
    void setupNotification(wcp::StreamingSetupNotificationParm& p) override { names.push_back("setupNotification"); setups.push_back(p); }
    // This up-call has no record, so the name list is the only trace of it.
    void requestSetupNotification() override { names.push_back("requestSetupNotification"); }
    void requestControlNotification(wcp::StreamingRequestControlNotificationParm& p) override {
        names.push_back("requestControlNotification");
        requestControls.push_back(p);
    }
    void stateNotifyNotification(wcp::StreamingStateNotifyNotificationParm& p) override {
        names.push_back("stateNotifyNotification");
        states.push_back(p);
    }
    // The two plain arguments are kept as a pair in argument order, client id first.
    void floatingStateNotifyNotification(int clientId, bool floating) override {
        names.push_back("floatingStateNotifyNotification");
        floatings.push_back({clientId, floating});
    }
    void fullscreenClientIDNotifyNotification(int clientId, int fullscreenClientId) override {
        names.push_back("fullscreenClientIDNotifyNotification");
        layouts.push_back({clientId, fullscreenClientId});
    }

    // Holds the order across all kinds of up-call, while the vectors below hold the order within
    // one kind. The second "startRequest" in this list belongs to startRequests[1]. Nothing clears
    // these lists, so a test that checks one step has to clear them or compare from a remembered
    // size.
    std::vector<std::string> names;
    std::vector<wcp::StreamingOpenRequestParm> openRequests;
    std::vector<wcp::StreamingCloseRequestParm> closeRequests;
    std::vector<wcp::StreamingStartRequestParm> startRequests;
    std::vector<wcp::StreamingStopRequestParm> stopRequests;
    std::vector<wcp::StreamingControlRequestParm> controlRequests;
    std::vector<wcp::StreamingSplitRequestParm> splitRequests;
    std::vector<wcp::StreamingOpenResponseParm> openResponses;
    std::vector<wcp::StreamingCloseResponseParm> closeResponses;
    std::vector<wcp::StreamingStartResponseParm> startResponses;
    std::vector<wcp::StreamingStopResponseParm> stopResponses;
    std::vector<wcp::StreamingControlResponseParm> controlResponses;
    std::vector<wcp::StreamingSplitResponseParm> splitResponses;
    std::vector<wcp::StreamingSetupNotificationParm> setups;
    std::vector<wcp::StreamingRequestControlNotificationParm> requestControls;
    std::vector<wcp::StreamingStateNotifyNotificationParm> states;
    std::vector<std::pair<int, bool>> floatings;
    std::vector<std::pair<int, int>> layouts;
};

// Does for the laser pointer module what StreamingRecorder does for streaming: each up-call adds
// its name to one common list and a copy of its record to the vector of its kind. It never
// replies, so a test that wants a response to a request must send it through the module itself.
class LaserPointerRecorder : public wcp::LaserPointerModule::LaserPointerModuleCallbackFunctionHandler {
public:
    void openRequest(wcp::LaserPointerOpenRequestParm& p) override { names.push_back("openRequest"); openRequests.push_back(p); }
    void closeRequest(wcp::LaserPointerCloseRequestParm& p) override { names.push_back("closeRequest"); closeRequests.push_back(p); }
    void setupRequest(wcp::LaserPointerSetupRequestParm& p) override { names.push_back("setupRequest"); setupRequests.push_back(p); }
    void stateSyncRequest(wcp::LaserPointerStateSyncRequestParm& p) override {
        names.push_back("stateSyncRequest");
        stateSyncRequests.push_back(p);
    }
    void openResponse(wcp::LaserPointerOpenResponseParm& p) override { names.push_back("openResponse"); openResponses.push_back(p); }
    void closeResponse(wcp::LaserPointerCloseResponseParm& p) override { names.push_back("closeResponse"); closeResponses.push_back(p); }
    void setupResponse(wcp::LaserPointerSetupResponseParm& p) override { names.push_back("setupResponse"); setupResponses.push_back(p); }
    void stateSyncResponse(wcp::LaserPointerStateSyncResponeParm& p) override {
        names.push_back("stateSyncResponse");
        stateSyncResponses.push_back(p);
    }
    void controlNotification(wcp::LaserPointerControlNotificationParm& p) override { names.push_back("controlNotification"); controls.push_back(p); }
    void pauseResumeNotification(wcp::LaserPointerPauseResumeNotificationParm& p) override {
        names.push_back("pauseResumeNotification");
        pauses.push_back(p);
    }
    void hideShowNotification(wcp::LaserPointerHideShowNotificationParm& p) override { names.push_back("hideShowNotification"); hides.push_back(p); }
    void stateNotification(wcp::LaserPointerStateNotificationParm& p) override { names.push_back("stateNotification"); states.push_back(p); }
    void screenInfoNotification(wcp::LaserPointerScreenInfoNotificationParm& p) override {
        names.push_back("screenInfoNotification");
        screens.push_back(p);
    }

    // Order across all kinds; the nth occurrence of a name here matches the nth element of that
    // kind's vector.
    std::vector<std::string> names;
    std::vector<wcp::LaserPointerOpenRequestParm> openRequests;
    std::vector<wcp::LaserPointerCloseRequestParm> closeRequests;
    std::vector<wcp::LaserPointerSetupRequestParm> setupRequests;
    std::vector<wcp::LaserPointerStateSyncRequestParm> stateSyncRequests;
    std::vector<wcp::LaserPointerOpenResponseParm> openResponses;
    std::vector<wcp::LaserPointerCloseResponseParm> closeResponses;
    std::vector<wcp::LaserPointerSetupResponseParm> setupResponses;
    std::vector<wcp::LaserPointerStateSyncResponeParm> stateSyncResponses;
    std::vector<wcp::LaserPointerControlNotificationParm> controls;
    std::vector<wcp::LaserPointerPauseResumeNotificationParm> pauses;
    std::vector<wcp::LaserPointerHideShowNotificationParm> hides;
    std::vector<wcp::LaserPointerStateNotificationParm> states;
    std::vector<wcp::LaserPointerScreenInfoNotificationParm> screens;
};

// What the receiver does with each step of the handshake.
struct ReceiverPolicy {
    // A non-empty code is compared as plain text with what the sender typed, and its length is
    // announced in the open response. start() also reads it to enable password login on the
    // server, so set it before start().
    std::string loginCode;            // empty: login type "none"
    // The choice decides whether the sender retries: after "invalid password" it types the next
    // queued code, after "forbidden" it stops.
    bool forbidWrongCode = false;     // a wrong code is answered "forbidden" instead of "invalid password"
    std::string rejectConnectCode;    // non-empty: the connect is refused with this code
    int clientId = 7;                 // the client id the receiver assigns
    bool answerConfigSync = true;     // false: a ConfigSync stays pending until the test answers it
    // Sent back unchanged as the configs of each answered ConfigSync.
    std::map<std::string, std::string> features{{"Annotation", "true"}, {"Moderation", "false"}};
};

// The sender's six optional modules, as the control plane client sets them up.
// Frame texts for the exact expected replies: the id of a request frame as a decimal text, and a
// result reply to it.
inline std::string idOf(const std::string& frame) { return std::to_string(Json::parse(frame).at("id").get<int>()); }
// Both arguments are pasted in raw, so result must already be JSON text, with its own quotes if it
// is a string. For id "5" and result "{}" the text is {"id":5,"jsonrpc":"2.0","result":{}}. The
// keys stand in alphabetical order, as a default nlohmann::json object dumps them, which matters
// when frames are compared as exact text.
inline std::string response(const std::string& id, const std::string& result) {
    return R"({"id":)" + id + R"(,"jsonrpc":"2.0","result":)" + result + "}";
}

// The order of this list is the order in which the modules appear in the sender's setup request.
// The list is built on first use and lives until the program ends, so the returned reference stays
// valid.
inline const std::vector<std::string>& senderSetupModules() {
    static const std::vector<std::string> names = {"Streaming", "RemoteStreaming", "RemoteControl",
                                                   "Moderation", "LaserPointer", "RemoteAnnotation"};
    return names;
}

// Owns both engines, their platforms, the channel pair, the hosts and the recorders. A test builds
// it, fills codesToType or changes policy if needed, and calls start() or startToWork(); from then
// on the handshake is driven by up-calls, each of which triggers a reaction that sends the next
// request or reply. After that the test calls modules directly or injects frames, pumps, and reads
// the recorders or the frames sent since mark().
class Session {
public:
    static constexpr uint64_t kKeepaliveInterval = 3000;
    static constexpr uint64_t kKeepaliveTimeout = 30000;
    static constexpr const char* kSenderType = "Lumenweave";

    // Only wires the objects together; no traffic flows until start(). The reactions capture this,
    // so the object must stay at one address. It can be neither copied nor moved, because it holds
    // unique_ptr members and declares a destructor.
    explicit Session(ReceiverPolicy receiverPolicy = {}) : policy(std::move(receiverPolicy)) {
        client = std::make_unique<wcp::Protocol>(&clientPlatform, wcp::CLIENT);
        server = std::make_unique<wcp::Protocol>(&serverPlatform, wcp::SERVER);
        clientHost.bind(client.get());
        serverHost.bind(server.get());
        client->setCallbackFunctionHandler(&clientHost);
        server->setCallbackFunctionHandler(&serverHost);
        // The reactions get only the up-call's name and read its data from the host's last...
        // fields, so the host has to store the record before it calls onUpCall.
        clientHost.onUpCall = [this](const std::string& name) { senderReacts(name); };
        serverHost.onUpCall = [this](const std::string& name) { receiverReacts(name); };
    }

    // The engines are released by hand because members are destroyed in reverse order of
    // declaration: the hosts and recorders, declared after the engines, would otherwise be gone
    // while the engines still held pointers to them. The recorders are detached first, as that
    // lookup needs live engines, and both engines are stopped before either is destroyed.
    ~Session() {
        unbindModuleHandlers();
        if (client) client->stop();
        if (server) server->stop();
        client.reset();
        server.reset();
    }

    // Starts both engines and lets the handshake run as far as it goes.
    void start() {
        // ASSERT_EQ leaves only the function it stands in. If an engine does not start, start()
        // returns early, but its caller runs on and must check the state itself, as startToWork()
        // does.
        ASSERT_EQ(client->start(&pair.client(), kKeepaliveInterval, kKeepaliveTimeout, false), 1);
        ASSERT_EQ(server->start(&pair.server(), kKeepaliveInterval, kKeepaliveTimeout, false), 1);
        // Set before pair.connect(), so that the authentication up-calls of the handshake find
        // their host. The basic module's handler is set later, in the reactions to
        // "creatBasicModule".
        client->getAuthenticationModule()->setModuleFunctionHandler(&clientHost);
        server->getAuthenticationModule()->setModuleFunctionHandler(&serverHost);
        if (!policy.loginCode.empty()) {
            server->getAuthenticationModule()->setAuthenticationTypeState(wcp::AUTHENTICATION_TYPE_PASSWORD, true);
        }
        // The login, connect and module steps all follow from this connect and one pump, because
        // each reaction sends the next message while the pump is running.
        pair.connect();
        pump();
    }

    // Starts and asserts that both sides reached the working state with modules set up.
    void startToWork() {
        // With a login code in the policy, codesToType must already contain that code, or the
        // sender never gets to connect and the state checks fail. Wrong codes may come before it
        // as long as forbidWrongCode is false.
        start();
        ASSERT_EQ(client->getCurrentState(), StateMachine::STATE_WORK);
        ASSERT_EQ(server->getCurrentState(), StateMachine::STATE_WORK);
        ASSERT_NE(clientStreaming(), nullptr);
        ASSERT_NE(serverStreaming(), nullptr);
        ASSERT_NE(clientLaser(), nullptr);
        ASSERT_NE(serverLaser(), nullptr);
    }

    // startToWork() relies on one call carrying the whole exchange, including replies to replies,
    // not just the frames queued when it begins.
    size_t pump() { return pair.pump(); }

    // Gives null when the engine has no such module or it is of another type. Each accessor asks
    // an engine for the module in that engine's own role.
    wcp::StreamingModule* clientStreaming() const {
        return dynamic_cast<wcp::StreamingModule*>(client->getOptionModule("Streaming", wcp::CLIENT));
    }
    wcp::StreamingModule* serverStreaming() const {
        return dynamic_cast<wcp::StreamingModule*>(server->getOptionModule("Streaming", wcp::SERVER));
    }
    wcp::LaserPointerModule* clientLaser() const {
        return dynamic_cast<wcp::LaserPointerModule*>(client->getOptionModule("LaserPointer", wcp::CLIENT));
    }
    wcp::LaserPointerModule* serverLaser() const {
        return dynamic_cast<wcp::LaserPointerModule*>(server->getOptionModule("LaserPointer", wcp::SERVER));
    }

    // Frames sent by one side since the last mark, keepalives left out, without their timestamps.
    std::vector<std::string> clientFrames() { return framesSince(pair.client().sent, clientMark); }
    std::vector<std::string> serverFrames() { return framesSince(pair.server().sent, serverMark); }
    // Stores the current frame counts as start indexes: after 12 sent frames the mark is 12, and
    // the next listing begins at sent[12]. Without a mark the listing starts at 0 and includes the
    // handshake. Reading frames does not move the mark, so two reads in a row return the same
    // frames again.
    void mark() {
        clientMark = pair.client().sent.size();
        serverMark = pair.server().sent.size();
    }

    // Bytes as the peer would send them (with a timestamp member, as our engine frames them).
    static std::string frame(const std::string& compactJson) {
        // Cuts off the last character, which must be the closing brace, and adds the timestamp
        // member before a new one. {"id":1} becomes {"id":1, "timestamp":"1767225600"}. The input
        // therefore needs at least one member and no trailing whitespace or newline; an empty
        // object would leave a stray comma after the opening brace.
        std::string text = compactJson.substr(0, compactJson.size() - 1);
        return text + ", \"timestamp\":\"1767225600\"}";
    }
    // Side 1 of the pair is the server and side 0 the client. The pump delivers the frame and lets
    // reactions and replies finish, so results can be checked as soon as this returns.
    void injectToServer(const std::string& compactJson) { pair.inject(1, frame(compactJson)); pump(); }
    void injectToClient(const std::string& compactJson) { pair.inject(0, frame(compactJson)); pump(); }

    // The login codes the sender types, in order, each time the receiver asks.
    std::deque<std::string> codesToType;
    // Whether the sender goes on to ModuleSync after an accepted connect (as the client does).
    bool autoModuleSync = true;

    // The reactions read this at the moment of each up-call, so a test can change it between
    // steps, for example turn answerConfigSync off once the session is working. Password login is
    // the exception, as start() enables it once.
    ReceiverPolicy policy;
    wcptest::FakePlatform clientPlatform;
    wcptest::FakePlatform serverPlatform;
    wcptest::ChannelPair pair;
    std::unique_ptr<wcp::Protocol> client;
    std::unique_ptr<wcp::Protocol> server;
    wcptest::RecordingHost clientHost;
    wcptest::RecordingHost serverHost;
    // The recorders receive nothing until module setup: the server's are attached when the setup
    // request arrives, the client's when the setup response does.
    StreamingRecorder clientStreamingRecorder;
    StreamingRecorder serverStreamingRecorder;
    LaserPointerRecorder clientLaserRecorder;
    LaserPointerRecorder serverLaserRecorder;
    // Gets one entry per verify response. With login code "1234" and codesToType {"0000", "1234"}
    // it ends as {"invalid password", "success"}; with forbidWrongCode it ends as {"forbidden"}
    // and "1234" stays in the queue.
    std::vector<std::string> verifyResults;  // what the sender's host made of each verify reply

private:
    // Returns copies and leaves sent untouched. A start index at or past the end gives an empty
    // list.
    static std::vector<std::string> framesSince(const std::vector<std::string>& sent, size_t from) {
        std::vector<std::string> frames;
        for (size_t i = from; i < sent.size(); ++i) {
            const std::string& bytes = sent[i];
            // A frame is skipped only if it both contains the quoted word and ends in a NUL byte;
            // one with the word but no final NUL is kept. The emptiness test guards back(), which
            // is undefined on an empty string.
            if (bytes.find("\"keepalive\"") != std::string::npos && !bytes.empty() && bytes.back() == '\0') continue;
            // Timestamps are removed so that tests can compare whole frames with fixed texts.
            frames.push_back(wcptest::stripTimestamp(bytes));
        }
        return frames;
    }

    // A missing module is passed over silently here; startToWork() is where its absence fails the
    // test.
    void bindModuleHandlers() {
        if (auto* module = clientStreaming()) module->setModuleFunctionHandler(&clientStreamingRecorder);
        if (auto* module = clientLaser()) module->setModuleFunctionHandler(&clientLaserRecorder);
    }
    // Runs before the setup reply is sent, so the server's recorders are in place before the
    // client can learn that setup is done and start using the modules.
    void bindServerModuleHandlers() {
        if (auto* module = serverStreaming()) module->setModuleFunctionHandler(&serverStreamingRecorder);
        if (auto* module = serverLaser()) module->setModuleFunctionHandler(&serverLaserRecorder);
    }
    // The accessors dereference both engines, so this does nothing unless both exist. Passing null
    // detaches the recorders before the engines stop.
    void unbindModuleHandlers() {
        if (!client || !server) return;
        if (auto* module = clientStreaming()) module->setModuleFunctionHandler(nullptr);
        if (auto* module = clientLaser()) module->setModuleFunctionHandler(nullptr);
        if (auto* module = serverStreaming()) module->setModuleFunctionHandler(nullptr);
        if (auto* module = serverLaser()) module->setModuleFunctionHandler(nullptr);
    }

    // The sender's host: what the control plane client does on each up-call.
    void senderReacts(const std::string& name) {
        // Looked up anew on every up-call, so no branch works with a module pointer kept from an
        // earlier stage.
        wcp::AuthenticationModule* auth = client->getAuthenticationModule();
        wcp::BasicModule* basic = client->getBasicModule();
        // The branches follow the handshake: version check, open, login, connect, module sync,
        // module setup. Names are matched by exact text and an unknown one does nothing, so
        // renaming an up-call in RecordingHost without changing it here stalls the handshake
        // without an error.
        if (name == "createBasicOpenInfo") {
            basic->checkversion(kSenderType);
        } else if (name == "createChannel") {
            auth->open(wcp::AUTHENTICATION_TYPE_NONE);
        } else if (name == "openResponse") {
            const auto& types = clientHost.lastOpenResponse.loginTypes;
            // front() needs at least one element. With no login type offered the sender sends
            // nothing more and the handshake stops here.
            if (types.empty()) return;
            if (types.front() == wcp::AUTHENTICATION_TYPE_NONE) {
                auth->verify(wcp::AUTHENTICATION_TYPE_NONE, "", "");
            } else if (types.front() == wcp::AUTHENTICATION_TYPE_PASSWORD) {
                // A password login takes two rounds: this sync first, and the code itself only
                // after a successful syncResponse. Only the first type offered is considered.
                auth->sync(wcp::AUTHENTICATION_TYPE_PASSWORD, "", "");
            }
        } else if (name == "syncResponse") {
            if (clientHost.lastSyncResponse.isSuccess) typeNextCode();
        } else if (name == "verifyResponse") {
            const auto& verify = clientHost.lastVerifyResponse;
            std::string result;
            // Success comes in two forms. Without a password the receiver echoes the text "none"
            // in its own field, which is turned into "success" here; otherwise the result text is
            // taken as it is. Both then share the checks below.
            if (verify.verificationOfNone == "none") {
                result = "success";
            } else {
                result = verify.verificationOfPingResult;
            }
            verifyResults.push_back(result);
            // Any other result, such as "forbidden", matches neither branch, so the sender neither
            // connects nor types another code.
            if (result == "success") {
                client->connect();
            } else if (result == "invalid password") {
                typeNextCode();
            }
        } else if (name == "creatBasicModule") {
            // The spelling without the final "e" is the up-call's actual name and must stay, here
            // and in receiverReacts().
            basic->setModuleFunctionHandler(&clientHost);
        } else if (name == "connectReply") {
            // With autoModuleSync off the sender stops after the accepted connect, and the test
            // can send the module sync itself. A refused connect ends the sequence in either case.
            if (clientHost.lastConnectResponse.isAccept && autoModuleSync) basic->sync();
        } else if (name == "moduleSyncResponse") {
            // The request is built from the fixed list, whatever the sync response contained: each
            // module is offered with version "1.0" and client support.
            wcp::BasicSetupRequestParm setup;
            for (const auto& module : senderSetupModules()) {
                setup.modules.push_back({module, "1.0", {wcp::MODULE_SUPPORT_CLIENT}});
            }
            basic->setup(setup);
        } else if (name == "moduleSetupResponse") {
            bindModuleHandlers();
        }
    }

    void typeNextCode() {
        // With no code left nothing is sent, and the login stays where it is.
        if (codesToType.empty()) return;
        // Copied before pop_front(), which would leave a reference to the front element dangling.
        std::string code = codesToType.front();
        codesToType.pop_front();
        client->getAuthenticationModule()->verify(wcp::AUTHENTICATION_TYPE_PASSWORD, "", code);
    }

    // The receiver's host, following its policy.
    void receiverReacts(const std::string& name) {
        wcp::AuthenticationModule* auth = server->getAuthenticationModule();
        wcp::BasicModule* basic = server->getBasicModule();
        if (name == "openRequest") {
            wcp::AuthenticationOpenResponseParm reply;
            // Every reply copies the message id of its request, which ties the two together. A new
            // branch that answers a request must do the same.
            reply.messageId = serverHost.lastOpenRequest.messageId;
            // With code "1234" the reply demands a password of length 4. Without a code these
            // fields keep their defaults.
            if (!policy.loginCode.empty()) {
                reply.needAuthentication = true;
                reply.loginTypes = {wcp::AUTHENTICATION_TYPE_PASSWORD};
                reply.passwordLength = policy.loginCode.size();
            }
            auth->responseOpenToClient(reply);
        } else if (name == "syncRequest") {
            wcp::AuthenticationSyncResponseParm reply;
            reply.messageId = serverHost.lastSyncRequest.messageId;
            // Always accepted, since the code is judged only at the verify step; this success is
            // what makes the sender type its next code.
            reply.isSuccess = true;
            auth->responseSyncToClient(reply);
        } else if (name == "verifyRequest") {
            const auto& request = serverHost.lastVerifyRequest;
            wcp::AuthenticationVerifyResponseParm reply;
            reply.messageId = request.messageId;
            if (policy.loginCode.empty()) {
                // Without a code, any non-empty text counts as a valid login. It is echoed back
                // because the sender looks for "none" in that same field.
                reply.isSuccess = !request.verificationOfNone.empty();
                reply.verificationOfNone = request.verificationOfNone;
            } else if (request.verificationOfPinHash == policy.loginCode) {
                // The field is compared directly with the policy's code, so a login succeeds only
                // if the engines deliver the typed text unchanged.
                reply.isSuccess = true;
                reply.verificationOfPingResult = "success";
            } else {
                // isSuccess keeps its default here; the sender's reaction goes by this text alone,
                // so the wording must match what senderReacts() compares.
                reply.verificationOfPingResult = policy.forbidWrongCode ? "forbidden" : "invalid password";
            }
            auth->responseVerifyToClient(reply);
        } else if (name == "creatBasicModule") {
            basic->setModuleFunctionHandler(&serverHost);
        } else if (name == "connectRequest") {
            if (policy.rejectConnectCode.empty()) {
                server->acceptConnectRequest(serverHost.lastConnectRequest, policy.clientId);
            } else {
                server->rejectConnectRequest(serverHost.lastConnectRequest, policy.rejectConnectCode);
            }
        } else if (name == "moduleSyncRequest") {
            wcp::BasicSyncResponseParm reply;
            reply.messageId = serverHost.lastSyncModulesRequest.messageId;
            // The sender's own list is returned, so the receiver agrees to whatever modules were
            // proposed; setup below does the same.
            reply.modules = serverHost.lastSyncModulesRequest.modules;
            basic->responseSyncToClient(reply);
        } else if (name == "moduleSetupRequest") {
            bindServerModuleHandlers();
            wcp::BasicSetupResponseParm reply;
            reply.messageId = serverHost.lastSetupRequest.messageId;
            reply.modules = serverHost.lastSetupRequest.modules;
            basic->responseSetupToClient(reply);
        } else if (name == "configSyncRequest") {
            // No reply goes out, but the request remains in serverHost.lastConfigSyncRequest,
            // where a test finds the message id it needs to answer later.
            if (!policy.answerConfigSync) return;
            wcp::BasicConfigSyncResponseParm reply;
            reply.messageId = serverHost.lastConfigSyncRequest.messageId;
            reply.configs = policy.features;
            basic->responseConfigSyncToClient(reply);
        } else if (name == "disconnectRequest") {
            server->responseDisconnectRequest(serverHost.lastDisconnectRequest);
        }
    }

    size_t clientMark = 0;
    size_t serverMark = 0;
};

}  // namespace sessiontest
