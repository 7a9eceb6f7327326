/*
 * Turns the controller's upward calls and its data-plane operations into lines of text, and drives
 * two helper programs as child processes. Handler and data plane both inherit the mutex-guarded
 * call log, so a test waits for a prefix such as "open 0" whichever thread made the call. The
 * child processes are observed through files in a temporary folder, which are read whole again at
 * each poll. The receiver's commands go the other way, through a named pipe, and its answers are
 * matched to them by counting, so start has to succeed before a command can be sent.
 */
#include "session_test_support.h"

#include "support/test_receiver.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sessiontest {

namespace {

// A file that cannot be opened reads as empty, so pollers treat a file that does not exist yet as
// one with nothing in it.
std::string readFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// std::map iterates in key order, so the line does not depend on insertion order: b=2 and a=1 give
// "a=1,b=2". An empty map gives an empty string.
std::string text(const std::map<std::string, std::string>& map) {
    std::string out;
    for (const auto& [key, value] : map) out += (out.empty() ? "" : ",") + key + "=" + value;
    return out;
}

std::string flag(bool value) { return value ? "true" : "false"; }

}  // namespace

// Wakes all waiters because they may wait for different prefixes; each one checks its own
// condition again.
void CallLog::record(std::string call) {
    std::lock_guard lock(mMutex);
    mCalls.push_back(std::move(call));
    mChanged.notify_all();
}

// Returns a copy, so the caller can walk through it while other threads go on recording.
std::vector<std::string> CallLog::calls() {
    std::lock_guard lock(mMutex);
    return mCalls;
}

