/*
 * Drives a receiver through a log-in and a queue of scenarios, and prints each request's result
 * and each callback as one line on stdout. The code is a state machine run by callbacks: a handler
 * checks that mStep is the step it answers, moves mStep on and sends the next request, so an
 * answer that arrives out of turn is logged and otherwise ignored. start() must come first and
 * needs a running Qt event loop afterwards, because the timeout, the hand-over after a failure and
 * the exit all go through it. Scenarios run one after another on one connection; a failed one
 * marks the whole run as failed but does not stop the rest. The run ends with a disconnect, whose
 * answer sets the exit code.
 */
#include "probe.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <cstdarg>
#include <cstdio>

using namespace wcpsourceprovider;

namespace {
// The format attribute makes the compiler check the arguments against the format, as it does for
// printf. A std::string therefore has to be passed with c_str(), and a size with %zu.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    // Flushing after each line keeps the log complete up to the last event when stdout is a pipe
    // or a file, which would otherwise be buffered in blocks.
    std::fflush(stdout);
}

const char* yes(bool value) { return value ? "true" : "false"; }

// The switch has no default, so a compiler that warns about unhandled enum values points here when
// a scenario is added. The final return serves only a value outside the enum.
const char* scenarioName(Scenario scenario) {
    switch (scenario) {
        case Scenario::Streaming: return "streaming";
        case Scenario::LaserPointer: return "laser";
        case Scenario::Annotation: return "annotation";
        case Scenario::RemoteControl: return "remote-control";
        case Scenario::RemoteView: return "remote-view";
        case Scenario::Moderation: return "moderation";
    }
    return "?";
}

// Gives one bracketed entry per client, each with a leading space, so callers can append the text
// straight after a count. A client "Ann" with id "7" that is not streaming gives " [Ann|7|idle]",
// and an empty list gives an empty string.
std::string presenterList(const std::vector<ModerationClientInfo>& clients) {
    std::string text;
    for (const auto& client : clients) {
        text += " [" + client.clientName + "|" + client.clientId + "|" + (client.clientStreaming ? "streaming" : "idle") + "]";
    }
    return text;
}

// Pointer positions on the receiver's 1920x1080 screen: a short sweep across it.
constexpr int kLaserPositions[][2] = {{480, 270}, {960, 540}, {1440, 810}};
// The pen's paint size.
constexpr int kPaintSize = 4;
// The version line that opens an SDP text and nothing else. streamingOpenSuccess sends it when the
// options carry no offer.
constexpr const char* kPlaceholderOffer = "v=0";
// The pen is drawn in one of the application's colours: the receiver's default colour picks the
// index (anything unknown is red), and the index is sent as the application's own code.
std::string penColorCode(const std::string& receiverDefault) {
    // The two tables are parallel: a match at an index in kReceived returns the entry at the same
    // index in kSent. They differ only in the last entry, so "#ff7f7f7f" is upper-cased, matches
    // index 3 and goes out as "#FF888888". The loop bound of 4 has to follow the length of both
    // tables.
    static const char* const kSent[] = {"#FFFF0000", "#FF00FF00", "#FF0000FF", "#FF888888"};
    static const char* const kReceived[] = {"#FFFF0000", "#FF00FF00", "#FF0000FF", "#FF7F7F7F"};
    std::string upper = QString::fromStdString(receiverDefault).toUpper().toStdString();
    for (int index = 0; index < 4; ++index) {
        if (upper == kReceived[index]) return kSent[index];
    }
    return kSent[0];
}
// The picture size announced for split-layout annotation. The stroke drawn there uses fractions,
// so it keeps its shape if these two values change.
constexpr int kSourceWidth = 1920;
constexpr int kSourceHeight = 1080;
}  // namespace

// Takes over the options and contacts nothing. mOptions.scenarios doubles as the work queue:
// nextScenario() removes entries from it as the run goes on.
Probe::Probe(ProbeOptions options) : mOptions(std::move(options)) {}

Probe::~Probe() {
    if (mSource != nullptr) {
        mSource->stop();
        delete mSource;
    }
    mProvider.close();
}

bool Probe::start() {
    // An empty folder leaves the provider's setting untouched. A given one is set before open().
    if (!mOptions.settingsFolder.isEmpty()) mProvider.setSettingsFolder(mOptions.settingsFolder);
    if (mProvider.open() != 0) return false;
    mProvider.setSourceProviderCallbackFunctionHandler(this);
    mSource = mProvider.createSource(mOptions.address, mOptions.port);
    // Each early return leaves the object fit for destruction, since the destructor checks mSource
    // for null before using it.
    if (mSource == nullptr) return false;
    mSource->setSourceCallbackFunctionHandler(this);
    // These switches match what the callbacks can answer: a log-in without a password needs
    // nothing more, and passwordRequire() supplies a code. No handler here supplies a token, so
    // that type is turned off.
    mSource->setAuthenticationTypeNoneSupport(true);
    mSource->setAuthenticationTypePasswordSupport(true);
    mSource->setAuthenticationTypeTokenSupport(false);
    int32_t result = mSource->start();
    say("start = %d", result);
    if (result != 0) return false;
    // One timer covers the whole run, from the connection to the last scenario, and nothing
    // restarts it between steps. With timeoutSeconds = 30 it fires after 30000 ms and ends the run
    // with code 1. Passing this as context makes Qt drop the call if the Probe is destroyed first.
    QTimer::singleShot(mOptions.timeoutSeconds * 1000, this, [this] {
        say("timeout after %d s", mOptions.timeoutSeconds);
        finish(1);
    });
    return true;
}

