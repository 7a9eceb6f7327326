// Desktop services for the pages: the privacy requests, setting up the virtual devices, opening a
// file with the desktop's application for it, saving a picture of a screen, and the home and
// Pictures folders.
//
// On this desktop the virtual audio device is a PulseAudio null sink named after the driver, loaded
// into the user's own sound server; the virtual camera is a video4linux loopback device, which only
// the administrator can create. Nothing here changes the process's working folder, and nothing
// waits on the main thread.
#include "bridge/native_ui_manager.h"

#include <fcntl.h>
#include <pulse/pulseaudio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>

#include "bridge/invokable_trace.h"

namespace Sender {

namespace {

// The names the system controller looks for when it tells whether the devices are there.
const char* const kAudioDriverName = "Brisquel";
const char* const kCameraPluginName = "Pindrel";
// How long the sound server may take over the whole set-up before it counts as not answering.
constexpr std::chrono::milliseconds kInstallerWait(30000);
// Long enough for the page's own dialog to be gone from the screen before the picture is taken.
constexpr int kCaptureDelayMs = 500;

// One synchronous conversation with the user's sound server, on the calling (worker) thread: every
// wait ends by the deadline, or as soon as `cut` is set.
class PulseConversation {
public:
    PulseConversation(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& cut)
        : mDeadline(deadline), mCut(cut) {
        mLoop = pa_mainloop_new();
        if (mLoop != nullptr) mContext = pa_context_new(pa_mainloop_get_api(mLoop), "sender-device-setup");
    }
    ~PulseConversation() {
        if (mContext != nullptr) {
            pa_context_disconnect(mContext);
            pa_context_unref(mContext);
        }
        if (mLoop != nullptr) pa_mainloop_free(mLoop);
    }
    PulseConversation(const PulseConversation&) = delete;
    PulseConversation& operator=(const PulseConversation&) = delete;

    pa_context* context() const { return mContext; }
    bool timedOut() const { return mTimedOut; }
    bool cutShort() const { return mCutShort; }

