#include "desktop_capturer/x_shm_screen_capturer.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <string>
#include <vector>

#include "modules/desktop_capture/desktop_frame.h"
#include "modules/desktop_capture/linux/x11/shared_x_display.h"
#include "modules/desktop_capture/linux/x11/x_error_trap.h"
#include "rtc_base/logging.h"
#include "rtc_base/time_utils.h"

// Xlib last: its True/False macros break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>

namespace DataPlaneWebrtc {
namespace {

// One MIT-SHM image of one size: the server writes into it on each XShmGetImage.
class Segment {
public:
    static std::shared_ptr<Segment> Create(const rtc::scoped_refptr<webrtc::SharedXDisplay>& xDisplay, Visual* visual,
                                           int depth, webrtc::DesktopSize size) {
        Display* display = xDisplay->display();
        auto segment = std::shared_ptr<Segment>(new Segment(xDisplay));
        segment->mImage = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment->mInfo,
                                          unsigned(size.width()), unsigned(size.height()));
        if (!segment->mImage) return nullptr;
        // Bytes B, G, R, X in memory: what a desktop frame holds.
        if (segment->mImage->bits_per_pixel != 32 || segment->mImage->byte_order != LSBFirst ||
            segment->mImage->red_mask != 0xff0000 || segment->mImage->green_mask != 0xff00 ||
            segment->mImage->blue_mask != 0xff) {
            RTC_LOG(LS_INFO) << "screen capture: the display's visual is not 32-bit BGRX";
            return nullptr;
        }
        const size_t bytes = size_t(segment->mImage->bytes_per_line) * size_t(size.height());
        segment->mInfo.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment->mInfo.shmid < 0) return nullptr;
        void* address = shmat(segment->mInfo.shmid, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) return nullptr;
        segment->mInfo.shmaddr = segment->mImage->data = static_cast<char*>(address);
        segment->mInfo.readOnly = False;
        {
            webrtc::XErrorTrap trap(display);
            const Bool attached = XShmAttach(display, &segment->mInfo);
            XSync(display, False);
            segment->mAttached = attached && trap.GetLastErrorAndDisable() == 0;
        }
        // Freed once the server and this process have both let go of it, whatever ends the process.
        shmctl(segment->mInfo.shmid, IPC_RMID, nullptr);
        if (!segment->mAttached) return nullptr;
        segment->mSize = size;
        return segment;
    }

    ~Segment() {
        if (mAttached) {
            XShmDetach(mXDisplay->display(), &mInfo);
            XSync(mXDisplay->display(), False);
        }
        if (mInfo.shmaddr) shmdt(mInfo.shmaddr);
        if (mInfo.shmid >= 0 && !mAttached) shmctl(mInfo.shmid, IPC_RMID, nullptr);
        if (mImage) XDestroyImage(mImage);  // the structure only: the pixels are the segment's
    }

    // Reads the area of the root window at topLeft, of the segment's size.
    bool read(Window root, webrtc::DesktopVector topLeft) {
        webrtc::XErrorTrap trap(mXDisplay->display());
        const Bool ok = XShmGetImage(mXDisplay->display(), root, mImage, topLeft.x(), topLeft.y(), AllPlanes);
        return trap.GetLastErrorAndDisable() == 0 && ok;
    }

    webrtc::DesktopSize size() const { return mSize; }
    int stride() const { return mImage->bytes_per_line; }
    uint8_t* data() { return reinterpret_cast<uint8_t*>(mImage->data); }

private:
    // The display stays open while a frame still holds the segment, after its capturer has gone.
    explicit Segment(rtc::scoped_refptr<webrtc::SharedXDisplay> xDisplay) : mXDisplay(std::move(xDisplay)) {
        mInfo.shmid = -1;
        mInfo.shmaddr = nullptr;
    }
    rtc::scoped_refptr<webrtc::SharedXDisplay> mXDisplay;
    XShmSegmentInfo mInfo{};
    XImage* mImage = nullptr;
    bool mAttached = false;
    webrtc::DesktopSize mSize;
};

