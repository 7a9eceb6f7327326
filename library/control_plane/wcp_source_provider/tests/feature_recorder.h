// An application that records the feature callbacks (streaming, moderation, remote view, remote
// control, laser pointer, annotation) as "name detail" lines, on top of the log-in driving of
// RecordingApplication; and a fixture with a source logged in to the test receiver process.
#pragma once

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "support/client_harness.h"
#include "wcpsourceprovider/wcp_types.h"

namespace clienttest {

// The receiver's log lines of messages it received with this method and fragment.
inline int receivedLines(const std::string& log, const std::string& method, const std::string& fragment) {
    // A log that can't be opened gives no lines, so the result is 0 and not an error.
    std::ifstream in(log);
    std::string line;
    int found = 0;
    while (std::getline(in, line)) {
        // All three parts must be on the same line, and a line counts once however often the
        // fragment occurs in it. The quotes around the method make it match whole:
        // "Streaming.Open" is not found in "RemoteStreaming.Open". The match is on raw text, so
        // the receiver must write its JSON without a space after the colon.
        if (line.find(" RECV ") != std::string::npos && line.find("\"method\":\"" + method + "\"") != std::string::npos &&
            line.find(fragment) != std::string::npos) {
            ++found;
        }
    }
    return found;
}

// Each overridden callback turns its arguments into one text line through add(), and the test's
// thread reads or waits for those lines. A feature callback without an override here leaves no
// event, so a new one needs its own add() before a test can wait for it.
class FeatureRecorder : public RecordingApplication {
public:
    using RecordingApplication::RecordingApplication;

    std::vector<std::string> featureEvents() {
        std::lock_guard<std::mutex> lock(mFeatureMutex);
        // Returns a copy made under the lock, so the caller can walk it while callbacks go on
        // adding events.
        return mFeatureEvents;
    }
    void clearFeatures() {
        std::lock_guard<std::mutex> lock(mFeatureMutex);
        // Also restarts the counts that waitForFeature and featureCount work with. The list of
        // callbacks raised off the session thread is kept.
        mFeatureEvents.clear();
    }
    int featureCount(const std::string& name) {
        std::lock_guard<std::mutex> lock(mFeatureMutex);
        int n = 0;
        // rfind with position 0 is a starts-with test. The space after the name keeps
        // "remoteAnnotationClosed" from also counting "remoteAnnotationClosedSL 1 8", and the
        // comparison with the bare name covers an event recorded without arguments.
        for (const auto& e : mFeatureEvents) n += e.rfind(name + " ", 0) == 0 || e == name ? 1 : 0;
        return n;
    }
    // The detail of the last event of that name, "" when there was none.
    std::string featureDetail(const std::string& name) {
        std::lock_guard<std::mutex> lock(mFeatureMutex);
        // Walks from the newest event back, so after opens of sessions 3 and 5 the detail is that
        // of 5.
        for (auto it = mFeatureEvents.rbegin(); it != mFeatureEvents.rend(); ++it) {
            // Cuts off the name and one space: "laserPointerClosed 1 4" gives "1 4". Any further
            // spaces, a trailing one included, stay in the detail.
            if (it->rfind(name + " ", 0) == 0) return it->substr(name.size() + 1);
            if (*it == name) return "";
        }
        return "";
    }
    // The feature callbacks raised off the session thread, by name.
    std::vector<std::string> featuresOffSessionThread() {
        std::lock_guard<std::mutex> lock(mFeatureMutex);
        return mOffSessionThread;
    }
    // True once at least count events of that name are in the list, false if the limit passes
    // first. The count covers everything since the start or the last clearFeatures(), not just
    // what arrives during the call, so a second event of the same name needs count 2.
    bool waitForFeature(const std::string& name, int count = 1, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(mFeatureMutex);
        // The condition is tested before the first sleep, so an event that came before the call is
        // not missed. It is tested again on each wake-up, which also takes care of spurious ones
        // and of events with other names.
        return mFeatureChanged.wait_for(lock, limit, [&] {
            int n = 0;
            // Counts here instead of calling featureCount(), which would lock mFeatureMutex a
            // second time on the same thread; std::mutex does not allow that.
            for (const auto& e : mFeatureEvents) n += e.rfind(name + " ", 0) == 0 || e == name ? 1 : 0;
            return n >= count;
        });
    }