// Keeps the code in mExitCode as well as handing it to Qt. exit() only asks the event loop to stop
// and then returns, so the code after a call to finish() still runs.
void Probe::finish(int code) {
    mExitCode = code;
    QCoreApplication::exit(code);
}

void Probe::disconnectNow() {
    // Makes a second call harmless, so the request goes out once.
    if (mDisconnecting) return;
    // Set before the request goes out, because channelDisestablished() reads it to tell a wanted
    // end of the connection from a lost one. Clearing the step below makes late scenario answers
    // fall through their checks.
    mDisconnecting = true;
    mScenario.reset();
    mStep = Step::None;
    say("disconnectSource = %d", mSource->disconnectSource());
}

// ---- scenarios

void Probe::maybeBeginScenarios() {
    // Called both when the feature configuration arrives and when the modules are set up, in
    // whichever order that happens. The first flag makes sure the queue is started once.
    if (mScenariosBegun || !mConfigured || mDisconnecting) return;
    if (mOptions.scenarios.empty()) {
        // Without a scenario the log-in is all there is to show.
        mScenariosBegun = true;
        disconnectNow();
        return;
    }
    // The configuration is there but the modules are not: moduleSetUp() calls again later. This
    // test comes after the one for an empty queue because a bare log-in needs no module.
    if (!mModulesSetUp) return;
    mScenariosBegun = true;
    nextScenario();
}

// Closes the books on the current scenario and starts the next one. It is reached from the last
// close callback of a scenario, from failScenario() and, for the first scenario, from
// maybeBeginScenarios(), when there is nothing yet to report as done or failed.
void Probe::nextScenario() {
    if (mDisconnecting) return;
    if (mScenario) say("scenario %s %s", scenarioName(*mScenario), mFailedScenario ? "failed" : "done");
    mScenario.reset();
    mStep = Step::None;
    // Only the mark of the single scenario is cleared. mFailed stays set for the rest of the run
    // and decides the exit code.
    mFailedScenario = false;
    if (mOptions.scenarios.empty()) {
        disconnectNow();
        return;
    }
    // The scenario is copied out before the pop, which destroys the queue's front element.
    mScenario = mOptions.scenarios.front();
    mOptions.scenarios.pop_front();
    say("scenario %s", scenarioName(*mScenario));
    // Each of these sends just the first request and returns; the callbacks carry the scenario
    // from there.
    switch (*mScenario) {
        case Scenario::Streaming: beginStreaming(); break;
        case Scenario::LaserPointer: beginLaserPointer(); break;
        case Scenario::Annotation: beginAnnotation(); break;
        case Scenario::RemoteControl: beginRemoteControl(); break;
        case Scenario::RemoteView: beginRemoteView(); break;
        case Scenario::Moderation: beginModeration(); break;
    }
}

// Logs a request's result and turns a nonzero one into a failed scenario. On false the failure is
// already recorded and the next scenario already queued, so the caller must simply return. Calling
// failScenario() as well would queue nextScenario() twice and cut the following scenario short.
bool Probe::check(const char* name, int32_t result) {
    say("%s = %d", name, result);
    if (result == 0) return true;
    failScenario("an operation was refused");
    return false;
}

// Sets both marks: mFailedScenario for the closing log line and mFailed for the exit code. The
// next scenario starts from a zero timer, after the current callback has returned, and not from
// deep inside it.
void Probe::failScenario(const char* why) {
    say("scenario %s: %s", mScenario ? scenarioName(*mScenario) : "-", why);
    mFailed = true;
    mFailedScenario = true;
    // What the failed scenario left open on the receiver ends with the connection.
    QTimer::singleShot(0, this, [this] { nextScenario(); });
    // From here until the queued call runs, no answer matches a step, so a late callback of the
    // failed scenario can neither continue it nor fail it again.
    mStep = Step::None;
}

// Walks through open, set-up and close without a start. As in the other begin methods, the step is
// set before the request, so an answer that came during the call itself would still find it.
void Probe::beginStreaming() {
    mStep = Step::StreamingOpen;
    check("openStreaming", mSource->openStreaming(mOptions.sessionId));
}

void Probe::beginLaserPointer() {
    mStep = Step::LaserOpen;
    check("openLaserPointer", mSource->openLaserPointer(mOptions.sessionId));
}

// The first two questions, state and vacancy, go by client id; the session id comes in with the
// open. The scenario then runs through two rounds, ordinary annotation and split-layout
// annotation.
void Probe::beginAnnotation() {
    mStep = Step::AnnotationState;
    check("requestStateRemoteAnnotation", mSource->requestStateRemoteAnnotation(mSource->getClientId()));
}

// Remote control belongs to a sharing session: one is opened and started first.
void Probe::beginRemoteControl() {
    // The same step as in beginStreaming(), so both scenarios share the streaming callbacks.
    // streamingSetupNotification() tells them apart by mScenario.
    mStep = Step::StreamingOpen;
    check("openStreaming", mSource->openStreaming(mOptions.sessionId));
}

// Reached from the wait timer or from inputEvent(). Both require the step RemoteControlEvents, and
// changing it here keeps the close from being sent twice.
void Probe::closeRemoteControlNow() {
    mStep = Step::RemoteControlClose;
    check("closeRemoteControl", mSource->closeRemoteControl(mOptions.sessionId));
}

// Remote view is addressed by this client's id. The remote id that the later requests also need
// arrives with the answer to the open.
void Probe::beginRemoteView() {
    mStep = Step::RemoteViewOpen;
    check("openRemoteStreaming", mSource->openRemoteStreaming(mSource->getClientId()));
}

// The full path is open, start, role change, presenter list, stop and close. A refused role change
// skips the list.
void Probe::beginModeration() {
    mStep = Step::ModerationOpen;
    check("openModeration", mSource->openModeration());
}