    // Never starts a daemon of its own: a desktop without a sound server gets no device.
    bool connect() {
        if (mContext == nullptr) return false;
        if (pa_context_connect(mContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
        runUntil([this] {
            pa_context_state_t state = pa_context_get_state(mContext);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        return pa_context_get_state(mContext) == PA_CONTEXT_READY;
    }

    // Runs the operation to its end (false when it could not be started or did not end in time).
    bool finish(pa_operation* operation) {
        if (operation == nullptr) return false;
        bool done = runUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        if (!done) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return done;
    }

    std::string lastError() const { return mContext ? pa_strerror(pa_context_errno(mContext)) : "no context"; }

private:
    bool runUntil(const std::function<bool()>& done) {
        while (!done()) {
            if (mCut) {
                mCutShort = true;
                return false;
            }
            auto left = std::chrono::duration_cast<std::chrono::microseconds>(mDeadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                mTimedOut = true;
                return false;
            }
            // A slice at a time, so that the deadline and a cut are seen even when the server goes quiet.
            const long slice = std::min<long>(left.count(), 100000);
            if (pa_mainloop_prepare(mLoop, static_cast<int>(slice)) < 0 || pa_mainloop_poll(mLoop) < 0 ||
                pa_mainloop_dispatch(mLoop) < 0) {
                return false;
            }
        }
        return true;
    }

    std::chrono::steady_clock::time_point mDeadline;
    const std::atomic<bool>& mCut;
    pa_mainloop* mLoop = nullptr;
    pa_context* mContext = nullptr;
    bool mTimedOut = false;
    bool mCutShort = false;
};

const char* const kCutShort = "the set-up was cut short (the bridge closed); nothing changed";

// Loads the null sink that stands for the virtual audio driver into the user's sound server, unless
// a sink of that name is there already. Returns the outcome as the line the log gets. Gives up as
// soon as `cut` is set (the bridge closes).
std::string loadAudioDriverSink(const std::atomic<bool>& cut) {
    // Two set-ups at once would both find no device and both add one.
    static std::mutex oneAtATime;
    std::lock_guard<std::mutex> lock(oneAtATime);
    PulseConversation pulse(std::chrono::steady_clock::now() + kInstallerWait, cut);
    if (!pulse.connect()) {
        if (pulse.cutShort()) return kCutShort;
        if (pulse.timedOut()) {
            return "the sound server did not answer within " + std::to_string(kInstallerWait.count()) +
                   " ms; nothing changed";
        }
        return "no sound server reachable (" + pulse.lastError() + "); nothing changed";
    }
    // The same test as the system controller's: a sink whose name or description holds the name.
    bool present = false;
    auto onSink = [](pa_context*, const pa_sink_info* info, int eol, void* data) {
        if (eol != 0 || info == nullptr) return;
        auto holds = [](const char* text) { return text != nullptr && std::strstr(text, kAudioDriverName) != nullptr; };
        if (holds(info->name) || holds(info->description)) *static_cast<bool*>(data) = true;
    };
    if (!pulse.finish(pa_context_get_sink_info_list(pulse.context(), onSink, &present))) {
        if (pulse.cutShort()) return kCutShort;
        return "the sound server's sinks could not be listed (" + pulse.lastError() + "); nothing changed";
    }
    if (present) return std::string("the virtual audio device ") + kAudioDriverName + " is there already";

    const std::string arguments =
        std::string("sink_name=") + kAudioDriverName + " sink_properties=device.description=" + kAudioDriverName;
    qDebug("install command: load-module module-null-sink %s", arguments.c_str());
    uint32_t index = PA_INVALID_INDEX;
    auto onLoaded = [](pa_context*, uint32_t loaded, void* data) { *static_cast<uint32_t*>(data) = loaded; };
    if (!pulse.finish(pa_context_load_module(pulse.context(), "module-null-sink", arguments.c_str(), onLoaded, &index)) ||
        index == PA_INVALID_INDEX) {
        if (pulse.cutShort()) return kCutShort;
        return "the sound server did not load the null sink (" + pulse.lastError() + "); nothing changed";
    }
    return std::string("the virtual audio device ") + kAudioDriverName + " was added (module " +
           std::to_string(index) + ")";
}

// Writes data to path as a regular file of the user's. The last part of the path is never followed
// as a link (a link planted under the picture's name would redirect the write), and anything but a
// plain file with one name is left alone.
bool writeRegularFile(const QString& path, const QByteArray& data, std::string* why) {
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a pipe planted under the name cannot hold the main thread.
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        // A pipe without a reader answers ENXIO to a non-blocking open, a folder EISDIR.
        *why = errno == ELOOP                      ? "it is a symbolic link"
               : (errno == ENXIO || errno == EISDIR) ? "it is not a regular file"
                                                     : std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    if (ok && (!S_ISREG(info.st_mode) || info.st_nlink > 1)) {
        *why = S_ISREG(info.st_mode) ? "the file has other names (hard links)" : "it is not a regular file";
        ok = false;
    } else if (!ok || ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, 0) != 0) {
        *why = std::strerror(errno);
        ok = false;
    }
    for (qint64 written = 0; ok && written < data.size();) {
        ssize_t n = ::write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *why = std::strerror(errno);
            ok = false;
            break;
        }
        written += n;
    }
    if (::close(fd) != 0 && ok) {
        *why = std::strerror(errno);
        ok = false;
    }
    return ok;
}

// Grabs the whole desktop area of one screen and saves it in the format its suffix names.
void saveScreenPicture(int windowid, const QString& path) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Pages pass the shared screen's index; a window identifier is always larger and selects the
    // primary screen.
    QScreen* screen = (windowid >= 0 && windowid < screens.size()) ? screens.at(windowid) : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        qWarning("captureAndSave: no screen to take a picture of; %s not saved", qUtf8Printable(path));
        return;
    }
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) {
        qWarning("captureAndSave: no picture format for the suffix of %s; not saved", qUtf8Printable(path));
        return;
    }
    const QRect geometry = screen->geometry();
    const QPixmap picture = screen->grabWindow(0, geometry.x(), geometry.y(), geometry.width(), geometry.height());
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, format.constData())) {
        qWarning("captureAndSave: the screen picture could not be made; %s not saved", qUtf8Printable(path));
        return;
    }
    std::string why;
    if (!writeRegularFile(path, encoded, &why)) {
        qWarning("captureAndSave: %s not saved: %s", qUtf8Printable(path), why.c_str());
        return;
    }
    qDebug("captureAndSave: screen %d (%dx%d) saved to %s", static_cast<int>(screens.indexOf(screen)), geometry.width(),
           geometry.height(), qUtf8Printable(path));
}

