// The video path end to end: an Xvfb screen through the capturer, our H.264 factories and two peer
// connections on loopback, to a far sink that reads a frame counter back from the pixels.
#include <gtest/gtest.h>

#include "video_testing/video_path_harness.h"

TEST(VideoPathEndToEnd, ScreenToFarSinkOverLoopback) {
    videopath::Result result = videopath::runVideoPath(10);
    ASSERT_TRUE(result.ok) << result.error;
    for (const auto& codec : result.offerCodecs)
        EXPECT_TRUE(codec == "H264" || codec == "rtx" || codec == "red" || codec == "ulpfec") << codec;
    EXPECT_EQ(result.offerProfiles, (std::vector<std::string>{"640c28", "42e028"}));
    std::printf("far sink: %.1f fps at 1920x1080 (%d frames of another size), pattern PSNR median %.1f dB\n",
                result.fps, result.otherSizeFrames, videopath::percentile(result.psnr, 50));
    // Full-size frames arrive throughout (how many a second is the video path benchmark's figure:
    // a busy machine lowers it).
    EXPECT_GT(result.fps, 0.5);
    ASSERT_FALSE(result.psnr.empty());
    EXPECT_GE(videopath::percentile(result.psnr, 50), 30.0);
}
