// A client's engine events, raised on it the way the engine raises them, through the facade to a
// recording session controller: which pass a state up and how, which only log, how a received
// track is wired, what the statistics observers make of a report and how the thumbnail channel's
// messages reach the callback.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include <nlohmann/json.hpp>

#include "api/stats/rtcstats_objects.h"
#include "data_plane/data_plane.h"
#include "data_plane_test_support.h"
#include "media/base/adapted_video_track_source.h"
#include "peer_connection/peer_connection_client.h"
#include "peer_connection/peer_connection_client_factory.h"
#include "peer_test_support.h"
#include "receiver/video_sink_implement.h"

using CommonDataPlane::DataPlane;
using DataPlaneWebrtc::PeerConnectionClient;
using Lines = std::vector<std::string>;
using json = nlohmann::json;

namespace {

// A data channel whose state the test sets; it remembers its observer.
class ScriptedChannel : public webrtc::DataChannelInterface {
public:
    // The pointer is not owned. Tests read it to learn whether the client adopted the channel: it
    // stays null on a channel the client turned away.
    void RegisterObserver(webrtc::DataChannelObserver* observer) override { this->observer = observer; }
    void UnregisterObserver() override { observer = nullptr; }
    std::string label() const override { return name; }
    bool reliable() const override { return true; }
    int id() const override { return 1; }
    // Changing `current` raises no event by itself. A test sets it first and then calls the
    // observer's `OnStateChange`, which has no argument, so the client has to read the state from
    // here.
    DataState state() const override { return current; }
    uint32_t messages_sent() const override { return 0; }
    uint64_t bytes_sent() const override { return 0; }
    uint32_t messages_received() const override { return 0; }
    uint64_t bytes_received() const override { return 0; }
    uint64_t buffered_amount() const override { return 0; }
    void Close() override {}
    bool Send(const webrtc::DataBuffer&) override { return false; }

    webrtc::DataChannelObserver* observer = nullptr;
    DataState current = kConnecting;
    // The default is the label the client adopts; the first test changes it to "Chat" to have a
    // channel refused.
    std::string name = "FileSharing";
};

// A video source the test pushes frames into.
class PushedSource : public rtc::AdaptedVideoTrackSource {
public:
    // `OnFrame` hands the frame to the attached sinks on the calling thread, so a test can count
    // the callback's frames right after a push. The pixels are left unset, since the tests look at
    // counts, addresses and timestamps and not at the picture.
    void push(int width, int height) {
        webrtc::VideoFrame frame = webrtc::VideoFrame::Builder()
                                       .set_video_frame_buffer(webrtc::I420Buffer::Create(width, height))
                                       .set_timestamp_us(rtc::TimeMicros())
                                       .build();
        OnFrame(frame);
    }
    SourceState state() const override { return kLive; }
    bool remote() const override { return true; }
    bool is_screencast() const override { return false; }
    absl::optional<bool> needs_denoising() const override { return absl::nullopt; }
};

// The RTP receiver of one received track.
class ScriptedReceiver : public webrtc::RtpReceiverInterface {
public:
    explicit ScriptedReceiver(rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track) : mTrack(std::move(track)) {}
    rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track() const override { return mTrack; }
    cricket::MediaType media_type() const override {
        return mTrack->kind() == "video" ? cricket::MEDIA_TYPE_VIDEO : cricket::MEDIA_TYPE_AUDIO;
    }
    std::string id() const override { return mTrack->id(); }
    webrtc::RtpParameters GetParameters() const override { return {}; }
    void SetObserver(webrtc::RtpReceiverObserverInterface*) override {}
    void SetJitterBufferMinimumDelay(absl::optional<double>) override {}

private:
    rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> mTrack;
};

class ClientEventsTest : public testing::Test {
protected:
    // The facade is opened but not started, so no real connection raises events of its own beside
    // those the tests raise. The callback is registered before any of them. The client belongs to
    // the facade and the pointer is good while the purpose stays open. Clearing the record last
    // drops the lines that opening left.
    void SetUp() override {
        pctest::noSoundServer();
        facade.registercallback(&callback);
        facade.init();
        ASSERT_TRUE(facade.open(CommonDataPlane::kStreaming));
        client = facade.clientForTesting(CommonDataPlane::kStreaming);
        pctest::clearRecorded();
    }
    // The client's own lines (the engine's log, tagged with the client's source), texts only.
    static Lines clientLines(const std::string& containing = "") {
        Lines lines;
        for (const auto& line : pctest::recorded()) {
            // A line counts when the source tag stands at its very start. The text is what follows
            // the first "): ", without its line end: "(peer_connection_client.cpp:42):
            // OnAddTrack++\n" becomes "OnAddTrack++".
            if (line.text.find("(peer_connection_client.cpp:") != 0) continue;
            std::string text = line.text.substr(line.text.find("): ") + 3);
            if (!text.empty() && text.back() == '\n') text.pop_back();
            if (text.find(containing) != std::string::npos) lines.push_back(text);
        }
        return lines;
    }
    // The source goes back through the reference so that the test can push frames into it later;
    // the track holds a reference of its own. The factory is the facade's, so the facade must be
    // initialised first.
    rtc::scoped_refptr<webrtc::VideoTrackInterface> videoTrack(const std::string& id, rtc::scoped_refptr<PushedSource>& source) {
        source = rtc::make_ref_counted<PushedSource>();
        return facade.factoryForTesting()->peerConnectionFactory()->CreateVideoTrack(id, source.get());
    }

