// Robustness sweep: every method word of the three remote modules, in every message kind and on
// both sides, with parameters whose members are missing or of every wrong JSON type. Nothing may
// throw out of a handler or crash (the ASan build runs this too).
#include <gtest/gtest.h>

#include <set>

#include "protocol/remote_annotation_module.h"
#include "protocol/remote_control_module.h"
#include "protocol/remote_streaming_module.h"
#include "remote_module_fixture.h"

namespace remotetest {
namespace {

// One row of the sweep. parameterVariants() builds messages from keys and eventMembers, while the
// test sends them under each of the method words.
struct SweepModule {
    // Serves as the module name given to createModules() and as the suffix of the generated test
    // name, so it must hold only letters, digits or underscores.
    const char* name;
    std::vector<std::string> methods;
    // The parameter names of all the module's messages pooled together, so a message also carries
    // members that belong to other methods.
    std::vector<std::string> keys;
    std::vector<std::string> eventMembers;  // members whose value is itself an object of keys
};

const std::vector<SweepModule>& sweepTable() {
    using A = wcp::RemoteAnnotationModule;
    using C = wcp::RemoteControlModule;
    using S = wcp::RemoteStreamingModule;
    // The rows are addressed by index: the instantiation at the end runs indexes 0 to 2, so a new
    // row is swept only once that range grows too. Each method list ends with an unknown word to
    // reach the fallback branches as well.
    static const std::vector<SweepModule> table{
        {"RemoteAnnotation",
         {A::METHOD_REMOTE_ANNOTATION_OPEN, A::METHOD_REMOTE_ANNOTATION_CLOSE, A::METHOD_REMOTE_ANNOTATION_SETUP,
          A::METHOD_REMOTE_ANNOTATION_VACANCY_CHECK, A::METHOD_REMOTE_ANNOTATION_VACANCY_NOTIFY,
          A::METHOD_REMOTE_ANNOTATION_STATE_NOTIFY, A::METHOD_REMOTE_ANNOTATION_SETUP_NOTIFY,
          A::METHOD_REMOTE_ANNOTATION_DRAW_NOTIFY, A::METHOD_REMOTE_ANNOTATION_ERASE_NOTIFY,
          A::METHOD_REMOTE_ANNOTATION_REQUEST_STATE_NOTIFY, A::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_OPEN,
          A::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLOSE, A::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_SETUP,
          A::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_SOURCE_SETUP_NOTIFY,
          A::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_DRAW_SETUP_NOTIFY,
          A::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_DRAW_NOTIFY, A::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_ERASE_NOTIFY,
          A::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_CLEAR_NOTIFY, A::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_UNDO_NOTIFY,
          A::METHOD_REMOTE_ANNOTATION_SPLIT_LAYOUT_REDO_NOTIFY, "RemoteAnnotation.Unknown"},
         {A::PARAM_CLIENT_ID, A::PARAM_SESSION_ID, A::PARAM_IS_ACCEPT, A::PARAM_REJECTION_CODE,
          A::PARAM_ANNOTATION_STATE, A::PARAM_ANNOTATION_ID, A::PARAM_ANNOTATION_DEFAULT_COLOR_CODE,
          A::PARAM_ANNOTATION_VACANCY, A::PARAM_SPLIT_LAYOUT_ANNOTATION_ID, A::PARAM_ANNOTATION_COLOR_CODE,
          A::PARAM_ANNOTATION_PAINT_SIZE, A::PARAM_ANNOTATION_SCREEN_WIDTH, A::PARAM_ANNOTATION_SCREEN_HEIGHT,
          A::PARAM_ANNOTATION_IMAGE_WIDTH, A::PARAM_ANNOTATION_IMAGE_HEIGHT, A::PARAM_MAX_UNDO_COUNT, A::PARAM_X,
          A::PARAM_Y, A::PARAM_ANNOTATION_ACTION},
         {}},
        {"RemoteStreaming",
         {S::METHOD_REMOTE_STREAMING_OPEN, S::METHOD_REMOTE_STREAMING_CLOSE, S::METHOD_REMOTE_STREAMING_START,
          S::METHOD_REMOTE_STREAMING_STOP, S::METHOD_REMOTE_STREAMING_CONTROL,
          S::METHOD_REMOTE_STREAMING_REQUEST_CONTROL, S::METHOD_REMOTE_STREAMING_STATE_NOTIFY,
          "RemoteStreaming.Unknown"},
         {S::PARAM_CLIENT_ID, S::PARAM_REMOTE_ID, S::PARAM_IS_ACCEPT, S::PARAM_REJECTION_CODE, S::PARAM_STREAMING_URL,
          S::PARAM_ACTION, S::PARAM_STATE},
         {}},
        {"RemoteControl",
         {C::METHOD_REMOTE_CONTROL_OPEN, C::METHOD_REMOTE_CONTROL_CLOSE, C::METHOD_REMOTE_CONTROL_STATESYNC,
          C::METHOD_REMOTE_CONTROL_SETUP, C::METHOD_REMOTE_CONTROL_EVENT, C::METHOD_REMOTE_CONTROL_STATE_NOTIFY,
          C::METHOD_REMOTE_CONTROL_CONTROL_AREA_NOTIFY, "RemoteControl.Unknown"},
         {C::PARAM_CLIENT_ID, C::PARAM_SESSION_ID, C::PARAM_IS_ACCEPT, C::PARAM_REJECTION_CODE, C::PARAM_MODULES,
          C::PARAM_SOURCE_SCREEN_HIGHT, C::PARAM_SOURCE_SCREEN_WIDTH, C::PARAM_SMARTCONTROL_STATE,
          C::PARAM_MOUSE_ACTION, C::PARAM_MOUSE_KEY, C::PARAM_KEYBOARD_ACTION, C::PARAM_KEYBOARD_KEY_CODE,
          C::PARAM_TOUCH_ACTION, C::PARAM_TOUCH_NUMBER_OF_POINT, C::PARAM_X, C::PARAM_Y, C::PARAM_REMOTE_TEXT_CONTENT,
          C::PARAM_COMMAND_ACTION},
         {C::PARAM_MOUSE_EVENT, C::PARAM_KEYBOARD_EVENT, C::PARAM_TOUCH_EVENT, C::PARAM_REMOTE_TEXT_EVENT,
          C::PARAM_COMMAND_EVENT}},
    };
    return table;
}

// A plausible value per key, so that one wrong member at a time reaches deep into the parsers.
Json plausible(const std::string& key) {
    // Matched by wire spelling, not by the PARAM constants. A numeric key missing here would fall
    // through to the text "3" and fail its type check in every variant.
    static const std::set<std::string> numbers{"AnnotationID", "SLAnnotationID", "AnnotationPaintSize", "ScreenWidth",
                                               "ScreenHeight", "ImageWidth", "ImageHeight", "MaxUndoCount",
                                               "SourceScreenHight", "SourceScreenWidth", "KeyCode", "NumberOfPoint",
                                               "x", "y"};
    static const std::set<std::string> flags{"IsAccept", "AnnotationState", "AnnotationVacancy", "SmartControlState"};
    if (numbers.count(key)) return 5;
    if (flags.count(key)) return true;
    if (key == "Modules") return Json::array({"mouse", "simulator_mouse", "simulator_remote_text"});
    // Comes after the two sets and the Modules case, and catches any remaining key containing
    // "Action", such as "MouseAction".
    if (key.find("Action") != std::string::npos) return "up";
    if (key == "MouseKey") return "left";
    // The default suits ids, which these modules carry as decimal text.
    return "3";
}

// Not every value is wrong for every key: -1 has the right type for a numeric member and false for
// a flag. 2147483648 is one more than a 32-bit signed int can hold, and 1.5 is a number that is
// not an integer.
std::vector<Json> wrongValues() {
    return {Json(nullptr), Json(-1), Json(2147483648LL), Json(1.5), Json("x"), Json(false), Json::array({1, "mouse"}),
            Json::object()};
}

// Yields 4 fixed forms, then for each of the 8 wrong values one form with everything wrong and one
// per key, then one form per missing key. With K keys that is 12 + 9K, so the 7 keys of
// RemoteStreaming give 75 variants.
std::vector<Json> parameterVariants(const SweepModule& module) {
    Json base = Json::object();
    for (const auto& key : module.keys) base[key] = plausible(key);
    // Copied before the event members are added, so each event object holds the plain keys and
    // does not nest further events.
    const Json flat = base;
    for (const auto& member : module.eventMembers) base[member] = flat;
    // The last of these, base, is the fully plausible message; the three before it are absent,
    // positional and empty parameters.
    std::vector<Json> variants{Json(nullptr), Json::array({1, 2}), Json::object(), base};
    for (const Json& wrong : wrongValues()) {
        Json all = Json::object();
        for (const auto& key : module.keys) all[key] = wrong;
        // Here the event member itself is replaced by the wrong value, so a handler expecting an
        // object finds a number, a text or null.
        for (const auto& member : module.eventMembers) all[member] = wrong;
        variants.push_back(all);
        for (const auto& key : module.keys) {
            Json one = base;
            one[key] = wrong;
            // The same key is spoiled at the top level and inside each event object, because the
            // handler may read it from either place.
            for (const auto& member : module.eventMembers) one[member][key] = wrong;
            variants.push_back(one);
        }
    }
    for (const auto& key : module.keys) {
        Json without = base;
        without.erase(key);
        for (const auto& member : module.eventMembers) without[member].erase(key);
        variants.push_back(without);
    }
    return variants;
}

// JSON-RPC parameters are structured, so only objects and arrays are passed on. Among the variants
// just null takes the other branch.
jsonrpcpp::Parameter asParameter(const Json& value) {
    return value.is_object() || value.is_array() ? jsonrpcpp::Parameter(value) : jsonrpcpp::Parameter(nullptr);
}

class RemoteModulesSweep : public ::testing::TestWithParam<size_t> {};

TEST_P(RemoteModulesSweep, MalformedMessagesNeverEscapeAHandler) {
    const SweepModule& module = sweepTable()[GetParam()];
    ConnectedPair pair;
    pair.createModules(module.name);
    wcp::Module* sides[] = {pair.clientModule(module.name), pair.serverModule(module.name)};
    ASSERT_NE(sides[0], nullptr);
    ASSERT_NE(sides[1], nullptr);
    const std::vector<Json> variants = parameterVariants(module);
    // Null message pointers come first, once per side, because they do not depend on a method or
    // on parameters.
    for (wcp::Module* side : sides) {
        EXPECT_NO_THROW(side->jsonNotificationMessageHandler(nullptr));
        EXPECT_NO_THROW(side->jsonRequestMessageHandler(nullptr));
        EXPECT_NO_THROW(side->jsonResponseMessageHandler(nullptr, nullptr));
    }
    for (const std::string& method : module.methods) {
        SCOPED_TRACE(method);
        for (const Json& params : variants) {
            auto request = std::make_shared<jsonrpcpp::Request>(jsonrpcpp::Id(1), method, asParameter(params));
            auto notification = std::make_shared<jsonrpcpp::Notification>(method, asParameter(params));
            // The variant becomes the result unchanged, null included. The response is delivered
            // together with the request, which carries the method word it answers.
            auto response = std::make_shared<jsonrpcpp::Response>(jsonrpcpp::Id(1), params);
            for (wcp::Module* side : sides) {
                EXPECT_NO_THROW(side->jsonNotificationMessageHandler(notification)) << params.dump();
                EXPECT_NO_THROW(side->jsonRequestMessageHandler(request)) << params.dump();
                EXPECT_NO_THROW(side->jsonResponseMessageHandler(response, request)) << params.dump();
            }
        }
        // Through the engine as well, framed as the peer would send it.
        for (const Json& params : variants) {
            // Without an id the frame is a notification, which goes to the client. Adding the id
            // below turns the same frame into a request, which goes to the server.
            Json frame{{"jsonrpc", "2.0"}, {"method", method}};
            // A null variant is sent as a frame with no params member at all, a form the direct
            // calls above cannot express.
            if (!params.is_null()) frame["params"] = params;
            pair.deliverToClient(frame.dump());
            frame["id"] = 9;
            pair.deliverToServer(frame.dump());
        }
        // Cleared after each method, so the log lines of all the variants do not pile up over the
        // whole sweep.
        pair.clientPlatform.clearLogs();
        pair.serverPlatform.clearLogs();
    }
}

// The end of the range is exclusive and must equal the number of rows in sweepTable(), which the
// test indexes without a bounds check.
INSTANTIATE_TEST_SUITE_P(EveryRemoteModule, RemoteModulesSweep, ::testing::Range<size_t>(0, 3),
                         [](const auto& info) { return std::string(sweepTable()[info.param].name); });

}  // namespace
}  // namespace remotetest
