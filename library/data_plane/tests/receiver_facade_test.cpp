// The facade against the test receiver as a process, with Xvfb and a private sound server: the
// offers, answers and candidates travel as the control connection's streaming and moderation setup
// texts. What the session controller would see arrives at a recording callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "audio_device_testing/audio_test_support.h"
#include "codec/pixel_buffer.h"
#include "data_plane/data_plane.h"
#include "data_plane_test_support.h"
#include "media_sources.h"
#include "peer_connection/peer_connection_client.h"
#include "peer_test_support.h"
#include "protocol/moderation_module.h"
#include "receiver/video_sink_implement.h"
#include "receiver_fixture.h"
#include "thumbnail_batch.h"

using namespace receivertest;
using CommonDataPlane::DataPlane;
using json = nlohmann::json;

namespace {

// Reads the receiver's frame counter out of each received frame while the sink holds it.
class MeetingCallback : public dptest::RecordingDataPlaneCallback {
public:
    // Overrides the recording callback to read the counter during the call, then passes the frame
    // on to be recorded as usual. Reading it later would not work: the frames share one buffer,
    // which would by then hold a newer picture.
    void onDataFrame(void* pixelBuffer, unsigned long timestampNs) override {
        // The untyped pointer leads to a reference to the buffer, not to the pixels, so it has to
        // be cast to that type before use. The reference itself may be empty, which the check
        // below covers.
        auto& buffer = *static_cast<DataPlaneWebrtc::PixelBufferRef*>(pixelBuffer);
        int counter = -1;
        if (buffer && buffer->baseAddressOfPlane(0))
            counter = testreceiver::readCounter(buffer->baseAddressOfPlane(0), int(buffer->bytesPerRowOfPlane(0)),
                                                buffer->width(), buffer->height());
        {
            // The lock covers only the new entry and is released before the base class is called,
            // so the two classes' locks are not held together from here.
            std::lock_guard<std::mutex> lock(mCounterMutex);
            mCounters.push_back(counter);
        }
        RecordingDataPlaneCallback::onDataFrame(pixelBuffer, timestampNs);
    }
    // Returns a copy made under the lock, so a test can go through it while further frames are
    // coming in.
    std::vector<int> counters() {
        std::lock_guard<std::mutex> lock(mCounterMutex);
        return mCounters;
    }

private:
    std::mutex mCounterMutex;
    std::vector<int> mCounters;
};

// Keeps what the tests wait for: the answers to open, role change and control, and the setup texts
// coming from the receiver. The other overrides are there because the interface demands them and
// do nothing.
struct ModerationRecorder : wcp::ModerationModule::ModerationModuleCallbackFunctionHandler {
    void openRequest(wcp::ModerationOpenRequestParm&) override {}
    void closeRequest(wcp::ModerationCloseRequestParm&) override {}
    void startRequest(wcp::ModerationStartRequestParm&) override {}
    void stopRequest(wcp::ModerationStopRequestParm&) override {}
    void roleChangeRequest(wcp::ModerationRoleChangeRequestParm&) override {}
    void listSyncRequest(wcp::ModerationListSyncRequestParm&) override {}
    void controlRequest(wcp::ModerationControlRequestParm&) override {}
    void passwordChangeRequest(wcp::ModerationPasswordChangeRequestParm&) override {}
    void openResponse(wcp::ModerationOpenResponseParm&) override { calls.push_back("open"); }
    void closeResponse(wcp::ModerationCloseResponseParm&) override {}
    void startResponse(wcp::ModerationStartResponseParm&) override {}
    void stopResponse(wcp::ModerationStopResponseParm&) override {}
    // A refused role is noted under another word. A test waiting for "role" then runs into its
    // time limit instead of going on without the moderator role.
    void roleChangeResponse(wcp::ModerationRoleChangeResponseParm& p) override {
        calls.push_back(p.error == wcp::MODERATION_ERROR_SUCCESS ? "role" : "role-refused");
    }
    void listSyncResponse(wcp::ModerationListSyncResponseParm&) override {}
    void controlResponse(wcp::ModerationControlResponseParm&) override { calls.push_back("control"); }
    void passwordChangeResponse(wcp::ModerationPasswordChangeResponseParm&) override {}
    void setupNotification(wcp::ModerationSetupNotificationParm& p) override { setups.push_back({p.sdp, p.ice}); }
    void listNotifyNotification(wcp::ModerationListNotifyNotificationParm&) override {}
    void roleNotifyNotification(wcp::ModerationRoleNotifyNotificationParm&) override {}
    void requestControlNotification(wcp::ModerationRequestControlNotificationParm&) override {}
    void passwordChangeNotification(wcp::ModerationPasswordChangeNotificationParm&) override {}
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, std::string>> setups;  // sdp, ice
};

// Sets both the number of presenters written for the receiver and the number of pictures expected
// back, so the two cannot drift apart.
constexpr int kPresenters = 3;

// Runs a whole call against the receiver process. startReceiver brings up the control connection
// and the facade, one of the two offer methods opens a purpose and sends its offer, and until()
// then carries answers and candidates both ways while a test waits. A test has to call them in
// that order, since each uses what the one before it set up.
class ReceiverFacadeTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb.start(1920, 1080, 24));
        ASSERT_TRUE(audiotest::StartPulse(pulse, {{"speakers", "Speakers"}, {"virtual_out", "Hollisade Audio"}}));
        // Plays a steady tone into the virtual output, so there is sound to capture. Loading a
        // module prints its index, so empty output means it failed.
        ASSERT_FALSE(pulse.pactl("load-module module-sine sink=virtual_out frequency=1000").empty());
        screen = std::make_unique<pctest::CounterScreen>();
        ASSERT_TRUE(screen->ok());
        pctest::clearRecorded();
    }
    // The callback is taken off first, so nothing from the closing connections reaches it. The
    // module pointers are null unless a test made the matching offer, hence the checks; their
    // handlers are members of this fixture and must not stay registered.
    void TearDown() override {
        facade.registercallback(nullptr);
        facade.deinit();
        if (streaming) streaming->setModuleFunctionHandler(nullptr);
        if (moderation) moderation->setModuleFunctionHandler(nullptr);
    }
    // The receiver with its options and a logged-in control connection; the facade initialised.
    void startReceiver(std::vector<std::string> options) {
        json list = json::array();
        // Ids start at 2: the three presenters are P0 with id 2, P1 with 3 and P2 with 4.
        for (int i = 0; i < kPresenters; ++i) list.push_back({{"name", "P" + std::to_string(i)}, {"id", std::to_string(i + 2)}});
        const std::string presenters = receiver.dir.path() + "/presenters.json";
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before the receiver is started and reads it.
        std::ofstream(presenters) << list.dump();
        options.insert(options.end(), {"--presenters", presenters});
        ASSERT_TRUE(receiver.start(options)) << receiver.output();
        sender.open(receiver);
        ASSERT_TRUE(sender.reach(S::STATE_WORK));
        setUpModules(sender);
        // Registered before init and before a purpose is opened, so that the first offer and the
        // first state change are not missed.
        facade.registercallback(&callback);
        facade.init();
        // A client takes the address when it is opened, so this has to come before the offer
        // methods. The purpose given here makes no difference.
        facade.setupTargetIp(CommonDataPlane::kStreaming, "127.0.0.1");
    }
    // The protocol keeps the id as text while the modules take a number. stoi throws if the text
    // does not start with one, for instance before an id was assigned.
    int clientId() { return std::stoi(sender.protocol.getClientId()); }

    // A streaming or meeting connection through the streaming module's session 1.
    void offerStreaming(CommonDataPlane::DataPlanePCType purpose, int streamType) {
        // The cast gives null both when the module is absent and when it is of another type, so
        // the check that follows covers the two cases.
        streaming = dynamic_cast<wcp::StreamingModule*>(sender.protocol.getOptionModule("Streaming", wcp::CLIENT));
        ASSERT_NE(streaming, nullptr);
        streaming->setModuleFunctionHandler(&streamingRecorder);
        // Session 1 is opened here and named again in each setup text, including those sent by
        // pump(). The three places have to agree.
        streaming->open(1);
        ASSERT_TRUE(waitFor([&] { return !streamingRecorder.calls.empty(); }));
        ASSERT_TRUE(facade.open(purpose));
        facade.setupStreaming(streamType, 0, false);
        ASSERT_TRUE(facade.start(purpose));
        // start() returns before the offer exists; it arrives later through the callback. Reading
        // the last offer without this wait could touch an empty list.
        ASSERT_TRUE(callback.waitFor([&] { return !callback.offers().empty(); }));
        // pump() reads these two fields to decide which module carries the candidates and under
        // which type, so they must be set before the first until().
        active = purpose;
        streamingType = streamType == 10 ? wcp::STREAMING_TYPE_MEETING : wcp::STREAMING_TYPE_SCREEN;
        streaming->setupNotify(clientId(), 1, streamingType, callback.offers().back().second, "");
    }
    // The moderator's preview: moderation open, the moderator role, the offer.
    void offerModeration() {
        moderation = dynamic_cast<wcp::ModerationModule*>(sender.protocol.getOptionModule("Moderation", wcp::CLIENT));
        ASSERT_NE(moderation, nullptr);
        moderation->setModuleFunctionHandler(&moderationRecorder);
        moderation->open(clientId());
        ASSERT_TRUE(waitFor([&] { return has(moderationRecorder.calls, "open"); }));
        // The preview is offered only once the receiver has granted the moderator role. The empty
        // texts and the login type say that no password is given.
        moderation->roleChange(clientId(), wcp::MODERATION_LOGIN_TYPE_NONE, "", "", wcp::MODERATION_ROLE_MODERATOR);
        ASSERT_TRUE(waitFor([&] { return has(moderationRecorder.calls, "role"); })) << receiver.output();
        ASSERT_TRUE(facade.open(CommonDataPlane::kModeration));
        facade.setupStreaming(11, 0, false);
        ASSERT_TRUE(facade.start(CommonDataPlane::kModeration));
        ASSERT_TRUE(callback.waitFor([&] { return !callback.offers().empty(); }));
        active = CommonDataPlane::kModeration;
        // The offer travels as the sdp part with the ice part left empty. Candidates follow one by
        // one from pump(), with the same session 0 and session type.
        moderation->setupNotify(clientId(), 0, wcp::MODERATION_SESSION_TYPE_FILE, callback.offers().back().second, "");
    }
    void requestThumbnails() {
        moderation->control(clientId(), 0, 0, wcp::MODERATION_CONTROL_THUMBNAIL, wcp::MODERATION_FOCUS_NONE,
                            wcp::MODERATION_POSITION_NONE, 0);
    }
    static bool has(const std::vector<std::string>& calls, const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Our candidates out, the receiver's answer and candidates in, as the session controller does.
    void pump() {
        // The callback returns its whole history each time, and sentCandidates remembers how far
        // it has been sent. With two candidates on the first call both go out; when a third has
        // come by the next call, only that one is sent.
        const auto candidates = callback.candidates();
        for (; sentCandidates < candidates.size(); ++sentCandidates) {
            const std::string& candidate = candidates[sentCandidates].second;
            if (active == CommonDataPlane::kModeration)
                moderation->setupNotify(clientId(), 0, wcp::MODERATION_SESSION_TYPE_FILE, "", candidate);
            else
                streaming->setupNotify(clientId(), 1, streamingType, "", candidate);
        }
        // Brings the two recorders' texts into one form, so the loop below need not know which
        // module they came through.
        std::vector<std::pair<std::string, std::string>> setups;
        if (active == CommonDataPlane::kModeration) {
            setups = moderationRecorder.setups;
        } else {
            for (const auto& setup : streamingRecorder.setups) setups.emplace_back(setup.sdp, setup.ice);
        }
        // Works like the index above: each text from the receiver is applied once, in the order it
        // came. One text may hold an answer, a candidate or both, and the answer is applied first.
        for (; applied < setups.size(); ++applied) {
            if (!setups[applied].first.empty()) {
                EXPECT_TRUE(facade.setup(active, 1, &setups[applied].first));
            }
            // A candidate on another address than the receiver's is refused (false) by the client's
            // target filter; the others go in.
            if (!setups[applied].second.empty()) facade.setup(active, 0, &setups[applied].second);
        }
    }
    // The exchange moves only while this runs, as pump() is called before each look at the
    // condition. Waiting with plain waitFor for something that still needs candidates would leave
    // the connection without them until the time runs out.
    bool until(const std::function<bool()>& condition, int ms = 20000) {
        return waitFor([&] {
            pump();
            return condition();
        }, ms);
    }
    // Searches all states passed up so far, not just the latest. A connection that has already
    // moved on from connected still counts as having reached it.
    bool iceReached(int purpose, int state) {
        for (const auto& [p, s] : callback.iceStates())
            if (p == purpose && s == state) return true;
        return false;
    }
    // The pictures the receiver sends, one per presenter.
    static std::vector<std::string> presenterPictures() {
        std::vector<std::string> pictures;
        for (int i = 0; i < kPresenters; ++i) pictures.push_back(testreceiver::presenterPicture(i).bytes);
        return pictures;
    }

    // Members are destroyed in reverse order, so the facade goes before the callback it reports
    // to, and the receiver before the sound server and the display. Keep the facade last when
    // adding members.
    sendertest::XvfbServer xvfb;
    sendertest::PulseAudioServer pulse;
    std::unique_ptr<pctest::CounterScreen> screen;
    ReceiverProcess receiver;
    TestSender sender;
    StreamingRecorder streamingRecorder;
    ModerationRecorder moderationRecorder;
    wcp::StreamingModule* streaming = nullptr;
    wcp::ModerationModule* moderation = nullptr;
    wcp::StreamingType streamingType = wcp::STREAMING_TYPE_SCREEN;
    CommonDataPlane::DataPlanePCType active = CommonDataPlane::kStreaming;
    size_t sentCandidates = 0, applied = 0;
    MeetingCallback callback;
    DataPlane facade{&pctest::recordLine};
};

