#include "x11_window_controller.h"

#include <QImage>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/platform_log.h"
#include "x_error_trap.h"

namespace SenderPlatform {

namespace {

// Windows of these owners are the application's own and its helpers: never offered for sharing.
const char* const kHiddenOwners[] = {"Hollisde", "Orbisane"};
// _NET_WM_ICON is written by the window's owner: refuse sizes no icon has (the picker shows icons
// at 20 x 20 points).
constexpr long kMaxIconSide = 1024;
// The window's size is its owner's choice too: a picture is taken of a window that fits an 8K
// screen, no larger (the picker shows it at 224 x 146 points; a window of 32767 x 32767 would be a
// 4 GiB picture).
constexpr int kMaxPictureSide = 8192;
constexpr long long kMaxPicturePixels = 7680LL * 4320LL;

struct Property {
    Atom type = None;
    int format = 0;
    std::vector<long> longs;  // format 32 items
    std::string bytes;        // format 8 items
};

bool readProperty(Display* dpy, Window window, const char* name, Atom wantedType, long maxLongs, Property* out) {
    Atom atom = XInternAtom(dpy, name, False);
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XErrorTrap trap(dpy);
    int status = XGetWindowProperty(dpy, window, atom, 0, maxLongs, False, wantedType, &out->type, &out->format,
                                    &count, &after, &data);
    bool ok = status == Success && !trap.failed() && data != nullptr && out->type != None;
    if (ok) {
        if (out->format == 32) {
            auto* values = reinterpret_cast<long*>(data);
            out->longs.assign(values, values + count);
        } else if (out->format == 8) {
            out->bytes.assign(reinterpret_cast<char*>(data), count);
        }
    }
    if (data != nullptr) XFree(data);
    return ok;
}

std::string windowTitle(Display* dpy, Window window) {
    Property name;
    if (readProperty(dpy, window, "_NET_WM_NAME", XInternAtom(dpy, "UTF8_STRING", False), 4096, &name) &&
        !name.bytes.empty()) {
        return name.bytes;
    }
    Property legacy;  // WM_NAME of clients that predate EWMH, Latin-1
    if (readProperty(dpy, window, "WM_NAME", XA_STRING, 4096, &legacy)) {
        return QString::fromLatin1(legacy.bytes.data(), static_cast<int>(legacy.bytes.size())).toStdString();
    }
    return std::string();
}

bool hasAtom(const Property& property, Atom atom) {
    for (long value : property.longs) {
        if (static_cast<Atom>(value) == atom) return true;
    }
    return false;
}

// The counterpart of an ordinary application window: no type, or the normal type.
bool isNormalWindow(Display* dpy, Window window) {
    Property types;
    if (!readProperty(dpy, window, "_NET_WM_WINDOW_TYPE", XA_ATOM, 64, &types) || types.longs.empty()) return true;
    return hasAtom(types, XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_NORMAL", False));
}

bool isOnScreen(Display* dpy, Window window) {
    XWindowAttributes attributes;
    XErrorTrap trap(dpy);
    if (!XGetWindowAttributes(dpy, window, &attributes) || trap.failed()) return false;
    if (attributes.map_state != IsViewable) return false;
    Property state;
    if (readProperty(dpy, window, "_NET_WM_STATE", XA_ATOM, 64, &state) &&
        hasAtom(state, XInternAtom(dpy, "_NET_WM_STATE_HIDDEN", False))) {
        return false;  // minimised by a window manager that keeps it mapped
    }
    return true;
}

int32_t windowPid(Display* dpy, Window window) {
    Property pid;
    if (readProperty(dpy, window, "_NET_WM_PID", XA_CARDINAL, 1, &pid) && pid.longs.size() == 1) {
        return static_cast<int32_t>(pid.longs[0]);
    }
    return 0;
}

// The names the owner goes by: its window class and instance, and its process name.
std::vector<std::string> ownerNames(Display* dpy, Window window, int32_t pid) {
    std::vector<std::string> names;
    XClassHint hint{nullptr, nullptr};
    {
        XErrorTrap trap(dpy);
        if (XGetClassHint(dpy, window, &hint) && !trap.failed()) {
            if (hint.res_class != nullptr) names.emplace_back(hint.res_class);
            if (hint.res_name != nullptr) names.emplace_back(hint.res_name);
        }
    }
    if (hint.res_class != nullptr) XFree(hint.res_class);
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (pid > 0) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        if (std::getline(comm, name)) names.push_back(name);
    }
    return names;
}

bool isHiddenOwner(const std::vector<std::string>& names) {
    for (const auto& name : names) {
        for (const char* hidden : kHiddenOwners) {
            if (name.find(hidden) != std::string::npos) return true;
        }
    }
    return false;
}

QImage toQImage(XImage* image) {
    QImage out(image->width, image->height, QImage::Format_RGB32);
    if (out.isNull()) return out;
    bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                  image->blue_mask == 0xff && image->byte_order == LSBFirst;
    for (int y = 0; y < image->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (direct) {
            const auto* source = reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < image->width; ++x) line[x] = 0xff000000u | source[x];
            continue;
        }
        for (int x = 0; x < image->width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            auto channel = [pixel](unsigned long mask) -> int {
                if (mask == 0) return 0;
                int shift = 0;
                while (((mask >> shift) & 1) == 0) ++shift;
                unsigned long value = (pixel & mask) >> shift;
                unsigned long maximum = mask >> shift;
                return static_cast<int>(value * 255 / maximum);
            };
            line[x] = qRgb(channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask));
        }
    }
    return out;
}