// ---- connection and log-in

void Probe::createBasicOpenInfo(int version, std::string& senderType) {
    say("callback createBasicOpenInfo version=%d", version);
    // senderType is an output parameter, so the name must be in place before this returns. The
    // same string is then given to checkversion().
    senderType = "Lumenweave";
    say("checkversion = %d", mSource->checkversion(senderType));
}

void Probe::updateBasicOpenInfo(int version, std::string& receiverType) {
    say("callback updateBasicOpenInfo version=%d type=%s", version, receiverType.c_str());
}

void Probe::channelEstablished() {
    say("callback channelEstablished");
    // The log-in is a chain of callbacks: channel, authentication, an optional password,
    // connection, feature configuration. Return values along it are logged and not tested; an
    // answer that never comes is caught by the timeout.
    say("startAuth = %d", mSource->startAuth());
}

// A channel that closes during the requested disconnect is expected, and the exit code is left to
// disconnectResult(). At any other time it ends the run with code 1.
void Probe::channelDisestablished() {
    say("callback channelDisestablished");
    if (!mDisconnecting) finish(1);
}

void Probe::passwordRequire(int32_t passwordLength) {
    say("callback passwordRequire length=%d", passwordLength);
    // A code can't be asked for interactively, so a missing one ends the run at once and does not
    // wait for the timeout.
    if (mOptions.code.empty()) {
        say("the receiver wants a login code: give it with --code");
        finish(1);
        return;
    }
    say("setPassword = %d", mSource->setPassword(mOptions.code));
}

// Zero means accepted. Any other value ends the run, so a wrong code is not tried again.
void Probe::authResult(int result) {
    say("callback authResult %d", result);
    if (result == 0) {
        say("connectToSink = %d", mSource->connectToSink());
    } else {
        finish(1);
    }
}

void Probe::connectResult(bool accepted, int32_t clientId, std::string receiverName) {
    say("callback connectResult accepted=%s clientId=%d receiver=%s", yes(accepted), clientId, receiverName.c_str());
    if (!accepted) {
        finish(1);
        return;
    }
    // Asks for the receiver's features; configSyncResult() is the answer the scenarios wait for.
    say("configSync = %d", mSource->configSync(CONFIG_TYPE_FEATURE));
}

void Probe::connectResultInfo(std::string orientation) { say("callback connectResultInfo orientation=%s", orientation.c_str()); }

void Probe::configSyncResult(std::map<std::string, std::string> config) {
    say("callback configSyncResult features=%zu", config.size());
    for (const auto& [name, value] : config) say("  feature %s = %s", name.c_str(), value.c_str());
    // One of the two conditions for starting; the other is mModulesSetUp. The features are printed
    // but not compared with the scenarios asked for.
    mConfigured = true;
    maybeBeginScenarios();
}

// The normal end of a run. The exit code is 0 only if the disconnect was asked for here, the
// receiver confirmed it and no scenario failed. One refused scenario out of three still gives 1,
// even after a clean disconnect.
void Probe::disconnectResult(bool result) {
    say("callback disconnectResult %s", yes(result));
    mProvider.destroySource();
    finish(mDisconnecting && result && !mFailed ? 0 : 1);
}

// Logged for the reader; no answer is sent and no state changes. The same holds for the other
// callbacks here that consist of a single log call.
void Probe::requestModuleAction(int32_t clientId, std::string modelName, ModuleAction action) {
    say("callback requestModuleAction clientId=%d module=%s action=%d", clientId, modelName.c_str(), static_cast<int>(action));
}

void Probe::serverStateNotification(std::string state) { say("callback serverStateNotification %s", state.c_str()); }

void Probe::configSyncNotification(int clientId, std::map<std::int32_t, std::string> config) {
    say("callback configSyncNotification clientId=%d features=%zu", clientId, config.size());
}

// The module set-up answer raises one of these per module, all in one go: the scenarios start once
// the whole answer is through, so every handler it makes exists by then.
void Probe::streamingModuleSetupOk() {
    say("callback streamingModuleSetupOk");
    moduleSetUp();
}
void Probe::remoteStreamingModuleSetupOk() {
    say("callback remoteStreamingModuleSetupOk");
    moduleSetUp();
}
void Probe::moderationModuleSetupOk() {
    say("callback moderationModuleSetupOk");
    moduleSetUp();
}
void Probe::laserPointerModuleSetupOk() {
    say("callback laserPointerModuleSetupOk");
    moduleSetUp();
}
void Probe::remoteAnnotationModuleSetupOk() {
    say("callback remoteAnnotationModuleSetupOk");
    moduleSetUp();
}

// Any one of the five callbacks above is enough. The first sets the flag and queues a single
// start; the others return at once, so five callbacks still give one start.
void Probe::moduleSetUp() {
    if (mModulesSetUp) return;
    mModulesSetUp = true;
    QTimer::singleShot(0, this, [this] { maybeBeginScenarios(); });
}

// ---- streaming (its own scenario, and the session under remote control)

void Probe::streamingOpenSuccess(int32_t clientId, int32_t sessionId, bool fileSharing,
                                 std::vector<std::string> fileTypes) {
    say("callback streamingOpenSuccess clientId=%d sessionId=%d fileSharing=%s fileTypes=%zu", clientId, sessionId,
        yes(fileSharing), fileTypes.size());
    // The guard used throughout: an answer is acted on only while its request is the pending one.
    // Without it a repeated answer would send the following request twice.
    if (!at(Step::StreamingOpen)) return;
    // The offer goes out between the open and the start, in both scenarios.
    mStep = Step::StreamingSetup;
    // Without --sdp (remote control alone) a minimal offer stands in for the media engine's.
    const std::string offer = mOptions.sdp.empty() ? std::string(kPlaceholderOffer) : mOptions.sdp;
    // Requests carry the session id from the options; the id in the callback is only logged.
    check("setupStreaming", mSource->setupStreaming(mOptions.sessionId, STREAMING_TYPE_SCREEN, offer, ""));
}

