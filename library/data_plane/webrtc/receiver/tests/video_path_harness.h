// The video path end to end in one process, for the end-to-end test and the latency benchmark: the
// capturer on an Xvfb screen that shows a moving pattern and a frame counter, our H.264 factories in
// two peer connections on loopback, and a far sink that reads the counter back from the received
// pixels.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

#include "api/audio_codecs/builtin_audio_decoder_factory.h"
#include "api/audio_codecs/builtin_audio_encoder_factory.h"
#include "api/create_peerconnection_factory.h"
#include "api/peer_connection_interface.h"
#include "api/task_queue/default_task_queue_factory.h"
#include "codec/h264_factories.h"
#include "desktop_capturer/mac_desktop_capturer.h"
#include "modules/audio_device/include/test_audio_device.h"
#include "rtc_base/thread.h"
#include "testing/processes.h"

// Xlib last: its True/False macros break the headers above.
#include <X11/Xlib.h>

namespace videopath {

// Sixteen bits make the counter wrap at 65536, which is why the painter masks it with 0xFFFF.
constexpr int kBits = 16;
constexpr int kBlock = 48;  // counter bits as 48x48 blocks along the top edge
// Centred on the 1920x1080 screen with margins of 320 and 180, so the moving pattern never touches
// the counter strip in the top 48 rows.
constexpr int kRegionX = 320, kRegionY = 180, kRegionW = 1280, kRegionH = 720;

// Stripes 32 pixels wide that move 8 pixels to the left per count. At counter 0 the first bright
// column is 32, at counter 1 it is 24. The pattern repeats every 8 counts, so it cannot replace
// the counter strip. The screen and the far sink both use this function, which keeps the drawn and
// the expected picture in step.
uint8_t stripeLuma(int x, int counter) { return ((x + counter * 8) / 32) % 2 ? 200 : 50; }

// Draws the test pictures straight onto the root window. The display connection is used by one
// thread at a time: the main thread draws the first picture, then the painter thread takes over.
class TestScreen {
public:
    bool open() {
        // A null name means the display in the DISPLAY variable, so the X server has to be running
        // before this.
        mDisplay = XOpenDisplay(nullptr);
        if (!mDisplay) return false;
        Window root = DefaultRootWindow(mDisplay);
        mGc = XCreateGC(mDisplay, root, 0, nullptr);
        // Parks the pointer in the bottom right corner, clear of the strip and the pattern (which
        // ends at 1600x900), so that a captured cursor cannot spoil a measured pixel.
        XWarpPointer(mDisplay, None, root, 0, 0, 0, 0, 1900, 1070);
        fill(0, 0, 1920, 1080, 0x202020);
        return true;
    }
    ~TestScreen() {
        if (mDisplay) {
            XFreeGC(mDisplay, mGc);
            XCloseDisplay(mDisplay);
        }
    }
    void draw(int counter) {
        for (int x = 0; x < kRegionW; ++x) {
            // One rectangle per stripe run.
            int start = x;
            // Grows the run while the value stays the same. Counter 0 takes 40 rectangles of 32
            // pixels; counter 1 starts with a run of 24 and ends with one of 8, 41 in all.
            uint8_t value = stripeLuma(x, counter);
            while (x + 1 < kRegionW && stripeLuma(x + 1, counter) == value) ++x;
            // The multiplication repeats the value in red, green and blue: 50 (0x32) becomes the
            // grey 0x323232.
            fill(kRegionX + start, kRegionY, x - start + 1, kRegionH, value * 0x010101u);
        }
        // The lowest bit is leftmost, white for 1: counter 5 lights blocks 0 and 2. FarSink reads
        // the blocks in the same order.
        for (int bit = 0; bit < kBits; ++bit)
            fill(bit * kBlock, 0, kBlock, kBlock, (counter >> bit) & 1 ? 0xFFFFFF : 0x000000);
        // Waits until the server has carried out the drawing, so the time the painter notes
        // afterwards is that of a finished picture.
        XSync(mDisplay, False);
    }

private:
    void fill(int x, int y, int w, int h, unsigned long rgb) {
        XSetForeground(mDisplay, mGc, rgb);
        XFillRectangle(mDisplay, DefaultRootWindow(mDisplay), mGc, x, y, w, h);
    }
    Display* mDisplay = nullptr;
    GC mGc{};
};

// Reads each received frame: its size, the counter, and the pattern's PSNR against the picture that
// counter stands for.
class FarSink : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
public:
    void OnFrame(const webrtc::VideoFrame& frame) override {
        // Taken before the conversion and the PSNR sum, so that the reader's own work does not
        // count as latency.
        const auto now = std::chrono::steady_clock::now();
        auto i420 = frame.video_frame_buffer()->ToI420();
        std::lock_guard<std::mutex> lock(mMutex);
        ++mFrames;
        // The strip and the pattern are read at fixed positions, which hold for a full-size
        // picture alone. A scaled frame is counted and not measured.
        if (frame.width() != 1920 || frame.height() != 1080) {
            ++mOtherSize;
            return;
        }
        ++mFullSize;
        int counter = 0;
        for (int bit = 0; bit < kBits; ++bit) {
            // Samples the middle of each block, for bit 3 row 24, column 168, as far as possible
            // from edges that coding may blur. In video range black is 16 and white 235, so 128
            // separates them clearly.
            if (i420->DataY()[(kBlock / 2) * i420->StrideY() + bit * kBlock + kBlock / 2] > 128) counter |= 1 << bit;
        }
        double sum = 0;
        // Every third row is enough for an average. The 8 rows at the top and bottom edge are left
        // out.
        for (int y = kRegionY + 8; y < kRegionY + kRegionH - 8; y += 3)
            for (int x = 0; x < kRegionW; ++x) {
                // The screen draws with full-range values; the capture converts to video range.
                const double expected = 16 + stripeLuma(x, counter) * 219.0 / 255.0;
                // The two stripe values are expected at about 58.9 and 187.8. A counter that is
                // off by 4 shifts the pattern by one whole stripe, makes every difference about
                // 129 and brings the PSNR down to about 6 dB.
                const double d = i420->DataY()[y * i420->StrideY() + kRegionX + x] - expected;
                sum += d * d;
            }
        const double mse = sum / (double((kRegionH - 16) / 3) * kRegionW);
        // An exact match would divide by zero, so it is entered as 99 dB.
        mPsnr.push_back(mse < 1e-9 ? 99 : 10 * std::log10(255.0 * 255.0 / mse));
        mCounters.emplace_back(counter, now);
    }
    // Guards the counts and lists below. Frames arrive on an engine thread while runVideoPath
    // resets and reads these members directly.
    std::mutex mMutex;
    int mFrames = 0, mFullSize = 0, mOtherSize = 0;
    std::vector<double> mPsnr;
    // A counter can occur more than once, when several frames show the same drawing; each entry
    // keeps its own arrival time.
    std::vector<std::pair<int, std::chrono::steady_clock::time_point>> mCounters;
};