    // Declared before the facade and so destroyed after it: the facade's destructor closes the
    // open purpose, and a relay during that must still find a live callback.
    dptest::RecordingDataPlaneCallback callback;
    DataPlane facade{&pctest::recordLine};
    PeerConnectionClient* client = nullptr;
};

TEST_F(ClientEventsTest, StatesGoUpUnchangedWithThePurposeOfTheStreamType) {
    auto channel = rtc::make_ref_counted<ScriptedChannel>();
    client->OnDataChannel(channel);
    EXPECT_EQ(channel->observer, client) << "the adopted channel is observed";
    // The client was opened for streaming, yet the purpose it reports follows the stream type set
    // on it: 10 gives 2 (meeting), 11 gives 1 (moderation), and the others, a negative one
    // included, give 0.
    const struct {
        int streamType, purpose;
    } types[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 0}, {7, 0}, {-3, 0}, {10, 2}, {11, 1}};
    for (const auto& type : types) {
        SCOPED_TRACE("stream type " + std::to_string(type.streamType));
        client->setStreamType(type.streamType, 0, false);
        std::vector<std::pair<int, int>> expectedIce, expectedChannel;
        // The callback's lists grow over all the rounds, so each round notes their lengths and
        // later compares just what was added. In the second round, for example, the ICE slice
        // starts at index 7, after the seven states of the first.
        const size_t iceBefore = callback.iceStates().size(), channelBefore = callback.channelStates().size();
        // 0 to 6 runs through the engine's ICE states from new to closed. The numbers are expected
        // to arrive unchanged, so the facade's own enumeration has to keep the engine's order.
        for (int state = 0; state <= 6; ++state) {
            client->OnIceConnectionChange(static_cast<webrtc::PeerConnectionInterface::IceConnectionState>(state));
            expectedIce.emplace_back(type.purpose, state);
        }
        for (int state = 0; state <= 3; ++state) {
            // The state is set before the event because the client asks the channel for it while
            // handling the event. The four values run from connecting (0) to closed (3).
            channel->current = static_cast<webrtc::DataChannelInterface::DataState>(state);
            pctest::clearRecorded();
            client->OnStateChange();
            expectedChannel.emplace_back(type.purpose, state);
            const Lines expected = {"OnStateChange+++", "OnStateChange data channel state= " + std::to_string(state),
                                    "OnStateChange---"};
            EXPECT_EQ(clientLines("OnStateChange"), expected);
        }
        const auto allIce = callback.iceStates(), allChannel = callback.channelStates();
        const std::vector<std::pair<int, int>> ice(allIce.begin() + iceBefore, allIce.end());
        const std::vector<std::pair<int, int>> channelStates(allChannel.begin() + channelBefore, allChannel.end());
        EXPECT_EQ(ice, expectedIce);
        EXPECT_EQ(channelStates, expectedChannel);
    }

