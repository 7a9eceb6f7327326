// Sharing, its controls and events, the audio time-out and the network rating.
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cmath>

#include "bridge/native_ui_manager.h"
#include "log_text/log_text.h"
#include "receiver/camera_frame_converter.h"

namespace Sender {

namespace {

// Passed to mAudioTimer by requestAudio; the time-out only matters while mAudioRequestPending is
// set.
constexpr int kAudioTimeoutMs = 10000;
constexpr int kStatsIntervalMs = 5000;
// The two values of mUiState in which sessionStopReslt closes the session but keeps the
// connection.
constexpr int kUiWaitStartStreaming = 6;
constexpr int kUiModeration = 11;
// Single precision, compared as greater than or equal.
constexpr float kPoorWhileFilling = 0.8f;
// Round-trip times are in seconds, as WebRTC reports currentRoundTripTime: 0.4 is 400 ms for one
// sample, 0.06 is 60 ms for the mean of the window.
constexpr float kPoorInstant = 0.4f;
constexpr float kPoorMean = 0.06f;
constexpr size_t kRttWindow = 4;

// duration_cast drops the fraction, so 59.9 seconds count as 0 minutes and give true, while
// exactly 60 seconds count as 1 and give false.
bool lessThanOneMinute(std::chrono::system_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::minutes>(std::chrono::system_clock::now() - since).count() < 1;
}

}  // namespace

void NativeUiManager::startStreaming(int type, int windowId) {
    qDebug("startStreaming type = %d, windowId = %d", type, windowId);
    // Stored before either way of starting is tried: startBookkeeping and stopStreaming pick their
    // event names by this type (1 for MIRROR, 2 for WINDOW_PROJECTION, no such event for another
    // value).
    mSharingType = type;
    // A Wayland desktop's portal chooses the source first; the share opens when it answers.
    if (startThroughPortal(type, windowId)) return;
    if (mSessionController) mSessionController->openSession(type, windowId);
    mStreamingStartTime = std::chrono::system_clock::now();
}

void NativeUiManager::stopStreaming() {
    endPortalShare();
    if (mSessionController) mSessionController->stopSession();
    invokeTimer(mNetworkStatsTimer, "stop");
    // The next share must begin with an empty window, or its first ratings would be averaged with
    // round-trip times of this one.
    mNetworkRTT.clear();
    if (mSharingType == 1) {
        addTimedEvent("MIRROR_TIME", mStreamingStartTime);
    } else if (mSharingType == 2) {
        addTimedEvent("WINDOW_PROJECTION_TIME", mStreamingStartTime);
    }
}

// True also guarantees that mSessionController is set, because getStreamingState tests the pointer
// first. The callers rely on this and use the controller without a test of their own.
bool NativeUiManager::sessionRunning() {
    if (getStreamingState()) return true;
    qDebug("The session state is false.");
    return false;
}

void NativeUiManager::pauseStreaming() {
    if (sessionRunning()) mSessionController->pauseSession();
}

void NativeUiManager::resumeStreaming() {
    if (sessionRunning()) mSessionController->resumeSession();
}

// One audio request is open at a time. A refused call only logs and emits no result signal; an
// accepted one is ended by confirmAudio, or by audioTimeoutTask when no confirmation has come.
void NativeUiManager::requestAudio(bool unmute) {
    if (mAudioRequestPending || !getStreamingState()) {
        qDebug("%s refused: an audio request is pending or the session state is false.",
               unmute ? "unmuteStreaming" : "muteStreaming");
        return;
    }
    // The flag, the wanted direction and the timer are set before the controller is called, so a
    // quick confirmation is matched to this request and not taken for a change made elsewhere.
    mAudioRequestPending = true;
    mAudioRequestUnmute = unmute;
    if (mAudioTimer) mAudioTimer->start(kAudioTimeoutMs);
    if (unmute) {
        mSessionController->unmuteAudio();
    } else {
        mSessionController->muteAudio();
    }
}

void NativeUiManager::muteStreaming() { requestAudio(false); }

void NativeUiManager::unmuteStreaming() { requestAudio(true); }

bool NativeUiManager::getAudioState() { return mSessionController && mSessionController->getAudioState(); }

bool NativeUiManager::isAudioControlEnabled() {
    return mSessionController && mSessionController->isAudioControlEnabled();
}

void NativeUiManager::fullScreenStreaming() {
    mScreenModeRequested = true;
    if (!sessionRunning()) return;
    mSessionController->setScreenFull();
    // Counted only when the share began in standby and goes full screen within its first minute
    // there; mStandbyStartTime is set by startBookkeeping.
    if (mStandby && lessThanOneMinute(mStandbyStartTime)) addEvent("MIRROR_STANDBY_FULLSCREEN");
}

void NativeUiManager::splitScreenStreaming() {
    mScreenModeRequested = true;
    if (!sessionRunning()) return;
    mSessionController->setScreenSplit();
}

void NativeUiManager::forceSplitScreenStreaming() {
    mScreenModeRequested = true;
    if (!sessionRunning()) return;
    mSessionController->setForceScreenSplit();
    addEvent(lessThanOneMinute(mStandbyStartTime) ? "MIRROR_STANDBY_SPLIT_IN_ONE_MINUTE" : "MIRROR_STANDBY_SPLIT");
}

bool NativeUiManager::isFullScreen() { return mSessionController && mSessionController->isFullScreen(); }

bool NativeUiManager::getStreamingState() { return mSessionController && mSessionController->getSessionState(); }

void NativeUiManager::openRemoteControl() { qDebug("openRemoteControl"); }

void NativeUiManager::closeRemoteControl() { qDebug("closeRemoteControl"); }

void NativeUiManager::setupRemoteControl(bool keyboard, bool mouse, bool touch) {
    qDebug("setupRemoteControl keyboard = %d, mouse = %d, touch = %d", keyboard, mouse, touch);
}

// Reports the open request as failed in the direction it asked for. A confirmation that arrives
// after this finds nothing pending, and confirmAudio then reports it as a change made elsewhere.
void NativeUiManager::audioTimeoutTask() {
    if (mAudioRequestPending) {
        if (mAudioRequestUnmute) {
            emit unmuteStreamingResult(false);
        } else {
            emit muteStreamingResult(false);
        }
    }
    mAudioRequestPending = false;
    if (mAudioTimer) mAudioTimer->stop();
}

void NativeUiManager::requestNetworkStatsTask() {
    if (mSessionController) mSessionController->requestNetworkStats();
}

// ---- Session controller: streaming ----

void NativeUiManager::sessionOpenReslt(bool result) {
    // A good result goes on to startSession, where 0 means the start was sent. Nothing is emitted
    // then: the pages hear the outcome through sessionStartReslt.
    if (result && mSessionController && mSessionController->startSession() == 0) return;
    // The media connection did not come up, or the start could not be sent: the share the receiver
    // accepted is ended there and here as the user's Stop ends it (the peer connection and the
    // capture closed, Streaming.Stop and then Close), on the main thread as that Stop runs, and the
    // pages show the failure for what it is. A portal cast the data plane never took ends at once.
    dropOfferedPortalCast();
    onMainThread([this] {
        if (mSessionController) {
            // Noted before stopSession, so that sessionStopReslt recognises the answer to this
            // stop however early it comes.
            mFailedShareSession = mSessionController->sessionId();
            mSessionController->stopSession();
        }
        emit startStreamingConnectionFailed();
    });
}

void NativeUiManager::sessionCloseReslt(bool result) { emit stopStreamingResult(result); }

// The result signal is emitted on the calling thread; only the bookkeeping, which changes the
// standby fields and starts a timer, is moved to the main thread.
void NativeUiManager::sessionStartReslt(bool result, bool isShown) {
    if (!result) dropOfferedPortalCast();
    emit startStreamingResult(result, isShown);
    if (result) onMainThread([this, isShown] { startBookkeeping(isShown); });
}

void NativeUiManager::startBookkeeping(bool isShown) {
    if (mSharingType == 1) {
        addEvent("MIRROR");
    } else if (mSharingType == 2) {
        addEvent("WINDOW_PROJECTION");
    }
    if (isShown) {
        mStandby = false;
    } else {
        mStandby = true;
        mStandbyStartTime = std::chrono::system_clock::now();
        addEvent("MIRROR_STANDBY");
    }
    // Asked once at once, since the timer's first tick comes only after kStatsIntervalMs.
    requestNetworkStatsTask();
    if (mNetworkStatsTimer) mNetworkStatsTimer->start(kStatsIntervalMs);
}

void NativeUiManager::sessionStartLock() { emit startStreamingLock(); }

void NativeUiManager::sessionStopReslt(int32_t sessionId, bool result) {
    // The stop of a share whose media connection failed: the session the receiver accepted is
    // closed whatever it answers, and the connection stays (the answer may come back before the
    // pages have left the starting page).
    int32_t failed = sessionId;
    // Matches and clears the mark in one atomic step, so it serves one answer only. With 7 marked,
    // an answer for session 7 gives true and resets the mark to -1; an answer for 8 gives false
    // and leaves 7 in place. A failed exchange overwrites its first argument, hence the copy of
    // sessionId.
    const bool failedShare = mFailedShareSession.compare_exchange_strong(failed, -1);
    // A refused stop of an ordinary share ends here, with the session and the connection left as
    // they are.
    if (!result && !failedShare) return;
    if (result) addEvent("MIRROR_CONTROL_STOP_SHARING");
    if (mSessionController == nullptr) return;
    mSessionController->closeSession(sessionId);
    if (failedShare) return;
    // Read once, so that both comparisons judge the same state.
    const int state = mUiState;
    if (state != kUiWaitStartStreaming && state != kUiModeration) mSessionController->disconnect();
}

void NativeUiManager::sessionPausedStateNotify() {
    addEvent("MIRROR_CONTROL_PAUSE");
    emit pauseStreamingResult(true);
}

void NativeUiManager::sessionPlayingStateNotify() {
    addEvent("MIRROR_CONTROL_RESUME");
    emit resumeStreamingResult(true);
}

// Only asks the pages to stop; the session is not closed here.
void NativeUiManager::sessionStopedStateNotify() { emit stopStreamingRequest(); }

void NativeUiManager::sessionAudioStateNotify(bool state) {
    // The audio flags and the timer belong to the main thread.
    onMainThread([this, state] { confirmAudio(state); });
}

// state is true when the sound is on. With a request open, the signal follows the direction asked
// for and its argument tells whether the sound now agrees: after an unmute request, false emits
// unmuteStreamingResult(false); after a mute request, false emits muteStreamingResult(true). The
// event is recorded only on agreement.
void NativeUiManager::confirmAudio(bool state) {
    const bool pending = mAudioRequestPending;
    // Cleared, and the timer stopped, before any signal goes out: a slot called directly may then
    // make a new request without being refused or losing its timer.
    mAudioRequestPending = false;
    if (!pending) {
        // The receiver or a moderator changed the sound.
        if (state) {
            emit unmuteStreamingResult(true);
        } else {
            emit muteStreamingResult(true);
        }
        return;
    }
    if (mAudioTimer) mAudioTimer->stop();
    if (mAudioRequestUnmute) {
        if (state) addEvent("MIRROR_CONTROL_UNMUTE");
        emit unmuteStreamingResult(state);
    } else {
        if (!state) addEvent("MIRROR_CONTROL_MUTE");
        emit muteStreamingResult(!state);
    }
}

// Passes the wish on as a signal; the sound and the pending flags stay untouched until
// muteStreaming is called.
void NativeUiManager::sessionRequestMute() { emit muteStreamingRequest(); }

void NativeUiManager::sessionRequestUnmute() { emit unmuteStreamingRequest(); }

void NativeUiManager::sessionFullScreenStateNotify() {
    // The exchange uses up the mark set by the screen mode methods, so a change nobody requested
    // here, or a repeated notification, still reaches the pages but records no event.
    if (mScreenModeRequested.exchange(false)) addEvent("MIRROR_CONTROL_FULLSCREEN");
    emit fullScreenStreamingResult(true);
}

void NativeUiManager::sessionSplitScreenStateNotify() {
    if (mScreenModeRequested.exchange(false)) addEvent("MIRROR_CONTROL_SPLITSCREEN");
    emit splitScreenStreamingResult(true);
}

void NativeUiManager::streamingCaptureStopNotify() { emit streamingCaptureStop(); }

void NativeUiManager::sessionOpenActionRequest() { emit startStreamingRequest(); }

void NativeUiManager::streamingCapturedFrame(void* frame, unsigned long timestamp) {
    // The frame is the sink's picture buffer (NV12): the camera takes I420 planes of its own type.
    if (mCameraController && mCameraFrameConverter) mCameraFrameConverter->forward(frame, timestamp, *mCameraController);
}

void NativeUiManager::onUpdateReceiveRTCStats(std::string stats) {
    qDebug("RTC Stats = %s", logtext::printable(stats).c_str());  // the receiver's text is in it
    QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(stats));
    if (!document.isArray()) return;
    std::vector<float> rtts;
    for (const QJsonValue& element : document.array()) {
        // An element that is no object becomes an empty one and is passed over by the type test.
        QJsonObject entry = element.toObject();
        if (entry.value("type").toString() != QLatin1String("candidate-pair")) continue;
        if (!entry.contains("currentRoundTripTime")) continue;
        double seconds = entry.value("currentRoundTripTime").toDouble(std::nan(""));
        qDebug("currentRoundTripTime=%f", seconds);
        rtts.push_back(static_cast<float>(seconds));
    }
    if (rtts.empty()) return;
    // The window belongs to the main thread, which also empties it.
    onMainThread([this, rtts = std::move(rtts)] {
        for (float rtt : rtts) rateRoundTripTime(rtt);
    });
}