// One rectangle of the window; null when X refused it (the code of the refusal in *error).
XImage* readWindowImage(Display* dpy, Window window, int x, int y, int width, int height, int* error) {
    XErrorTrap trap(dpy);
    XImage* image = XGetImage(dpy, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    *error = trap.failed() ? trap.lastErrorCode() : 0;
    if (*error == 0 && image != nullptr) return image;
    if (image != nullptr) XDestroyImage(image);
    return nullptr;
}

// The part of a window that lies on the screen, in its place in a picture of the whole window;
// the rest is transparent. Null when none of it is on the screen.
QImage visiblePartOf(Display* dpy, Window window, const XWindowAttributes& attributes) {
    XErrorTrap trap(dpy);
    int rootX = 0, rootY = 0;
    Window child = 0;
    if (!XTranslateCoordinates(dpy, window, attributes.root, 0, 0, &rootX, &rootY, &child) || trap.failed()) {
        return QImage();
    }
    // The root window's size now: Xlib's Screen keeps the size it had when the connection opened.
    Window root = 0;
    int ignored = 0;
    unsigned rootWidth = 0, rootHeight = 0, border = 0, depth = 0;
    if (!XGetGeometry(dpy, attributes.root, &root, &ignored, &ignored, &rootWidth, &rootHeight, &border, &depth) ||
        trap.failed()) {
        return QImage();
    }
    const int left = std::max(rootX, 0);
    const int top = std::max(rootY, 0);
    const int right = std::min<long long>(static_cast<long long>(rootX) + attributes.width, rootWidth);
    const int bottom = std::min<long long>(static_cast<long long>(rootY) + attributes.height, rootHeight);
    if (right <= left || bottom <= top) return QImage();
    int error = 0;
    XImage* part = readWindowImage(dpy, window, left - rootX, top - rootY, right - left, bottom - top, &error);
    if (part == nullptr) return QImage();
    const QImage shown = toQImage(part);
    XDestroyImage(part);
    if (shown.isNull()) return QImage();
    QImage picture(attributes.width, attributes.height, QImage::Format_ARGB32);
    if (picture.isNull()) return QImage();
    picture.fill(Qt::transparent);
    // Opaque RGB32 pixels are the same words in ARGB32.
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(top - rootY + y)) + (left - rootX);
        std::memcpy(line, shown.constScanLine(y), static_cast<size_t>(shown.width()) * sizeof(QRgb));
    }
    return picture;
}

}  // namespace