// A picture in the segment, which it keeps alive: while a frame of the last step is still held, the
// next step reads into a new segment instead of overwriting it.
class SegmentFrame : public webrtc::DesktopFrame {
public:
    explicit SegmentFrame(std::shared_ptr<Segment> segment)
        : webrtc::DesktopFrame(segment->size(), segment->stride(), segment->data(), nullptr),
          mSegment(std::move(segment)) {}

private:
    std::shared_ptr<Segment> mSegment;
};

class XShmScreenCapturer : public webrtc::DesktopCapturer, public webrtc::SharedXDisplay::XEventHandler {
public:
    explicit XShmScreenCapturer(const webrtc::DesktopCaptureOptions& options) : mOptions(options) {}

    ~XShmScreenCapturer() override {
        if (mRandrEventBase >= 0)
            mOptions.x_display()->RemoveEventHandler(mRandrEventBase + RRScreenChangeNotify, this);
        if (mMonitors) XRRFreeMonitors(mMonitors);
        mSegment.reset();
    }

    bool init() {
        Display* display = this->display();
        int event, error, major, minor;
        Bool sharedPixmaps;
        if (!XShmQueryExtension(display) || !XShmQueryVersion(display, &major, &minor, &sharedPixmaps)) return false;
        mRoot = DefaultRootWindow(display);
        const int screen = DefaultScreen(display);
        mVisual = DefaultVisual(display, screen);
        mDepth = DefaultDepth(display, screen);
        // Told of every change of the screen's size; the monitors need XRandR 1.5.
        if (XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor)) {
            mRandrEventBase = event;
            mMonitorsKnown = major > 1 || (major == 1 && minor >= 5);
            XRRSelectInput(display, mRoot, RRScreenChangeNotifyMask);
            mOptions.x_display()->AddEventHandler(mRandrEventBase + RRScreenChangeNotify, this);
        }
        if (!readScreen()) return false;
        // One segment of the whole screen now: a display that cannot attach one is left to the
        // engine's capturer.
        mSegment = Segment::Create(mOptions.x_display(), mVisual, mDepth, mScreenRect.size());
        if (!mSegment) return false;
        selectMonitor(webrtc::kFullDesktopScreenId);
        return true;
    }

    void Start(Callback* callback) override { mCallback = callback; }

    void CaptureFrame() override {
        if (!mCallback) return;
        mOptions.x_display()->ProcessPendingXEvents();
        // A monitor defined on the screen (xrandr --setmonitor) and removed again changes nothing the
        // server reports as an event: the shared monitor is looked for again once a second.
        const int64_t now = rtc::TimeMillis();
        if (mSelectedName != webrtc::kFullDesktopScreenId && !mMonitorLost && now - mMonitorsReadAt >= kMonitorCheckMs) {
            followScreen();
        }
        if (mMonitorLost || mSelected.is_empty()) {
            mCallback->OnCaptureResult(Result::ERROR_PERMANENT, nullptr);
            return;
        }
        // A frame of the last step still held elsewhere keeps its picture: read into a new segment.
        if (!mSegment || !mSegment->size().equals(mSelected.size()) || mSegment.use_count() > 1) {
            mSegment = Segment::Create(mOptions.x_display(), mVisual, mDepth, mSelected.size());
        }
        const int64_t started = rtc::TimeMillis();
        if (!mSegment || !mSegment->read(mRoot, mSelected.top_left())) {
            // The screen may have changed under the selection: look again before the next step.
            followScreen();
            mCallback->OnCaptureResult(Result::ERROR_TEMPORARY, nullptr);
            return;
        }
        auto frame = std::make_unique<SegmentFrame>(mSegment);
        frame->set_top_left(mSelected.top_left());
        frame->mutable_updated_region()->SetRect(webrtc::DesktopRect::MakeSize(frame->size()));
        frame->set_capture_time_ms(rtc::TimeMillis() - started);
        frame->set_capturer_id(webrtc::DesktopCapturerId::kX11CapturerLinux);
        mCallback->OnCaptureResult(Result::SUCCESS, std::move(frame));
    }

    bool GetSourceList(SourceList* sources) override {
        if (!mMonitorsKnown) {
            sources->push_back({});
            return true;
        }
        mOptions.x_display()->ProcessPendingXEvents();
        for (int i = 0; i < mMonitorCount; ++i) {
            char* title = XGetAtomName(display(), mMonitors[i].name);
            sources->push_back({static_cast<SourceId>(mMonitors[i].name), title ? title : ""});
            if (title) XFree(title);
        }
        return true;
    }

    bool SelectSource(SourceId id) override {
        if (!selectMonitor(id)) return false;
        mMonitorLost = false;
        return true;
    }

    bool HandleXEvent(const XEvent& event) override {
        if (mRandrEventBase < 0 || event.type != mRandrEventBase + RRScreenChangeNotify) return false;
        XRRUpdateConfiguration(const_cast<XEvent*>(&event));
        followScreen();
        return false;  // others on the display may want it too
    }