    // A second channel of the receiver is not adopted: the first stays the one observed and read,
    // so the second's messages never reach the thumbnail reassembly.
    auto second = rtc::make_ref_counted<ScriptedChannel>();
    // The second channel is left closing (2) while the first is set to open (1) below. The last
    // report must then be the pair (1, 1), moderation and open; a client that read the second
    // channel would report (1, 2).
    second->current = webrtc::DataChannelInterface::kClosing;
    client->OnDataChannel(second);
    EXPECT_EQ(second->observer, nullptr);
    EXPECT_EQ(client->dataChannel(), channel.get());
    auto other = rtc::make_ref_counted<ScriptedChannel>();
    other->name = "Chat";
    client->OnDataChannel(other);
    EXPECT_EQ(other->observer, nullptr) << "only the thumbnail channel is adopted";
    EXPECT_EQ(client->dataChannel(), channel.get());
    channel->current = webrtc::DataChannelInterface::kOpen;
    client->setStreamType(11, 0, false);
    channel->observer->OnStateChange();
    EXPECT_EQ(callback.channelStates().back(), std::make_pair(1, 1));

    // A stopped client has no callback: the null line, nothing passed up, no exit line.
    client->stopStreaming();
    // The count covers every kind of call, so a report of any kind after the stop would show, not
    // just a state.
    const size_t calls = callback.calls().size();
    pctest::clearRecorded();
    client->OnIceConnectionChange(webrtc::PeerConnectionInterface::kIceConnectionClosed);
    client->OnStateChange();
    EXPECT_EQ(clientLines("On"), (Lines{"OnIceConnectionChange++",
                                        "OnIceConnectionChangemPeerConnectionClientCallback is null, return",
                                        "OnStateChange+++", "OnStateChangemPeerConnectionClientCallback is null, return"}));
    EXPECT_EQ(callback.calls().size(), calls);
}

// Null streams and receivers are passed on purpose: a handler that began to use its argument would
// crash here. The lines are compared without a filter, so one extra line from the client also
// fails the test.
TEST_F(ClientEventsTest, LogOnlyEventsLeaveTwoLinesAndChangeNothing) {
    const struct {
        const char* name;
        std::function<void()> raise;
    } events[] = {
        {"OnSignalingChange", [&] { client->OnSignalingChange(webrtc::PeerConnectionInterface::kHaveLocalOffer); }},
        {"OnAddStream", [&] { client->OnAddStream(nullptr); }},
        {"OnRemoveStream", [&] { client->OnRemoveStream(nullptr); }},
        {"OnRenegotiationNeeded", [&] { client->OnRenegotiationNeeded(); }},
        {"OnIceGatheringChange", [&] { client->OnIceGatheringChange(webrtc::PeerConnectionInterface::kIceGatheringComplete); }},
        {"OnIceConnectionReceivingChange", [&] { client->OnIceConnectionReceivingChange(false); }},
        {"OnRemoveTrack", [&] { client->OnRemoveTrack(nullptr); }},
    };
    // The type is set to a known value first, so that the check at the end can tell whether one of
    // the events changed it.
    client->setStreamType(10, 0, false);
    for (const auto& event : events) {
        SCOPED_TRACE(event.name);
        pctest::clearRecorded();
        event.raise();
        EXPECT_EQ(clientLines(), (Lines{std::string(event.name) + "++", std::string(event.name) + "--"}));
    }
    EXPECT_TRUE(callback.calls().empty());
    EXPECT_EQ(client->streamType(), 10);
}

