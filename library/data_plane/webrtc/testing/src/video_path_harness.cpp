/*
 * Measures a whole video path inside one process: a numbered picture is drawn on a test desktop,
 * captured, encoded, sent from one peer connection to another and read back by FarSink.
 * runVideoPath() goes through desktop, engine, offer and answer, capture and drawing, warm-up,
 * measured seconds, evaluation and teardown, in that order. FarSink collects frames on an engine
 * thread, and the run reads them under its mutex. Latency comes from matching counters with their
 * draw times. Engine statistics are running totals, so they are read before and after and
 * subtracted.
 */
#include "video_testing/video_path_harness.h"

#include <dirent.h>
#include <sched.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <cstdint>

#include "api/audio_codecs/builtin_audio_decoder_factory.h"
#include "api/audio_codecs/builtin_audio_encoder_factory.h"
#include "api/create_peerconnection_factory.h"
#include "api/peer_connection_interface.h"
#include "api/stats/rtcstats_objects.h"
#include "api/task_queue/default_task_queue_factory.h"
#include "codec/h264_factories.h"
#include "desktop_capturer/mac_desktop_capturer.h"
#include "desktop_capturer/x_shm_screen_capturer.h"
#include "modules/audio_device/include/test_audio_device.h"
#include "rtc_base/thread.h"
#include "testing/processes.h"
#include "video_testing/counter_screen.h"
#include "desktop_capturer/portal_capture.h"
#include "desktop_portal/screen_cast_portal.h"
#include "testing/wayland_session.h"