    void streamingOpenSuccess(int32_t clientId, int32_t sessionId, bool fileSharing,
                              std::vector<std::string> fileTypes) override {
        std::string types;
        // Joins with commas and no leading one: "a" then "b" gives "a,b". An empty list gives "",
        // which add() still writes as a field, so the line ends in a space.
        for (const auto& t : fileTypes) types += (types.empty() ? "" : ",") + t;
        add("streamingOpenSuccess", clientId, sessionId, fileSharing, types);
    }
    void streamingOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) override {
        add("streamingOpenFailure", clientId, sessionId, rejectCode);
    }
    void streamingClosed(int32_t clientId, int32_t sessionId) override { add("streamingClosed", clientId, sessionId); }
    void streamingStartResult(int32_t sessionId, bool result, int32_t fullscreenClientId) override {
        // The start, stop, control and split results have no client id to record, so their details
        // begin with the session id.
        add("streamingStartResult", sessionId, result, fullscreenClientId);
    }
    void streamingStopResult(int32_t sessionId, bool result) override { add("streamingStopResult", sessionId, result); }
    void streamingControlResult(int32_t sessionId, bool result) override { add("streamingControlResult", sessionId, result); }
    void streamingSplitResult(int32_t sessionId, bool result) override { add("streamingSplitResult", sessionId, result); }
    void streamingSetupNotification(int32_t clientId, int32_t sessionId, wcpsourceprovider::StreamingType type,
                                    std::string sdp, std::string ice) override {
        // Enums are recorded as their numbers, here and in the other callbacks, so the expected
        // strings in the tests hold numbers and change if an enumerator's value does.
        add("streamingSetupNotification", clientId, sessionId, static_cast<int>(type), sdp, ice);
    }
    void streamingRequestControlNotification(int32_t clientId, int32_t sessionId,
                                             wcpsourceprovider::StreamingControl control) override {
        add("streamingRequestControlNotification", clientId, sessionId, static_cast<int>(control));
    }
    void streamingStateNotifyNotification(int32_t clientId, int32_t sessionId, wcpsourceprovider::StreamingState state,
                                          wcpsourceprovider::StreamingFocus focus,
                                          wcpsourceprovider::StreamingPosition position,
                                          wcpsourceprovider::StreamingStateChangeReason reason) override {
        add("streamingStateNotifyNotification", clientId, sessionId, static_cast<int>(state), static_cast<int>(focus),
            static_cast<int>(position), static_cast<int>(reason));
    }
    void streamingFloatingStateNotifyNotification(int32_t clientId, bool floating) override {
        add("streamingFloatingStateNotifyNotification", clientId, floating);
    }
    void streamingFullscreenClientIDNotifyNotification(int32_t clientId, int32_t fullscreenClientId) override {
        add("streamingFullscreenClientIDNotifyNotification", clientId, fullscreenClientId);
    }