TEST_F(ClientEventsTest, ReceivedTracksOfAMeetingGetOneOwnedSink) {
    rtc::scoped_refptr<PushedSource> firstSource, secondSource;
    auto first = videoTrack("far_video", firstSource);
    // Both tracks start disabled, so that finding one enabled later proves that the client did it.
    // The same track is then offered under types 1, 3 and 11, where it must stay disabled and get
    // no sink.
    first->set_enabled(false);
    auto audioSource = facade.factoryForTesting()->peerConnectionFactory()->CreateAudioSource(cricket::AudioOptions());
    auto audio = facade.factoryForTesting()->peerConnectionFactory()->CreateAudioTrack("far_audio", audioSource.get());
    audio->set_enabled(false);

    // Streaming and moderation connections ignore received tracks.
    for (int type : {1, 3, 11}) {
        SCOPED_TRACE("stream type " + std::to_string(type));
        client->setStreamType(type, 0, false);
        pctest::clearRecorded();
        client->OnAddTrack(rtc::make_ref_counted<ScriptedReceiver>(first), {});
        EXPECT_EQ(clientLines("OnAddTrack"), (Lines{"OnAddTrack++", "OnAddTrack--"}));
        EXPECT_EQ(client->videoSink(), nullptr);
        EXPECT_FALSE(first->enabled());
    }

    // A meeting: the video track with no stream at all gets the sink (the receiver's own track).
    client->setStreamType(10, 0, false);
    pctest::clearRecorded();
    client->OnAddTrack(rtc::make_ref_counted<ScriptedReceiver>(first), {});
    EXPECT_EQ(clientLines("OnAddTrack"),
              (Lines{"OnAddTrack++", "OnAddTrack add video track", "OnAddTrack add VIDEO track", "OnAddTrack--"}));
    EXPECT_TRUE(first->enabled());
    EXPECT_EQ(client->remoteVideoTrack(), first.get());
    DataPlaneWebrtc::VideoSinkImplement* sink = client->videoSink();
    ASSERT_NE(sink, nullptr);
    firstSource->push(640, 360);
    firstSource->push(640, 360);
    auto frames = callback.frames();
    ASSERT_EQ(frames.size(), 2u);
    // Both frames carry the same address, so the pointer given to `onDataFrame` shows the newer
    // picture once the next frame arrives. A callback that needs the pixels for longer has to copy
    // them before it returns.
    EXPECT_EQ(frames[0].data, frames[1].data) << "the sink's one pixel buffer";
    EXPECT_EQ(frames[0].data, static_cast<const void*>(&sink->pixelBuffer()));
    EXPECT_LT(frames[0].timestampNs, frames[1].timestampNs);

    // Audio: stored and enabled, no sink of its own.
    pctest::clearRecorded();
    client->OnAddTrack(rtc::make_ref_counted<ScriptedReceiver>(audio), {});
    EXPECT_EQ(clientLines("OnAddTrack"), (Lines{"OnAddTrack++", "OnAddTrack add audio track", "OnAddTrack--"}));
    EXPECT_TRUE(audio->enabled());
    EXPECT_EQ(client->remoteAudioTrack(), audio.get());
    EXPECT_EQ(client->videoSink(), sink);

    // A second video track: the first one's sink is detached (its frames reach nothing) and replaced.
    auto second = videoTrack("far_video_2", secondSource);
    client->OnAddTrack(rtc::make_ref_counted<ScriptedReceiver>(second), {});
    // The new sink is checked for presence and not compared with `sink`: the old one is gone, and
    // a new object may get the same address. The frame counts tell them apart: a push into the
    // first source leaves 2, one into the second makes 3.
    EXPECT_NE(client->videoSink(), nullptr);
    firstSource->push(640, 360);
    EXPECT_EQ(callback.frames().size(), 2u) << "the first track has no sink any more";
    secondSource->push(320, 180);
    EXPECT_EQ(callback.frames().size(), 3u);

    // Stopping detaches and frees it, and lets go of the received tracks.
    client->stopStreaming();
    EXPECT_EQ(client->videoSink(), nullptr);
    EXPECT_EQ(client->remoteVideoTrack(), nullptr);
    EXPECT_EQ(client->remoteAudioTrack(), nullptr);
    // The source is still alive and still pushes, so an unchanged count of 3 shows that the sink
    // was detached from the track and not merely forgotten by the client.
    secondSource->push(320, 180);
    EXPECT_EQ(callback.frames().size(), 3u);
}