// Takes in the recorded lines without a filter, the facade's own included, and joins them without
// a separator for counting marks.
std::string engineText() {
    std::string all;
    for (const auto& line : pctest::recorded()) all += line.text;
    return all;
}
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(ReceiverFacadeTest, AStreamingCallPassesItsIceStatesUpAndAnswersStatistics) {
    startReceiver({});
    offerStreaming(CommonDataPlane::kStreaming, 1);
    ASSERT_TRUE(until([&] { return iceReached(0, CommonDataPlane::kIceConnected); })) << receiver.output();
    // Unchanged: the same numbers, in the order the connection went through them.
    auto* client = facade.clientForTesting(CommonDataPlane::kStreaming);
    // The connection may go on from connected to a further state, so the test waits until the last
    // state passed up is also the one the connection itself reports.
    ASSERT_TRUE(until([&] { return callback.iceStates().back().second == int(client->peerConnection()->ice_connection_state()); }));
    const auto states = callback.iceStates();
    EXPECT_EQ(states.front(), std::make_pair(0, int(CommonDataPlane::kIceChecking)));
    for (const auto& [purpose, state] : states) EXPECT_EQ(purpose, 0);

    // One report per request; a connected call's report holds a candidate pair with a round trip.
    bool withRoundTrip = false;
    // Requests go out one at a time, and the wait is for exactly as many reports as requests: a
    // missing or doubled report makes it run out. Early reports may lack a round trip, so up to 20
    // are tried.
    for (int request = 1; request <= 20 && !withRoundTrip; ++request) {
        facade.getStats(CommonDataPlane::kStreaming);
        ASSERT_TRUE(until([&] { return callback.stats().size() == size_t(request); }));
        const json report = json::parse(callback.stats().back());
        ASSERT_TRUE(report.is_array());
        for (const auto& object : report)
            withRoundTrip = withRoundTrip || (object.value("type", "") == "candidate-pair" &&
                                              object.contains("currentRoundTripTime") &&
                                              object["currentRoundTripTime"].is_number());
        // The condition is never true, so this is simply a pause of 250 ms.
        if (!withRoundTrip) waitFor([] { return false; }, 250);  // the next round of connectivity checks
    }
    EXPECT_TRUE(withRoundTrip) << callback.stats().back();
    EXPECT_EQ(count(engineText(), "onReceiveRTCStats++"), int(callback.stats().size()));

    // Events that only log leave their two lines each.
    const std::string text = engineText();
    for (const char* name : {"OnSignalingChange", "OnIceGatheringChange", "OnRenegotiationNeeded"}) {
        EXPECT_EQ(count(text, std::string(name) + "++"), count(text, std::string(name) + "--")) << name;
        // The name may occur only in the opening and closing lines: three events give three of
        // each and six occurrences in total. A further line naming the event would raise the total
        // and fail here.
        EXPECT_EQ(count(text, std::string(name)), 2 * count(text, std::string(name) + "++")) << name;
    }
    // With no events at all the equalities above would hold as 0 = 0, so at least one signaling
    // change is required.
    EXPECT_GE(count(text, "OnSignalingChange++"), 1);
    EXPECT_EQ(facade.clientForTesting(CommonDataPlane::kStreaming)->videoSink(), nullptr) << "no sink on streaming";
    facade.stop(CommonDataPlane::kStreaming);
    facade.close(CommonDataPlane::kStreaming);
}

