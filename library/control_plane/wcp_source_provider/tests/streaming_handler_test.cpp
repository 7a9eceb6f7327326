// The streaming handler on an engine of the test harness (in-memory channel): the value tables in
// both directions, what goes on the wire for each operation, the session id of each open, the refusals
// and what reaches the application for each answer and notification.
#include <gtest/gtest.h>

#include "handler_fixture.h"
#include "wcpsourceprovider/wcp_source.h"
#include "wcp_streaming_handler.h"

using namespace clienttest;
using namespace wcpsourceprovider;
namespace wcp = wirelesscollaborationprotocol;
using wcptest::Json;

namespace {

class StreamingFixture : public HandlerFixture<WCPStreamingHandler, wcp::StreamingModule> {
protected:
    StreamingFixture() : HandlerFixture("Streaming") {}
};

}  // namespace

// ---- the value tables

TEST(StreamingTables, TypeOutgoing) {
    struct Case {
        int client;
        int protocol;  // -1: no protocol value
    };
    for (Case c : {Case{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {10, 10}, {0, -1}, {6, -1}, {7, -1}, {9, -1}, {11, -1}, {-3, -1}}) {
        auto mapped = WCPStreamingHandler::toProtocolType(static_cast<StreamingType>(c.client));
        EXPECT_EQ(mapped ? static_cast<int>(*mapped) : -1, c.protocol) << "client " << c.client;
    }
}

TEST(StreamingTables, TypeIncoming) {
    struct Case {
        int protocol, client;
    };
    for (Case c : {Case{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 10}}) {
        EXPECT_EQ(WCPStreamingHandler::fromProtocolType(static_cast<wcp::StreamingType>(c.protocol)), c.client)
            << "protocol " << c.protocol;
    }
}

TEST(StreamingTables, ControlBothWays) {
    struct Case {
        int from, to;
    };
    for (Case c : {Case{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 5}, {9, 5}, {-1, 5}}) {
        EXPECT_EQ(WCPStreamingHandler::toProtocolControl(static_cast<StreamingControl>(c.from)), c.to) << "out " << c.from;
    }
    for (Case c : {Case{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {6, 4}, {7, 4}}) {
        EXPECT_EQ(WCPStreamingHandler::fromProtocolControl(static_cast<wcp::StreamingControl>(c.from)), c.to) << "in " << c.from;
    }
}

TEST(StreamingTables, FocusAndPositionBothWays) {
    struct Case {
        int from, to;
    };
    for (Case c : {Case{0, 0}, {1, 1}, {2, 2}, {7, 2}, {-1, 2}}) {
        EXPECT_EQ(WCPStreamingHandler::toProtocolFocus(static_cast<StreamingFocus>(c.from)), c.to) << "out " << c.from;
    }
    for (Case c : {Case{0, 0}, {1, 1}, {2, 2}}) {
        EXPECT_EQ(WCPStreamingHandler::fromProtocolFocus(static_cast<wcp::StreamingFocus>(c.from)), c.to) << "in " << c.from;
    }
    for (Case c : {Case{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {9, 5}, {-2, 5}}) {
        EXPECT_EQ(WCPStreamingHandler::toProtocolPosition(static_cast<StreamingPosition>(c.from)), c.to) << "out " << c.from;
        if (c.from >= 0 && c.from <= 5) {
            EXPECT_EQ(WCPStreamingHandler::fromProtocolPosition(static_cast<wcp::StreamingPosition>(c.from)), c.to)
                << "in " << c.from;
        }
    }
}

TEST(StreamingTables, StateAndReasonIncoming) {
    struct Case {
        int protocol, client;
    };
    for (Case c : {Case{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 5}, {7, 5}}) {
        EXPECT_EQ(WCPStreamingHandler::fromProtocolState(static_cast<wcp::StreamingState>(c.protocol)), c.client)
            << "state " << c.protocol;
    }
    for (Case c : {Case{0, 0}, {1, 1}, {2, 2}, {3, 2}, {-1, 2}}) {
        EXPECT_EQ(WCPStreamingHandler::fromProtocolReason(static_cast<wcp::StreamingStateChangeReason>(c.protocol)), c.client)
            << "reason " << c.protocol;
    }
}

// ---- outgoing

// Each share opens under its own id, also while the receiver has not answered the close of the one
// before; each answer reaches the application with the session of the request it answers (the
// open's and the close's answers name none of their own).
TEST_F(StreamingFixture, EachOpenGoesUnderItsOwnIdAndItsAnswersNameIt) {
    struct Step {
        std::function<void()> act;
        const char* opened;  // the session of the Streaming.Open it sends, none when null
        const char* event;   // what the application hears on the receiver's answer
    };
    const std::vector<Step> steps = {
        {[&] { handler->openStreaming(3); }, "3", nullptr},
        {[&] { receiver->acceptOpen(7, 3, false, {}); }, nullptr, "streamingOpenSuccess 7 3 false "},
        // The close of 3 stays unanswered while the next shares open.
        {[&] { handler->closeStreaming(3); }, nullptr, nullptr},
        {[&] { handler->openStreaming(4); }, "4", nullptr},
        {[&] { receiver->rejectOpen(7, 4, "RejectMaxDevicesReached"); }, nullptr,
         "streamingOpenFailure 7 4 RejectMaxDevicesReached"},
        {[&] { handler->openStreaming(5); }, "5", nullptr},
        {[&] { receiver->reportClose(7, 3); }, nullptr, "streamingClosed 7 3"},
        {[&] { receiver->acceptOpen(7, 5, false, {}); }, nullptr, "streamingOpenSuccess 7 5 false "},
    };
    size_t events = 0, frames = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        pump();
        std::vector<Json> opens;
        std::vector<Json> all = sent();
        for (size_t f = frames; f < all.size(); ++f) {
            if (all[f]["method"] == "Streaming.Open") opens.push_back(all[f]);
        }
        frames = all.size();
        if (steps[i].opened == nullptr) {
            EXPECT_TRUE(opens.empty());
        } else {
            ASSERT_EQ(opens.size(), 1u);
            EXPECT_EQ(opens[0]["params"].dump(), std::string(R"({"SessionID":")") + steps[i].opened + "\"}");
        }
        std::vector<std::string> heard = app.featureEvents();
        ASSERT_EQ(heard.size(), events + (steps[i].event != nullptr ? 1 : 0));
        if (steps[i].event != nullptr) {
            EXPECT_EQ(heard.back(), steps[i].event);
        }
        events = heard.size();
    }
}

TEST_F(StreamingFixture, CloseSendsOnlyForASessionIdOfZeroOrMore) {
    EXPECT_EQ(handler->closeStreaming(-1), 0);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(handler->closeStreaming(0), 0);
    std::vector<Json> frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]["method"], "Streaming.Close");
}

