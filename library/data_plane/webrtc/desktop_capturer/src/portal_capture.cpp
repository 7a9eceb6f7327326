#include "desktop_capturer/portal_capture.h"

#include <unistd.h>

#include <mutex>

#include "desktop_portal/screen_cast_portal.h"
#include "modules/desktop_capture/linux/wayland/shared_screencast_stream.h"
#include "platform/desktop_session.h"
#include "rtc_base/logging.h"

namespace DataPlaneWebrtc {

namespace {

std::mutex gOfferedMutex;
std::shared_ptr<SenderPlatform::PortalScreenCast> gOffered;

class PortalCapturer : public webrtc::DesktopCapturer {
public:
    explicit PortalCapturer(std::shared_ptr<SenderPlatform::PortalScreenCast> cast) : mCast(std::move(cast)) {}
    ~PortalCapturer() override {
        if (mStream) mStream->StopScreenCastStream();
        mStream = nullptr;
        // The engine's reader connects through a copy of the descriptor: while this one stays open,
        // PipeWire keeps the connection and its consumer node, and the session manager links the
        // next share's stream (which may get the same node id) to that dead consumer.
        if (mFd >= 0) ::close(mFd);
        mCast->close();
    }

    void Start(Callback* callback) override {
        mCallback = callback;
        mFd = mCast->takePipeWireFd();
        mStream = webrtc::SharedScreenCastStream::CreateDefault();
        if (mFd < 0 || !mStream->StartScreenCastStream(mCast->nodeId(), mFd)) {
            RTC_LOG(LS_ERROR) << "PortalCapturer: the PipeWire stream " << mCast->nodeId() << " cannot be read";
            mFailed = true;
            return;
        }
        RTC_LOG(LS_INFO) << "PortalCapturer: reading PipeWire stream " << mCast->nodeId();
    }

    void CaptureFrame() override {
        if (!mCallback) return;
        if (mFailed) {
            mCallback->OnCaptureResult(Result::ERROR_PERMANENT, nullptr);
            return;
        }
        std::unique_ptr<webrtc::DesktopFrame> frame = mStream->CaptureFrame();
        if (!frame || !frame->data() || frame->size().is_empty()) {
            mCallback->OnCaptureResult(Result::ERROR_TEMPORARY, nullptr);
            return;
        }
        mCallback->OnCaptureResult(Result::SUCCESS, std::move(frame));
    }

    // The portal chose the source: there is exactly one, the cast's stream.
    bool GetSourceList(SourceList* sources) override {
        sources->push_back({static_cast<SourceId>(mCast->nodeId()), ""});
        return true;
    }
    bool SelectSource(SourceId) override { return true; }

private:
    std::shared_ptr<SenderPlatform::PortalScreenCast> mCast;
    rtc::scoped_refptr<webrtc::SharedScreenCastStream> mStream;
    Callback* mCallback = nullptr;
    int mFd = -1;  // the portal's PipeWire descriptor, closed after the stream
    bool mFailed = false;
};

}  // namespace

void OfferPortalScreenCast(std::shared_ptr<SenderPlatform::PortalScreenCast> cast) {
    std::shared_ptr<SenderPlatform::PortalScreenCast> replaced;
    {
        std::lock_guard lock(gOfferedMutex);
        replaced = std::move(gOffered);
        gOffered = std::move(cast);
    }
    // Ended outside the lock: closing talks to the bus.
    if (replaced) replaced->close();
}

std::shared_ptr<SenderPlatform::PortalScreenCast> TakePortalScreenCast() {
    std::lock_guard lock(gOfferedMutex);
    return std::move(gOffered);
}

std::unique_ptr<webrtc::DesktopCapturer> CreatePortalCapturer(std::shared_ptr<SenderPlatform::PortalScreenCast> cast) {
    if (!cast) return nullptr;
    return std::make_unique<PortalCapturer>(std::move(cast));
}

std::unique_ptr<webrtc::DesktopCapturer> CreateDesktopSessionCapturer(bool* useX11) {
    *useX11 = false;
    if (auto cast = TakePortalScreenCast()) {
        RTC_LOG(LS_INFO) << "addTrack capturing the screen-cast portal's stream " << cast->nodeId();
        return CreatePortalCapturer(std::move(cast));
    }
    if (SenderPlatform::currentDesktopSession().wayland()) {
        RTC_LOG(LS_ERROR) << "addTrack a Wayland desktop and no screen-cast portal stream: no picture to share "
                             "(X11 capture would show XWayland's windows only)";
        return nullptr;
    }
    *useX11 = true;
    return nullptr;
}

}  // namespace DataPlaneWebrtc
