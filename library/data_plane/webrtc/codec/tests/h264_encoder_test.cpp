/*
 * Drives the H.264 encoder through its own interface and checks what comes out: return codes,
 * drops, bit rates, key frames, the SPS and the lifetime of the session thread. Most tests call
 * start, which wires an encoder to an output collector, then feed pictures with encode and block
 * in waitFor until the frames have arrived. Output comes from the session's own thread, so results
 * are read only after such a wait or after the encoder has been released or destroyed. A session
 * takes a limited number of frames at once and drops the rest, so tests that count frames pace
 * themselves. Others hold the session at a gate to make that limit visible.
 */
#include <gtest/gtest.h>

#include "api/video_codecs/h264_profile_level_id.h"

#include <atomic>
#include <condition_variable>
#include <dirent.h>
#include <fstream>
#include <future>
#include <mutex>
#include <pthread.h>

#include "video_testing/codec_pictures.h"
#include "log_lines.h"
#include "modules/video_coding/include/video_error_codes.h"

using namespace DataPlaneWebrtc;
using codectest::EncodedOutput;

namespace {

// Passing nullopt leaves profile-level-id out of the parameters altogether, which is a different
// input from an id that is present but malformed; the profile table test covers both.
RTCVideoCodecInfo h264(std::optional<std::string> profileLevelId) {
    RTCVideoCodecInfo::Parameters parameters{{"packetization-mode", "1"}};
    if (profileLevelId) parameters["profile-level-id"] = *profileLevelId;
    return RTCVideoCodecInfo(kRTCVideoCodecH264Name, parameters);
}

// The start rate is in kbit/s, while the encoder reports its rates in bits per second. Width and
// height are narrowed to 16 bits, so larger values would wrap.
RTCVideoEncoderSettings settings(int w, int h, uint32_t startKbit, uint64_t mode = 0) {
    RTCVideoEncoderSettings s;
    s.setName(std::string(kRTCVideoCodecH264Name));
    s.setWidth(uint16_t(w));
    s.setHeight(uint16_t(h));
    s.setStartBitrate(startKbit);
    s.setMode(mode);
    return s;
}

// Held through a unique_ptr because the collector contains a mutex and cannot be moved, and
// because the encoder's callback delivers into this very object.
struct Started {
    std::shared_ptr<RTCVideoEncoderH264> encoder;
    EncodedOutput output;
};

// Registers the callback before starting, since encode answers UNINITIALIZED for an encoder
// without one.
std::unique_ptr<Started> start(const RTCVideoCodecInfo& info, int w, int h, uint32_t startKbit, uint64_t mode = 0) {
    auto s = std::make_unique<Started>();
    s->encoder = std::make_shared<RTCVideoEncoderH264>(info);
    s->encoder->setCallback(s->output.callback());
    RTCVideoEncoderSettings config = settings(w, h, startKbit, mode);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns one. A failed start therefore marks the test as failed but still
    // hands back the object.
    EXPECT_EQ(s->encoder->startEncodeWithSettings(&config, 1), WEBRTC_VIDEO_CODEC_OK);
    return s;
}

// Counts this process's threads by name: each directory in /proc/self/task is one thread, and its
// comm file holds the name. Returns -1 if the list cannot be opened, a value no real count can
// have.
int threadsNamed(const std::string& name) {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    while (dirent* entry = readdir(tasks)) {
        // Skips the "." and ".." entries, which are not threads.
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        // getline strips the newline that ends comm, so the name compares exactly. A thread that
        // exits between readdir and the open leaves the line empty and is not counted.
        std::getline(comm, line);
        if (line == name) ++count;
    }
    closedir(tasks);
    return count;
}

}  // namespace

