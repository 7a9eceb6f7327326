// A feature handler on the sender's module of a working connection: a sender engine against a
// receiver engine over the in-memory channel pair, the module on both, the recorder as the
// application. Tests call the handler, answer from the receiver's module, pump, and read what the
// sender put on the wire.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "feature_recorder.h"
#include "protocol_testing/connection.h"
#include "protocol_testing/harness.h"
#include "wcpsourceprovider/wcp_source.h"

namespace clienttest {

template <typename Handler, typename ModuleType>
class HandlerFixture : public ::testing::Test {
protected:
    using Json = wcptest::Json;

    explicit HandlerFixture(std::string moduleName) : mModuleName(std::move(moduleName)) {}

    void SetUp() override {
        LogCapture::clear();
        app.drive = false;
        source.setSourceCallbackFunctionHandler(&app);
        connectFresh();
    }
    void TearDown() override { handler.reset(); }

    // A new pair of connections with the module on both (what the application recorded is kept).
    void connectFresh() {
        handler.reset();
        pair = std::make_unique<wcptest::ConnectionPair>();
        pair->connectAndPump();
        ASSERT_EQ(pair->clientState(), wirelesscollaborationprotocol::StateMachine::STATE_WORK);
        pair->client->createOptionalModule(mModuleName, wirelesscollaborationprotocol::MODULE_SUPPORT_CLIENT);
        pair->server->createOptionalModule(mModuleName, wirelesscollaborationprotocol::MODULE_SUPPORT_SERVER);
        module = dynamic_cast<ModuleType*>(pair->client->getOptionModule(mModuleName, wirelesscollaborationprotocol::CLIENT));
        receiver = dynamic_cast<ModuleType*>(pair->server->getOptionModule(mModuleName, wirelesscollaborationprotocol::SERVER));
        ASSERT_NE(module, nullptr);
        ASSERT_NE(receiver, nullptr);
        handler = std::make_unique<Handler>(&source, module);
        mFirst = mTaken = pair->clientFrames().size();
    }
    void pump() { pair->channels.pump(); }
    // Bytes arriving at the sender as if the receiver had sent them.
    void receive(const std::string& text) {
        pair->channels.inject(0, text);
        pump();
    }

    // The frames the sender put on the wire since the connection was made, keepalives left out.
    std::vector<Json> sent() { return framesFrom(mFirst); }
    // The frames since the last take.
    std::vector<Json> takeSent() {
        std::vector<Json> frames = framesFrom(mTaken);
        mTaken += frames.size();
        return frames;
    }

    // One step of a table on a handler that holds a session: what it does, the request it sends
    // ("<method> <SessionID>", "" none), what the application hears ("" nothing) and the session
    // the handler holds after it.
    struct SessionStep {
        const char* name;
        std::function<void()> act;
        const char* sent;
        const char* heard;
        int held;
    };
    void runSessionSteps(const std::vector<SessionStep>& steps) {
        takeSent();
        size_t heard = app.featureEvents().size();
        for (const SessionStep& step : steps) {
            SCOPED_TRACE(step.name);
            step.act();
            pump();
            std::vector<std::string> requests;
            for (const Json& frame : takeSent()) {
                requests.push_back(frame["method"].template get<std::string>() + " " +
                                   frame["params"]["SessionID"].template get<std::string>());
            }
            EXPECT_EQ(requests, *step.sent == '\0' ? std::vector<std::string>{} : std::vector<std::string>{step.sent});
            std::vector<std::string> events = app.featureEvents();
            ASSERT_GE(events.size(), heard);
            EXPECT_EQ(std::vector<std::string>(events.begin() + static_cast<long>(heard), events.end()),
                      *step.heard == '\0' ? std::vector<std::string>{} : std::vector<std::string>{step.heard});
            heard = events.size();
            EXPECT_EQ(handler->sessionId(), step.held);
        }
    }

    FeatureRecorder app;
    wcpsourceprovider::WCPSource source{nullptr, "127.0.0.1", 3140};
    std::unique_ptr<wcptest::ConnectionPair> pair;
    ModuleType* module = nullptr;    // the sender's
    ModuleType* receiver = nullptr;  // the receiver's
    std::unique_ptr<Handler> handler;

private:
    std::vector<Json> framesFrom(size_t first) {
        std::vector<Json> frames;
        auto all = pair->clientFrames();
        for (size_t i = first; i < all.size(); ++i) frames.push_back(Json::parse(all[i]));
        return frames;
    }

    std::string mModuleName;
    size_t mFirst = 0;
    size_t mTaken = 0;
};

}  // namespace clienttest
