#include "linux_system_controller.h"

#include "platform/desktop_session.h"

#include <fcntl.h>
#include <pulse/pulseaudio.h>
#include <sys/random.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "audio_device/pulse_audio_hardware.h"
#include "bus_connection.h"
#include "platform/message_bus.h"
#include "audio_device/scoped_device_list.h"
#include "x_error_trap.h"

using SenderPlatform::platformLog;

namespace SenderSystem {

namespace {

// The virtual audio device is a PulseAudio null sink named after the driver it stands in for (the
// virtual camera's name is in video_device.h).
// The virtual audio device's names: the driver's null sink, and the names the audio device (which
// records the share's sound) looks for in its device list too.
const char* const kAudioDriverNames[] = {"Hollisade Audio", "Hollisde Audio", "Brisquel"};
const char* const kDebugMarker = ".lumenweave/vorune-debug.txt";
const char* const kSettingsOrganization = "vorune";
const char* const kSettingsApplication = "sender";
const char* const kKeepAwakeReason = "No napping and system sleep for Sender";
// MouseHide hides once; the bound only guards against a count gone wrong.
constexpr int kMaxUnhides = 8;
// A sound server that does not answer within this is as good as absent.
constexpr std::chrono::milliseconds kPulseTimeout(3000);
constexpr int kDBusTimeoutMs = 5000;
// A bus that has not begun its handshake by then is held up: the keep-awake goes without it.
constexpr std::chrono::milliseconds kBusAnswerLimit(1000);

struct PulseSnapshot {
    bool reachable = false;
    bool audioDriverFound = false;
    // What the share's sound would be recorded from: the virtual device's monitor when there is
    // one, else the server's default source; empty when there is nothing to record.
    std::string recordedFrom;
};

bool namesAudioDriver(const char* text) {
    if (text == nullptr) return false;
    for (const char* name : kAudioDriverNames) {
        if (std::strstr(text, name) != nullptr) return true;
    }
    return false;
}

PulseSnapshot queryPulseAudio() {
    PulseSnapshot snapshot;
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr) return snapshot;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "sender-system-probe");
    auto deadline = std::chrono::steady_clock::now() + kPulseTimeout;
    auto runUntil = [&](const std::function<bool()>& done) {
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (pa_mainloop_iterate(loop, 0, nullptr) < 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    };
    // Never start a daemon of our own just to answer a question.
    if (context != nullptr && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        bool settled = runUntil([&] {
            pa_context_state_t state = pa_context_get_state(context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        if (settled && pa_context_get_state(context) == PA_CONTEXT_READY) {
            snapshot.reachable = true;
            auto finish = [&](pa_operation* operation) {
                if (operation == nullptr) return;
                runUntil([&] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
                pa_operation_cancel(operation);
                pa_operation_unref(operation);
            };
            std::string defaultSource;
            auto onServer = [](pa_context*, const pa_server_info* info, void* data) {
                if (info != nullptr && info->default_source_name != nullptr)
                    *static_cast<std::string*>(data) = info->default_source_name;
            };
            finish(pa_context_get_server_info(context, onServer, &defaultSource));
            // The recording side decides: the sources, the virtual device's monitor among them.
            struct Sources {
                std::string defaultSource;
                std::string virtualSource;
                std::string defaultDescription;
            } sources{defaultSource, {}, {}};
            auto onSource = [](pa_context*, const pa_source_info* info, int eol, void* data) {
                if (eol != 0 || info == nullptr || info->name == nullptr) return;
                auto* found = static_cast<Sources*>(data);
                const char* described = info->description != nullptr ? info->description : info->name;
                if (found->virtualSource.empty() && (namesAudioDriver(info->name) || namesAudioDriver(info->description)))
                    found->virtualSource = described;
                if (found->defaultSource == info->name) found->defaultDescription = described;
            };
            finish(pa_context_get_source_info_list(context, onSource, &sources));
            snapshot.audioDriverFound = !sources.virtualSource.empty();
            snapshot.recordedFrom = snapshot.audioDriverFound ? sources.virtualSource : sources.defaultDescription;
        }
        pa_context_disconnect(context);
    }
    if (context != nullptr) pa_context_unref(context);
    pa_mainloop_free(loop);
    return snapshot;
}

QString settingsKey(const std::string& key) { return QString::fromStdString(key); }

}  // namespace

std::string generateDeviceId() {
    unsigned char bytes[16];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got > 0) filled += static_cast<size_t>(got);
    }
    static const char* const kHex = "0123456789abcdef";
    std::string id;
    for (unsigned char byte : bytes) {
        id.push_back(kHex[byte >> 4]);
        id.push_back(kHex[byte & 0x0f]);
    }
    return id;
}

LinuxSystemController::LinuxSystemController(PlatformLogFunction handler, SystemLocations locations)
    : mHandler(handler), mLocations(std::move(locations)) {
    SenderPlatform::setPlatformLogHandler(handler);
    static std::atomic<int> instances{0};
    mSessionBusName = QString("sender-system-%1-%2").arg(getpid()).arg(instances++);
}

LinuxSystemController::~LinuxSystemController() {
    endKeepAwake();
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);  // also drops any hide still in force
}

Display* LinuxSystemController::display() {
    if (mDisplay == nullptr) {
        mDisplay = SenderPlatform::openPlatformDisplay();
        if (mDisplay != nullptr) {
            int event = 0, error = 0, major = 4, minor = 0;
            if (XFixesQueryExtension(mDisplay, &event, &error)) XFixesQueryVersion(mDisplay, &major, &minor);
        }
    }
    return mDisplay;
}

bool LinuxSystemController::checkPermission() {
    platformLog("%s", "virtual bool SenderSystem::LinuxSystemController::checkPermission()");
    // Screen capture on X needs nothing but a connection to the display.
    bool canRecordScreen = display() != nullptr;
    platformLog("canRecordScreen:%d", canRecordScreen ? 1 : 0);
    return canRecordScreen;
}

// init runs on the application's main thread: the sound server is not asked here (a server that
// takes the connection and never answers held it for the probe's whole time limit). The sound device
// and the microphone are asked when they are read (getAudioDevice, getMicrophonePermission), which
// the application does off that thread.
void LinuxSystemController::init() {
    platformLog("%s", "virtual void SenderSystem::LinuxSystemController::init()");
    checkCameraDevice();
    checkScreenRecordingPermission();
    platformLog("reason: '%s'", kKeepAwakeReason);
    beginKeepAwake(kKeepAwakeReason);
}

void LinuxSystemController::deinit() {
    platformLog("%s", "virtual void SenderSystem::LinuxSystemController::deinit()");
    endKeepAwake();
    platformLog("%s", "end activity");
}

std::string LinuxSystemController::readConfig(std::string key) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kSettingsOrganization, kSettingsApplication);
    QVariant value = settings.value(settingsKey(key));
    if (!value.isValid()) return std::string();
    return value.toString().toStdString();
}