// The frame in flight holds the last reference: the encoder ends inside its own output callback,
// where its session cannot wait for its own thread. That thread is still joined, later, elsewhere.
TEST(H264Encoder, TeardownFromItsOwnOutputCallbackJoinsTheSessionThreadLater) {
    // Taken as a baseline so that session threads left from earlier tests in the same process do
    // not upset the comparison.
    const int before = threadsNamed("h264-encode");
    for (int round = 0; round < 3; ++round) {
        std::promise<std::string> destroyedOn;
        // The custom deleter runs on whichever thread drops the last reference. It records that
        // thread's name after the delete has returned, so the promise also proves that the
        // destructor finished there and did not deadlock.
        std::shared_ptr<RTCVideoEncoderH264> encoder(new RTCVideoEncoderH264(h264("42e01f")),
                                                     [&](RTCVideoEncoderH264* e) {
                                                         delete e;
                                                         // Linux limits thread names to 15 characters and a
                                                         // terminating null, so 16 bytes are enough.
                                                         char name[16] = {0};
                                                         pthread_getname_np(pthread_self(), name, sizeof name);
                                                         destroyedOn.set_value(name);
                                                     });
        EncodedOutput output;
        encoder->setCallback(output.callback());
        RTCVideoEncoderSettings config = settings(160, 120, 300);
        ASSERT_EQ(encoder->startEncodeWithSettings(&config, 1), 0);
        codectest::Gate gate;
        encoder->session()->SetEncodeHookForTesting([&] { gate.wait(); });
        ASSERT_EQ(encoder->encode(codectest::i420Frame(codectest::desktopPicture(160, 120, round), 0, 0), nullptr, nullptr), 0);
        // The frame must have reached the session thread before the reference is dropped below;
        // this fixes the order in which the two references go.
        ASSERT_TRUE(gate.waitArrived(1));
        encoder.reset();  // the frame's record keeps it alive
        // Opened only after the reset, so that the frame being finished is what releases the
        // encoder. Opening it earlier could let the frame finish first, and the encoder would then
        // end on the test's thread.
        gate.open();
        auto destroyed = destroyedOn.get_future();
        ASSERT_EQ(destroyed.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(destroyed.get(), "h264-encode");
        // Read without a lock: the future became ready after the encoder was destroyed, so no
        // further output can come.
        EXPECT_EQ(output.frames.size(), 1u);
        // The session thread is still running when the deleter signals, because the deleter runs
        // on it. Counting threads before this wait could find it alive.
        RTCVideoEncoderH264::waitForRetiredSessions();
        EXPECT_EQ(threadsNamed("h264-encode"), before) << "round " << round;
    }
}

TEST(H264Encoder, AStalledEncoderDropsFramesInsteadOfQueueingThem) {
    auto s = start(h264("42e01f"), 320, 240, 300);
    // Atomic so that the count holds whichever thread the callback runs on.
    std::atomic<int> dropped{0};
    s->encoder->setDroppedFrameCallback([&] { ++dropped; });
    codectest::Gate gate;
    s->encoder->session()->SetEncodeHookForTesting([&] { gate.wait(); });
    auto picture = codectest::desktopPicture(320, 240, 0);
    // In these tests frame type 3 is a key frame and 4 a delta frame.
    const std::vector<uint64_t> key = {3};

    // The first frame is in x264 (held at the gate), the second waits: every later one is left out,
    // the one that asked for a key frame too, and Encode still answers 0 for each.
    ASSERT_EQ(s->encoder->encode(codectest::i420Frame(picture, 0, 0), nullptr, nullptr), 0);
    // Makes the split certain: frame 0 is inside the encoder, frame 1 takes the remaining place
    // and frames 2 to 29 find none.
    ASSERT_TRUE(gate.waitArrived(1));
    for (int i = 1; i < 30; ++i) {
        // Request number 5 falls among the dropped frames, so its wish for a key frame has to be
        // remembered beyond the frame that carried it.
        ASSERT_EQ(s->encoder->encode(codectest::i420Frame(picture, i * 33, i), nullptr, i == 5 ? &key : nullptr), 0);
    }
    // 30 frames offered less the 2 taken gives 28.
    EXPECT_EQ(dropped.load(), 28);
    EXPECT_EQ(s->encoder->session()->FramesInFlight(), kMaxFramesInFlight);
    // Dropped frames must not cost pixel buffers either: the pool stays within its fixed size
    // however many frames are offered.
    EXPECT_LE(s->encoder->session()->GetPixelBufferPool()->allocatedCount(), VTCompressionSession::kPoolBuffers);

    gate.open();
    ASSERT_TRUE(s->output.waitFor(2));
    // Without this wait frame 40 might find a place still occupied and be dropped, which would
    // break the counts below.
    s->encoder->session()->configuration();  // waits until the session is idle
    // The key frame asked for with a dropped frame comes with the next frame taken.
    ASSERT_EQ(s->encoder->encode(codectest::i420Frame(picture, 40 * 33, 40), nullptr, nullptr), 0);
    ASSERT_TRUE(s->output.waitFor(3));
    EXPECT_EQ(s->output.frames[0].frameType, 3u);
    // Frame 1 was taken before the key frame was asked for, so it stays a delta frame; the request
    // is not applied backwards.
    EXPECT_EQ(s->output.frames[1].frameType, 4u);
    EXPECT_EQ(s->output.frames[1].timestamp, 1u);
    EXPECT_EQ(s->output.frames[2].frameType, 3u);
    EXPECT_EQ(s->output.frames[2].timestamp, 40u);
    // Unchanged from before, so frame 40 was taken and not dropped.
    EXPECT_EQ(dropped.load(), 28);
    EXPECT_LE(s->encoder->session()->GetPixelBufferPool()->allocatedCount(), VTCompressionSession::kPoolBuffers);
    EXPECT_EQ(s->encoder->releaseEncoder(), 0);
}

TEST(H264Encoder, ProfileTableAndTheSpsItProduces) {
    // The id holds the profile in its first byte and the level in its last, both in hexadecimal:
    // 640c1f gives 0x64 = 100 and 0x1f = 31. The mapping is not mechanical, though: 42e01f also
    // ends in 1f, yet selects the automatic level.
    struct Case {
        std::optional<std::string> id;
        const char* profile;
        int spsProfile;  // profile_idc in the output
        int spsLevel;    // level_idc, 0: the encoder's choice
    } cases[] = {
        {std::nullopt, "H264_Baseline_AutoLevel", 66, 0},
        {"42e01f", "H264_Baseline_AutoLevel", 66, 0},
        {"640c1f", "H264_High_3_1", 100, 31},
        {"42e01e", "H264_Baseline_3_0", 66, 30},
        {"4d0016", "H264_Main_AutoLevel", 77, 0},
        {"4d001f", "H264_Main_3_1", 77, 31},
        {"640c28", "H264_High_4_0", 100, 40},
        {"zzzz", "H264_Baseline_AutoLevel", 66, 0},  // malformed: falls back instead of stopping
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.value_or("(none)"));
        auto s = start(h264(c.id), 320, 240, 300);
        EXPECT_EQ(s->encoder->profile(), c.profile);
        ASSERT_EQ(s->encoder->encode(codectest::i420Frame(codectest::desktopPicture(320, 240, 0), 0, 90), nullptr, nullptr),
                  WEBRTC_VIDEO_CODEC_OK);
        ASSERT_TRUE(s->output.waitFor(1));
        // The profile and level are read from the bytes of the first frame, so this checks the
        // stream itself and not only the profile name the encoder reports.
        auto [profile, level] = codectest::spsProfileLevel(s->output.frames[0].bytes);
        EXPECT_EQ(profile, c.spsProfile);
        // With an automatic level the encoder picks the number itself, so only the profile is
        // compared.
        if (c.spsLevel) {
            EXPECT_EQ(level, c.spsLevel);
        }
        s->encoder->releaseEncoder();
    }
}

