// The laser pointer and the annotation drawn on the receiver's screen: in remote view (the laser
// pointer and plain annotation, in the receiver's pixels) and over one shared window (split-layout
// annotation, in fractions of the shared picture).
#include <algorithm>
#include <cctype>

#include "session/session_controller.h"
#include "session/session_controller_internal.h"

namespace Sender {

using namespace wcpsourceprovider;
using namespace detail;

namespace {

// The scaling size of the receiver's screen until it tells its own.
constexpr uint32_t kDefaultReceiverWidth = 3840;
constexpr uint32_t kDefaultReceiverHeight = 2160;

// By SessionController::Feature.
struct FeatureKind {
    // Names the feature in closeFeatureAt's log line.
    const char* name;
    // A pointer to the member function that closes this feature for a session id, so that
    // closeFeatureAt needs no branch per feature.
    int32_t (WCPSource::*close)(int);
};
// The Feature value is the index into this table, so the entries must stand in the order of that
// enumeration; a swapped pair would send the close of one feature for another.
constexpr FeatureKind kFeatureKinds[] = {
    {"laser pointer", &WCPSource::closeLaserPointer},
    {"annotation", &WCPSource::closeRemoteAnnotation},
    {"split layout annotation", &WCPSource::closeSLRemoteAnnotation},
};

}  // namespace

// Gives the code that goes out with the pen's size in both canvas setups. It is not the exact
// inverse of colorIndexFor: index 3 gives "#FF888888", which colorIndexFor would turn into 0.
std::string SessionController::colorCodeFor(int index) {
    switch (index) {
        case 0: return "#FFFF0000";
        case 1: return "#FF00FF00";
        case 2: return "#FF0000FF";
        case 3: return "#FF888888";
        default: return "#7F7F7FFF";
    }
}

int SessionController::colorIndexFor(const std::string& code) {
    std::string upper = code;
    // Makes the comparison blind to case: "#ff00ff00" gives 1. The lambda takes an unsigned char
    // because std::toupper is undefined for negative values, which a plain char from the
    // receiver's text may hold.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    if (upper == "#FFFF0000") return 0;
    if (upper == "#FF00FF00") return 1;
    if (upper == "#FF0000FF") return 2;
    // The receiver's grey differs from the grey this sender sends.
    if (upper == "#FF7F7F7F") return 3;
    // A code outside the table selects the same index as red, so the handler still gets an index
    // that colorCodeFor knows.
    return 0;
}

// Scales the window's size, up or down, to the largest picture of the same shape within 1920 x
// 1080. A shape wider than 16:9 fills the width, others fill the height: 2560 x 1080 becomes 1920
// x 810, and 1080 x 1920 becomes 607.5 x 1080, cut to 607 and made even as 608 x 1080.
std::pair<int, int> SessionController::fitSplitLayoutSource(int width, int height) {
    // A side of nothing has no ratio: taken as one pixel.
    float ratio = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    int fittedWidth;
    int fittedHeight;
    if (ratio > 16.0f / 9.0f) {
        fittedWidth = 1920;
        fittedHeight = static_cast<int>(1920.0f / ratio);
    } else {
        fittedWidth = static_cast<int>(1080.0f * ratio);
        fittedHeight = 1080;
    }
    // A very long and thin window still gives a picture: no side below one pixel.
    fittedWidth = std::max(fittedWidth, 1);
    fittedHeight = std::max(fittedHeight, 1);
    // The receiver's encoder takes even sides only.
    if (fittedWidth % 2 != 0) ++fittedWidth;
    // Rounding goes up because down would turn the one-pixel minimum into nothing. A 4000 x 1
    // window gives a height of 0.48, which is cut to 0, raised to 1 and ends as 2. The bounds are
    // even themselves, so rounding does not pass them.
    if (fittedHeight % 2 != 0) ++fittedHeight;
    return {fittedWidth, fittedHeight};
}

// Sends one command and reduces its outcome to 0 or kGeneralFailure, so a caller cannot tell a
// missing connection from a failed send. withSource holds the source's lock in shared mode while
// send runs, which keeps deleteSource from destroying the source under it. For the same reason
// send must not lead to deleteSource on its own thread.
int32_t SessionController::featureCommand(const char* name, const char* failure,
                                          const std::function<int32_t(WCPSource&)>& send) {
    Trace trace(name);
    int32_t result = withSource(send);
    if (result == kNoSource) return kGeneralFailure;
    if (result != 0) {
        qDebug("SessionController::%s %s", name, failure);
        return kGeneralFailure;
    }
    return 0;
}

// Runs before a feature is opened, so that an opening left behind in an earlier session is closed
// there first. With 4 recorded and 5 about to open, 4 is closed; with 5 recorded, or -1 for
// nothing, no close goes out.
void SessionController::endFeatureLeftOpen(Feature feature, int32_t session) {
    // The exchange reads and clears in one step: of two threads that come here together, one gets
    // the id and the other gets -1, so the close is not sent twice.
    const int32_t left = mFeatureSessionIds[feature].exchange(-1);
    if (left >= 0 && left != session) closeFeatureAt(feature, left);
}

// A close must name the session the feature was opened in, which may not be the current one:
// opened in 4 while 5 is current, it closes in 4. Without a recorded opening the current session
// id is used. The record is cleared in the same step.
int32_t SessionController::takeFeatureSession(Feature feature) {
    const int32_t opened = mFeatureSessionIds[feature].exchange(-1);
    return opened >= 0 ? opened : mSessionId.load();
}

// Gate for the receiver's answers to an open or a setup. On false the caller must return without
// touching its state or telling the pages, since the answer belongs to another session. The
// open-success callbacks pass accepted as true, because then something may be open at the receiver
// that has to be closed.
bool SessionController::featureAnswerIsCurrent(Feature feature, const char* name, int32_t sessionId, bool accepted) {
    if (sessionId == mSessionId) return true;
    qDebug("SessionController::%s sessionId = %d is not the current session's: it acts on that session alone", name,
           sessionId);
    // The receiver opened it for a session that is over: what the user left open of it ends there.
    int32_t left = sessionId;
    // Closes the old session only if it is still the one recorded. If the user has closed the
    // feature or opened it in another session meanwhile, the swap fails and that newer record
    // stays. compare_exchange_strong writes the value it found into left on failure, hence the
    // copy of sessionId.
    if (accepted && mFeatureSessionIds[feature].compare_exchange_strong(left, -1)) closeFeatureAt(feature, sessionId);
    return false;
}

// Sends the close without a result for the caller, since its callers go on in the same way if it
// fails.
void SessionController::closeFeatureAt(Feature feature, int32_t session) {
    const FeatureKind& kind = kFeatureKinds[feature];
    const int32_t result = withSource([&](WCPSource& source) { return (source.*kind.close)(session); });
    // Without a source there is no connection to close the feature on, so that case is not logged
    // as a failure.
    if (result != 0 && result != kNoSource) {
        qDebug("SessionController::closeFeatureAt %s close fail, session id = %d", kind.name, session);
    }
}

// ---- Laser pointer ----

int32_t SessionController::openLaserPointer() {
    // Read once into a local: mSessionId can change on another thread, and the session sent in the
    // request must be the one recorded below.
    int32_t session = mSessionId;
    endFeatureLeftOpen(kLaserPointerFeature, session);
    const int32_t result = featureCommand("openLaserPointer", "connect to server fail",
                                          [&](WCPSource& source) { return source.openLaserPointer(session); });
    // Recorded only when the request went out. After a failed send the record stays at the -1 that
    // endFeatureLeftOpen put there, so no later open closes something that was not opened.
    if (result == 0) mFeatureSessionIds[kLaserPointerFeature] = session;
    return result;
}

int32_t SessionController::closeLaserPointer() {
    // Forgotten before the close goes out, so that moves made from here on do not carry the id of
    // the pointer being closed.
    mLaserPointerId = -1;
    int32_t session = takeFeatureSession(kLaserPointerFeature);
    return featureCommand("closeLaserPointer", "connect to server fail",
                          [&](WCPSource& source) { return source.closeLaserPointer(session); });
}

// Second step of starting the pointer, taken by laserPointerOpenSuccess. The pointer's id arrives
// with laserPointerSetupResult.
int32_t SessionController::setupLaserPointer() {
    int32_t session = mSessionId;
    return featureCommand("setupLaserPointer", "connect to server fail",
                          [&](WCPSource& source) { return source.setupLaserPointer(session); });
}

int32_t SessionController::controlLaserPointer(float dx, float dy) {
    int32_t session = mSessionId;
    int32_t pointer = mLaserPointerId;
    // Relative moves in the receiver's pixels, truncated toward zero.
    int x = static_cast<int>(static_cast<float>(mSourceScreenWidth.load()) * dx);
    // With the default 3840 x 2160, dx = 0.01 gives 38 and dy = -0.01 gives -21. A move of less
    // than one pixel becomes 0.
    int y = static_cast<int>(static_cast<float>(mSourceScreenHight.load()) * dy);
    return featureCommand("controlLaserPointer", "connect to server fail",
                          [&](WCPSource& source) { return source.controlLaserPointer(session, pointer, x, y); });
}

int32_t SessionController::pauseResumeLaserPointer(bool paused) {
    int32_t session = mSessionId;
    int32_t pointer = mLaserPointerId;
    return featureCommand("pauseResumeLaserPointer", "connect to server fail",
                          [&](WCPSource& source) { return source.pauseResumeLaserPointer(session, pointer, paused); });
}

int32_t SessionController::hideShowLaserPointer(bool hidden) {
    int32_t session = mSessionId;
    int32_t pointer = mLaserPointerId;
    return featureCommand("hideShowLaserPointer", "connect to server fail",
                          [&](WCPSource& source) { return source.hideShowLaserPointer(session, pointer, hidden); });
}

// ---- Plain annotation ----

int32_t SessionController::openRemoteAnnotation() {
    int32_t session = mSessionId;
    endFeatureLeftOpen(kAnnotationFeature, session);
    const int32_t result = featureCommand("openRemoteAnnotation", "connect to server fail",
                                          [&](WCPSource& source) { return source.openRemoteAnnotation(session); });
    // Lets closeRemoteAnnotation reach this session even after a new share has made another one
    // current.
    if (result == 0) mFeatureSessionIds[kAnnotationFeature] = session;
    return result;
}

int32_t SessionController::closeRemoteAnnotation() {
    // Plain and split-layout annotation share this id, so after the close of either one the
    // commands of both return kNoAnnotation until a new setup result arrives.
    mRemoteAnnotationId = -1;
    // The size belongs to the annotation being closed; the next remoteAnnotationSetupResult brings
    // a new one.
    mRemoteAnnotationScreenWidth = 0;
    mRemoteAnnotationScreenHeight = 0;
    int32_t session = takeFeatureSession(kAnnotationFeature);
    return featureCommand("closeRemoteAnnotation", "connect to server fail",
                          [&](WCPSource& source) { return source.closeRemoteAnnotation(session); });
}

// Sets the pen's size and colour on an annotation that is already set up. The setup itself is
// requested by remoteAnnotationOpenSuccess.
int32_t SessionController::setupRemoteAnnotation(int paintSize, int color) {
    int32_t annotation = mRemoteAnnotationId;
    // The id is negative until the receiver's setup result has come and again after a close.
    // Nothing is sent then, and kNoAnnotation lets the caller tell this from a failed send.
    if (annotation < 0) return kNoAnnotation;
    int32_t session = mSessionId;
    std::string code = colorCodeFor(color);
    return featureCommand("setupRemoteAnnotation", "draw fail", [&](WCPSource& source) {
        return source.setupRemoteAnnotationCanvas(session, annotation, paintSize, code);
    });
}

int32_t SessionController::drawRemoteAnnotation(float x, float y, AnnotationPenEvent action) {
    int32_t annotation = mRemoteAnnotationId;
    if (annotation < 0) return kNoAnnotation;
    int32_t session = mSessionId;
    // x and y are fractions of the receiver's screen: 0.5 on a screen 1920 wide gives pixel 960.
    // The fraction of a pixel is cut off.
    int px = static_cast<int>(x * static_cast<float>(mRemoteAnnotationScreenWidth.load()));
    int py = static_cast<int>(y * static_cast<float>(mRemoteAnnotationScreenHeight.load()));
    return featureCommand("drawRemoteAnnotation", "draw fail", [&](WCPSource& source) {
        return source.drawRemoteAnnotationCanvas(session, annotation, px, py, action);
    });
}

int32_t SessionController::eraseRemoteAnnotation(float x, float y, AnnotationPenEvent action) {
    int32_t annotation = mRemoteAnnotationId;
    if (annotation < 0) return kNoAnnotation;
    int32_t session = mSessionId;
    // The same mapping as in drawRemoteAnnotation, so that the eraser meets the pixels the pen has
    // drawn at the same fractions.
    int px = static_cast<int>(x * static_cast<float>(mRemoteAnnotationScreenWidth.load()));
    int py = static_cast<int>(y * static_cast<float>(mRemoteAnnotationScreenHeight.load()));
    return featureCommand("eraseRemoteAnnotation", "draw fail", [&](WCPSource& source) {
        return source.eraseRemoteAnnotationCanvas(session, annotation, px, py, action);
    });
}

// ---- Split-layout annotation ----

int32_t SessionController::openSLRemoteAnnotation() {
    // Does not go through featureCommand, which would turn a failed send into an error for the
    // caller; here only a missing source is one.
    Trace trace("openSLRemoteAnnotation");
    int32_t session = mSessionId;
    endFeatureLeftOpen(kSplitLayoutAnnotationFeature, session);
    int32_t result = withSource([&](WCPSource& source) { return source.openSLRemoteAnnotation(session); });
    if (result == kNoSource) return kGeneralFailure;
    // The user interface waits for the setup reply either way.
    if (result != 0) {
        qDebug("SessionController::openSLRemoteAnnotation open split layout remote annotation fail, session ID = %d", session);
    } else {
        mFeatureSessionIds[kSplitLayoutAnnotationFeature] = session;
    }
    return 0;
}

int32_t SessionController::closeSLRemoteAnnotation() {
    // The screen size is left alone, unlike in closeRemoteAnnotation, because split-layout drawing
    // does not use it.
    mRemoteAnnotationId = -1;
    int32_t session = takeFeatureSession(kSplitLayoutAnnotationFeature);
    // featureCommand uses the text before it returns, so the pointer from c_str() stays valid for
    // as long as this local lives.
    std::string failure = " close split layout remote annotation fail, session ID = " + std::to_string(session);
    return featureCommand("closeSLRemoteAnnotation", failure.c_str(),
                          [&](WCPSource& source) { return source.closeSLRemoteAnnotation(session); });
}

int32_t SessionController::setupSLRemoteAnnotationSource(int width, int height) {
    // Without the window's bounds there is no picture to announce.
    if (width <= 0 || height <= 0) {
        qDebug("SessionController::setupSLRemoteAnnotationSource no window size (%d x %d): nothing sent", width, height);
        return kGeneralFailure;
    }
    // The size is checked before the annotation id, so a window without bounds gives
    // kGeneralFailure even when no annotation is set up.
    auto [fittedWidth, fittedHeight] = fitSplitLayoutSource(width, height);
    int32_t annotation = mRemoteAnnotationId;
    if (annotation < 0) return kNoAnnotation;
    int32_t session = mSessionId;
    return featureCommand("setupSLRemoteAnnotationSource", " setup split layout remote annotation source fail",
                          [&, w = fittedWidth, h = fittedHeight](WCPSource& source) {
                              // w and h are copies made in the capture list, because C++17 does
                              // not let a lambda capture structured bindings by name.
                              return source.setupSLRemoteAnnotationSource(session, annotation, w, h);
                          });
}

int32_t SessionController::setupSLRemoteAnnotationCanvas(int paintSize, int color) {
    int32_t annotation = mRemoteAnnotationId;
    if (annotation < 0) return kNoAnnotation;
    int32_t session = mSessionId;
    std::string code = colorCodeFor(color);
    return featureCommand("setupSLRemoteAnnotationCanvas", " setup split layout remote annotation canvas fail",
                          [&](WCPSource& source) {
                              return source.setupSLRemoteAnnotationCanvas(session, annotation, paintSize, code);
                          });
}

// The fractions go out as they are, without the scaling to pixels that drawRemoteAnnotation does,
// so no screen size has to be known here.
int32_t SessionController::drawSLRemoteAnnotation(float x, float y, AnnotationPenEvent action) {
    int32_t annotation = mRemoteAnnotationId;
    if (annotation < 0) return kNoAnnotation;
    int32_t session = mSessionId;
    return featureCommand("drawSLRemoteAnnotation", "draw fail", [&](WCPSource& source) {
        return source.drawSLRemoteAnnotationCanvas(session, annotation, x, y, action);
    });
}

int32_t SessionController::eraseSLRemoteAnnotation(float x, float y, AnnotationPenEvent action) {
    int32_t annotation = mRemoteAnnotationId;
    if (annotation < 0) return kNoAnnotation;
    int32_t session = mSessionId;
    return featureCommand("eraseSLRemoteAnnotation", "draw fail", [&](WCPSource& source) {
        return source.eraseSLRemoteAnnotationCanvas(session, annotation, x, y, action);
    });
}

// Keeps the annotation's id, unlike closeSLRemoteAnnotation, so drawing can go on without another
// setup.
int32_t SessionController::clearSLRemoteAnnotation() {
    int32_t annotation = mRemoteAnnotationId;
    if (annotation < 0) return kNoAnnotation;
    int32_t session = mSessionId;
    return featureCommand("clearSLRemoteAnnotation", "clear fail",
                          [&](WCPSource& source) { return source.clearSLRemoteAnnotationCanvas(session, annotation); });
}

// ---- Callbacks (session thread) ----

void SessionController::laserPointerModuleSetupOk() {
    Trace trace("laserPointerModuleSetupOk");
    int32_t client = mClientId;
    // The request goes by client id and not by session id, so it does not depend on a share. A
    // missing source also lands in the failure branch, as kNoSource is not 0.
    if (withSource([&](WCPSource& source) { return source.requestStateLaserPointer(client); }) != 0) {
        qDebug("SessionController::laserPointerModuleSetupOk state request fail, client id = %d", client);
    }
}

void SessionController::laserPointerOpenSuccess(int32_t clientId, int32_t sessionId) {
    Trace trace("laserPointerOpenSuccess");
    qDebug("SessionController::laserPointerOpenSuccess clientId = %d sessionId = %d", clientId, sessionId);
    // An accept for another session stops here, after the gate has closed what is still recorded
    // as open there.
    if (!featureAnswerIsCurrent(kLaserPointerFeature, "laserPointerOpenSuccess", sessionId, true)) return;
    mLaserPointerState = true;
    // Only the state is reported at this point. The start result follows from
    // laserPointerSetupResult, which has the pointer's id and colour.
    up([](auto& handler) { handler.laserPointerState(true); });
    if (setupLaserPointer() != 0) qDebug("SessionController::laserPointerOpenSuccess setup fail, session id = %d", mSessionId.load());
}

void SessionController::laserPointerOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) {
    Trace trace("laserPointerOpenFailure");
    qDebug("SessionController::laserPointerOpenFailure clientId = %d sessionId = %d rejectCode = %s", clientId, sessionId,
           logtext::printable(rejectCode).c_str());
    // A refusal opened nothing at the receiver, so accepted is false and the gate sends no close.
    if (!featureAnswerIsCurrent(kLaserPointerFeature, "laserPointerOpenFailure", sessionId, false)) return;
    // The -1 takes the place of the colour, which a refused pointer does not have.
    up([](auto& handler) { handler.laserPointerStartResult(false, -1); });
    mLaserPointerState = false;
    up([](auto& handler) { handler.laserPointerState(false); });
}