void Probe::streamingOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) {
    say("callback streamingOpenFailure clientId=%d sessionId=%d reject=%s", clientId, sessionId, rejectCode.c_str());
    // The step check keeps a refusal that arrives after the scenario has moved on from failing the
    // wrong one.
    if (at(Step::StreamingOpen)) failScenario("the receiver refused the streaming session");
}

// Here the two scenarios that share the streaming steps part. The streaming scenario has seen its
// answer and closes; remote control goes on to start the session.
void Probe::streamingSetupNotification(int32_t clientId, int32_t sessionId, StreamingType type, std::string sdp,
                                       std::string ice) {
    say("callback streamingSetupNotification clientId=%d sessionId=%d type=%d sdp=%zu bytes ice=%zu bytes", clientId,
        sessionId, static_cast<int>(type), sdp.size(), ice.size());
    if (!at(Step::StreamingSetup)) return;
    if (mScenario == Scenario::Streaming) {
        mStep = Step::StreamingClose;
        check("closeStreaming", mSource->closeStreaming(mOptions.sessionId));
    } else {
        // Remote control: the receiver has answered the offer; the session is started under it.
        mStep = Step::StreamingStart;
        check("startStreaming",
              mSource->startStreaming(mOptions.sessionId, false, STREAMING_POSITION_AUTO, STREAMING_TYPE_SCREEN));
    }
}

void Probe::streamingStartResult(int32_t sessionId, bool result, int32_t fullscreenClientId) {
    say("callback streamingStartResult sessionId=%d result=%s fullscreenClientId=%d", sessionId, yes(result),
        fullscreenClientId);
    if (!at(Step::StreamingStart)) return;
    if (!result) {
        failScenario("the receiver did not start the streaming session");
        return;
    }
    // The session is running, so remote control can be opened on top of it. From here the scenario
    // leaves the streaming steps until remoteControlClosed() returns to them.
    mStep = Step::RemoteControlOpen;
    check("openRemoteControl", mSource->openRemoteControl(mOptions.sessionId));
}

// Part of remote control only. A false result is logged and the close goes out all the same, so
// the scenario is not failed by it.
void Probe::streamingStopResult(int32_t sessionId, bool result) {
    say("callback streamingStopResult sessionId=%d result=%s", sessionId, yes(result));
    if (!at(Step::StreamingStop)) return;
    mStep = Step::StreamingClose;
    check("closeStreaming", mSource->closeStreaming(mOptions.sessionId));
}

void Probe::streamingClosed(int32_t clientId, int32_t sessionId) {
    say("callback streamingClosed clientId=%d sessionId=%d", clientId, sessionId);
    // The last step of both streaming and remote control, which unwinds its session through here.
    if (at(Step::StreamingClose)) nextScenario();
}

void Probe::streamingControlResult(int32_t sessionId, bool result) {
    say("callback streamingControlResult sessionId=%d result=%s", sessionId, yes(result));
}

void Probe::streamingSplitResult(int32_t sessionId, bool result) {
    say("callback streamingSplitResult sessionId=%d result=%s", sessionId, yes(result));
}

void Probe::streamingRequestControlNotification(int32_t clientId, int32_t sessionId, StreamingControl control) {
    say("callback streamingRequestControlNotification clientId=%d sessionId=%d control=%d", clientId, sessionId,
        static_cast<int>(control));
}

void Probe::streamingStateNotifyNotification(int32_t clientId, int32_t sessionId, StreamingState state,
                                             StreamingFocus focus, StreamingPosition position,
                                             StreamingStateChangeReason reason) {
    say("callback streamingStateNotifyNotification clientId=%d sessionId=%d state=%d focus=%d position=%d reason=%d",
        clientId, sessionId, static_cast<int>(state), static_cast<int>(focus), static_cast<int>(position),
        static_cast<int>(reason));
}

void Probe::streamingFloatingStateNotifyNotification(int32_t clientId, bool floating) {
    say("callback streamingFloatingStateNotifyNotification clientId=%d floating=%s", clientId, yes(floating));
}

void Probe::streamingFullscreenClientIDNotifyNotification(int32_t clientId, int32_t fullscreenClientId) {
    say("callback streamingFullscreenClientIDNotifyNotification clientId=%d fullscreenClientId=%d", clientId,
        fullscreenClientId);
}

// ---- laser pointer

void Probe::laserPointerOpenSuccess(int32_t clientId, int32_t sessionId) {
    say("callback laserPointerOpenSuccess clientId=%d sessionId=%d", clientId, sessionId);
    if (!at(Step::LaserOpen)) return;
    mStep = Step::LaserSetup;
    // The answer to this brings the pointer id that the position and state calls need.
    check("setupLaserPointer", mSource->setupLaserPointer(mOptions.sessionId));
}

void Probe::laserPointerOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) {
    say("callback laserPointerOpenFailure clientId=%d sessionId=%d reject=%s", clientId, sessionId, rejectCode.c_str());
    if (at(Step::LaserOpen)) failScenario("the receiver refused the laser pointer");
}

