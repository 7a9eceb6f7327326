/*
 * Collects what a peer connection test needs to observe and lets the test thread wait for it. Log
 * lines, client callbacks, gathered candidates and received media arrive on other threads, go into
 * mutex-guarded containers, and wake waiters through a condition variable or are polled. A test
 * hands an offer to FarPeer::answer, exchanges candidates as JSON in both directions, waits for
 * the connection, and then reads the frames and sound that OnTrack routed into the sinks.
 * CounterScreen paints a number that readCounter recovers from a received picture, so drawnNs can
 * tell when that picture was drawn.
 */
#include "peer_test_support.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <time.h>

#include "api/audio_codecs/builtin_audio_decoder_factory.h"
#include "api/audio_codecs/builtin_audio_encoder_factory.h"
#include "api/create_peerconnection_factory.h"
#include "api/jsep.h"
#include "api/task_queue/default_task_queue_factory.h"
#include "api/video_codecs/builtin_video_decoder_factory.h"
#include "api/video_codecs/builtin_video_encoder_factory.h"
#include "modules/audio_device/include/test_audio_device.h"
#include "video_testing/h264_levels.h"

// Xlib last: its True/False macros break the headers above.
#include <X11/Xlib.h>

namespace pctest {

// ---- the application log ----

namespace {
// The tests read the client's and the factory's information lines, which the application's default
// threshold leaves out: every engine line is asked for before any test makes a factory. A test of
// the threshold itself sets the variable as it needs.
[[maybe_unused]] const bool gEveryEngineLine = [] { return setenv("LUMENWEAVE_ENGINE_LOG", "verbose", 0) == 0; }();
// Guards gLines, which recordLine may extend from other threads while a test reads it; readers
// therefore get a copy or a count, not a reference.
std::mutex gLogMutex;
std::condition_variable gLogChanged;
std::vector<RecordedLine> gLines;
}  // namespace

// The format is taken by value because va_start must not be given a parameter of reference type.
void recordLine(std::string format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass below uses up its argument list, so it works on a copy and leaves args
    // for the pass that writes.
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format.c_str(), copy);
    va_end(copy);
    // The measured size leaves out the terminator: "%d ms" with 20 measures 5, so text holds 5
    // characters and the second pass may write 6 bytes, the last onto the string's own terminator.
    // A failed or empty format still records a line, with empty text.
    std::string text(size > 0 ? size_t(size) : 0, '\0');
    if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format.c_str(), args);
    va_end(args);
    // Formatting is done by now, so the lock covers only the append and the wake-up.
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLines.push_back({format, text});
    gLogChanged.notify_all();
}

std::vector<RecordedLine> recorded() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    return gLines;
}

// Counts lines that contain the text, not occurrences: a line holding it twice adds 1.
int recordedContaining(const std::string& text) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    int n = 0;
    for (const auto& line : gLines) n += line.text.find(text) != std::string::npos;
    return n;
}

// The count covers the lines held since the last clearRecorded, including those recorded before
// this call, so it returns at once if enough are there already.
bool waitForRecorded(const std::string& text, int count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(gLogMutex);
    return gLogChanged.wait_for(lock, timeout, [&] {
        // Counted here rather than through recordedContaining, which would lock gLogMutex a second
        // time on this thread and deadlock.
        int n = 0;
        for (const auto& line : gLines) n += line.text.find(text) != std::string::npos;
        return n >= count;
    });
}

void clearRecorded() {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLines.clear();
}

// The condition is tested before the clock, so it runs at least once even with a zero timeout. It
// runs on the calling thread with no lock held here, so it may take locks of its own.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling a condition, not a delay
    }
    return true;
}

// ---- what the client reports ----

