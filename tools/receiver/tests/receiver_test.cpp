// The receiver as a process on an ephemeral port, driven by a sender of the test's own: a client
// protocol engine on a real TLS WebSocket.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSslConfiguration>
#include <QThread>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <regex>

#include "protocol/laser_pointer_module.h"
#include "protocol/moderation_module.h"
#include "protocol/remote_control_module.h"
#include "protocol/remote_streaming_module.h"
#include "protocol/streaming_module.h"
#include "receiver_fixture.h"
#include "test_offerer.h"
#include "testing/hostile_text.h"

using namespace wcptest;
using namespace receivertest;
using S = wcp::StateMachine;

namespace {


// Walks one sender through a whole session: login, module sync and setup, config sync, then
// disconnect. The receiver is started with two modules and two features, so each later answer can
// be checked against a count of two.
TEST(TestReceiver, LogsInWithoutACodeAndNegotiates) {
    ReceiverProcess receiver;
    ASSERT_TRUE(receiver.start({"--features", "1=1,2=0", "--modules", "Streaming,LaserPointer"}));
    TestSender sender;
    sender.open(receiver);
    ASSERT_TRUE(sender.reach(S::STATE_WORK)) << receiver.log();
    EXPECT_EQ(sender.protocol.getClientId(), "1");
    EXPECT_EQ(sender.host.lastConnectResponse.receiverName, "Test Receiver");
    EXPECT_EQ(sender.host.lastType, "Receiver");
    // The server state is waited for separately, because reaching STATE_WORK does not show that
    // this message has arrived too.
    ASSERT_TRUE(waitFor([&] { return sender.host.lastServerState.state == "UnLock"; }));

    auto* basic = sender.protocol.getBasicModule();
    basic->sync();
    ASSERT_TRUE(waitFor([&] { return sender.host.lastSyncModulesResponse.modules.size() == 2; }));
    wcp::BasicSetupRequestParm setup;
    // The sender asks for six modules while the receiver was started with two. The setup answer
    // must hold just the common ones, so it has 2 entries, with Streaming ahead of LaserPointer as
    // in both lists.
    for (const char* name : {"Streaming", "RemoteStreaming", "RemoteControl", "Moderation", "LaserPointer", "RemoteAnnotation"}) {
        setup.modules.push_back({name, "1.0", {wcp::MODULE_SUPPORT_CLIENT}});
    }
    basic->setup(setup);
    ASSERT_TRUE(waitFor([&] { return sender.host.lastSetupResponse.modules.size() == 2; }));
    EXPECT_EQ(sender.host.lastSetupResponse.modules[0].name, "Streaming");
    EXPECT_EQ(sender.host.lastSetupResponse.modules[1].name, "LaserPointer");
    wcp::BasicConfigSyncRequestParm config;
    basic->configSync(config);
    ASSERT_TRUE(waitFor([&] { return sender.host.lastConfigSyncResponse.configs.size() == 2; }));
    // The option "1=1,2=0" becomes two entries keyed by feature id, and key "1" holds the text
    // "1". A missing key makes at() throw, which fails the test as well.
    EXPECT_EQ(sender.host.lastConfigSyncResponse.configs.at("1"), "1");

    // The argument is the client id handed out at login, checked above to be "1".
    sender.protocol.disconnect(1);
    ASSERT_TRUE(sender.reach(S::STATE_DISCONNECT));
    EXPECT_TRUE(sender.host.lastDisconnectResponse.isSuccess);
    EXPECT_TRUE(waitFor([&] { return sender.disconnected; }));
    std::string log = receiver.log();
    // The fragments depend on the serialized key order, id before jsonrpc before method or result.
    // They show that the log marks direction with RECV and SEND, that Basic.Open is request 0, and
    // that the answer to request 3 carries the client id.
    EXPECT_NE(log.find("RECV {\"id\":0,\"jsonrpc\":\"2.0\",\"method\":\"Basic.Open\""), std::string::npos) << log;
    EXPECT_NE(log.find("SEND {\"id\":3,\"jsonrpc\":\"2.0\",\"result\":{\"ClientID\":\"1\""), std::string::npos) << log;
}

// Three senders log in to the same receiver one after the other: one with the right code, one that
// corrects itself, and one that uses up its three attempts. Each lives in its own block, so it is
// destroyed before the next one opens.
TEST(TestReceiver, LoginCodes) {
    ReceiverProcess receiver;
    ASSERT_TRUE(receiver.start({"--code", "4711", "--attempts", "3"}));
    {
        TestSender right;
        // The code has to be in place before open(), since the login then runs without a further
        // call from the test.
        right.host.loginCode = "4711";
        right.open(receiver);
        EXPECT_TRUE(right.reach(S::STATE_WORK));
    }
    {
        TestSender wrongThenRight;
        wrongThenRight.host.loginCode = "1111";
        wrongThenRight.open(receiver);
        ASSERT_TRUE(waitFor([&] { return wrongThenRight.host.lastVerifyResponse.verificationOfPingResult == "invalid password"; }));
        // The first, wrong code went out as part of the login itself. A second verify on the same
        // connection is enough to finish it, with no need to reconnect.
        wrongThenRight.protocol.getAuthenticationModule()->verify(wcp::AUTHENTICATION_TYPE_PASSWORD, "", "4711");
        EXPECT_TRUE(wrongThenRight.reach(S::STATE_WORK));
    }
    {
        TestSender forbidden;
        forbidden.host.loginCode = "0000";
        forbidden.open(receiver);
        // Any answer will do here. The wait makes sure that the login's own attempt has been
        // judged before more are sent.
        ASSERT_TRUE(waitFor([&] { return !forbidden.host.lastVerifyResponse.verificationOfPingResult.empty(); }));
        // The login already used one attempt, so two more wrong codes make 1 + 2 = 3, the limit
        // given with --attempts.
        for (int i = 0; i < 2; ++i) {
            forbidden.protocol.getAuthenticationModule()->verify(wcp::AUTHENTICATION_TYPE_PASSWORD, "", "0000");
            QThread::msleep(50);
            // The socket lives in this thread, and msleep blocks it. Events have to be processed
            // here for traffic to move between the two attempts.
            QCoreApplication::processEvents();
        }
        // The verdict changes from "invalid password" to "forbidden" once the attempts are used
        // up, and the connection is then closed.
        ASSERT_TRUE(waitFor([&] { return forbidden.host.lastVerifyResponse.verificationOfPingResult == "forbidden"; }));
        EXPECT_TRUE(waitFor([&] { return forbidden.disconnected; }));
    }
    std::string log = receiver.log();
    EXPECT_EQ(log.find("4711"), std::string::npos);
    // The closing quote limits the search to a quoted string that ends in 0000, so a run of zeros
    // elsewhere in the log does not fail the test.
    EXPECT_EQ(log.find("0000\""), std::string::npos);
    // The masked field proves that the verify message was logged with its value replaced, and not
    // merely left out of the log.
    EXPECT_NE(log.find("\"VerificationOfPinHash\":\"******\""), std::string::npos);
}

// Records the sender-side up-calls of the streaming module.
struct LaserRecorder : wcp::LaserPointerModule::LaserPointerModuleCallbackFunctionHandler {
    // Only the four responses add a name here. The request and notification overrides are empty,
    // so calls.size() counts answers and the vector keeps their arrival order.
    std::vector<std::string> calls;
    void openRequest(wcp::LaserPointerOpenRequestParm&) override {}
    void closeRequest(wcp::LaserPointerCloseRequestParm&) override {}
    void setupRequest(wcp::LaserPointerSetupRequestParm&) override {}
    void stateSyncRequest(wcp::LaserPointerStateSyncRequestParm&) override {}
    void openResponse(wcp::LaserPointerOpenResponseParm&) override { calls.push_back("open"); }
    void closeResponse(wcp::LaserPointerCloseResponseParm&) override { calls.push_back("close"); }
    void setupResponse(wcp::LaserPointerSetupResponseParm&) override { calls.push_back("setup"); }
    void stateSyncResponse(wcp::LaserPointerStateSyncResponeParm&) override { calls.push_back("state"); }
    void controlNotification(wcp::LaserPointerControlNotificationParm&) override {}
    void pauseResumeNotification(wcp::LaserPointerPauseResumeNotificationParm&) override {}
    void hideShowNotification(wcp::LaserPointerHideShowNotificationParm&) override {}
    void stateNotification(wcp::LaserPointerStateNotificationParm&) override {}
    void screenInfoNotification(wcp::LaserPointerScreenInfoNotificationParm&) override {}
};

// Notes the answers of the remote view in arrival order and keeps a copy of the latest open and
// start answers. A test waits for calls to grow and then reads the copy. Control answers and
// notifications leave no entry, so they do not count towards such a wait.
struct RemoteViewRecorder : wcp::RemoteStreamingModule::RemoteStreamingModuleCallbackFunctionHandler {
    std::vector<std::string> calls;
    wcp::RemoteStreamingOpenResponseParm open;
    wcp::RemoteStreamingStartResponseParm start;
    void openRequest(wcp::RemoteStreamingOpenRequestParm&) override {}
    void closeRequest(wcp::RemoteStreamingCloseRequestParm&) override {}
    void startRequest(wcp::RemoteStreamingStartRequestParm&) override {}
    void stopRequest(wcp::RemoteStreamingStopRequestParm&) override {}
    void controlRequest(wcp::RemoteStreamingControlRequestParm&) override {}
    void openResponse(wcp::RemoteStreamingOpenResponseParm& p) override { open = p; calls.push_back("open"); }
    void closeResponse(wcp::RemoteStreamingCloseResponseParm&) override { calls.push_back("close"); }
    void startResponse(wcp::RemoteStreamingStartResponseParm& p) override { start = p; calls.push_back("start"); }
    void stopResponse(wcp::RemoteStreamingStopResponseParm&) override { calls.push_back("stop"); }
    void controlResponse(wcp::RemoteStreamingControlResponseParm&) override {}
    void requestControlNotification(wcp::RemoteStreamingRequestControlNotificationParm&) override {}
    void stateNotifyNotification(wcp::RemoteStreamingStateNotifyNotificationParm&) override {}
};


// Drives three optional modules in turn over one connection, each with its own recorder. The waits
// compare calls.size() with the total so far, so any extra answer would upset the counts and the
// final order.
TEST(TestReceiver, StreamingLaserPointerAndRemoteView) {
    ReceiverProcess receiver;
    ASSERT_TRUE(receiver.start());
    TestSender sender;
    sender.open(receiver);
    ASSERT_TRUE(sender.reach(S::STATE_WORK));
    setUpModules(sender);

    auto* streaming = dynamic_cast<wcp::StreamingModule*>(sender.protocol.getOptionModule("Streaming", wcp::CLIENT));
    ASSERT_NE(streaming, nullptr);
    StreamingRecorder stream;
    // The module keeps a pointer to this local recorder. The sender is declared earlier and so is
    // destroyed later than the recorder, which is why the handler is set back to null once the
    // recorder is done with.
    streaming->setModuleFunctionHandler(&stream);
    streaming->open(1);
    ASSERT_TRUE(waitFor([&] { return stream.calls.size() == 1; }));
    EXPECT_TRUE(stream.open.isAccept);
    TestOfferer offerer;
    streaming->setupNotify(1, 1, wcp::STREAMING_TYPE_SCREEN, offerer.offer(), "");
    ASSERT_TRUE(waitFor([&] { return stream.calls.size() == 2; }));
    EXPECT_EQ(stream.calls[1], "setup");
    // rfind with position 0 can match only at the start, so this is a starts-with check. An SDP
    // description begins with the line "v=0", which shows that the offer was answered with a real
    // description.
    EXPECT_EQ(stream.setup.sdp.rfind("v=0", 0), 0u) << stream.setup.sdp;
    streaming->start(1, false, wcp::STREAMING_POSITION_AUTO, wcp::STREAMING_TYPE_SCREEN);
    ASSERT_TRUE(waitFor([&] { return stream.calls.size() == 3; }));
    EXPECT_TRUE(stream.start.isSuccess);
    // This sender is the receiver's first, and the first login gets client id 1, so the start
    // answer names it as the fullscreen client.
    EXPECT_EQ(stream.start.fullscreenClientId, 1);
    // Control, stop and close go out without a wait in between. Three answers are already
    // recorded, so the total becomes 3 + 3 = 6, and the comparison below shows that they came back
    // in the order asked.
    streaming->control(1, wcp::STREAMING_CONTROL_PAUSE, wcp::STREAMING_FOCUS_NONE, wcp::STREAMING_POSITION_NONE, 0, "");
    streaming->stop(1);
    streaming->close(1);
    ASSERT_TRUE(waitFor([&] { return stream.calls.size() == 6; }));
    EXPECT_EQ(stream.calls, (std::vector<std::string>{"open", "setup", "start", "control", "stop", "close"}));
    streaming->setModuleFunctionHandler(nullptr);

    auto* laser = dynamic_cast<wcp::LaserPointerModule*>(sender.protocol.getOptionModule("LaserPointer", wcp::CLIENT));
    ASSERT_NE(laser, nullptr);
    LaserRecorder pointer;
    laser->setModuleFunctionHandler(&pointer);
    laser->open(1, 2);
    laser->setup(1, 2);
    // A notification gets no answer in JSON-RPC. Five calls are made on this module, but only four
    // entries are expected, with "state" following "setup" directly.
    laser->sendControlNotification(1, 2, 1, 100, 200);
    laser->stateSync(1);
    laser->close(1, 2);
    ASSERT_TRUE(waitFor([&] { return pointer.calls.size() == 4; }));
    EXPECT_EQ(pointer.calls, (std::vector<std::string>{"open", "setup", "state", "close"}));
    laser->setModuleFunctionHandler(nullptr);

    auto* remote = dynamic_cast<wcp::RemoteStreamingModule*>(sender.protocol.getOptionModule("RemoteStreaming", wcp::CLIENT));
    ASSERT_NE(remote, nullptr);
    RemoteViewRecorder view;
    remote->setModuleFunctionHandler(&view);
    remote->open(1);
    ASSERT_TRUE(waitFor([&] { return view.calls.size() == 1; }));
    remote->start(1, 1);
    ASSERT_TRUE(waitFor([&] { return view.calls.size() == 2; }));
    // Only the scheme and host are compared, again as a starts-with check. The port is left open,
    // and the URL is printed if the check fails.
    EXPECT_EQ(view.start.streamingUrl.rfind("rtsp://127.0.0.1:", 0), 0u) << view.start.streamingUrl;
    remote->stop(1, 1);
    ASSERT_TRUE(waitFor([&] { return view.calls.size() == 3; }));
    remote->setModuleFunctionHandler(nullptr);
    // After all the module traffic the connection itself must still be in its working state.
    EXPECT_EQ(sender.protocol.getCurrentState(), S::STATE_WORK);
}

// Notes each moderation answer by name and keeps the latest start, role and list answers. A second
// role answer overwrites the first, so a test has to wait for and check one role change before it
// asks for the next.
struct ModerationRecorder : wcp::ModerationModule::ModerationModuleCallbackFunctionHandler {
    std::vector<std::string> calls;
    wcp::ModerationStartResponseParm start;
    wcp::ModerationRoleChangeResponseParm role;
    wcp::ModerationListSyncResponseParm list;
    void openRequest(wcp::ModerationOpenRequestParm&) override {}
    void closeRequest(wcp::ModerationCloseRequestParm&) override {}
    void startRequest(wcp::ModerationStartRequestParm&) override {}
    void stopRequest(wcp::ModerationStopRequestParm&) override {}
    void roleChangeRequest(wcp::ModerationRoleChangeRequestParm&) override {}
    void listSyncRequest(wcp::ModerationListSyncRequestParm&) override {}
    void controlRequest(wcp::ModerationControlRequestParm&) override {}
    void passwordChangeRequest(wcp::ModerationPasswordChangeRequestParm&) override {}
    void openResponse(wcp::ModerationOpenResponseParm&) override { calls.push_back("open"); }
    void closeResponse(wcp::ModerationCloseResponseParm&) override { calls.push_back("close"); }
    void startResponse(wcp::ModerationStartResponseParm& p) override { start = p; calls.push_back("start"); }
    void stopResponse(wcp::ModerationStopResponseParm&) override { calls.push_back("stop"); }
    void roleChangeResponse(wcp::ModerationRoleChangeResponseParm& p) override { role = p; calls.push_back("role"); }
    void listSyncResponse(wcp::ModerationListSyncResponseParm& p) override { list = p; calls.push_back("list"); }
    void controlResponse(wcp::ModerationControlResponseParm&) override { calls.push_back("control"); }
    void passwordChangeResponse(wcp::ModerationPasswordChangeResponseParm&) override { calls.push_back("password"); }
    void setupNotification(wcp::ModerationSetupNotificationParm&) override {}
    void listNotifyNotification(wcp::ModerationListNotifyNotificationParm&) override {}
    void roleNotifyNotification(wcp::ModerationRoleNotifyNotificationParm&) override {}
    void requestControlNotification(wcp::ModerationRequestControlNotificationParm&) override {}
    void passwordChangeNotification(wcp::ModerationPasswordChangeNotificationParm&) override {}
};

// Starts the receiver with a moderator password and a presenter file, then tries a role change
// with a wrong and with the right password, and finally reads the presenter list back.
TEST(TestReceiver, ModerationRoleChangeWithThePassword) {
    ReceiverProcess receiver;
    std::string presenters = receiver.dir.path() + "/presenters.json";
    {
        // The file object is confined to this block, so that its destructor writes out and closes
        // the file before the receiver is started with the path.
        QFile file(QString::fromStdString(presenters));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Bob has no "streaming" entry, so the file covers both the full and the shortened form of
        // a presenter.
        file.write(R"([{"name":"Alice","id":"2","streaming":true},{"name":"Bob","id":"3"}])");
    }
    ASSERT_TRUE(receiver.start({"--moderator-password", "s3cr3t", "--presenters", presenters}));
    TestSender sender;
    sender.open(receiver);
    ASSERT_TRUE(sender.reach(S::STATE_WORK));
    setUpModules(sender);
    auto* moderation = dynamic_cast<wcp::ModerationModule*>(sender.protocol.getOptionModule("Moderation", wcp::CLIENT));
    ASSERT_NE(moderation, nullptr);
    ModerationRecorder record;
    moderation->setModuleFunctionHandler(&record);
    moderation->open(1);
    moderation->start(1);
    ASSERT_TRUE(waitFor([&] { return record.calls.size() == 2; }));
    // The start answer gives the length of the password and not the password: "s3cr3t" has 6
    // characters.
    EXPECT_EQ(record.start.passwordLength, 6);
    moderation->roleChange(1, wcp::MODERATION_LOGIN_TYPE_PASSWORD, "", "wrong", wcp::MODERATION_ROLE_MODERATOR);
    ASSERT_TRUE(waitFor([&] { return record.calls.size() == 3; }));
    EXPECT_EQ(record.role.error, wcp::MODERATION_ERROR_INVALID_PASSWORD);
    // A wrong password does not end the session. The same request with the right one succeeds on
    // it, and record.role then holds this second answer.
    moderation->roleChange(1, wcp::MODERATION_LOGIN_TYPE_PASSWORD, "", "s3cr3t", wcp::MODERATION_ROLE_MODERATOR);
    ASSERT_TRUE(waitFor([&] { return record.calls.size() == 4; }));
    EXPECT_EQ(record.role.error, wcp::MODERATION_ERROR_SUCCESS);
    moderation->listSync(1);
    ASSERT_TRUE(waitFor([&] { return record.calls.size() == 5; }));
    // An ASSERT, because the lines below index into the list and must not run on an empty one.
    ASSERT_EQ(record.list.clients.size(), 2u);
    EXPECT_EQ(record.list.clients[0].clientName, "Alice");
    EXPECT_TRUE(record.list.clients[0].clientStreaming);
    moderation->setModuleFunctionHandler(nullptr);
    // The password was sent in a role change, and the receiver logs its traffic, so this shows
    // that the value is kept out of the log.
    EXPECT_EQ(receiver.log().find("s3cr3t"), std::string::npos);
}

// Records the sender-side up-calls of the remote control module, one line each, in arrival order.
struct RemoteControlRecorder : wcp::RemoteControlModule::RemoteControlModuleCallbackFunctionHandler {
    std::vector<std::string> calls;
    void openRequest(wcp::RemoteControlOpenRequestParm&) override {}
    void closeRequest(wcp::RemoteControlCloseRequestParm&) override {}
    void setupRequest(wcp::RemoteControlSetupRequestParm&) override {}
    void stateSyncRequest(wcp::RemoteControlStateSyncRequestParm&) override {}
    // A refusal gets its own name, so a comparison of the whole vector tells the two outcomes
    // apart.
    void openResponse(wcp::RemoteControlOpenResponseParm& p) override { calls.push_back(p.isAccept ? "open" : "open-refused"); }
    void closeResponse(wcp::RemoteControlCloseResponseParm&) override { calls.push_back("close"); }
    void setupResponse(wcp::RemoteControlSetupResponseParm& p) override {
        // The line holds client id, session id and the number of modules in the answer. "setup 1 5
        // 2" stands for client 1, session 5 and two modules.
        calls.push_back("setup " + p.clientId + " " + p.sessionId + " " + std::to_string(p.modules.size()));
    }
    void stateSyncResponse(wcp::RemoteControlStateSyncResponeParm&) override {}
    // Turns one input event into a line of text: a prefix with client and session id, then the
    // kind and its values. A mouse event of client 1 in session 5 becomes "event 1 5 mouse
    // 1,2,100,200". Only the member that matches eventType is read.
    void controlEventFromNotification(wcp::RemoteControlEventNotificationParm& p) override {
        std::string line = "event " + p.clientId + " " + p.sessionId + " ";
        // Joins the values with commas. The text is still empty for the first value, so no comma
        // is put in front of it: {1, 29} gives "1" and then "1,29".
        auto numbers = [](std::initializer_list<int32_t> values) {
            std::string text;
            for (int32_t value : values) text += (text.empty() ? "" : ",") + std::to_string(value);
            return text;
        };
        switch (p.eventType) {
            case wcp::REMOTE_CONTROL_MODULE_MOUSE:
                line += "mouse " + numbers({p.mouseEvent.action, p.mouseEvent.key, p.mouseEvent.x, p.mouseEvent.y});
                break;
            case wcp::REMOTE_CONTROL_MODULE_KEYBOARD:
                line += "keyboard " + numbers({p.keyboardEvent.action, p.keyboardEvent.keyCode});
                break;
            case wcp::REMOTE_CONTROL_MODULE_TOUCH:
                line += "touch " + numbers({p.touchEvent.action, p.touchEvent.numberOfPoint, p.touchEvent.x, p.touchEvent.y});
                break;
            case wcp::REMOTE_CONTROL_MODULE_REMOTE_TEXT: line += std::string("text ") + p.remoteTextEvent.content; break;
            // An unexpected kind is recorded by number, so it shows up as a difference in the
            // comparison and is not lost.
            default: line += "kind " + std::to_string(p.eventType);
        }
        calls.push_back(line);
    }
    void stateNotification(wcp::RemoteControlStateNotificationParm&) override {}
    void controlAreaNotification(wcp::RemoteControlControlAreaNotificationParm& p) override {
        // The area is written as width x height after the client id, as in "area 1 1920x1080".
        calls.push_back("area " + p.clientId + " " + std::to_string(p.sourceScreenWidth) + "x" +
                        std::to_string(p.sourceScreenHeight));
    }
};

// Checks that scripted input is held back until the setup and then arrives complete and in file
// order, after the setup answer and the control area.
TEST(TestReceiver, RemoteInputFollowsTheSetupInOrder) {
    ReceiverProcess receiver;
    const std::string script = receiver.dir.path() + "/input.json";
    {
        QFile file(QString::fromStdString(script));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Touch is not granted below and the last event names another session: both are sent anyway.
        file.write(R"([{"MouseEvent":{"MouseAction":"down","MouseKey":"left","x":100,"y":200}},
                       {"KeyboardEvent":{"KeyboardAction":"down","KeyCode":29}},
                       {"TouchEvent":{"TouchAction":"move","NumberOfPoint":2,"x":5,"y":6}},
                       {"RemoteTextEvent":{"RemoteTextContent":"hi"}},
                       {"ClientID":"99","SessionID":"42","MouseEvent":{"MouseAction":"up","MouseKey":"right","x":1,"y":2}}])");
    }
    ASSERT_TRUE(receiver.start({"--remote-input", script}));
    TestSender sender;
    sender.open(receiver);
    ASSERT_TRUE(sender.reach(S::STATE_WORK));
    setUpModules(sender);
    auto* control = dynamic_cast<wcp::RemoteControlModule*>(sender.protocol.getOptionModule("RemoteControl", wcp::CLIENT));
    ASSERT_NE(control, nullptr);
    RemoteControlRecorder record;
    control->setModuleFunctionHandler(&record);
    // The client id 1 and session id 5 differ, so a mix-up of the two would show in the recorded
    // lines.
    control->open(1, 5);
    ASSERT_TRUE(waitFor([&] { return record.calls.size() == 1; }));
    // The open alone sends no input.
    waitFor([] { return false; }, 300);
    // The predicate above is never true, so the wait runs its full 300 ms and gives early input
    // the time to arrive. "open" must still be the only entry.
    ASSERT_EQ(record.calls, std::vector<std::string>{"open"});