bool xWindowOnScreen(uint64_t window) {
    Display* dpy = openPlatformDisplay();
    if (dpy == nullptr) return false;
    const auto ours = static_cast<Window>(window);
    // An error on our own window: the server does not know it. On a window above it: a frame the
    // window manager destroyed between two requests, the window on its way off; shown until asked again.
    bool shown = false;
    {
        XErrorTrap trap(dpy);
        // Up to the child of the root: a reparenting window manager's frame (and any window of its
        // own between the frame and ours).
        Window top = ours;
        bool walked = false;
        for (int depth = 0; depth < 16; ++depth) {
            Window root = None, parent = None, *children = nullptr;
            unsigned int count = 0;
            const Status status = XQueryTree(dpy, top, &root, &parent, &children, &count);
            if (children != nullptr) XFree(children);
            if (status == 0 || trap.failed()) {
                shown = top != ours;
                break;
            }
            if (parent == root || parent == None) {
                walked = true;
                break;
            }
            top = parent;
        }
        XWindowAttributes attributes;
        if (walked) {
            const bool read = XGetWindowAttributes(dpy, top, &attributes) != 0 && !trap.failed();
            shown = read ? attributes.map_state == IsViewable : top != ours;
        }
    }
    XCloseDisplay(dpy);
    return shown;
}

X11WindowController::X11WindowController() = default;

X11WindowController::~X11WindowController() {
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
}

Display* X11WindowController::display() {
    if (mDisplay == nullptr) {
        mDisplay = openPlatformDisplay();
    }
    return mDisplay;
}

void X11WindowController::setwindowcallback(WindowControlCallback* callback) { mCallback = callback; }

bool X11WindowController::listShareable(std::vector<Shareable>* out) {
    Display* dpy = display();
    if (dpy == nullptr) return false;
    Property clients;
    if (!readProperty(dpy, DefaultRootWindow(dpy), "_NET_CLIENT_LIST", XA_WINDOW, 1 << 16, &clients)) return false;
    for (long value : clients.longs) {
        auto window = static_cast<Window>(value);
        std::string title = windowTitle(dpy, window);
        if (title.empty()) continue;
        if (!isNormalWindow(dpy, window)) continue;
        if (!isOnScreen(dpy, window)) continue;
        int32_t pid = windowPid(dpy, window);
        if (isHiddenOwner(ownerNames(dpy, window, pid))) continue;
        out->push_back({window, pid, std::move(title)});
    }
    return true;
}

// The largest of the window's icons.
QPixmap X11WindowController::iconOf(unsigned long window) {
    Display* dpy = display();
    Property icon;
    if (dpy == nullptr || !readProperty(dpy, window, "_NET_WM_ICON", XA_CARDINAL, 1 << 22, &icon)) return QPixmap();
    const std::vector<long>& v = icon.longs;
    size_t best = v.size();
    long bestArea = 0;
    for (size_t at = 0; at + 2 <= v.size();) {
        long width = v[at], height = v[at + 1];
        if (width <= 0 || height <= 0 || width > (1L << 16) || height > (1L << 16)) break;
        size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        if (pixels > v.size() - at - 2) break;  // truncated entry
        // An icon larger than any the picker needs is passed over; the ones after it still count.
        const bool fits = width <= kMaxIconSide && height <= kMaxIconSide;
        if (fits && width * height > bestArea) {
            bestArea = width * height;
            best = at;
        }
        at += 2 + pixels;
    }
    if (best == v.size()) return QPixmap();
    int width = static_cast<int>(v[best]), height = static_cast<int>(v[best + 1]);
    QImage image(width, height, QImage::Format_ARGB32);
    const long* pixel = v.data() + best + 2;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = static_cast<QRgb>(static_cast<uint32_t>(*pixel++));
    }
    return QPixmap::fromImage(image);
}

