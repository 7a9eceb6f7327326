// The typing check's view of the keyboard: which keys the X server holds down, sampled every 10 ms
// on a thread of its own. The capture worker is real-time and must never wait for the X server (a
// stalled server would stop the audio), nor meet its failure (Xlib's I/O error handling ends the
// process), so it only reads what the sampler last saw. The sampler talks to the server through a
// connection that only its thread owns, on xcb, whose errors end the connection and not the
// process.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace DataPlaneWebrtc {

class KeymapSampler {
public:
    KeymapSampler() = default;
    ~KeymapSampler() { Stop(); }
    KeymapSampler(const KeymapSampler&) = delete;
    KeymapSampler& operator=(const KeymapSampler&) = delete;

    // Starts sampling the display named by DISPLAY (nothing is sampled without one). Engine thread.
    void Start();
    // Ends the sampling thread within about one sampling period, even while the server stalls.
    void Stop();

    // True when a key of the watched block went down since the previous call; never blocks. Any
    // thread, meant for the capture worker.
    bool TakeKeyPress() { return mKeyWentDown.exchange(false, std::memory_order_acq_rel); }

    // The watched range: the 93 X key codes from 8 (the first X key code) on, the keyboard's main
    // block of letters, digits, punctuation and editing keys.
    static constexpr int kFirstKeyCode = 8;
    static constexpr int kWatchedKeys = 93;

private:
    void Run(const std::string& display);

    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mKeyWentDown{false};
};

}  // namespace DataPlaneWebrtc