void SessionController::laserPointerClosed(int32_t clientId, int32_t sessionId) {
    qDebug("SessionController::laserPointerClosed clientId = %d sessionId = %d", clientId, sessionId);
}

void SessionController::laserPointerSetupResult(int32_t clientId, int32_t sessionId, int32_t pointerId, PointerColorType color) {
    Trace trace("laserPointerSetupResult");
    qDebug("SessionController::laserPointerSetupResult clientId = %d sessionId = %d pointerId = %d color = %d", clientId,
           sessionId, pointerId, static_cast<int>(color));
    if (!featureAnswerIsCurrent(kLaserPointerFeature, "laserPointerSetupResult", sessionId, false)) return;
    mLaserPointerId = pointerId;
    up([&](auto& handler) { handler.laserPointerStartResult(true, static_cast<int>(color)); });
    // Replaces the size left by an earlier pointer. A laserPointerScreenInfo counts from here on;
    // one that came before this answer is overwritten.
    mSourceScreenWidth = kDefaultReceiverWidth;
    mSourceScreenHight = kDefaultReceiverHeight;
}

void SessionController::laserPointerStateUpdate(int32_t clientId, bool state) {
    qDebug("SessionController::laserPointerStateUpdate clientId = %d state = %d", clientId, state);
    // This update names no session, so it is taken without the current-session check of the open
    // and setup answers.
    mLaserPointerState = state;
    up([&](auto& handler) { handler.laserPointerState(state); });
}