// What the factories offer is what the encoder makes of the 1920x1080 capture: the SPS of each
// offered format's stream names no higher level than the offer does.
TEST(H264Encoder, TheOfferedLevelHoldsTheFullHdCapture) {
    for (const char* offered : {kRTCMaxSupportedH264ProfileLevelConstrainedHigh, kRTCMaxSupportedH264ProfileLevelConstrainedBaseline}) {
        SCOPED_TRACE(offered);
        const auto profileLevel = webrtc::ParseH264ProfileLevelId(offered);
        ASSERT_TRUE(profileLevel.has_value());
        // The level depends on picture size and rate, so the stream has to be made at full capture
        // size; a small picture would pass under nearly any offer.
        auto s = start(h264(std::string(offered)), 1920, 1080, 4000);
        ASSERT_EQ(s->encoder->encode(codectest::i420Frame(codectest::desktopPicture(1920, 1080, 0), 0, 90), nullptr, nullptr),
                  WEBRTC_VIDEO_CODEC_OK);
        ASSERT_TRUE(s->output.waitFor(1));
        auto [profile, level] = codectest::spsProfileLevel(s->output.frames[0].bytes);
        // A level of 0 would meet the upper bound below without proving anything.
        EXPECT_GT(level, 0);
        // The enum's values are ten times the level, 4.0 being 40, the same scale as the SPS
        // level, so the two compare directly.
        EXPECT_LE(level, static_cast<int>(profileLevel->level));
        s->encoder->releaseEncoder();
    }
}

