// The counter screen the glass-to-glass measurements share: a 1920x1080 X screen showing a frame
// counter (16 bits as black and white blocks along the top edge) and a moving stripe pattern, and
// what reads both back from the received picture's luma plane.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

struct _XDisplay;
struct _XGC;

namespace videopath {

// Draws on the root window of $DISPLAY, or (ownWindow) on a window of its own that covers the
// 1920x1080 screen: the root window of a compositor's XWayland shows nothing.
class CounterScreen {
public:
    CounterScreen() = default;
    ~CounterScreen();
    CounterScreen(const CounterScreen&) = delete;
    CounterScreen& operator=(const CounterScreen&) = delete;
    // Clears the screen and parks the pointer in a corner; false without a display.
    bool open(bool ownWindow = false);
    // Draws the counter and the pattern it stands for and waits until the server has them.
    void draw(int counter);

private:
    void fill(int x, int y, int w, int h, unsigned long rgb);
    _XDisplay* mDisplay = nullptr;
    _XGC* mGc = nullptr;
    unsigned long mTarget = 0;  // the window drawn on
};

// A thread that draws the next counter every 20 ms and remembers when each was drawn.
class CounterPainter {
public:
    explicit CounterPainter(CounterScreen& screen);
    ~CounterPainter();  // stops drawing
    void stop();
    // When the counter (as read back, 16 bits) was last drawn.
    std::optional<std::chrono::steady_clock::time_point> drawnAt(int counter);

private:
    CounterScreen& mScreen;
    std::mutex mMutex;
    std::map<int, std::chrono::steady_clock::time_point> mDrawn;
    std::atomic<bool> mDrawing{true};
    std::thread mThread;
};

// The counter a received 1920x1080 picture shows (its luma plane and row stride).
int readCounter(const uint8_t* luma, int stride);
// The PSNR of the picture's stripe pattern against the one that counter stands for. The screen
// draws full-range values; the capture converts to video range, which the expected values follow.
double patternPsnr(const uint8_t* luma, int stride, int counter);

}  // namespace videopath