void RecordingCallback::onSdpOfferReady(CommonDataPlane::DataPlanePCType purpose, std::string sdp) {
    std::lock_guard<std::mutex> lock(mutex);
    offers.emplace_back(purpose, std::move(sdp));
    changed.notify_all();
}
void RecordingCallback::onConnectionStateChange(CommonDataPlane::DataPlanePCType purpose,
                                                CommonDataPlane::DataPlanConnectionState state) {
    std::lock_guard<std::mutex> lock(mutex);
    states.emplace_back(purpose, state);
    changed.notify_all();
}
void RecordingCallback::onIceCandidateUpdate(CommonDataPlane::DataPlanePCType purpose, std::string candidate) {
    std::lock_guard<std::mutex> lock(mutex);
    candidates.emplace_back(purpose, std::move(candidate));
    changed.notify_all();
}
void RecordingCallback::onWindowsClosed() {
    // The counter is atomic and can be read without the mutex. The mutex is still taken before
    // notifying, so that a waiter which has just tested its condition is already asleep and does
    // not miss the wake-up.
    ++windowsClosed;
    std::lock_guard<std::mutex> lock(mutex);
    changed.notify_all();
}
void RecordingCallback::onReceiveRTCStats(std::string text) {
    std::lock_guard<std::mutex> lock(mutex);
    stats.push_back(std::move(text));
    changed.notify_all();
}
// Offers stay in the list, so one that came before this call satisfies the wait at once; the same
// holds for the candidate and stats waits.
bool RecordingCallback::waitForOffer(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return !offers.empty(); });
}
// Counts candidates of any purpose together; a test that needs one purpose has to look at the
// first member of each pair.
bool RecordingCallback::waitForCandidates(size_t n, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return candidates.size() >= n; });
}
bool RecordingCallback::waitForStats(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return !stats.empty(); });
}

// ---- an offer read back ----

std::vector<MediaSection> readSections(const std::string& sdp) {
    std::vector<MediaSection> sections;
    // Maps payload number to codec name, so that an fmtp line, which carries only the number, can
    // be tied to H264.
    std::map<std::string, std::string> payloadCodec;  // of the current section
    std::istringstream lines(sdp);
    for (std::string line; std::getline(lines, line);) {
        // SDP lines end in CRLF and getline removes only the line feed; a carriage return left
        // behind would defeat the exact comparisons of the direction lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("m=", 0) == 0) {
            sections.push_back({});
            // For "m=video 9 ..." the space is at 7, so 5 characters from position 2 give "video".
            sections.back().kind = line.substr(2, line.find(' ') - 2);
            // Payload numbers have meaning only within their own section, so the previous
            // section's must not carry over.
            payloadCodec.clear();
            continue;
        }
        // Session-level lines before the first m= line are skipped, so a fingerprint given only
        // there does not set hasFingerprint.
        if (sections.empty()) continue;
        MediaSection& s = sections.back();
        for (const char* d : {"a=sendonly", "a=recvonly", "a=sendrecv", "a=inactive"})
            if (line == d) s.direction = line.substr(2);
        if (line.rfind("a=rtpmap:", 0) == 0) {
            const std::string pt = line.substr(9, line.find(' ') - 9);
            // In "a=rtpmap:96 H264/90000" the space is at 11 and the slash at 16, which gives the
            // 4 characters from 12, "H264". A codec offered under several payload numbers is
            // listed once for each.
            const std::string name = line.substr(line.find(' ') + 1, line.find('/') - line.find(' ') - 1);
            payloadCodec[pt] = name;
            s.codecs.push_back(name);
        }
        if (line.rfind("a=fmtp:", 0) == 0) {
            const std::string pt = line.substr(7, line.find(' ') - 7);
            auto at = line.find("profile-level-id=");
            // 17 is the length of "profile-level-id=", and the value is six hex digits. The
            // payload's rtpmap line must have come earlier in the section, otherwise the lookup
            // yields an empty name and the profile is left out.
            if (payloadCodec[pt] == "H264" && at != std::string::npos) s.h264Profiles.push_back(line.substr(at + 17, 6));
        }
        // Keeps the stream id, the part before the space; the track id after it is dropped.
        if (line.rfind("a=msid:", 0) == 0) s.msidStreams.push_back(line.substr(7, line.find(' ') - 7));
        if (line.rfind("a=setup:", 0) == 0) s.setup = line.substr(8);
        if (line.rfind("a=fingerprint:", 0) == 0) s.hasFingerprint = true;
    }
    return sections;
}

// ---- the far side ----