void SessionController::laserPointerScreenInfo(int32_t clientId, int32_t width, int32_t height) {
    qDebug("SessionController::laserPointerScreenInfo clientId = %d width = %d height = %d", clientId, width, height);
    // A negative size from the receiver scales nothing.
    mSourceScreenWidth = static_cast<uint32_t>(std::max(width, 0));
    mSourceScreenHight = static_cast<uint32_t>(std::max(height, 0));
}

void SessionController::remoteAnnotationModuleSetupOk() {
    Trace trace("remoteAnnotationModuleSetupOk");
    int32_t client = mClientId;
    if (withSource([&](WCPSource& source) { return source.requestStateRemoteAnnotation(client); }) != 0) {
        qDebug("SessionController::remoteAnnotationModuleSetupOk state request fail, client id = %d", client);
    }
    // Sent even if the state request above failed, as neither request depends on the other.
    if (withSource([&](WCPSource& source) { return source.checkVacancyRemoteAnnotation(client); }) != 0) {
        qDebug("SessionController::remoteAnnotationModuleSetupOk vacancy check fail, client id = %d", client);
    }
}

void SessionController::remoteAnnotationOpenSuccess(int32_t clientId, int32_t sessionId) {
    Trace trace("remoteAnnotationOpenSuccess");
    qDebug("SessionController::remoteAnnotationOpenSuccess clientId = %d sessionId = %d", clientId, sessionId);
    if (!featureAnswerIsCurrent(kAnnotationFeature, "remoteAnnotationOpenSuccess", sessionId, true)) return;
    mRemoteAnnotationState = true;
    int32_t session = mSessionId;
    // Goes to the source directly, because the controller's own setupRemoteAnnotation sets the pen
    // and needs an annotation id, which only the answer to this request brings.
    if (withSource([&](WCPSource& source) { return source.setupRemoteAnnotation(session); }) != 0) {
        qDebug("SessionController::remoteAnnotationOpenSuccess setup fail, session id = %d", session);
    }
}