// A call counts when it starts with the prefix, not when it equals it: "sessionStartReslt" counts
// successes and failures alike, and "open 1" would count "open 10" too.
int CallLog::count(const std::string& prefix) {
    std::lock_guard lock(mMutex);
    int n = 0;
    for (const auto& call : mCalls) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// Calls recorded before the wait count as well, so clear() has to come first when only a new call
// should satisfy it. The counting is repeated here because mMutex is already held while the
// condition runs, and count() would lock it a second time. At the time limit the result is
// whatever the condition says then.
bool CallLog::waitFor(const std::string& prefix, int n, std::chrono::milliseconds limit) {
    std::unique_lock lock(mMutex);
    return mChanged.wait_for(lock, limit, [&] {
        int found = 0;
        for (const auto& call : mCalls) found += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return found >= n;
    });
}

// Nobody is notified: an empty log cannot bring a waiter closer to its count. A wait in progress
// starts again from zero.
void CallLog::clear() {
    std::lock_guard lock(mMutex);
    mCalls.clear();
}

// Arguments follow the name in order, separated by spaces, so a prefix can stop after any of them:
// "sessionConnectResult true" matches with and without authentication, "sessionConnectResult true
// false" only without.
void RecordingHandler::sessionConnectResult(bool r, bool needAuth, int length) {
    record("sessionConnectResult " + flag(r) + " " + flag(needAuth) + " " + std::to_string(length));
}
void RecordingHandler::sessionDisconnectResult(bool r) { record("sessionDisconnectResult " + flag(r)); }
void RecordingHandler::sessionAuthReslt(int32_t r) { record("sessionAuthReslt " + std::to_string(r)); }
void RecordingHandler::sessionConnectionAcceptResult(bool r, std::string name) {
    record("sessionConnectionAcceptResult " + flag(r) + " " + name);
}
void RecordingHandler::sessionConfigSyncResult(std::map<std::string, std::string> c) { record("sessionConfigSyncResult " + text(c)); }
void RecordingHandler::sessionConfigUpdate(std::map<std::string, std::string> c) { record("sessionConfigUpdate " + text(c)); }
void RecordingHandler::sessionOpenReslt(bool r) { record("sessionOpenReslt " + flag(r)); }
void RecordingHandler::sessionCloseReslt(bool r) { record("sessionCloseReslt " + flag(r)); }
void RecordingHandler::sessionStartReslt(bool r, bool shown) { record("sessionStartReslt " + flag(r) + " " + flag(shown)); }
void RecordingHandler::sessionStartLock() { record("sessionStartLock"); }
void RecordingHandler::sessionStopReslt(int32_t id, bool r) { record("sessionStopReslt " + std::to_string(id) + " " + flag(r)); }
void RecordingHandler::sessionServerLockNotify(bool lock) { record("sessionServerLockNotify " + flag(lock)); }
void RecordingHandler::sessionPausedStateNotify() { record("sessionPausedStateNotify"); }
void RecordingHandler::sessionPlayingStateNotify() { record("sessionPlayingStateNotify"); }
void RecordingHandler::sessionStopedStateNotify() { record("sessionStopedStateNotify"); }
void RecordingHandler::sessionAudioStateNotify(bool unmuted) { record("sessionAudioStateNotify " + flag(unmuted)); }
void RecordingHandler::sessionRequestMute() { record("sessionRequestMute"); }
void RecordingHandler::sessionRequestUnmute() { record("sessionRequestUnmute"); }
void RecordingHandler::sessionFullScreenStateNotify() { record("sessionFullScreenStateNotify"); }
void RecordingHandler::sessionSplitScreenStateNotify() { record("sessionSplitScreenStateNotify"); }
void RecordingHandler::streamingCaptureStopNotify() { record("streamingCaptureStopNotify"); }
void RecordingHandler::sessionOpenActionRequest() { record("sessionOpenActionRequest"); }
void RecordingHandler::moderationControlStreamingNotify(wcpsourceprovider::ModerationControl c) {
    record("moderationControlStreamingNotify " + std::to_string(c));
}
// Only the timestamp is recorded; the frame pointer is neither read nor released here.
void RecordingHandler::streamingCapturedFrame(void*, unsigned long timestamp) {
    record("streamingCapturedFrame " + std::to_string(timestamp));
}
void RecordingHandler::onUpdateReceiveRTCStats(std::string stats) { record("onUpdateReceiveRTCStats " + stats); }
void RecordingHandler::streamingFloatingStateNotifyNotification(bool floating) {
    record("streamingFloatingStateNotifyNotification " + flag(floating));
}
void RecordingHandler::onAlreadyShown(bool shown) { record("onAlreadyShown " + flag(shown)); }
void RecordingHandler::remoteControlRefused() { record("remoteControlRefused"); }
void RecordingHandler::sessionReceiverIdentityChanged(std::string address, std::string pinFile) {
    record("sessionReceiverIdentityChanged " + address + " " + pinFile);
}
void RecordingHandler::remoteSessionStartReslt(int32_t id, QString url, bool r) {
    record("remoteSessionStartReslt " + std::to_string(id) + " " + url.toStdString() + " " + flag(r));
}
void RecordingHandler::remoteSessionStopReslt(bool r) { record("remoteSessionStopReslt " + flag(r)); }
void RecordingHandler::remoteSessionPlayingStateNotify() { record("remoteSessionPlayingStateNotify"); }
void RecordingHandler::remoteSessionStopStateNotify() { record("remoteSessionStopStateNotify"); }
void RecordingHandler::moderationSettingsNotify(bool open, int length) {
    record("moderationSettingsNotify " + flag(open) + " " + std::to_string(length));
}
void RecordingHandler::moderationRequestModeratorResult(bool r) { record("moderationRequestModeratorResult " + flag(r)); }
void RecordingHandler::moderationRequestModeratorOccupied() { record("moderationRequestModeratorOccupied"); }
void RecordingHandler::moderationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) {
    std::string line = "moderationThumbnail";
    for (auto& thumbnail : thumbnails) {
        // Takes at most four bytes, fewer when the picture is smaller. A PNG of 5000 bytes gives "
        // 5000:" followed by \x89PNG, and an empty picture gives " 0:", which is what the
        // thumbnail test looks for.
        line += " " + std::to_string(thumbnail.size) + ":" + std::string(thumbnail.data, std::min<int32_t>(thumbnail.size, 4));
        // The vector is a copy but its pointers are not, so the buffers must come from new[] and
        // nobody may use them after this call. The bytes needed for the line have already been
        // copied.
        delete[] thumbnail.data;
    }
    record(line);
}
void RecordingHandler::moderationLockNotify(bool l) { record("moderationLockNotify " + flag(l)); }
void RecordingHandler::moderationLockAudioNotify(bool l) { record("moderationLockAudioNotify " + flag(l)); }
void RecordingHandler::moderationLockRemoteViewNotify(bool l) { record("moderationLockRemoteViewNotify " + flag(l)); }
// The list must not be null; it is only read and stays with the caller. Each session ends with a
// space, so client a named Ann with session 1, state 0 and audio 1 gives "a:Ann[1/0/1 ];".
void RecordingHandler::moderationListNotify(std::vector<wcpsourceprovider::ModerationClientInfo>* clients) {
    std::string line = "moderationListNotify ";
    for (const auto& client : *clients) {
        line += client.clientId + ":" + client.clientName + "[";
        for (const auto& session : client.sessions) {
            line += session.sessionId + "/" + std::to_string(session.state) + "/" + std::to_string(session.audio) + " ";
        }
        line += "];";
    }
    record(line);
}
void RecordingHandler::moderationDisconnectNotify() { record("moderationDisconnectNotify"); }
void RecordingHandler::moderationEnableNotify(bool e) { record("moderationEnableNotify " + flag(e)); }
void RecordingHandler::moderationPasswordChangeNotify(int length) { record("moderationPasswordChangeNotify " + std::to_string(length)); }
void RecordingHandler::moderationModeratorNameNotify(std::string name) { record("moderationModeratorNameNotify " + name); }
void RecordingHandler::laserPointerStartResult(bool r, int color) {
    record("laserPointerStartResult " + flag(r) + " " + std::to_string(color));
}
void RecordingHandler::laserPointerState(bool s) { record("laserPointerState " + flag(s)); }
void RecordingHandler::remoteAnnotationState(bool s) { record("remoteAnnotationState " + flag(s)); }
void RecordingHandler::remoteAnnotationAvailable(bool a) { record("remoteAnnotationAvailable " + flag(a)); }
void RecordingHandler::remoteAnnotationStart(int color) { record("remoteAnnotationStart " + std::to_string(color)); }
void RecordingHandler::remoteSLAnnotationStartResult(bool r) { record("remoteSLAnnotationStartResult " + flag(r)); }