// Does the whole visible part of the scenario in one callback: three positions, a pause and
// resume, a hide and show, then the close. The first refused call returns at once, since check()
// has already moved on to the next scenario.
void Probe::laserPointerSetupResult(int32_t clientId, int32_t sessionId, int32_t pointerId, PointerColorType color) {
    say("callback laserPointerSetupResult clientId=%d sessionId=%d pointerId=%d color=%d", clientId, sessionId, pointerId,
        static_cast<int>(color));
    if (!at(Step::LaserSetup)) return;
    const int session = mOptions.sessionId;
    // Positions and state changes are notifications: none is answered, so they follow each other.
    for (const auto& position : kLaserPositions) {
        if (!check("controlLaserPointer", mSource->controlLaserPointer(session, pointerId, position[0], position[1]))) return;
    }
    // Each pair undoes itself, so the pointer is running and visible again when it is closed.
    if (!check("pauseResumeLaserPointer paused=true", mSource->pauseResumeLaserPointer(session, pointerId, true))) return;
    if (!check("pauseResumeLaserPointer paused=false", mSource->pauseResumeLaserPointer(session, pointerId, false))) return;
    if (!check("hideShowLaserPointer hidden=true", mSource->hideShowLaserPointer(session, pointerId, true))) return;
    if (!check("hideShowLaserPointer hidden=false", mSource->hideShowLaserPointer(session, pointerId, false))) return;
    mStep = Step::LaserClose;
    check("closeLaserPointer", mSource->closeLaserPointer(session));
}

void Probe::laserPointerClosed(int32_t clientId, int32_t sessionId) {
    say("callback laserPointerClosed clientId=%d sessionId=%d", clientId, sessionId);
    if (at(Step::LaserClose)) nextScenario();
}

void Probe::laserPointerStateUpdate(int32_t clientId, bool state) {
    say("callback laserPointerStateUpdate clientId=%d state=%s", clientId, yes(state));
}

// The size is for the log. The sweep is not scaled to it but uses the fixed positions in
// kLaserPositions.
void Probe::laserPointerScreenInfo(int32_t clientId, int32_t screenWidth, int32_t screenHeight) {
    say("callback laserPointerScreenInfo clientId=%d screen=%dx%d", clientId, screenWidth, screenHeight);
}

// ---- annotation

void Probe::remoteAnnotationStateUpdate(int32_t clientId, bool state) {
    say("callback remoteAnnotationStateUpdate clientId=%d state=%s", clientId, yes(state));
    // Either state leads on to the vacancy question. A state update that arrives outside this step
    // is logged only, so the receiver may send further ones without disturbing the scenario.
    if (!at(Step::AnnotationState)) return;
    mStep = Step::AnnotationVacancy;
    check("checkVacancyRemoteAnnotation", mSource->checkVacancyRemoteAnnotation(mSource->getClientId()));
}

void Probe::remoteAnnotationVacancyUpdate(int32_t clientId, bool vacancy) {
    say("callback remoteAnnotationVacancyUpdate clientId=%d vacancy=%s", clientId, yes(vacancy));
    if (!at(Step::AnnotationVacancy)) return;
    // Without a vacancy the open is tried all the same: the receiver's answer says more.
    mStep = Step::AnnotationOpen;
    check("openRemoteAnnotation", mSource->openRemoteAnnotation(mOptions.sessionId));
}

void Probe::remoteAnnotationOpenSuccess(int32_t clientId, int32_t sessionId) {
    say("callback remoteAnnotationOpenSuccess clientId=%d sessionId=%d", clientId, sessionId);
    if (!at(Step::AnnotationOpen)) return;
    mStep = Step::AnnotationSetup;
    check("setupRemoteAnnotation", mSource->setupRemoteAnnotation(mOptions.sessionId));
}

void Probe::remoteAnnotationOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) {
    say("callback remoteAnnotationOpenFailure clientId=%d sessionId=%d reject=%s", clientId, sessionId, rejectCode.c_str());
    if (at(Step::AnnotationOpen)) failScenario("the receiver refused annotation");
}

// The answer carries what the drawing needs: the annotation id, the canvas size and the default
// colour. Set-up of the canvas comes before the stroke, and the close follows it.
void Probe::remoteAnnotationSetupResult(int32_t clientId, int32_t sessionId, int32_t annotationId, int32_t screenWidth,
                                        int32_t screenHeight, std::string colorCode) {
    say("callback remoteAnnotationSetupResult clientId=%d sessionId=%d annotationId=%d canvas=%dx%d color=%s", clientId,
        sessionId, annotationId, screenWidth, screenHeight, colorCode.c_str());
    if (!at(Step::AnnotationSetup)) return;
    // Kept in a member because the split-layout round draws with the same colour, and its set-up
    // answer brings none.
    mColorCode = penColorCode(colorCode);
    const int session = mOptions.sessionId;
    if (!check("setupRemoteAnnotationCanvas",
               mSource->setupRemoteAnnotationCanvas(session, annotationId, kPaintSize, mColorCode))) {
        return;
    }
    // One stroke from a quarter to three quarters of the canvas, in its own units.
    struct Point {
        // The coordinates are whole numbers from integer division. On a 1920x1080 canvas the
        // stroke goes down at 480,270, moves to 960,540 and 1440,810, and lifts there. Multiplying
        // by 3 before dividing loses less: a width of 1366 gives 1024, where dividing first would
        // give 1023.
        const char* name;
        AnnotationPenEvent pen;
        int x, y;
    } stroke[] = {{"drawRemoteAnnotationCanvas down", ANNOTATION_PEN_DOWN, screenWidth / 4, screenHeight / 4},
                  {"drawRemoteAnnotationCanvas move", ANNOTATION_PEN_MOVE, screenWidth / 2, screenHeight / 2},
                  {"drawRemoteAnnotationCanvas move", ANNOTATION_PEN_MOVE, screenWidth * 3 / 4, screenHeight * 3 / 4},
                  {"drawRemoteAnnotationCanvas up", ANNOTATION_PEN_UP, screenWidth * 3 / 4, screenHeight * 3 / 4}};
    for (const auto& point : stroke) {
        // point.name serves only as the log label, so a refusal shows which part of the stroke it
        // hit.
        if (!check(point.name, mSource->drawRemoteAnnotationCanvas(session, annotationId, point.x, point.y, point.pen))) {
            return;
        }
    }
    mStep = Step::AnnotationClose;
    check("closeRemoteAnnotation", mSource->closeRemoteAnnotation(session));
}

