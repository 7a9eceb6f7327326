// X helpers for the platform tests: a probe window that records the input events reaching it, test
// windows with the EWMH properties a client sets, and a window manager started by the test.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "testing/processes.h"

typedef struct _XDisplay Display;

namespace platformtest {

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

struct ProbeEvent {
    int type;            // ButtonPress, ButtonRelease, MotionNotify, KeyPress, KeyRelease
    unsigned int detail;  // button or keycode
    int x;               // root coordinates
    int y;
    unsigned int state;  // modifier and button mask before the event
};

// A window at (0, 0) of the given size that records every pointer and key event it gets.
class ProbeWindow {
public:
    ProbeWindow(int width, int height);
    ~ProbeWindow();
    bool ok() const { return mWindow != 0; }
    // Every event that reached the window since the last call. The injecting side syncs with the
    // server before returning, so one round trip here is enough to have them all.
    std::vector<ProbeEvent> take();
    Display* display() const { return mDisplay; }
    void pointer(int* x, int* y, unsigned int* mask);

private:
    Display* mDisplay = nullptr;
    unsigned long mWindow = 0;
};

std::string describe(const std::vector<ProbeEvent>& events);

struct TestWindowOptions {
    std::string title = "Test window";
    std::string wmClass = "testapp";
    long pid = 0;  // 0: this process
    std::string type = "_NET_WM_WINDOW_TYPE_NORMAL";  // "" sets no type
    int x = 50, y = 50, width = 320, height = 240;
    unsigned long background = 0x336699;
    bool patterned = false;      // the window shows patternPixel at each of its pixels instead
    int iconSide = 0;            // 0: no _NET_WM_ICON
    uint32_t iconColor = 0xffcc0000;
    std::vector<long> iconProperty;  // when not empty, _NET_WM_ICON as it stands (iconSide unused)
};

// A colour of its own for every pixel of a window up to 4096 x 4096 (x and y from its top left),
// as 0xRRGGBB.
uint32_t patternPixel(int x, int y);

// A top-level client window owned by the test's own X connection.
class TestWindow {
public:
    TestWindow(Display* display, const TestWindowOptions& options);
    ~TestWindow();
    unsigned long id() const { return mWindow; }
    void map();
    void unmap();
    void iconify();
    void destroy();

private:
    Display* mDisplay;
    unsigned long mWindow = 0;
};

// The window manager's client list, in its order.
std::vector<unsigned long> clientList(Display* display);

// A private D-Bus daemon (it stands in for the system and the session bus), its socket in `folder`.
// start() returns its address, "" on failure.
class PrivateBus {
public:
    std::string start(const std::string& folder);
    void stop() { mProcess.stop(); }
    pid_t pid() const { return mProcess.pid(); }

private:
    sendertest::ChildProcess mProcess;
};

// dbus-monitor on a private bus: every message the bus passes, one line each (its --profile form), in
// the order the bus passed them.
class BusMonitor {
public:
    // True once it monitors (the bus then takes back the name it gave it).
    bool start(const std::string& address, const std::string& folder);
    void stop() { mProcess.stop(); }
    // For each connection the bus named while the monitor ran, in that order, its first call to
    // `destination`: "<method> after the bus answered" when the bus had answered a call of that
    // connection since naming it, else "<method> before the bus answered".
    std::vector<std::string> firstCalls(const std::string& destination) const;

private:
    sendertest::ChildProcess mProcess;
    std::string mOutput;
};

// openbox on the current DISPLAY, up once it has claimed the screen.
class WindowManager {
public:
    bool start();
    void stop() { mProcess.stop(); }
    pid_t pid() const { return mProcess.pid(); }

private:
    sendertest::ChildProcess mProcess;
    sendertest::TempDir mHome{"platform-wm"};
};

}  // namespace platformtest