namespace {
// Shared by the painter and by readCounter: both sides must use the same bit count and block size,
// or the number read back is wrong.
constexpr int kBits = 16;
constexpr int kBlock = 48;
}  // namespace

// Samples the brightness at the middle of each block, away from edges that compression blurs: bit
// 3 is read at x = 3 * 48 + 24 = 168, y = 24. The lowest bit is leftmost, so 5 shows as white in
// blocks 0 and 2. The picture must be unscaled and at least 768 pixels wide.
int readCounter(const webrtc::VideoFrame& frame) {
    auto i420 = frame.video_frame_buffer()->ToI420();
    int counter = 0;
    for (int bit = 0; bit < kBits; ++bit)
        if (i420->DataY()[(kBlock / 2) * i420->StrideY() + bit * kBlock + kBlock / 2] > 128) counter |= 1 << bit;
    return counter;
}

void FarVideo::OnFrame(const webrtc::VideoFrame& frame) {
    // A picture of another size would have its blocks elsewhere, so it counts as a frame but gives
    // no counter.
    const bool full = frame.width() == 1920 && frame.height() == 1080;
    // Read before locking, so the pixel conversion does not hold up a test that is querying the
    // sink.
    const int counter = full ? readCounter(frame) : -1;
    std::lock_guard<std::mutex> lock(mMutex);
    ++mFrames;
    if (full) {
        ++mFullSize;
        mCounters.push_back(counter);
    }
    mChanged.notify_all();
}
int FarVideo::frames() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mFrames;
}
int FarVideo::fullSizeFrames() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mFullSize;
}
std::vector<int> FarVideo::counters() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCounters;
}
// Counts frames of any size, so it can succeed while counters() is still empty.
bool FarVideo::waitForFrames(int n, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, timeout, [&] { return mFrames >= n; });
}

// Blocks that are not 16-bit are ignored, as the cast below would misread them.
void FarAudio::OnData(const void* data, int bitsPerSample, int sampleRate, size_t channels, size_t frames) {
    if (bitsPerSample != 16 || channels == 0) return;
    const auto* samples = static_cast<const int16_t*>(data);
    std::lock_guard<std::mutex> lock(mMutex);
    mRate = sampleRate;
    // Samples are interleaved by channel, so stepping by the channel count keeps the first channel
    // only. The trim that follows drops the oldest ten seconds once more than thirty are held, so
    // samples() can go down: at 48000 Hz, 1440000 is the limit and 480000 go.
    for (size_t i = 0; i < frames; ++i) mSamples.push_back(samples[i * channels]);
    // Half a minute is more than any test reads.
    if (mSamples.size() > size_t(mRate) * 30) mSamples.erase(mSamples.begin(), mSamples.begin() + mRate * 10);
}

double FarAudio::rms(double seconds) {
    std::lock_guard<std::mutex> lock(mMutex);
    // With less sound than asked for, what is there is used; with none the result is 0. The result
    // is in 16-bit sample units, not scaled to 1.
    const size_t n = std::min(mSamples.size(), size_t(seconds * mRate));
    if (n == 0) return 0;
    double sum = 0;
    for (size_t i = mSamples.size() - n; i < mSamples.size(); ++i) sum += double(mSamples[i]) * mSamples[i];
    return std::sqrt(sum / n);
}

double FarAudio::dominantHz(double seconds) {
    std::lock_guard<std::mutex> lock(mMutex);
    const size_t n = std::min(mSamples.size(), size_t(seconds * mRate));
    if (n < 2) return 0;
    // Rising zero crossings, placed between samples by linear interpolation.
    const size_t start = mSamples.size() - n;
    // Positions are indices into mSamples and so not negative, which leaves -1 free to mean that
    // no crossing was found yet.
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = start + 1; i < mSamples.size(); ++i) {
        const double a = mSamples[i - 1], b = mSamples[i];
        if (a < 0 && b >= 0) {
            // With a = -100 and b = 300 the crossing lies a quarter of the way from sample i - 1
            // to i. Without this the period would be rounded to whole samples.
            const double at = double(i - 1) + (-a) / (b - a);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2 || last <= first) return 0;
    // n crossings enclose n - 1 periods: crossings at 10, 110 and 210 at 48000 Hz give 2 * 48000 /
    // 200 = 480 Hz.
    return (crossings - 1) * mRate / (last - first);
}

