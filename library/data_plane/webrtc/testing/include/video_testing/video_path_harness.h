// The video path end to end in one process, for the end-to-end test and the latency benchmarks: the
// capturer on an Xvfb screen (or a Wayland desktop's portal stream) that shows a moving pattern and
// a frame counter, our H.264 factories in
// two peer connections on loopback, and a far sink that reads the counter back from the received
// pixels.
#pragma once

#include <string>
#include <vector>

#include "video_testing/frame_stages.h"

namespace videopath {

struct Options {
    int warmupSeconds = 4;  // bandwidth estimate settling before anything is measured
    int measureSeconds = 10;
    // Length of the windows the measured time is cut into (0: one window, nothing per window).
    int windowSeconds = 0;
    // A core for the capture and encode threads (and the encoder's own threads), -1 for none.
    int captureEncodeCore = -1;
    // Threads that keep that core busy meanwhile (the rest of a loaded machine), at normal priority.
    int busyThreadsOnCore = 0;
    // On a Wayland desktop started for the run (headless sway and its XWayland): the counter in a
    // window of XWayland's, the picture through the screen-cast portal and PipeWire.
    bool waylandDesktop = false;
};

// One window of the measured time.
struct MeasuredWindow {
    double latencyMedianMs = 0;
    double latencyP95Ms = 0;
    double fps = 0;     // 1920x1080 frames per second at the far sink
    long rssKb = 0;     // the process's resident memory at the window's end
};

// Where a frame's time goes, from the engine's statistics over the measured time (means).
struct Stages {
    double encodeMs = 0;            // the encoder's time per frame
    double pacerMs = 0;             // a packet's wait in the sender's pacer
    double packetsPerFrame = 0;
    double jitterBufferMs = 0;      // a frame's time in the receiver's jitter buffer
    double decodeMs = 0;
    double receiveToDecodedMs = 0;  // the frame's first packet received to the frame decoded
};

struct Result {
    bool ok = false;
    std::string error;
    std::vector<std::string> offerCodecs;    // video codec names of the offer's rtpmap lines
    std::vector<std::string> offerProfiles;  // its profile-level-ids, in order
    double fps = 0;                          // 1920x1080 frames per second at the far sink
    int otherSizeFrames = 0;
    std::vector<double> psnr;       // pattern PSNR per measured frame, sorted
    std::vector<double> latencyMs;  // drawing to arrival at the far sink, sorted
    std::vector<double> intervalMs;  // between consecutive 1920x1080 frames at the far sink, sorted
    std::vector<MeasuredWindow> windows;    // with Options::windowSeconds
    // The sender's counts over the measured time: frames the source delivered, frames encoded.
    long sourceFrames = 0;
    long encodedFrames = 0;
    std::vector<std::string> pinnedThreads;  // names of the threads put on the one core
    Stages stages;
    // Frame by frame, over the measured frames every probe saw (stagedFrames of them): drawing to
    // the capture step (sampling), the step's grab, cursor, conversion and fit (convert), the
    // engine's hand-over to the encoder, encoding, packets to the far end (last one received),
    // the far end's frame buffer, decoding and the way to the sink; then the total, the time
    // between a frame's first and last packet, and the time from the capture step before.
    std::vector<StageSpread> frameStages;
    int stagedFrames = 0;
};

double percentile(const std::vector<double>& sorted, int p);

// Sets everything up, warms up, measures and tears down.
Result runVideoPath(const Options& options);
inline Result runVideoPath(int measureSeconds) {
    Options options;
    options.measureSeconds = measureSeconds;
    return runVideoPath(options);
}

}  // namespace videopath
