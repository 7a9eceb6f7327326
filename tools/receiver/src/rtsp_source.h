// The receiver's remote-view source: the GStreamer RTSP server helper (rtsp/rtsp_source.py),
// started with the receiver on its address and stopped by process id with it.
#pragma once

#include <QString>

#include <sys/types.h>

class QCommandLineParser;

namespace testreceiver {

struct RtspOptions {
    int port = -1;             // -1: no source; 0: a free port
    QString variant = "plain";  // plain, sound, 444, 60fps, resize
    QString size = "640x360";   // WIDTHxHEIGHT of the picture
};

void addRtspOptions(QCommandLineParser& parser);
// False with a message when a value does not fit.
bool readRtspOptions(const QCommandLineParser& parser, RtspOptions* options, QString* error);

class RtspSource {
public:
    RtspSource() = default;
    ~RtspSource() { stop(); }
    RtspSource(const RtspSource&) = delete;
    RtspSource& operator=(const RtspSource&) = delete;

    // Starts the helper and waits until it serves; then port() is the port it listens on.
    bool start(const QString& address, const RtspOptions& options, QString* error);
    // SIGTERM, then SIGKILL if it has not gone within two seconds.
    void stop();
    int port() const { return mPort; }
    pid_t pid() const { return mPid; }

private:
    pid_t mPid = -1;
    int mPort = 0;
};

}  // namespace testreceiver
