// One data-driven sweep over the handlers of every optional module, in the role that runs each:
// from a valid message, every member is removed and given another JSON type, params are sent as an
// array or left out, and a reply's result is given another type. Every malformed form must give a
// level-1 log line of the module, no up-call and the module's refusal (its error reply or nothing);
// the valid form must get exactly one up-call. Run under ASan/UBSan, a crash is a failure too.
//
// A module joins the sweep with one entry in sweepModules() (its name, how to count its up-calls)
// and one line per handled method in its cases.
#include <functional>
#include <map>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "protocol_testing/connected_pair.h"
#include "protocol/basic_module.h"
#include "protocol/laser_pointer_module.h"
#include "protocol/meeting_module.h"
#include "protocol/moderation_module.h"
#include "protocol/remote_annotation_module.h"
#include "protocol/remote_control_module.h"
#include "protocol/remote_streaming_module.h"
#include "protocol/streaming_module.h"
#include "protocol/voice_module.h"

namespace wcp = wirelesscollaborationprotocol;
using wcptest::ConnectedPair;
using wcptest::Json;

namespace {

// ---- Up-call counters: one per module's callback interface ----

struct UpCallCounter {
    // The deleter in attach() destroys a counter through its derived type; the virtual destructor
    // keeps deletion through this base valid as well.
    virtual ~UpCallCounter() = default;
    // One entry per up-call in the order of arrival. The sweep checks how many there are and
    // prints the names when a malformed message got through.
    std::vector<std::string> calls;
};

// Defines one override that records its own name through the # operator and ignores the parameter.
// Because of override, a slot or parameter type that does not match the interface fails to
// compile.
#define COUNT(slot, Parm) \
    void slot(wcp::Parm&) override { calls.push_back(#slot); }

// The interface's slots are split into request, response and notification groups. A message that
// lands in any of them is counted, so even an up-call of the wrong kind breaks a refusal check.
struct ModerationCounter : UpCallCounter, wcp::ModerationModule::ModerationModuleCallbackFunctionHandler {
    COUNT(openRequest, ModerationOpenRequestParm)
    COUNT(closeRequest, ModerationCloseRequestParm)
    COUNT(startRequest, ModerationStartRequestParm)
    COUNT(stopRequest, ModerationStopRequestParm)
    COUNT(roleChangeRequest, ModerationRoleChangeRequestParm)
    COUNT(listSyncRequest, ModerationListSyncRequestParm)
    COUNT(controlRequest, ModerationControlRequestParm)
    COUNT(passwordChangeRequest, ModerationPasswordChangeRequestParm)
    COUNT(openResponse, ModerationOpenResponseParm)
    COUNT(closeResponse, ModerationCloseResponseParm)
    COUNT(startResponse, ModerationStartResponseParm)
    COUNT(stopResponse, ModerationStopResponseParm)
    COUNT(roleChangeResponse, ModerationRoleChangeResponseParm)
    COUNT(listSyncResponse, ModerationListSyncResponseParm)
    COUNT(controlResponse, ModerationControlResponseParm)
    COUNT(passwordChangeResponse, ModerationPasswordChangeResponseParm)
    COUNT(setupNotification, ModerationSetupNotificationParm)
    COUNT(listNotifyNotification, ModerationListNotifyNotificationParm)
    COUNT(roleNotifyNotification, ModerationRoleNotifyNotificationParm)
    COUNT(requestControlNotification, ModerationRequestControlNotificationParm)
    COUNT(passwordChangeNotification, ModerationPasswordChangeNotificationParm)
};

// Setup and state notifications are handled on both sides of a meeting, so the same slots serve
// the receiver and the sender cases.
struct MeetingCounter : UpCallCounter, wcp::MeetingModule::MeetingModuleCallbackFunctionHandler {
    COUNT(openRequest, MeetingOpenRequestParm)
    COUNT(closeRequest, MeetingCloseRequestParm)
    COUNT(startRequest, MeetingStartRequestParm)
    COUNT(stopRequest, MeetingStopRequestParm)
    COUNT(hostViewLayoutRequest, MeetingHostViewLayoutRequestParm)
    COUNT(peripheralSyncRequest, MeetingPeripheralSyncRequestParm)
    COUNT(openResponse, MeetingOpenResponseParm)
    COUNT(closeResponse, MeetingCloseResponseParm)
    COUNT(startResponse, MeetingStartResponseParm)
    COUNT(stopResponse, MeetingStopResponseParm)
    COUNT(hostViewLayoutResponse, MeetingHostViewLayoutResponseParm)
    COUNT(peripheralSyncResponse, MeetingPeripheralSyncResponseParm)
    COUNT(setupNotification, MeetingSetupNotificationParm)
    COUNT(stateNotifyNotification, MeetingStateNotifyNotificationParm)
    COUNT(peripheralUpdateNotification, MeetingPeripheralUpdateNotificationParm)
    COUNT(vacancyNotifyNotification, MeetingVacancyNotifyNotificationParm)
};

// The Basic module reports through slots that carry a parameter record and through hooks that
// carry none; both kinds count as up-calls.
struct BasicCounter : UpCallCounter, wcp::BasicModule::BasicModuleCallbackFunctionHandler {
    COUNT(moduleSyncRequest, BasicSyncRequestParm)
    COUNT(moduleSetupRequest, BasicSetupRequestParm)
    COUNT(configSyncRequest, BasicConfigSyncRequestParm)
    COUNT(moduleSyncResponse, BasicSyncResponseParm)
    COUNT(moduleSetupResponse, BasicSetupResponseParm)
    COUNT(configSyncResponse, BasicConfigSyncResponseParm)
    COUNT(requestModuleNotification, BasicRequestModuleNotificationParm)
    COUNT(updateInfoNotification, BasicUpdateInfoNotificationParm)
    COUNT(updateServerStateNotification, BasicUpdateServerStateNotificationParm)
    COUNT(syncConfigNotification, BasicConfigSyncNotificationParm)
    void optionalModulesConfiguration() override { calls.push_back("optionalModulesConfiguration"); }
    // Written out by hand because COUNT always declares one reference parameter. The hook still
    // counts, so a valid message that triggered it on top of its own up-call would fail the check
    // for exactly one.
    void optionalModulesAdd() override { calls.push_back("optionalModulesAdd"); }
    void optionalModulesRemove() override { calls.push_back("optionalModulesRemove"); }
};

// Most slots take a parameter record and use COUNT; those with no parameters or with plain values
// are written out below.
struct StreamingCounter : UpCallCounter, wcp::StreamingModule::StreamingModuleCallbackFunctionHandler {
    COUNT(openRequest, StreamingOpenRequestParm)
    COUNT(closeRequest, StreamingCloseRequestParm)
    COUNT(startRequest, StreamingStartRequestParm)
    COUNT(stopRequest, StreamingStopRequestParm)
    COUNT(controlRequest, StreamingControlRequestParm)
    COUNT(splitRequest, StreamingSplitRequestParm)
    COUNT(openResponse, StreamingOpenResponseParm)
    COUNT(closeResponse, StreamingCloseResponseParm)
    COUNT(startResponse, StreamingStartResponseParm)
    COUNT(stopResponse, StreamingStopResponseParm)
    COUNT(controlResponse, StreamingControlResponseParm)
    COUNT(splitResponse, StreamingSplitResponseParm)
    COUNT(setupNotification, StreamingSetupNotificationParm)
    void requestSetupNotification() override { calls.push_back("requestSetupNotification"); }
    COUNT(requestControlNotification, StreamingRequestControlNotificationParm)
    COUNT(stateNotifyNotification, StreamingStateNotifyNotificationParm)
    void floatingStateNotifyNotification(int, bool) override { calls.push_back("floatingStateNotifyNotification"); }
    // Takes two plain integers instead of a record, so the macro cannot produce this signature.
    // The up-call belongs to the fullscreen part of a layout message.
    void fullscreenClientIDNotifyNotification(int, int) override {
        calls.push_back("fullscreenClientIDNotifyNotification");
    }
};

// The parameter type names must match the module's header letter for letter, including
// StateSyncRespone, or the override does not compile.
struct LaserPointerCounter : UpCallCounter, wcp::LaserPointerModule::LaserPointerModuleCallbackFunctionHandler {
    COUNT(openRequest, LaserPointerOpenRequestParm)
    COUNT(closeRequest, LaserPointerCloseRequestParm)
    COUNT(setupRequest, LaserPointerSetupRequestParm)
    COUNT(stateSyncRequest, LaserPointerStateSyncRequestParm)
    COUNT(openResponse, LaserPointerOpenResponseParm)
    COUNT(closeResponse, LaserPointerCloseResponseParm)
    COUNT(setupResponse, LaserPointerSetupResponseParm)
    COUNT(stateSyncResponse, LaserPointerStateSyncResponeParm)
    COUNT(controlNotification, LaserPointerControlNotificationParm)
    COUNT(pauseResumeNotification, LaserPointerPauseResumeNotificationParm)
    COUNT(hideShowNotification, LaserPointerHideShowNotificationParm)
    COUNT(stateNotification, LaserPointerStateNotificationParm)
    COUNT(screenInfoNotification, LaserPointerScreenInfoNotificationParm)
};

// The setup slot found in several other modules has no counterpart here: the stream address
// travels in the start reply instead.
struct RemoteStreamingCounter : UpCallCounter,
                                wcp::RemoteStreamingModule::RemoteStreamingModuleCallbackFunctionHandler {
    COUNT(openRequest, RemoteStreamingOpenRequestParm)
    COUNT(closeRequest, RemoteStreamingCloseRequestParm)
    COUNT(startRequest, RemoteStreamingStartRequestParm)
    COUNT(stopRequest, RemoteStreamingStopRequestParm)
    COUNT(controlRequest, RemoteStreamingControlRequestParm)
    COUNT(openResponse, RemoteStreamingOpenResponseParm)
    COUNT(closeResponse, RemoteStreamingCloseResponseParm)
    COUNT(startResponse, RemoteStreamingStartResponseParm)
    COUNT(stopResponse, RemoteStreamingStopResponseParm)
    COUNT(controlResponse, RemoteStreamingControlResponseParm)
    COUNT(requestControlNotification, RemoteStreamingRequestControlNotificationParm)
    COUNT(stateNotifyNotification, RemoteStreamingStateNotifyNotificationParm)
};

// All input events arrive through the one slot controlEventFromNotification, so mouse, keyboard
// and text events each count as a single up-call of the same name.
struct RemoteControlCounter : UpCallCounter, wcp::RemoteControlModule::RemoteControlModuleCallbackFunctionHandler {
    COUNT(openRequest, RemoteControlOpenRequestParm)
    COUNT(closeRequest, RemoteControlCloseRequestParm)
    COUNT(setupRequest, RemoteControlSetupRequestParm)
    COUNT(stateSyncRequest, RemoteControlStateSyncRequestParm)
    COUNT(openResponse, RemoteControlOpenResponseParm)
    COUNT(closeResponse, RemoteControlCloseResponseParm)
    COUNT(setupResponse, RemoteControlSetupResponseParm)
    COUNT(stateSyncResponse, RemoteControlStateSyncResponeParm)
    COUNT(controlEventFromNotification, RemoteControlEventNotificationParm)
    COUNT(stateNotification, RemoteControlStateNotificationParm)
    COUNT(controlAreaNotification, RemoteControlControlAreaNotificationParm)
};

// Covers two families of slots, the plain annotation ones and the SL ones, which the module keeps
// apart by method word.
struct RemoteAnnotationCounter : UpCallCounter,
                                 wcp::RemoteAnnotationModule::RemoteAnnotationModuleCallbackFunctionHandler {
    COUNT(openRequest, RemoteAnnotationOpenRequestParm)
    COUNT(closeRequest, RemoteAnnotationCloseRequestParm)
    COUNT(setupRequest, RemoteAnnotationSetupRequestParm)
    COUNT(vacancyCheckRequest, RemoteAnnotationVacancyCheckRequestParm)
    COUNT(openResponse, RemoteAnnotationOpenResponseParm)
    COUNT(closeResponse, RemoteAnnotationCloseResponseParm)
    COUNT(setupResponse, RemoteAnnotationSetupResponseParm)
    COUNT(vacancyCheckResponse, RemoteAnnotationVacancyCheckResponseParm)
    COUNT(updateStateNotification, RemoteAnnotationStateNotificationParm)
    COUNT(updateVacancyNotification, RemoteAnnotationVacancyNotificationParm)
    COUNT(requestStateNotification, RemoteAnnotationRequestStateNotificationParm)
    COUNT(setupCanvasNotification, RemoteAnnotationSetupCanvasNotificationParm)
    COUNT(drawCanvasNotification, RemoteAnnotationDrawCanvasNotificationParm)
    COUNT(eraseCanvasNotification, RemoteAnnotationEraseCanvasNotificationParm)
    COUNT(openSLRequest, RemoteAnnotationSplitLayoutOpenRequestParm)
    COUNT(closeSLRequest, RemoteAnnotationSplitLayoutCloseRequestParm)
    COUNT(setupSLRequest, RemoteAnnotationSplitLayoutSetupRequestParm)
    COUNT(openSLResponse, RemoteAnnotationSplitLayoutOpenResponseParm)
    COUNT(closeSLResponse, RemoteAnnotationSplitLayoutCloseResponseParm)
    COUNT(setupSLResponse, RemoteAnnotationSplitLayoutSetupResponseParm)
    COUNT(setupSLSourceNotification, RemoteAnnotationSplitLayoutSetupSourceNotificationParm)
    COUNT(setupSLCanvasNotification, RemoteAnnotationSplitLayoutSetupCanvasNotificationParm)
    COUNT(drawSLCanvasNotification, RemoteAnnotationSplitLayoutDrawCanvasNotificationParm)
    COUNT(eraseSLCanvasNotification, RemoteAnnotationSplitLayoutEraseCanvasNotificationParm)
    void clearSLCanvasNotification(std::string, std::string, unsigned int) override { calls.push_back("clearSL"); }
    // These slots take loose values and record a short name. The sweep compares only the number of
    // entries, so the name matters just for failure output.
    void undoSLCanvasNotification(std::string, std::string, unsigned int) override { calls.push_back("undoSL"); }
    void redoSLCanvasNotification(std::string, std::string, unsigned int) override { calls.push_back("redoSL"); }
};

// Text notifications go to the receiver and state notifications to the sender, but one counter
// class serves both since it implements the whole interface.
struct VoiceCounter : UpCallCounter, wcp::VoiceModule::VoiceModuleCallbackFunctionHandler {
    COUNT(openRequest, VoiceOpenRequestParm)
    COUNT(closeRequest, VoiceCloseRequestParm)
    COUNT(stateSyncRequest, VoiceStateSyncRequestParm)
    COUNT(openResponse, VoiceOpenResponseParm)
    COUNT(closeResponse, VoiceCloseResponseParm)
    COUNT(stateSyncResponse, VoiceStateSyncResponseParm)
    COUNT(stateNotification, VoiceStateNotificationParm)
    COUNT(textNotification, VoiceTextNotificationParm)
};

#undef COUNT

// Installs a counter as the module's handler and takes it off again when released.
template <typename ModuleClass, typename Counter>
std::shared_ptr<UpCallCounter> attach(wcp::Module* module) {
    // Yields null when the module was not created or is of another class. The caller turns that
    // into a test failure instead of calling a wrong type.
    auto* typed = dynamic_cast<ModuleClass*>(module);
    if (typed == nullptr) return nullptr;
    // The custom deleter unregisters the handler before freeing the counter, so the module never
    // keeps a pointer to a deleted one. It uses the module itself, so the counter has to be
    // released while the module still exists.
    auto counter = std::shared_ptr<Counter>(new Counter, [typed](Counter* c) {
        typed->setModuleFunctionHandler(nullptr);
        delete c;
    });
    // The module receives a plain pointer; ownership stays with the returned shared_ptr.
    typed->setModuleFunctionHandler(counter.get());
    return counter;
}

// ---- The table ----

enum class Kind { Request, Response, Notification };
// Receiver selects the server side of the pair and Sender the client side, in deliver() as well as
// in basicOf().
enum class To { Receiver, Sender };  // which connection handles the message

// One valid message plus the rules for judging its mutations. The cases are filled by position, so
// the order of the fields is part of the interface: inserting one in the middle shifts the meaning
// of every entry in the table.
struct SweepCase {
    // Decides how the message is framed: a request gets an id and a method, a notification just a
    // method, and a response an id and a result.
    Kind kind;
    To to;
    // For a response the method is used only in the failure trace, since the frame itself carries
    // none; the send builder decides what is being answered.
    std::string method{};
    // Request and notification: the params object. Response: the result.
    std::string valid{};
    // JSON pointers of members whose removal leaves a valid message.
    std::set<std::string> optional{};
    // Request refusals: the error code of the receiver's reply; 0 means dropped without reply.
    int refusalCode = 0;
    // Response cases: the sender's builder whose request the reply answers.
    std::function<int(wcp::Module&)> send{};
    // JSON pointers whose mutations are only required not to crash (members the handler never
    // reads, or results that take several JSON forms); "" stands for the whole params or result.
    std::set<std::string> lenient{};
    // Runs on the fresh pair before the message (for example, to make the sender moderator).
    std::function<void(ConnectedPair&)> prepare{};
    // JSON pointers whose refusal is silent (no level-1 line); "" for the whole params or result.
    std::set<std::string> silent{};
    // The handled message itself logs at level 1 (a count the module reports at that level).
    bool errorLineOnSuccess = false;
    // Request refusals whose code depends on the member (JSON pointer -> code).
    std::map<std::string, int> codeAt{};
};

// Ties a module name to its counter, its cases and optionally a way to find the module. The name
// is also used to create the module, to recognise its log lines and to name the test.
struct SweepModule {
    std::string name;
    // Instantiated per module from the attach template, which hides the concrete module and
    // handler types behind one signature.
    std::function<std::shared_ptr<UpCallCounter>(wcp::Module*)> attach;
    std::vector<SweepCase> cases;
    // The module of one side; empty for an optional module (created by name on both sides).
    std::function<wcp::Module*(ConnectedPair&, To)> locate{};
};

using MM = wcp::ModerationModule;
using ME = wcp::MeetingModule;
using VO = wcp::VoiceModule;

// Wraps a builder for a concrete module class so it fits the untyped send field.
template <typename ModuleClass>
std::function<int(wcp::Module&)> sends(std::function<int(ModuleClass&)> builder) {
    return [builder](wcp::Module& module) {
        auto* typed = dynamic_cast<ModuleClass*>(&module);
        // Returning 0 for a module of the wrong class makes the expectation of 1 in deliver()
        // fail, so a mismatch in the table shows up as a test failure.
        return typed ? builder(*typed) : 0;
    };
}

// Two adjacent literals that join into one JSON text. It nests a session list inside a client
// list, so the mutations reach four levels deep, down to members such as
// /Clients/0/Sessions/0/Audio.
const char* kPresenterList =
    R"({"Clients":[{"ClientID":"7","ClientName":"A","ClientStreaming":true,"Sessions":[)"
    R"({"Audio":"mute","Focus":"true","Position":"1","SessionID":"1","SessionType":"screen","State":"online"}]}]})";
// The index 0 is part of these pointers: they match only because the list above has one client
// with one session. A second entry would need its own pointers.
const std::set<std::string> kPresenterListOptional = {"/Clients/0/ClientStreaming", "/Clients/0/Sessions/0/Audio",
                                                      "/Clients/0/Sessions/0/Focus", "/Clients/0/Sessions/0/Position"};

// Brings the pair into a state where client 12 holds the moderator role. It returns void because
// the ASSERT macros need that, and a failed ASSERT leaves only this function, not the calling
// test.
void makeModerator(ConnectedPair& pair) {
    auto* client = dynamic_cast<MM*>(pair.clientModule("Moderation"));
    auto* server = dynamic_cast<MM*>(pair.serverModule("Moderation"));
    ASSERT_TRUE(client && server);
    client->roleChange(12, wcp::MODERATION_LOGIN_TYPE_NONE, "", "", wcp::MODERATION_ROLE_MODERATOR);
    // The server must have received the role request before it can report on it, and the second
    // pump carries that report back to the client.
    pair.pump();
    server->reportRoleChange(12, wcp::MODERATION_ERROR_SUCCESS);
    pair.pump();
    // Checks the precondition itself, so a failed preparation is not mistaken for a refused
    // control request.
    ASSERT_TRUE(server->holdsModeratorRole());
}

std::vector<SweepCase> moderationCases() {
    using K = Kind;
    // Five requests share this smallest form, where the client id is the only member and therefore
    // required.
    const std::string clientOnly = R"({"ClientID":"12"})";
    std::vector<SweepCase> cases;
    for (const char* method : {"Moderation.Open", "Moderation.Close", "Moderation.Start", "Moderation.Stop",
                               "Moderation.ListSync"}) {
        // The remaining fields keep their defaults. A refusal code of 0 means that a malformed
        // request must be dropped without any reply.
        cases.push_back({K::Request, To::Receiver, method, clientOnly});
    }
    // The verification member may be absent, but if it is present with another type the request
    // must still be refused: optional covers removal only.
    cases.push_back({K::Request, To::Receiver, "Moderation.RoleChange",
                     R"({"ClientID":"12","Role":"moderator","VerificationOfPinHash":"pw"})",
                     {"/VerificationOfPinHash"}});
    cases.push_back({K::Request, To::Receiver, "Moderation.RoleChange",
                     R"({"ClientID":"12","Role":"attendee","VerificationOfNone":"none"})", {"/VerificationOfNone"}});
    // Only PresenterID and SessionID are required. The 0, nullptr and {} before makeModerator just
    // fill the positions of the refusal code, the builder and the lenient set.
    cases.push_back({K::Request, To::Receiver, "Moderation.Control",
                     R"({"Action":"stop","ClientID":"12","Focus":"true","Permission":"3","Position":"1","PresenterID":"7","SessionID":"2"})",
                     {"/Action", "/ClientID", "/Focus", "/Permission", "/Position"}, 0, nullptr, {}, makeModerator});
    // NewPassword may be left out, while Password and LoginType must both be there.
    cases.push_back({K::Request, To::Receiver, "Moderation.PasswordChange",
                     R"({"ClientID":"12","LoginType":"password","NewPassword":"b","Password":"a"})", {"/NewPassword"}});

    // Shortens the response cases: the target is always the sender, and the builder is wrapped by
    // sends() so that deliver() can issue the matching request first.
    auto reply = [&](const char* method, const char* result, std::function<int(MM&)> builder,
                     std::set<std::string> optional = {}, std::set<std::string> lenient = {}) {
        cases.push_back({K::Response, To::Sender, method, result, std::move(optional), 0, sends<MM>(builder),
                         std::move(lenient)});
    };
    reply("Moderation.Open", R"({"ClientID":"12","Status":"success"})", [](MM& m) { return m.open(12); });
    reply("Moderation.Close", R"({"ClientID":"12"})", [](MM& m) { return m.close(12); });
    reply("Moderation.Start", R"({"LoginType":"password","PasswordLength":6})", [](MM& m) { return m.start(12); });
    // A bare text has no members to remove or change. The case therefore yields the valid form and
    // five results of other JSON types, six deliveries in all.
    reply("Moderation.Stop", R"("OK")", [](MM& m) { return m.stop(12); });
    // A reply that reports a failure is still a well-formed message, so it too must produce
    // exactly one up-call.
    reply("Moderation.RoleChange", R"({"ClientID":"12","Status":"invalid_password"})", [](MM& m) {
        return m.roleChange(12, wcp::MODERATION_LOGIN_TYPE_PASSWORD, "", "pw", wcp::MODERATION_ROLE_MODERATOR);
    });
    // The same list is used again for the ListNotify notification below, so both paths into the
    // list parser get every nested mutation.
    reply("Moderation.ListSync", kPresenterList, [](MM& m) { return m.listSync(12); }, kPresenterListOptional);
    // The reply's ids are not read: the request's are.
    reply("Moderation.Control", R"({"ClientID":"12","PresenterID":"7","SessionID":"2","Status":"success"})",
          [](MM& m) {
              return m.control(12, 7, 2, wcp::MODERATION_CONTROL_MUTE, wcp::MODERATION_FOCUS_NONE,
                               wcp::MODERATION_POSITION_NONE, 0);
          },
          {"/PresenterID", "/SessionID"}, {"/PresenterID", "/SessionID"});
    reply("Moderation.PasswordChange", R"({"ClientID":"12","Status":"success"})",
          [](MM& m) { return m.passwordChange(12, wcp::MODERATION_LOGIN_TYPE_NONE, "a", ""); });

    // Delivered to both sides, because either end of the connection may send a setup. ICE and SDP
    // may each be missing, since one message need not carry both.
    const char* setup = R"({"ClientID":"12","ICE":"c","SDP":"v=0","SessionID":"1","Type":"screen"})";
    cases.push_back({K::Notification, To::Sender, "Moderation.Setup", setup, {"/ICE", "/SDP"}});
    cases.push_back({K::Notification, To::Receiver, "Moderation.Setup", setup, {"/ICE", "/SDP"}});
    cases.push_back({K::Notification, To::Sender, "Moderation.ListNotify", kPresenterList, kPresenterListOptional});
    cases.push_back({K::Notification, To::Sender, "Moderation.RoleNotify",
                     R"({"ClientID":"7","ModeratorName":"Ann","Role":"moderator"})", {"/ModeratorName"}});
    // Only ClientID is required here; without Action or Permission the notification must still
    // reach the application.
    cases.push_back({K::Notification, To::Sender, "Moderation.RequestControl",
                     R"({"Action":"stop","ClientID":"7","Permission":"3"})", {"/Action", "/Permission"}});
    cases.push_back({K::Notification, To::Sender, "Moderation.PasswordChange",
                     R"({"ClientID":"7","PasswordLength":4})", {"/PasswordLength"}});
    return cases;
}

std::vector<SweepCase> meetingCases() {
    using K = Kind;
    // Unlike the moderation requests, a malformed meeting request must be answered, and with this
    // code whichever member is at fault.
    constexpr int kInvalidSession = -32003;
    std::vector<SweepCase> cases;
    for (const char* method : {"Meeting.Open", "Meeting.Close", "Meeting.Start", "Meeting.Stop",
                               "Meeting.PeripheralSync"}) {
        // The empty set comes before the code only because the fields are filled by position;
        // SessionID is the sole member and is required.
        cases.push_back({K::Request, To::Receiver, method, R"({"SessionID":"5"})", {}, kInvalidSession});
    }
    // The layout may be missing altogether, but a Layout of another JSON type has to be answered
    // with the same session code.
    cases.push_back({K::Request, To::Receiver, "Meeting.HostViewLayout", R"({"Layout":"hide"})", {"/Layout"},
                     kInvalidSession});

    auto reply = [&](const char* method, const char* result, std::function<int(ME&)> builder,
                     std::set<std::string> optional = {}) {
        cases.push_back({K::Response, To::Sender, method, result, std::move(optional), 0, sends<ME>(builder)});
    };
    // Just ClientID is required: a reply without IsAccept or RejectCode still has to reach the
    // caller.
    reply("Meeting.Open", R"({"ClientID":"3","IsAccept":false,"RejectCode":"busy"})", [](ME& m) { return m.open(5); },
          {"/IsAccept", "/RejectCode"});
    reply("Meeting.Close", R"({"ClientID":"3"})", [](ME& m) { return m.close(5); });
    reply("Meeting.Start", R"("OK")", [](ME& m) { return m.start(5); });
    // "FAIL" is a text like "OK", so the module has to report it as an answer and not refuse it as
    // malformed.
    reply("Meeting.Stop", R"("FAIL")", [](ME& m) { return m.stop(5); });
    reply("Meeting.HostViewLayout", R"("OK")", [](ME& m) { return m.hosview(wcp::MEETING_HOSTVIEW_LAYOUT_HIDE); });
    reply("Meeting.PeripheralSync", R"({"Camera":true,"Microphone":false,"Speaker":true})",
          [](ME& m) {
              // This operation takes a record instead of plain arguments. The session id is given
              // as text, the form it has on the wire.
              wcp::MeetingPeripheralSyncRequestParm parm{0, "5"};
              return m.peripheralSync(parm);
          },
          {"/Camera", "/Microphone", "/Speaker"});

    // Used for both directions, like the moderation setup, but without a Type member.
    const char* setup = R"({"ClientID":"3","ICE":"c","SDP":"v=0","SessionID":"1"})";
    cases.push_back({K::Notification, To::Sender, "Meeting.Setup", setup, {"/ICE", "/SDP"}});
    cases.push_back({K::Notification, To::Receiver, "Meeting.Setup", setup, {"/ICE", "/SDP"}});
    cases.push_back({K::Notification, To::Sender, "Meeting.StateNotify",
                     R"({"ClientID":"3","SessionID":"1","State":"hostview_play"})", {"/State"}});
    cases.push_back({K::Notification, To::Receiver, "Meeting.StateNotify",
                     R"({"ClientID":"3","SessionID":"1","State":"hostview_play"})", {"/State"}});
    // All three members may be missing one at a time, so a partial device update is valid, yet
    // each must be a boolean when present.
    cases.push_back({K::Notification, To::Sender, "Meeting.PeripheralUpdate",
                     R"({"Camera":true,"Microphone":false,"Speaker":true})", {"/Camera", "/Microphone", "/Speaker"}});
    cases.push_back({K::Notification, To::Sender, "Meeting.VacancyNotify", R"({"ClientID":"3","HostviewVacancy":true})",
                     {"/HostviewVacancy"}});
    return cases;
}

std::vector<SweepCase> voiceCases() {
    using K = Kind;
    std::vector<SweepCase> cases;
    // No refusal code is given for the voice requests, so a malformed one must disappear without a
    // reply.
    cases.push_back({K::Request, To::Receiver, "Voice.Open", R"({"ClientID":"3","SessionID":"1"})"});
    cases.push_back({K::Request, To::Receiver, "Voice.Close", R"({"ClientID":"3","SessionID":"1"})"});
    cases.push_back({K::Request, To::Receiver, "Voice.StateSync", R"({"ClientID":"3"})"});
    // An Open reply is an object with "IsAccept" or a bare word: a string in its place is valid.
    cases.push_back({K::Response, To::Sender, "Voice.Open", R"({"IsAccept":true,"RejectCode":"x"})", {"/RejectCode"}, 0,
                     sends<VO>([](VO& m) { return m.open(3, 1); }), {""}});
    // Only a text is acceptable here; a number, a flag, an object, an array or null must be
    // refused with a log line and no up-call.
    cases.push_back({K::Response, To::Sender, "Voice.Close", R"("OK")", {}, 0,
                     sends<VO>([](VO& m) { return m.close(3, 1); })});
    cases.push_back({K::Response, To::Sender, "Voice.StateSync", R"({"ClientID":"5","VoiceControlState":true})", {}, 0,
                     sends<VO>([](VO& m) { return m.stateSync(5); })});
    cases.push_back({K::Notification, To::Sender, "Voice.StateNotify", R"({"ClientID":"4","VoiceControlState":false})"});
    // Text travels towards the receiver, while the state notification above travels towards the
    // sender.
    cases.push_back({K::Notification, To::Receiver, "Voice.TextNotify",
                     R"({"ClientID":"4","SessionID":"1","TextContent":"hello"})"});
    return cases;
}

std::vector<SweepCase> streamingCases() {
    using K = Kind;
    using SM = wcp::StreamingModule;
    // Two codes are needed for this module, because a fault in the session id is answered
    // differently from a fault in another member.
    constexpr int kInvalidSession = -32003;
    constexpr int kInvalidParams = -32602;
    std::vector<SweepCase> cases;
    for (const char* method : {"Streaming.Open", "Streaming.Close", "Streaming.Stop", "Streaming.Split"}) {
        // These four requests carry just the session id, so the session code applies to each of
        // their mutations.
        cases.push_back({K::Request, To::Receiver, method, R"({"SessionID":"1"})", {}, kInvalidSession});
    }
    SweepCase start{K::Request, To::Receiver, "Streaming.Start",
                    R"({"Focus":true,"Position":"1","SessionID":"1","Type":"screen"})", {"/Focus", "/Position", "/Type"},
                    kInvalidSession};
    // Overrides the code for single members. Focus sent as 7 must give -32602, while a missing
    // SessionID, or params sent as an array, falls back to refusalCode and must give -32003.
    start.codeAt = {{"/Focus", kInvalidParams}, {"/Position", kInvalidParams}, {"/Type", kInvalidParams}};
    cases.push_back(start);
    // SessionID is again the only required member, and the rest of the control request follows the
    // same split between the two codes.
    SweepCase control{K::Request, To::Receiver, "Streaming.Control",
                      R"({"Action":"pause","FileIndex":"0","FileMatrix":"","Focus":true,"Position":"1","SessionID":"1"})",
                      {"/Action", "/FileIndex", "/FileMatrix", "/Focus", "/Position"}, kInvalidSession};
    // Lists every member but SessionID. A member added to the valid message needs an entry here
    // too if a wrong type of it is to be answered as invalid parameters.
    control.codeAt = {{"/Action", kInvalidParams},   {"/FileIndex", kInvalidParams}, {"/FileMatrix", kInvalidParams},
                      {"/Focus", kInvalidParams},    {"/Position", kInvalidParams}};
    cases.push_back(control);

    // Start, Stop, Control and Split read any other result as a failed request, which the waiting
    // caller is told about: only "no crash" is asked of those.
    auto reply = [&](const char* method, const char* result, std::function<int(SM&)> builder,
                     std::set<std::string> optional = {}, std::set<std::string> lenient = {}) {
        cases.push_back({K::Response, To::Sender, method, result, std::move(optional), 0, sends<SM>(builder),
                         std::move(lenient)});
    };
    // The element /SupportFileType/0 is mutated as well but is not in the optional set, so a list
    // holding a number instead of a text must be refused.
    reply("Streaming.Open", R"({"ClientID":"3","IsAccept":true,"IsSupportFileSharing":true,"SupportFileType":["jpeg"]})",
          [](SM& m) { return m.open(1); }, {"/IsAccept", "/IsSupportFileSharing", "/SupportFileType"});
    reply("Streaming.Close", R"({"ClientID":"3"})", [](SM& m) { return m.close(1); });
    // Leniency covers the result as a whole and the member "result". FullscreenClentID is not
    // covered, so a wrong type there must still be refused and logged.
    reply("Streaming.Start", R"({"FullscreenClentID":4,"result":"OK"})",
          [](SM& m) { return m.start(1, false, wcp::STREAMING_POSITION_NONE, wcp::STREAMING_TYPE_SCREEN); },
          {"/FullscreenClentID", "/result"}, {"", "/result"});
    // With "" lenient and no members to change, the valid form is the only delivery of this case
    // whose outcome is judged.
    reply("Streaming.Stop", R"("OK")", [](SM& m) { return m.stop(1); }, {}, {""});
    reply("Streaming.Control", R"("OK")",
          [](SM& m) {
              return m.control(1, wcp::STREAMING_CONTROL_PAUSE, wcp::STREAMING_FOCUS_NONE, wcp::STREAMING_POSITION_NONE,
                               0, "");
          },
          {}, {""});
    reply("Streaming.Split", R"("OK")", [](SM& m) { return m.split(1); }, {}, {""});

    // The same message goes to both sides; Type is required here, while ICE and SDP may each be
    // missing.
    const char* setup = R"({"ClientID":"3","ICE":"c","SDP":"v=0","SessionID":"1","Type":"screen"})";
    cases.push_back({K::Notification, To::Sender, "Streaming.Setup", setup, {"/ICE", "/SDP"}});
    cases.push_back({K::Notification, To::Receiver, "Streaming.Setup", setup, {"/ICE", "/SDP"}});
    cases.push_back({K::Notification, To::Sender, "Streaming.RequestControl",
                     R"({"Action":"pause","ClientID":"3","SessionID":"1"})", {"/Action"}});
    // Two required ids and five optional members. Focus is a boolean, but Position and Value are
    // numbers written as text, so a real number in their place counts as the wrong type.
    cases.push_back({K::Notification, To::Sender, "Streaming.StateNotify",
                     R"({"ClientID":"3","Focus":true,"Position":"1","Reason":"MuteIsOn","SessionID":"1","State":"playing","Value":"5"})",
                     {"/Focus", "/Position", "/Reason", "/State", "/Value"}});
    // In this and the next message ClientID is a JSON number, not a text as in the others. The
    // mutations follow from the valid form, so here the text "7" is one of the wrong values.
    cases.push_back({K::Notification, To::Sender, "Streaming.FloatingStateNotify", R"({"ClientID":3,"FloatingState":true})"});
    cases.push_back({K::Notification, To::Sender, "Streaming.LayoutNotify", R"({"ClientID":3,"FullscreenClentID":4})"});
    return cases;
}

std::vector<SweepCase> laserPointerCases() {
    using K = Kind;
    using LP = wcp::LaserPointerModule;
    constexpr int kInvalidSession = -32003;
    std::vector<SweepCase> cases;
    for (const char* method : {"LaserPointer.Open", "LaserPointer.Close", "LaserPointer.Setup"}) {
        // Both ids are required, and any fault in the request has to be answered with the session
        // code.
        cases.push_back({K::Request, To::Receiver, method, R"({"ClientID":"3","SessionID":"1"})", {}, kInvalidSession});
    }
    cases.push_back({K::Request, To::Receiver, "LaserPointer.StateSync", R"({"ClientID":"3"})", {}, kInvalidSession});

    // An Open reply of another form is read as not accepted, and any Close reply ends the session:
    // both are told to the waiting caller, so only "no crash" is asked of them. A StateSync reply
    // without its two members is consumed without a line.
    cases.push_back({K::Response, To::Sender, "LaserPointer.Open", R"({"IsAccept":false,"RejectCode":"x"})",
                     {"/IsAccept", "/RejectCode"}, 0, sends<LP>([](LP& m) { return m.open(3, 1); }), {""}});
    cases.push_back({K::Response, To::Sender, "LaserPointer.Close", R"("OK")", {}, 0,
                     sends<LP>([](LP& m) { return m.close(3, 1); }), {""}});
    // Every member is required. PointerID is a number while the ids are texts, so the mutations
    // check both directions of confusion between the two types.
    cases.push_back({K::Response, To::Sender, "LaserPointer.Setup",
                     R"({"ClientID":"3","PointerColor":"red","PointerID":1,"SessionID":"1"})", {}, 0,
                     sends<LP>([](LP& m) { return m.setup(3, 1); })});
    SweepCase stateSync{K::Response, To::Sender, "LaserPointer.StateSync", R"({"ClientID":"3","State":true})", {}, 0,
                        sends<LP>([](LP& m) { return m.stateSync(3); })};
    // Silence waives only the log line: an up-call or a frame sent in answer would still fail the
    // case.
    stateSync.silent = {"", "/ClientID", "/State"};
    cases.push_back(stateSync);

    // The three pointer notifications go to the receiver, with all members required. Coordinates
    // and PointerID are numbers, the ids texts.
    cases.push_back({K::Notification, To::Receiver, "LaserPointer.ControlNotify",
                     R"({"ClientID":"3","PointerID":1,"SessionID":"1","x":5,"y":6})"});
    cases.push_back({K::Notification, To::Receiver, "LaserPointer.PauseResumeNotify",
                     R"({"ClientID":"3","Paused":true,"PointerID":1,"SessionID":"1"})"});
    cases.push_back({K::Notification, To::Receiver, "LaserPointer.HideShowNotify",
                     R"({"ClientID":"3","Hidden":true,"PointerID":1,"SessionID":"1"})"});
    cases.push_back({K::Notification, To::Sender, "LaserPointer.StateNotify", R"({"ClientID":"3","State":true})"});
    // The screen size is given as numbers, and both members must be present for the up-call to be
    // allowed.
    cases.push_back({K::Notification, To::Sender, "LaserPointer.ScreenInfoNotify",
                     R"({"ClientID":"3","SourceScreenHight":1080,"SourceScreenWidth":1920})"});
    return cases;
}

// The module ignores a message without its client or remote id without a line (the peer expects
// no answer to it); members of the wrong type are logged.
std::vector<SweepCase> remoteStreamingCases() {
    using K = Kind;
    using RS = wcp::RemoteStreamingModule;
    // The empty pointer stands for params sent as an array or left out, and for a result of
    // another type. RemoteID does no harm in the set for Open, whose message has no such member.
    const std::set<std::string> ids = {"", "/ClientID", "/RemoteID"};
    std::vector<SweepCase> cases;
    SweepCase open{K::Request, To::Receiver, "RemoteStreaming.Open", R"({"ClientID":"3"})"};
    open.silent = ids;
    cases.push_back(open);
    // These three share the same pair of required ids, so one loop and one silent set cover them.
    for (const char* method : {"RemoteStreaming.Close", "RemoteStreaming.Start", "RemoteStreaming.Stop"}) {
        SweepCase request{K::Request, To::Receiver, method, R"({"ClientID":"3","RemoteID":"1"})"};
        request.silent = ids;
        cases.push_back(request);
    }
    // A missing Action is passed up to the application, but an Action of another type must be
    // refused, and since it is not in the silent set it must also be logged.
    SweepCase control{K::Request, To::Receiver, "RemoteStreaming.Control",
                      R"({"Action":"pause","ClientID":"3","RemoteID":"1"})", {"/Action"}};
    control.silent = ids;
    cases.push_back(control);

    // An Open reply without "ClientID" is the short accepting form; Start reads a reply without
    // "StreamingURL" as a failed start, Stop and Control anything but "OK": the caller is told.
    SweepCase openReply{K::Response, To::Sender, "RemoteStreaming.Open", R"({"ClientID":"3","IsAccept":true,"RemoteID":"1"})",
                        {"/ClientID"}, 0, sends<RS>([](RS& m) { return m.open(3); })};
    // A reply missing one of these two is dropped quietly. A result that is not an object is not
    // in the set, so it still has to leave a log line.
    openReply.silent = {"/IsAccept", "/RemoteID"};
    cases.push_back(openReply);
    SweepCase closeReply{K::Response, To::Sender, "RemoteStreaming.Close", R"({"ClientID":"3","RemoteID":"1"})", {}, 0,
                         sends<RS>([](RS& m) { return m.close(3, 1); })};
    closeReply.silent = ids;
    cases.push_back(closeReply);
    // The lenient "" covers just a result of another type. StreamingURL sent as a number is a
    // separate pointer and must still be refused with a log line.
    cases.push_back({K::Response, To::Sender, "RemoteStreaming.Start", R"({"StreamingURL":"rtsp://127.0.0.1/x"})",
                     {"/StreamingURL"}, 0, sends<RS>([](RS& m) { return m.start(3, 1); }), {""}});
    cases.push_back({K::Response, To::Sender, "RemoteStreaming.Stop", R"("OK")", {}, 0,
                     sends<RS>([](RS& m) { return m.stop(3, 1); }), {""}});
    cases.push_back({K::Response, To::Sender, "RemoteStreaming.Control", R"("OK")", {}, 0,
                     sends<RS>([](RS& m) { return m.control(3, 1, wcp::REMOTE_STREAMING_CONTROL_PAUSE); }), {""}});

    // Both ids are needed before the up-call may happen; the action itself may be missing.
    SweepCase requestControl{K::Notification, To::Sender, "RemoteStreaming.RequestControl",
                             R"({"Action":"pause","ClientID":"3","RemoteID":"1"})", {"/Action"}};
    requestControl.silent = ids;
    cases.push_back(requestControl);
    // A missing State still gives an up-call, whereas a State that is not a text must be logged
    // and dropped.
    SweepCase state{K::Notification, To::Sender, "RemoteStreaming.StateNotify",
                    R"({"ClientID":"3","RemoteID":"1","State":"playing"})", {"/State"}};
    state.silent = ids;
    cases.push_back(state);
    return cases;
}

// The module ignores requests without their ids (of either JSON type), and replies and events
// without their members, without a line; unknown module words in a list are skipped.
std::vector<SweepCase> remoteControlCases() {
    using K = Kind;
    using RC = wcp::RemoteControlModule;
    std::vector<SweepCase> cases;
    for (const char* method : {"RemoteControl.Open", "RemoteControl.Close"}) {
        SweepCase request{K::Request, To::Receiver, method, R"({"ClientID":"3","SessionID":"1"})"};
        // Covers removal and a wrong type alike, because the silent set is looked up by pointer
        // and not by the kind of mutation.
        request.silent = {"", "/ClientID", "/SessionID"};
        cases.push_back(request);
    }
    SweepCase setup{K::Request, To::Receiver, "RemoteControl.Setup",
                    R"({"ClientID":"3","Modules":["mouse","keyboard"],"SessionID":"1"})"};
    setup.silent = {"", "/ClientID", "/SessionID", "/Modules"};
    // Replacing one word by a number or null leaves a list whose other word may still count, so
    // the outcome is not fixed and the case only has to run. Replacing the whole list is still
    // judged as a refusal.
    setup.lenient = {"/Modules/0", "/Modules/1"};
    cases.push_back(setup);
    SweepCase stateSync{K::Request, To::Receiver, "RemoteControl.StateSync", R"({"ClientID":"3"})"};
    stateSync.silent = {"", "/ClientID"};
    cases.push_back(stateSync);

    // An Open reply may also be a bare word ("OK"): a string in place of the object is valid.
    cases.push_back({K::Response, To::Sender, "RemoteControl.Open", R"({"IsAccept":false,"RejectCode":"x"})",
                     {"/RejectCode"}, 0, sends<RC>([](RC& m) { return m.open(3, 1); }), {""}});
    // Not lenient, in contrast to the Open reply: any result that is not a text has to be refused
    // and logged.
    cases.push_back({K::Response, To::Sender, "RemoteControl.Close", R"("OK")", {}, 0,
                     sends<RC>([](RC& m) { return m.close(3, 1); })});
    // The screen size comes back in the setup reply together with the granted modules. All five
    // members are required, and a fault in any of them is dropped without a line.
    SweepCase setupReply{K::Response, To::Sender, "RemoteControl.Setup",
                         R"({"ClientID":"3","Modules":["mouse"],"SessionID":"1","SourceScreenHight":1080,"SourceScreenWidth":1920})",
                         {}, 0, sends<RC>([](RC& m) { return m.setup(3, 1, {wcp::REMOTE_CONTROL_MODULE_MOUSE}); }),
                         {"/Modules/0"}};
    setupReply.silent = {"", "/ClientID", "/Modules", "/SessionID", "/SourceScreenHight", "/SourceScreenWidth"};
    cases.push_back(setupReply);
    SweepCase stateReply{K::Response, To::Sender, "RemoteControl.StateSync", R"({"ClientID":"3","SmartControlState":true})",
                         {}, 0, sends<RC>([](RC& m) { return m.stateSync(3); })};
    stateReply.silent = {"", "/ClientID", "/SmartControlState"};
    cases.push_back(stateReply);

    // One event kind per message. The silent set below names just the ids and the params as a
    // whole, so removing MouseEvent, or spoiling a member inside it, must leave a log line.
    for (const char* event : {R"({"ClientID":"3","MouseEvent":{"MouseAction":"down","MouseKey":"left","x":5,"y":6},"SessionID":"1"})",
                              R"({"ClientID":"3","KeyboardEvent":{"KeyCode":65,"KeyboardAction":"down"},"SessionID":"1"})",
                              R"({"ClientID":"3","RemoteTextEvent":{"RemoteTextContent":"hi"},"SessionID":"1"})"}) {
        SweepCase notification{K::Notification, To::Sender, "RemoteControl.Event", event};
        notification.silent = {"", "/ClientID", "/SessionID"};
        cases.push_back(notification);
    }
    // The two state messages have no silent pointers, so each of their refusals has to be logged.
    cases.push_back({K::Notification, To::Sender, "RemoteControl.StateNotify", R"({"ClientID":"3","SmartControlState":true})"});
    cases.push_back({K::Notification, To::Sender, "RemoteControl.ControlAreaNotify",
                     R"({"ClientID":"3","SourceScreenHight":1080,"SourceScreenWidth":1920})"});
    return cases;
}

std::vector<SweepCase> remoteAnnotationCases() {
    using K = Kind;
    using RA = wcp::RemoteAnnotationModule;
    // Shared by the plain and the SL requests: a malformed one must be answered with this code,
    // not dropped.
    constexpr int kInvalidSession = -32003;
    std::vector<SweepCase> cases;
    for (const char* method : {"RemoteAnnotation.Open", "RemoteAnnotation.Close", "RemoteAnnotation.Setup",
                               "RemoteAnnotation.SLOpen", "RemoteAnnotation.SLClose", "RemoteAnnotation.SLSetup"}) {
        // One loop for both request families, since all six carry the same two required ids.
        cases.push_back({K::Request, To::Receiver, method, R"({"ClientID":"3","SessionID":"1"})", {}, kInvalidSession});
    }
    cases.push_back({K::Request, To::Receiver, "RemoteAnnotation.VacancyCheck", R"({"ClientID":"3"})", {}, kInvalidSession});

    // An Open reply without "IsAccept" (any other JSON value included) is read as accepted.
    auto reply = [&](const char* method, const char* result, std::function<int(RA&)> builder,
                     std::set<std::string> optional = {}, std::set<std::string> lenient = {}) {
        cases.push_back({K::Response, To::Sender, method, result, std::move(optional), 0, sends<RA>(builder),
                         std::move(lenient)});
    };
    // The lenient "" applies to the whole result only. An IsAccept or RejectCode of the wrong type
    // inside the object must still be refused.
    reply("RemoteAnnotation.Open", R"({"IsAccept":false,"RejectCode":"x"})", [](RA& m) { return m.open(3, 1); },
          {"/IsAccept", "/RejectCode"}, {""});
    reply("RemoteAnnotation.SLOpen", R"({"IsAccept":false,"RejectCode":"x"})", [](RA& m) { return m.openSL(3, 1); },
          {"/IsAccept", "/RejectCode"}, {""});
    // Any result but a text has to be refused, although the Open replies just above tolerate it.
    reply("RemoteAnnotation.Close", R"("OK")", [](RA& m) { return m.close(3, 1); });
    reply("RemoteAnnotation.SLClose", R"("OK")", [](RA& m) { return m.closeSL(3, 1); });
    // Mixes numbers for the sizes and AnnotationID with texts for the ids and the colour, and
    // requires all of them.
    reply("RemoteAnnotation.Setup",
          R"({"AnnotationID":1,"ClientID":"3","DefaultColorCode":"#ff0000","ScreenHeight":1080,"ScreenWidth":1920,"SessionID":"1"})",
          [](RA& m) { return m.setup(3, 1); });
    reply("RemoteAnnotation.SLSetup", R"({"ClientID":"3","MaxUndoCount":5,"SLAnnotationID":2,"SessionID":"1"})",
          [](RA& m) { return m.setupSL(3, 1); });
    reply("RemoteAnnotation.VacancyCheck", R"({"AnnotationVacancy":true,"ClientID":"3"})",
          [](RA& m) { return m.checkVacancy(3); });

    // None of these notifications has optional members or silent pointers, so every mutation of
    // them must be refused and logged.
    auto notify = [&](To to, const char* method, const char* params) {
        cases.push_back({K::Notification, to, method, params});
    };
    notify(To::Sender, "RemoteAnnotation.StateNotify", R"({"AnnotationState":true,"ClientID":"3"})");
    notify(To::Sender, "RemoteAnnotation.VacancyNotify", R"({"AnnotationVacancy":true,"ClientID":"3"})");
    notify(To::Receiver, "RemoteAnnotation.RequestStateNotify", R"({"ClientID":"3"})");
    // Drawing may start on either side, so setup, draw and erase are delivered to both the sender
    // and the receiver.
    for (To to : {To::Sender, To::Receiver}) {
        notify(to, "RemoteAnnotation.SetupNotify",
               R"({"AnnotationID":1,"AnnotationPaintSize":3,"ClientID":"3","ColorCode":"#ffffff","SessionID":"1"})");
        notify(to, "RemoteAnnotation.DrawNotify",
               R"({"Action":"down","AnnotationID":1,"ClientID":"3","SessionID":"1","x":5,"y":6})");
        notify(to, "RemoteAnnotation.EraseNotify",
               R"({"Action":"move","AnnotationID":1,"ClientID":"3","SessionID":"1","x":5,"y":6})");
    }
    notify(To::Receiver, "RemoteAnnotation.SLSourceSetupNotify",
           R"({"ClientID":"3","ImageHeight":720,"ImageWidth":1280,"SLAnnotationID":2,"SessionID":"1"})");
    notify(To::Receiver, "RemoteAnnotation.SLDrawSetupNotify",
           R"({"AnnotationPaintSize":3,"ClientID":"3","ColorCode":"#ffffff","SLAnnotationID":2,"SessionID":"1"})");
    // Here x and y are fractions written as text, while the plain DrawNotify above uses numbers.
    // The two forms are not interchangeable, and a number in this place must be refused.
    notify(To::Receiver, "RemoteAnnotation.SLDrawNotify",
           R"({"Action":"up","ClientID":"3","SLAnnotationID":2,"SessionID":"1","x":"0.5","y":"0.25"})");
    notify(To::Receiver, "RemoteAnnotation.SLEraseNotify",
           R"({"Action":"up","ClientID":"3","SLAnnotationID":2,"SessionID":"1","x":"0.5","y":"0.25"})");
    // These three reach the slots that take loose values, and they need just the ids.
    for (const char* method : {"RemoteAnnotation.SLClearNotify", "RemoteAnnotation.SLUndoNotify",
                               "RemoteAnnotation.SLRedoNotify"}) {
        notify(To::Receiver, method, R"({"ClientID":"3","SLAnnotationID":2,"SessionID":"1"})");
    }
    return cases;
}

// The fixed Basic module, in the working state: its notifications, and the negotiation and
// configuration exchanges that may run again there.
std::vector<SweepCase> basicCases() {
    using K = Kind;
    using BM = wcp::BasicModule;
    std::vector<SweepCase> cases;
    // All three members are required, so a request to open a module without its ModelName must not
    // reach the application.
    cases.push_back({K::Notification, To::Sender, "Basic.RequestModule",
                     R"({"Action":"open","ClientID":"1","ModelName":"M"})"});
    cases.push_back({K::Notification, To::Sender, "Basic.UpdateInfo", R"({"ClientID":"1","UserName":"u"})",
                     {"/UserName"}});
    cases.push_back({K::Notification, To::Sender, "Basic.ServerState", R"({"State":"Lock"})"});
    // Name is a number here, while the ConfigSync reply below has it as a text. Each form must be
    // refused where the other one is expected.
    cases.push_back({K::Notification, To::Sender, "Basic.ConfigNotify",
                     R"({"ClientID":"1","Features":[{"Name":1,"Value":"1"}]})"});

    // The module reports its counts at level 1 ("find %d modules"), and drops a reply without
    // "Modules" or "Features", or one that is not an object, without a line.
    const char* syncModules = R"({"Modules":[{"Name":"Streaming","Type":["client"],"Version":["1.0"]}]})";
    const char* setupModules = R"({"Modules":[{"Name":"Streaming","Type":["client"],"Version":"1.0"}]})";
    SweepCase syncRequest{K::Request, To::Receiver, "Basic.ModuleSync", syncModules};
    // Lifts the ban on error lines for the valid form. The malformed forms are still required to
    // leave at least one line.
    syncRequest.errorLineOnSuccess = true;
    cases.push_back(syncRequest);
    cases.push_back({K::Request, To::Receiver, "Basic.ModuleSetup", setupModules});
    SweepCase syncReply{K::Response, To::Sender, "Basic.ModuleSync", syncModules, {}, 0,
                        sends<BM>([](BM& m) { return m.sync(); })};
    // A fault deeper inside the list, for example in /Modules/0/Name, is not silent and has to be
    // logged.
    syncReply.silent = {"", "/Modules"};
    cases.push_back(syncReply);
    SweepCase setupReply{K::Response, To::Sender, "Basic.ModuleSetup", setupModules, {}, 0, sends<BM>([](BM& m) {
                             wcp::BasicSetupRequestParm parm;
                             // The request names one module, the same one the reply confirms.
                             parm.modules.push_back({"Streaming", "1.0", {wcp::MODULE_SUPPORT_CLIENT}});
                             return m.setup(parm);
                         })};
    setupReply.silent = {"", "/Modules"};
    setupReply.errorLineOnSuccess = true;
    cases.push_back(setupReply);
    SweepCase configReply{K::Response, To::Sender, "Basic.ConfigSync", R"({"Features":[{"Name":"1","Value":"0"}]})", {},
                          0, sends<BM>([](BM& m) {
                              // An empty request is enough, because the sweep only needs a pending
                              // id that the reply can answer.
                              wcp::BasicConfigSyncRequestParm parm;
                              return m.configSync(parm);
                          })};
    configReply.silent = {"", "/Features"};
    configReply.errorLineOnSuccess = true;
    cases.push_back(configReply);
    return cases;
}

// The Basic module is part of each connection and is not added by name, so it is fetched from the
// connection object on the side that handles the message.
wcp::Module* basicOf(ConnectedPair& pair, To to) {
    return to == To::Receiver ? pair.server->getBasicModule() : pair.client->getBasicModule();
}

// Every module that has its class on this branch. Add one entry per new module.
const std::vector<SweepModule>& sweepModules() {
    // Built once, on first use. The test keeps a pointer to one of its elements, which stays valid
    // because the vector is constant and lives until the program ends.
    static const std::vector<SweepModule> modules = {
        {"Streaming", &attach<wcp::StreamingModule, StreamingCounter>, streamingCases()},
        {"LaserPointer", &attach<wcp::LaserPointerModule, LaserPointerCounter>, laserPointerCases()},
        {"RemoteStreaming", &attach<wcp::RemoteStreamingModule, RemoteStreamingCounter>, remoteStreamingCases()},
        {"RemoteControl", &attach<wcp::RemoteControlModule, RemoteControlCounter>, remoteControlCases()},
        {"RemoteAnnotation", &attach<wcp::RemoteAnnotationModule, RemoteAnnotationCounter>, remoteAnnotationCases()},
        {"Moderation", &attach<MM, ModerationCounter>, moderationCases()},
        {"Meeting", &attach<ME, MeetingCounter>, meetingCases()},
        {"Voice", &attach<VO, VoiceCounter>, voiceCases()},
        {"Basic", &attach<wcp::BasicModule, BasicCounter>, basicCases(), &basicOf},
    };
    // An entry without a locate function is created by name for every delivery; Basic is the one
    // that sets it.
    return modules;
}

// ---- Mutations ----

struct Mutation {
    // The text "valid" has a meaning: the test compares against it, so that the unchanged message
    // is judged even where its pointer is lenient.
    std::string label;
    std::string pointer;  // the member changed ("" for the whole params or result)
    // True for the unchanged message and for the removal of an optional member; a change of type
    // is never expected to be accepted.
    bool expectAccepted;
    // The changed params or result; nullopt means "leave the params out" (requests and notifications).
    std::optional<Json> body;
};

// Another JSON type for a value (never one that reads the same).
std::vector<Json> otherTypes(const Json& value) {
    // A value has exactly one JSON type, so five of the six candidates remain. For the text "12"
    // these are 7, true, an empty object, an array holding "12", and null.
    std::vector<Json> out;
    if (!value.is_string()) out.push_back("7");
    if (!value.is_number()) out.push_back(7);
    if (!value.is_boolean()) out.push_back(true);
    if (!value.is_object()) out.push_back(Json::object());
    // Wrapping the original value checks that a handler does not unpack a one-element list and
    // accept its content.
    if (!value.is_array()) out.push_back(Json::array({value}));
    if (!value.is_null()) out.push_back(nullptr);
    return out;
}

// Every member (removable) and array element (not removable: an element less is still a list).
void collectPointers(const Json& value, const std::string& at, std::vector<std::pair<std::string, bool>>& out) {
    // Visits containers before their contents. For {"ClientID":"3","Modules":["mouse"]} it lists
    // /ClientID and /Modules as removable, then /Modules/0 as not removable.
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            // Keys are joined without JSON pointer escaping, so a key containing "/" or "~" would
            // give a pointer to another place or none at all.
            out.emplace_back(at + "/" + key, true);
            collectPointers(member, at + "/" + key, out);
        }
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) {
            out.emplace_back(at + "/" + std::to_string(i), false);
            collectPointers(value[i], at + "/" + std::to_string(i), out);
        }
    }
}

// Expands one case into the valid form, one removal per member, five type changes per member or
// element, and the forms that spoil the whole body. A request with just a ClientID gives 1 + 1 + 5
// + 2 = 9 mutations.
std::vector<Mutation> mutationsOf(const SweepCase& c) {
    const Json valid = Json::parse(c.valid);
    std::vector<Mutation> out;
    out.push_back({"valid", "", true, valid});
    std::vector<std::pair<std::string, bool>> pointers;
    collectPointers(valid, "", pointers);
    for (const auto& [pointer, removable] : pointers) {
        Json::json_pointer where(pointer);
        if (removable) {
            Json removed = valid;
            // An object member is erased through its parent: for /Clients/0/Sessions/0/Audio the
            // parent is the session object and the last token is the key. For a top-level member
            // the parent is the whole document.
            removed.at(where.parent_pointer()).erase(where.back());
            // Only the exact pointer counts as optional; an optional parent does not make the
            // members inside it optional.
            out.push_back({"remove " + pointer, pointer, c.optional.count(pointer) > 0, removed});
        }
        for (const Json& other : otherTypes(valid.at(where))) {
            // Each mutation starts from a new copy of the valid message, so exactly one thing is
            // wrong at a time and a failure points to one member.
            Json changed = valid;
            changed.at(where) = other;
            out.push_back({pointer + " as " + other.dump(), pointer, false, changed});
        }
    }
    if (c.kind == Kind::Response) {
        // A response must have a result to be a response at all, so it gets other types here but
        // no form that leaves the result out.
        for (const Json& other : otherTypes(valid)) out.push_back({"result as " + other.dump(), "", false, other});
    } else {
        // Positional params are legal JSON-RPC, so this frame is well formed and has to be refused
        // by the module itself.
        out.push_back({"params as an array", "", false, Json::array({valid})});
        out.push_back({"params left out", "", false, std::nullopt});
    }
    return out;
}

bool isLenient(const SweepCase& c, const std::string& pointer) {
    for (const auto& prefix : c.lenient) {
        // A lenient pointer also covers everything beneath it. The added "/" keeps /Focus from
        // matching a sibling such as /FocusMode, and the empty prefix is kept from matching every
        // pointer.
        if (pointer == prefix || (!prefix.empty() && pointer.rfind(prefix + "/", 0) == 0)) return true;
        if (prefix.empty() && pointer.empty()) return true;
    }
    return false;
}

// ---- The run ----

struct Outcome {
    // Copied out of the counter, since the counter and the pair are both gone when deliver()
    // returns.
    std::vector<std::string> upCalls;
    std::vector<std::string> moduleErrors;  // level-1 lines of the module's class
    std::vector<Json> replies;              // what the handling side sent back
    // Stays -1 for a notification, which has no id.
    int requestId = -1;
};

// Plays one mutation from connection to result and returns what was observed without judging it.
// The checks in here use EXPECT with an early return, because ASSERT cannot be used in a function
// that returns a value.
Outcome deliver(const SweepModule& module, const SweepCase& c, const Mutation& m) {
    Outcome outcome;
    // A new pair for each mutation, so a role, a session or a pending request left by one message
    // cannot affect the next.
    ConnectedPair pair;
    EXPECT_TRUE(pair.bringUp());
    if (!module.locate) pair.addModule(module.name);
    // Runs before the counter is attached, so the up-calls caused by the preparation are not
    // counted.
    if (c.prepare) c.prepare(pair);
    const bool toReceiver = c.to == To::Receiver;
    wcp::Module* target = module.locate ? module.locate(pair, c.to)
                          : toReceiver  ? pair.serverModule(module.name)
                                        : pair.clientModule(module.name);
    EXPECT_NE(target, nullptr);
    if (target == nullptr) return outcome;
    // Declared after the pair and therefore destroyed before it, as the counter's deleter still
    // needs the module.
    auto counter = module.attach(target);
    EXPECT_NE(counter, nullptr);
    if (counter == nullptr) return outcome;

    Json message = {{"jsonrpc", "2.0"}};
    if (c.kind == Kind::Response) {
        // A reply is accepted only for a pending request, so the sender issues a real one first.
        wcp::Module* sender = module.locate ? module.locate(pair, To::Sender) : pair.clientModule(module.name);
        EXPECT_EQ(c.send(*sender), 1);
        pair.channels.dropQueued();  // the receiver never sees it: the test answers
        // The id is taken from the frame just sent, so the reply below matches the pending
        // request.
        outcome.requestId = pair.lastClientFrame()["id"].get<int>();
        message["id"] = outcome.requestId;
        // Safe to dereference because mutationsOf() never leaves the body out for a response.
        message["result"] = *m.body;
    } else {
        if (c.kind == Kind::Request) {
            outcome.requestId = 4711;
            // The test picks this id itself and later checks that an error reply repeats it.
            message["id"] = outcome.requestId;
        }
        message["method"] = c.method;
        // An absent body leaves the member out completely, which is not the same as sending null.
        if (m.body) message["params"] = *m.body;
    }
    // From here on only the handling of the message is observed: without clearing, the request
    // sent above would look like an answer from the client.
    pair.clearSent();
    auto& platform = toReceiver ? pair.serverPlatform : pair.clientPlatform;
    platform.clearLogs();
    if (toReceiver) {
        pair.toServer(message.dump());
    } else {
        pair.toClient(message.dump());
    }
    // Moves any follow-up frames between the sides before the results are read.
    pair.pump();

    outcome.upCalls = counter->calls;
    // Log lines are attributed by the class prefix, so for "Voice" only lines containing
    // "VoiceModule::" count and errors of the engine are left out.
    const std::string prefix = module.name + "Module::";
    for (const auto& line : platform.logs()) {
        // Lower numbers are more severe, so lines at the error level and anything below that
        // number are collected.
        if (line.level <= wcp::Platform::WCP_LOG_ERROR && line.text.find(prefix) != std::string::npos) {
            outcome.moduleErrors.push_back(line.text);
        }
    }
    // Reads the frames of the side that handled the message, whichever that was, and parses them
    // so the id and the error code can be checked.
    for (const auto& frame : toReceiver ? pair.serverSent() : pair.clientSent()) outcome.replies.push_back(Json::parse(frame));
    return outcome;
}

// Puts each line on a row of its own for the failure output; an empty list gives an empty text.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += "\n    " + line;
    return out;
}

// Parameterised by module name rather than by index, so reordering the table does not change which
// module a test covers.
class RobustnessSweep : public ::testing::TestWithParam<std::string> {};

// Runs every mutation of every case of one module and compares the outcome with the rules of the
// case. The checks are EXPECTs for the most part, so one run lists all the deviations.
TEST_P(RobustnessSweep, MalformedMessagesAreRefused) {
    const SweepModule* module = nullptr;
    for (const auto& candidate : sweepModules()) {
        if (candidate.name == GetParam()) module = &candidate;
    }
    ASSERT_NE(module, nullptr);
    size_t mutations = 0;
    for (const auto& c : module->cases) {
        for (const auto& m : mutationsOf(c)) {
            // Names the method, the side and the mutation in every failure of this iteration,
            // which is the only way to tell the many deliveries apart.
            SCOPED_TRACE(c.method + (c.to == To::Receiver ? " to the receiver, " : " to the sender, ") + m.label);
            ++mutations;
            Outcome outcome = deliver(*module, c, m);
            // The message has already been delivered at this point, so a crash or a failed setup
            // still fails the test; only the outcome is not judged.
            if (m.label != "valid" && isLenient(c, m.pointer)) continue;  // only: no crash
            if (m.expectAccepted) {
                // Exactly one: neither a dropped message nor a double report is accepted.
                EXPECT_EQ(outcome.upCalls.size(), 1u);
                if (!c.errorLineOnSuccess) {
                    EXPECT_TRUE(outcome.moduleErrors.empty()) << joined(outcome.moduleErrors);
                }
                if (c.kind == Kind::Request) {
                    // A valid request is answered by the application and not by the module. The
                    // counter never answers, so nothing may have been sent.
                    EXPECT_TRUE(outcome.replies.empty());
                }
                continue;
            }
            EXPECT_TRUE(outcome.upCalls.empty()) << joined(outcome.upCalls);
            // Looked up by exact pointer, unlike the lenient set, so silence for a list does not
            // extend to its elements.
            if (!c.silent.count(m.pointer)) {
                EXPECT_FALSE(outcome.moduleErrors.empty()) << "no level-1 line of " << module->name << "Module";
            }
            if (c.kind != Kind::Request) {
                EXPECT_TRUE(outcome.replies.empty()) << "nothing answers a reply or a notification";
            } else if (c.refusalCode == 0 && !c.codeAt.count(m.pointer)) {
                EXPECT_TRUE(outcome.replies.empty()) << "the request is dropped without reply";
            } else {
                // An ASSERT, because the checks below index the first reply and would read past an
                // empty vector.
                ASSERT_EQ(outcome.replies.size(), 1u);
                // The code for the single member wins over the general one. For Streaming.Start,
                // /Type gives -32602 and /SessionID gives -32003.
                const int code = c.codeAt.count(m.pointer) ? c.codeAt.at(m.pointer) : c.refusalCode;
                // A reply without an error object reads as 0, which no expected code equals here,
                // so a success reply fails this check too.
                EXPECT_EQ(outcome.replies[0].value(Json::json_pointer("/error/code"), 0), code);
                // The error must carry the id of the request, or the peer could not match it to
                // what it sent.
                EXPECT_EQ(outcome.replies[0]["id"], outcome.requestId);
            }
        }
    }
    // Written to the test report, so a drop in the number of forms covered can be noticed.
    RecordProperty("mutations", static_cast<int>(mutations));
    // Each case gives at least its valid form, so a total above the number of cases shows that
    // malformed forms were generated as well.
    EXPECT_GT(mutations, module->cases.size());
}

// Derived from the table, so a new entry there gets its own test without a change here.
std::vector<std::string> moduleNames() {
    std::vector<std::string> names;
    for (const auto& module : sweepModules()) names.push_back(module.name);
    return names;
}

// The module name doubles as the test name suffix, so it may hold only letters, digits or
// underscores and must not occur twice in the table.
INSTANTIATE_TEST_SUITE_P(Modules, RobustnessSweep, ::testing::ValuesIn(moduleNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
