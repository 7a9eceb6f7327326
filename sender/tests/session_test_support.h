// What the session controller's tests share: a handler that records every upward call, a recording
// stand-in for the data plane, and the test receiver run as a process with its standard input open
// for commands.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "session/session_controller.h"
#include "session/session_data_plane.h"
#include "testing/processes.h"

namespace sessiontest {

// Names and details of calls, with waits for them. Any thread may record.
class CallLog {
public:
    void record(std::string call);
    std::vector<std::string> calls();
    int count(const std::string& prefix);
    // Waits until count(prefix) reaches n.
    bool waitFor(const std::string& prefix, int n = 1, std::chrono::milliseconds limit = std::chrono::seconds(20));
    void clear();

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mCalls;
};

class RecordingHandler : public Sender::SessionController::SessionControllerCallbackFunctionHandler, public CallLog {
public:
    void sessionConnectResult(bool result, bool needAuth, int passwordLength) override;
    void sessionDisconnectResult(bool result) override;
    void sessionAuthReslt(int32_t result) override;
    void sessionConnectionAcceptResult(bool result, std::string receiverName) override;
    void sessionConfigSyncResult(std::map<std::string, std::string> config) override;
    void sessionConfigUpdate(std::map<std::string, std::string> config) override;
    void sessionOpenReslt(bool result) override;
    void sessionCloseReslt(bool result) override;
    void sessionStartReslt(bool result, bool isShown) override;
    void sessionStartLock() override;
    void sessionStopReslt(int32_t sessionId, bool result) override;
    void sessionServerLockNotify(bool lock) override;
    void sessionPausedStateNotify() override;
    void sessionPlayingStateNotify() override;
    void sessionStopedStateNotify() override;
    void sessionAudioStateNotify(bool unmuted) override;
    void sessionRequestMute() override;
    void sessionRequestUnmute() override;
    void sessionFullScreenStateNotify() override;
    void sessionSplitScreenStateNotify() override;
    void streamingCaptureStopNotify() override;
    void sessionOpenActionRequest() override;
    void moderationControlStreamingNotify(wcpsourceprovider::ModerationControl control) override;
    void streamingCapturedFrame(void* frame, unsigned long timestamp) override;
    void onUpdateReceiveRTCStats(std::string statsJson) override;
    void streamingFloatingStateNotifyNotification(bool floating) override;
    void onAlreadyShown(bool shown) override;
    void remoteControlRefused() override;
    void sessionReceiverIdentityChanged(std::string address, std::string pinFile) override;
    void remoteSessionStartReslt(int32_t id, QString url, bool result) override;
    void remoteSessionStopReslt(bool result) override;
    void remoteSessionPlayingStateNotify() override;
    void remoteSessionStopStateNotify() override;
    void moderationSettingsNotify(bool openSecurity, int passwordLength) override;
    void moderationRequestModeratorResult(bool result) override;
    void moderationRequestModeratorOccupied() override;
    // Records the sizes and the first bytes of each picture, then frees the buffers.
    void moderationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) override;
    void moderationLockNotify(bool locked) override;
    void moderationLockAudioNotify(bool locked) override;
    void moderationLockRemoteViewNotify(bool locked) override;
    // "moderationListNotify <id>:<name>[<session>/<state>/<audio>...];..."
    void moderationListNotify(std::vector<wcpsourceprovider::ModerationClientInfo>* clients) override;
    void moderationDisconnectNotify() override;
    void moderationEnableNotify(bool enabled) override;
    void moderationPasswordChangeNotify(int passwordLength) override;
    void moderationModeratorNameNotify(std::string name) override;
    void laserPointerStartResult(bool result, int color) override;
    void laserPointerState(bool state) override;
    void remoteAnnotationState(bool state) override;
    void remoteAnnotationAvailable(bool available) override;
    void remoteAnnotationStart(int penColor) override;
    void remoteSLAnnotationStartResult(bool result) override;
};

// Records each operation with its arguments ("open 0", "setup 0 1 <text>"); setup answers
// setupResult.
class RecordingDataPlane : public Sender::SessionDataPlane, public CallLog {
public:
    void registercallback(Callback* callback) override;
    int init() override;
    void deinit() override;
    void setupTargetIp(int channel, std::string ip) override;
    int open(int channel) override;
    void setupStreaming(int streamType, int windowId, bool loopMode) override;
    int start(int channel) override;
    bool setup(int channel, int kind, std::string data) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void suspend(int channel) override;
    void continueStreaming(int channel) override;
    void getStats(int channel) override;
    int stop(int channel) override;
    int close(int channel) override;

    bool setupResult = true;
    Callback* callback = nullptr;
};

// The provider's sources with a keepalive of their own: a short time-out notices silence within a
// test, and it is also how long a request waits for its answer before it is given up.
class KeepaliveMaker : public Sender::SourceMaker {
public:
    KeepaliveMaker(uint64_t intervalMs, uint64_t timeoutMs) : mInterval(intervalMs), mTimeout(timeoutMs) {}
    wcpsourceprovider::WCPSource* createSource(wcpsourceprovider::WCPSourceProvider& provider, std::string address,
                                               int32_t port) override {
        auto* source = provider.createSource(std::move(address), port);
        if (source != nullptr) source->setKeepAliveTiming(mInterval, mTimeout);
        return source;
    }

private:
    uint64_t mInterval;
    uint64_t mTimeout;
};

// testing/refusing_listener.py: something on a receiver's port that closes, resets, or answers the
// WebSocket upgrade over TLS with a 404 ("close", "reset", "http404").
class RefusingListener {
public:
    // The port it listens on (ephemeral unless given), 0 when it did not come up.
    int start(const std::string& mode, const std::string& address = "127.0.0.1", int port = 0);
    void stop() { mProcess.stop(); }
    // Connections it took.
    int connections();

private:
    sendertest::TempDir mDir{"refusing-listener"};
    sendertest::ChildProcess mProcess;
};

// tools/receiver on an ephemeral port, its certificate written out, its messages logged; commands
// go to its standard input.
class ReceiverProcess {
public:
    ReceiverProcess();
    ~ReceiverProcess();
    // The port it listens on, 0 when it did not come up.
    int start(const std::vector<std::string>& options);
    void stop();
    // Sends one command line and waits for its answer; true when it was done.
    bool command(const std::string& line);
    // Sends one command line without waiting for its answer.
    bool send(const std::string& line);
    // Received (RECV) or sent (SEND) frames holding the fragment.
    int messages(const std::string& direction, const std::string& fragment);
    bool waitForMessage(const std::string& direction, const std::string& fragment, int n = 1);
    std::string log();
    const std::string& folder() const { return mDir.path(); }
    // What it wrote on its standard output.
    std::string output();

private:

    sendertest::TempDir mDir{"session-receiver"};
    sendertest::ChildProcess mProcess;
    int mInput = -1;
    int mCommands = 0;
};

}  // namespace sessiontest