    // Only mouse and keyboard are asked for, which is why the setup answer counts 2 modules.
    control->setup(1, 5, {wcp::REMOTE_CONTROL_MODULE_MOUSE, wcp::REMOTE_CONTROL_MODULE_KEYBOARD});
    // Eight entries are the open, the setup, the control area and the five events of the script.
    ASSERT_TRUE(waitFor([&] { return record.calls.size() == 8; })) << ::testing::PrintToString(record.calls);
    // The names of the script arrive as numbers: "down" with "left" becomes 1,2, "up" with "right"
    // becomes 0,0, and a "move" with two points becomes 2,2. Events without ids of their own take
    // client 1 and session 5 from the setup, while the last one keeps its own 99 and 42.
    EXPECT_EQ(record.calls, (std::vector<std::string>{
                                "open",
                                "setup 1 5 2",
                                "area 1 1920x1080",
                                "event 1 5 mouse 1,2,100,200",
                                "event 1 5 keyboard 1,29",
                                "event 1 5 touch 2,2,5,6",
                                "event 1 5 text hi",
                                "event 99 42 mouse 0,0,1,2",
                            }));
    control->setModuleFunctionHandler(nullptr);
    EXPECT_EQ(sender.protocol.getCurrentState(), S::STATE_WORK);
}