TEST_F(ReceiverFacadeTest, AReceiverThatDropsTheCallShowsInTheStatesPassedUp) {
    startReceiver({"--drop-call"});
    offerStreaming(CommonDataPlane::kStreaming, 1);
    ASSERT_TRUE(until([&] { return iceReached(0, CommonDataPlane::kIceConnected); })) << receiver.output();
    // Losing the other side is noticed only when connectivity checks stop being answered, hence
    // the longer limit of 45 seconds. Either state is accepted, as the connection may have passed
    // on to failed between two looks.
    ASSERT_TRUE(until([&] {
        return iceReached(0, CommonDataPlane::kIceDisconnected) || iceReached(0, CommonDataPlane::kIceFailed);
    }, 45000)) << receiver.output();
    // Shows that the receiver dropped the call on purpose, so the lost connection is not a failure
    // of some other kind.
    EXPECT_NE(receiver.output().find("dropping the call"), std::string::npos);
    // A lost call goes on from disconnected to failed by itself, and each change is passed up as it
    // happens: the last state passed up meets the connection's own once it stops changing.
    auto* client = facade.clientForTesting(CommonDataPlane::kStreaming);
    EXPECT_TRUE(until([&] {
        return callback.iceStates().back().second == int(client->peerConnection()->ice_connection_state());
    })) << callback.iceStates().back().second << " passed up, the connection is in "
        << int(client->peerConnection()->ice_connection_state());
    facade.stop(CommonDataPlane::kStreaming);
    facade.close(CommonDataPlane::kStreaming);
}

