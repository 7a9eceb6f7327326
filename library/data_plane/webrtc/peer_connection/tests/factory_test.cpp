/*
 * Takes the client factory through its life: init and deinit, each also repeated, destruction with
 * and without deinit, and clients created, streaming and deleted at different points of it. The
 * tests judge by the pointers the factory and its clients return and by counting lines in the
 * recorded log, which the fixture clears before each test. One test also redirects standard error
 * to a file, to show that engine logging goes to the log function and nowhere else. Negotiation is
 * followed only as far as the offer; no far peer answers.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "peer_connection/peer_connection_client_factory.h"
#include "peer_test_support.h"
#include "rtc_base/logging.h"
#include "testing/processes.h"

using DataPlaneWebrtc::PeerConnectionClient;
using DataPlaneWebrtc::PeerConnectionClientFactory;

namespace {

// Everything written to file descriptor 2 while alive.
class StderrCapture {
public:
    // Works on the descriptor, not on the stdio stream, so that output written straight to
    // descriptor 2 is caught too. The flush comes first to send text buffered earlier to the real
    // standard error instead of the file.
    StderrCapture() : mPath(mDir.path() + "/stderr") {
        std::fflush(stderr);
        mSaved = dup(2);
        const int fd = open(mPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    std::string finish() {
        // Call it once: it puts the original descriptor back and closes the saved copy. The flush
        // must precede dup2, or text still buffered would miss the file.
        std::fflush(stderr);
        dup2(mSaved, 2);
        close(mSaved);
        std::ifstream in(mPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    // Declared before mPath, whose initialiser asks it for the directory; it also has to live
    // until finish() has read the file.
    sendertest::TempDir mDir;
    std::string mPath;
    int mSaved = -1;
};

class FactoryTest : public testing::Test {
protected:
    void SetUp() override {
        pctest::noSoundServer();
        // The tests compare exact counts, so lines from an earlier test must not be included.
        pctest::clearRecorded();
    }
};

}  // namespace

TEST_F(FactoryTest, InitDeinitTwiceAndClientsOnlyWhileInitialised) {
    auto factory = std::make_unique<PeerConnectionClientFactory>(&pctest::recordLine);
    EXPECT_EQ(factory->createPeerConnectionClient(), nullptr) << "before init";
    EXPECT_EQ(pctest::recordedContaining("createPeerConnectionClient Not initialized"), 1);

    ASSERT_TRUE(factory->init());
    ASSERT_NE(factory->peerConnectionFactory(), nullptr);
    webrtc::PeerConnectionFactoryInterface* first = factory->peerConnectionFactory();
    // A repeated init() still returns true; it logs a line and keeps the engine factory it has.
    EXPECT_TRUE(factory->init());
    EXPECT_EQ(pctest::recordedContaining("init already initialized"), 1);
    EXPECT_EQ(factory->peerConnectionFactory(), first) << "the second init makes nothing";

    PeerConnectionClient* client = factory->createPeerConnectionClient();
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(factory->deletePeerConnectionClient(client));

    factory->deinit();
    EXPECT_EQ(factory->peerConnectionFactory(), nullptr);
    factory->deinit();
    EXPECT_EQ(pctest::recordedContaining("deinit already deinitialized"), 1);
    EXPECT_EQ(factory->createPeerConnectionClient(), nullptr) << "after deinit";
    // Nothing was cleared since the first refusal, so the count is now 2: one before init, one
    // after deinit.
    EXPECT_EQ(pctest::recordedContaining("createPeerConnectionClient Not initialized"), 2);

    // Again, with new threads and a new engine factory; a client made then negotiates.
    ASSERT_TRUE(factory->init());
    ASSERT_NE(factory->peerConnectionFactory(), nullptr);
    client = factory->createPeerConnectionClient();
    ASSERT_NE(client, nullptr);
    pctest::RecordingCallback callback;
    client->registerCallback(&callback);
    client->setStreamType(11, 0, false);
    client->startStreaming();
    EXPECT_TRUE(callback.waitForOffer());
    client->stopStreaming();
    factory->deletePeerConnectionClient(client);
    factory.reset();  // destruction without deinit de-initialises
    EXPECT_EQ(pctest::recordedContaining("~PeerConnectionClientFactory++"), 1);
    // One from the first explicit deinit() and one from the destructor. The repeated call found
    // nothing to do and logged its own line instead.
    EXPECT_EQ(pctest::recordedContaining("deinit--"), 2);
}

TEST_F(FactoryTest, EngineLinesArriveWholeAndNothingReachesStandardError) {
    // Declared outside the block, so that the factory's destruction is captured as well.
    StderrCapture stderrCapture;
    {
        PeerConnectionClientFactory factory(&pctest::recordLine);
        ASSERT_TRUE(factory.init());
        // The default threshold keeps warnings and errors only, so this line arrives when
        // LUMENWEAVE_ENGINE_LOG asks for info or verbose.
        RTC_LOG(LS_INFO) << "100%s of a line";
        RTC_LOG(LS_WARNING) << "a warning 50%d";
        PeerConnectionClient* client = factory.createPeerConnectionClient();
        pctest::RecordingCallback callback;
        client->registerCallback(&callback);
        client->setStreamType(3, 0, false);  // sound only
        client->startStreaming();
        EXPECT_TRUE(callback.waitForOffer());
        // Deleted while still streaming, without stopStreaming(). It has to happen inside the
        // block: callback is declared after factory and so is destroyed before it, while the
        // client was given its address.
        factory.deletePeerConnectionClient(client);
    }
    EXPECT_EQ(stderrCapture.finish(), "");
    int found = 0;
    for (const auto& line : pctest::recorded()) {
        EXPECT_EQ(line.format, "%s");
        // Whole, and without the engine's closing newline: the log function writes lines itself.
        ASSERT_FALSE(line.text.empty());
        EXPECT_NE(line.text.back(), '\n') << line.text;
        EXPECT_EQ(line.text.front(), '(') << line.text;
        // The engine puts the source file and line in front, as in "(name:line): ", so only the
        // end of the text can be compared.
        if (line.text.ends_with("): 100%s of a line")) ++found;
        if (line.text.ends_with("): a warning 50%d")) ++found;
    }
    EXPECT_EQ(found, 2);
    // The two names do not overlap, as "factory_test.cc" is not part of "factory_test.cpp";
    // whichever the prefix carries, the sum is above 0.
    EXPECT_GT(pctest::recordedContaining("factory_test.cc") + pctest::recordedContaining("factory_test.cpp"), 0);
    // The engine's own lines come the same way (its ICE, its DTLS, its codecs).
    EXPECT_GT(pctest::recorded().size(), 50u);
}

TEST_F(FactoryTest, DeinitReleasesLiveClientsSoThatDeletingThemLaterIsSafe) {
    // One client of each kind of engine object: a data channel, a sound-only connection.
    for (bool destroyWithoutDeinit : {false, true}) {
        auto factory = std::make_unique<PeerConnectionClientFactory>(&pctest::recordLine);
        ASSERT_TRUE(factory->init());
        pctest::RecordingCallback callback;
        PeerConnectionClient* moderation = factory->createPeerConnectionClient();
        PeerConnectionClient* sound = factory->createPeerConnectionClient();
        moderation->registerCallback(&callback);
        moderation->setStreamType(11, 0, false);
        moderation->startStreaming();
        sound->registerCallback(&callback);
        sound->setStreamType(4, 0, false);
        sound->startStreaming();
        // Both clients report to the one callback, so two offers mean one from each. The lock is
        // needed because offers arrive from other threads while this one polls.
        ASSERT_TRUE(pctest::waitUntil([&] {
            std::lock_guard<std::mutex> lock(callback.mutex);
            return callback.offers.size() == 2;
        }));
        // Shows that there was a track, without which the null check after the release would prove
        // nothing.
        ASSERT_NE(sound->audioTrack(), nullptr);
        if (destroyWithoutDeinit) {
            factory.reset();
        } else {
            factory->deinit();
        }
        // The client objects outlive the factory's release: their engine objects are gone, but the
        // pointers stay valid until the test deletes them below.
        EXPECT_EQ(moderation->peerConnection(), nullptr);
        EXPECT_EQ(sound->peerConnection(), nullptr);
        EXPECT_EQ(sound->audioTrack(), nullptr) << "released on the worker thread before it quit";
        sound->startStreaming();  // nothing to start with: logged, not fatal
        // (Once the factory is gone its sink no longer carries the engine's lines.)
        EXPECT_EQ(pctest::recordedContaining("startStreaming without a peer connection factory"),
                  destroyWithoutDeinit ? 0 : 1);
        // The first pass leaves one startStreaming line and the second expects none, so the record
        // is emptied between them.
        pctest::clearRecorded();
        // Both ways of deleting are covered: through a factory that is de-initialised but alive,
        // and directly once the factory has been destroyed.
        if (factory) {
            factory->deletePeerConnectionClient(moderation);
            factory->deletePeerConnectionClient(sound);
        } else {
            delete moderation;
            delete sound;
        }
    }
}
