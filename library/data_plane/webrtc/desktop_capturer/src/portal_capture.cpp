#include "desktop_capturer/portal_capture.h"

#include <pipewire/pipewire.h>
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

// The end of one stream node, seen through a PipeWire connection of its own (the engine's reader
// offers no word of it: its last picture just stays). The node goes when the desktop ends the
// cast, whatever ended it (its stop control, the session closed, the source gone); a connection
// lost is the same end. Served by the capture thread between its pictures, without waiting; the
// engine's loaded PipeWire library serves it too.
class StreamNodeWatch {
public:
    // Takes the descriptor.
    StreamNodeWatch(int fd, uint32_t node) : mNode(node) {
        if (fd < 0) return;
        if (!webrtc::InitPipewireStubs()) {
            ::close(fd);
            return;
        }
        pw_init(nullptr, nullptr);
        mLoop = pw_loop_new(nullptr);
        mContext = mLoop ? pw_context_new(mLoop, nullptr, 0) : nullptr;
        if (!mContext) {
            ::close(fd);
            return;
        }
        mCore = pw_context_connect_fd(mContext, fd, nullptr, 0);
        if (!mCore) return;
        pw_core_add_listener(mCore, &mCoreHook, &kCoreEvents, this);
        mRegistry = pw_core_get_registry(mCore, PW_VERSION_REGISTRY, 0);
        pw_registry_add_listener(mRegistry, &mRegistryHook, &kRegistryEvents, this);
        // The registry's first answer lists the node; one that is not in it was gone already.
        mListed = pw_core_sync(mCore, PW_ID_CORE, 0);
    }
    ~StreamNodeWatch() {
        if (mCore) {
            spa_hook_remove(&mRegistryHook);
            spa_hook_remove(&mCoreHook);
            pw_core_disconnect(mCore);  // with the registry
        }
        if (mContext) pw_context_destroy(mContext);
        if (mLoop) pw_loop_destroy(mLoop);
    }
    StreamNodeWatch(const StreamNodeWatch&) = delete;
    StreamNodeWatch& operator=(const StreamNodeWatch&) = delete;

    bool watching() const { return mCore != nullptr; }
    // The events that have arrived; true once the node has gone (why() says how).
    bool ended() {
        if (!mCore || mWhy) return mWhy != nullptr;
        pw_loop_enter(mLoop);
        pw_loop_iterate(mLoop, 0);
        pw_loop_leave(mLoop);
        return mWhy != nullptr;
    }
    const char* why() const { return mWhy ? mWhy : ""; }

private:
    static void onGlobal(void* self, uint32_t id, uint32_t, const char*, uint32_t, const struct spa_dict*) {
        auto* watch = static_cast<StreamNodeWatch*>(self);
        if (id == watch->mNode) watch->mSeen = true;
    }
    static void onGlobalRemove(void* self, uint32_t id) {
        auto* watch = static_cast<StreamNodeWatch*>(self);
        if (id == watch->mNode && !watch->mWhy) watch->mWhy = "the stream's node was removed";
    }
    static void onDone(void* self, uint32_t id, int seq) {
        auto* watch = static_cast<StreamNodeWatch*>(self);
        if (id == PW_ID_CORE && seq == watch->mListed && !watch->mSeen && !watch->mWhy)
            watch->mWhy = "the stream's node was gone already";
    }
    static void onError(void* self, uint32_t id, int, int res, const char* message) {
        auto* watch = static_cast<StreamNodeWatch*>(self);
        // Errors of single objects leave the stream be; the connection's own is its end.
        if (id != PW_ID_CORE || watch->mWhy) return;
        RTC_LOG(LS_WARNING) << "PortalCapturer: PipeWire: " << (message ? message : "") << " (" << res << ")";
        watch->mWhy = "the PipeWire connection was lost";
    }
    static constexpr pw_registry_events kRegistryEvents = {
        .version = PW_VERSION_REGISTRY_EVENTS, .global = &onGlobal, .global_remove = &onGlobalRemove};
    static pw_core_events coreEvents() {
        pw_core_events events{};
        events.version = PW_VERSION_CORE_EVENTS;
        events.done = &onDone;
        events.error = &onError;
        return events;
    }
    static inline const pw_core_events kCoreEvents = coreEvents();

    const uint32_t mNode;
    pw_loop* mLoop = nullptr;
    pw_context* mContext = nullptr;
    pw_core* mCore = nullptr;
    pw_registry* mRegistry = nullptr;
    spa_hook mCoreHook{};
    spa_hook mRegistryHook{};
    int mListed = -1;
    bool mSeen = false;
    const char* mWhy = nullptr;
};

class PortalCapturer : public webrtc::DesktopCapturer {
public:
    explicit PortalCapturer(std::shared_ptr<SenderPlatform::PortalScreenCast> cast) : mCast(std::move(cast)) {}
    ~PortalCapturer() override {
        mWatch.reset();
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
        mWatch = std::make_unique<StreamNodeWatch>(mCast->openPipeWireRemote(), mCast->nodeId());
        if (!mWatch->watching())
            RTC_LOG(LS_WARNING) << "PortalCapturer: the stream's end is seen only where the desktop closes the session";
    }

    void CaptureFrame() override {
        if (!mCallback) return;
        // A share the desktop ended (its stop control, the session closed, the stream gone) fails
        // for good, as a shared window that closes: the last picture must not stand in for it.
        if (!mFailed && (mCast->endedByDesktop() || (mWatch && mWatch->ended()))) {
            RTC_LOG(LS_WARNING) << "PortalCapturer: the desktop ended the share of stream " << mCast->nodeId() << " ("
                                << (mWatch && mWatch->ended() ? mWatch->why() : "the portal closed the session") << ")";
            mFailed = true;
        }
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
    std::unique_ptr<StreamNodeWatch> mWatch;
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