namespace videopath {
namespace {

// Reads each received frame: its size, the counter, and the pattern's PSNR against the picture that
// counter stands for.
class FarSink : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
public:
    void OnFrame(const webrtc::VideoFrame& frame) override {
        // Arrival is taken before the conversion and the PSNR work, so these don't add to the
        // latency.
        const auto now = std::chrono::steady_clock::now();
        auto i420 = frame.video_frame_buffer()->ToI420();
        std::lock_guard<std::mutex> lock(mMutex);
        ++mFrames;
        // Counter blocks and stripes sit at fixed pixels, so a frame of another size can't be
        // read; it is counted and nothing more.
        if (frame.width() != 1920 || frame.height() != 1080) {
            ++mOtherSize;
            return;
        }
        ++mFullSize;
        FarFrame far;
        far.counter = readCounter(i420->DataY(), i420->StrideY());
        far.rtpTimestamp = frame.timestamp();
        far.arrived = now;
        // Searches for the earliest and latest packet without relying on their order. Without
        // packet infos both stay empty and the frame is left out of the stage figures.
        for (const auto& packet : frame.packet_infos()) {
            const auto received = FrameStageLog::fromEngineMicros(packet.receive_time().us());
            if (!far.firstPacket || received < *far.firstPacket) far.firstPacket = received;
            if (!far.lastPacket || received > *far.lastPacket) far.lastPacket = received;
        }
        // Compared with the counter read from the same frame, so a late frame is judged by its
        // picture and not by its delay. The list grows in step with mReceived.
        mPsnr.push_back(patternPsnr(i420->DataY(), i420->StrideY(), far.counter));
        mReceived.push_back(far);
    }
    std::mutex mMutex;
    int mFrames = 0, mFullSize = 0, mOtherSize = 0;
    std::vector<double> mPsnr;
    std::vector<FarFrame> mReceived;
};

// Passes candidates and tracks to functions that the run sets once both peers exist, since each
// candidate handler needs the other peer. Events that come while a function is unset are ignored.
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

// done must be set before the observer is handed to CreateOffer() or CreateAnswer(). On failure
// done isn't called, so the run ends with "no answer" after its wait.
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


// The engine's running totals of one side: the sender's (frames its video source delivered, frames
// encoded, encode time, packets and their time in the pacer) or the receiver's (time in the jitter
// buffer, decode time, first packet to decoded).
struct EngineTotals {
    long sourceFrames = 0, encodedFrames = 0, packetsSent = 0;
    double encodeSeconds = 0, packetSendDelaySeconds = 0;
    long emittedFrames = 0, decodedFrames = 0;
    double jitterBufferSeconds = 0, decodeSeconds = 0, processingSeconds = 0;
};

// Keeps the last totals of one connection, so sender and receiver each need an object of their
// own. A value that a report lacks keeps its earlier amount.
class EngineStats : public webrtc::RTCStatsCollectorCallback {
public:
    void OnStatsDelivered(const rtc::scoped_refptr<const webrtc::RTCStatsReport>& report) override {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const auto* source : report->GetStatsOfType<webrtc::RTCVideoSourceStats>())
            if (source->frames.is_defined()) mTotals.sourceFrames = long(*source->frames);
        for (const auto* out : report->GetStatsOfType<webrtc::RTCOutboundRTPStreamStats>()) {
            // Audio streams have the same kinds of fields and would overwrite the video totals.
            if (!out->kind.is_defined() || *out->kind != "video") continue;
            if (out->frames_encoded.is_defined()) mTotals.encodedFrames = long(*out->frames_encoded);
            if (out->total_encode_time.is_defined()) mTotals.encodeSeconds = *out->total_encode_time;
            if (out->packets_sent.is_defined()) mTotals.packetsSent = long(*out->packets_sent);
            if (out->total_packet_send_delay.is_defined()) mTotals.packetSendDelaySeconds = *out->total_packet_send_delay;
        }
        for (const auto* in : report->GetStatsOfType<webrtc::RTCInboundRTPStreamStats>()) {
            if (!in->kind.is_defined() || *in->kind != "video") continue;
            if (in->jitter_buffer_emitted_count.is_defined()) mTotals.emittedFrames = long(*in->jitter_buffer_emitted_count);
            if (in->jitter_buffer_delay.is_defined()) mTotals.jitterBufferSeconds = *in->jitter_buffer_delay;
            if (in->frames_decoded.is_defined()) mTotals.decodedFrames = long(*in->frames_decoded);
            if (in->total_decode_time.is_defined()) mTotals.decodeSeconds = *in->total_decode_time;
            if (in->total_processing_delay.is_defined()) mTotals.processingSeconds = *in->total_processing_delay;
        }
        mDelivered = true;
        mChanged.notify_all();
    }
    // Asks the connection and waits (up to 5 s) for the answer.
    bool read(webrtc::PeerConnectionInterface* pc, EngineTotals* totals) {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mDelivered = false;
        }
        // The lock is free here because OnStatsDelivered() takes it. The flag is cleared before
        // the request, so a report that arrives before the wait begins isn't missed.
        pc->GetStats(this);
        std::unique_lock<std::mutex> lock(mMutex);
        // On a timeout the caller's totals stay as they were.
        if (!mChanged.wait_for(lock, std::chrono::seconds(5), [&] { return mDelivered; })) return false;
        *totals = mTotals;
        return true;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mDelivered = false;
    EngineTotals mTotals;
};

// Gives the average over the items between two readings of running totals: 1.2 s to 1.5 s over
// frames 100 to 160 is 300 ms / 60 = 5 ms. No new items gives 0 instead of a division by zero.
double perItemMs(double secondsAfter, double secondsBefore, long countAfter, long countBefore) {
    return countAfter > countBefore ? (secondsAfter - secondsBefore) * 1000.0 / double(countAfter - countBefore) : 0.0;
}

long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // Skips the six characters of "VmRSS:", and atol() passes over the padding; the figure is
        // in kB. If the line isn't found the result is 0.
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

// Puts every thread of the process whose name is one of `names` on `core` (what taskset does for
// a thread id); returns the names of the threads it moved.
std::vector<std::string> pinThreads(const std::set<std::string>& names, int core) {
    std::vector<std::string> pinned;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return pinned;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    while (dirent* entry = readdir(tasks)) {
        const pid_t tid = pid_t(std::atoi(entry->d_name));
        // The entries "." and ".." turn into 0 and are skipped.
        if (tid <= 0) continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        // Linux keeps at most 15 characters of a thread name, so a longer name in the set would
        // not match. A thread that has ended in the meantime can't be pinned and isn't listed.
        if (names.count(name) && sched_setaffinity(tid, sizeof set, &set) == 0) pinned.push_back(name);
    }
    closedir(tasks);
    std::sort(pinned.begin(), pinned.end());
    return pinned;
}

}  // namespace

