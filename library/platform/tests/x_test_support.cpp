/*
 * Drives real processes for the tests: it creates X windows with chosen properties, reads back
 * input events and the client list, and starts openbox, a private message bus and a monitor for
 * it. Those processes answer in their own time, so readiness is polled with waitFor and window
 * changes end in XSync. TestWindow borrows the caller's Display, which must outlive it, while
 * ProbeWindow and WindowManager::start open their own. BusMonitor needs the address that
 * PrivateBus::start returns, and its firstCalls reads the log written since its start.
 */
#include "x_test_support.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace platformtest {

// Polls every 20 ms on the calling thread. The condition runs at least once, even with a timeout
// of zero, and a slow condition can stretch the wait past the timeout.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One more look after the deadline, for a condition that became true during the last sleep.
    return condition();
}

ProbeWindow::ProbeWindow(int width, int height) {
    mDisplay = XOpenDisplay(nullptr);
    if (mDisplay == nullptr) return;
    XSetWindowAttributes attributes{};
    attributes.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | StructureNotifyMask;
    attributes.override_redirect = True;  // no window manager runs in the input tests; be sure anyway
    attributes.background_pixel = 0xffffff;
    mWindow = XCreateWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, width, height, 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWEventMask | CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(mDisplay, mWindow);
    XEvent event;
    // Mapping is asynchronous, and setting the input focus to a window that is not yet viewable is
    // an X error, so the constructor waits for MapNotify first.
    do {
        XWindowEvent(mDisplay, mWindow, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
    XSetInputFocus(mDisplay, mWindow, RevertToPointerRoot, CurrentTime);
    XSync(mDisplay, False);
    // Throws away the events of the setup, so a test's first take() returns only what it caused
    // itself.
    take();
}

ProbeWindow::~ProbeWindow() {
    // Closing the connection also destroys the window created over it.
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
}

std::vector<ProbeEvent> ProbeWindow::take() {
    std::vector<ProbeEvent> events;
    if (mDisplay == nullptr) return events;
    // The round trip brings in the events the server has already generated for this client, so the
    // loop below can stop at an empty queue without missing them.
    XSync(mDisplay, False);
    while (XPending(mDisplay) > 0) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        switch (event.type) {
            case ButtonPress:
            case ButtonRelease:
                events.push_back({event.type, event.xbutton.button, event.xbutton.x_root, event.xbutton.y_root,
                                  event.xbutton.state});
                break;
            case MotionNotify:
                // Motion has no button or key, so its detail is 0. Positions are relative to the
                // root window for every kind of event.
                events.push_back({event.type, 0, event.xmotion.x_root, event.xmotion.y_root, event.xmotion.state});
                break;
            case KeyPress:
            case KeyRelease:
                events.push_back({event.type, event.xkey.keycode, event.xkey.x_root, event.xkey.y_root, event.xkey.state});
                break;
            default:
                break;
        }
    }
    return events;
}

void ProbeWindow::pointer(int* x, int* y, unsigned int* mask) {
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    // The root position goes to the caller; the position relative to the window asked about is
    // received in wx and wy and dropped.
    XQueryPointer(mDisplay, DefaultRootWindow(mDisplay), &root, &child, x, y, &wx, &wy, mask);
}

// Turns events into one comparable string: pressing button 1 at (10, 20) gives "press1@10,20 "
// with a trailing space. Motion counts as "drag" only while button 1 is held.
std::string describe(const std::vector<ProbeEvent>& events) {
    std::ostringstream out;
    for (const auto& e : events) {
        switch (e.type) {
            case ButtonPress: out << "press" << e.detail; break;
            case ButtonRelease: out << "release" << e.detail; break;
            case MotionNotify: out << ((e.state & Button1Mask) ? "drag" : "move"); break;
            case KeyPress: out << "keydown" << e.detail; break;
            case KeyRelease: out << "keyup" << e.detail; break;
        }
        out << "@" << e.x << "," << e.y << " ";
    }
    return out.str();
}

// Encodes the position in the colour, so a shifted picture is noticed. Red and green hold the low
// bytes of x and y, blue the next four bits of each: (300, 5) gives 0x2c0510. Values repeat from
// 4096 on.
uint32_t patternPixel(int x, int y) {
    return static_cast<uint32_t>((x & 0xff) << 16 | (y & 0xff) << 8 | ((x >> 8) & 0xf) << 4 | ((y >> 8) & 0xf));
}

namespace {

// The pattern as a window background: the server paints it whenever part of the window is shown,
// so the window always shows it without drawing. Needs a 24-bit TrueColor visual (Xvfb's).
Pixmap patternPixmap(Display* display, int width, int height) {
    const int screen = DefaultScreen(display);
    XImage* image = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, 0,
                                 nullptr, width, height, 32, 0);
    // The image is created without data first because it works out bytes_per_line, padding
    // included. The memory has to come from malloc, as XDestroyImage releases it with free.
    image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) XPutPixel(image, x, y, patternPixel(x, y));
    }
    // A background pixmap must have the same depth as its window, which here takes the root
    // window's. The caller has to free the returned pixmap.
    Pixmap pixmap = XCreatePixmap(display, DefaultRootWindow(display), width, height, DefaultDepth(display, screen));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(display, gc);
    XDestroyImage(image);  // frees the pixels too
    return pixmap;
}

}  // namespace