void Probe::remoteAnnotationClosed(int32_t clientId, int32_t sessionId) {
    say("callback remoteAnnotationClosed clientId=%d sessionId=%d", clientId, sessionId);
    // Closing the ordinary annotation is the midpoint: the split-layout round starts from here,
    // and nextScenario() waits for remoteAnnotationClosedSL().
    if (!at(Step::AnnotationClose)) return;
    mStep = Step::AnnotationOpenSL;
    check("openSLRemoteAnnotation", mSource->openSLRemoteAnnotation(mOptions.sessionId));
}

void Probe::remoteAnnotationOpenSLSuccess(int32_t clientId, int32_t sessionId) {
    say("callback remoteAnnotationOpenSLSuccess clientId=%d sessionId=%d", clientId, sessionId);
    if (!at(Step::AnnotationOpenSL)) return;
    mStep = Step::AnnotationSetupSL;
    check("setupSLRemoteAnnotation", mSource->setupSLRemoteAnnotation(mOptions.sessionId));
}

void Probe::remoteAnnotationOpenSLFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) {
    say("callback remoteAnnotationOpenSLFailure clientId=%d sessionId=%d reject=%s", clientId, sessionId,
        rejectCode.c_str());
    if (at(Step::AnnotationOpenSL)) failScenario("the receiver refused split-layout annotation");
}

// Repeats the drawing for the split layout, where the source picture is described before the
// canvas. The undo limit is only logged.
void Probe::remoteAnnotationSetupSLResult(int32_t clientId, int32_t sessionId, int32_t slAnnotationId, int32_t largestUndo) {
    say("callback remoteAnnotationSetupSLResult clientId=%d sessionId=%d slAnnotationId=%d maxUndo=%d", clientId, sessionId,
        slAnnotationId, largestUndo);
    if (!at(Step::AnnotationSetupSL)) return;
    const int session = mOptions.sessionId;
    if (!check("setupSLRemoteAnnotationSource",
               mSource->setupSLRemoteAnnotationSource(session, slAnnotationId, kSourceWidth, kSourceHeight))) {
        return;
    }
    if (!check("setupSLRemoteAnnotationCanvas",
               mSource->setupSLRemoteAnnotationCanvas(session, slAnnotationId, kPaintSize, mColorCode))) {
        return;
    }
    // In the split layout a position is a fraction of the picture.
    struct Point {
        // The pen lifts where the last move ended, so the stroke runs from a quarter to the
        // middle. On the announced 1920x1080 picture that is from 480,270 to 960,540.
        const char* name;
        AnnotationPenEvent pen;
        float x, y;
    } stroke[] = {{"drawSLRemoteAnnotationCanvas down", ANNOTATION_PEN_DOWN, 0.25f, 0.25f},
                  {"drawSLRemoteAnnotationCanvas move", ANNOTATION_PEN_MOVE, 0.5f, 0.5f},
                  {"drawSLRemoteAnnotationCanvas up", ANNOTATION_PEN_UP, 0.5f, 0.5f}};
    for (const auto& point : stroke) {
        if (!check(point.name, mSource->drawSLRemoteAnnotationCanvas(session, slAnnotationId, point.x, point.y, point.pen))) {
            return;
        }
    }
    // Wipes the stroke before closing, which the ordinary round does not do.
    if (!check("clearSLRemoteAnnotationCanvas", mSource->clearSLRemoteAnnotationCanvas(session, slAnnotationId))) return;
    mStep = Step::AnnotationCloseSL;
    check("closeSLRemoteAnnotation", mSource->closeSLRemoteAnnotation(session));
}

void Probe::remoteAnnotationClosedSL(int32_t clientId, int32_t sessionId) {
    say("callback remoteAnnotationClosedSL clientId=%d sessionId=%d", clientId, sessionId);
    if (at(Step::AnnotationCloseSL)) nextScenario();
}

// ---- remote control

void Probe::remoteControlOpenResult(int32_t clientId, int32_t sessionId, bool accepted) {
    say("callback remoteControlOpenResult clientId=%d sessionId=%d accepted=%s", clientId, sessionId, yes(accepted));
    if (!at(Step::RemoteControlOpen)) return;
    // Refusal comes as a flag in the answer and not through a separate failure callback, as it
    // does for streaming or annotation.
    if (!accepted) {
        failScenario("the receiver refused remote control");
        return;
    }
    mStep = Step::RemoteControlSetup;
    check("setupRemoteControl mouse,keyboard,touch",
          mSource->setupRemoteControl(mOptions.sessionId, {REMOTE_CONTROL_MOUSE, REMOTE_CONTROL_KEYBOARD, REMOTE_CONTROL_TOUCH}));
}