// Reads 48000 until the first block arrives, so it does not by itself show that sound was
// received.
int FarAudio::sampleRate() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRate;
}
size_t FarAudio::samples() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mSamples.size();
}

namespace {

// Turns the engine's callback into a future the test thread can wait on. The description passed to
// OnSuccess belongs to the receiver of the future; a failure arrives as null.
class CreateObserver : public webrtc::CreateSessionDescriptionObserver {
public:
    std::promise<webrtc::SessionDescriptionInterface*> result;
    void OnSuccess(webrtc::SessionDescriptionInterface* d) override { result.set_value(d); }
    void OnFailure(webrtc::RTCError) override { result.set_value(nullptr); }
};
class SetObserver : public webrtc::SetSessionDescriptionObserver {
public:
    std::promise<bool> result;
    void OnSuccess() override { result.set_value(true); }
    void OnFailure(webrtc::RTCError) override { result.set_value(false); }
};

// Only waits, up to ten seconds, and leaves the value in place, because get() may be called just
// once on a future.
template <typename T>
bool ready(std::future<T>& f) {
    return f.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

}  // namespace

namespace {
// The engine's decoders, naming the H.264 level of a receiver of full HD.
class FullHdDecoders : public webrtc::VideoDecoderFactory {
public:
    // What the answer can negotiate comes from this list, so the levels are adjusted here;
    // decoding itself stays with the built-in factory.
    std::vector<webrtc::SdpVideoFormat> GetSupportedFormats() const override {
        return videotesting::WithFullHdH264Levels(mBuiltin->GetSupportedFormats());
    }
    std::unique_ptr<webrtc::VideoDecoder> CreateVideoDecoder(const webrtc::SdpVideoFormat& format) override {
        return mBuiltin->CreateVideoDecoder(format);
    }

private:
    std::unique_ptr<webrtc::VideoDecoderFactory> mBuiltin = webrtc::CreateBuiltinVideoDecoderFactory();
};
}  // namespace

FarPeer::FarPeer() {
    // The network thread needs a socket server to wait on its sockets; the other two only run
    // posted tasks.
    mNetwork = rtc::Thread::CreateWithSocketServer();
    mWorker = rtc::Thread::Create();
    mSignaling = rtc::Thread::Create();
    mNetwork->Start();
    mWorker->Start();
    mSignaling->Start();
    // Static, so it outlives each audio device module, which is given only a plain pointer to it.
    static auto taskQueueFactory = webrtc::CreateDefaultTaskQueueFactory();
    // Created on the worker thread, where the destructor also releases it.
    mAdm = mWorker->BlockingCall([&] {
        // Its own clock pulls the received sound, which is what feeds the audio sink.
        return webrtc::TestAudioDeviceModule::Create(taskQueueFactory.get(),
                                                     webrtc::TestAudioDeviceModule::CreatePulsedNoiseCapturer(100, 48000, 1),
                                                     webrtc::TestAudioDeviceModule::CreateDiscardRenderer(48000, 2), 1.0f);
    });
    mFactory = webrtc::CreatePeerConnectionFactory(mNetwork.get(), mWorker.get(), mSignaling.get(), mAdm,
                                                   webrtc::CreateBuiltinAudioEncoderFactory(),
                                                   webrtc::CreateBuiltinAudioDecoderFactory(),
                                                   webrtc::CreateBuiltinVideoEncoderFactory(),
                                                   std::make_unique<FullHdDecoders>(), nullptr, nullptr);
    webrtc::PeerConnectionFactoryInterface::Options options;
    // The default mask leaves out loopback adapters, and without them no candidate pair with a
    // local sender would form.
    options.network_ignore_mask = 0;  // the sender is on loopback
    mFactory->SetOptions(options);
    webrtc::PeerConnectionInterface::RTCConfiguration config;
    config.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
    // Registers this object as observer, so the On... methods are called by the engine, on its
    // signaling thread.
    mPc = mFactory->CreatePeerConnectionOrError(config, webrtc::PeerConnectionDependencies(this)).MoveValue();
}

// The connection goes first, then the factory, which holds its own reference to the audio module,
// so that the last reference can be dropped on the worker thread. The three threads are members
// and stop only after this body.
FarPeer::~FarPeer() {
    close();
    mFactory = nullptr;
    mWorker->BlockingCall([&] { mAdm = nullptr; });
}

// May be called by a test and again by the destructor; the second call finds no connection and
// returns.
void FarPeer::close() {
    if (!mPc) return;
    // The sinks are members of this object while tracks are reference counted and may live longer,
    // so they are detached before the references are given up.
    if (mVideoTrack) static_cast<webrtc::VideoTrackInterface*>(mVideoTrack.get())->RemoveSink(&video);
    if (mAudioTrack) static_cast<webrtc::AudioTrackInterface*>(mAudioTrack.get())->RemoveSink(&audio);
    mPc->Close();
    mVideoTrack = nullptr;
    mAudioTrack = nullptr;
    mPc = nullptr;
}

// Must be called before close() and not from the signaling thread, which has to be free to run the
// observers. Each of the three steps waits up to ten seconds, so a stalled engine can hold the
// caller for about thirty.
std::string FarPeer::answer(const std::string& offerSdp) {
    auto offer = webrtc::CreateSessionDescription(webrtc::SdpType::kOffer, offerSdp);
    if (!offer) return "";
    auto setRemote = rtc::make_ref_counted<SetObserver>();
    auto remoteSet = setRemote->result.get_future();
    // The connection takes ownership of the offer, hence the release().
    mPc->SetRemoteDescription(setRemote.get(), offer.release());
    if (!ready(remoteSet) || !remoteSet.get()) return "";
    auto create = rtc::make_ref_counted<CreateObserver>();
    auto created = create->result.get_future();
    mPc->CreateAnswer(create.get(), webrtc::PeerConnectionInterface::RTCOfferAnswerOptions());
    if (!ready(created)) return "";
    webrtc::SessionDescriptionInterface* answer = created.get();
    if (!answer) return "";
    std::string sdp;
    // The text is taken before SetLocalDescription, which takes ownership of the answer. Gathering
    // starts with that call, so the text holds no candidates; they come through candidatesJson().
    answer->ToString(&sdp);
    auto setLocal = rtc::make_ref_counted<SetObserver>();
    auto localSet = setLocal->result.get_future();
    mPc->SetLocalDescription(setLocal.get(), answer);
    if (!ready(localSet) || !localSet.get()) return "";
    return sdp;
}

// Writes the same three keys that addCandidateJson reads, so both directions use one form.
void FarPeer::OnIceCandidate(const webrtc::IceCandidateInterface* candidate) {
    std::string line;
    candidate->ToString(&line);
    nlohmann::json json;
    json["candidate"] = line;
    json["sdpMid"] = candidate->sdp_mid();
    json["sdpMLineIndex"] = candidate->sdp_mline_index();
    std::lock_guard<std::mutex> lock(mMutex);
    mCandidates.push_back(json.dump());
    mChanged.notify_all();
}

void FarPeer::OnTrack(rtc::scoped_refptr<webrtc::RtpTransceiverInterface> transceiver) {
    auto track = transceiver->receiver()->track();
    if (track->kind() == webrtc::MediaStreamTrackInterface::kVideoKind) {
        // The reference is kept so that close() can find the track and detach the sink.
        mVideoTrack = track;
        static_cast<webrtc::VideoTrackInterface*>(track.get())->AddOrUpdateSink(&video, rtc::VideoSinkWants());
    } else {
        mAudioTrack = track;
        static_cast<webrtc::AudioTrackInterface*>(track.get())->AddSink(&audio);
    }
}

std::vector<std::string> FarPeer::candidatesJson() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCandidates;
}