TEST_F(ReceiverFacadeTest, AMeetingTakesInTheReceiversPictureAndSound) {
    startReceiver({});
    offerStreaming(CommonDataPlane::kMeeting, 10);
    ASSERT_TRUE(until([&] { return callback.frames().size() >= 60; }, 30000)) << receiver.output();
    const std::string text = engineText();
    // The two marks differ only in the case of one word, and the search respects case. The
    // lower-case line has to come first.
    const size_t video = text.find("OnAddTrack add video track"), sink = text.find("OnAddTrack add VIDEO track");
    ASSERT_NE(video, std::string::npos);
    ASSERT_NE(sink, std::string::npos);
    EXPECT_LT(video, sink);
    EXPECT_EQ(count(text, "OnAddTrack add audio track"), 1);

    const auto frames = callback.frames();
    // The same address in each frame means that a receiver of frames must use or copy the pixels
    // within the call.
    for (const auto& frame : frames) EXPECT_EQ(frame.data, frames.front().data) << "the sink's one buffer";
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_LT(frames[i - 1].timestampNs, frames[i].timestampNs);
    // The receiver's counter, advancing.
    std::vector<int> counters = callback.counters();
    // Removes the frames whose counter could not be read, so they do not disturb the comparisons.
    // At least 30 readings must be left to judge by.
    counters.erase(std::remove(counters.begin(), counters.end(), -1), counters.end());
    ASSERT_GE(counters.size(), 30u);
    EXPECT_GT(counters.back(), counters.front());
    // A picture may be received more than once, so repeats are allowed up to half: 40 readings
    // need at least 20 different values.
    EXPECT_GE(std::set<int>(counters.begin(), counters.end()).size(), counters.size() / 2);

    auto* client = facade.clientForTesting(CommonDataPlane::kMeeting);
    ASSERT_NE(client->remoteAudioTrack(), nullptr);
    EXPECT_TRUE(client->remoteAudioTrack()->enabled());
    EXPECT_TRUE(client->remoteVideoTrack()->enabled());
    facade.stop(CommonDataPlane::kMeeting);
    // The client still exists after stop and can be asked; it is deleted by the close at the end,
    // after which this pointer must not be used.
    EXPECT_EQ(client->videoSink(), nullptr) << "detached and freed at stop";
    // Counted after stop has returned, so frames that were delivered while it was running are not
    // held against it. The 300 ms that follow give a late frame the time to show.
    const size_t after = callback.frames().size();
    waitFor([] { return false; }, 300);
    EXPECT_EQ(callback.frames().size(), after) << "no frame after stop";
    facade.close(CommonDataPlane::kMeeting);
}