// The height comes before the width in the parameters, while the log prints width x height. Which
// inputs were granted is logged and does not change the flow.
void Probe::remoteControlSetupResult(int32_t clientId, int32_t sessionId, bool mouse, bool keyboard, bool touch,
                                     uint32_t sourceScreenHeight, uint32_t sourceScreenWidth) {
    say("callback remoteControlSetupResult clientId=%d sessionId=%d mouse=%s keyboard=%s touch=%s source=%ux%u", clientId,
        sessionId, yes(mouse), yes(keyboard), yes(touch), sourceScreenWidth, sourceScreenHeight);
    if (!at(Step::RemoteControlSetup)) return;
    mStep = Step::RemoteControlEvents;
    // The count starts anew for each remote control scenario, as the queue may hold more than one.
    mInputEvents = 0;
    // There are two ways to end the event phase. With a positive event count no timer is set here,
    // and inputEvent() closes after that many events, bounded only by the overall timeout. With
    // zero or less, the close comes after remoteControlWaitMs, however many events arrive.
    if (mOptions.remoteControlEvents > 0) return;
    QTimer::singleShot(mOptions.remoteControlWaitMs, this, [this] {
        // The timer is not cancelled when a scenario ends early, so the step is checked again when
        // it fires.
        if (at(Step::RemoteControlEvents)) closeRemoteControlNow();
    });
}

// Mouse, keyboard and touch events all count alike. With remoteControlEvents = 3 the third event
// sends the close and changes the step, so a fourth is printed by its callback but no longer
// counted.
void Probe::inputEvent() {
    if (!at(Step::RemoteControlEvents)) return;
    ++mInputEvents;
    if (mOptions.remoteControlEvents > 0 && mInputEvents >= mOptions.remoteControlEvents) closeRemoteControlNow();
}

// Height first here too, and again printed as width x height.
void Probe::remoteControlAreaNotification(int32_t clientId, uint32_t sourceScreenHeight, uint32_t sourceScreenWidth) {
    say("callback remoteControlAreaNotification clientId=%d source=%ux%u", clientId, sourceScreenWidth, sourceScreenHeight);
}

void Probe::remoteControlMouseEventNotification(int32_t clientId, int32_t sessionId, MouseActionType action,
                                                MouseKeyType key, int32_t x, int32_t y) {
    say("callback remoteControlMouseEventNotification clientId=%d sessionId=%d action=%d key=%d x=%d y=%d", clientId,
        sessionId, static_cast<int>(action), static_cast<int>(key), x, y);
    inputEvent();
}

void Probe::remoteControlKeyboardEventNotification(int32_t clientId, int32_t sessionId, KeyboardActionType action,
                                                   int32_t keyCode) {
    say("callback remoteControlKeyboardEventNotification clientId=%d sessionId=%d action=%d keyCode=%d", clientId,
        sessionId, static_cast<int>(action), keyCode);
    inputEvent();
}

void Probe::remoteControlTouchEventNotification(int32_t clientId, int32_t sessionId, TouchActionType action,
                                                int32_t points, int32_t x, int32_t y) {
    say("callback remoteControlTouchEventNotification clientId=%d sessionId=%d action=%d points=%d x=%d y=%d", clientId,
        sessionId, static_cast<int>(action), points, x, y);
    inputEvent();
}

void Probe::remoteControlClosed(int32_t clientId, int32_t sessionId) {
    say("callback remoteControlClosed clientId=%d sessionId=%d", clientId, sessionId);
    // Takes things down in the reverse order of opening: remote control, then the running stream,
    // then the streaming session in streamingStopResult().
    if (!at(Step::RemoteControlClose)) return;
    mStep = Step::StreamingStop;
    check("stopStreaming", mSource->stopStreaming(mOptions.sessionId));
}

// ---- remote view

void Probe::remoteStreamingOpenSuccess(int32_t clientId, int32_t remoteId) {
    say("callback remoteStreamingOpenSuccess clientId=%d remoteId=%d", clientId, remoteId);
    if (!at(Step::RemoteViewOpen)) return;
    // Remembered because start, stop and close all name the remote view by this id together with
    // the client id.
    mRemoteId = remoteId;
    mStep = Step::RemoteViewStart;
    check("startRemoteStreaming", mSource->startRemoteStreaming(mSource->getClientId(), mRemoteId));
}

void Probe::remoteStreamingOpenFailure(int32_t clientId, std::string rejectCode) {
    say("callback remoteStreamingOpenFailure clientId=%d reject=%s", clientId, rejectCode.c_str());
    if (at(Step::RemoteViewOpen)) failScenario("the receiver refused remote view");
}

// The scenario wants to see that an address is handed out: it is printed, not opened, and the stop
// follows straight away. An answer without an address counts as a failure.
void Probe::remoteStreamingStartResult(int32_t clientId, int32_t remoteId, std::string url, bool hasUrl) {
    say("callback remoteStreamingStartResult clientId=%d remoteId=%d hasUrl=%s StreamingURL=%s", clientId, remoteId,
        yes(hasUrl), url.c_str());
    if (!at(Step::RemoteViewStart)) return;
    if (!hasUrl) {
        failScenario("no stream address of the receiver");
        return;
    }
    mStep = Step::RemoteViewStop;
    check("stopRemoteStreaming", mSource->stopRemoteStreaming(mSource->getClientId(), mRemoteId));
}

// The result is logged only; the close is sent even if the stop was turned down.
void Probe::remoteStreamingStopResult(int32_t clientId, int32_t remoteId, bool result) {
    say("callback remoteStreamingStopResult clientId=%d remoteId=%d result=%s", clientId, remoteId, yes(result));
    if (!at(Step::RemoteViewStop)) return;
    mStep = Step::RemoteViewClose;
    check("closeRemoteStreaming", mSource->closeRemoteStreaming(mSource->getClientId(), mRemoteId));
}

void Probe::remoteStreamingClosed(int32_t clientId, int32_t remoteId) {
    say("callback remoteStreamingClosed clientId=%d remoteId=%d", clientId, remoteId);
    if (at(Step::RemoteViewClose)) nextScenario();
}

void Probe::remoteStreamingControlResult(int32_t clientId, int32_t remoteId, bool result) {
    say("callback remoteStreamingControlResult clientId=%d remoteId=%d result=%s", clientId, remoteId, yes(result));
}