// Runs the receiver once for each kind of unusable input file and expects it to exit with code 2
// and a message that fits the case.
TEST(TestReceiver, RefusesABadRemoteInputFile) {
    sendertest::TempDir dir("receiver-input");
    // One row for each kind of bad file. The name also serves as the file name and as the label in
    // failure messages. Entries are counted from 0, so in [{"MouseEvent":{}}, 3] the number is
    // "entry 1".
    struct Case {
        const char* name;
        const char* content;  // null: the file does not exist
        const char* message;
    } cases[] = {
        {"missing", nullptr, "--remote-input: cannot read "},
        {"not_json", "[{\"MouseEvent\":", "does not hold a JSON array"},
        {"object", R"({"MouseEvent":{}})", "does not hold a JSON array"},
        {"array_of_numbers", R"([{"MouseEvent":{}}, 3])", "entry 1 of "},
    };
    for (const auto& c : cases) {
        std::string path = dir.path() + "/" + c.name + ".json";
        // For a null content nothing is written, and the path then names a file that does not
        // exist. Otherwise the file is closed at the end of this block, before the receiver reads
        // it.
        if (c.content != nullptr) {
            QFile file(QString::fromStdString(path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        int rc = 0;
        // Error output is merged into standard output, so the message is found whichever of the
        // two it was written to.
        std::string out = sendertest::runCommand(
            std::string(RECEIVER_BINARY) + " --port 0 --remote-input " + path + " 2>&1", &rc);
        EXPECT_EQ(rc, 2) << c.name;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
        // Without a "listening" line the file was turned down before the receiver announced its
        // port.
        EXPECT_EQ(out.find("listening"), std::string::npos) << c.name;
    }
}

// Gives --refuse twice and expects both refusals to apply, not just the last one.
TEST(TestReceiver, RefusesWhatItIsToldTo) {
    ReceiverProcess receiver;
    ASSERT_TRUE(receiver.start({"--refuse", "streaming", "--refuse", "remote-view"}));
    TestSender sender;
    StreamingRecorder stream;
    auto* streaming = openStreaming(receiver, sender, stream);
    ASSERT_NE(streaming, nullptr);
    streaming->open(1);
    ASSERT_TRUE(waitFor([&] { return stream.calls.size() == 1; }));
    // A refusal is a normal open answer with isAccept set to false, so it still arrives at the
    // recorder and the wait above ends.
    EXPECT_FALSE(stream.open.isAccept);
    streaming->setModuleFunctionHandler(nullptr);
    auto* remote = dynamic_cast<wcp::RemoteStreamingModule*>(sender.protocol.getOptionModule("RemoteStreaming", wcp::CLIENT));
    RemoteViewRecorder view;
    remote->setModuleFunctionHandler(&view);
    remote->open(1);
    ASSERT_TRUE(waitFor([&] { return view.calls.size() == 1; }));
    EXPECT_FALSE(view.open.isAccept);
    remote->setModuleFunctionHandler(nullptr);
}

// A refused start ("FAIL" on the wire) leaves the session open: it is still closed on request.
TEST(TestReceiver, RefusesTheStartAndStillClosesTheSession) {
    ReceiverProcess receiver;
    ASSERT_TRUE(receiver.start({"--refuse", "start"}));
    TestSender sender;
    StreamingRecorder stream;
    auto* streaming = openStreaming(receiver, sender, stream);
    ASSERT_NE(streaming, nullptr);
    streaming->open(1);
    // The three requests are sent without waiting for answers, so the close is already on its way
    // when the failed start is reported. It must be answered all the same.
    streaming->start(1, false, wcp::STREAMING_POSITION_AUTO, wcp::STREAMING_TYPE_SCREEN);
    streaming->close(1);
    ASSERT_TRUE(waitFor([&] { return stream.calls.size() == 3; }));
    EXPECT_EQ(stream.calls, (std::vector<std::string>{"open", "start", "close"}));
    EXPECT_TRUE(stream.open.isAccept);
    EXPECT_FALSE(stream.start.isSuccess);
    // The recorder sees only a false flag. The receiver's log shows how the refusal looked on the
    // wire.
    EXPECT_NE(receiver.log().find("\"result\":\"FAIL\""), std::string::npos) << receiver.log();
    streaming->setModuleFunctionHandler(nullptr);
}

// A receiver slow to carry out stops: each stop's answer comes the delay late, the stops' in their
// order, while what is asked after them is answered at once.
TEST(TestReceiver, AnswersOneMethodLateInOrderAndTheRestAtOnce) {
    // The delay is used three times: in the option, which becomes "Streaming.Stop=1500", in the
    // longer timeout, and in the check of the elapsed time.
    constexpr int kLateMs = 1500;
    ReceiverProcess receiver;
    ASSERT_TRUE(receiver.start({"--late-answer", "Streaming.Stop=" + std::to_string(kLateMs)}));
    TestSender sender;
    StreamingRecorder stream;
    auto* streaming = openStreaming(receiver, sender, stream);
    ASSERT_NE(streaming, nullptr);
    streaming->open(1);
    streaming->open(2);
    // Both sessions are open before the clock starts, so the time taken by the login and the opens
    // does not count towards the delay.
    ASSERT_TRUE(waitFor([&] { return stream.calls.size() == 2; }));
    QElapsedTimer clock;
    clock.start();
    streaming->stop(1);
    streaming->stop(2);
    // The control request is sent last but is not a delayed method, so its answer has to overtake
    // both stops.
    streaming->control(2, wcp::STREAMING_CONTROL_PAUSE, wcp::STREAMING_FOCUS_NONE, wcp::STREAMING_POSITION_NONE, 0, "");
    ASSERT_TRUE(waitFor([&] { return stream.calls.size() == 5; }, 10000 + kLateMs)) << receiver.log();
    // The wait ends only once both stops are answered, so at least 1500 ms must have passed. The
    // timeout above is 10000 + 1500 = 11500 ms, which leaves room for the delay.
    EXPECT_GE(clock.elapsed(), kLateMs) << "the stops were answered on time";
    EXPECT_EQ(stream.calls, (std::vector<std::string>{"open", "open", "control", "stop", "stop"})) << receiver.log();
    // calls holds "stop" twice and cannot tell the two apart. The recorded session ids show that
    // the first stop was answered first.
    EXPECT_EQ(stream.stopped, (std::vector<std::string>{"1", "2"}));
    const std::string log = receiver.log();
    EXPECT_NE(log.find("holds its answer to Streaming.Stop"), std::string::npos) << log;
    streaming->setModuleFunctionHandler(nullptr);
}

// A login turned down by the receiver takes the engine to STATE_DISCONNECT, with the reject code
// from the option in the connect answer, and the socket is closed afterwards.
TEST(TestReceiver, RefusedConnectCloses) {
    ReceiverProcess receiver;
    ASSERT_TRUE(receiver.start({"--reject-connect", "RejectUnsupportedSenderType"}));
    TestSender sender;
    sender.open(receiver);
    ASSERT_TRUE(sender.reach(S::STATE_DISCONNECT));
    EXPECT_EQ(sender.host.lastConnectResponse.rejectCode, "RejectUnsupportedSenderType");
    EXPECT_TRUE(waitFor([&] { return sender.disconnected; }));
}

TEST(TestReceiver, TwoSendersAreKeptApart) {
    ReceiverProcess receiver;
    ASSERT_TRUE(receiver.start());
    TestSender first, second;
    first.open(receiver);
    second.open(receiver);
    ASSERT_TRUE(first.reach(S::STATE_WORK));
    ASSERT_TRUE(second.reach(S::STATE_WORK));
    // The ids are compared with each other and not with fixed numbers, since both connections are
    // opened at once and either login may come first.
    EXPECT_NE(first.protocol.getClientId(), second.protocol.getClientId());
    // The id is held as text, while disconnect takes a number.
    first.protocol.disconnect(std::stoi(first.protocol.getClientId()));
    ASSERT_TRUE(first.reach(S::STATE_DISCONNECT));
    // The other sender's connection goes on.
    wcp::BasicConfigSyncRequestParm config;
    second.protocol.getBasicModule()->configSync(config);
    // The latest callback must be the answer to the request just sent. The second sender is in
    // STATE_WORK by now, so the login has already filled the list and back() has an element to
    // return.
    EXPECT_TRUE(waitFor([&] { return second.host.names().back() == "configSyncResponse"; }));
    EXPECT_EQ(second.protocol.getCurrentState(), S::STATE_WORK);
}

// A locked receiver still lets the sender log in and reports the state "Lock". Only the request
// for an optional module is turned down.
TEST(TestReceiver, LockedRefusesOptionalModules) {
    ReceiverProcess receiver;
    ASSERT_TRUE(receiver.start({"--locked"}));
    TestSender sender;
    sender.open(receiver);
    ASSERT_TRUE(sender.reach(S::STATE_WORK));
    ASSERT_TRUE(waitFor([&] { return sender.host.lastServerState.state == "Lock"; }));
    // The request is written by hand and sent on the socket directly, past the sender's protocol
    // engine, so no module setup has to come first and the refusal is looked for in the raw
    // frames.
    std::string request = R"({"id":50,"jsonrpc":"2.0","method":"Streaming.Open","params":{"SessionID":"1"}})";
    sender.socket.sendBinaryMessage(QByteArray::fromStdString(request));
    ASSERT_TRUE(waitFor([&] {
        for (const auto& frame : sender.received) {
            if (frame.find("RejectMethodInLockMode") != std::string::npos) return true;
        }
        return false;
    }));
}

// One way for the receiver to misbehave: the options that bring it about and the check of how the
// sender copes. The name becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores.
struct Hostile {
    const char* name;
    std::vector<std::string> options;
    std::function<void(TestSender&)> check;
};

// GoogleTest finds this overload through the argument's namespace and prints the name of the case.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

class HostileReceiver : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileReceiver, DoesWhatItSays) {
    ReceiverProcess receiver;
    ASSERT_TRUE(receiver.start(GetParam().options));
    TestSender sender;
    sender.open(receiver);
    // The check starts right after open(), before any state is reached, and does its own waiting.
    // A failed ASSERT in it returns only from the lambda, so anything added after this call would
    // still run.
    GetParam().check(sender);
}

// Waits until some frame sent by the sender holds the fragment, up to ms milliseconds, and returns
// false if none does. It searches sent and not received, so it is meant for the sender's replies.
// Each try scans all frames from the start.
bool anyFrame(TestSender& sender, const std::string& fragment, int ms = 5000) {
    return waitFor([&] {
        for (const auto& frame : sender.sent) {
            if (frame.find(fragment) != std::string::npos) return true;
        }
        return false;
    }, ms);
}

const Hostile kHostile[] = {
    {"no_keepalive", {"--no-keepalive"}, [](TestSender& s) {
         ASSERT_TRUE(waitFor([&] { return s.connected; }));
         // A fixed wait of one second, since the predicate is never true. It gives an unwanted
         // frame or state change the time to show up before the checks below.
         waitFor([] { return false; }, 1000);
         // The socket is connected, but with no frame from the receiver the engine stays in its
         // first state.
         EXPECT_EQ(s.protocol.getCurrentState(), S::STATE_CONNECTION_INIT);
         EXPECT_TRUE(s.received.empty());
     }},
    {"silent_after_one", {"--silent-after", "1"}, [](TestSender& s) {
         // The single frame moves the engine on to the version check. With no second one it has to
         // stay there, and the count of exactly 1 shows that the receiver really went silent.
         ASSERT_TRUE(s.reach(S::STATE_CHECKVERSION));
         waitFor([] { return false; }, 1000);
         EXPECT_EQ(s.protocol.getCurrentState(), S::STATE_CHECKVERSION);
         EXPECT_EQ(s.received.size(), 1u);
     }},
    {"garbage", {"--garbage"}, [](TestSender& s) {
         ASSERT_TRUE(s.reach(S::STATE_WORK));
         // The text that does not parse is the very first frame, so reaching STATE_WORK shows that
         // the engine got past it.
         EXPECT_NE(s.received[0].find("not JSON"), std::string::npos);
     }},
    {"error_replies", {"--error-replies"}, [](TestSender& s) {
         // The version check's error moves on; the login's error ends the connection.
         ASSERT_TRUE(s.reach(S::STATE_DISCONNECT));
         EXPECT_NE(std::find(s.host.names().begin(), s.host.names().end(), "createChannel"), s.host.names().end());
     }},
    {"unanswered_connect", {"--unanswered", "Basic.Connect"}, [](TestSender& s) {
         // Everything before the connect request is answered, so the engine gets as far as
         // STATE_CONNECT and then waits there without giving up during the second that follows.
         ASSERT_TRUE(s.reach(S::STATE_CONNECT));
         waitFor([] { return false; }, 1000);
         EXPECT_EQ(s.protocol.getCurrentState(), S::STATE_CONNECT);
     }},
    {"receiver_requests", {"--receiver-requests"}, [](TestSender& s) {
         ASSERT_TRUE(s.reach(S::STATE_WORK));
         // The receiver turns the roles round and sends requests of its own. Request 900 must be
         // answered with -32601, the JSON-RPC code for an unknown method. The fragment relies on
         // "error" being written before "id".
         EXPECT_TRUE(anyFrame(s, R"("error":{"code":-32601,"message":"Method not found"},"id":900)"));
         // For request 901 only the id is looked for, so this check leaves the content of the
         // reply open.
         EXPECT_TRUE(anyFrame(s, R"("id":901)"));
         EXPECT_EQ(s.protocol.getCurrentState(), S::STATE_WORK);
     }},
    {"stall_handshake", {"--stall-handshake"}, [](TestSender& s) {
         // The handshake never completes, so there is no state to wait for. The test lets 1.5
         // seconds pass and then checks that the sender does not take itself for connected.
         waitFor([] { return false; }, 1500);
         EXPECT_FALSE(s.connected);
     }},
    {"close_mid_message", {"--close-mid-message", "2"}, [](TestSender& s) {
         // The connection ends in the middle of a message, before the login is through, so the
         // sender must notice the loss and must not be in STATE_WORK.
         EXPECT_TRUE(waitFor([&] { return s.disconnected; }));
         EXPECT_NE(s.protocol.getCurrentState(), S::STATE_WORK);
     }},
};

INSTANTIATE_TEST_SUITE_P(Options, HostileReceiver, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

// What the receiver chooses (method names, whole frames, what does not parse) reaches the engine's
// log lines escaped: a line break in it cannot start a line of its own that reads like one of ours,
// nor its escape sequence reach the terminal of whoever follows the log. Each fragment is one kind of
// line that shows such text.
TEST(TestReceiver, ItsTextIsEscapedInEveryLineOfTheEngine) {
    ReceiverProcess receiver;
    ASSERT_TRUE(receiver.start(sendertest::hostileTextReceiverOptions()));
    TestSender sender;
    sender.open(receiver);
    ASSERT_TRUE(sender.reach(S::STATE_WORK));
    // In a raw string \n is a backslash and the letter n, so this matches the escaped form. A real
    // line break in the log would not match.
    const std::string lineBreakInAFrame = R"(Protocol::onMessageReceive <=== {"jsonrpc":"2.0",\n"method":"Basic.)";
    const std::string notJson = R"(Protocol::onMessageReceive <=== \x1b[2J{not JSON\n)" + sendertest::kForgedLine;
    const std::string shownNobody = sendertest::hostileTextShown("Nobody");
    // Cuts the escaped text before its first dot, because only that part is taken for the module's
    // name and appears in the two lines about the module.
    const std::string nobody = shownNobody.substr(0, shownNobody.find('.'));
    const std::vector<std::string> shown = {
        lineBreakInAFrame,
        notJson,
        "BasicModule::jsonNotificationMessageHandler Notification method not find : Basic." +
            sendertest::hostileTextShown("Forged"),
        // The module's name ends at the first dot, which the forged line's time holds.
        "Protocol::handleNotificationMessage module name = " + nobody,
        "Protocol::handleNotificationMessage can't find the client " + nobody + " module to handle notification",
    };
    // Only this fragment is waited for. The others are checked once it is there, and all the logs
    // are printed if it never comes.
    ASSERT_TRUE(waitFor([&] { return sender.platform.logged(notJson); })) << sender.platform.allLogs();
    for (const std::string& fragment : shown) EXPECT_TRUE(sender.platform.logged(fragment)) << fragment;
    std::vector<std::string> lines;
    for (const auto& line : sender.platform.logs()) lines.push_back(line.text);
    // Looks at every line logged so far and not just at the expected ones. Each line that still
    // holds a control character becomes a failure of its own, and an empty result passes.
    for (const std::string& line : sendertest::linesWithControls(lines)) ADD_FAILURE() << "a control character in: " << line;
}

TEST(TestReceiver, StopsCleanlyOnSigterm) {
    ReceiverProcess receiver;
    ASSERT_TRUE(receiver.start());
    TestSender sender;
    sender.open(receiver);
    ASSERT_TRUE(sender.reach(S::STATE_WORK));
    // The signal goes to the process itself while a sender is connected, so the stop has to deal
    // with an open connection.
    kill(receiver.process.pid(), SIGTERM);
    EXPECT_TRUE(waitFor([&] { return !receiver.process.running(); }));
    // SIGTERM ends a process that does not handle it as well, but without a word. The "stopped"
    // line shows that the receiver shut itself down.
    EXPECT_NE(receiver.output().find("stopped"), std::string::npos);
    EXPECT_TRUE(waitFor([&] { return sender.disconnected; }));
}

// Each run gets one unusable option and must end with exit code 2. The variable rc is overwritten
// by each run, so it has to be checked before the next one.
TEST(TestReceiver, RefusesBadOptions) {
    int rc = 0;
    // A port number has 16 bits and ends at 65535, so 70000 is out of range.
    sendertest::runCommand(std::string(RECEIVER_BINARY) + " --port 70000 2>/dev/null", &rc);
    EXPECT_EQ(rc, 2);
    sendertest::runCommand(std::string(RECEIVER_BINARY) + " --refuse everything 2>/dev/null", &rc);
    EXPECT_EQ(rc, 2);
    sendertest::runCommand(std::string(RECEIVER_BINARY) + " --cert only.pem 2>/dev/null", &rc);
    EXPECT_EQ(rc, 2);
    // The four values are a method without a delay, a delay that is not a number, a negative
    // delay, and a delay without a method.
    for (const char* late : {"Streaming.Stop", "Streaming.Stop=soon", "Streaming.Stop=-5", "=100"}) {
        // Port 0 is valid, which leaves --late-answer as the only reason to refuse. Error output
        // is kept here, unlike in the runs above, because the message is checked too.
        const std::string out =
            sendertest::runCommand(std::string(RECEIVER_BINARY) + " --port 0 --late-answer " + late + " 2>&1", &rc);
        EXPECT_EQ(rc, 2) << late;
        EXPECT_NE(out.find("--late-answer takes METHOD=MS"), std::string::npos) << late << ": " << out;
    }
}

}  // namespace