TEST_F(ReceiverFacadeTest, TheModeratorGetsOneListPerThumbnailRequest) {
    startReceiver({"--thumbnail-chunk", "700"});
    offerModeration();
    // The offer carries the data channel alone.
    std::vector<std::string> kinds;
    // Lists the media sections of the offer. An audio or video section would add an entry and fail
    // the comparison with the single "application".
    for (const auto& section : pctest::readSections(callback.offers().back().second)) kinds.push_back(section.kind);
    EXPECT_EQ(kinds, std::vector<std::string>{"application"});
    ASSERT_TRUE(until([&] {
        // Purpose 1 is moderation, as 0 is streaming in the tests above. A thumbnail request has
        // to wait for this state, since the pictures come back over the data channel.
        for (const auto& [purpose, state] : callback.channelStates())
            if (purpose == 1 && state == CommonDataPlane::kChannelOpen) return true;
        return false;
    })) << receiver.output();
    EXPECT_TRUE(iceReached(1, CommonDataPlane::kIceConnected));
    EXPECT_GE(count(engineText(), "OnDataChannel++"), 1) << "the receiver's channel was adopted";

    // The second request is made only after the first list has arrived, and the total must equal
    // the number of requests. One list per picture instead of one per batch would go past it:
    // three where one is expected.
    for (size_t request = 1; request <= 2; ++request) {
        requestThumbnails();
        ASSERT_TRUE(until([&] { return callback.thumbnails().size() == request; })) << receiver.output();
        EXPECT_EQ(callback.thumbnails().back(), presenterPictures());
    }
    // Waits until the client has logged the end of both batches, then counts once more, so a
    // second list handed up at a batch's end would be noticed.
    ASSERT_TRUE(until([&] { return count(engineText(), "OnMessage rx receives files done") == 2; }));
    EXPECT_EQ(callback.thumbnails().size(), 2u);
    facade.stop(CommonDataPlane::kModeration);
    facade.close(CommonDataPlane::kModeration);
}

