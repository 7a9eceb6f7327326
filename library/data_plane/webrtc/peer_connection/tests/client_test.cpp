/*
 * Drives real clients made by a real factory through offers, answers, candidates, statistics and
 * deletion, with only the screen capture replaced by a scripted one. A test makes a client, starts
 * it with a stream type and waits until the offer arrives in the shared recording callback; far
 * peers inside the process supply the answers. Outcomes are read from that callback, from the
 * client's accessors and from the recorded log lines, so the log texts are part of what is
 * checked. Engine threads fill the callback, so its mutex is taken for each access, and never held
 * across a wait whose condition takes it too. The log record is cleared before a step whose lines
 * are counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "desktop_capturer/mac_desktop_capturer.h"
#include "peer_connection/peer_connection_client_factory.h"
#include "peer_test_support.h"

using DataPlaneWebrtc::PeerConnectionClient;
using DataPlaneWebrtc::PeerConnectionClientFactory;

namespace {

// A desktop capturer with a scripted list of screens that captures nothing.
class ScriptedCapturer : public webrtc::DesktopCapturer {
public:
    // The selections go to a vector owned by the fixture, because the capturer itself disappears
    // inside the client. That vector must outlive the capturer.
    ScriptedCapturer(std::vector<SourceId> screens, std::vector<SourceId>* selected)
        : mScreens(std::move(screens)), mSelected(selected) {}
    void Start(Callback* callback) override { mCallback = callback; }
    // A temporary error with no frame lets the capture path go on asking without ever getting a
    // picture. Start must have been called first, since the callback is used unchecked.
    void CaptureFrame() override { mCallback->OnCaptureResult(Result::ERROR_TEMPORARY, nullptr); }
    // Succeeds even when the script is empty, so an empty list stands for a machine without
    // screens and not for a failed query. Sources are appended to what the caller passes in.
    bool GetSourceList(SourceList* sources) override {
        for (SourceId id : mScreens) {
            Source source;
            source.id = id;
            sources->push_back(source);
        }
        return true;
    }
    // Accepts any identifier, listed or not, and keeps the order of calls, so a test that compares
    // the whole vector also proves that nothing was selected twice.
    bool SelectSource(SourceId id) override {
        mSelected->push_back(id);
        return true;
    }
    bool FocusOnSelectedSource() override { return true; }

private:
    std::vector<SourceId> mScreens;
    std::vector<SourceId>* mSelected;
    Callback* mCallback = nullptr;
};

// Shared state for the tests: one initialized factory, one callback that all clients report to,
// and the list of clients still to be deleted. Tests with several clients therefore see their
// reports mixed in the same callback.
class ClientTest : public testing::Test {
protected:
    void SetUp() override {
        pctest::noSoundServer();
        // A fatal failure here skips the test body, so makeClient is not reached with a factory
        // that would return null for want of initialization.
        ASSERT_TRUE(factory.init());
        pctest::clearRecorded();
    }
    void TearDown() override {
        // Clients go here, before the members are destroyed: they hold pointers to the callback,
        // their capturers point into the selected list, and deleting them needs the factory's
        // threads.
        for (auto* client : clients) factory.deletePeerConnectionClient(client);
    }
    // A client whose video (if its type has any) comes from a scripted capturer.
    PeerConnectionClient* makeClient(std::vector<webrtc::DesktopCapturer::SourceId> screens = {1}) {
        PeerConnectionClient* client = factory.createPeerConnectionClient();
        // The screens are captured by copy, because the function runs after makeClient has
        // returned. The kind of capturer asked for is ignored, so screen and window types both get
        // the scripted one.
        client->setDesktopCapturerFactoryForTesting(
            [this, screens](int, const webrtc::DesktopCaptureOptions&) -> std::unique_ptr<webrtc::DesktopCapturer> {
                return std::make_unique<ScriptedCapturer>(screens, &selected);
            });
        client->init();
        client->setupTargetIp("127.0.0.1");
        client->registerCallback(&callback);
        clients.push_back(client);
        return client;
    }
    // Starts the client and returns the SDP of the offer this start produced, or an empty string
    // if none came in time. The third argument is a window identifier for type 2 and a screen
    // index for type 1.
    std::string offerOf(PeerConnectionClient* client, int type, int windowId = 0) {
        size_t before;
        {
            std::lock_guard<std::mutex> lock(callback.mutex);
            // Counted before the start, so an offer that arrives at once is not missed and older
            // ones are not taken for it: with one offer already recorded, the wait ends at two.
            // The lock is released before starting because the callback needs it to record the
            // offer.
            before = callback.offers.size();
        }
        client->setStreamType(type, windowId, false);
        client->startStreaming();
        EXPECT_TRUE(pctest::waitUntil([&] {
            std::lock_guard<std::mutex> lock(callback.mutex);
            return callback.offers.size() > before;
        }));
        std::lock_guard<std::mutex> lock(callback.mutex);
        return callback.offers.size() > before ? callback.offers.back().second : "";
    }
    // Our offer answered by a far peer, so that candidates can be applied.
    std::string negotiate(PeerConnectionClient* client, pctest::FarPeer& far, int type = 3) {
        const std::string answer = far.answer(offerOf(client, type));
        EXPECT_FALSE(answer.empty());
        client->setupSdp(answer);
        // Descriptions are applied asynchronously, so setupSdp returning is not enough. The wait
        // is for two success lines since the last clearing of the record, so clearing between the
        // offer and this point would change what is counted.
        EXPECT_TRUE(pctest::waitForRecorded("OnSuccess Set SDP success", 2));
        return answer;
    }
    // Lets a test look at the full set of candidates: before gathering is complete, a missing
    // candidate could simply be one that has not come yet. A client without a connection counts as
    // not complete, and the wait then runs out and gives false.
    static bool gatheringComplete(PeerConnectionClient* client) {
        return pctest::waitUntil([&] {
            return client->peerConnection() &&
                   client->peerConnection()->ice_gathering_state() == webrtc::PeerConnectionInterface::kIceGatheringComplete;
        });
    }
    void deleteClient(PeerConnectionClient* client) {
        // Taken off the list first, or TearDown would delete the client a second time. The client
        // must still be on the list, since erasing the end iterator is undefined.
        clients.erase(std::find(clients.begin(), clients.end(), client));
        factory.deletePeerConnectionClient(client);
    }

    // Declared first and so destroyed last, after the callback and the lists. Its log function
    // feeds the record that the tests search.
    PeerConnectionClientFactory factory{&pctest::recordLine};
    pctest::RecordingCallback callback;
    std::vector<PeerConnectionClient*> clients;
    std::vector<webrtc::DesktopCapturer::SourceId> selected;
};

}  // namespace

TEST_F(ClientTest, OfferOfEachStreamType) {
    // The purpose is the number the callback receives along with the offer. Type 11 has no
    // direction because its only section is a data section, which the loop leaves before looking
    // at direction, stream or codecs.
    const struct {
        int type;
        int purpose;
        std::vector<std::string> kinds;
        std::string direction;
    } cases[] = {
        {1, 0, {"audio", "video"}, "sendonly"}, {2, 0, {"audio", "video"}, "sendonly"},
        {10, 2, {"audio", "video"}, "sendrecv"}, {11, 1, {"application"}, ""},
        {3, 0, {"audio"}, "sendonly"},          {4, 0, {"audio"}, "sendonly"},
        {5, 0, {"audio"}, "sendonly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stream type " + std::to_string(c.type));
        {
            std::lock_guard<std::mutex> lock(callback.mutex);
            // Emptied for each case, so that exactly one offer can be demanded below.
            callback.offers.clear();
        }
        PeerConnectionClient* client = makeClient();
        const std::string sdp = offerOf(client, c.type);
        {
            std::lock_guard<std::mutex> lock(callback.mutex);
            ASSERT_EQ(callback.offers.size(), 1u);
            EXPECT_EQ(callback.offers[0].first, c.purpose);
        }
        auto sections = pctest::readSections(sdp);
        std::vector<std::string> kinds;
        for (const auto& s : sections) kinds.push_back(s.kind);
        EXPECT_EQ(kinds, c.kinds);
        for (const auto& s : sections) {
            EXPECT_TRUE(s.hasFingerprint) << "DTLS is on";
            if (s.kind == "application") continue;
            EXPECT_EQ(s.direction, c.direction) << s.kind;
            EXPECT_EQ(s.msidStreams, std::vector<std::string>{"stream_id"}) << s.kind;
            if (s.kind == "audio") {
                // Opus at 48 kHz first; the narrow-band codecs only for peers without it.
                ASSERT_FALSE(s.codecs.empty());
                EXPECT_EQ(s.codecs[0], "opus");
                EXPECT_NE(sdp.find(" opus/48000/2\r\n"), std::string::npos);
                for (const char* fallback : {"G722", "PCMU", "PCMA"})
                    EXPECT_NE(std::find(s.codecs.begin(), s.codecs.end(), fallback), s.codecs.end()) << fallback;
            }
            if (s.kind != "video") continue;
            std::set<std::string> codecs(s.codecs.begin(), s.codecs.end());
            // These carry retransmission and error correction, not pictures of their own. With
            // them removed, the set must hold H264 alone, so an extra video codec fails the test
            // as surely as a missing one.
            for (const char* helper : {"rtx", "red", "ulpfec", "flexfec-03"}) codecs.erase(helper);
            EXPECT_EQ(codecs, std::set<std::string>{"H264"});
            std::set<std::string> profiles(s.h264Profiles.begin(), s.h264Profiles.end());
            // Level 4.0: what the encoder makes of the 1920x1080 capture.
            EXPECT_EQ(profiles, (std::set<std::string>{"42e028", "640c28"}));
        }
        if (c.type == 11) {
            ASSERT_NE(client->dataChannel(), nullptr);
            EXPECT_EQ(client->dataChannel()->label(), "FileSharing");
            EXPECT_TRUE(client->dataChannel()->ordered());
            EXPECT_TRUE(client->dataChannel()->reliable());
            EXPECT_EQ(client->audioTrack(), nullptr);
        }
        if (c.kinds == std::vector<std::string>{"audio"}) {
            EXPECT_EQ(client->videoTrack(), nullptr);
            // For the types with sound only, this line is the expected outcome and not an error of
            // the run: the offer is still made, just without a video section.
            EXPECT_EQ(pctest::recordedContaining("create video device failed"), 1);
        }
        // The next case counts the same texts and expects exactly one, so lines of this case must
        // not carry over.
        pctest::clearRecorded();
        client->stopStreaming();
        deleteClient(client);
    }
}

TEST_F(ClientTest, StartTwiceKeepsOneConnectionAndAStoppedClientReportsNothing) {
    PeerConnectionClient* client = makeClient();
    offerOf(client, 3);
    // Holding a reference keeps the first connection alive after the client lets go of it. Its
    // closed state can then still be read, and its address cannot be reused by the second one,
    // which would make the comparison of pointers meaningless.
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> first(client->peerConnection());
    client->startStreaming();
    ASSERT_TRUE(pctest::waitUntil([&] {
        std::lock_guard<std::mutex> lock(callback.mutex);
        return callback.offers.size() == 2;
    }));
    EXPECT_NE(client->peerConnection(), first.get());
    EXPECT_EQ(first->signaling_state(), webrtc::PeerConnectionInterface::kClosed) << "closed before the second";

    client->stopStreaming();
    EXPECT_EQ(client->peerConnection(), nullptr);
    EXPECT_EQ(client->streamType(), 0);
    pctest::clearRecorded();
    client->startStreaming();  // stream type 0 now, and no callback registered
    // The end of the offer's creation is awaited in the log, as the callback gives no sign here.
    // Checking the count earlier would pass merely because the offer was not made yet.
    ASSERT_TRUE(pctest::waitForRecorded("OnSuccess--"));
    EXPECT_NE(client->peerConnection(), nullptr);
    std::lock_guard<std::mutex> lock(callback.mutex);
    EXPECT_EQ(callback.offers.size(), 2u) << "the new offer is made but not reported";
}

TEST_F(ClientTest, CandidatesGoUpAsCompactJsonAndLoopbackOnlyForALoopbackReceiver) {
    PeerConnectionClient* client = makeClient();
    offerOf(client, 3);
    ASSERT_TRUE(gatheringComplete(client));
    std::vector<std::pair<int, std::string>> candidates;
    {
        std::lock_guard<std::mutex> lock(callback.mutex);
        // Copied under the lock, so the checks below run without holding up the threads that
        // report candidates.
        candidates = callback.candidates;
    }
    bool loopbackSeen = false;
    ASSERT_FALSE(candidates.empty());
    for (const auto& [purpose, text] : candidates) {
        EXPECT_EQ(purpose, 0);
        auto json = nlohmann::json::parse(text);
        ASSERT_TRUE(json.is_object());
        EXPECT_EQ(json.size(), 3u);
        const std::string line = json["candidate"];
        // Built by hand because parsing would accept other key orders and spacing, while this text
        // must match exactly. Only the candidate line goes through the JSON library, for its
        // quoting.
        const std::string expected = "{\"candidate\":" + nlohmann::json(line).dump() +
                                     ",\"sdpMLineIndex\":0,\"sdpMid\":\"0\"}";
        EXPECT_EQ(text, expected) << "byte for byte";
        EXPECT_EQ(line.rfind("candidate:", 0), 0u);
        loopbackSeen = loopbackSeen || line.find(" 127.0.0.1 ") != std::string::npos;
    }
    EXPECT_TRUE(loopbackSeen) << "a receiver on 127.0.0.1 gets loopback candidates";

    // A receiver elsewhere: the loopback adapters stay ignored.
    {
        std::lock_guard<std::mutex> lock(callback.mutex);
        callback.candidates.clear();
    }
    client->stopStreaming();
    // Stopping dropped the registration and reset the stream type, so both are set again before
    // the second start; without the callback there would be no candidates to look at.
    client->registerCallback(&callback);
    client->setupTargetIp("192.0.2.7");
    pctest::clearRecorded();
    client->setStreamType(3, 0, false);
    client->startStreaming();
    ASSERT_TRUE(gatheringComplete(client));
    std::lock_guard<std::mutex> lock(callback.mutex);
    for (const auto& [purpose, text] : callback.candidates)
        EXPECT_EQ(text.find(" 127.0.0.1 "), std::string::npos) << text;
}

TEST_F(ClientTest, SetupIceTable) {
    pctest::FarPeer far;
    PeerConnectionClient* client = makeClient();
    // The answer must be in place first: until then candidates are kept, and the cases expecting
    // one to be applied would not see that line.
    negotiate(client, far);
    const std::string line = "candidate:1 1 udp 2122260223 127.0.0.2 50000 typ host generation 0";
    const std::string related = "candidate:2 1 udp 1686052607 198.51.100.4 50001 typ srflx raddr 127.0.0.2 rport 50000";
    const std::string v6 = "candidate:3 1 udp 2122262783 ::1 50002 typ host generation 0";
    const std::string applied = "setupIce--";
    const std::string notJson = "invalid ice =  ";
    const std::string shape = "setupIce candidate dropped";
    const std::string target = "retrun by not target ip";
    auto ice = [](const std::string& candidate, const std::string& extra = "") {
        return "{\"candidate\":\"" + candidate + "\",\"sdpMid\":\"0\",\"sdpMLineIndex\":0" + extra + "}";
    };
    // Each case names the log line of the branch it must end in. The index 4294967296 is 2 to the
    // power of 32: cut to 32 bits it would become 0, a valid index, and 0.5 would become 0 as
    // well, so both show that the number is checked before conversion. The address cases show that
    // the target is compared as a whole and with the candidate's own address, not searched for in
    // the text.
    const struct {
        const char* name;
        std::string targetIp;
        std::string text;
        std::string expected;
    } cases[] = {
        {"valid", "127.0.0.2", ice(line), applied},
        {"keys reordered, extra member", "127.0.0.2",
         "{\"sdpMLineIndex\":0,\"usernameFragment\":\"x\",\"sdpMid\":\"0\",\"candidate\":\"" + line + "\"}", applied},
        {"empty", "127.0.0.2", "", notJson},
        {"not JSON", "127.0.0.2", "candidate:1 1 udp", notJson},
        {"not an object", "127.0.0.2", "[\"" + line + "\"]", shape},
        {"a string", "127.0.0.2", "\"" + line + "\"", shape},
        {"sdpMid missing", "127.0.0.2", "{\"candidate\":\"" + line + "\",\"sdpMLineIndex\":0}", shape},
        {"candidate missing", "127.0.0.2", "{\"sdpMid\":\"0\",\"sdpMLineIndex\":0}", shape},
        {"index as text", "127.0.0.2", "{\"candidate\":\"" + line + "\",\"sdpMid\":\"0\",\"sdpMLineIndex\":\"0\"}", shape},
        {"index fractional", "127.0.0.2", "{\"candidate\":\"" + line + "\",\"sdpMid\":\"0\",\"sdpMLineIndex\":0.5}", shape},
        {"index too large", "127.0.0.2",
         "{\"candidate\":\"" + line + "\",\"sdpMid\":\"0\",\"sdpMLineIndex\":4294967296}", shape},
        {"mid a number", "127.0.0.2", "{\"candidate\":\"" + line + "\",\"sdpMid\":0,\"sdpMLineIndex\":0}", shape},
        {"target a prefix of another address", "127.0.0.2",
         ice("candidate:1 1 udp 2122260223 127.0.0.21 50000 typ host generation 0"), target},
        {"target only as related address", "127.0.0.2", ice(related), target},
        {"IPv6 candidate", "127.0.0.2", ice(v6), target},
        {"empty target passes every candidate", "", ice(v6), applied},
        {"a line that does not parse", "", ice("candidate:garbage"), "Failed to apply the received candidate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One negotiated client serves all cases, so the target is set anew each time, including
        // to the empty string, which switches the filter off.
        client->setupTargetIp(c.targetIp);
        pctest::clearRecorded();
        client->setupIce(c.text);
        EXPECT_EQ(pctest::recordedContaining(c.expected), 1);
        // A refused candidate must not also log the success line, which would mean that it was
        // reported and then applied anyway.
        if (c.expected != applied) {
            EXPECT_EQ(pctest::recordedContaining(applied), 0);
        }
    }
}

// The receiver's candidates travel in notifications of their own and may come before its answer:
// they are kept, and go in with the answer, not dropped.
TEST_F(ClientTest, CandidatesBeforeTheAnswerAreKeptAndGoInWithIt) {
    pctest::FarPeer far;
    PeerConnectionClient* client = makeClient();
    // With no target, the far peer's candidates pass whatever address they carry, so the filter
    // cannot be the cause of a missing one.
    client->setupTargetIp("");
    const std::string answer = far.answer(offerOf(client, 3));
    ASSERT_FALSE(answer.empty());
    ASSERT_TRUE(far.waitForCandidates(1));
    // A snapshot: the far peer may go on gathering, but only the candidates listed here are handed
    // over, which makes their number the exact count expected later.
    const std::vector<std::string> early = far.candidatesJson();
    // True is returned for a candidate that is merely kept, so the caller cannot tell from the
    // result whether it has been applied.
    for (const auto& candidate : early) EXPECT_TRUE(client->setupIce(candidate)) << candidate;
    EXPECT_EQ(pctest::recordedContaining("Failed to apply the received candidate"), 0);

    ASSERT_TRUE(client->setupSdp(answer));
    // Counts what the engine itself holds for the first section, not what the client logged.
    // Before the answer is set there is no remote description, and that counts as zero.
    auto remoteCandidates = [&] {
        const auto pc = client->peerConnection();
        const webrtc::SessionDescriptionInterface* remote = pc ? pc->remote_description() : nullptr;
        return remote ? remote->candidates(0)->count() : size_t(0);
    };
    EXPECT_TRUE(pctest::waitUntil([&] { return remoteCandidates() == early.size(); })) << remoteCandidates();
    EXPECT_EQ(pctest::recordedContaining("Failed to apply the received candidate"), 0);
    // One that comes after the answer goes in at once.
    const std::string late = "{\"candidate\":\"candidate:9 1 udp 2122260223 127.0.0.1 50009 typ host\",\"sdpMid\":\"0\","
                             "\"sdpMLineIndex\":0}";
    EXPECT_TRUE(client->setupIce(late));
    // Read without waiting, unlike the count above: with the answer set, the candidate is in the
    // description by the time setupIce returns.
    EXPECT_EQ(remoteCandidates(), early.size() + 1);
}

// The loop-back test path: its own offer set as its answer is refused by the engine (an answer must
// not offer both DTLS roles, and DTLS cannot be turned off), so it never connects, and says so as a
// failed connection; nothing of its negotiation goes up.
TEST_F(ClientTest, LoopModeNeverConnectsAndReportsTheFailure) {
    PeerConnectionClient* client = makeClient();
    client->setStreamType(3, 0, true);
    ASSERT_TRUE(client->startStreaming());
    EXPECT_TRUE(pctest::waitUntil([&] {
        // The second number of a recorded pair is the connection state: 4 is failed, and 2, looked
        // for at the end of the test, is connected.
        std::lock_guard<std::mutex> lock(callback.mutex);
        return std::find(callback.states.begin(), callback.states.end(), std::make_pair(0, 4)) != callback.states.end();
    })) << "the failed state";
    EXPECT_TRUE(pctest::waitForRecorded("OnFailure Set SDP Fail, ERROR:("));
    EXPECT_EQ(pctest::recordedContaining("OnSuccess loop mode"), 1);
    // Only when gathering is over does an empty candidate list prove that they were held back;
    // before that it could just be too early for one.
    EXPECT_TRUE(pctest::waitUntil([&] {
        return client->peerConnection()->ice_gathering_state() == webrtc::PeerConnectionInterface::kIceGatheringComplete;
    }));
    std::lock_guard<std::mutex> lock(callback.mutex);
    EXPECT_TRUE(callback.offers.empty());
    EXPECT_TRUE(callback.candidates.empty());
    EXPECT_EQ(std::count(callback.states.begin(), callback.states.end(), std::make_pair(0, 2)), 0) << "never connected";
}

TEST_F(ClientTest, SetupSdpRefusesWhatItCannotUseAndMasksThePassword) {
    PeerConnectionClient* client = makeClient();
    client->setupSdp("v=0\r\n");  // before any connection
    EXPECT_EQ(pctest::recordedContaining("Can't parse received session description message. SdpParseError was: "), 1);

    pctest::FarPeer far;
    const std::string offer = offerOf(client, 3);

    for (const char* garbage : {"", "not an sdp at all", "v=0\r\nm=audio\r\n"}) {
        pctest::clearRecorded();
        client->setupSdp(garbage);
        // Text that does not parse is refused within the call, so the line is looked for at once.
        // The missing closing line of setupSdp shows that the call returned early.
        EXPECT_EQ(pctest::recordedContaining("Can't parse received session description message. SdpParseError was: "), 1)
            << garbage;
        EXPECT_EQ(pctest::recordedContaining("setupSdp--"), 0);
    }

    // An answer that does not fit the offer (another connection's, with two sections for one).
    pctest::FarPeer other;
    PeerConnectionClient* video = makeClient();
    const std::string otherAnswer = other.answer(offerOf(video, 1));
    ASSERT_FALSE(otherAnswer.empty());
    pctest::clearRecorded();
    client->setupSdp(otherAnswer);
    // This answer parses, so the refusal comes later from the engine and has to be waited for. The
    // client must survive it: the fitting answer is applied below to the same connection.
    EXPECT_TRUE(pctest::waitForRecorded("OnFailure Set SDP Fail, ERROR:("));

    // The answer that fits. Neither side's ICE password reaches the log, in any of the forms the
    // client and the engine write it in.
    const std::string answer = far.answer(offer);
    pctest::clearRecorded();
    client->setupSdp(answer);
    ASSERT_TRUE(pctest::waitForRecorded("OnSuccess Set SDP success"));
    EXPECT_EQ(pctest::recordedContaining("setupSdp--"), 1);
    EXPECT_EQ(pctest::recordedContaining("a=ice-pwd:******"), 1);
    // The engine's line about a gathered candidate is one of the places where a password could
    // appear, so the search waits until such a line exists.
    ASSERT_TRUE(pctest::waitForRecorded("Gathered candidate: Cand["));
    auto passwordOf = [](const std::string& sdp) {
        const auto at = sdp.find("a=ice-pwd:");
        // The prefix is 10 characters long, so the password starts at that offset and runs to the
        // carriage return: with the prefix at 100 and the return at 134, 24 characters are taken.
        return at == std::string::npos ? std::string("missing") : sdp.substr(at + 10, sdp.find('\r', at) - at - 10);
    };
    for (const std::string& password : {passwordOf(answer), passwordOf(offer)}) {
        // ICE passwords have at least 22 characters. The check also stops the test when the
        // extraction gave "missing", a text whose absence from the log would prove nothing.
        ASSERT_GE(password.size(), 22u);
        for (const auto& line : pctest::recorded()) EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
    }
}

TEST_F(ClientTest, ScreenIndexOnAScriptedList) {
    // For screens the number is a position in the list, not an identifier: index 1 of 7 and 9
    // selects 9, while -1 and 5 lie outside and fall back to the first, 7. With no screens the
    // offer is still made, without video.
    const struct {
        std::vector<webrtc::DesktopCapturer::SourceId> screens;
        int index;
        int chosen;  // -100: no screen, no video
    } cases[] = {
        {{7, 9}, 1, 9}, {{7, 9}, 0, 7}, {{7, 9}, -1, 7}, {{7, 9}, 5, 7}, {{7}, 1, 7}, {{}, 0, -100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + " of " + std::to_string(c.screens.size()));
        selected.clear();
        pctest::clearRecorded();
        PeerConnectionClient* client = makeClient(c.screens);
        offerOf(client, 1, c.index);
        if (c.chosen == -100) {
            EXPECT_EQ(client->videoTrack(), nullptr);
            EXPECT_TRUE(selected.empty());
            EXPECT_EQ(pctest::recordedContaining("create video device failed"), 1);
        } else {
            EXPECT_NE(client->videoTrack(), nullptr);
            EXPECT_EQ(selected, std::vector<webrtc::DesktopCapturer::SourceId>{c.chosen});
            // After the start the client reports the identifier it resolved, no longer the index
            // it was given: 1 went in and 9 comes out.
            EXPECT_EQ(client->windowId(), c.chosen);
            ASSERT_NE(client->desktopCapturer(), nullptr);
            EXPECT_EQ(client->desktopCapturer()->GetWindowId(), c.chosen);
        }
        client->stopStreaming();
        deleteClient(client);
    }
    // A window: its identifier as given, no screen list read.
    selected.clear();
    // The scripted list is empty, so a lookup in it would find nothing and leave the client
    // without video; the selection of 1234 shows that the number went straight through.
    PeerConnectionClient* window = makeClient({});
    offerOf(window, 2, 1234);
    EXPECT_EQ(selected, std::vector<webrtc::DesktopCapturer::SourceId>{1234});
    EXPECT_EQ(pctest::recordedContaining("mWindowId = 1234"), 1);
}

TEST_F(ClientTest, DeletingALiveClientClosesItsConnectionAndNoLateAnswerReachesIt) {
    PeerConnectionClient* client = makeClient();
    offerOf(client, 3);
    // This reference outlives the client, so the state of the connection can be examined after the
    // deletion. Closing must therefore come from the client and not from the last release.
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> connection(client->peerConnection());
    deleteClient(client);  // without stopStreaming
    EXPECT_EQ(connection->signaling_state(), webrtc::PeerConnectionInterface::kClosed);
    connection = nullptr;

    // Clients that go while their offer and a statistics request are on the way.
    for (int i = 0; i < 10; ++i) {
        PeerConnectionClient* shortLived = makeClient();
        // Even rounds use a sound connection and odd rounds a data channel, so both kinds are
        // deleted in mid-start.
        shortLived->setStreamType(i % 2 ? 11 : 3, 0, false);
        shortLived->startStreaming();
        shortLived->getStats();
        deleteClient(shortLived);
    }
    // Statistics delivered while a client still lived are fine; none may come after. A request of
    // a living client goes through the same threads behind them.
    size_t before;
    {
        std::lock_guard<std::mutex> lock(callback.mutex);
        before = callback.stats.size();
    }
    PeerConnectionClient* last = makeClient();
    last->setStreamType(3, 0, false);
    last->startStreaming();
    last->getStats();
    ASSERT_TRUE(pctest::waitUntil([&] {
        std::lock_guard<std::mutex> lock(callback.mutex);
        return callback.stats.size() > before;
    }));
    std::lock_guard<std::mutex> lock(callback.mutex);
    // With 4 reports before, exactly 5 are expected: a sixth could only come from a client already
    // deleted.
    EXPECT_EQ(callback.stats.size(), before + 1) << "only the living client's statistics";
    ASSERT_FALSE(callback.stats.back().empty());
    EXPECT_EQ(callback.stats.back().front(), '[');
}
