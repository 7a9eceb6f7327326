/*
 * Paints a picture that carries its own number and reads that number back from a luma plane.
 * draw() puts the low 16 bits of a counter into black and white blocks and shifts a stripe pattern
 * with it. readCounter() and patternPsnr() rely on the same constants and on stripeLuma(), so a
 * change of layout has to suit both sides. CounterPainter draws rising counters on its own thread
 * and keeps their times under a mutex for drawnAt(). open() must have succeeded before draw() is
 * called.
 */
#include "video_testing/counter_screen.h"

#include <cmath>

// Xlib last: its True/False macros break other headers.
#include <X11/Xlib.h>

namespace videopath {
namespace {

constexpr int kBits = 16;
constexpr int kBlock = 48;  // counter bits as 48x48 blocks along the top edge
constexpr int kRegionX = 320, kRegionY = 180, kRegionW = 1280, kRegionH = 720;

// Stripes are 32 pixels wide and move 8 pixels left with each count, so the pattern repeats every
// 8 counts. At x = 0, counter 3 gives 24 / 32 = 0 and so 50; counter 4 gives 32 / 32 = 1 and so
// 200.
inline uint8_t stripeLuma(int x, int counter) { return ((x + counter * 8) / 32) % 2 ? 200 : 50; }

}  // namespace

CounterScreen::~CounterScreen() {
    if (mDisplay) {
        XFreeGC(mDisplay, mGc);
        XCloseDisplay(mDisplay);
    }
}

bool CounterScreen::open(bool ownWindow) {
    mDisplay = XOpenDisplay(nullptr);
    if (!mDisplay) return false;
    Window root = DefaultRootWindow(mDisplay);
    mTarget = root;
    if (ownWindow) {
        // Override-redirect: the compositor shows it where it asks to be, over the whole output.
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = 0x202020;
        mTarget = XCreateWindow(mDisplay, root, 0, 0, 1920, 1080, 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(mDisplay, mTarget);
        XSync(mDisplay, False);
    }
    mGc = XCreateGC(mDisplay, mTarget, 0, nullptr);
    // Parks the pointer at the lower right, clear of the stripes (which end at 1600, 900) and the
    // bit blocks, so a captured cursor doesn't cover them.
    XWarpPointer(mDisplay, None, root, 0, 0, 0, 0, 1900, 1070);
    fill(0, 0, 1920, 1080, 0x202020);
    return true;
}

void CounterScreen::draw(int counter) {
    for (int x = 0; x < kRegionW; ++x) {
        // One rectangle per stripe run.
        int start = x;
        uint8_t value = stripeLuma(x, counter);
        while (x + 1 < kRegionW && stripeLuma(x + 1, counter) == value) ++x;
        fill(kRegionX + start, kRegionY, x - start + 1, kRegionH, value * 0x010101u);
    }
    for (int bit = 0; bit < kBits; ++bit) fill(bit * kBlock, 0, kBlock, kBlock, (counter >> bit) & 1 ? 0xFFFFFF : 0x000000);
    XSync(mDisplay, False);
}

void CounterScreen::fill(int x, int y, int w, int h, unsigned long rgb) {
    XSetForeground(mDisplay, mGc, rgb);
    XFillRectangle(mDisplay, mTarget, mGc, x, y, w, h);
}

CounterPainter::CounterPainter(CounterScreen& screen) : mScreen(screen) {
    mThread = std::thread([this] {
        for (int counter = 1; mDrawing; ++counter) {
            mScreen.draw(counter & 0xFFFF);
            {
                std::lock_guard<std::mutex> lock(mMutex);
                // Timed after draw() has returned from XSync, when the server has handled the
                // requests. After 65535 the number wraps and the new time replaces the old one.
                mDrawn[counter & 0xFFFF] = std::chrono::steady_clock::now();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

CounterPainter::~CounterPainter() { stop(); }

void CounterPainter::stop() {
    mDrawing = false;
    // joinable() is false after the first stop, so the destructor can come here again.
    if (mThread.joinable()) mThread.join();
}

std::optional<std::chrono::steady_clock::time_point> CounterPainter::drawnAt(int counter) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mDrawn.find(counter);
    if (it == mDrawn.end()) return std::nullopt;
    return it->second;
}

int readCounter(const uint8_t* luma, int stride) {
    int counter = 0;
    // Samples the middle of each block, away from edges blurred by coding: bit 3 is read at x =
    // 168, y = 24.
    for (int bit = 0; bit < kBits; ++bit)
        if (luma[(kBlock / 2) * stride + bit * kBlock + kBlock / 2] > 128) counter |= 1 << bit;
    return counter;
}

double patternPsnr(const uint8_t* luma, int stride, int counter) {
    double sum = 0;
    for (int y = kRegionY + 8; y < kRegionY + kRegionH - 8; y += 3)
        for (int x = 0; x < kRegionW; ++x) {
            // Maps full-range grey to limited-range luma: 200 becomes about 187.8 and 50 about
            // 58.9.
            const double expected = 16 + stripeLuma(x, counter) * 219.0 / 255.0;
            const double d = luma[y * stride + kRegionX + x] - expected;
            sum += d * d;
        }
    const double mse = sum / (double((kRegionH - 16) / 3) * kRegionW);
    return mse < 1e-9 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace videopath