// Passes candidates and tracks on to whatever functions are set, and ignores an event whose
// function is empty. The connection keeps a plain pointer to its observer, so a Peer has to
// outlive its connection.
class Peer : public webrtc::PeerConnectionObserver {
public:
    std::function<void(const webrtc::IceCandidateInterface*)> onCandidate;
    std::function<void(rtc::scoped_refptr<webrtc::RtpTransceiverInterface>)> onTrack;
    rtc::scoped_refptr<webrtc::PeerConnectionInterface> pc;

    void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
    void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
    void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) override {}
    void OnIceCandidate(const webrtc::IceCandidateInterface* candidate) override {
        if (onCandidate) onCandidate(candidate);
    }
    void OnTrack(rtc::scoped_refptr<webrtc::RtpTransceiverInterface> transceiver) override {
        if (onTrack) onTrack(transceiver);
    }
};

// Hands the created description to done, which must be set before the observer is used: calling an
// empty function throws. On failure done is not called, so the negotiation stops there and
// runVideoPath gives up with "no answer".
class SdpObserver : public webrtc::CreateSessionDescriptionObserver {
public:
    std::function<void(webrtc::SessionDescriptionInterface*)> done;
    void OnSuccess(webrtc::SessionDescriptionInterface* desc) override { done(desc); }
    void OnFailure(webrtc::RTCError error) override { std::fprintf(stderr, "SDP failure: %s\n", error.message()); failed = true; }
    bool failed = false;
};