    void laserPointerOpenSuccess(int32_t clientId, int32_t sessionId) override {
        add("laserPointerOpenSuccess", clientId, sessionId);
    }
    void laserPointerOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) override {
        add("laserPointerOpenFailure", clientId, sessionId, rejectCode);
    }
    void laserPointerClosed(int32_t clientId, int32_t sessionId) override { add("laserPointerClosed", clientId, sessionId); }
    void laserPointerSetupResult(int32_t clientId, int32_t sessionId, int32_t pointerId,
                                 wcpsourceprovider::PointerColorType color) override {
        add("laserPointerSetupResult", clientId, sessionId, pointerId, static_cast<int>(color));
    }
    void laserPointerStateUpdate(int32_t clientId, bool state) override { add("laserPointerStateUpdate", clientId, state); }
    void laserPointerScreenInfo(int32_t clientId, int32_t screenWidth, int32_t screenHeight) override {
        add("laserPointerScreenInfo", clientId, screenWidth, screenHeight);
    }

    void remoteControlOpenResult(int32_t clientId, int32_t sessionId, bool accepted) override {
        add("remoteControlOpenResult", clientId, sessionId, accepted);
    }
    void remoteControlClosed(int32_t clientId, int32_t sessionId) override { add("remoteControlClosed", clientId, sessionId); }
    void remoteControlSetupResult(int32_t clientId, int32_t sessionId, bool mouse, bool keyboard, bool touch,
                                  uint32_t sourceScreenHeight, uint32_t sourceScreenWidth) override {
        // Height goes before width, following the callback's own order. Swapping them here would
        // change the expected details of the remote control tests.
        add("remoteControlSetupResult", clientId, sessionId, mouse, keyboard, touch, sourceScreenHeight, sourceScreenWidth);
    }
    void remoteControlMouseEventNotification(int32_t clientId, int32_t sessionId, wcpsourceprovider::MouseActionType action,
                                             wcpsourceprovider::MouseKeyType key, int32_t x, int32_t y) override {
        add("remoteControlMouseEventNotification", clientId, sessionId, static_cast<int>(action), static_cast<int>(key), x, y);
    }
    void remoteControlKeyboardEventNotification(int32_t clientId, int32_t sessionId,
                                                wcpsourceprovider::KeyboardActionType action, int32_t keyCode) override {
        add("remoteControlKeyboardEventNotification", clientId, sessionId, static_cast<int>(action), keyCode);
    }
    void remoteControlTouchEventNotification(int32_t clientId, int32_t sessionId, wcpsourceprovider::TouchActionType action,
                                             int32_t points, int32_t x, int32_t y) override {
        add("remoteControlTouchEventNotification", clientId, sessionId, static_cast<int>(action), points, x, y);
    }
    void remoteControlAreaNotification(int32_t clientId, uint32_t sourceScreenHeight, uint32_t sourceScreenWidth) override {
        // Height first again, as in the remote control set-up result.
        add("remoteControlAreaNotification", clientId, sourceScreenHeight, sourceScreenWidth);
    }

    void remoteAnnotationOpenSuccess(int32_t clientId, int32_t sessionId) override {
        add("remoteAnnotationOpenSuccess", clientId, sessionId);
    }
    void remoteAnnotationOpenFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) override {
        add("remoteAnnotationOpenFailure", clientId, sessionId, rejectCode);
    }
    void remoteAnnotationClosed(int32_t clientId, int32_t sessionId) override { add("remoteAnnotationClosed", clientId, sessionId); }
    void remoteAnnotationSetupResult(int32_t clientId, int32_t sessionId, int32_t annotationId, int32_t screenWidth,
                                     int32_t screenHeight, std::string colorCode) override {
        // Width first here, unlike in the remote control callbacks.
        add("remoteAnnotationSetupResult", clientId, sessionId, annotationId, screenWidth, screenHeight, colorCode);
    }
    void remoteAnnotationVacancyUpdate(int32_t clientId, bool vacancy) override {
        add("remoteAnnotationVacancyUpdate", clientId, vacancy);
    }
    void remoteAnnotationStateUpdate(int32_t clientId, bool state) override { add("remoteAnnotationStateUpdate", clientId, state); }
    void remoteAnnotationOpenSLSuccess(int32_t clientId, int32_t sessionId) override {
        add("remoteAnnotationOpenSLSuccess", clientId, sessionId);
    }
    void remoteAnnotationOpenSLFailure(int32_t clientId, int32_t sessionId, std::string rejectCode) override {
        add("remoteAnnotationOpenSLFailure", clientId, sessionId, rejectCode);
    }
    void remoteAnnotationClosedSL(int32_t clientId, int32_t sessionId) override {
        add("remoteAnnotationClosedSL", clientId, sessionId);
    }
    void remoteAnnotationSetupSLResult(int32_t clientId, int32_t sessionId, int32_t slAnnotationId,
                                       int32_t largestUndo) override {
        add("remoteAnnotationSetupSLResult", clientId, sessionId, slAnnotationId, largestUndo);
    }

    void moderationOpenSuccess(int32_t clientId) override { add("moderationOpenSuccess", clientId); }
    void moderationOpenFailure(int32_t clientId) override { add("moderationOpenFailure", clientId); }
    void moderationClosed(int32_t clientId) override { add("moderationClosed", clientId); }
    void moderationStartResult(bool withoutPassword, int32_t passwordLength) override {
        add("moderationStartResult", withoutPassword, passwordLength);
    }
    void moderationStopResult(bool result) override { add("moderationStopResult", result); }
    void moderationListSyncResult(std::vector<wcpsourceprovider::ModerationClientInfo> clients) override {
        // The whole client list becomes one text field. For an empty list the field is empty, and
        // the event's detail is "".
        add("moderationListSyncResult", describe(clients));
    }
    void moderationRoleChangeResult(wcpsourceprovider::ModerationRole role, int32_t status) override {
        add("moderationRoleChangeResult", static_cast<int>(role), status);
    }
    void moderationControlResult(int32_t status) override { add("moderationControlResult", status); }
    void moderationPasswordChangeResult(int32_t status) override { add("moderationPasswordChangeResult", status); }

    void remoteStreamingOpenSuccess(int32_t clientId, int32_t remoteId) override {
        add("remoteStreamingOpenSuccess", clientId, remoteId);
    }
    void remoteStreamingOpenFailure(int32_t clientId, std::string rejectCode) override {
        add("remoteStreamingOpenFailure", clientId, rejectCode);
    }
    void remoteStreamingClosed(int32_t clientId, int32_t remoteId) override { add("remoteStreamingClosed", clientId, remoteId); }
    void remoteStreamingStartResult(int32_t clientId, int32_t remoteId, std::string url, bool hasUrl) override {
        // An empty URL is written as "-", so that the field stays visible: client 1, remote 2 and
        // no URL read "1 2 - false", not "1 2  false" with two spaces.
        add("remoteStreamingStartResult", clientId, remoteId, url.empty() ? "-" : url, hasUrl);
    }
    void remoteStreamingStopResult(int32_t clientId, int32_t remoteId, bool result) override {
        add("remoteStreamingStopResult", clientId, remoteId, result);
    }
    void remoteStreamingControlResult(int32_t clientId, int32_t remoteId, bool result) override {
        add("remoteStreamingControlResult", clientId, remoteId, result);
    }

    // One bracketed group for each client, with a parenthesised group for each of its sessions, in
    // the order given and with nothing between clients. A client without sessions reads
    // "[name|id|streaming]". This stream does not set boolalpha, so a bool would be printed as 1
    // or 0 here, not as the words add() writes.
    static std::string describe(const std::vector<wcpsourceprovider::ModerationClientInfo>& clients) {
        std::ostringstream out;
        for (const auto& client : clients) {
            out << "[" << client.clientName << "|" << client.clientId << "|" << client.clientStreaming;
            for (const auto& s : client.sessions) {
                out << " (" << s.sessionId << " " << s.type << " " << s.state << " " << s.audio << " " << s.focus << " "
                    << s.position << ")";
            }
            out << "]";
        }
        return out.str();
    }