void NativeUiManager::rateRoundTripTime(float rtt) {
    if (mNetworkRTT.size() < kRttWindow) {
        mNetworkRTT.push_back(rtt);
        if (rtt >= kPoorWhileFilling) emit poorNetwork();
        return;
    }
    // The oldest sample is at the front; removing one and adding one keeps the size at kRttWindow,
    // so the division below never meets zero.
    mNetworkRTT.erase(mNetworkRTT.begin());
    mNetworkRTT.push_back(rtt);
    float sum = 0.0f;
    for (size_t i = 0; i < mNetworkRTT.size(); ++i) {
        sum += mNetworkRTT[i];
        qDebug("mNetworkRTT %zu=%f", i, mNetworkRTT[i]);
    }
    float mean = sum / static_cast<float>(mNetworkRTT.size());
    qDebug("mNetworkRTT avg=%f", mean);
    // Tested before the mean so the log names the single slow sample as the cause; 0.4 beside
    // three zeros would already lift the mean to 0.1.
    if (rtt >= kPoorInstant) {
        qDebug("poor instant network rtt=%f", rtt);
        emit poorNetwork();
    } else if (mean >= kPoorMean) {
        qDebug("poor avg network rtt=%f", mean);
        emit poorNetwork();
    } else {
        qDebug("fine network rtt=%f", mean);
        emit fineNetwork();
    }
}

void NativeUiManager::streamingFloatingStateNotifyNotification(bool state) {
    qDebug("streamingFloatingStateNotifyNotification = %d", state);
    emit updateFloatingMode(state);
}

void NativeUiManager::onAlreadyShown(bool shown) { emit alreadyShown(shown); }

}  // namespace Sender