bool LinuxSystemController::writeConfigString(std::string key, std::string value) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kSettingsOrganization, kSettingsApplication);
    settings.setValue(settingsKey(key), QString::fromStdString(value));
    settings.sync();
    bool stored = settings.status() == QSettings::NoError;
    if (!stored) platformLog("writeConfigString could not write the settings file for key '%s'", key.c_str());
    return stored;
}

std::string LinuxSystemController::getHomeDirectory() { return QDir::homePath().toStdString() + "/"; }

bool LinuxSystemController::checkForDebugMode() {
    return QFileInfo::exists(QString::fromStdString(getHomeDirectory() + kDebugMarker));
}

void LinuxSystemController::checkCameraDevice() {
    if (!mLocations.videoDevices) mLocations.videoDevices = systemVideoDevices();
    cameraDriver = !findCameraDevice(*mLocations.videoDevices, kCameraCardName).empty();
    platformLog("checkCameraDevice cameraInstalled = '%d'", cameraDriver ? 1 : 0);
}

// The pages show sound on or off where the share's sound is recorded, and "no driver" only where
// nothing can be: the same choice as the audio device makes (the virtual device, else the default
// source). Setting the device up adds the virtual one where there is none.
void LinuxSystemController::checkAudioDevice() {
    const PulseSnapshot snapshot = queryPulseAudio();
    audioDriver = !snapshot.recordedFrom.empty();
    platformLog("checkAudioDevice audioDeviceInstalled = '%d'", audioDriver ? 1 : 0);
    if (audioDriver) {
        platformLog("checkAudioDevice the share's sound is recorded from '%s'%s", snapshot.recordedFrom.c_str(),
                    snapshot.audioDriverFound ? " (the virtual device)" : " (the default source; no virtual device)");
    } else {
        platformLog("%s", snapshot.reachable ? "checkAudioDevice the sound server has nothing to record from"
                                             : "checkAudioDevice no sound server reachable");
    }
}

// The microphone is usable when the sound server answers; there is no per-application grant.
void LinuxSystemController::checkMicrophonePermission() {
    platformLog("%s", "void SenderSystem::LinuxSystemController::checkMicrophonePermission()");
    microphone = queryPulseAudio().reachable;
    if (microphone) {
        platformLog("%s", "You have Microphone access");
        checkScreenRecordingPermission();
    } else {
        platformLog("%s", "No sound server reachable: no Microphone access");
    }
}