TEST_F(ClientEventsTest, StatisticsReportsAsJsonTextAndLegacyReportsOnlyLogged) {
    auto pair = [](const char* id, double rtt) {
        auto stats = std::make_unique<webrtc::RTCIceCandidatePairStats>(id, 1000);
        // 0.25 and 0.5 have exact binary forms, so the value read back from the JSON text can be
        // compared for equality.
        stats->current_round_trip_time = rtt;
        return stats;
    };
    auto empty = webrtc::RTCStatsReport::Create(webrtc::Timestamp::Micros(1000));
    auto one = webrtc::RTCStatsReport::Create(webrtc::Timestamp::Micros(1000));
    one->AddStats(pair("CP1", 0.25));
    auto two = webrtc::RTCStatsReport::Create(webrtc::Timestamp::Micros(1000));
    two->AddStats(pair("CP1", 0.25));
    two->AddStats(pair("CP2", 0.5));
    // The reports are handed straight to the client's observer method, and the texts are in the
    // callback when the calls return. Three reports give three texts, the empty one included.
    client->OnStatsDelivered(empty);
    client->OnStatsDelivered(one);
    client->OnStatsDelivered(two);
    auto stats = callback.stats();
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[0], "") << "an empty report is the empty text, not []";
    EXPECT_EQ(stats[1].front(), '[');
    EXPECT_EQ(stats[1].back(), ']');
    const json parsedOne = json::parse(stats[1]);
    ASSERT_EQ(parsedOne.size(), 1u);
    EXPECT_EQ(parsedOne[0]["type"], "candidate-pair");
    EXPECT_EQ(parsedOne[0]["id"], "CP1");
    EXPECT_EQ(parsedOne[0]["currentRoundTripTime"], 0.25);
    // "},{" is the seam between two entries of the array: absent with one pair, present with two.
    EXPECT_EQ(stats[1].find("},{"), std::string::npos);
    EXPECT_EQ(json::parse(stats[2]).size(), 2u);
    EXPECT_NE(stats[2].find("},{"), std::string::npos);

    // A legacy report: a type line and a line per value, nothing passed up.
    webrtc::StatsReport legacy(webrtc::StatsReport::NewTypedId(webrtc::StatsReport::kStatsReportTypeSsrc, "1"));
    legacy.AddString(webrtc::StatsReport::kStatsValueNameTrackId, "video_label");
    legacy.AddInt(webrtc::StatsReport::kStatsValueNameFrameWidthSent, 1920);
    legacy.AddBoolean(webrtc::StatsReport::kStatsValueNameWritable, true);
    pctest::clearRecorded();
    client->OnComplete({&legacy});
    const Lines lines = clientLines("OnComplete");
    // Six lines: the entry line, the type line, one for each of the three values added above, and
    // the exit line.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "OnComplete++");
    EXPECT_EQ(lines[1], "OnCompleteStatsReports Type:ssrc");
    EXPECT_EQ(lines[2].rfind("OnCompleteStatsReports ", 0), 0u);
    EXPECT_EQ(lines[5], "OnComplete--");
    // The three value lines are joined before the search, so the test does not depend on the order
    // in which the report lists its values.
    std::string values = lines[2] + lines[3] + lines[4];
    for (const char* value : {"googTrackId=video_label", "googFrameWidthSent=1920", "googWritable=true"})
        EXPECT_NE(values.find(value), std::string::npos) << values;
    EXPECT_EQ(callback.stats().size(), 3u);

    // Without a callback: the two lines only.
    client->stopStreaming();
    pctest::clearRecorded();
    client->OnStatsDelivered(one);
    EXPECT_EQ(clientLines("OnStatsDelivered"), (Lines{"OnStatsDelivered++", "OnStatsDelivered--"}));
    EXPECT_EQ(callback.stats().size(), 3u);
}

