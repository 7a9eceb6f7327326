/*
 * Implements the audio test helpers: log capture, a PulseAudio setup whose default source monitors
 * its default sink, a transport that plays a tone and keeps what was recorded, and the arithmetic
 * that judges the results. The transport's callbacks append samples and arrival times under
 * mMutex, and its query methods take the same mutex, so a test may ask while audio is running.
 * Rates come from the stored times through EventRate, and ToneFrequency measures the pitch of
 * samples such as those Recorded returns.
 */
#include "audio_device_testing/audio_test_support.h"

#include "../../src/x11_keymap.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace audiotest {

LogCapture::LogCapture() { rtc::LogMessage::AddLogToStream(this, rtc::LS_VERBOSE); }

// Unregisters before mLines and mMutex are destroyed, so the logger keeps no pointer to a dead
// sink.
LogCapture::~LogCapture() { rtc::LogMessage::RemoveLogToStream(this); }

void LogCapture::OnLogMessage(const std::string& message) {
    std::lock_guard<std::mutex> lock(mMutex);
    mLines.push_back(message);
}

// Takes no lock itself: Count locks mMutex, and a std::mutex must not be locked twice by one
// thread.
bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

int LogCapture::Count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mMutex);
    int n = 0;
    // Counts matching lines, not occurrences: a line holding the text twice adds one.
    for (const auto& line : mLines) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mLines.clear();
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLines;
}

bool StartPulse(sendertest::PulseAudioServer& server, const std::vector<NullSink>& sinks) {
    std::vector<std::string> config;
    for (const auto& sink : sinks) {
        // The description sits in double quotes inside the single-quoted property list, so it may
        // contain spaces but neither kind of quote.
        config.push_back("load-module module-null-sink sink_name=" + sink.name + " rate=" + std::to_string(sink.rate) +
                         " channels=" + std::to_string(sink.channels) + " sink_properties='device.description=\"" +
                         sink.description + "\"'");
    }
    if (!sinks.empty()) {
        config.push_back("set-default-sink " + sinks.front().name);
        // A null sink's monitor source carries what is played into the sink, so default recording
        // hears default playout without any hardware.
        config.push_back("set-default-source " + sinks.front().name + ".monitor");
    }
    return server.start({}, config);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last check after the deadline catches a condition that came true during the final sleep,
    // and gives a zero timeout one try.
    return condition();
}

int32_t TestTransport::RecordedDataIsAvailable(const void* audioSamples, size_t nSamples, size_t, size_t nChannels,
                                               uint32_t samplesPerSec, uint32_t totalDelayMS, int32_t, uint32_t, bool,
                                               uint32_t& newMicLevel) {
    std::lock_guard<std::mutex> lock(mMutex);
    newMicLevel = 0;
    mLastTotalDelayMs = totalDelayMS;
    // The first block sets the reference shape. A later block that differs clears mShapesMatch for
    // good, so AllBlocksWere needs to compare only the reference.
    if (mBlocks == 0) {
        mFrames = nSamples;
        mChannels = nChannels;
        mRate = samplesPerSec;
    }
    mShapesMatch = mShapesMatch && nSamples == mFrames && nChannels == mChannels && samplesPerSec == mRate;
    ++mBlocks;
    mBlockTimes.push_back(std::chrono::steady_clock::now());
    const auto* samples = static_cast<const int16_t*>(audioSamples);
    // Samples are interleaved, so stepping by nChannels picks the first channel: indexes 0, 2, 4
    // for stereo.
    for (size_t i = 0; i < nSamples; ++i) mRecorded.push_back(samples[i * nChannels]);
    return 0;
}

int32_t TestTransport::NeedMorePlayData(size_t nSamples, size_t, size_t nChannels, uint32_t samplesPerSec,
                                        void* audioSamples, size_t& nSamplesOut, int64_t* elapsed, int64_t* ntp) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mPlayRequests == 0) {
        mPlayFrames = nSamples;
        mPlayRate = samplesPerSec;
    }
    mPlayShapesMatch = mPlayShapesMatch && nSamples == mPlayFrames && samplesPerSec == mPlayRate;
    ++mPlayRequests;
    mRequestTimes.push_back(std::chrono::steady_clock::now());
    auto* out = static_cast<int16_t*>(audioSamples);
    for (size_t i = 0; i < nSamples; ++i) {
        const auto value = static_cast<int16_t>(12000.0 * std::sin(mPhase));
        for (size_t c = 0; c < nChannels; ++c) out[i * nChannels + c] = value;
        // mPhase outlives the call, so consecutive blocks join without a jump. At 1000 Hz and
        // 48000 samples per second the step is about 0.131 radians, or 48 samples per period.
        mPhase += 2.0 * M_PI * mToneHz / samplesPerSec;
        if (mPhase > 2.0 * M_PI) mPhase -= 2.0 * M_PI;
    }
    nSamplesOut = nSamples;
    // Reports -1 for both times, as the tone has no capture time to give.
    if (elapsed) *elapsed = -1;
    if (ntp) *ntp = -1;
    return 0;
}

int TestTransport::RecordedBlocks() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mBlocks;
}

