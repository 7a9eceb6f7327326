// The desktop's screen-cast portal (org.freedesktop.portal.ScreenCast, xdg-desktop-portal) on the
// session bus: the one road to the screen and windows on a Wayland desktop. The desktop shows its
// own dialog for the source (or, given a restore token of an earlier share, reuses that choice
// without asking), and hands back a PipeWire stream of it.
//
// Nothing here runs on the GUI thread: start() blocks its caller while the desktop asks the user.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;
typedef struct _GVariant GVariant;

namespace SenderPlatform {

// The RemoteDesktop portal's device types, as bits.
enum PortalDeviceType : uint32_t {
    PORTAL_DEVICE_KEYBOARD = 1,
    PORTAL_DEVICE_POINTER = 2,
};

// The portal's source types (its "types" option), as bits.
enum PortalSourceType : uint32_t {
    PORTAL_SOURCE_MONITOR = 1,
    PORTAL_SOURCE_WINDOW = 2,
};

// What the session bus offers, asked without any dialog. Any thread; a few short D-Bus calls.
struct PortalAvailability {
    bool screenCast = false;    // the ScreenCast interface answers
    uint32_t sourceTypes = 0;   // its AvailableSourceTypes
    uint32_t cursorModes = 0;   // its AvailableCursorModes
    uint32_t version = 0;       // restore tokens need 4
    std::string error;          // why screenCast is false (the bus's or the portal's words)
    uint32_t remoteDeviceTypes = 0;  // the RemoteDesktop portal's AvailableDeviceTypes (0: none)
    uint32_t remoteVersion = 0;      // its version (restore tokens need 2)
};
PortalAvailability probeScreenCastPortal();

// One screen-cast session: the source the user chose and its PipeWire stream. The session ends
// (the desktop stops the stream) when the object is destroyed or close() is called.
class PortalScreenCast {
public:
    enum class Outcome { Started, Cancelled, Failed, NoPortal };
    struct Request {
        uint32_t sourceType = PORTAL_SOURCE_MONITOR;
        std::string restoreToken;  // from an earlier share of this kind, "" for none
        // Also ask for the pointer and keyboard (the RemoteDesktop portal, one dialog for both),
        // where the desktop offers them; without it, or where it does not, a plain screen cast.
        bool remoteInput = false;
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        std::string detail;  // for the log: what failed, the portal's own words where it gave some
        std::shared_ptr<PortalScreenCast> cast;  // set with Started
    };

    // Creates a session, selects the source kind (the desktop may ask the user) and starts it, then
    // opens the PipeWire remote. Blocks until the desktop answers, the user cancels, the portal
    // goes away or `timeoutSeconds` pass; `cancel` set from another thread ends the wait as
    // Cancelled. Any thread but the GUI's.
    static Result start(const Request& request, int timeoutSeconds = 300, const std::atomic<bool>* cancel = nullptr);

    ~PortalScreenCast();
    PortalScreenCast(const PortalScreenCast&) = delete;
    PortalScreenCast& operator=(const PortalScreenCast&) = delete;

    uint32_t nodeId() const { return mNodeId; }
    int width() const { return mWidth; }    // 0 when the portal did not say
    int height() const { return mHeight; }
    uint32_t sourceType() const { return mSourceType; }
    // The token that lets the next share of this kind skip the dialog ("" when the desktop gave none).
    const std::string& restoreToken() const { return mRestoreToken; }
    // The PipeWire connection's descriptor, once: the caller owns it from then on (-1 after).
    int takePipeWireFd();
    // Another PipeWire connection to the session's stream, for a watch beside the reader (one
    // connection carries one client); the caller owns it. -1 when the portal gives none. Any
    // thread; one short D-Bus call.
    int openPipeWireRemote();
    // True once the desktop has ended the session: its Closed signal (the desktop's own stop
    // control), or the portal gone from the bus. Any thread; serves the signals that have arrived,
    // waits for none.
    bool endedByDesktop();
    // Ends the session (idempotent, any thread).
    void close();

    // With Request::remoteInput on a desktop that granted them: the devices the receiver's input
    // may drive (PORTAL_DEVICE_... bits), else 0. Input goes to the shared stream, in its own
    // coordinates (its size is width() x height()). Each call is one short D-Bus call, on any
    // thread; false when the session is gone (closed here, or ended by the desktop as
    // endedByDesktop() last saw) or the desktop refused it.
    uint32_t remoteDevices() const { return mRemoteDevices; }
    bool movePointer(double x, double y);
    bool pressButton(int evdevButton, bool pressed);
    bool pressKeysym(int keysym, bool pressed);

private:
    PortalScreenCast() = default;
    // Subscribes to the session's end, served by a context of the cast's own (endedByDesktop()).
    void watchSession();
    void unwatchSession();
    static void onSessionEnded(GDBusConnection*, const char*, const char*, const char*, const char* signal,
                               GVariant* parameters, void* self);

    std::mutex mMutex;
    GDBusConnection* mConnection = nullptr;
    std::string mSessionHandle;
    int mPipeWireFd = -1;
    uint32_t mNodeId = 0;
    int mWidth = 0;
    int mHeight = 0;
    uint32_t mSourceType = 0;
    std::string mRestoreToken;
    uint32_t mRemoteDevices = 0;

    std::mutex mSignalMutex;  // the context below and its subscriptions
    GMainContext* mSignals = nullptr;
    unsigned mClosedWatch = 0;
    unsigned mOwnerWatch = 0;
    std::atomic<bool> mEnded{false};
};

// The share whose session takes the receiver's input, while it lasts (any thread): set when a share
// with remote devices starts, cleared (or expired) when it ends.
void setRemoteInputCast(const std::shared_ptr<PortalScreenCast>& cast);
std::shared_ptr<PortalScreenCast> remoteInputCast();

const char* portalOutcomeName(PortalScreenCast::Outcome outcome);

}  // namespace SenderPlatform
