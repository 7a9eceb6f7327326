// The camera feed service with real clients on its Unix socket.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <set>

#include "../linux/camera_feed_client.h"
#include "../linux/seqpacket_camera_controller.h"
#include "platform/factories.h"
#include "testing/processes.h"
#include "fake_video_devices.h"
#include "recorded_log.h"
#include "x_test_support.h"

using namespace SenderSystem;
using namespace std::chrono_literals;

namespace {

using platformtest::recordLine;

size_t logged(const std::string& line) { return platformtest::recordedCount(line); }

// A small I420 picture whose every byte says which plane, row and column it is.
struct TestPicture {
    // Chroma planes round up, so 33x17 has chroma planes of 17x9. With seed 9, plane 1, row 2,
    // column 3 holds 9 + 50 + 14 + 3 = 76. The padding keeps 0xEE, so a copy that ignores the
    // strides gives different pixels.
    TestPicture(int w, int h, uint8_t seed) : width(w), height(h) {
        int cw = (w + 1) / 2, ch = (h + 1) / 2;
        const int widths[3] = {w, cw, cw};
        const int heights[3] = {h, ch, ch};
        for (int p = 0; p < 3; ++p) {
            strides[p] = widths[p] + 3;  // padded rows, as decoders hand them out
            data[p].resize(static_cast<size_t>(strides[p]) * heights[p], 0xEE);
            for (int y = 0; y < heights[p]; ++y) {
                for (int x = 0; x < widths[p]; ++x) data[p][y * strides[p] + x] = static_cast<uint8_t>(seed + p * 50 + y * 7 + x);
            }
        }
    }
    // The frame borrows the picture's memory, so the picture has to outlive each use of the frame.
    CameraFrame frame() {
        CameraFrame f;
        f.width = width;
        f.height = height;
        for (int p = 0; p < 3; ++p) {
            f.planes[p] = data[p].data();
            f.strides[p] = strides[p];
        }
        return f;
    }
    // The same picture packed without padding, as the client receives it.
    std::vector<uint8_t> packed() const {
        // For 33x17 this gives 33 * 17 + 2 * 17 * 9 = 867 bytes.
        std::vector<uint8_t> out;
        int cw = (width + 1) / 2, ch = (height + 1) / 2;
        const int widths[3] = {width, cw, cw};
        const int heights[3] = {height, ch, ch};
        for (int p = 0; p < 3; ++p) {
            for (int y = 0; y < heights[p]; ++y) {
                out.insert(out.end(), data[p].begin() + y * strides[p], data[p].begin() + y * strides[p] + widths[p]);
            }
        }
        return out;
    }
    int width, height;
    int strides[3];
    std::vector<uint8_t> data[3];
};

// Gives each test its own runtime folder and an empty log, so the socket path is free at the start
// and line counts cover one test. Controllers are locals of the test bodies and so are gone before
// the folder member is.
class CameraFeed : public testing::Test {
protected:
    void SetUp() override {
        platformtest::clearRecordedLines();
        // Has to happen before a controller is initialised, because the service looks for its
        // folder through this variable. Tests that change it need not restore it, as the next
        // SetUp sets it again.
        setenv("XDG_RUNTIME_DIR", mRuntime.path().c_str(), 1);
        mPath = mRuntime.path() + "/com.vorune.pindrel.server";
    }
    std::unique_ptr<SeqPacketCameraController> started(std::chrono::milliseconds budget = 1000ms) {
        // Tests pass a short budget to have a slow client dropped and a very long one to rule that
        // out. Success of init is not asserted here, because one test starts a service that must
        // fail.
        auto controller = std::make_unique<SeqPacketCameraController>(recordLine, budget);
        controller->init();
        return controller;
    }
    // A client that has sent the connect message and is counted by the service.
    std::unique_ptr<CameraFeedClient> client(SeqPacketCameraController& controller) {
        size_t before = controller.server()->clientCount();  // before the service can see the new one
        auto c = std::make_unique<CameraFeedClient>();
        EXPECT_TRUE(c->connectTo(mPath));
        EXPECT_TRUE(c->send(CAMERA_MSG_CONNECT));
        // The connect message is handled on the service's side some time after send returns. A
        // frame published before that would miss this client, so the helper waits until the client
        // is counted.
        waitForClients(controller, before + 1);
        return c;
    }
    // Waits for exactly this count, not for at least this many. On a timeout the expectation after
    // the loop reports the count it found, and the test goes on.
    void waitForClients(SeqPacketCameraController& controller, size_t count) {
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (controller.server()->clientCount() != count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_EQ(controller.server()->clientCount(), count);
    }

    sendertest::TempDir mRuntime{"platform-runtime"};
    std::string mPath;
};

TEST_F(CameraFeed, FrameReachesAClientWithItsPixelsTimestampAndRate) {
    auto controller = started();
    struct stat info {};
    ASSERT_EQ(lstat(mPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask keeps the group and other bits; zero means that only the owner can reach the
    // socket.
    EXPECT_EQ(info.st_mode & 0077, 0u);
    auto c = client(*controller);
    TestPicture picture(33, 17, 9);  // odd sizes: chroma rounds up
    CameraFrame frame = picture.frame();
    // The timestamp is larger than 32 bits can hold, so a narrowing anywhere on the way would
    // show.
    controller->onFrame(&frame, 123456789012ul);
    CameraFeedClient::Message message;
    ASSERT_TRUE(c->receive(&message, 10s));
    EXPECT_EQ(message.msgid, CAMERA_MSG_FRAME);
    EXPECT_EQ(message.frame.format, kCameraFormatI420);
    EXPECT_EQ(message.frame.width, 33u);
    EXPECT_EQ(message.frame.height, 17u);
    EXPECT_EQ(message.frame.timestamp, 123456789012ull);
    // The test sets no rate on the frame, so 30/1 is what the service itself fills in.
    EXPECT_EQ(message.frame.fpsNumerator, 30u);
    EXPECT_EQ(message.frame.fpsDenominator, 1u);
    // The source rows are 36 bytes long; the service packs them to 33, which puts the second plane
    // at 33 * 17 = 561.
    EXPECT_EQ(message.frame.strides[0], 33u);
    EXPECT_EQ(message.frame.strides[1], 17u);
    EXPECT_EQ(message.frame.offsets[1], 33u * 17u);
    EXPECT_TRUE(message.sealed) << "a client could change what the others read";
    EXPECT_EQ(message.pixels, picture.packed());
}

TEST_F(CameraFeed, NothingIsSentWithoutAConnectedClient) {
    auto controller = started();
    CameraFeedClient silent;  // connected, but never asked for frames
    ASSERT_TRUE(silent.connectTo(mPath));
    TestPicture picture(8, 8, 1);
    CameraFrame frame = picture.frame();
    controller->onFrame(&frame, 1);
    CameraFeedClient::Message message;
    // Silence can only be shown by waiting out the time, so receives that must fail get 200 ms,
    // while those that must succeed get up to 10 s.
    EXPECT_FALSE(silent.receive(&message, 200ms));
    EXPECT_EQ(controller->server()->clientCount(), 0u);
    EXPECT_EQ(platformtest::recordedLines().size(), 2u) << "only init's own lines";
}

TEST_F(CameraFeed, AClientThatConnectsTwiceGetsEachFrameOnce) {
    auto controller = started();
    auto c = client(*controller);
    ASSERT_TRUE(c->send(CAMERA_MSG_CONNECT));
    // The count is meant to stay at 1, so there is no change to wait for; the pause gives the
    // service time to handle the second connect.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(controller->server()->clientCount(), 1u);
    TestPicture picture(8, 8, 1);
    CameraFrame frame = picture.frame();
    // Two timestamps tell a doubled frame from the next one: a client registered twice would
    // receive 1 again where 2 is expected.
    controller->onFrame(&frame, 1);
    controller->onFrame(&frame, 2);
    CameraFeedClient::Message message;
    ASSERT_TRUE(c->receive(&message, 10s));
    EXPECT_EQ(message.frame.timestamp, 1u);
    ASSERT_TRUE(c->receive(&message, 10s));
    EXPECT_EQ(message.frame.timestamp, 2u);
    EXPECT_FALSE(c->receive(&message, 200ms));
}

TEST_F(CameraFeed, ADeadClientIsDroppedWhileTheOthersStillGetTheFrame) {
    auto controller = started();
    auto gone = client(*controller);
    auto deaf = client(*controller);
    auto alive = client(*controller);
    gone->disconnect();            // hung up: the service notices on its own
    // Shutting down only the reading side keeps the connection up, so the service finds out
    // through a failing send and not through a hang-up. This covers the second way of losing a
    // client.
    shutdown(deaf->socket(), SHUT_RD);  // still connected, but takes nothing: the send fails
    TestPicture picture(8, 8, 1);
    CameraFrame frame = picture.frame();
    controller->onFrame(&frame, 7);
    CameraFeedClient::Message message;
    ASSERT_TRUE(alive->receive(&message, 10s));
    EXPECT_EQ(message.frame.timestamp, 7u);
    EXPECT_EQ(controller->server()->clientCount(), 1u);
    bool failureLogged = false;
    // find returning 0 means that the line begins with this text; whatever follows it is left
    // open.
    for (const auto& line : platformtest::recordedLines()) failureLogged |= line.find("failed to send message to") == 0;
    EXPECT_TRUE(failureLogged);
}

TEST_F(CameraFeed, StopReachesEveryClient) {
    auto controller = started();
    auto first = client(*controller);
    auto second = client(*controller);
    // The stop messages wait in the clients' sockets, so they can still be read after deinit has
    // returned and the service is gone.
    controller->deinit();
    for (auto* c : {first.get(), second.get()}) {
        CameraFeedClient::Message message;
        ASSERT_TRUE(c->receive(&message, 10s));
        EXPECT_EQ(message.msgid, CAMERA_MSG_STOP);
    }
    EXPECT_EQ(logged("sending stop message to 2 clients"), 1u);
    struct stat info {};
    EXPECT_NE(lstat(mPath.c_str(), &info), 0) << "the socket file is left behind";
    // After deinit frames go nowhere and nothing breaks.
    TestPicture picture(8, 8, 1);
    CameraFrame frame = picture.frame();
    controller->onFrame(&frame, 1);
}

TEST_F(CameraFeed, StopWithoutClients) {
    auto controller = started();
    controller->deinit();
    // Stopping takes the same path without clients: the count is logged as 0, along with a line
    // saying that nobody connected.
    EXPECT_EQ(logged("sending stop message to 0 clients"), 1u);
    EXPECT_EQ(logged("no client connects"), 1u);
}

TEST_F(CameraFeed, ASecondServiceCannotTakeTheNameButAStaleSocketIsReplaced) {
    auto first = started();
    // The controller object is made all the same; only its server fails to run, because the first
    // one answers on the path.
    auto second = started();
    EXPECT_FALSE(second->server()->running());
    EXPECT_EQ(logged("Unable to open camera server socket."), 1u);
    // Closing the loser must not remove the winner's socket file. The client that connects by path
    // right after this would fail if it did.
    second->deinit();
    auto c = client(*first);  // the first one still serves
    TestPicture picture(8, 8, 1);
    CameraFrame frame = picture.frame();
    first->onFrame(&frame, 5);
    CameraFeedClient::Message message;
    ASSERT_TRUE(c->receive(&message, 10s));
    // Frees the path, since the bind below fails while a socket file is there.
    first.reset();

    // A socket file left by a crashed copy: nobody answers on it.
    int leftover = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and the copy stops one byte short, so the path keeps its terminating
    // zero.
    std::strncpy(address.sun_path, mPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(leftover, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Closing a bound Unix socket leaves its file in the folder. A connect to it is refused, which
    // is how a leftover differs from a live service.
    close(leftover);
    auto third = started();
    EXPECT_TRUE(third->server()->running());
}

TEST_F(CameraFeed, ASecondInitKeepsTheRunningService) {
    auto controller = started();
    auto c = client(*controller);
    controller->init();
    EXPECT_EQ(logged("camera server already running!"), 1u);
    // A service built anew would have lost the client, so a count of 1 shows that the old one is
    // still serving.
    EXPECT_EQ(controller->server()->clientCount(), 1u);
}

TEST_F(CameraFeed, NoServiceWithoutAPrivateRuntimeFolder) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // Serves two cases: one names a subfolder that was never created, the other opens the folder
    // itself to group and others with mode 0755.
    sendertest::TempDir open("platform-open");
    const Case cases[] = {
        {"unset", [] { unsetenv("XDG_RUNTIME_DIR"); }},
        {"relative", [] { setenv("XDG_RUNTIME_DIR", "run", 1); }},
        {"missing", [&] { setenv("XDG_RUNTIME_DIR", (open.path() + "/missing").c_str(), 1); }},
        {"open to others", [&] { chmod(open.path().c_str(), 0755); setenv("XDG_RUNTIME_DIR", open.path().c_str(), 1); }},
    };
    for (const auto& c : cases) {
        c.arrange();
        // Built by hand with a controller per case, so that each init meets the environment just
        // arranged. The frame and the deinit that follow must do no harm on a service that never
        // ran.
        SeqPacketCameraController controller(recordLine);
        controller.init();
        EXPECT_FALSE(controller.server()->running()) << c.what;
        TestPicture picture(8, 8, 1);
        CameraFrame frame = picture.frame();
        controller.onFrame(&frame, 1);
        controller.deinit();
    }
}

TEST_F(CameraFeed, OtherMessagesAreLoggedAndIgnored) {
    auto controller = started();
    CameraFeedClient other;
    ASSERT_TRUE(other.connectTo(mPath));
    ASSERT_TRUE(other.send(2));
    ASSERT_TRUE(other.send(7));
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // Both messages travel over one ordered connection, so once the line for 7 is there, the
    // message with 2 has been handled as well. Waiting for the later one is enough.
    while (logged("Unexpected camera message ID 7") == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(logged("Unexpected camera message ID 2"), 1u);
    EXPECT_EQ(logged("Unexpected camera message ID 7"), 1u);
    // Being connected is not enough to be counted; it takes the connect message.
    EXPECT_EQ(controller->server()->clientCount(), 0u);
}

TEST_F(CameraFeed, FramesWithoutUsablePixelsAreDropped) {
    auto controller = started();
    auto c = client(*controller);
    TestPicture picture(8, 8, 1);
    CameraFrame bad = picture.frame();
    // At width 8 a chroma row has 4 bytes, so a stride of 2 would make rows overlap.
    bad.strides[1] = 2;  // shorter than a chroma row
    CameraFrame empty;
    // The client is already counted, so silence below is down to the frames and not to a lack of
    // listeners.
    controller->onFrame(&bad, 1);
    controller->onFrame(&empty, 2);
    controller->onFrame(nullptr, 3);
    CameraFeedClient::Message message;
    // One receive covers all three calls: if any of the frames had been sent, it would arrive
    // here.
    EXPECT_FALSE(c->receive(&message, 200ms));
}

TEST_F(CameraFeed, ASlowClientCostsTheFrameThreadAtMostItsBudget) {
    const auto budget = 200ms;
    auto controller = started(budget);
    // Since it reads nothing, it hands no buffer back either, and what it is sent piles up.
    auto slow = client(*controller);  // never reads
    auto fast = client(*controller);
    TestPicture picture(320, 240, 3);
    CameraFrame frame = picture.frame();
    // The longest single call is kept rather than an average, as one long stall of the frame
    // thread is what the test looks for.
    auto longest = std::chrono::steady_clock::duration::zero();
    for (int i = 0; i < 60; ++i) {
        auto begin = std::chrono::steady_clock::now();
        controller->onFrame(&frame, static_cast<unsigned long>(i));
        // Taken before the fast client reads, so its own waiting does not count against the frame
        // thread.
        longest = std::max(longest, std::chrono::steady_clock::now() - begin);
        CameraFeedClient::Message message;
        // Reading after each frame keeps the fast client from falling behind. It must get all 60
        // frames in order, including those published while the slow one is being dropped.
        ASSERT_TRUE(fast->receive(&message, 10s)) << i;
        EXPECT_EQ(message.frame.timestamp, static_cast<uint64_t>(i));
    }
    EXPECT_EQ(controller->server()->clientCount(), 1u) << "the slow client was never dropped";
    // Generous: a loaded machine may add delay, but never a multiple of the budget.
    EXPECT_LT(longest, budget + 2s);
}

TEST_F(CameraFeed, ADeafClientCostsTheFrameThreadNoWaitAndOnlyLosesItsOwnFrames) {
    // A budget far longer than the run: the deaf client stays a client throughout, so every frame
    // meets it.
    auto controller = started(1000s);
    auto deaf = client(*controller);  // never reads, never hands a buffer back
    auto reader = client(*controller);
    TestPicture picture(640, 480, 5);
    // At 640x480 a frame has 460800 bytes, so the time of the copy is measurable.
    CameraFrame frame = picture.frame();
    std::vector<double> costs;
    for (int i = 0; i < 200; ++i) {
        auto begin = std::chrono::steady_clock::now();
        controller->onFrame(&frame, static_cast<unsigned long>(i));
        costs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        CameraFeedClient::Message message;
        ASSERT_TRUE(reader->receive(&message, 10s)) << i;
        ASSERT_EQ(message.frame.timestamp, static_cast<uint64_t>(i)) << "the reader lost a frame";
    }
    // Both must still be counted. Had the deaf client been dropped, later frames would not have
    // met it and the timings would say little.
    EXPECT_EQ(controller->server()->clientCount(), 2u);
    // Sorting gives both figures: with 200 entries, index 100 is the upper median and the last
    // entry the longest.
    std::sort(costs.begin(), costs.end());
    double median = costs[costs.size() / 2];
    std::printf("frame thread per 640x480 frame with a deaf client: median %.3f ms, longest %.3f ms\n", median,
                costs.back());
    // The copy into the shared buffer is most of it; waiting for the deaf client would be seconds.
    EXPECT_LT(median, 1.0);
    // Far looser than the median's bound, so that a single scheduling delay does not fail the run,
    // while a real wait on the deaf client would.
    EXPECT_LT(costs.back(), 500.0);
    // The deaf client pins its share of buffers and no more.
    EXPECT_LE(controller->server()->buffersCreated(), CameraFeedServer::kClientShare + 3);
}

TEST_F(CameraFeed, FramesTravelInAFewReusedSharedBuffers) {
    auto controller = started();
    auto c = client(*controller);
    // The inode identifies the shared memory itself, so a buffer seen again through another
    // descriptor is still counted once.
    std::set<uint64_t> inodes;
    for (int i = 0; i < 100; ++i) {
        // A new seed for each frame makes neighbouring pictures differ, so a buffer overwritten
        // too early or left unwritten shows up in the pixel comparison.
        TestPicture picture(64, 48, static_cast<uint8_t>(i));
        CameraFrame frame = picture.frame();
        controller->onFrame(&frame, static_cast<unsigned long>(i));
        CameraFeedClient::Message message;
        ASSERT_TRUE(c->receive(&message, 10s)) << i;
        ASSERT_EQ(message.pixels, picture.packed()) << "frame " << i << " came out of a buffer still in use";
        EXPECT_TRUE(message.sealed);
        inodes.insert(message.inode);
    }
    EXPECT_LE(inodes.size(), 3u) << "a fresh memfd per frame";
    // Equality means that the service made no buffer which the client never got to see.
    EXPECT_EQ(controller->server()->buffersCreated(), inodes.size());
    // The client's releases come back over the socket, so the held count reaches zero a little
    // after the last receive.
    EXPECT_TRUE(platformtest::waitFor([&] { return controller->server()->buffersHeld() == 0; }, 10s));
    // A larger picture needs larger buffers; the small ones are replaced, not kept beside them.
    TestPicture large(320, 240, 1);
    CameraFrame frame = large.frame();
    // The same large picture ten times: what counts is how many new buffers the change of size
    // costs. With at most 3 small ones before, the total may reach 6.
    for (int i = 0; i < 10; ++i) {
        controller->onFrame(&frame, 1000u + static_cast<unsigned long>(i));
        CameraFeedClient::Message message;
        ASSERT_TRUE(c->receive(&message, 10s));
        ASSERT_EQ(message.pixels, large.packed());
    }
    EXPECT_LE(controller->server()->buffersCreated(), inodes.size() + 3u);
}

TEST_F(CameraFeed, ABufferIsWrittenAgainOnlyOnceEveryClientHandedItBack) {
    auto controller = started();
    auto first = client(*controller);
    auto keeper = client(*controller);
    // From here the keeper's buffers go back only when the test says so, while the other client
    // returns its own as it receives.
    keeper->keepBuffers(true);
    TestPicture one(16, 16, 1), two(16, 16, 2), three(16, 16, 3);
    CameraFrame frame = one.frame();
    controller->onFrame(&frame, 1);
    CameraFeedClient::Message fromFirst, kept;
    ASSERT_TRUE(first->receive(&fromFirst, 10s));
    ASSERT_TRUE(keeper->receive(&kept, 10s));
    // Both clients were sent the same memory, so whether it is free depends on two holders.
    ASSERT_EQ(kept.inode, fromFirst.inode) << "one buffer serves every client";
    // Handing back twice, or a buffer never received, frees nothing that the keeper still reads.
    ASSERT_TRUE(first->handBack(fromFirst.frame.buffer));
    // No buffer has this id, so the service can only refuse it. Together with the repeated release
    // above it makes the two log lines awaited next.
    ASSERT_TRUE(first->handBack(999));
    ASSERT_TRUE(platformtest::waitFor([&] { return platformtest::recordedContaining("does not hold") == 2; }, 10s));
    // If releases merely lowered a counter, the first client's second one would have freed the
    // buffer under the keeper.
    EXPECT_EQ(controller->server()->buffersHeld(), 1u);

    frame = two.frame();
    controller->onFrame(&frame, 2);
    CameraFeedClient::Message second;
    ASSERT_TRUE(first->receive(&second, 10s));
    EXPECT_NE(second.inode, kept.inode) << "the keeper's buffer was written over";
    EXPECT_EQ(second.pixels, two.packed());
    CameraFeedClient::Message keptSecond;
    // The keeper now holds both buffers, so neither may be written until one is returned.
    ASSERT_TRUE(keeper->receive(&keptSecond, 10s));

    // Handed back by the keeper, the first buffer is the one used next.
    ASSERT_TRUE(keeper->handBack(kept.frame.buffer));
    // Has to be awaited before the next frame, or the service may not know yet that the first
    // buffer is free. The one still held is the keeper's second.
    ASSERT_TRUE(platformtest::waitFor([&] { return controller->server()->buffersHeld() == 1; }, 10s));
    frame = three.frame();
    controller->onFrame(&frame, 3);
    CameraFeedClient::Message third;
    ASSERT_TRUE(first->receive(&third, 10s));
    // Reuse is preferred to making a third buffer.
    EXPECT_EQ(third.inode, kept.inode);
    EXPECT_EQ(third.pixels, three.packed());

    // A client that hangs up gives back whatever it held.
    keeper->disconnect();
    // At this point the keeper holds the second picture's buffer and also the third's, which it
    // was sent but never read. Both have to come back through the hang-up alone.
    EXPECT_TRUE(platformtest::waitFor([&] { return controller->server()->buffersHeld() == 0; }, 10s));
    EXPECT_EQ(controller->server()->clientCount(), 1u);
}

// Slow clients that came at different times, each holding as many buffers as it may, still leave a
// buffer for a client that keeps up: it gets every frame. A client beyond the most the service
// serves is refused.
TEST_F(CameraFeed, SlowClientsLeaveABufferForAClientThatKeepsUp) {
    auto controller = started(1000s);  // nobody is dropped for losing frames in this run
    TestPicture picture(64, 48, 7);
    CameraFrame frame = picture.frame();
    unsigned long timestamp = 0;
    std::vector<std::unique_ptr<CameraFeedClient>> slow;
    // Makes one client fewer than the service takes, which leaves a seat for the one that keeps
    // up.
    for (size_t i = 0; i + 1 < CameraFeedServer::kMaxClients; ++i) {
        slow.push_back(client(*controller));
        slow.back()->keepBuffers(true);  // reads its frames, hands none back
        // Each newcomer gets its full share of frames before the next one joins. Earlier clients
        // have used up theirs by then, so the slow clients pin different buffers and not the same
        // few, which is the hardest case for the pool.
        for (size_t f = 0; f < CameraFeedServer::kClientShare; ++f) controller->onFrame(&frame, ++timestamp);
    }
    // Takes the last seat at the moment when the others hold the most they may.
    auto keepsUp = client(*controller);
    for (int i = 0; i < 20; ++i) {
        controller->onFrame(&frame, ++timestamp);
        CameraFeedClient::Message message;
        ASSERT_TRUE(keepsUp->receive(&message, 10s)) << "frame " << i << " lost to the slow clients' buffers";
        EXPECT_EQ(message.frame.timestamp, timestamp);
    }
    EXPECT_EQ(platformtest::recordedContaining("no free shared buffer"), 0);
    EXPECT_LE(controller->server()->buffersCreated(), CameraFeedServer::kMaxBuffers);

    // One more than the service takes. The socket still connects; it is the connect message that
    // gets refused, so the test waits for the log line before it looks at the count.
    CameraFeedClient extra;
    ASSERT_TRUE(extra.connectTo(mPath));
    ASSERT_TRUE(extra.send(CAMERA_MSG_CONNECT));
    ASSERT_TRUE(platformtest::waitFor([&] { return platformtest::recordedContaining("camera server refuses client") == 1; }, 10s));
    EXPECT_EQ(controller->server()->clientCount(), CameraFeedServer::kMaxClients);
}

// The stop message at the end may wait for a client that does not read, up to the budget; the
// frame thread meanwhile is not held: a frame returns at once.
TEST_F(CameraFeed, ADeinitWaitingForASilentClientDoesNotHoldTheFrameThread) {
    const auto budget = 10s;
    auto controller = started(budget);
    auto silent = client(*controller);
    // It hands each buffer back without reading a message, so frames keep coming until its socket
    // is full; then the service can send it nothing more.
    TestPicture picture(16, 16, 9);
    CameraFrame frame = picture.frame();
    // More than fill its socket, fewer than it may lose in a row before it is dropped.
    for (unsigned long i = 0; i < 200; ++i) {
        // The client reads nothing, so messages pile up in its socket while the buffers come back
        // through the releases below. Without those, the client's share would run out before the
        // socket is full.
        controller->onFrame(&frame, i);
        // Not having read a message, the client cannot know which buffer it was sent, so it
        // returns every possible id. Ids it does not hold free nothing.
        for (uint32_t id = 1; id <= CameraFeedServer::kMaxBuffers; ++id) {
            CameraReleaseMessage release;
            release.buffer = id;
            silent->sendRaw(&release, sizeof release);
        }
    }
    std::promise<void> stopping;
    // Runs on its own thread because it is meant to block while the test publishes a frame beside
    // it.
    auto deinit = std::async(std::launch::async, [&] {
        stopping.set_value();
        controller->deinit();
    });
    stopping.get_future().wait();
    // The promise only shows that the thread runs. This line shows that deinit has reached the
    // sending, which is the moment the frame below has to meet.
    ASSERT_TRUE(platformtest::waitFor([&] { return platformtest::recordedContaining("sending stop message to 1 clients") == 1; }, 10s));
    // On a thread of its own as well, so that a blocked frame ends in a failed wait and not in a
    // hanging test.
    auto framed = std::async(std::launch::async, [&] { controller->onFrame(&frame, 1000); });
    EXPECT_EQ(framed.wait_for(budget / 2), std::future_status::ready) << "the frame waited for the stop message";
    // Checked after the frame has returned: deinit must still be waiting, or the two calls did not
    // overlap. Half the budget, 5 s, leaves room between the checks.
    EXPECT_NE(deinit.wait_for(0s), std::future_status::ready) << "the silent client's socket was not full: the run shows nothing";
    deinit.wait();
    // Both tasks use locals of this test by reference, so they have to end before it does.
    framed.wait();
    EXPECT_EQ(platformtest::recordedContaining("removing it from the clients"), 1) << platformtest::recordedContaining("removing");
}

// The picture as the device wants it: planar with its row length, or packed 4:2:2 from the 4:2:0
// chroma, each chroma row serving two picture rows.
std::vector<uint8_t> asYuv420(const TestPicture& picture, uint32_t rowBytes) {
    // A rowBytes of 50 at width 34 gives chroma rows of 25 bytes: 17 from the picture and 8 zeros.
    const int cw = (picture.width + 1) / 2, ch = (picture.height + 1) / 2;
    const int widths[3] = {picture.width, cw, cw};
    const int heights[3] = {picture.height, ch, ch};
    const uint32_t rows[3] = {rowBytes, rowBytes / 2, rowBytes / 2};
    std::vector<uint8_t> out;
    for (int p = 0; p < 3; ++p) {
        for (int y = 0; y < heights[p]; ++y) {
            auto row = picture.data[p].begin() + y * picture.strides[p];
            out.insert(out.end(), row, row + widths[p]);
            // rowBytes has to be at least the width rounded up to even; with less, this resize
            // would cut off bytes just copied.
            out.resize(out.size() + rows[p] - widths[p], 0);
        }
    }
    return out;
}

// Each pair of pixels becomes four bytes: first luma, U, second luma, V. A width of 33 makes 17
// pairs, or 68 bytes, and rowBytes must be no less than that.
std::vector<uint8_t> asYuyv(const TestPicture& picture, uint32_t rowBytes) {
    std::vector<uint8_t> out;
    for (int y = 0; y < picture.height; ++y) {
        size_t start = out.size();
        for (int x = 0; x < picture.width; x += 2) {
            auto at = [&](int plane, int px, int py) { return picture.data[plane][py * picture.strides[plane] + px]; };
            out.push_back(at(0, x, y));
            out.push_back(at(1, x / 2, y / 2));
            // At an odd width the last pair has no second pixel, so the last luma is repeated:
            // with width 33 and x at 32, both come from column 32.
            out.push_back(at(0, std::min(x + 1, picture.width - 1), y));
            out.push_back(at(2, x / 2, y / 2));
        }
        out.resize(start + rowBytes, 0);
    }
    return out;
}

// Adds fake video devices to the service. A frame given to the controller goes out over the real
// socket to the feeder, itself a client, which then writes it to the fake device. Tests therefore
// wait for frames at the device and do not expect them when onFrame returns.
class CameraLoopback : public CameraFeed {
protected:
    static constexpr const char* kNode = "/dev/video3";
    std::unique_ptr<SeqPacketCameraController> feeding(platformtest::FakeVideoDevices::Device device,
                                                       std::chrono::milliseconds sendBudget = 1000ms) {
        // A device that only captures comes first, so the search for the output device has to pass
        // it by.
        mDevices->add("/dev/video0", {.card = "Integrated Webcam", .caps = V4L2_CAP_VIDEO_CAPTURE});
        mDevices->add(kNode, std::move(device));
        auto controller = std::make_unique<SeqPacketCameraController>(recordLine, sendBudget, mDevices);
        controller->init();
        EXPECT_TRUE(controller->feeding());
        // The feeder connects through the socket like the others, so a frame sent earlier could
        // miss it.
        waitForClients(*controller, 1);  // the feeder
        return controller;
    }
    size_t formatRequests() { return mDevices->device(kNode).formatsSet.size(); }
    size_t linesWith(const std::string& text) { return platformtest::recordedContaining(text); }
    // Kept by the fixture as well as handed to the controller, so the devices can still be
    // examined after deinit.
    std::shared_ptr<platformtest::FakeVideoDevices> mDevices = std::make_shared<platformtest::FakeVideoDevices>();
};

TEST_F(CameraLoopback, TheFeedIsWrittenToTheDeviceInAFormatItTakes) {
    struct Case {
        const char* what;
        std::vector<uint32_t> formats;
        uint32_t rowPadding;
        int width, height;
        uint32_t expectedFormat;
    };
    // The second device lists YUYV first and still gets YUV420, so the choice follows the feeder's
    // preference and not the device's order. The last case joins an odd width with padded rows,
    // which needs both the repeated luma and the zero fill of the packed form.
    const Case cases[] = {
        {"planar", {V4L2_PIX_FMT_YUV420}, 0, 34, 18, V4L2_PIX_FMT_YUV420},
        {"planar with longer rows", {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_YUV420}, 16, 34, 18, V4L2_PIX_FMT_YUV420},
        {"packed only", {V4L2_PIX_FMT_YUYV}, 0, 34, 18, V4L2_PIX_FMT_YUYV},
        {"packed with longer rows and an odd width", {V4L2_PIX_FMT_YUYV}, 8, 33, 17, V4L2_PIX_FMT_YUYV},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto controller = feeding({.card = "Pindrel", .formats = c.formats, .rowPadding = c.rowPadding});
        TestPicture picture(c.width, c.height, 21);
        CameraFrame frame = picture.frame();
        controller->onFrame(&frame, 1);
        ASSERT_TRUE(mDevices->waitForFrames(kNode, 1));
        // A copy of the state after the first frame. Its list of formats does not grow, so the
        // comparison after the second frame shows whether the device was asked again.
        auto device = mDevices->device(kNode);
        ASSERT_FALSE(device.formatsSet.empty());
        const v4l2_pix_format& format = device.formatsSet.back();
        EXPECT_EQ(format.pixelformat, c.expectedFormat);
        EXPECT_EQ(format.width, static_cast<uint32_t>(c.width));
        EXPECT_EQ(format.height, static_cast<uint32_t>(c.height));
        EXPECT_EQ(device.frames[0].size(), format.sizeimage);
        EXPECT_EQ(device.frames[0], c.expectedFormat == V4L2_PIX_FMT_YUV420 ? asYuv420(picture, format.bytesperline)
                                                                             : asYuyv(picture, format.bytesperline));
        // Time per frame is the inverse of the feed's 30/1 rate.
        EXPECT_EQ(device.timePerFrame.numerator, 1u);
        EXPECT_EQ(device.timePerFrame.denominator, 30u);
        // The same size again: written without asking the device again.
        controller->onFrame(&frame, 2);
        ASSERT_TRUE(mDevices->waitForFrames(kNode, 2));
        EXPECT_EQ(formatRequests(), device.formatsSet.size());
        controller->deinit();
        EXPECT_FALSE(controller->feeding());
        EXPECT_EQ(mDevices->openDescriptors(), 0u) << "the device was left open";
        EXPECT_EQ(mDevices->device("/dev/video0").openCount, 1) << "the webcam was opened for more than its name";
    }
    // One such line for each case: the feeder was the single client each time a service stopped.
    EXPECT_EQ(linesWith("sending stop message to 1 clients"), std::size(cases)) << "the feeder is a client of the service";
}

TEST_F(CameraLoopback, ADeviceThatTakesNeitherFormatGetsNothingAndIsLoggedOnce) {
    auto controller = feeding({.card = "Pindrel", .formats = {V4L2_PIX_FMT_MJPEG}});
    TestPicture picture(32, 16, 1);
    CameraFrame frame = picture.frame();
    // A refusal does not stop the feeder from asking again, so three frames with two formats each
    // make six requests.
    for (int i = 0; i < 3; ++i) controller->onFrame(&frame, static_cast<unsigned long>(i));
    // Each frame asks for both formats.
    ASSERT_TRUE(platformtest::waitFor([&] { return formatRequests() == 6; }));
    EXPECT_TRUE(mDevices->device(kNode).frames.empty());
    // By the sixth request all three frames have reached the device, so a line logged for each of
    // them would have begun to show.
    EXPECT_EQ(linesWith("takes 32x16 neither as YUV420 nor as YUYV"), 1u);
}

TEST_F(CameraLoopback, ANewSizeIsNegotiatedAgainAndWaitsWhileTheDeviceIsBusy) {
    auto controller = feeding({.card = "Pindrel"});
    TestPicture small(32, 16, 1), large(64, 32, 2);
    CameraFrame frame = small.frame();
    controller->onFrame(&frame, 1);
    ASSERT_TRUE(mDevices->waitForFrames(kNode, 1));
    frame = large.frame();
    controller->onFrame(&frame, 2);
    ASSERT_TRUE(mDevices->waitForFrames(kNode, 2));
    // The fake adds no row padding by default, so a row is as long as the picture is wide.
    EXPECT_EQ(mDevices->device(kNode).frames[1], asYuv420(large, 64));

    mDevices->setBusy(kNode, true);  // a reader streams: the format is held
    frame = small.frame();
    controller->onFrame(&frame, 3);
    // The log line tells that the frame got as far as the device and was refused. Without waiting
    // for it, the unchanged frame count below could just mean that the feeder had not got there
    // yet.
    ASSERT_TRUE(platformtest::waitFor([&] { return linesWith("takes 32x16 neither") == 1; }));
    EXPECT_EQ(mDevices->device(kNode).frames.size(), 2u) << "a frame written in a format the device does not have";
    mDevices->setBusy(kNode, false);
    // The same size as the refused frame: the feeder has to ask again and not remember the
    // refusal.
    controller->onFrame(&frame, 4);
    ASSERT_TRUE(mDevices->waitForFrames(kNode, 3));
    // The third frame written is this last one; the frame refused while the device was busy was
    // not kept for later.
    EXPECT_EQ(mDevices->device(kNode).frames[2], asYuv420(small, 32));
}

// A busy machine can stall the feeder's thread past the service's budget: the service drops it as
// it drops any client that stops taking frames, and the camera must not stay dark for the rest of
// the meeting.
TEST_F(CameraLoopback, AFeederDroppedForFallingBehindComesBack) {
    // The short budget lets the stalled feeder be dropped quickly.
    auto controller = feeding({.card = "Pindrel"}, 100ms);
    TestPicture before(32, 16, 1), after(32, 16, 2);
    CameraFrame frame = before.frame();
    controller->onFrame(&frame, 1);
    ASSERT_TRUE(mDevices->waitForFrames(kNode, 1));

    // Blocks the feeder inside its write to the device, so it stops reading messages and handing
    // buffers back.
    mDevices->holdWrites(kNode, true);
    unsigned long timestamp = 2;
    // The condition itself publishes a frame each time it is checked, because a client falls
    // behind only while frames keep coming.
    ASSERT_TRUE(platformtest::waitFor([&] {
        controller->onFrame(&frame, timestamp++);
        return controller->server()->clientCount() == 0;
    })) << "the stalled feeder was never dropped";
    mDevices->holdWrites(kNode, false);

    // The test does nothing to bring the feeder back; it has to notice the lost connection and
    // connect by itself.
    ASSERT_TRUE(platformtest::waitFor([&] { return controller->server()->clientCount() == 1; }))
        << "the feeder did not connect again";
    // Counted only after the reconnection, as the write that was held may finish once the hold
    // ends. The check below wants a frame beyond this count that shows the second picture, so
    // leftovers of the first cannot pass for success.
    const size_t written = mDevices->device(kNode).frames.size();
    frame = after.frame();
    ASSERT_TRUE(platformtest::waitFor([&] {
        controller->onFrame(&frame, timestamp++);
        const auto frames = mDevices->device(kNode).frames;
        return frames.size() > written && frames.back() == asYuv420(after, 32);
    })) << "no frame reached the device after the feeder came back";
    // The feeder has to live through the drop; this line would mean that it gave up.
    EXPECT_EQ(linesWith("camera feeder ends"), 0u);

    controller->deinit();
    EXPECT_FALSE(controller->feeding());
    EXPECT_EQ(mDevices->openDescriptors(), 0u) << "the device was left open";
}

TEST_F(CameraLoopback, WithoutTheCameraDeviceNothingIsFed) {
    mDevices->add("/dev/video0", {.card = "Integrated Webcam", .caps = V4L2_CAP_VIDEO_CAPTURE});
    // Built directly, because the fixture's helper expects a feeder to start.
    SeqPacketCameraController controller(recordLine, 1000ms, mDevices);
    controller.init();
    EXPECT_FALSE(controller.feeding());
    EXPECT_EQ(controller.server()->clientCount(), 0u);
    EXPECT_EQ(mDevices->openDescriptors(), 0u);
}

TEST_F(CameraFeed, FactoryMakesAServingController) {
    CameraControllerFactory factory(recordLine);
    auto controller = factory.CreateCameraController();
    controller->init();
    CameraFeedClient c;
    // Connecting by path shows that a controller made by the factory opens its socket through the
    // interface's init.
    EXPECT_TRUE(c.connectTo(mPath));
    controller->deinit();
}

}  // namespace