private:
    Display* display() { return mOptions.x_display()->display(); }

    // The root window's size and the monitors on it.
    bool readScreen() {
        mMonitorsReadAt = rtc::TimeMillis();
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display(), mRoot, &attributes)) {
            mScreenRect = webrtc::DesktopRect();
            return false;
        }
        mScreenRect = webrtc::DesktopRect::MakeWH(attributes.width, attributes.height);
        if (mMonitorsKnown) {
            if (mMonitors) XRRFreeMonitors(mMonitors);
            mMonitorCount = 0;
            mMonitors = XRRGetMonitors(display(), mRoot, True, &mMonitorCount);
        }
        return true;
    }

    // The screen read again and the selection kept on it: the whole screen follows its new size, a
    // monitor its new place. A shared monitor that has gone is lost for good: the share of it ends as
    // the share of a closed window does (a permanent failure), and the room never sees the screens
    // the user did not choose in its place.
    void followScreen() {
        readScreen();
        if (mMonitorLost || selectMonitor(mSelectedName)) return;
        RTC_LOG(LS_WARNING) << "screen capture: the shared monitor is gone";
        mMonitorLost = true;
        mSelected = webrtc::DesktopRect();
    }

    // The whole screen, or the monitor of that name; false for a name no monitor has.
    bool selectMonitor(SourceId id) {
        if (id == webrtc::kFullDesktopScreenId || !mMonitorsKnown) {
            mSelectedName = webrtc::kFullDesktopScreenId;
            mSelected = mScreenRect;
            return true;
        }
        for (int i = 0; i < mMonitorCount; ++i) {
            const XRRMonitorInfo& monitor = mMonitors[i];
            if (id != static_cast<SourceId>(monitor.name)) continue;
            mSelectedName = id;
            mSelected = webrtc::DesktopRect::MakeXYWH(monitor.x, monitor.y, monitor.width, monitor.height);
            // A monitor the server places partly off the screen is captured where it lies on it.
            mSelected.IntersectWith(mScreenRect);
            return true;
        }
        return false;
    }

    webrtc::DesktopCaptureOptions mOptions;
    Callback* mCallback = nullptr;
    Window mRoot = 0;
    Visual* mVisual = nullptr;
    int mDepth = 0;
    int mRandrEventBase = -1;
    bool mMonitorsKnown = false;
    XRRMonitorInfo* mMonitors = nullptr;
    int mMonitorCount = 0;
    webrtc::DesktopRect mScreenRect;
    webrtc::DesktopRect mSelected;
    SourceId mSelectedName = webrtc::kFullDesktopScreenId;
    bool mMonitorLost = false;
    static constexpr int64_t kMonitorCheckMs = 1000;
    int64_t mMonitorsReadAt = 0;
    std::shared_ptr<Segment> mSegment;
};

}  // namespace

std::unique_ptr<webrtc::DesktopCapturer> CreateXShmScreenCapturer(const webrtc::DesktopCaptureOptions& options) {
    if (!options.x_display()) return nullptr;
    auto capturer = std::make_unique<XShmScreenCapturer>(options);
    if (!capturer->init()) return nullptr;
    return capturer;
}

std::unique_ptr<webrtc::DesktopCapturer> CreateScreenCapturer(const webrtc::DesktopCaptureOptions& options) {
    if (auto capturer = CreateXShmScreenCapturer(options)) return capturer;
    if (options.x_display())
        RTC_LOG(LS_INFO) << "screen capture through the engine's X11 capturer (no MIT-SHM segment for this display)";
    return webrtc::DesktopCapturer::CreateScreenCapturer(options);
}

}  // namespace DataPlaneWebrtc