// Each hostile batch: the client's line, no crash, and the well-formed batch after it arrives whole.
struct HostileThumbnails {
    const char* kind;
    const char* line;
    size_t listsBefore;  // lists the hostile part hands up before the well-formed one
};
// Takes the receiver set-up from the fixture above and adds the parameter, so each kind runs
// against a receiver process of its own.
class HostileThumbnailReceiver : public ReceiverFacadeTest, public testing::WithParamInterface<HostileThumbnails> {};

TEST_P(HostileThumbnailReceiver, LeavesALineAndTheNextBatchArrives) {
    std::string kind = GetParam().kind;
    // Test names may hold letters, digits and underscores only, while the receiver's option uses
    // hyphens: "no_first" becomes "no-first".
    std::replace(kind.begin(), kind.end(), '_', '-');
    startReceiver({"--hostile-thumbnails", kind});
    offerModeration();
    ASSERT_TRUE(until([&] { return !callback.channelStates().empty() && callback.channelStates().back().second == 1; }))
        << receiver.output();
    requestThumbnails();
    // The well-formed batch adds one to the lists the hostile part leaves: "garbage" gives 0 + 1 =
    // 1 and "two_last" gives 2 + 1 = 3.
    const size_t lists = GetParam().listsBefore + 1;
    // Waits for at least that many lists, with the exact number checked afterwards, so a surplus
    // list is reported as a wrong count and not as a wait that ran out.
    ASSERT_TRUE(until([&] { return pctest::recordedContaining(GetParam().line) > 0 && callback.thumbnails().size() >= lists; }))
        << GetParam().line << "\n" << receiver.output();
    const auto received = callback.thumbnails();
    ASSERT_EQ(received.size(), lists);
    EXPECT_EQ(received.back(), presenterPictures());
    // What the hostile part handed up: each file of its own once, none of another batch's.
    const std::string first = testreceiver::presenterPicture(0).bytes;
    // Stops before the last list, which is the well-formed one. With one list in all the body does
    // not run; with three it looks at the first two.
    for (size_t i = 0; i + 1 < lists; ++i) {
        EXPECT_FALSE(received[i].empty());
        for (const std::string& bytes : received[i]) EXPECT_EQ(bytes, first) << "list " << i;
    }
    facade.stop(CommonDataPlane::kModeration);
    facade.close(CommonDataPlane::kModeration);
}