struct RefusalCase {
    const char* name;
    std::function<int32_t(WCPStreamingHandler&)> call;
    const char* line;
};

class StreamingRefusal : public StreamingFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StreamingRefusal, RefusesWithItsLineAndSendsNothing) {
    const RefusalCase& c = GetParam();
    EXPECT_EQ(c.call(*handler), WCP_ERROR_INVALID_ARGUMENT);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(LogCapture::contains(std::string("[PROVIDER][E] ") + c.line)) << LogCapture::all();
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, StreamingRefusal,
    ::testing::Values(
        RefusalCase{"setupType6", [](WCPStreamingHandler& h) { return h.setupStreaming(3, static_cast<StreamingType>(6), "v=0", ""); },
                    "WCPStreamingHandler::setupStreaming not handle this type 6"},
        RefusalCase{"setupTypeBeforeSession", [](WCPStreamingHandler& h) { return h.setupStreaming(-1, static_cast<StreamingType>(0), "", ""); },
                    "WCPStreamingHandler::setupStreaming not handle this type 0"},
        RefusalCase{"setupSession", [](WCPStreamingHandler& h) { return h.setupStreaming(-1, STREAMING_TYPE_SCREEN, "v=0", ""); },
                    "WCPStreamingHandler::setupStreaming Invalid session ID = -1"},
        RefusalCase{"start", [](WCPStreamingHandler& h) { return h.startStreaming(-2, false, STREAMING_POSITION_AUTO, STREAMING_TYPE_SCREEN); },
                    "WCPStreamingHandler::startStreaming Invalid session ID = -2"},
        RefusalCase{"control", [](WCPStreamingHandler& h) { return h.controlStreaming(-1, STREAMING_CONTROL_PAUSE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1); },
                    "WCPStreamingHandler::controlStreaming Invalid session ID = -1"},
        RefusalCase{"stop", [](WCPStreamingHandler& h) { return h.stopStreaming(-1); },
                    "WCPStreamingHandler::stopStreaming Invalid session ID = -1"},
        RefusalCase{"split", [](WCPStreamingHandler& h) { return h.splitStreaming(-5); },
                    "WCPStreamingHandler::splitStreaming Invalid session ID = -5"}),
    [](const auto& info) { return std::string(info.param.name); });