// Sets every property while the window is still unmapped, because a window manager reads them when
// it is asked to map it.
TestWindow::TestWindow(Display* display, const TestWindowOptions& o) : mDisplay(display) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = o.background;
    unsigned long mask = CWBackPixel;
    if (o.patterned) {
        attributes.background_pixmap = patternPixmap(display, o.width, o.height);
        // Replaces the flag instead of adding to it: with both set, the plain background pixel
        // would win over the pattern.
        mask = CWBackPixmap;
    }
    mWindow = XCreateWindow(display, DefaultRootWindow(display), o.x, o.y, o.width, o.height, 0, CopyFromParent,
                            InputOutput, CopyFromParent, mask, &attributes);
    if (o.patterned) XFreePixmap(display, attributes.background_pixmap);  // the window keeps its own reference
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // An empty title leaves the property out altogether, instead of setting an empty one; an empty
    // type is treated the same way below.
    if (!o.title.empty()) {
        XChangeProperty(display, mWindow, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(o.title.data()), static_cast<int>(o.title.size()));
    }
    // XClassHint wants writable strings, hence the copy. It serves as both instance and class
    // name.
    std::string instance = o.wmClass;
    XClassHint hint{instance.data(), instance.data()};
    XSetClassHint(display, mWindow, &hint);
    long pid = o.pid != 0 ? o.pid : getpid();
    XChangeProperty(display, mWindow, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    if (!o.type.empty()) {
        Atom type = XInternAtom(display, o.type.c_str(), False);
        XChangeProperty(display, mWindow, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    }
    if (o.iconSide > 0 || !o.iconProperty.empty()) {
        std::vector<long> icon = o.iconProperty;
        // A ready-made property wins over iconSide. Otherwise one square icon is built as width,
        // height and pixels: a side of 16 gives 2 + 256 = 258 items.
        if (icon.empty()) {
            icon = {o.iconSide, o.iconSide};
            icon.insert(icon.end(), static_cast<size_t>(o.iconSide * o.iconSide), static_cast<long>(o.iconColor));
        }
        XChangeProperty(display, mWindow, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(icon.data()), static_cast<int>(icon.size()));
    }
    // Ask the window manager to keep our position and size.
    XSizeHints hints{};
    // The US flags mark the values as chosen by the user, which window managers tend to respect
    // more than a program's own wish.
    hints.flags = USPosition | USSize | PPosition | PSize;
    hints.x = o.x;
    hints.y = o.y;
    hints.width = o.width;
    hints.height = o.height;
    XSetWMNormalHints(display, mWindow, &hints);
    XSync(display, False);
}

TestWindow::~TestWindow() { destroy(); }

void TestWindow::map() {
    XMapWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
}

void TestWindow::unmap() {
    // Besides unmapping, this sends the window manager a synthetic notice, so it lets go of the
    // window even if that was already unmapped by being minimised.
    XWithdrawWindow(mDisplay, mWindow, DefaultScreen(mDisplay));
    XSync(mDisplay, False);
}

void TestWindow::iconify() {
    // Only sends a request to the window manager. XSync ensures that the server has it, not that
    // the window is already minimised, so callers have to wait for the effect.
    XIconifyWindow(mDisplay, mWindow, DefaultScreen(mDisplay));
    XSync(mDisplay, False);
}

void TestWindow::destroy() {
    if (mWindow == 0) return;
    XDestroyWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
    // Makes a second call harmless, such as the destructor's after a test has destroyed the window
    // itself.
    mWindow = 0;
}

std::vector<unsigned long> clientList(Display* display) {
    std::vector<unsigned long> windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for at most 4096 entries. A missing property is not an error: it comes back with a
    // count of zero, so the result is empty.
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST", False), 0,
                           4096, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success && data) {
        auto* values = reinterpret_cast<long*>(data);
        // Xlib returns 32-bit items as longs, so they have to be read with that stride.
        for (unsigned long i = 0; i < count; ++i) windows.push_back(static_cast<Window>(values[i]));
        XFree(data);
    }
    return windows;
}

std::string PrivateBus::start(const std::string& folder) {
    const std::string socket = folder + "/bus";
    const std::string address = "unix:path=" + socket;
    const std::string printed = folder + "/bus.out";
    // The socket's file exists from its bind, a moment before the daemon takes connections; the
    // address it prints says it is ready.
    if (!mProcess.start({"dbus-daemon", "--session", "--nofork", "--print-address=1", "--address=" + address}, {},
                        printed)) {
        return "";
    }
    // The file is opened afresh on each try, since it may not exist or may still be empty. Failure
    // to start and a timeout both give an empty string.
    if (!waitFor([&] {
            std::ifstream in(printed);
            std::string line;
            return static_cast<bool>(std::getline(in, line)) && line.rfind("unix:", 0) == 0;
        }, std::chrono::seconds(30))) {
        return "";
    }
    return address;
}