void Probe::remoteStreamingRequestControlNotification(int32_t clientId, int32_t remoteId, RemoteStreamingControl control) {
    say("callback remoteStreamingRequestControlNotification clientId=%d remoteId=%d control=%d", clientId, remoteId,
        static_cast<int>(control));
}

void Probe::remoteStreamingStateNotifyNotification(int32_t clientId, int32_t remoteId, RemoteStreamingState state) {
    say("callback remoteStreamingStateNotifyNotification clientId=%d remoteId=%d state=%d", clientId, remoteId,
        static_cast<int>(state));
}

// ---- moderation

void Probe::moderationOpenSuccess(int32_t clientId) {
    say("callback moderationOpenSuccess clientId=%d", clientId);
    if (!at(Step::ModerationOpen)) return;
    mStep = Step::ModerationStart;
    check("startModeration", mSource->startModeration());
}

void Probe::moderationOpenFailure(int32_t clientId) {
    say("callback moderationOpenFailure clientId=%d", clientId);
    if (at(Step::ModerationOpen)) failScenario("the receiver refused moderation");
}

// Chooses how to ask for the moderator role. A login without a password is used when the receiver
// needs none, and also when it needs one but the options hold none. In that second case the
// receiver's answer in moderationRoleChangeResult() decides.
void Probe::moderationStartResult(bool withoutPassword, int32_t passwordLength) {
    say("callback moderationStartResult withoutPassword=%s passwordLength=%d", yes(withoutPassword), passwordLength);
    if (!at(Step::ModerationStart)) return;
    mStep = Step::ModerationRole;
    const std::string& password = mOptions.moderatorPassword;
    if (withoutPassword || password.empty()) {
        check("roleChangeModeration login=none",
              mSource->roleChangeModeration(MODERATION_LOGIN_NONE, "", "", MODERATION_ROLE_MODERATOR));
    } else {
        check("roleChangeModeration login=password",
              mSource->roleChangeModeration(MODERATION_LOGIN_PASSWORD, "", password, MODERATION_ROLE_MODERATOR));
    }
}

void Probe::moderationRoleChangeResult(ModerationRole role, int32_t status) {
    say("callback moderationRoleChangeResult role=%d status=%d", static_cast<int>(role), status);
    if (!at(Step::ModerationRole)) return;
    if (status != 0) {
        // Refused: the presenter list is the moderator's; the session ends without asking for it.
        say("scenario moderation: the receiver refused the moderator role");
        // The marks are set by hand because failScenario() would drop the step and jump to the
        // next scenario. This way stop and close still run, and nextScenario() then reports the
        // scenario as failed.
        mFailed = true;
        mFailedScenario = true;
        mStep = Step::ModerationStop;
        check("stopModeration", mSource->stopModeration());
        return;
    }
    mStep = Step::ModerationList;
    check("listSyncModeration", mSource->listSyncModeration());
}

// Answers the request sent after the role was granted. An empty list is as good as a full one and
// leads to the same stop.
void Probe::moderationListSyncResult(std::vector<ModerationClientInfo> clients) {
    say("callback moderationListSyncResult presenters=%zu%s", clients.size(), presenterList(clients).c_str());
    if (!at(Step::ModerationList)) return;
    mStep = Step::ModerationStop;
    check("stopModeration", mSource->stopModeration());
}

// The result is only logged, and the close follows either way. The granted and the refused path
// are joined again here.
void Probe::moderationStopResult(bool result) {
    say("callback moderationStopResult result=%s", yes(result));
    if (!at(Step::ModerationStop)) return;
    mStep = Step::ModerationClose;
    check("closeModeration", mSource->closeModeration());
}

void Probe::moderationClosed(int32_t clientId) {
    say("callback moderationClosed clientId=%d", clientId);
    // Ends the scenario for both paths; mFailedScenario tells the closing log line which one it
    // was.
    if (at(Step::ModerationClose)) nextScenario();
}

void Probe::moderationControlResult(int32_t status) { say("callback moderationControlResult status=%d", status); }

void Probe::moderationPasswordChangeResult(int32_t status) { say("callback moderationPasswordChangeResult status=%d", status); }

void Probe::moderationSetupNotification(int32_t clientId, int32_t sessionId, ModerationSessionType type, std::string sdp,
                                        std::string ice) {
    say("callback moderationSetupNotification clientId=%d sessionId=%d type=%d sdp=%zu bytes ice=%zu bytes", clientId,
        sessionId, static_cast<int>(type), sdp.size(), ice.size());
}

// Same layout as the requested list, but sent by the receiver unasked, so it never moves the
// scenario on.
void Probe::moderationListNotifyNotification(std::vector<ModerationClientInfo> clients) {
    say("callback moderationListNotifyNotification presenters=%zu%s", clients.size(), presenterList(clients).c_str());
}

void Probe::moderationRoleNotifyNotification(ModerationRole role, std::string moderatorName) {
    say("callback moderationRoleNotifyNotification role=%d moderator=%s", static_cast<int>(role), moderatorName.c_str());
}

void Probe::moderationRequestControlNotification(ModerationControl action, int32_t permission) {
    say("callback moderationRequestControlNotification action=%d permission=%d", static_cast<int>(action), permission);
}

void Probe::moderationPasswordChangeNotification(int32_t passwordLength) {
    say("callback moderationPasswordChangeNotification passwordLength=%d", passwordLength);
}

// The provider's own notices about sources. mSource is set from the return value of
// createSource(), so nothing here depends on when they arrive.
void Probe::providerAddSource() { say("callback providerAddSource"); }
void Probe::providerRemoveSource() { say("callback providerRemoveSource"); }