// A type the module cannot name sends nothing: the caller hears so, not 0.
TEST_F(StreamingFixture, StartWithAnUnnamedTypeIsRefusedAndSendsNothing) {
    for (int type : {0, 6, 7, 11}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(handler->startStreaming(3, false, STREAMING_POSITION_AUTO, static_cast<StreamingType>(type)),
                  WCP_ERROR_INVALID_ARGUMENT);
        EXPECT_TRUE(sent().empty());
        EXPECT_TRUE(LogCapture::contains("[PROVIDER][E] WCPStreamingHandler::startStreaming not handle this type " +
                                         std::to_string(type)));
    }
}

struct WireCase {
    const char* name;
    std::function<int32_t(WCPStreamingHandler&)> call;
    const char* method;
    const char* params;
};

class StreamingWire : public StreamingFixture, public ::testing::WithParamInterface<WireCase> {};

TEST_P(StreamingWire, SendsExactly) {
    const WireCase& c = GetParam();
    EXPECT_EQ(c.call(*handler), 0);
    std::vector<Json> frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]["method"], c.method);
    EXPECT_EQ(frames[0]["params"].dump(), c.params);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, StreamingWire,
    ::testing::Values(
        WireCase{"fullScreen", [](WCPStreamingHandler& h) { return h.controlStreaming(3, static_cast<StreamingControl>(4), STREAMING_FOCUS_TRUE, STREAMING_POSITION_NONE, -1); },
                 "Streaming.Control", R"({"Focus":true,"SessionID":"3"})"},
        WireCase{"splitScreen", [](WCPStreamingHandler& h) { return h.controlStreaming(3, static_cast<StreamingControl>(4), STREAMING_FOCUS_FALSE, STREAMING_POSITION_NONE, -1); },
                 "Streaming.Control", R"({"Focus":false,"SessionID":"3"})"},
        WireCase{"pauseUnknownFocusAndPosition", [](WCPStreamingHandler& h) { return h.controlStreaming(3, STREAMING_CONTROL_PAUSE, static_cast<StreamingFocus>(7), static_cast<StreamingPosition>(9), -1); },
                 "Streaming.Control", R"({"Action":"pause","SessionID":"3"})"},
        WireCase{"start", [](WCPStreamingHandler& h) { return h.startStreaming(3, false, STREAMING_POSITION_AUTO, STREAMING_TYPE_SCREEN); },
                 "Streaming.Start", R"({"Focus":false,"Position":"auto","SessionID":"3","Type":"screen"})"},
        WireCase{"setup", [](WCPStreamingHandler& h) { return h.setupStreaming(0, STREAMING_TYPE_MEETING, "v=0 offer", "cand"); },
                 "Streaming.Setup", R"({"ClientID":"-1","ICE":"cand","SDP":"v=0 offer","SessionID":"0","Type":"meeting"})"},
        WireCase{"stop", [](WCPStreamingHandler& h) { return h.stopStreaming(3); }, "Streaming.Stop", R"({"SessionID":"3"})"},
        WireCase{"split", [](WCPStreamingHandler& h) { return h.splitStreaming(3); }, "Streaming.Split", R"({"SessionID":"3"})"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- incoming

TEST_F(StreamingFixture, AnswersReachTheApplicationWithNumbers) {
    wcp::StreamingOpenResponseParm accepted{0, "7", true, true, {"pdf", "png"}, "", "3"};
    handler->openResponse(accepted);
    wcp::StreamingOpenResponseParm refused{0, "7", false, false, {}, "RejectMethodInLockMode", "4"};
    handler->openResponse(refused);
    wcp::StreamingCloseResponseParm closed{0, "7", "3"};
    handler->closeResponse(closed);
    wcp::StreamingStartResponseParm started{0, "3", true, 7};
    handler->startResponse(started);
    wcp::StreamingStopResponseParm stopped{0, "3", false};
    handler->stopResponse(stopped);
    wcp::StreamingControlResponseParm controlled{0, "3", true};
    handler->controlResponse(controlled);
    wcp::StreamingSplitResponseParm split{0, "3", true, -1};
    handler->splitResponse(split);
    handler->floatingStateNotifyNotification(7, true);
    handler->fullscreenClientIDNotifyNotification(7, 9);
    EXPECT_EQ(app.featureEvents(), (std::vector<std::string>{
                                       "streamingOpenSuccess 7 3 true pdf,png",
                                       "streamingOpenFailure 7 4 RejectMethodInLockMode",
                                       "streamingClosed 7 3",
                                       "streamingStartResult 3 true 7",
                                       "streamingStopResult 3 false",
                                       "streamingControlResult 3 true",
                                       "streamingSplitResult 3 true",
                                       "streamingFloatingStateNotifyNotification 7 true",
                                       "streamingFullscreenClientIDNotifyNotification 7 9",
                                   }));
}

TEST_F(StreamingFixture, NotificationsReachTheApplicationMapped) {
    wcp::StreamingRequestControlNotificationParm stopAll{"1", "3", wcp::STREAMING_CONTROL_STOP_ALL};
    handler->requestControlNotification(stopAll);
    // "State" "seek", no "Focus", "Position" "auto", "Reason" "MuteIsOn".
    wcp::StreamingStateNotifyNotificationParm seek{"1", "3", wcp::STREAMING_STATE_SEEK, wcp::STREAMING_FOCUS_NONE,
                                                   wcp::STREAMING_POSITION_AUTO, wcp::STREAMING_STATE_CHANGE_REASON_MUTE_IS_ON, ""};
    handler->stateNotifyNotification(seek);
    wcp::StreamingSetupNotificationParm video{"1", "3", "v=0", "c", wcp::STREAMING_TYPE_VIDEO};
    handler->setupNotification(video);
    handler->requestSetupNotification();
    EXPECT_EQ(app.featureEvents(), (std::vector<std::string>{
                                       "streamingRequestControlNotification 1 3 4",
                                       "streamingStateNotifyNotification 1 3 5 2 4 1",
                                       "streamingSetupNotification 1 3 0 v=0 c",
                                   }));
}

TEST_F(StreamingFixture, WithoutApplicationEverythingIsConsumed) {
    source.setSourceCallbackFunctionHandler(nullptr);
    wcp::StreamingStartResponseParm started{0, "3", true, 7};
    handler->startResponse(started);
    handler->floatingStateNotifyNotification(7, true);
    EXPECT_TRUE(app.featureEvents().empty());
    EXPECT_TRUE(LogCapture::contains("WCPStreamingHandler::startResponse--"));
}

TEST_F(StreamingFixture, AnIdThatIsNotANumberIsDroppedWithALine) {
    wcp::StreamingStartResponseParm started{0, "", true, 7};
    handler->startResponse(started);
    wcp::StreamingSetupNotificationParm setup{"1", "99999999999", "v=0", "", wcp::STREAMING_TYPE_SCREEN};
    handler->setupNotification(setup);
    EXPECT_TRUE(app.featureEvents().empty());
    EXPECT_TRUE(LogCapture::contains("[PROVIDER][E] WCPStreamingHandler::startResponse identifier is not a number"));
    EXPECT_TRUE(LogCapture::contains("[PROVIDER][E] WCPStreamingHandler::setupNotification identifier is not a number"));
}

// ---- the source's streaming operations without a handler

TEST(StreamingSource, RefusesBeforeTheModuleIsSetUp) {
    LogCapture::clear();
    WCPSource source{nullptr, "127.0.0.1", 3140};
    EXPECT_EQ(source.openStreaming(0), WCP_ERROR_INVALID_ARGUMENT);
    EXPECT_FALSE(LogCapture::contains("[PROVIDER][E]"));
    EXPECT_FALSE(LogCapture::contains("WCPSource::openStreaming--"));
    struct Case {
        const char* line;
        std::function<int32_t()> call;
    };
    for (const Case& c : std::vector<Case>{
             {"WCPSource::openStreaming streaming module not init", [&] { return source.openStreaming(5); }},
             {"WCPSource::closeStreaming streaming module not init", [&] { return source.closeStreaming(5); }},
             {"WCPSource::setupStreaming streaming module not setup",
              [&] { return source.setupStreaming(5, STREAMING_TYPE_SCREEN, "", ""); }},
             {"WCPSource::startStreaming streaming module not setup",
              [&] { return source.startStreaming(5, false, STREAMING_POSITION_AUTO, STREAMING_TYPE_SCREEN); }},
             {"WCPSource::controlStreaming streaming module not setup",
              [&] { return source.controlStreaming(5, STREAMING_CONTROL_PAUSE, STREAMING_FOCUS_NONE, STREAMING_POSITION_NONE, -1); }},
             {"WCPSource::stopStreaming streaming module not setup", [&] { return source.stopStreaming(5); }},
             {"WCPSource::splitStreaming streaming module not setup", [&] { return source.splitStreaming(5); }},
         }) {
        EXPECT_EQ(c.call(), WCP_ERROR_NOT_READY) << c.line;
        EXPECT_TRUE(LogCapture::contains(std::string("[PROVIDER][E] ") + c.line)) << c.line;
    }
}
