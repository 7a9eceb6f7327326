/*
 * Starts a Python helper as a child process and takes the port it serves on from its standard
 * output. The option functions declare and check the command line values, filling the RtspOptions
 * that start() turns into arguments. start() forks, then blocks until the child's first line
 * arrives, the child ends its output or the wait runs out. stop() ends and reaps the child, and
 * serves a failed start as well as the destructor.
 */
#include "rtsp_source.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testreceiver {

namespace {

// The help text, the error message and the check all read this list. The option's default must
// stay in it, or a command line without the option would be refused.
const QStringList kVariants = {"plain", "sound", "444", "60fps", "resize"};

}  // namespace

void addRtspOptions(QCommandLineParser& parser) {
    parser.addOption({"rtsp-port", "Serve the remote view's RTSP source \"/screen\" on this port (0 = any free port).",
                      "port"});
    parser.addOption({"rtsp-variant", "The RTSP source's stream: " + kVariants.join(", ") + ".", "variant", "plain"});
    parser.addOption({"rtsp-size", "The RTSP source's picture size, WIDTHxHEIGHT.", "size", "640x360"});
}

// Fields are written as they are checked, so after a false return options may hold a mix of new
// and old values. Without --rtsp-port the port keeps the caller's value, which is -1 by default
// and means no source.
bool readRtspOptions(const QCommandLineParser& parser, RtspOptions* options, QString* error) {
    if (parser.isSet("rtsp-port")) {
        bool ok = false;
        const int port = parser.value("rtsp-port").toInt(&ok);
        if (!ok || port < 0 || port > 65535) {
            *error = "--rtsp-port needs a number from 0 to 65535";
            return false;
        }
        options->port = port;
    }
    options->variant = parser.value("rtsp-variant");
    if (!kVariants.contains(options->variant)) {
        *error = "--rtsp-variant is one of " + kVariants.join(", ");
        return false;
    }
    options->size = parser.value("rtsp-size");
    // Each side is 1 to 99999 without a leading zero: 640x360 passes, 0x360 and 0640x360 do not.
    static const QRegularExpression size("^[1-9][0-9]{0,4}x[1-9][0-9]{0,4}$");
    if (!size.match(options->size).hasMatch()) {
        *error = "--rtsp-size is WIDTHxHEIGHT";
        return false;
    }
    return true;
}

bool RtspSource::start(const QString& address, const RtspOptions& options, QString* error) {
    int output[2];
    // Both ends close on exec; only the copy that dup2 puts on descriptor 1 survives in the
    // helper. That leaves no stray write end, so read() reports the end of output when the helper
    // exits.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        *error = "rtsp source: no pipe";
        return false;
    }
    const std::vector<std::string> args = {"/usr/bin/python3",
                                           RTSP_SOURCE_SCRIPT,
                                           "--address",
                                           address.toStdString(),
                                           "--port",
                                           std::to_string(options.port),
                                           "--variant",
                                           options.variant.toStdString(),
                                           "--size",
                                           options.size.toStdString()};
    // Made before the fork: the child of this process, with its other threads, may not allocate (a
    // lock another thread held at the fork stays held in the child for ever).
    std::vector<char*> argv;
    // The pointers lead into args, which must stay alive and unchanged until the child has called
    // execv.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    mPid = ::fork();
    if (mPid < 0) {
        *error = "rtsp source: cannot fork";
        ::close(output[0]);
        ::close(output[1]);
        return false;
    }
    if (mPid == 0) {
        // The helper goes with the receiver, even when the receiver is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the receiver died before prctl took effect, no death signal would ever come; a
        // changed parent id reveals that case.
        if (::getppid() != parent) ::_exit(1);
        ::dup2(output[1], 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    // The helper says "rtsp port N" once it serves.
    std::string said;
    // One deadline for the whole wait, so output arriving in small pieces does not extend it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (said.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd fd{output[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[256];
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got <= 0) break;
        said.append(buffer, static_cast<size_t>(got));
    }
    ::close(output[0]);
    // Only the first line counts. "rtsp port " is 10 characters, so "rtsp port 8554" leaves "8554"
    // to convert.
    const QString line = QString::fromStdString(said).section('\n', 0, 0);
    bool ok = false;
    if (line.startsWith("rtsp port ")) mPort = line.mid(10).toInt(&ok);
    // Timeout, early exit and an unexpected line all end here, and stop() reaps the child in each
    // case.
    if (!ok || mPort <= 0) {
        *error = "rtsp source did not start: " + line;
        stop();
        return false;
    }
    return true;
}

void RtspSource::stop() {
    // Makes repeated calls harmless and keeps -1 away from kill(), where it would address every
    // process the receiver may signal.
    if (mPid <= 0) return;
    ::kill(mPid, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int status = 0;
    // Zero means the child is still running. Its pid means it has been reaped, and -1 that there
    // is nothing to wait for; both end the loop.
    while (::waitpid(mPid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    mPid = -1;
}

}  // namespace testreceiver