int TestTransport::PlayRequests() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPlayRequests;
}

double TestTransport::PlayRequestRate(std::chrono::steady_clock::time_point from) const {
    std::lock_guard<std::mutex> lock(mMutex);
    // EventRate reads the vector by reference, so the lock has to last through the whole
    // calculation.
    return EventRate(mRequestTimes, from);
}

uint32_t TestTransport::LastTotalDelayMs() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mLastTotalDelayMs;
}

std::vector<std::chrono::steady_clock::time_point> TestTransport::BlockTimes() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mBlockTimes;
}

double TestTransport::RecordedBlockRate(std::chrono::steady_clock::time_point from) const {
    std::lock_guard<std::mutex> lock(mMutex);
    return EventRate(mBlockTimes, from);
}

double EventRate(const std::vector<std::chrono::steady_clock::time_point>& times,
                 std::chrono::steady_clock::time_point from) {
    std::vector<double> t;
    for (const auto& when : times) {
        // Times are taken relative to `from`, which keeps the numbers small and drops earlier
        // events such as start-up.
        if (when >= from) t.push_back(std::chrono::duration<double>(when - from).count());
    }
    if (t.size() < 2) return 0.0;
    double meanT = 0.0, meanI = 0.0;
    for (size_t i = 0; i < t.size(); ++i) {
        meanT += t[i];
        meanI += static_cast<double>(i);
    }
    meanT /= t.size();
    meanI /= t.size();
    double covariance = 0.0, variance = 0.0;
    for (size_t i = 0; i < t.size(); ++i) {
        // The slope of event index over time is covariance divided by variance. Events at 0, 0.01
        // and 0.02 s have means 0.01 and 1, giving 0.02 / 0.0002 = 100 events per second.
        covariance += (t[i] - meanT) * (static_cast<double>(i) - meanI);
        variance += (t[i] - meanT) * (t[i] - meanT);
    }
    // Zero variance means all the events share one time, where no slope exists; the result is then
    // 0, as with fewer than two events.
    return variance > 0.0 ? covariance / variance : 0.0;
}

bool TestTransport::AllBlocksWere(size_t frames, size_t channels, uint32_t rate) const {
    std::lock_guard<std::mutex> lock(mMutex);
    // At least one block is required, so a recording that never started cannot pass.
    return mBlocks > 0 && mShapesMatch && mFrames == frames && mChannels == channels && mRate == rate;
}

bool TestTransport::AllPlayRequestsWere(size_t frames, uint32_t rate) const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPlayRequests > 0 && mPlayShapesMatch && mPlayFrames == frames && mPlayRate == rate;
}

int TestTransport::PlayRequestsBetween(std::chrono::steady_clock::time_point from,
                                       std::chrono::steady_clock::time_point to) const {
    std::lock_guard<std::mutex> lock(mMutex);
    // Both ends are inclusive: a request exactly on the border of two adjoining windows counts in
    // both.
    return static_cast<int>(std::count_if(mRequestTimes.begin(), mRequestTimes.end(),
                                          [&](const auto& t) { return t >= from && t <= to; }));
}

std::vector<int16_t> TestTransport::Recorded() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRecorded;
}

double ToneFrequency(const std::vector<int16_t>& samples, double sampleRate) {
    // The median period between rising zero crossings: a dropout on a loaded machine spoils a few
    // periods, a wrong rate conversion shifts them all.
    std::vector<double> crossings;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            // Interpolates between the two samples around zero. With -100 at index 4 and 300 at
            // index 5 the crossing lies at 4 + 100 / 400 = 4.25. The divisor is positive because
            // the signs differ.
            crossings.push_back((i - 1) + static_cast<double>(-samples[i - 1]) / (samples[i] - samples[i - 1]));
        }
    }
    // Three crossings give two periods, the fewest accepted; silence or a very short recording
    // yields 0.
    if (crossings.size() < 3) return 0.0;
    std::vector<double> periods;
    for (size_t i = 1; i < crossings.size(); ++i) periods.push_back(crossings[i] - crossings[i - 1]);
    std::sort(periods.begin(), periods.end());
    // Takes the upper of the two middle periods when their number is even. A median of 48 samples
    // at 48000 per second gives 1000 Hz.
    return sampleRate / periods[periods.size() / 2];
}

void FillTone(float* samples, size_t frames, size_t channels, double hz, double rate, double& phase) {
    for (size_t i = 0; i < frames; ++i) {
        const auto value = static_cast<float>(0.5 * std::sin(phase));
        for (size_t c = 0; c < channels; ++c) samples[i * channels + c] = value;
        phase += 2.0 * M_PI * hz / rate;
        // Taking off a full turn leaves the sine unchanged and keeps the phase small, so precision
        // does not fade over long tones.
        if (phase > 2.0 * M_PI) phase -= 2.0 * M_PI;
    }
}

}  // namespace audiotest

namespace DataPlaneWebrtc {

void PulseAudioDeviceInspector::StartKeySampler(PulseAudioDevice& d) { d._keySampler->Start(); }

}  // namespace DataPlaneWebrtc