// Reads one pixel of the root window: what a screen capture needs to be allowed.
void LinuxSystemController::checkScreenRecordingPermission() {
    platformLog("%s", "void SenderSystem::LinuxSystemController::checkScreenRecordingPermission()");
    Display* dpy = display();
    bool readable = false;
    if (SenderPlatform::currentDesktopSession().wayland()) {
        // XWayland's root window holds no picture: there the desktop's screen-cast portal asks the
        // user at each share, and a desktop without one is told at the share (no black share).
        readable = true;
    } else if (dpy != nullptr) {
        SenderPlatform::XErrorTrap trap(dpy);
        XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, AllPlanes, ZPixmap);
        readable = image != nullptr && !trap.failed();
        if (image != nullptr) XDestroyImage(image);
    }
    if (readable) {
        screenRecording = true;  // once allowed, it stays allowed for this controller
        platformLog("%s", "You have ScreenRecording access");
    } else {
        platformLog("%s", "You don't have ScreenRecording access");
    }
}

bool LinuxSystemController::getMicrophonePermission() {
    if (audioDriver) checkMicrophonePermission();
    platformLog("getMicrophonePermission microphone = '%d'", microphone ? 1 : 0);
    return microphone && audioDriver;
}

bool LinuxSystemController::getScreenRecordingPermission() {
    checkScreenRecordingPermission();
    platformLog("getScreenRecordingPermission screenRecording = '%d'", screenRecording ? 1 : 0);
    return screenRecording;
}

// A Linux desktop has no privacy pane to send the user to: access follows from the display and the
// sound server being reachable, so the requests only log.
void LinuxSystemController::askMicrophonePermission() {
    platformLog("askMicrophonePermission microphone = '%d'", microphone ? 1 : 0);
}

void LinuxSystemController::askScreenRecordingPermission() {
    platformLog("askScreenRecordingPermission screenRecording = '%d'", screenRecording ? 1 : 0);
}

bool LinuxSystemController::getAudioDevice() {
    checkAudioDevice();
    platformLog("getAudioDevice audioDriver = '%d'", audioDriver ? 1 : 0);
    return audioDriver;
}

bool LinuxSystemController::getCameraDevice() {
    checkCameraDevice();
    platformLog("getCameraDevice cameraDriver = '%d'", cameraDriver ? 1 : 0);
    return cameraDriver;
}