TEST(H264Encoder, BitRatesAndTheirLimits) {
    auto s = start(h264("640c1f"), 320, 240, 300);
    EXPECT_EQ(s->encoder->targetBitrateBps(), 60000u);  // start rate x 200
    // The session opens its encoder with the first frame.
    ASSERT_EQ(s->encoder->encode(codectest::i420Frame(codectest::desktopPicture(320, 240, 0), 0, 0), nullptr, nullptr), 0);
    // Reading the configuration waits until the session is idle, so the first frame has already
    // opened the encoder and these are the values it was given.
    auto config = s->encoder->session()->configuration();
    EXPECT_EQ(config.bitRate, 60000);
    // The limit is 7,500 bytes per second: the encoder may not exceed the bit rate over a second.
    EXPECT_EQ(config.maxRate, 60000);
    // The buffer holds one second at the full rate, in bits: 7,500 bytes x 8 = 60,000.
    EXPECT_EQ(config.bufferSize, 60000);
    EXPECT_FALSE(config.frameReordering);
    EXPECT_EQ(config.keyFrameInterval, 300);

    auto big = start(h264("640c1f"), 320, 240, 20000);
    EXPECT_EQ(big->encoder->targetBitrateBps(), 4000000u);
    // Unlike the start rate, setBitrate takes kbit/s at face value, 1000 becoming 1,000,000, and
    // at this size keeps the result between 100,000 and 4,000,000. So 10 is raised to 100,000,
    // 50000 is cut to 4,000,000, and 2500 passes as 2,500,000.
    struct Case {
        uint32_t kbit;
        uint32_t applied;
    } cases[] = {{1000, 1000000}, {50000, 4000000}, {10, 100000}, {2500, 2500000}};
    for (const auto& c : cases) {
        EXPECT_EQ(big->encoder->setBitrate(c.kbit, 30), 0);
        // The encoder reports the new rate at once, while the session picks it up only with
        // another frame; hence the encode between this check and the next ones.
        EXPECT_EQ(big->encoder->encoderBitrateBps(), c.applied) << c.kbit;
        ASSERT_EQ(big->encoder->encode(codectest::i420Frame(codectest::desktopPicture(320, 240, 0), 0, 0), nullptr, nullptr), 0);
        auto applied = big->encoder->session()->configuration();  // applied with the next frame
        EXPECT_EQ(applied.bitRate, int64_t(c.applied));
        EXPECT_EQ(applied.maxRate, int64_t(c.applied));
    }
}

TEST(H264Encoder, KeyFrameSpacingAndForcedKeyFrames) {
    // Whichever limit is reached first forces the key frame. At 20 ms spacing, 300 frames take 6
    // seconds, so the frame count decides; at 40 ms, frame 250 is 10,000 ms after the first, so
    // time decides. With 320 frames neither case reaches a third key frame.
    struct Case {
        int frames;
        int spacingMs;
        std::vector<int> keys;
    } cases[] = {
        {320, 20, {0, 300}},  // 300 frames
        {320, 40, {0, 250}},  // 10 seconds come first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spacingMs);
        auto s = start(h264("42e01f"), 96, 64, 300);
        auto picture = codectest::desktopPicture(96, 64, 0);
        for (int i = 0; i < c.frames; ++i) {
            // A dropped frame would shift the positions being compared and leave waitFor short of
            // its count, so each frame waits for a free place.
            codectest::waitForRoom(*s->encoder);
            ASSERT_EQ(s->encoder->encode(codectest::i420Frame(picture, int64_t(i) * c.spacingMs, i), nullptr, nullptr), 0);
        }
        ASSERT_TRUE(s->output.waitFor(size_t(c.frames)));
        std::vector<int> keys;
        for (int i = 0; i < c.frames; ++i)
            if (s->output.frames[i].frameType == 3) keys.push_back(i);
        EXPECT_EQ(keys, c.keys);
    }

    auto s = start(h264("42e01f"), 96, 64, 300);
    auto picture = codectest::desktopPicture(96, 64, 0);
    const std::vector<uint64_t> key = {3}, delta = {4};
    for (int i = 0; i < 6; ++i) {
        // Frame 3 asks for a key frame, frame 4 explicitly for a delta frame, and the others pass
        // no list, which leaves the choice to the encoder. The request for a key frame must affect
        // one frame only.
        const std::vector<uint64_t>* types = i == 3 ? &key : i == 4 ? &delta : nullptr;
        codectest::waitForRoom(*s->encoder);
        ASSERT_EQ(s->encoder->encode(codectest::i420Frame(picture, i * 33, i), nullptr, types), 0);
    }
    ASSERT_TRUE(s->output.waitFor(6));
    std::vector<uint64_t> types;
    for (const auto& f : s->output.frames) types.push_back(f.frameType);
    EXPECT_EQ(types, (std::vector<uint64_t>{3, 4, 4, 3, 4, 4}));
}