void RecordingDataPlane::registercallback(Callback* callback) {
    // Stored before it is recorded, so a thread that has seen "registercallback set" in the log
    // also finds the pointer set.
    this->callback = callback;
    record(callback ? "registercallback set" : "registercallback null");
}
int RecordingDataPlane::init() {
    record("init");
    return 0;
}
void RecordingDataPlane::deinit() { record("deinit"); }
void RecordingDataPlane::setupTargetIp(int channel, std::string ip) { record("setupTargetIp " + std::to_string(channel) + " " + ip); }
// The answer is fixed and no channel state is kept, so the order of open, start, stop and close is
// not enforced here; a test checks it through the log.
int RecordingDataPlane::open(int channel) {
    record("open " + std::to_string(channel));
    return 1;
}
void RecordingDataPlane::setupStreaming(int type, int windowId, bool loop) {
    record("setupStreaming " + std::to_string(type) + " " + std::to_string(windowId) + " " + flag(loop));
}
int RecordingDataPlane::start(int channel) {
    record("start " + std::to_string(channel));
    return 1;
}
bool RecordingDataPlane::setup(int channel, int kind, std::string data) {
    // Recorded before the answer is given, so a setup that is refused through setupResult still
    // shows up in the log.
    record("setup " + std::to_string(channel) + " " + std::to_string(kind) + " " + data);
    return setupResult;
}
void RecordingDataPlane::pause(int channel) { record("pause " + std::to_string(channel)); }
void RecordingDataPlane::resume(int channel) { record("resume " + std::to_string(channel)); }
void RecordingDataPlane::suspend(int channel) { record("suspend " + std::to_string(channel)); }
void RecordingDataPlane::continueStreaming(int channel) { record("continueStreaming " + std::to_string(channel)); }
void RecordingDataPlane::getStats(int channel) { record("getStats " + std::to_string(channel)); }
int RecordingDataPlane::stop(int channel) {
    record("stop " + std::to_string(channel));
    return 1;
}
int RecordingDataPlane::close(int channel) {
    record("close " + std::to_string(channel));
    return 1;
}

ReceiverProcess::ReceiverProcess() = default;

ReceiverProcess::~ReceiverProcess() {
    // Comes before the files are printed, so the receiver has been told to stop by then. The
    // folder is still there, since members are destroyed only after this body.
    stop();
    // What the receiver saw, for a failing case.
    if (std::getenv("SESSION_TEST_RECEIVER_LOG") != nullptr) fprintf(stderr, "%s\n%s\n", output().c_str(), log().c_str());
}

int RefusingListener::start(const std::string& mode, const std::string& address, int port) {
    // Serves twice: the listening port is read from this file at start, and connections() counts
    // in it later.
    const std::string out = mDir.path() + "/listener.out";
    std::vector<std::string> argv = {"/usr/bin/python3", REFUSING_LISTENER, "--mode", mode, "--host", address,
                                     "--port", std::to_string(port)};
    // The other modes are started without a certificate. If none can be made, the result is 0 and
    // no process is started.
    if (mode == "http404") {
        std::string cert, key;
        if (!clienttest::TestCertificates::selfSigned(mDir.path(), "listener", &cert, &key)) return 0;
        argv.insert(argv.end(), {"--cert", cert, "--key", key});
    }
    if (!mProcess.start(argv, {}, out)) return 0;
    return clienttest::awaitListeningPort(mProcess, out);
}