// Compares the work area the window manager publishes (_NET_WORKAREA, what panels leave free) with
// the whole screen. A panel at the top, like a menu bar, is not counted.
LinuxSystemController::PanelOffsets LinuxSystemController::readPanelOffsets(bool forVertical) {
    PanelOffsets offsets;
    Display* dpy = display();
    if (dpy == nullptr) {
        platformLog("%s", "Dock is HIDDEN");
        return offsets;
    }
    long screenWidth = DisplayWidth(dpy, DefaultScreen(dpy));
    long screenHeight = DisplayHeight(dpy, DefaultScreen(dpy));
    long area[4] = {0, 0, screenWidth, screenHeight};

    Window root = DefaultRootWindow(dpy);
    long desktop = 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, root, XInternAtom(dpy, "_NET_CURRENT_DESKTOP", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success && data != nullptr) {
        if (format == 32 && count == 1) desktop = reinterpret_cast<long*>(data)[0];
        XFree(data);
        data = nullptr;
    }
    if (XGetWindowProperty(dpy, root, XInternAtom(dpy, "_NET_WORKAREA", False), 0, 1024, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success && data != nullptr) {
        if (format == 32 && count >= 4) {
            auto* values = reinterpret_cast<long*>(data);
            unsigned long first = (desktop >= 0 && static_cast<unsigned long>(desktop) * 4 + 4 <= count)
                                      ? static_cast<unsigned long>(desktop) * 4 : 0;
            for (int i = 0; i < 4; ++i) area[i] = values[first + i];
        }
        XFree(data);
    }
    long areaX = area[0], areaY = area[1], areaWidth = area[2], areaHeight = area[3];
    long bottomGap = screenHeight - (areaY + areaHeight);
    if (forVertical) {
        platformLog("Screen Frame:'%d'", static_cast<int>(screenHeight));
        platformLog("visibleFrame:'%d'", static_cast<int>(areaY + areaHeight));
    }
    if (areaX > 0) {
        platformLog("%s", "Dock is positioned on the LEFT");
    } else if (bottomGap > 0) {
        if (forVertical) {
            platformLog("Dock is positioned on the BOTTOM, offset =%d", static_cast<int>(bottomGap));
        } else {
            platformLog("%s", "Dock is positioned on the BOTTOM");
        }
        offsets.vertical = static_cast<int>(bottomGap);
    } else if (screenWidth > areaWidth) {
        platformLog("%s", "Dock is positioned on the RIGHT");
        offsets.horizontal = static_cast<int>(screenWidth - areaWidth);
    } else {
        platformLog("%s", "Dock is HIDDEN");
    }
    return offsets;
}

int LinuxSystemController::getDockHPosition() { return readPanelOffsets(false).horizontal; }

int LinuxSystemController::getDockVPosition() { return readPanelOffsets(true).vertical; }

// X cannot tell whether the pointer is visible, and XFixes counts hides per connection: this
// controller keeps its own count, hides at most once, and undoes exactly what it did.
void LinuxSystemController::MouseHide() {
    if (mHiddenCount > 0) return;
    Display* dpy = display();
    if (dpy == nullptr) return;
    SenderPlatform::XErrorTrap trap(dpy);
    XFixesHideCursor(dpy, DefaultRootWindow(dpy));
    if (!trap.failed()) ++mHiddenCount;
}

void LinuxSystemController::MouseUnhide() {
    Display* dpy = display();
    for (int round = 0; mHiddenCount > 0 && round < kMaxUnhides; ++round) {
        platformLog("MouseUnhide cursor status = '%d'", 0);
        if (dpy != nullptr) {
            SenderPlatform::XErrorTrap trap(dpy);
            XFixesShowCursor(dpy, DefaultRootWindow(dpy));
        }
        --mHiddenCount;
    }
}

void LinuxSystemController::askLocationPermission() {}

// What one keep-awake holds. Its asking thread may still wait for a bus after the controller let
// go (or is gone): what that thread gets then, it gives back at once.
struct LinuxSystemController::KeepAwake {
    std::mutex mutex;
    bool released = false;
    int sleepInhibitFd = -1;
    uint32_t screenSaverCookie = 0;
    QString sessionBusName;  // the connection that holds the cookie
};

bool LinuxSystemController::keepingAwake() const {
    std::lock_guard<std::mutex> lock(mKeepAwakeMutex);
    if (!mKeepAwake) return false;
    std::lock_guard<std::mutex> heldLock(mKeepAwake->mutex);
    return mKeepAwake->sleepInhibitFd >= 0 || mKeepAwake->screenSaverCookie != 0;
}

namespace {

// Fire and forget: the screen saver ends an inhibition when its cookie comes back (or when the
// connection that took it closes); nothing waits for its answer.
void giveBackScreenSaver(const QString& sessionBusName, uint32_t cookie) {
    QDBusConnection session(sessionBusName);
    if (session.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                                           "org.freedesktop.ScreenSaver", "UnInhibit");
        call << cookie;
        session.send(call);
    }
    QDBusConnection::disconnectFromBus(sessionBusName);
}

}  // namespace

// logind holds off idle and lid sleep while we keep its file descriptor open; the desktop's screen
// saver holds off display blanking while our session-bus connection keeps its cookie. Connecting to
// a bus may start one (a session bus launched for the display) and a call may wait for a service
// that is being started, or for one that never answers: none of that holds up the caller, which is
// the application's main thread, nor the end of the keep-awake, which quitting asks for.
void LinuxSystemController::beginKeepAwake(const std::string& reason) {
    std::lock_guard<std::mutex> lock(mKeepAwakeMutex);
    if (mKeepAwake) return;
    mKeepAwake = std::make_shared<KeepAwake>();
    const QString round = mSessionBusName + "-" + QString::number(mKeepAwakeRounds++);
    std::thread(&LinuxSystemController::takeInhibitors, mKeepAwake, reason, round + "-system", round).detach();
}