namespace {

// The bus's own name, which tells its answers and signals from those of other connections.
constexpr const char* kBusName = "org.freedesktop.DBus";

// dbus-monitor's --profile lines, split at their tabs: type ("mc" a call, "mr" its answer, "err" an
// error answer, "sig" a signal), time, serial, sender, destination, then a call's or a signal's path,
// interface and member, or the serial an answer is for. Its other lines (the header) are left out.
std::vector<std::vector<std::string>> profileLines(const std::string& file) {
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) fields.push_back(field);
        // The minimum field counts let callers index up to the member, or up to the destination of
        // an answer, without checking. A line still being written that is too short is left out as
        // well.
        const bool message = fields.size() >= 8 && (fields[0] == "mc" || fields[0] == "sig");
        const bool answer = fields.size() >= 6 && (fields[0] == "mr" || fields[0] == "err");
        if (message || answer) lines.push_back(std::move(fields));
    }
    return lines;
}

}  // namespace

bool BusMonitor::start(const std::string& address, const std::string& folder) {
    mOutput = folder + "/bus-monitor.log";
    if (!mProcess.start({"dbus-monitor", "--address", address, "--profile"}, {}, mOutput)) return false;
    // A connection that turns into a monitor loses its name on the bus, so this signal in the log
    // means that monitoring has begun. Calls made earlier could be missing from it.
    return waitFor([&] {
        for (const auto& line : profileLines(mOutput)) {
            if (line[0] == "sig" && line[3] == kBusName && line[7] == "NameLost") return true;
        }
        return false;
    }, std::chrono::seconds(30));
}

// Returns one entry per connection that called destination, in log order. If the bus names a
// connection that then calls Get, the entry is "Get before the bus answered"; with a bus answer to
// it logged in between, it says "after".
std::vector<std::string> BusMonitor::firstCalls(const std::string& destination) const {
    std::map<std::string, bool> answered;  // by the connections named here
    std::set<std::string> called;
    std::vector<std::string> calls;
    for (const auto& line : profileLines(mOutput)) {
        const std::string& type = line[0];
        const std::string& sender = line[3];
        const std::string& receiver = line[4];
        if (type == "sig" && sender == kBusName && line[7] == "NameAcquired") {
            // emplace leaves an existing entry alone, so a connection that acquires a second name
            // keeps its answered state.
            answered.emplace(receiver, false);
        } else if ((type == "mr" || type == "err") && sender == kBusName && answered.count(receiver) != 0) {
            answered[receiver] = true;
        } else if (type == "mc" && receiver == destination && answered.count(sender) != 0 &&
                   called.insert(sender).second) {
            // Reached once per sender, as inserting it into called succeeds only the first time.
            // Calls to other destinations do not use that up.
            calls.push_back(line[7] + (answered[sender] ? " after" : " before") + " the bus answered");
        }
    }
    return calls;
}

bool WindowManager::start() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) return false;
    // Both folders point to the test's own, so openbox does not pick up the user's configuration.
    if (!mProcess.start({"openbox", "--sm-disable"}, {"HOME=" + mHome.path(), "XDG_CONFIG_HOME=" + mHome.path()},
                        mHome.path() + "/openbox.log")) {
        return false;
    }
    Display* probe = XOpenDisplay(nullptr);
    if (probe == nullptr) return false;
    Atom check = XInternAtom(probe, "_NET_SUPPORTING_WM_CHECK", False);
    bool up = waitFor([&] {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // A running window manager sets this property on the root window. It can also outlast one
        // that has quit, so the process must be running too.
        bool present = XGetWindowProperty(probe, DefaultRootWindow(probe), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success && count == 1;
        if (data) XFree(data);
        return present && mProcess.running();
    });
    // openbox announces itself before it handles map requests: a first window mapped too early is
    // never managed. Map a throwaway window until it is managed, then get rid of it.
    if (up) {
        Window canary = XCreateSimpleWindow(probe, DefaultRootWindow(probe), 0, 0, 10, 10, 0, 0, 0);
        auto managed = [&] {
            auto clients = clientList(probe);
            return std::find(clients.begin(), clients.end(), canary) != clients.end();
        };
        up = false;
        // Up to 20 tries of 500 ms, about 10 seconds in all.
        for (int attempt = 0; attempt < 20 && !up; ++attempt) {
            XMapWindow(probe, canary);
            XSync(probe, False);
            up = waitFor(managed, std::chrono::milliseconds(500));
            if (!up) {
                // Mapping a window that is already mapped does nothing, so it must be unmapped
                // before the next try can send openbox a new request.
                XUnmapWindow(probe, canary);
                XSync(probe, False);
            }
        }
        XDestroyWindow(probe, canary);
        XSync(probe, False);
        // Waits until the throwaway window has left the client list, so that a test does not find
        // a window it never opened.
        up = up && waitFor([&] { return !managed(); });
    }
    XCloseDisplay(probe);
    return up;
}

}  // namespace platformtest