protected:
    // Every event goes through here. Arguments are written in order with one space before each, so
    // ("streamingStopResult", 3, true) becomes "streamingStopResult 3 true". Nothing is quoted or
    // escaped, so a text argument may bring in spaces of its own. Args can be any type that an
    // ostream prints.
    template <typename... Args>
    void add(const std::string& name, const Args&... args) {
        std::ostringstream line;
        // boolalpha holds for the rest of the line, which is why bools appear as true and false in
        // the details.
        line << std::boolalpha << name;
        ((line << ' ' << args), ...);
        {
            // The text is built before the lock is taken, so only the two list updates happen
            // under it.
            std::lock_guard<std::mutex> lock(mFeatureMutex);
            mFeatureEvents.push_back(line.str());
            // Asked on the thread that raised the callback, since only there does the answer say
            // anything about it. The event is recorded in either case; this only notes the name as
            // well.
            if (!onSessionThread()) mOffSessionThread.push_back(name);
        }
        // Called after the lock is released, so a woken waiter can take the mutex at once. No
        // wake-up is lost, because the list was changed under the same mutex that the waiter's
        // condition is tested with.
        mFeatureChanged.notify_all();
    }

private:
    // Guards both lists below. Callbacks write them while the test's thread reads them.
    std::mutex mFeatureMutex;
    std::condition_variable mFeatureChanged;
    std::vector<std::string> mFeatureEvents;
    // Holds names without details, one entry for each such callback, so a name can appear more
    // than once.
    std::vector<std::string> mOffSessionThread;
};

