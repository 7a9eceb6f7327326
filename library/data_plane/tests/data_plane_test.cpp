// The facade's operations against a real factory and real clients (no sound server, no display
// needed): which client each operation reaches, its results and its exact lines.
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>

#include "data_plane/data_plane.h"
#include "data_plane_test_support.h"
#include "peer_connection/peer_connection_client.h"
#include "peer_connection/peer_connection_client_factory.h"
#include "peer_test_support.h"

using CommonDataPlane::DataPlane;
using CommonDataPlane::DataPlanePCType;
using DataPlaneWebrtc::PeerConnectionClient;
using Lines = std::vector<std::string>;

namespace {

// Fixture for tests that judge the facade by its return values, by its clients' state and by the
// log lines kept in the shared recorder. The recorder outlives a single facade, so a test clears
// it right before the call it wants to look at; otherwise lines from earlier steps would end up in
// an exact comparison.
class FacadeTest : public testing::Test {
protected:
    void SetUp() override {
        pctest::noSoundServer();
        pctest::clearRecorded();
    }
    // A facade as the session controller sets one up.
    std::unique_ptr<DataPlane> initialised() {
        // Held by pointer so that a test can destroy the facade at a chosen moment with reset()
        // and look at the lines its destructor leaves. The recorder is emptied after init, so the
        // constructor's and init's own lines do not show up in later exact comparisons.
        auto facade = std::make_unique<DataPlane>(&pctest::recordLine);
        facade->init();
        pctest::clearRecorded();
        return facade;
    }
    // Joins the lines whose format differs from their text, that is, those logged with arguments.
    // The facade hands over finished text as the format, so its own lines drop out here. No
    // separator is put between lines, which makes the result fit for substring searches but not
    // for counting lines.
    static std::string engineLines() {
        std::string all;
        for (const auto& line : pctest::recorded())
            if (line.format != line.text) all += line.text;
        return all;
    }
};

TEST_F(FacadeTest, SetupStreamingConfiguresTheClientTheStreamTypeSelects) {
    auto facade = initialised();
    ASSERT_TRUE(facade->open(CommonDataPlane::kStreaming));
    ASSERT_TRUE(facade->open(CommonDataPlane::kModeration));
    PeerConnectionClient* streaming = facade->clientForTesting(CommonDataPlane::kStreaming);
    PeerConnectionClient* moderation = facade->clientForTesting(CommonDataPlane::kModeration);
    ASSERT_NE(streaming, nullptr);
    ASSERT_NE(moderation, nullptr);

    // The last column is the type the client must hold afterwards. Types 0, 1 and 2 pass
    // unchanged, 11 goes to the moderation client, and the values -1, 5 and 12 all arrive at the
    // streaming client as 1. Loop mode is given both ways, yet the client must end with it off
    // each time.
    const struct {
        int streamType, windowId;
        bool loopMode;
        DataPlanePCType purpose;
        int clientType;
    } cases[] = {
        {5, 7, true, CommonDataPlane::kStreaming, 1},   {-1, 3, false, CommonDataPlane::kStreaming, 1},
        {0, 0, false, CommonDataPlane::kStreaming, 0},  {2, 1234, true, CommonDataPlane::kStreaming, 2},
        {1, 1, false, CommonDataPlane::kStreaming, 1},  {12, 2, false, CommonDataPlane::kStreaming, 1},
        {11, 0, true, CommonDataPlane::kModeration, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stream type " + std::to_string(c.streamType));
        // Both clients primed with a loop-back configuration the facade must turn off.
        streaming->setStreamType(99, 99, true);
        // 98 and 99 occur in no row, so a client still holding one of them was not configured by
        // the call. For the row with type 11, moderation goes from 98 to 11 while streaming stays
        // at 99.
        moderation->setStreamType(98, 98, true);
        pctest::clearRecorded();
        facade->setupStreaming(c.streamType, c.windowId, c.loopMode);
        EXPECT_EQ(dptest::facadeLines(), (Lines{"setupStreaming++", "setupStreaming--"}));
        PeerConnectionClient* chosen = c.purpose == CommonDataPlane::kStreaming ? streaming : moderation;
        PeerConnectionClient* other = chosen == streaming ? moderation : streaming;
        EXPECT_EQ(chosen->streamType(), c.clientType);
        EXPECT_EQ(chosen->windowId(), c.windowId);
        EXPECT_FALSE(chosen->loopMode());
        EXPECT_TRUE(other->loopMode()) << "the other client is not touched";
        // The bound of 98 covers both priming values, so one check serves whichever client is the
        // other one in this row.
        EXPECT_GE(other->streamType(), 98);
    }

    // A meeting with no meeting client: the line, and no other client touched.
    streaming->setStreamType(3, 5, false);
    // Type 10 selects the meeting purpose, which has not been opened yet. The streaming client was
    // just given 3 and 5, so a fallback to it would show as 10 and 9 in the checks below.
    pctest::clearRecorded();
    facade->setupStreaming(10, 9, false);
    EXPECT_EQ(dptest::facadeLines(),
              (Lines{"setupStreaming++", "++++mPeerConnectionClient is null++++", "setupStreaming--"}));
    EXPECT_EQ(streaming->streamType(), 3);
    EXPECT_EQ(streaming->windowId(), 5);
    ASSERT_TRUE(facade->open(CommonDataPlane::kMeeting));
    // The same call as before, now with a meeting client present: it keeps type 10 as given, and
    // streaming still holds 3.
    facade->setupStreaming(10, 9, false);
    EXPECT_EQ(facade->clientForTesting(CommonDataPlane::kMeeting)->streamType(), 10);
    EXPECT_EQ(streaming->streamType(), 3);
}

TEST_F(FacadeTest, SetupResultsAndLines) {
    auto facade = initialised();
    ASSERT_TRUE(facade->open(CommonDataPlane::kStreaming));
    const std::string empty, text = "v=0", candidate = "{}";
    // Parameter type 0 carries a candidate and 1 an answer. Each row expects false, so the lines
    // tell the cases apart: a call turned down by the facade itself ends without "setup--", while
    // one handed to the client and refused there has the closing line.
    const struct {
        const char* name;
        DataPlanePCType purpose;
        int parameterType;
        const std::string* data;
        bool result;
        Lines lines;
        const char* clientLine;  // what the client logs once it has the text; null: not reached
    } cases[] = {
        {"null text", CommonDataPlane::kStreaming, 0, nullptr, false, {"setup++", "Data is null, return"}, nullptr},
        {"null text, answer", CommonDataPlane::kStreaming, 1, nullptr, false, {"setup++", "Data is null, return"}, nullptr},
        {"parameter type 2", CommonDataPlane::kStreaming, 2, &text, false, {"setup++", "Unknown Parameter Type"}, nullptr},
        {"parameter type -1", CommonDataPlane::kStreaming, -1, &text, false, {"setup++", "Unknown Parameter Type"}, nullptr},
        // Handed to the client, which cannot use them: the caller hears so.
        {"empty answer", CommonDataPlane::kStreaming, 1, &empty, false, {"setup++", "setup--"},
         "Can't parse received session description message"},
        {"empty candidate", CommonDataPlane::kStreaming, 0, &empty, false, {"setup++", "setup--"},
         "invalid ice =  "},
        {"a candidate of the wrong shape", CommonDataPlane::kStreaming, 0, &candidate, false, {"setup++", "setup--"},
         "AddIceCandidate mTargetIp = "},
        {"purpose without a client", CommonDataPlane::kMeeting, 1, &text, false,
         {"setup++", "setup no peer connection client for the purpose, return"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pctest::clearRecorded();
        EXPECT_EQ(facade->setup(c.purpose, c.parameterType, c.data), c.result);
        EXPECT_EQ(dptest::facadeLines(), c.lines);
        const std::string engine = engineLines();
        // A row with a client line proves the text got as far as the client. The other rows check
        // the opposite, that neither of the client's two entry lines was logged with arguments.
        if (c.clientLine) {
            EXPECT_NE(engine.find(c.clientLine), std::string::npos) << engine;
        } else {
            EXPECT_EQ(engine.find("setupIce++"), std::string::npos);
            EXPECT_EQ(engine.find("setupSdp++"), std::string::npos);
        }
    }
}

TEST_F(FacadeTest, OperationsOnAPurposeWithoutAClientOnlyLog) {
    auto facade = initialised();
    const DataPlanePCType purpose = CommonDataPlane::kMeeting;
    // Each call is wrapped to give true for the expected outcome, so one check fits all rows. That
    // is why start is negated, and why the operations without a result simply return true.
    const struct {
        const char* name;
        std::function<bool()> call;
    } cases[] = {
        {"close", [&] { return facade->close(purpose); }},
        // Nothing was started: not a success.
        {"start", [&] { return !facade->start(purpose); }},
        {"stop", [&] { return facade->stop(purpose); }},
        {"pause", [&] { facade->pause(purpose); return true; }},
        {"resume", [&] { facade->resume(purpose); return true; }},
        {"suspend", [&] { facade->suspend(purpose); return true; }},
        {"continue", [&] { facade->continueStreaming(purpose); return true; }},
        {"getStats", [&] { facade->getStats(purpose); return true; }},
    };
    for (int round = 0; round < 2; ++round) {
        // Round 1: the purpose was opened and closed, so its entry holds no client; close twice.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (round ? " after close" : " never opened"));
            pctest::clearRecorded();
            EXPECT_TRUE(c.call());
            // The expected pair is built from the row's name, so the name has to be the word the
            // facade logs. For continueStreaming that is "continue", not the method's own name.
            EXPECT_EQ(dptest::facadeLines(), (Lines{std::string(c.name) + "++", std::string(c.name) + "--"}));
            const std::string engine = engineLines();
            // These are fragments rather than whole names: "Streaming++" matches both
            // startStreaming++ and stopStreaming++, so one search covers several client calls.
            for (const char* clientCall : {"Streaming++", "Projection++", "getStats++", "deletePeerConnectionClient++"})
                EXPECT_EQ(engine.find(clientCall), std::string::npos) << engine;
        }
        // Leaves the purpose opened and closed for the next round. A lookup must then give null,
        // as a pointer to the deleted client would make the second round's calls reach freed
        // memory.
        ASSERT_TRUE(facade->open(purpose));
        ASSERT_TRUE(facade->close(purpose));
        EXPECT_EQ(facade->clientForTesting(purpose), nullptr);
    }
}

// The facade keeps one address for all purposes and passes it to a client when that client is
// opened. Setting another address later affects only clients opened from then on, so here
// streaming keeps the first address and moderation gets the second.
TEST_F(FacadeTest, TheAddressReachesAClientAtItsOpen) {
    auto facade = initialised();
    facade->setupTargetIp(CommonDataPlane::kMeeting, "192.0.2.1");  // the purpose is not read
    ASSERT_TRUE(facade->open(CommonDataPlane::kStreaming));
    facade->setupTargetIp(CommonDataPlane::kStreaming, "192.0.2.2");
    ASSERT_TRUE(facade->open(CommonDataPlane::kModeration));
    const std::string candidate = "{}";  // parses: the client logs its address before it refuses
    const struct {
        DataPlanePCType purpose;
        const char* address;
    } cases[] = {{CommonDataPlane::kStreaming, "192.0.2.1"}, {CommonDataPlane::kModeration, "192.0.2.2"}};
    for (const auto& c : cases) {
        pctest::clearRecorded();
        EXPECT_FALSE(facade->setup(c.purpose, 0, &candidate));
        // The comparison is made on the end of the line, so a longer address that merely starts
        // with the same digits does not count as a match.
        const std::string line = std::string("AddIceCandidate mTargetIp = ") + c.address;
        int found = 0;
        for (const auto& recorded : pctest::recorded()) found += recorded.text.ends_with(line) ? 1 : 0;
        EXPECT_EQ(found, 1) << engineLines();
    }
}

TEST_F(FacadeTest, OpenWithoutAFactoryTouchesNothing) {
    // Built directly instead of through initialised(), because the first pass needs a facade on
    // which init has never run.
    DataPlane facade(&pctest::recordLine);
    for (const char* when : {"before init", "after deinit"}) {
        SCOPED_TRACE(when);
        pctest::clearRecorded();
        EXPECT_FALSE(facade.open(CommonDataPlane::kStreaming));
        EXPECT_EQ(dptest::facadeLines(), (Lines{"open++", "open without a peer connection factory, return"}));
        EXPECT_EQ(facade.clientForTesting(CommonDataPlane::kStreaming), nullptr);
        const std::string answer = "v=0";
        EXPECT_FALSE(facade.setup(CommonDataPlane::kStreaming, 1, &answer));
        EXPECT_FALSE(facade.start(CommonDataPlane::kStreaming));
        // Moves the facade into the state for the second pass: a factory is made and deleted
        // again. The same expectations then have to hold after deinit as they did before init.
        facade.init();
        facade.deinit();
    }
}

TEST_F(FacadeTest, InitTwiceKeepsTheFactoryAndDeinitTwiceDeletesItOnce) {
    auto facade = initialised();
    auto* factory = facade->factoryForTesting();
    ASSERT_NE(factory, nullptr);
    // The factory must be the very same object after a second init, because clients already made
    // belong to it. The recorder was emptied by initialised(), so the lines compared below come
    // from this call alone.
    facade->init();
    EXPECT_EQ(facade->factoryForTesting(), factory);
    EXPECT_EQ(dptest::facadeLines(), (Lines{"init++", "init the peer connection factory exists already, kept", "init--"}));
    pctest::clearRecorded();
    facade->deinit();
    facade->deinit();
    EXPECT_EQ(dptest::facadeLines(), (Lines{"deinit++", "deinit--", "deinit++", "deinit--"}));
    // Counted over both deinit calls: the first deletes the factory, the second finds none and
    // still logs its two lines.
    EXPECT_EQ(pctest::recordedContaining("~PeerConnectionClientFactory++"), 1);
    EXPECT_EQ(facade->factoryForTesting(), nullptr);
    pctest::clearRecorded();
    // The destructor runs deinit as well, here for the third time, so its lines appear again
    // although there is nothing left to delete.
    facade.reset();
    EXPECT_EQ(dptest::facadeLines(), (Lines{"~dataplane_interface()", "deinit++", "deinit--"}));
}

TEST_F(FacadeTest, ASecondOpenStopsAndDeletesTheEarlierClient) {
    auto facade = initialised();
    ASSERT_TRUE(facade->open(CommonDataPlane::kModeration));
    facade->setupStreaming(11, 0, false);
    ASSERT_TRUE(facade->start(CommonDataPlane::kModeration));
    PeerConnectionClient* first = facade->clientForTesting(CommonDataPlane::kModeration);
    // A reference of the test's own keeps the connection object alive after the second open has
    // deleted its client. Without it the signaling state could not be read afterwards.
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> connection(first->peerConnection());
    ASSERT_NE(connection, nullptr);
    pctest::clearRecorded();
    ASSERT_TRUE(facade->open(CommonDataPlane::kModeration));
    // Only checked for being there, not for differing from the first client: the allocator may
    // give the new client the address just freed, so comparing pointers would prove nothing.
    EXPECT_NE(facade->clientForTesting(CommonDataPlane::kModeration), nullptr);
    EXPECT_EQ(connection->signaling_state(), webrtc::PeerConnectionInterface::kClosed);
    EXPECT_EQ(pctest::recordedContaining("~PeerConnectionClient--"), 1);
    EXPECT_EQ(dptest::facadeLines(), (Lines{"open++", "open the purpose's earlier client is stopped and deleted", "open--"}));
}

TEST_F(FacadeTest, DeinitAndDestructionCloseThePurposesStillOpen) {
    for (bool byDestruction : {false, true}) {
        SCOPED_TRACE(byDestruction ? "destruction" : "deinit");
        auto facade = initialised();
        // The type must match the purpose, since setupStreaming chooses the client by type alone:
        // 3 configures the streaming client and 11 the moderation client.
        for (auto [purpose, type] : {std::pair{CommonDataPlane::kStreaming, 3}, std::pair{CommonDataPlane::kModeration, 11}}) {
            ASSERT_TRUE(facade->open(purpose));
            facade->setupStreaming(type, 0, false);
            ASSERT_TRUE(facade->start(purpose));
            ASSERT_NE(facade->clientForTesting(purpose)->peerConnection(), nullptr);
        }
        pctest::clearRecorded();
        if (byDestruction)
            facade.reset();
        else
            facade->deinit();
        // Each connection is closed and each client deleted while the engine's threads still run
        // (the engine objects cannot be looked at afterwards: their threads are gone).
        const auto lines = pctest::recorded();
        std::vector<std::string> order;
        // Reduces the record to the four marks, in the order they were logged, so that other lines
        // in between do not disturb the comparison.
        for (const auto& line : lines)
            for (const char* mark : {"stopStreaming--", "deletePeerConnection--", "~PeerConnectionClient--",
                                     "~PeerConnectionClientFactory++"})
                if (line.text.find(mark) != std::string::npos) order.push_back(mark);
        // The connection's deletion ends before the stop does because it happens inside the stop.
        // The client's destructor comes last.
        const std::vector<std::string> oneClient = {"deletePeerConnection--", "stopStreaming--", "~PeerConnectionClient--"};
        // Two clients give the same three marks twice, one client completely before the next,
        // followed by the factory: seven entries in all. A factory mark any earlier would mean a
        // client outlived the factory that made it.
        std::vector<std::string> expected = oneClient;
        expected.insert(expected.end(), oneClient.begin(), oneClient.end());
        expected.push_back("~PeerConnectionClientFactory++");
        EXPECT_EQ(order, expected);
        // After reset() the pointer is null, so the lookup is made only in the pass that called
        // deinit.
        if (facade) {
            EXPECT_EQ(facade->clientForTesting(CommonDataPlane::kStreaming), nullptr);
        }
    }
}

// As the session controller does: statistics every few seconds from a short-lived thread, while the
// purpose is stopped, closed and opened again on another.
TEST_F(FacadeTest, StatisticsFromShortLivedThreadsWhileThePurposeIsClosed) {
    auto facade = initialised();
    dptest::RecordingDataPlaneCallback callback;
    facade->registercallback(&callback);
    std::atomic<bool> done{false};
    std::atomic<int> requests{0};
    // Asks without pause, so requests fall before, during and after each open, start, stop and
    // close of the main thread. A request that finds no client only logs.
    std::thread poller([&] {
        while (!done) {
            // Joined at once, so each request comes from a fresh thread and at most one such
            // thread exists at a time.
            std::thread([&] { facade->getStats(CommonDataPlane::kStreaming); }).join();
            ++requests;
        }
    });
    for (int round = 0; round < 15; ++round) {
        ASSERT_TRUE(facade->open(CommonDataPlane::kStreaming));
        facade->setupStreaming(3, 0, false);
        facade->start(CommonDataPlane::kStreaming);
        facade->stop(CommonDataPlane::kStreaming);
        facade->close(CommonDataPlane::kStreaming);
    }
    // Has to come before the join, because the poller leaves its loop only when it sees this flag.
    done = true;
    poller.join();
    EXPECT_GT(requests.load(), 0);
    // And a purpose opened afterwards answers as before.
    ASSERT_TRUE(facade->open(CommonDataPlane::kStreaming));
    facade->setupStreaming(3, 0, false);
    facade->start(CommonDataPlane::kStreaming);
    // Rounds above may already have delivered reports, so the wait is for more than the present
    // number and not for a fixed one.
    const size_t before = callback.stats().size();
    facade->getStats(CommonDataPlane::kStreaming);
    EXPECT_TRUE(callback.waitFor([&] { return callback.stats().size() > before; }));
    // The callback was declared after the facade and is therefore destroyed first. Unregistering
    // it keeps the facade from calling an object that is gone.
    facade->registercallback(nullptr);
}

TEST_F(FacadeTest, LineFormWithAndWithoutALogFunction) {
    {
        DataPlane facade(&pctest::recordLine);
        facade.registercallback(nullptr);
    }
    // With a log function the line has the bare file name and a colon after the bracket. The line
    // number is matched but not captured, so edits that shift lines in the source do not break
    // this test.
    const std::regex withFunction(R"(\(data_plane\.cpp:[0-9]+\): (.*))");
    const Lines expected = {"dataplane_interface()", "registercallback++", "registercallback--",
                            "~dataplane_interface()", "deinit++", "deinit--"};
    Lines texts;
    for (const auto& line : pctest::recorded()) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line.text, match, withFunction)) << line.text;
        EXPECT_EQ(line.format, line.text) << "the finished line is the format, with no further argument";
        texts.push_back(match[1]);
    }
    EXPECT_EQ(texts, expected);

    pctest::clearRecorded();
    // Without a log function the lines go to standard output. The capture starts before the facade
    // is built and ends after the inner block, so the constructor's and destructor's lines are
    // both in it.
    testing::internal::CaptureStdout();
    {
        DataPlane facade(nullptr);
        facade.registercallback(nullptr);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // This form has the path from the library directory and no colon after the bracket. The path
    // is a group of its own, which makes the message group 2 here instead of 1.
    const std::regex withoutFunction(R"(\((library/data_plane/data_plane\.cpp):[0-9]+\) (.*))");
    std::istringstream lines(out);
    std::string line;
    texts.clear();
    while (std::getline(lines, line)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, withoutFunction)) << line;
        texts.push_back(match[2]);
    }
    EXPECT_EQ(texts, expected);
    // getline accepts a last line with no line end, so the final newline is checked on the raw
    // text.
    EXPECT_EQ(out.back(), '\n');
    EXPECT_TRUE(pctest::recorded().empty());
}

}  // namespace