void SessionController::remoteAnnotationOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) {
    Trace trace("remoteAnnotationOpenFailure");
    qDebug("SessionController::remoteAnnotationOpenFailure clientId = %d sessionId = %d rejectCode = %s", clientId,
           sessionId, logtext::printable(rejectCode).c_str());
    if (!featureAnswerIsCurrent(kAnnotationFeature, "remoteAnnotationOpenFailure", sessionId, false)) return;
    mRemoteAnnotationState = false;
    up([](auto& handler) { handler.remoteAnnotationState(false); });
}

void SessionController::remoteAnnotationClosed(int32_t clientId, int32_t sessionId) {
    qDebug("SessionController::remoteAnnotationClosed clientId = %d sessionId = %d", clientId, sessionId);
}

void SessionController::remoteAnnotationSetupResult(int32_t clientId, int32_t sessionId, int32_t annotationId,
                                                    int32_t screenWidth, int32_t screenHeight, std::string defaultColorCode) {
    Trace trace("remoteAnnotationSetupResult");
    qDebug("SessionController::remoteAnnotationSetupResult clientId = %d sessionId = %d annotationId = %d screen = %d x %d "
           "color = %s",
           clientId, sessionId, annotationId, screenWidth, screenHeight, logtext::printable(defaultColorCode).c_str());
    if (!featureAnswerIsCurrent(kAnnotationFeature, "remoteAnnotationSetupResult", sessionId, false)) return;
    // From here on the draw, erase and pen commands pass their check for an annotation id.
    mRemoteAnnotationId = annotationId;
    mRemoteAnnotationScreenWidth = screenWidth;
    mRemoteAnnotationScreenHeight = screenHeight;
    // The handler gets an index and not the receiver's code: "#FF7F7F7F" becomes 3, and an unknown
    // code becomes 0.
    int index = colorIndexFor(defaultColorCode);
    up([&](auto& handler) { handler.remoteAnnotationStart(index); });
}