// The folder, made (one level) when it is missing.
QString existingFolder(const QString& folder, const char* caller) {
    if (folder.isEmpty() || QFileInfo(folder).isDir()) return folder;
    if (QDir().mkdir(folder)) {
        qDebug("%s: made %s", caller, qUtf8Printable(folder));
    } else {
        qWarning("%s: %s could not be made", caller, qUtf8Printable(folder));
    }
    return folder;
}

}  // namespace

void NativeUiManager::askMicrophonePermission() {
    InvokableTrace trace(__func__);
    // There is no privacy pane on this desktop: the microphone is there when the sound server is.
    qDebug("askMicrophonePermission: no privacy settings to open here; the microphone needs a reachable sound server");
    if (mSystemController) mSystemController->askMicrophonePermission();
}

void NativeUiManager::askScreenRecordingPermission() {
    InvokableTrace trace(__func__);
    qDebug("askScreenRecordingPermission: no privacy settings to open here; screen capture needs access to the display");
    if (mSystemController) mSystemController->askScreenRecordingPermission();
}

void NativeUiManager::installAllDriver() {
    InvokableTrace trace(__func__);
    logCameraDriverSetUp();
    setUpAudioDriver(&NativeUiManager::allDriverInstalled);
}

void NativeUiManager::installAudioDriver() {
    InvokableTrace trace(__func__);
    setUpAudioDriver(&NativeUiManager::audioDriverInstalled);
}

void NativeUiManager::installCameraDriver() {
    InvokableTrace trace(__func__);
    logCameraDriverSetUp();
    emit cameraDriverInstalled();
}

void NativeUiManager::setUpAudioDriver(void (NativeUiManager::*done)()) {
    // The sound server may be slow or gone: the pages go on meanwhile. close cuts the worker short
    // and joins it.
    const bool started = startWorker([this, done] {
        std::string outcome = loadAudioDriverSink(mAudioSetUpCut);
        // The pages read the device again when they hear of the set-up: what it changed is what
        // they read (asked here, off the GUI thread).
        if (mAudioDevice && mSystemController) mAudioDevice->set(mSystemController->getAudioDevice());
        onMainThread([this, done, outcome] {
            qDebug("installAudioDriver: %s", outcome.c_str());
            emit(this->*done)();
        });
    });
    if (!started) {
        qDebug("installAudioDriver: %s", kCutShort);
        emit(this->*done)();
    }
}

void NativeUiManager::logCameraDriverSetUp() {
    // Creating a video4linux loopback device loads a kernel module: only the administrator can, so
    // this process changes nothing and says what is needed.
    qWarning("installCameraDriver: the virtual camera is a video4linux loopback device named %s, which only the "
             "administrator can set up (modprobe v4l2loopback card_label=%s); nothing changed",
             kCameraPluginName, kCameraPluginName);
}

void NativeUiManager::openFilePath(QString path) {
    InvokableTrace trace(__func__);
    if (path.isEmpty()) {
        qWarning("openFilePath: no path given; nothing opened");
        return;
    }
    const QFileInfo file(path);
    if (!file.exists()) {
        qWarning("openFilePath: %s does not exist; nothing opened", qUtf8Printable(path));
        return;
    }
    // A file URL is one argument for the desktop's opener whatever blanks or dashes the path holds.
    const QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    qDebug("openFilePath %s", qUtf8Printable(url.toString()));
    if (!QDesktopServices::openUrl(url)) qWarning("openFilePath: the desktop could not open %s", qUtf8Printable(path));
}

void NativeUiManager::captureAndSave(int windowid, QString path) {
    InvokableTrace trace(__func__);
    if (path.isEmpty()) {
        qWarning("captureAndSave: no file name given; nothing saved");
        return;
    }
    // A timer, not a sleep: the page's dialog can only leave the screen while the event loop runs.
    QTimer::singleShot(kCaptureDelayMs, this, [windowid, path] { saveScreenPicture(windowid, path); });
}

QString NativeUiManager::getHomeDirectory() {
    if (mSystemController == nullptr) return QString();
    return existingFolder(QString::fromStdString(mSystemController->getHomeDirectory()), __func__);
}

QString NativeUiManager::getPicturesDirectory() {
    const QString home = getHomeDirectory();
    return home.isEmpty() ? home : existingFolder(home + "Pictures/", __func__);
}

}  // namespace Sender