// The third value is the number of lists handed up before the good batch. It is 0 where the header
// is turned down and 1 or 2 where the client still completes something from the hostile part. The
// kind also serves as the test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, HostileThumbnailReceiver, testing::Values(
    HostileThumbnails{"garbage", "OnMessage data header json parse error exception: ", 0},
    HostileThumbnails{"shape", "OnMessage data header unexpected shape: ", 0},
    HostileThumbnails{"oversize", "OnMessage data header size refused: 1099511627776", 0},
    HostileThumbnails{"negative", "OnMessage data header size refused: -5", 0},
    HostileThumbnails{"no_first", "PeerConnectionClient::OnMessage is last one with index 2", 1},
    HostileThumbnails{"two_last", "PeerConnectionClient::OnMessage is last one with index 1", 2},
    HostileThumbnails{"empty_chunk", "OnMessage currentDataSize_ = 0", 1}),
    [](const testing::TestParamInfo<HostileThumbnails>& info) { return std::string(info.param.kind); });

// A batch cut off in the middle, and the connection closed under it: the client goes with half a
// file and a file that was never handed up.
TEST_F(ReceiverFacadeTest, ABatchCutOffByTheCloseGoesWithTheClient) {
    startReceiver({"--hostile-thumbnails", "cut"});
    offerModeration();
    ASSERT_TRUE(until([&] { return !callback.channelStates().empty() && callback.channelStates().back().second == 1; }));
    requestThumbnails();
    // By now the batch has begun to arrive, so the stop falls into the middle of it and not before
    // its start.
    ASSERT_TRUE(until([&] { return pctest::recordedContaining("OnMessage index = 1") > 0; })) << receiver.output();
    facade.stop(CommonDataPlane::kModeration);
    facade.close(CommonDataPlane::kModeration);
    // The callback is still registered during stop and close, so an unfinished batch handed up on
    // the way out would be found here.
    EXPECT_TRUE(callback.thumbnails().empty());
}
