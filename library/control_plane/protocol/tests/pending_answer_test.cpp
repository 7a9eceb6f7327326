// The receiver-side modules hold a peer's request until the host answers it; the answer must carry
// the peer's id exactly as it came (a text id too, which a number in its place would never match),
// and a second answer finds nothing to answer.
#include <functional>

#include <gtest/gtest.h>

#include "protocol_testing/connected_pair.h"
#include "protocol/meeting_module.h"
#include "protocol/moderation_module.h"
#include "protocol/remote_annotation_module.h"
#include "protocol/remote_control_module.h"
#include "protocol/remote_streaming_module.h"
#include "protocol/voice_module.h"

namespace wcp = wirelesscollaborationprotocol;
using wcptest::ConnectedPair;
using wcptest::Json;

namespace {

struct AnswerCase {
    // Serves to add the module, to fetch the server's module and as the test's name suffix, so it
    // must be unique and made of letters, digits or underscores, as GoogleTest demands of
    // parameter names.
    const char* module;
    // A piece of a JSON object without its outer braces: the test writes the id in front of it and
    // the closing brace behind.
    const char* request;                      // params of the request, as the peer sends them
    std::function<int(wcp::Module*)> answer;  // the host's answer
    const char* refusal;                      // the line of the second answer
};

// Lets rows for different module classes share one function type. The cast is unchecked, so
// ModuleT has to be the class behind the row's module name; it is spelled out at each use because
// it can't be deduced from a lambda.
template <typename ModuleT>
std::function<int(wcp::Module*)> answer(std::function<int(ModuleT&)> call) {
    return [call](wcp::Module* module) { return call(*static_cast<ModuleT*>(module)); };
}

const std::vector<AnswerCase>& cases() {
    // Built on the first call, then shared by the test body and the name generator, which both
    // reach a row by its index. The Meeting request has no ClientID, yet an answer naming client 3
    // still has to find it.
    static const std::vector<AnswerCase> table{
        {"RemoteStreaming", R"("method":"RemoteStreaming.Open","params":{"ClientID":"3"})",
         answer<wcp::RemoteStreamingModule>([](auto& m) { return m.acceptOpen(3, 9); }),
         "RemoteStreamingModule::acceptOpen mOpenStreamingRequest not exist, client ID = 3, remote ID = 9"},
        {"RemoteControl", R"("method":"RemoteControl.StateSync","params":{"ClientID":"3"})",
         answer<wcp::RemoteControlModule>([](auto& m) { return m.reportState(3, true); }),
         "RemoteControlModule::reportState mStateSyncRequest not exist, client ID = 3"},
        {"RemoteAnnotation", R"("method":"RemoteAnnotation.Close","params":{"ClientID":"3","SessionID":"4"})",
         answer<wcp::RemoteAnnotationModule>([](auto& m) { return m.reportClose(3, 4); }),
         "RemoteAnnotationModule::reportClose mCloseRequest not exist, client ID = 3, session ID = 4"},
        {"Meeting", R"("method":"Meeting.Start","params":{"SessionID":"4"})",
         answer<wcp::MeetingModule>([](auto& m) { return m.reportStart(3, 4, true); }),
         "MeetingModule::reportStart mStartMeetingRequest not exist, client ID = 3, session ID = 4"},
        {"Voice", R"("method":"Voice.Close","params":{"ClientID":"3","SessionID":"4"})",
         answer<wcp::VoiceModule>([](auto& m) { return m.reportClose(3, 4); }),
         "VoiceModule::reportClose mCloseRequest not exist, client ID = 3, session ID = 4"},
        {"Moderation", R"("method":"Moderation.Close","params":{"ClientID":"3"})",
         answer<wcp::ModerationModule>([](auto& m) { return m.reportClose(3); }),
         "ModerationModule::reportClose mCloseRequest not exist, client ID = 3"},
    };
    return table;
}

class PendingAnswer : public ::testing::TestWithParam<size_t> {};

TEST_P(PendingAnswer, CarriesThePeersOwnIdOnce) {
    const AnswerCase& c = cases()[GetParam()];
    // Each id gets a new pair, so the second round can't find a request left by the first.
    for (const Json& id : {Json(41), Json("req-41")}) {
        SCOPED_TRACE(id.dump());
        ConnectedPair pair;
        ASSERT_TRUE(pair.bringUp());
        pair.addModule(c.module);
        pair.clearSent();
        // dump() keeps the quotes of a text id, so one round sends "id":41 and the other
        // "id":"req-41", with the same method and params behind it.
        pair.toServer(std::string(R"({"jsonrpc":"2.0","id":)") + id.dump() + "," + c.request + "}");
        pair.pump();
        ASSERT_EQ(c.answer(pair.serverModule(c.module)), 1);
        const Json reply = pair.lastServerFrame();
        ASSERT_TRUE(reply.contains("result")) << reply.dump();
        // Compared as JSON values, so the text "41" would not pass for the number 41.
        EXPECT_EQ(reply.at("id"), id);
        EXPECT_EQ(c.answer(pair.serverModule(c.module)), 0);
        EXPECT_TRUE(pair.serverPlatform.logged(c.refusal));
    }
}

// The range stops before 6 and gives the indexes 0 to 5 of the six rows. A row added to the table
// runs only if this bound grows with it.
INSTANTIATE_TEST_SUITE_P(ReceiverModules, PendingAnswer, ::testing::Range<size_t>(0, 6),
                         [](const auto& info) { return std::string(cases()[info.param].module); });

}  // namespace