double percentile(const std::vector<double>& sorted, int p) {
    // The index is rounded down and held inside the list: of 60 values, p = 95 takes index 57, and
    // p = 100 would give 60 but takes 59. The list must already be in ascending order.
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, sorted.size() * size_t(p) / 100)];
}

Result runVideoPath(const Options& runOptions) {
    const int measureSeconds = runOptions.measureSeconds;
    Result result;
    // The early exits go through here with a reason; ok is set to true only at the very end of the
    // run.
    auto fail = [&](const char* why) {
        result.error = why;
        return result;
    };

    // Declared first so that they are destroyed last, after the screen's X connection and the
    // capturer. Just one of the two is started.
    sendertest::XvfbServer xvfb;
    sendertest::WaylandSession wayland;
    if (runOptions.waylandDesktop) {
        if (!wayland.start()) return fail("the Wayland desktop did not start");
    } else if (!xvfb.start(1920, 1080, 24)) {
        return fail("Xvfb did not start");
    }
    CounterScreen screen;
    // Needs the server running, as it opens the default display. On the Wayland desktop the
    // picture gets a window of its own; on Xvfb it is painted on the root window.
    if (!screen.open(runOptions.waylandDesktop)) return fail("no X display");
    // Gives the capturer a picture before the painter runs. The painter begins at 1, so the time
    // of this drawing isn't recorded.
    screen.draw(0);
    std::shared_ptr<SenderPlatform::PortalScreenCast> cast;
    if (runOptions.waylandDesktop) {
        auto started = SenderPlatform::PortalScreenCast::start({SenderPlatform::PORTAL_SOURCE_MONITOR, ""}, 120);
        if (started.outcome != SenderPlatform::PortalScreenCast::Outcome::Started)
            return fail("the screen-cast portal gave no stream");
        cast = started.cast;
    }

    auto network = rtc::Thread::CreateWithSocketServer();
    auto worker = rtc::Thread::Create();
    worker->SetName("capture", nullptr);  // the capture loop runs here
    auto signaling = rtc::Thread::Create();
    network->Start();
    worker->Start();
    signaling->Start();
    auto taskQueueFactory = webrtc::CreateDefaultTaskQueueFactory();
    // Audio comes from generated noise and is discarded, so no sound device is needed. The module
    // is made on the worker thread and let go there at the end.
    auto adm = worker->BlockingCall([&] {
        return webrtc::TestAudioDeviceModule::Create(taskQueueFactory.get(),
                                                     webrtc::TestAudioDeviceModule::CreatePulsedNoiseCapturer(100, 48000, 1),
                                                     webrtc::TestAudioDeviceModule::CreateDiscardRenderer(48000, 1), 1.0f);
    });
    // Our factories and capturer, each behind a probe that notes when a frame passes.
    auto stageLog = std::make_shared<FrameStageLog>();
    auto factory = webrtc::CreatePeerConnectionFactory(
        network.get(), worker.get(), signaling.get(), adm, webrtc::CreateBuiltinAudioEncoderFactory(),
        webrtc::CreateBuiltinAudioDecoderFactory(), TimedEncoderFactory(CreateH264VideoEncoderFactory(), stageLog),
        TimedDecoderFactory(CreateH264VideoDecoderFactory(), stageLog), nullptr, nullptr);
    if (!factory) return fail("no peer connection factory");
    webrtc::PeerConnectionFactoryInterface::Options options;
    options.network_ignore_mask = 0;  // loopback only: a test setting, never the product's
    factory->SetOptions(options);

    webrtc::PeerConnectionInterface::RTCConfiguration config;
    config.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
    Peer caller, callee;
    caller.pc = factory->CreatePeerConnectionOrError(config, webrtc::PeerConnectionDependencies(&caller)).MoveValue();
    callee.pc = factory->CreatePeerConnectionOrError(config, webrtc::PeerConnectionDependencies(&callee)).MoveValue();
    // Candidates go straight to the other peer, rebuilt from their text form as they would be
    // after signalling. Both handlers are in place before CreateOffer(), because gathering starts
    // once a local description is set.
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
    // The sink is attached when the track appears during negotiation, before capture starts. far
    // has to stay alive until callee is closed.
    callee.onTrack = [&](rtc::scoped_refptr<webrtc::RtpTransceiverInterface> transceiver) {
        auto track = transceiver->receiver()->track();
        if (track->kind() == webrtc::MediaStreamTrackInterface::kVideoKind)
            static_cast<webrtc::VideoTrackInterface*>(track.get())->AddOrUpdateSink(&far, rtc::VideoSinkWants());
    };

    // The capturer, made and started on the worker thread as the engine's video source would be.
    rtc::scoped_refptr<DataPlaneWebrtc::MacDesktopCapturer> capturer = worker->BlockingCall([&] {
        webrtc::DesktopCaptureOptions captureOptions = webrtc::DesktopCaptureOptions::CreateDefault();
        if (cast) {
            // As the data plane shares from a Wayland desktop: the portal's stream, no X cursor.
            return rtc::make_ref_counted<DataPlaneWebrtc::MacDesktopCapturer>(
                TimedDesktopCapturer(DataPlaneWebrtc::CreatePortalCapturer(cast), stageLog),
                std::unique_ptr<webrtc::MouseCursorMonitor>(), nullptr, nullptr, 0);
        }
        auto desktop = DataPlaneWebrtc::CreateScreenCapturer(captureOptions);
        // Takes the whole desktop, so captured pixels keep the positions they were drawn at.
        desktop->SelectSource(webrtc::kFullDesktopScreenId);
        return rtc::make_ref_counted<DataPlaneWebrtc::MacDesktopCapturer>(TimedDesktopCapturer(std::move(desktop), stageLog),
                                                                          captureOptions, nullptr, nullptr, 0);
    });
    DeliveredFrameProbe deliveredProbe(stageLog);
    rtc::VideoSourceInterface<webrtc::VideoFrame>* source = capturer.get();
    // Sits beside the engine's own use of the source and notes when a frame is handed out. It is
    // added on the worker thread and removed there before the probe goes out of scope.
    worker->BlockingCall([&] { source->AddOrUpdateSink(&deliveredProbe, rtc::VideoSinkWants()); });
    auto track = factory->CreateVideoTrack("video_label", capturer.get());
    if (!caller.pc->AddTrack(track, {"stream_id"}).ok()) return fail("AddTrack failed");

    std::string offerSdp;
    // Set on the engine's signaling thread and polled here. It is set after offerSdp has been
    // written, so the text can be read once this is true.
    std::atomic<bool> answered{false};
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
    // The first link of the chain: the offer goes to both peers, then the callee is asked for an
    // answer, whose observer brings it back to the caller.
    offerObserver->done = [&](webrtc::SessionDescriptionInterface* offer) {
        offer->ToString(&offerSdp);
        caller.pc->SetLocalDescription(rtc::make_ref_counted<SetObserver>().get(), offer);
        callee.pc->SetRemoteDescription(rtc::make_ref_counted<SetObserver>().get(),
                                        webrtc::CreateSessionDescription(webrtc::SdpType::kOffer, offerSdp).release());
        callee.pc->CreateAnswer(answerObserver.get(), webrtc::PeerConnectionInterface::RTCOfferAnswerOptions());
    };
    caller.pc->CreateOffer(offerObserver.get(), webrtc::PeerConnectionInterface::RTCOfferAnswerOptions());
    // Waits up to 100 x 50 ms = 5 s.
    for (int i = 0; i < 100 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!answered.load()) return fail("no answer");

    // What the offer carries for video.
    std::istringstream lines(offerSdp);
    for (std::string line; std::getline(lines, line);) {
        // The 90000 Hz clock picks out the video payloads: "a=rtpmap:96 H264/90000" gives "H264".
        if (line.rfind("a=rtpmap:", 0) == 0 && line.find("/90000") != std::string::npos)
            result.offerCodecs.push_back(line.substr(line.find(' ') + 1, line.find('/') - line.find(' ') - 1));
        auto at = line.find("profile-level-id=");
        // The name with its equals sign is 17 characters long; the six hex digits follow it.
        if (at != std::string::npos) result.offerProfiles.push_back(line.substr(at + 17, 6));
    }

    // The interval is in nanoseconds and means about 30 frames per second.
    worker->BlockingCall([&] { capturer->Start(cricket::VideoFormat(1920, 1080, 33333333, cricket::FOURCC_I420)); });
    // From here until stop(), drawing is left to the painter's thread alone.
    CounterPainter painter(screen);

    // The capture loop (worker), the engine's encoder queue and our encoder session with the
    // threads x264 starts from it. Sessions may be made again (a new size): pinned once a second.
    const std::set<std::string> captureEncodeThreads = {"capture", "EncoderQueue", "h264-encode"};
    // A negative core switches pinning off. Each call replaces the list, so the result shows the
    // threads of the last pass.
    auto pin = [&] {
        if (runOptions.captureEncodeCore >= 0)
            result.pinnedThreads = pinThreads(captureEncodeThreads, runOptions.captureEncodeCore);
    };
    // Drawing to arrival of the counters the far sink read, from its from-th to before its to-th.
    auto latencies = [&](size_t from, size_t to) {
        std::vector<double> ms;
        std::lock_guard<std::mutex> lock(far.mMutex);
        for (size_t i = from; i < std::min(to, far.mReceived.size()); ++i) {
            if (auto drawnAt = painter.drawnAt(far.mReceived[i].counter))
                ms.push_back(std::chrono::duration<double, std::milli>(far.mReceived[i].arrived - *drawnAt).count());
        }
        std::sort(ms.begin(), ms.end());
        return ms;
    };

    std::atomic<bool> busy{true};
    std::vector<std::thread> busyThreads;
    // Puts extra load on the same core: each thread pins itself (0 means the calling thread) and
    // spins until busy turns false, so capture and encoding have to compete for time.
    if (runOptions.captureEncodeCore >= 0) {
        for (int i = 0; i < runOptions.busyThreadsOnCore; ++i) {
            busyThreads.emplace_back([&busy, core = runOptions.captureEncodeCore] {
                cpu_set_t set;
                CPU_ZERO(&set);
                CPU_SET(core, &set);
                sched_setaffinity(0, sizeof set, &set);
                volatile uint64_t spin = 0;
                while (busy.load(std::memory_order_relaxed)) ++spin;
            });
        }
    }

    // Warm-up (bandwidth estimate), then the measured seconds.
    for (int s = 0; s < runOptions.warmupSeconds; ++s) {
        pin();
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    int fullBefore;
    {
        std::lock_guard<std::mutex> lock(far.mMutex);
        // mFullSize keeps running, so its value is remembered and subtracted later; the lists are
        // simply emptied of warm-up frames.
        fullBefore = far.mFullSize;
        far.mPsnr.clear();
        far.mReceived.clear();
    }
    auto senderStats = rtc::make_ref_counted<EngineStats>();
    auto receiverStats = rtc::make_ref_counted<EngineStats>();
    EngineTotals sentBefore, receivedBefore;
    const bool sentBeforeRead = senderStats->read(caller.pc.get(), &sentBefore);
    const bool receivedBeforeRead = receiverStats->read(callee.pc.get(), &receivedBefore);
    const int window = runOptions.windowSeconds > 0 ? runOptions.windowSeconds : measureSeconds;
    size_t windowFirst = 0;
    int windowFull = fullBefore;
    for (int s = 1; s <= measureSeconds; ++s) {
        pin();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // A window closes every `window` seconds and at the end of the run: 25 s with windows of
        // 10 gives 10, 10 and 5, and the last frame rate is divided by 25 % 10 = 5.
        if (runOptions.windowSeconds > 0 && (s % window == 0 || s == measureSeconds)) {
            size_t last;
            int full;
            {
                std::lock_guard<std::mutex> lock(far.mMutex);
                last = far.mReceived.size();
                full = far.mFullSize;
            }
            MeasuredWindow w;
            // The positions stay valid after the lock is released, since mReceived only grows from
            // here on.
            std::vector<double> ms = latencies(windowFirst, last);
            w.latencyMedianMs = percentile(ms, 50);
            w.latencyP95Ms = percentile(ms, 95);
            w.fps = (full - windowFull) / double(s % window == 0 ? window : s % window);
            w.rssKb = residentKb();
            result.windows.push_back(w);
            windowFirst = last;
            windowFull = full;
        }
    }
    EngineTotals sent, received;
    // Both readings must have worked, or the difference would mix real totals with zeros.
    // Otherwise these fields keep their initial values.
    if (sentBeforeRead && senderStats->read(caller.pc.get(), &sent)) {
        result.sourceFrames = sent.sourceFrames - sentBefore.sourceFrames;
        result.encodedFrames = sent.encodedFrames - sentBefore.encodedFrames;
        result.stages.encodeMs = perItemMs(sent.encodeSeconds, sentBefore.encodeSeconds, sent.encodedFrames,
                                           sentBefore.encodedFrames);
        // Divided by packets and not by frames, because the send delay is summed over packets.
        result.stages.pacerMs = perItemMs(sent.packetSendDelaySeconds, sentBefore.packetSendDelaySeconds,
                                          sent.packetsSent, sentBefore.packetsSent);
        result.stages.packetsPerFrame = sent.encodedFrames > sentBefore.encodedFrames
                                            ? double(sent.packetsSent - sentBefore.packetsSent) /
                                                  double(sent.encodedFrames - sentBefore.encodedFrames)
                                            : 0.0;
    }
    if (receivedBeforeRead && receiverStats->read(callee.pc.get(), &received)) {
        // Each figure uses the count that belongs to its total: frames that left the jitter buffer
        // here, decoded frames for the next two.
        result.stages.jitterBufferMs = perItemMs(received.jitterBufferSeconds, receivedBefore.jitterBufferSeconds,
                                                 received.emittedFrames, receivedBefore.emittedFrames);
        result.stages.decodeMs = perItemMs(received.decodeSeconds, receivedBefore.decodeSeconds,
                                           received.decodedFrames, receivedBefore.decodedFrames);
        result.stages.receiveToDecodedMs = perItemMs(received.processingSeconds, receivedBefore.processingSeconds,
                                                     received.decodedFrames, receivedBefore.decodedFrames);
    }
    // Ends the drawing before the evaluation; capture goes on until the teardown, so far may still
    // receive frames and its lock is still needed below.
    painter.stop();
    busy = false;
    for (auto& thread : busyThreads) thread.join();

    {
        std::lock_guard<std::mutex> lock(far.mMutex);
        result.fps = (far.mFullSize - fullBefore) / double(measureSeconds);
        // This count isn't reset after the warm-up, so it covers the whole run.
        result.otherSizeFrames = far.mOtherSize;
        result.psnr = far.mPsnr;
        // Starts at the second frame: n arrivals give n - 1 intervals, and an empty list gives
        // none.
        for (size_t i = 1; i < far.mReceived.size(); ++i)
            result.intervalMs.push_back(
                std::chrono::duration<double, std::milli>(far.mReceived[i].arrived - far.mReceived[i - 1].arrived).count());
        // Locks nest in the order far, log, painter. Code that holds one of the later ones must
        // not ask for an earlier one.
        result.frameStages = stageLog->spread(far.mReceived, [&](int counter) { return painter.drawnAt(counter); },
                                              &result.stagedFrames);
    }
    std::sort(result.intervalMs.begin(), result.intervalMs.end());
    // Stands outside the block above because latencies() locks far.mMutex.
    result.latencyMs = latencies(0, SIZE_MAX);
    std::sort(result.psnr.begin(), result.psnr.end());
    // The connections are closed and released first, then the track, so the users of the capturer
    // and of far are gone before those objects are.
    caller.pc->Close();
    callee.pc->Close();
    caller.pc = nullptr;
    callee.pc = nullptr;
    track = nullptr;
    worker->BlockingCall([&] {
        // The probe is taken off before the capturer is let go, on the thread where the capturer
        // was made and the probe added.
        source->RemoveSink(&deliveredProbe);
        capturer = nullptr;
    });
    factory = nullptr;
    // Follows the factory, which was given the module, and runs on the worker thread where the
    // module was created.
    worker->BlockingCall([&] { adm = nullptr; });
    result.ok = true;
    return result;
}

}  // namespace videopath