bool FarPeer::waitForCandidates(size_t n, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, timeout, [&] { return mCandidates.size() >= n; });
}

bool FarPeer::addCandidateJson(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // returns false.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return false;
    std::unique_ptr<webrtc::IceCandidateInterface> candidate(webrtc::CreateIceCandidate(
        json.value("sdpMid", ""), json.value("sdpMLineIndex", 0), json.value("candidate", ""), nullptr));
    // AddIceCandidate does not take ownership, so the unique_ptr frees the candidate afterwards.
    // Text the engine cannot parse leaves it null and returns false.
    return candidate && mPc->AddIceCandidate(candidate.get());
}

bool FarPeer::waitForConnected(std::chrono::milliseconds timeout) {
    return waitUntil(
        [&] {
            // Polled, because OnIceConnectionChange only stores the state and wakes nobody.
            // Completed counts too, since the state may move past connected between two polls. A
            // failed state does not end the wait early.
            auto s = mIceState.load();
            return s == webrtc::PeerConnectionInterface::kIceConnectionConnected ||
                   s == webrtc::PeerConnectionInterface::kIceConnectionCompleted;
        },
        timeout);
}

// ---- the screen ----

struct CounterScreen::State {
    // Used by one thread at a time: the constructor before the painter starts, the painter while
    // it runs, the destructor after the join. Xlib therefore needs no locking of its own here.
    Display* display = nullptr;
    GC gc{};
    std::atomic<bool> running{true};
    std::thread painter;
    std::mutex mutex;
    // One draw time for each 16-bit counter value, -1 until that value is first drawn.
    std::vector<int64_t> drawn = std::vector<int64_t>(1 << 16, -1);
    void fill(int x, int y, int w, int h, unsigned long rgb) {
        XSetForeground(display, gc, rgb);
        XFillRectangle(display, DefaultRootWindow(display), gc, x, y, w, h);
    }
};