int RefusingListener::connections() {
    const std::string text = readFile(mDir.path() + "/listener.out");
    int n = 0;
    // Goes on one character past each match, so every occurrence counts once. Without an output
    // file the count is 0.
    for (size_t at = text.find("connection "); at != std::string::npos; at = text.find("connection ", at + 1)) ++n;
    return n;
}

int ReceiverProcess::start(const std::vector<std::string>& options) {
    std::string fifo = mDir.path() + "/commands";
    // Fails when the pipe already exists, and stop() does not remove it, so one object runs one
    // receiver. mCommands relies on this, as it is not reset either.
    if (mkfifo(fifo.c_str(), 0600) != 0) return 0;
    // Opened for reading and writing, so neither end waits for the other.
    mInput = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    if (mInput < 0) return 0;
    // The receiver with the command pipe as its standard input.
    std::string wrapper = mDir.path() + "/receiver.sh";
    {
        // The block ends the file's life before the launch: the text is flushed and the descriptor
        // closed. Linux refuses to execute a file that is still open for writing.
        QFile script(QString::fromStdString(wrapper));
        if (!script.open(QIODevice::WriteOnly)) return 0;
        // exec replaces the shell, so the process that was launched is the receiver itself and not
        // a shell in front of it. "$@" hands the options on without splitting them at spaces.
        script.write(("#!/bin/sh\nexec '" + std::string(RECEIVER_BINARY) + "' \"$@\" < '" + fifo + "'\n").c_str());
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    std::vector<std::string> all = {"--write-cert", mDir.path() + "/receiver.pem", "--log", mDir.path() + "/messages.log"};
    all.insert(all.end(), options.begin(), options.end());
    return clienttest::launchReceiverProcess(mProcess, wrapper, mDir.path(), all, "0");
}

void ReceiverProcess::stop() {
    mProcess.stop();
    if (mInput >= 0) ::close(mInput);
    // Makes a second call harmless to the descriptor, as when a test stops the receiver and the
    // destructor does so again: a closed number may already belong to another file.
    mInput = -1;
}

std::string ReceiverProcess::output() {
    // The launcher names the output file; this folder holds only the one.
    QDir folder(QString::fromStdString(mDir.path()));
    QStringList outputs = folder.entryList({"receiver-*.out"}, QDir::Files);
    return outputs.isEmpty() ? std::string() : readFile(folder.filePath(outputs.first()).toStdString());
}

bool ReceiverProcess::send(const std::string& line) {
    std::string bytes = line + "\n";
    // A line counts as sent only when it was written whole. After stop() the descriptor is -1, the
    // write fails and the result is false.
    if (write(mInput, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return false;
    ++mCommands;
    return true;
}

// False means that sending failed, that the receiver answered with something other than "command
// done: ", or that no answer came in time.
bool ReceiverProcess::command(const std::string& line) {
    if (!send(line)) return false;
    // Each answer is one line of the receiver's output; wait for this command's.
    for (int i = 0; i < 800; ++i) {
        std::string out = output();
        int answers = 0;
        size_t at = 0;
        std::string last;
        while ((at = out.find("command ", at)) != std::string::npos) {
            size_t end = out.find('\n', at);
            // An answer without its newline is still being written; it is left for the next round.
            if (end == std::string::npos) break;
            ++answers;
            last = out.substr(at, end - at);
            // Continues at the end of the line, so the same word further along in one answer is
            // not taken for another answer.
            at = end;
        }
        // Commands sent without waiting count too. After send("a") and command("b") mCommands is
        // 2, so the first answer alone keeps the loop going and the second one decides.
        if (answers >= mCommands) return last.rfind("command done: ", 0) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string ReceiverProcess::log() { return readFile(mDir.path() + "/messages.log"); }

int ReceiverProcess::messages(const std::string& direction, const std::string& fragment) {
    std::istringstream lines(log());
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        // The spaces make the direction match as a word of its own. A line counts once, however
        // often it holds the fragment.
        if (line.find(" " + direction + " ") != std::string::npos && line.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

// Counts from the start of the receiver's log, which CallLog::clear() does not touch: to wait for
// a second message, pass n as 2. The 2000 pauses of 10 ms give at least 20 seconds before it
// returns false.
bool ReceiverProcess::waitForMessage(const std::string& direction, const std::string& fragment, int n) {
    for (int i = 0; i < 2000; ++i) {
        if (messages(direction, fragment) >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace sessiontest