// The engine's threads keep raising events while the caller's thread stops and cleans the client:
// every event reads the callback, the stream type and the media members as they stand, and no
// sink outlives its detachment.
TEST_F(ClientEventsTest, EventsRacingStopAndCleanUp) {
    rtc::scoped_refptr<PushedSource> source;
    auto track = videoTrack("far_video", source);
    auto channel = rtc::make_ref_counted<ScriptedChannel>();
    std::atomic<bool> done{false};
    // This thread plays the engine's signalling thread. It offers the same channel and track again
    // and again, so a stop can fall between any two events or in the middle of one, and a sink may
    // be attached again right after it was removed.
    std::thread signaling([&] {
        while (!done) {
            client->OnIceConnectionChange(webrtc::PeerConnectionInterface::kIceConnectionChecking);
            client->OnDataChannel(channel);
            client->OnStateChange();
            client->OnAddTrack(rtc::make_ref_counted<ScriptedReceiver>(track), {});
        }
    });
    // Frames come from a thread of their own, so a sink can be detached while a frame is on its
    // way through it.
    std::thread video([&] {
        while (!done) source->push(64, 36);
    });
    rtc::Thread* worker = facade.factoryForTesting()->workerThread();
    for (int round = 0; round < 200; ++round) {
        // Each round has to restore what the stop takes away. Without the callback the events
        // would end at their null check, and type 10 is what makes a received video track get a
        // sink.
        client->registerCallback(&facade);
        client->setStreamType(10, 0, false);
        client->stopStreaming();
        // The clean-up runs on the factory's worker thread and the call waits for it, so one
        // round's clean-up is over before the next begins.
        worker->BlockingCall([&] { client->cleanAVDevices(); });
    }
    // The threads are joined before the last stop because the signalling thread may have attached
    // a sink after the stop of the final round. With no thread left to raise events, the stop
    // below settles the state that the checks read.
    done = true;
    signaling.join();
    video.join();
    client->stopStreaming();
    EXPECT_EQ(client->videoSink(), nullptr);
    // How many frames got through during the race depends on timing, so the count is taken now,
    // and just the one push after the stop is judged.
    const size_t frames = callback.frames().size();
    source->push(64, 36);
    EXPECT_EQ(callback.frames().size(), frames);
}

// A reader on another thread, held inside a call on the channel the client handed it, while the
// client lets go of that channel (a stop; on the signalling thread the receiver's channel replaces
// the client's own the same way): the channel lives until the reader is done with it.
TEST_F(ClientEventsTest, AHandedOutChannelOutlivesTheClientsHoldOnIt) {
    // The gate stands outside the channel so that it outlives it: the reader and the destructor
    // both use it. `entered` tells that the reader is inside `state`, `open` lets it go on, and
    // `freed` records the destructor.
    struct Gate {
        std::promise<void> entered;
        std::promise<void> open;
        std::atomic<bool> freed{false};
    } gate;
    class GatedChannel : public ScriptedChannel {
    public:
        explicit GatedChannel(Gate& gate) : mGate(gate) {}
        ~GatedChannel() override { mGate.freed = true; }
        // This may run once per gate: a second `set_value` on the same promise, or a second
        // `get_future`, throws. After the wait the answer comes from the gate alone: closed if the
        // channel was destroyed meanwhile, open if it lived.
        DataState state() const override {
            Gate& gate = mGate;  // this object may be gone once the gate opens
            gate.entered.set_value();
            gate.open.get_future().wait();
            return gate.freed ? kClosed : kOpen;
        }

    private:
        Gate& mGate;
    };
    client->OnDataChannel(rtc::make_ref_counted<GatedChannel>(gate));  // the client's the only hold

    webrtc::DataChannelInterface::DataState seen = webrtc::DataChannelInterface::kConnecting;
    // The pointer that `dataChannel` returns is a counted reference held in a temporary. It lasts
    // until the whole expression ends, so it keeps the channel alive throughout `state` even when
    // the client drops its own reference.
    std::thread reader([&] { seen = client->dataChannel()->state(); });
    // Waiting here makes the order certain: the reader already holds the channel and is inside the
    // call when the client stops. Without it the stop could come first and the reader would get a
    // null channel.
    gate.entered.get_future().wait();
    client->stopStreaming();
    EXPECT_FALSE(gate.freed) << "the channel was freed while the reader was inside it";
    gate.open.set_value();
    // `seen` is a plain variable written by the reader; the join makes it readable here and also
    // guarantees that the reader's reference has been released before `freed` is checked.
    reader.join();
    EXPECT_EQ(seen, webrtc::DataChannelInterface::kOpen);
    EXPECT_TRUE(gate.freed) << "let go of once the reader is done";
    EXPECT_EQ(client->dataChannel(), nullptr);
}

webrtc::DataBuffer message(const std::string& bytes, bool binary) {
    return webrtc::DataBuffer(rtc::CopyOnWriteBuffer(bytes.data(), bytes.size()), binary);
}
// The size is a `long long` so that the cases can announce sizes outside the normal range, such as
// 1LL << 40 (1,099,511,627,776 bytes) and -1.
std::string fileHeader(int index, long long size, bool isLast) {
    return json{{"messageType", 3}, {"index", index}, {"size", size}, {"extension", "jpg"}, {"isLast", isLast}}.dump();
}