#ifdef RECEIVER_BINARY
// A source logged in to the test receiver run as a process, with the feature callbacks recorded.
class FeatureFixture : public ClientFixture {
protected:
    // setupOk: the module-set-up callback to wait for (empty: none).
    // keepAliveMs/timeoutMs: the source's keepalive timing (0: the defaults); the time-out is also
    // how long a request waits for its answer.
    void connectTo(std::vector<std::string> options, const std::string& setupOk, uint64_t keepAliveMs = 0,
                   uint64_t timeoutMs = 0) {
        // A failed ASSERT leaves only the function it stands in. Without this wrapper, a failure
        // in startSource would not stop connectTo, which would go on to wait for callbacks of a
        // source that never started.
        ASSERT_NO_FATAL_FAILURE(startSource(std::move(options), keepAliveMs, timeoutMs));
        // The config sync is awaited on every connection, and the named module set-up only after
        // it. Since that wait is optional, a test of one feature names its callback in setupOk or
        // waits for it itself.
        ASSERT_TRUE(features.waitFor("configSyncResult"));
        if (!setupOk.empty()) {
            ASSERT_TRUE(features.waitFor(setupOk));
        }
    }
    // The receiver launched with these options and a source started on it, nothing waited for.
    void startSource(std::vector<std::string> options, uint64_t keepAliveMs = 0, uint64_t timeoutMs = 0) {
        int port = launchReceiverProcess(process, RECEIVER_BINARY, dir.path(), options, "0");
        ASSERT_GT(port, 0);
        // Stays -1 if createSource gives no source and the function below returns early, so that
        // case fails the check at the end just as a failed start does.
        int32_t result = -1;
        // The source is created, set up and started through the session. The result is read
        // directly afterwards, and the captures are references to locals, so run() must not return
        // before the function has finished.
        session.run([&] {
            source = provider.createSource("127.0.0.1", port);
            if (source == nullptr) return;
            // The recorder gets its source, and the source its recorder, before start(), so that
            // callbacks raised by starting already find both in place.
            features.source = source;
            source->setSourceCallbackFunctionHandler(&features);
            source->setAuthenticationTypeNoneSupport(true);
            source->setAuthenticationTypePasswordSupport(true);
            // Both values are set together and keepAliveMs decides: when it is 0, timeoutMs is not
            // applied either.
            if (keepAliveMs != 0) source->setKeepAliveTiming(keepAliveMs, timeoutMs);
            result = source->start();
        });
        ASSERT_EQ(result, 0);
    }

    sendertest::ChildProcess process;
    // The recorder is given the session's thread to tell callbacks on that thread from others. The
    // session comes from the base class, which is constructed before this member, so it already
    // exists here.
    FeatureRecorder features{session.thread()};
};
#endif

}  // namespace clienttest