// Capture time and timestamp get unrelated values, 1234 and 777, so that a mix-up of the two would
// show. The mode given at the start has to come back as the content type of the image.
TEST(H264Encoder, ImageFieldsAndContentType) {
    for (uint64_t mode : {0, 1}) {
        auto s = start(h264("640c1f"), 160, 120, 300, mode);
        ASSERT_EQ(s->encoder->encode(codectest::i420Frame(codectest::desktopPicture(160, 120, 0), 1234, 777), nullptr, nullptr), 0);
        ASSERT_TRUE(s->output.waitFor(1));
        const auto& f = s->output.frames[0];
        EXPECT_EQ(f.timestamp, 777u);
        EXPECT_EQ(f.captureTimeMs, 1234);
        EXPECT_EQ(f.width, 160);
        EXPECT_EQ(f.height, 120);
        EXPECT_TRUE(f.complete);
        EXPECT_EQ(f.flags, 255);
        EXPECT_EQ(f.contentType, mode == 1 ? 1u : 0u);
        EXPECT_TRUE(f.qp.has_value());
        EXPECT_EQ(f.bytes[0], 0);  // Annex B with 4-byte start codes
        EXPECT_EQ(f.bytes[3], 1);
    }
}

// The engine reads each frame's quantiser from the stream (its quality scaling works on it), and its
// parser gives up on slices that carry prediction weights: in every profile, the predicted frames
// must name their quantiser too, not only the key frame.
TEST(H264Encoder, EveryFrameCarriesTheQuantiserTheEngineReads) {
    for (const char* id : {"42e01f", "4d001f", "640c1f"}) {
        SCOPED_TRACE(id);
        auto s = start(h264(id), 320, 240, 300);
        constexpr int kFrames = 6;
        for (int i = 0; i < kFrames; ++i) {
            codectest::waitForRoom(*s->encoder);
            // The picture changes from frame to frame, so the predicted frames have something to
            // encode. Times advance by 33 ms and timestamps by 90.
            ASSERT_EQ(s->encoder->encode(codectest::i420Frame(codectest::desktopPicture(320, 240, i * 8), 33 * i, 90 * i),
                                         nullptr, nullptr),
                      WEBRTC_VIDEO_CODEC_OK);
            // Waiting for each frame also keeps the session from filling up and dropping one.
            ASSERT_TRUE(s->output.waitFor(size_t(i + 1)));
        }
        std::lock_guard<std::mutex> lock(s->output.mutex);
        for (size_t i = 0; i < s->output.frames.size(); ++i) EXPECT_TRUE(s->output.frames[i].qp.has_value()) << "frame " << i;
        s->encoder->releaseEncoder();
    }
}

// Walks one encoder through its states. Encode needs both a started session and a callback, and
// answers UNINITIALIZED when either is absent, before the start as well as after release.
TEST(H264Encoder, ReturnCodesAroundStartAndRelease) {
    auto encoder = std::make_shared<RTCVideoEncoderH264>(h264("640c1f"));
    auto frame = codectest::i420Frame(codectest::desktopPicture(64, 64, 0), 0, 0);
    EncodedOutput output;
    encoder->setCallback(output.callback());
    EXPECT_EQ(encoder->encode(frame, nullptr, nullptr), WEBRTC_VIDEO_CODEC_UNINITIALIZED) << "before the start";
    // Clearing the callback before starting isolates the second condition: the session then exists
    // and only the callback is absent.
    encoder->setCallback(nullptr);
    RTCVideoEncoderSettings config = settings(64, 64, 300);
    ASSERT_EQ(encoder->startEncodeWithSettings(&config, 1), 0);
    EXPECT_EQ(encoder->encode(frame, nullptr, nullptr), WEBRTC_VIDEO_CODEC_UNINITIALIZED) << "no callback";
    encoder->setCallback(output.callback());
    EXPECT_EQ(encoder->encode(frame, nullptr, nullptr), WEBRTC_VIDEO_CODEC_OK);
    EXPECT_EQ(encoder->releaseEncoder(), 0);
    EXPECT_EQ(output.frames.size(), 1u) << "release waits for the frame in flight";
    EXPECT_EQ(encoder->encode(frame, nullptr, nullptr), WEBRTC_VIDEO_CODEC_UNINITIALIZED) << "after release";
    // Setting a rate is accepted even after release, unlike encode.
    EXPECT_EQ(encoder->setBitrate(100, 30), 0);
    EXPECT_EQ(encoder->implementationName(), "VideoToolbox");
    ASSERT_TRUE(encoder->scalingSettings().has_value());
    EXPECT_EQ(encoder->scalingSettings()->low(), 20);
    EXPECT_EQ(encoder->scalingSettings()->high(), 32);
}

