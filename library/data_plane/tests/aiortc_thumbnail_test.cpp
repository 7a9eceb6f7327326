// An independent far end (aiortc) serves the moderator one thumbnail batch on a "FileSharing"
// channel of its own: the facade's moderation connection adopts it and hands up one list whose
// bytes are the files sent. Runs in a private network namespace with 127.0.0.2 (aiortc skips
// 127.0.0.1).
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "data_plane/data_plane.h"
#include "data_plane_test_support.h"
#include "far_peer_process.h"
#include "peer_test_support.h"
#include "testing/processes.h"

using CommonDataPlane::DataPlane;

// The test itself is the signalling path between the two ends. The facade makes the offer, the far
// process answers, and `pump` carries candidates both ways until the moderation connection hands
// up the thumbnails.
TEST(AiortcThumbnails, OneBatchFromAnIndependentSenderArrivesAsOneList) {
    pctest::noSoundServer();
    sendertest::TempDir dir("aiortc-thumbnails");
    // A file of several chunks, one of a single byte, one of exactly one chunk.
    std::vector<std::string> files;
    std::vector<std::string> arguments = {"/usr/bin/python3", FAR_PEER_SCRIPT, "--duration", "3", "--timeout", "60",
                                          "--thumbnail-chunk", "1000"};
    std::mt19937 random(7);
    // With 1000-byte chunks the three sizes give 1000+1000+500, a single short chunk, and one full
    // chunk with no remainder. The constant seed makes the bytes the same in each run.
    for (size_t size : {2500u, 1u, 1000u}) {
        std::string bytes(size, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random());
        const std::string path = dir.path() + "/picture" + std::to_string(files.size()) + ".jpg";
        std::ofstream(path, std::ios::binary) << bytes;
        files.push_back(bytes);
        arguments.insert(arguments.end(), {"--thumbnail", path});
    }

    dptest::RecordingDataPlaneCallback callback;
    DataPlane facade(&pctest::recordLine);
    facade.registercallback(&callback);
    facade.init();
    facade.setupTargetIp(CommonDataPlane::kModeration, "127.0.0.2");
    ASSERT_TRUE(facade.open(CommonDataPlane::kModeration));
    facade.setupStreaming(11, 0, false);
    ASSERT_TRUE(facade.start(CommonDataPlane::kModeration));
    ASSERT_TRUE(callback.waitFor([&] { return !callback.offers().empty(); }));

    pctest::FarPeerProcess far;
    ASSERT_TRUE(far.start(arguments));
    far.send(nlohmann::json{{"type", "offer"}, {"sdp", callback.offers().back().second}}.dump());
    // Both counters live outside `pump`, which runs many times over lists that keep growing: each
    // candidate is sent once and each line of the far end is handled once.
    size_t read = 0, sent = 0;
    bool batchSent = false;
    auto pump = [&] {
        const auto ours = callback.candidates();
        for (; sent < ours.size(); ++sent) far.send(ours[sent].second);
        const auto lines = far.lines();
        for (; read < lines.size(); ++read) {
            // With exceptions off, a line that is not JSON parses to a discarded value, which is
            // no object, so other output of the process is skipped.
            const auto message = nlohmann::json::parse(lines[read], nullptr, false);
            if (!message.is_object()) continue;
            const std::string type = message.value("type", "");
            if (type == "answer") {
                const std::string sdp = message.value("sdp", "");
                EXPECT_TRUE(facade.setup(CommonDataPlane::kModeration, 1, &sdp));
            } else if (type == "thumbnails_sent") {
                batchSent = true;
            } else if (message.contains("candidate")) {
                EXPECT_TRUE(facade.setup(CommonDataPlane::kModeration, 0, &lines[read]));
            }
        }
    };
    // The exchange advances only inside this predicate, so signalling and waiting must share the
    // loop. `pump` goes first, so that the check sees what the latest messages led to.
    ASSERT_TRUE(pctest::waitUntil([&] {
        pump();
        return !callback.thumbnails().empty();
    }, std::chrono::seconds(45)));
    EXPECT_TRUE(batchSent);
    ASSERT_EQ(callback.thumbnails().size(), 1u);
    EXPECT_EQ(callback.thumbnails()[0], files);
    bool channelOpen = false;
    for (const auto& [purpose, state] : callback.channelStates())
        channelOpen = channelOpen || (purpose == 1 && state == CommonDataPlane::kChannelOpen);
    EXPECT_TRUE(channelOpen);
    // The "files done" notice is a message apart from the file chunks, so its line may come after
    // the list and has to be waited for.
    EXPECT_TRUE(pctest::waitUntil([&] { return pctest::recordedContaining("OnMessage rx receives files done") == 1; }));
    facade.stop(CommonDataPlane::kModeration);
    facade.close(CommonDataPlane::kModeration);
}