// On the asking thread; `held` outlives the controller when it must. Once the keep-awake was let go,
// a call that failed (a bus that went away, the application ending) is left as it is: nothing was
// taken, nothing is logged, and Qt's D-Bus is not called again. A bus that does not answer at all
// is never handed to Qt's D-Bus (see message_bus.h): the process could not end while it held it.
void LinuxSystemController::takeInhibitors(const std::shared_ptr<KeepAwake>& held, const std::string& reason,
                                           const QString& systemName, const QString& sessionName) {
    // False, with the line unless the keep-awake was let go meanwhile, when the bus does not answer.
    auto answers = [&held](SenderPlatform::MessageBus bus, const char* what) {
        if (SenderPlatform::messageBusAnswers(bus, kBusAnswerLimit)) return true;
        std::lock_guard<std::mutex> lock(held->mutex);
        if (!held->released) platformLog("%s inhibitor not taken: its bus does not answer", what);
        return false;
    };
    if (answers(SenderPlatform::MessageBus::System, "sleep")) {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, systemName);
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                               "org.freedesktop.login1.Manager", "Inhibit");
            call << QString("sleep:idle") << QString("Sender") << QString::fromStdString(reason) << QString("block");
            // Called only once Qt has the new connection's name (bus_connection.h).
            QDBusReply<QDBusUnixFileDescriptor> reply = SenderPlatform::callOnceNamed(bus, call, kDBusTimeoutMs);
            const bool taken = reply.isValid() && reply.value().isValid();
            std::lock_guard<std::mutex> lock(held->mutex);
            if (!taken && held->released) return;
            if (!taken) platformLog("sleep inhibitor not taken: %s", reply.error().message().toUtf8().constData());
            // Let go already: the reply's own descriptor, closed with it, gives the inhibitor back.
            if (taken && !held->released)
                held->sleepInhibitFd = fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        }
        QDBusConnection::disconnectFromBus(systemName);
    }
    {
        std::lock_guard<std::mutex> lock(held->mutex);
        if (held->released) return;
    }

    if (!answers(SenderPlatform::MessageBus::Session, "screen saver")) return;
    QDBusConnection session = QDBusConnection::connectToBus(QDBusConnection::SessionBus, sessionName);
    if (!session.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                                       "org.freedesktop.ScreenSaver", "Inhibit");
    call << QString("Sender") << QString::fromStdString(reason);
    QDBusReply<uint32_t> reply = SenderPlatform::callOnceNamed(session, call, kDBusTimeoutMs);
    std::lock_guard<std::mutex> lock(held->mutex);
    if (!reply.isValid()) {
        if (held->released) return;
        platformLog("screen saver inhibitor not taken: %s", reply.error().message().toUtf8().constData());
        QDBusConnection::disconnectFromBus(sessionName);
    } else if (held->released) {
        giveBackScreenSaver(sessionName, reply.value());
    } else {
        held->screenSaverCookie = reply.value();
        held->sessionBusName = sessionName;
    }
}

// Nothing here waits for a bus: an inhibitor still being asked for is given back by its asking
// thread once it comes.
void LinuxSystemController::endKeepAwake() {
    std::shared_ptr<KeepAwake> held;
    {
        std::lock_guard<std::mutex> lock(mKeepAwakeMutex);
        held = std::move(mKeepAwake);
    }
    if (!held) return;
    std::lock_guard<std::mutex> lock(held->mutex);
    held->released = true;
    if (held->sleepInhibitFd >= 0) {
        close(held->sleepInhibitFd);
        held->sleepInhibitFd = -1;
    }
    if (held->screenSaverCookie != 0) {
        giveBackScreenSaver(held->sessionBusName, held->screenSaverCookie);
        held->screenSaverCookie = 0;
    }
}

int GetNumberDevices(audiohal::AudioHardware& hardware, uint32_t* list, uint32_t capacity) {
    using audiohal::DeviceListEvent;
    auto report = [](DeviceListEvent event, int64_t value) {
        switch (event) {
            case DeviceListEvent::NoDevices: platformLog("%s", "No devices"); break;
            case DeviceListEvent::DeviceCount: platformLog("numberDevices:%d", static_cast<int>(value)); break;
            case DeviceListEvent::DefaultUnknown: platformLog("%s", "GetNumberDevices(): Default device unknown"); break;
            case DeviceListEvent::ListTooShort: platformLog("%s", "Device list is not long enough"); break;
            case DeviceListEvent::DevicesSizeFailed:
            case DeviceListEvent::DevicesReadFailed:
                platformLog("GetNumberDevices(): the device list could not be read (status %d)", static_cast<int>(value));
                break;
            case DeviceListEvent::DefaultReadFailed:
                platformLog("GetNumberDevices(): the default output device could not be read (status %d)",
                            static_cast<int>(value));
                break;
            case DeviceListEvent::StreamSizeFailed:
            case DeviceListEvent::StreamReadFailed:
                platformLog("GetNumberDevices(): the streams of a device could not be read (status %d)",
                            static_cast<int>(value));
                break;
        }
    };
    return audiohal::ListScopedDevices(hardware, audiohal::kAudioDevicePropertyScopeOutput, list, capacity, report);
}

int GetNumberDevices(uint32_t* list, uint32_t capacity) {
    audiohal::PulseAudioHardware hardware;
    return GetNumberDevices(hardware, list, capacity);
}

}  // namespace SenderSystem