CounterScreen::CounterScreen() : mState(std::make_unique<State>()) {
    mState->display = XOpenDisplay(nullptr);
    // Without a display no painter starts and ok() stays false; the destructor copes with both.
    if (!mState->display) return;
    mState->gc = XCreateGC(mState->display, DefaultRootWindow(mState->display), 0, nullptr);
    mState->fill(0, 0, 1920, 1080, 0x202020);
    XSync(mState->display, False);
    mOk = true;
    mState->painter = std::thread([this] {
        State& s = *mState;
        // Starts at 1, so counter() returning 0 at the start means nothing has been drawn yet.
        for (int counter = 1; s.running; ++counter) {
            for (int bit = 0; bit < kBits; ++bit)
                s.fill(bit * kBlock, 0, kBlock, kBlock, (counter >> bit) & 1 ? 0xFFFFFF : 0x000000);
            // Something that moves, so that each picture differs.
            s.fill(0, 200, 1920, 600, 0x202020);
            // The bar moves 16 pixels a picture: counter 10 puts it at x = 160, counter 113 wraps
            // to 1808 % 1800 = 8. Taking the remainder by 1800 keeps its 120 pixels within the
            // 1920 of the screen.
            s.fill((counter * 16) % 1800, 200, 120, 600, 0x80C040);
            // Waits until the X server has handled the drawing requests; a time taken before this
            // would only say when they were queued.
            XSync(s.display, False);
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                // A value is reused after 65536 pictures, at 20 ms or more each about 22 minutes,
                // and the newer time then replaces the older.
                s.drawn[counter & 0xFFFF] = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
            }
            // Published after the time is stored, so a test that sees a counter here can look up
            // its draw time at once.
            mCounter = counter & 0xFFFF;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the screen's own pace
        }
    });
}

// A value outside 0 to 65535 gives -1, the same as one not drawn yet.
int64_t CounterScreen::drawnNs(int counter) {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return counter >= 0 && counter < (1 << 16) ? mState->drawn[size_t(counter)] : -1;
}

CounterScreen::~CounterScreen() {
    // The painter checks the flag once a picture, so the join takes about one picture's time. It
    // must end before the display is closed, since it draws through that connection.
    mState->running = false;
    if (mState->painter.joinable()) mState->painter.join();
    if (mState->display) {
        XFreeGC(mState->display, mState->gc);
        XCloseDisplay(mState->display);
    }
}

}  // namespace pctest

namespace pctest {
// The final 1 replaces a value inherited from the environment. It has to run before libpulse makes
// its connection, as the variable is read then.
void noSoundServer() { setenv("PULSE_SERVER", "unix:/nonexistent/sender-test/pulse", 1); }
}  // namespace pctest