// Under a compositing manager every top-level window has Composite's off-screen storage, and
// GetImage of a window reads from it: the picture holds the window's own pixels even where other
// windows cover it or the screen ends. Without one there is only what the screen shows, and X
// refuses (BadMatch) a rectangle that runs past the screen's edge: then the part on the screen is
// taken. Redirecting a window ourselves would not help: a window freshly redirected for the
// picture starts out black.
QPixmap X11WindowController::pictureOf(unsigned long window) {
    Display* dpy = display();
    if (dpy == nullptr) return QPixmap();
    XWindowAttributes attributes;
    {
        XErrorTrap trap(dpy);
        if (!XGetWindowAttributes(dpy, window, &attributes) || trap.failed()) return QPixmap();
    }
    if (attributes.width <= 0 || attributes.height <= 0) return QPixmap();
    if (attributes.width > kMaxPictureSide || attributes.height > kMaxPictureSide ||
        static_cast<long long>(attributes.width) * attributes.height > kMaxPicturePixels) {
        platformLog("pictureOf: window %lu is %dx%d, larger than a picture is taken of", window, attributes.width,
                    attributes.height);
        return QPixmap();
    }
    int error = 0;
    XImage* image = readWindowImage(dpy, window, 0, 0, attributes.width, attributes.height, &error);
    if (image == nullptr) {
        if (error != BadMatch) return QPixmap();
        return QPixmap::fromImage(visiblePartOf(dpy, window, attributes));
    }
    QImage converted = toQImage(image);
    XDestroyImage(image);
    return QPixmap::fromImage(converted);
}

void X11WindowController::getWindowListInfo() {
    std::lock_guard<std::mutex> listing(mListingMutex);
    std::vector<windowList>().swap(mWindowList);
    std::vector<QPixmap>().swap(mIcons);
    std::vector<QPixmap>().swap(mImages);
    {
        std::lock_guard<std::mutex> x(mDisplayMutex);
        std::vector<Shareable> windows;
        if (!listShareable(&windows)) {
            platformLog("%s", "getWindowListInfo: the desktop publishes no window list");
            return;
        }
        for (const auto& window : windows) {
            windowList entry;
            entry.index = static_cast<int32_t>(mWindowList.size());
            entry.windowID = window.window;
            entry.pid = window.pid;
            entry.name = QString::fromStdString(window.title);
            mWindowList.push_back(entry);
        }
        for (const auto& window : windows) {
            mIcons.push_back(iconOf(window.window));
            mImages.push_back(pictureOf(window.window));
        }
        platformLog("getWindowListInfo: %zu shareable windows", mWindowList.size());
    }
    WindowControlCallback* callback = mCallback;
    if (callback == nullptr) return;
    callback->windowIconData(&mIcons);
    callback->windowImageData(&mImages);
    callback->windowListData(&mWindowList);
}

void X11WindowController::getWindowBound(int windowId) {
    int x = 0, y = 0, width = 0, height = 0;
    {
        std::lock_guard<std::mutex> lock(mDisplayMutex);
        Display* dpy = display();
        if (dpy == nullptr || windowId <= 0) return;
        XErrorTrap trap(dpy);
        XWindowAttributes attributes;
        auto window = static_cast<Window>(windowId);
        if (!XGetWindowAttributes(dpy, window, &attributes) || trap.failed()) return;
        Window child = 0;
        if (!XTranslateCoordinates(dpy, window, attributes.root, 0, 0, &x, &y, &child) || trap.failed()) return;
        width = attributes.width;
        height = attributes.height;
    }
    WindowControlCallback* callback = mCallback;
    if (callback != nullptr) callback->windowBoundData(windowId, x, y, width, height);
}

bool X11WindowController::IsWindow(int windowId) {
    std::lock_guard<std::mutex> lock(mDisplayMutex);
    std::vector<Shareable> windows;
    if (windowId <= 0 || !listShareable(&windows)) return false;
    for (const auto& window : windows) {
        if (window.window == static_cast<Window>(windowId)) return true;
    }
    return false;
}

}  // namespace SenderPlatform