// Each change of input format replaces the session, also when it goes back to a format used
// before: video range, full range, video range gives two new sessions.
TEST(H264Encoder, PixelFormatChangeAndSizeChangeRecreateTheSession) {
    auto s = start(h264("640c1f"), 128, 96, 300);
    auto i420 = codectest::i420Frame(codectest::desktopPicture(128, 96, 0), 0, 0);
    ASSERT_EQ(s->encoder->encode(i420, nullptr, nullptr), 0);
    EXPECT_EQ(s->encoder->sessionPixelFormat(), kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange);
    // Compared as a difference, so the test does not depend on how many sessions the start itself
    // made.
    const int before = s->encoder->sessionsCreated();

    PixelBufferRef fullRange;
    ASSERT_EQ(PixelBuffer::Create(128, 96, kCVPixelFormatType_420YpCbCr8BiPlanarFullRange, &fullRange), 0);
    // The time is in nanoseconds here, 33,000,000 being 33 ms, between the I420 frames at 0 and 66
    // ms.
    auto nv12 = RTCVideoFrame::Create(fullRange, 0, 33000000);
    ASSERT_EQ(s->encoder->encode(nv12, nullptr, nullptr), 0);
    EXPECT_EQ(s->encoder->sessionPixelFormat(), kCVPixelFormatType_420YpCbCr8BiPlanarFullRange);
    EXPECT_EQ(s->encoder->sessionsCreated(), before + 1);
    ASSERT_EQ(s->encoder->encode(codectest::i420Frame(codectest::desktopPicture(128, 96, 0), 66, 0), nullptr, nullptr), 0);
    EXPECT_EQ(s->encoder->sessionPixelFormat(), kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange);
    EXPECT_EQ(s->encoder->sessionsCreated(), before + 2);
    ASSERT_TRUE(s->output.waitFor(3));
    EXPECT_EQ(s->output.frames[1].frameType, 3u) << "a new session starts with a key frame";
    EXPECT_EQ(s->output.frames[2].frameType, 3u);

    // A frame of another size than configured re-initialises instead of stopping the process.
    ASSERT_EQ(s->encoder->encode(codectest::i420Frame(codectest::desktopPicture(160, 120, 0), 99, 0), nullptr, nullptr), 0);
    // The picture grows from 128x96 to 160x120 without a new start call. The new size shows in the
    // output, again beginning with a key frame.
    ASSERT_TRUE(s->output.waitFor(4));
    EXPECT_EQ(s->output.frames[3].width, 160);
    EXPECT_EQ(s->output.frames[3].frameType, 3u);
}

TEST(H264Encoder, CroppedPixelBufferFramesAreScaledIntoTheSessionBuffers) {
    auto s = start(h264("640c1f"), 160, 120, 300);
    PixelBufferRef big;
    ASSERT_EQ(PixelBuffer::Create(640, 480, kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange, &big), 0);
    // Takes a 320x240 region at (10, 10) of the 640x480 buffer and scales it to 160x120. The
    // region ends at 330 and 250, inside the buffer, and the result matches the size the encoder
    // was started with.
    auto frame = RTCVideoFrame::Create(big, 160, 120, 320, 240, 10, 10, 0, 0);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(s->encoder->encode(frame, nullptr, nullptr), 0);
    ASSERT_TRUE(s->output.waitFor(1));
    EXPECT_EQ(s->output.frames[0].width, 160);
}