class SetObserver : public webrtc::SetSessionDescriptionObserver {
public:
    void OnSuccess() override {}
    void OnFailure(webrtc::RTCError error) override { std::fprintf(stderr, "SDP failure: %s\n", error.message()); failed = true; }
    bool failed = false;
};

// On failure ok stays false and error says why.
struct Result {
    bool ok = false;
    std::string error;
    std::vector<std::string> offerCodecs;    // video codec names of the offer's rtpmap lines
    std::vector<std::string> offerProfiles;  // its profile-level-ids, in order
    double fps = 0;                          // 1920x1080 frames per second at the far sink
    int otherSizeFrames = 0;
    std::vector<double> psnr;       // pattern PSNR per measured frame, sorted
    std::vector<double> latencyMs;  // drawing to arrival at the far sink, sorted
};

// Expects ascending values. With 10 values p = 50 picks index 5, and p = 100 would pick index 10
// but is held at the last one, 9. An empty list gives 0.
inline double percentile(const std::vector<double>& sorted, int p) {
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, sorted.size() * size_t(p) / 100)];
}

// Sets everything up, warms up for 4 s, measures for measureSeconds and tears down.
inline Result runVideoPath(int measureSeconds) {
    Result result;
    auto fail = [&](const char* why) {
        result.error = why;
        return result;
    };

    // Declared before the screen, so the screen closes its connection before the server goes away.
    sendertest::XvfbServer xvfb;
    if (!xvfb.start(1920, 1080, 24)) return fail("Xvfb did not start");
    TestScreen screen;
    if (!screen.open()) return fail("no X display");
    screen.draw(0);

    // The network thread gets a socket server because it does the socket work. All three threads
    // are declared ahead of the factory that runs on them.
    auto network = rtc::Thread::CreateWithSocketServer();
    auto worker = rtc::Thread::Create();
    auto signaling = rtc::Thread::Create();
    network->Start();
    worker->Start();
    signaling->Start();
    auto taskQueueFactory = webrtc::CreateDefaultTaskQueueFactory();
    // A simulated audio device, so no sound hardware is needed. It is created on the worker thread
    // and released there at the end.
    auto adm = worker->BlockingCall([&] {
        return webrtc::TestAudioDeviceModule::Create(taskQueueFactory.get(),
                                                     webrtc::TestAudioDeviceModule::CreatePulsedNoiseCapturer(100, 48000, 1),
                                                     webrtc::TestAudioDeviceModule::CreateDiscardRenderer(48000, 1), 1.0f);
    });
    auto factory = webrtc::CreatePeerConnectionFactory(
        network.get(), worker.get(), signaling.get(), adm, webrtc::CreateBuiltinAudioEncoderFactory(),
        webrtc::CreateBuiltinAudioDecoderFactory(), CreateH264VideoEncoderFactory(), CreateH264VideoDecoderFactory(),
        nullptr, nullptr);
    if (!factory) return fail("no peer connection factory");
    webrtc::PeerConnectionFactoryInterface::Options options;
    options.network_ignore_mask = 0;  // loopback only: a test setting, never the product's
    factory->SetOptions(options);

    webrtc::PeerConnectionInterface::RTCConfiguration config;
    config.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
    Peer caller, callee;
    caller.pc = factory->CreatePeerConnectionOrError(config, webrtc::PeerConnectionDependencies(&caller)).MoveValue();
    callee.pc = factory->CreatePeerConnectionOrError(config, webrtc::PeerConnectionDependencies(&callee)).MoveValue();
    // The candidate goes through its text form, as it would between two processes, and straight to
    // the other peer.
    caller.onCandidate = [&](const webrtc::IceCandidateInterface* c) {
        std::string sdp;
        c->ToString(&sdp);
        auto copy = webrtc::CreateIceCandidate(c->sdp_mid(), c->sdp_mline_index(), sdp, nullptr);
        callee.pc->AddIceCandidate(copy);
    };
    callee.onCandidate = [&](const webrtc::IceCandidateInterface* c) {
        std::string sdp;
        c->ToString(&sdp);
        auto copy = webrtc::CreateIceCandidate(c->sdp_mid(), c->sdp_mline_index(), sdp, nullptr);
        caller.pc->AddIceCandidate(copy);
    };
    FarSink far;
    // Has to be set before the negotiation, since the track is announced while the callee applies
    // the offer.
    callee.onTrack = [&](rtc::scoped_refptr<webrtc::RtpTransceiverInterface> transceiver) {
        auto track = transceiver->receiver()->track();
        if (track->kind() == webrtc::MediaStreamTrackInterface::kVideoKind)
            static_cast<webrtc::VideoTrackInterface*>(track.get())->AddOrUpdateSink(&far, rtc::VideoSinkWants());
    };

    // The capturer, made and started on the worker thread as the engine's video source would be.
    rtc::scoped_refptr<MacDesktopCapturer> capturer = worker->BlockingCall([&] {
        webrtc::DesktopCaptureOptions captureOptions = webrtc::DesktopCaptureOptions::CreateDefault();
        auto desktop = webrtc::DesktopCapturer::CreateScreenCapturer(captureOptions);
        desktop->SelectSource(webrtc::kFullDesktopScreenId);
        return rtc::make_ref_counted<MacDesktopCapturer>(std::move(desktop), captureOptions, nullptr, nullptr, 0);
    });
    auto track = factory->CreateVideoTrack("video_label", capturer.get());
    if (!caller.pc->AddTrack(track, {"stream_id"}).ok()) return fail("AddTrack failed");

    std::string offerSdp;
    std::atomic<bool> answered{false};
    // Made before the offer's observer, whose function starts the answer with it.
    auto answerObserver = rtc::make_ref_counted<SdpObserver>();
    answerObserver->done = [&](webrtc::SessionDescriptionInterface* answer) {
        callee.pc->SetLocalDescription(rtc::make_ref_counted<SetObserver>().get(), answer);
        std::string sdp;
        answer->ToString(&sdp);
        caller.pc->SetRemoteDescription(rtc::make_ref_counted<SetObserver>().get(),
                                        webrtc::CreateSessionDescription(webrtc::SdpType::kAnswer, sdp).release());
        answered = true;
    };
    auto offerObserver = rtc::make_ref_counted<SdpObserver>();
    // Runs on the signaling thread and leads to the answer: the caller takes the offer as its
    // local description, the callee gets a parsed copy as its remote one, and then the answer is
    // requested. The text is taken first because SetLocalDescription takes ownership of the offer.
    offerObserver->done = [&](webrtc::SessionDescriptionInterface* offer) {
        offer->ToString(&offerSdp);
        caller.pc->SetLocalDescription(rtc::make_ref_counted<SetObserver>().get(), offer);
        callee.pc->SetRemoteDescription(rtc::make_ref_counted<SetObserver>().get(),
                                        webrtc::CreateSessionDescription(webrtc::SdpType::kOffer, offerSdp).release());
        callee.pc->CreateAnswer(answerObserver.get(), webrtc::PeerConnectionInterface::RTCOfferAnswerOptions());
    };
    caller.pc->CreateOffer(offerObserver.get(), webrtc::PeerConnectionInterface::RTCOfferAnswerOptions());
    // Waits up to 5 s (100 times 50 ms). The flag is set last in the exchange, so offerSdp,
    // written earlier on the signaling thread, is complete once it reads true.
    for (int i = 0; i < 100 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!answered.load()) return fail("no answer");

    // What the offer carries for video.
    std::istringstream lines(offerSdp);
    for (std::string line; std::getline(lines, line);) {
        // The 90 kHz clock picks out the video codecs. In "a=rtpmap:96 H264/90000" the name lies
        // between the space at 11 and the slash at 16, which gives "H264".
        if (line.rfind("a=rtpmap:", 0) == 0 && line.find("/90000") != std::string::npos)
            result.offerCodecs.push_back(line.substr(line.find(' ') + 1, line.find('/') - line.find(' ') - 1));
        auto at = line.find("profile-level-id=");
        // 17 is the length of "profile-level-id=", and the value after it is six hex digits, such
        // as 42e028.
        if (at != std::string::npos) result.offerProfiles.push_back(line.substr(at + 17, 6));
    }

    // The interval is in nanoseconds, about 30 frames a second. Capturing starts after the
    // negotiation, on the thread that created the capturer.
    worker->BlockingCall([&] { capturer->Start(cricket::VideoFormat(1920, 1080, 33333333, cricket::FOURCC_I420)); });
    // Time of drawing by counter, looked up later for the latency. Reusing a key takes a full
    // wrap, at least 65536 times 20 ms or about 22 minutes, so a shorter run has one time per
    // counter.
    std::map<int, std::chrono::steady_clock::time_point> drawn;
    std::mutex drawnMutex;
    std::atomic<bool> drawing{true};
    std::thread painter([&] {
        // Starts at 1 because picture 0 is already on the screen, from before the clock was kept.
        for (int counter = 1; drawing; ++counter) {
            screen.draw(counter & 0xFFFF);
            {
                std::lock_guard<std::mutex> lock(drawnMutex);
                drawn[counter & 0xFFFF] = std::chrono::steady_clock::now();
            }
            // At most 50 pictures a second, more than are captured, so some counters never reach
            // the far sink.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    // Warm-up (bandwidth estimate), then the measured seconds.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    int fullBefore;
    {
        std::lock_guard<std::mutex> lock(far.mMutex);
        // The full-size count keeps running and is subtracted later, while the lists start afresh.
        // mOtherSize is not reset, so otherSizeFrames includes the warm-up.
        fullBefore = far.mFullSize;
        far.mPsnr.clear();
        far.mCounters.clear();
    }
    std::this_thread::sleep_for(std::chrono::seconds(measureSeconds));
    drawing = false;
    // The painter uses the screen and the map by reference, so it has to end before either goes
    // away.
    painter.join();

    {
        std::lock_guard<std::mutex> lock(far.mMutex);
        // With 120 full-size frames before and 420 after 10 s this gives 30. measureSeconds must
        // be above 0.
        result.fps = (far.mFullSize - fullBefore) / double(measureSeconds);
        result.otherSizeFrames = far.mOtherSize;
        result.psnr = far.mPsnr;
        std::lock_guard<std::mutex> drawnLock(drawnMutex);
        for (const auto& [counter, at] : far.mCounters) {
            // A counter without a drawing time is skipped, such as picture 0 or a misread strip.
            auto it = drawn.find(counter);
            if (it != drawn.end())
                result.latencyMs.push_back(std::chrono::duration<double, std::milli>(at - it->second).count());
        }
    }
    // percentile relies on this order.
    std::sort(result.psnr.begin(), result.psnr.end());
    std::sort(result.latencyMs.begin(), result.latencyMs.end());
    // Closing first stops the media before the far sink and the observers go out of scope. The
    // connections are then released ahead of the factory that made them.
    caller.pc->Close();
    callee.pc->Close();
    caller.pc = nullptr;
    callee.pc = nullptr;
    // The track holds a reference to the capturer and is dropped first, so that the release on the
    // worker thread can be the last one. The audio device follows the same way once the factory
    // has let go of it.
    track = nullptr;
    worker->BlockingCall([&] { capturer = nullptr; });
    factory = nullptr;
    worker->BlockingCall([&] { adm = nullptr; });
    result.ok = true;
    return result;
}

}  // namespace videopath