void SessionController::remoteAnnotationVacancyUpdate(int32_t clientId, bool vacancy) {
    qDebug("SessionController::remoteAnnotationVacancyUpdate clientId = %d vacancy = %d", clientId, vacancy);
    up([&](auto& handler) { handler.remoteAnnotationAvailable(vacancy); });
}

void SessionController::remoteAnnotationStateUpdate(int32_t clientId, bool state) {
    qDebug("SessionController::remoteAnnotationStateUpdate clientId = %d state = %d", clientId, state);
    mRemoteAnnotationState = state;
    up([&](auto& handler) { handler.remoteAnnotationState(state); });
}

void SessionController::remoteAnnotationOpenSLSuccess(int32_t clientId, int32_t sessionId) {
    Trace trace("remoteAnnotationOpenSLSuccess");
    qDebug("SessionController::remoteAnnotationOpenSLSuccess clientId = %d sessionId = %d", clientId, sessionId);
    if (!featureAnswerIsCurrent(kSplitLayoutAnnotationFeature, "remoteAnnotationOpenSLSuccess", sessionId, true)) return;
    int32_t session = mSessionId;
    // Asks for the annotation's id, which comes back in remoteAnnotationSetupSLResult; until then
    // the split-layout commands return kNoAnnotation.
    if (withSource([&](WCPSource& source) { return source.setupSLRemoteAnnotation(session); }) != 0) {
        qDebug("SessionController::remoteAnnotationOpenSLSuccess setup fail, session id = %d", session);
    }
}

void SessionController::remoteAnnotationOpenSLFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) {
    qDebug("SessionController::remoteAnnotationOpenSLFailure clientId = %d sessionId = %d rejectCode = %s", clientId,
           sessionId, logtext::printable(rejectCode).c_str());
}

void SessionController::remoteAnnotationClosedSL(int32_t clientId, int32_t sessionId) {
    qDebug("SessionController::remoteAnnotationClosedSL clientId = %d sessionId = %d", clientId, sessionId);
}

void SessionController::remoteAnnotationSetupSLResult(int32_t clientId, int32_t sessionId, int32_t slAnnotationId,
                                                      int32_t maxUndoCount) {
    Trace trace("remoteAnnotationSetupSLResult");
    qDebug("SessionController::remoteAnnotationSetupSLResult clientId = %d sessionId = %d id = %d maxUndoCount = %d",
           clientId, sessionId, slAnnotationId, maxUndoCount);
    if (!featureAnswerIsCurrent(kSplitLayoutAnnotationFeature, "remoteAnnotationSetupSLResult", sessionId, false)) return;
    // Stored in the field that plain annotation uses too, so the setup result that came last
    // decides which annotation the commands name. maxUndoCount is logged and not kept.
    mRemoteAnnotationId = slAnnotationId;
    up([](auto& handler) { handler.remoteSLAnnotationStartResult(true); });
}

}  // namespace Sender
