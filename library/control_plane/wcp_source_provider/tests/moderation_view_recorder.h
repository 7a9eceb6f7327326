// The application's view of the feature handlers: records the moderation, remote view and remote
// control callbacks as "name detail" lines beside what RecordingApplication drives and records.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "support/client_harness.h"

namespace clienttest {

// Turns feature callbacks into text that a test thread can wait for. Each override passes its
// arguments to note, which stores a name and a space-separated detail under mFeatureMutex and
// wakes the waiters; waitForFeature, featureCount and lastFeature read the same list under that
// mutex. Entries are only appended, so counts cover the recorder's whole life. FeatureFixture
// registers a recorder with a source before starting it, and its connectTo must succeed before a
// test relies on the session.
class ModerationViewRecorder : public RecordingApplication {
public:
    using RecordingApplication::RecordingApplication;

    // Counts from the start of recording, not from this call: to wait for a second occurrence pass
    // count 2. A line already recorded returns at once, and false means the limit ran out first.
    bool waitForFeature(const std::string& name, int count = 1, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(mFeatureMutex);
        return mFeatureChanged.wait_for(lock, limit, [&] { return countLocked(name) >= count; });
    }
    int featureCount(const std::string& name) {
        std::lock_guard<std::mutex> lock(mFeatureMutex);
        return countLocked(name);
    }
    std::string lastFeature(const std::string& name) {
        std::lock_guard<std::mutex> lock(mFeatureMutex);
        for (auto it = mFeatures.rbegin(); it != mFeatures.rend(); ++it) {
            if (it->first == name) return it->second;
        }
        return "<none>";
    }

    void moderationOpenSuccess(int32_t clientId) override { note("moderationOpenSuccess", clientId); }
    void moderationOpenFailure(int32_t clientId) override { note("moderationOpenFailure", clientId); }
    void moderationClosed(int32_t clientId) override { note("moderationClosed", clientId); }
    void moderationStartResult(bool withoutPassword, int32_t passwordLength) override {
        note("moderationStartResult", withoutPassword, passwordLength);
    }
    void moderationStopResult(bool result) override { note("moderationStopResult", result); }
    void moderationListSyncResult(std::vector<wcpsourceprovider::ModerationClientInfo> clients) override {
        note("moderationListSyncResult", describe(clients));
    }
    void moderationRoleChangeResult(wcpsourceprovider::ModerationRole role, int32_t status) override {
        note("moderationRoleChangeResult", static_cast<int>(role), status);
    }
    void moderationControlResult(int32_t status) override { note("moderationControlResult", status); }
    void moderationPasswordChangeResult(int32_t status) override { note("moderationPasswordChangeResult", status); }

    void remoteStreamingOpenSuccess(int32_t clientId, int32_t remoteId) override {
        note("remoteStreamingOpenSuccess", clientId, remoteId);
    }
    void remoteStreamingOpenFailure(int32_t clientId, std::string rejectCode) override {
        note("remoteStreamingOpenFailure", clientId, rejectCode);
    }
    void remoteStreamingClosed(int32_t clientId, int32_t remoteId) override { note("remoteStreamingClosed", clientId, remoteId); }
    // An empty url becomes "-" so the fields keep their places: "1 1 - false" rather than two
    // spaces in a row.
    void remoteStreamingStartResult(int32_t clientId, int32_t remoteId, std::string url, bool hasUrl) override {
        note("remoteStreamingStartResult", clientId, remoteId, url.empty() ? "-" : url, hasUrl);
    }
    void remoteStreamingStopResult(int32_t clientId, int32_t remoteId, bool result) override {
        note("remoteStreamingStopResult", clientId, remoteId, result);
    }
    void remoteStreamingControlResult(int32_t clientId, int32_t remoteId, bool result) override {
        note("remoteStreamingControlResult", clientId, remoteId, result);
    }

    // Gives one bracketed group per client with its sessions in parentheses, such as "[Bob|13|0]"
    // for an idle client without sessions. This stream does not set boolalpha, so a bool shows as
    // 1 or 0 here, unlike in the details that note builds.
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
    // The fold writes the separator before each value and sets it to a space after the first, so
    // 1, 2, true becomes "1 2 true" with no space at either end.
    template <typename... Values>
    void note(const std::string& name, const Values&... values) {
        std::ostringstream detail;
        std::string separator;
        ((detail << separator << std::boolalpha << values, separator = " "), ...);
        {
            std::lock_guard<std::mutex> lock(mFeatureMutex);
            mFeatures.emplace_back(name, detail.str());
        }
        // Waiters may be waiting for different names, so all of them are woken to check their own
        // condition.
        mFeatureChanged.notify_all();
    }

private:
    // The caller must hold mFeatureMutex. Locking it here would deadlock, as the mutex is not
    // recursive and every caller already has it.
    int countLocked(const std::string& name) const {
        int n = 0;
        for (const auto& entry : mFeatures) n += entry.first == name ? 1 : 0;
        return n;
    }

    std::mutex mFeatureMutex;
    std::condition_variable mFeatureChanged;
    std::vector<std::pair<std::string, std::string>> mFeatures;
};

#ifdef RECEIVER_BINARY
// A source logged in to the test receiver run as a process, with the feature callbacks recorded.
class FeatureFixture : public ClientFixture {
protected:
    // setupOk: the module-set-up callback to wait for (empty: none).
    void connectTo(std::vector<std::string> options, const std::string& setupOk) {
        int port = launchReceiverProcess(process, RECEIVER_BINARY, dir.path(), options, "0");
        ASSERT_GT(port, 0);
        // Stays -1 when createSource returns null and the lambda leaves early, so the check after
        // the run fails in that case too.
        int32_t result = -1;
        session.run([&] {
            source = provider.createSource("127.0.0.1", port);
            if (source == nullptr) return;
            features.source = source;
            // Registered before start, so that callbacks from the first moment of the connection
            // are recorded.
            source->setSourceCallbackFunctionHandler(&features);
            source->setAuthenticationTypeNoneSupport(true);
            source->setAuthenticationTypePasswordSupport(true);
            result = source->start();
        });
        ASSERT_EQ(result, 0);
        ASSERT_TRUE(features.waitFor("configSyncResult"));
        if (!setupOk.empty()) {
            ASSERT_TRUE(features.waitFor(setupOk));
        }
    }

    sendertest::ChildProcess process;
    ModerationViewRecorder features{session.thread()};
};
#endif

}  // namespace clienttest