// The channel's messages through the client: the reassembly is tested on its own; here, that the
// engine's buffers reach it whatever their text flag, that its lines land in the engine's log at
// their levels, and that lists reach the session controller, or stay with the client (and are
// freed) while it has no callback.
TEST_F(ClientEventsTest, ThumbnailChannelMessagesReachTheCallback) {
    client->setStreamType(11, 0, false);
    const struct {
        const char* name;
        std::vector<webrtc::DataBuffer> messages;
        std::vector<std::vector<std::string>> lists;
        const char* line;
    } cases[] = {
        {"one file, header as bytes, chunk as text",
         {message(fileHeader(0, 5, true), true), message("hello", false)}, {{"hello"}}, "OnMessage receive size:5"},
        {"three files in two chunks each",
         {message(fileHeader(0, 4, false), false), message("ab", true), message("cd", true),
          message(fileHeader(1, 2, false), false), message("e", true), message("f", true),
          message(fileHeader(2, 3, true), false), message("gh", true), message("i", true)},
         {{"abcd", "ef", "ghi"}}, "PeerConnectionClient::OnMessage thumbnail pool size = 3"},
        {"files done", {message(json{{"messageType", 2}, {"notification", 1}}.dump(), false)}, {},
         "OnMessage rx receives files done"},
        {"not JSON", {message("abc", false)}, {}, "OnMessage data header json parse error exception: "},
        {"JSON of another shape", {message("[3]", false)}, {}, "OnMessage data header unexpected shape: not an object"},
        {"a member of another kind", {message("{\"messageType\":\"3\"}", false)}, {},
         "OnMessage data header unexpected shape: \"messageType\""},
        {"a size no thumbnail has", {message(fileHeader(0, 1LL << 40, true), false)}, {},
         "OnMessage data header size refused: "},
        {"negative size", {message(fileHeader(0, -1, true), false)}, {}, "OnMessage data header size refused: "},
        {"a second last file hands up only its own", {message(fileHeader(1, 1, true), false), message("z", true)},
         {{"z"}}, "PeerConnectionClient::OnMessage is last one with index 1"},
    };
    // The rows share one client and run in order, so each also shows that the row before left
    // nothing behind. In the second row the sizes 4, 2 and 3 are filled by "ab"+"cd", "e"+"f" and
    // "gh"+"i"; the list goes up once the file marked last is complete. After the refused headers,
    // the final row must hand up "z" alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = callback.thumbnails().size();
        pctest::clearRecorded();
        for (const auto& m : c.messages) client->OnMessage(m);
        const auto all = callback.thumbnails();
        EXPECT_EQ(std::vector<std::vector<std::string>>(all.begin() + before, all.end()), c.lists);
        EXPECT_EQ(clientLines(c.line).size(), 1u);
        // Each message logs its entry line, the refused ones too, so the count shows that none was
        // dropped before it reached the handler.
        EXPECT_EQ(clientLines("OnMessage+++").size(), c.messages.size());
    }
    // No callback (a stopped client): the batch stays with the client; the next batch frees it.
    client->stopStreaming();
    pctest::clearRecorded();
    // A complete batch of one file: two bytes announced and "yy" delivered. It ends while nobody
    // is registered to take it, so it cannot be handed up.
    client->OnMessage(message(fileHeader(0, 2, true), false));
    client->OnMessage(message("yy", true));
    EXPECT_EQ(clientLines("PeerConnectionClient::OnMessage is last one with index 0").size(), 1u);
    const size_t lists = callback.thumbnails().size();
    client->registerCallback(&facade);
    client->OnMessage(message(fileHeader(0, 1, true), false));
    client->OnMessage(message("w", true));
    // One list more, holding "w" alone: the batch that found no callback is neither delivered late
    // nor put in front of the next one.
    ASSERT_EQ(callback.thumbnails().size(), lists + 1);
    EXPECT_EQ(callback.thumbnails().back(), (std::vector<std::string>{"w"}));
}

}  // namespace
