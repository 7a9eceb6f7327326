// sender-probe: connects to a receiver, logs in, optionally opens and closes a streaming session
// with a given SDP, and disconnects, printing every callback of the control plane client.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "probe.h"

namespace {
// The client's own log goes to standard error with --verbose, and nowhere otherwise, so that
// standard output holds only the callbacks.
bool gVerbose = false;
void logHandler(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (gVerbose) std::fprintf(stderr, "%s", message.toLocal8Bit().constData());
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(logHandler);
    QCommandLineParser parser;
    parser.setApplicationDescription("Connects to a receiver and prints every callback of the control plane client.");
    parser.addHelpOption();
    QCommandLineOption address("address", "Receiver address.", "address", "127.0.0.1");
    QCommandLineOption port("port", "Receiver port.", "port", "3140");
    QCommandLineOption code("code", "Login code, given when the receiver asks for one.", "code");
    QCommandLineOption sdp("sdp", "Open a streaming session and send this SDP (a file, or the text itself).", "sdp");
    QCommandLineOption session("session-id", "Streaming session id.", "id", "1");
    QCommandLineOption settings("settings", "Folder of the receiver pins and trusted issuers.", "folder");
    QCommandLineOption timeout("timeout", "Give up after this many seconds.", "seconds", "30");
    QCommandLineOption verbose("verbose", "Write the client's log to standard error.");
    parser.addOptions({address, port, code, sdp, session, settings, timeout, verbose});
    parser.process(app);

    ProbeOptions options;
    options.address = parser.value(address).toStdString();
    bool ok = true;
    options.port = parser.value(port).toInt(&ok);
    if (!ok || options.port < 1 || options.port > 65535) {
        std::fprintf(stderr, "--port needs a number from 1 to 65535\n");
        return 2;
    }
    options.sessionId = parser.value(session).toInt(&ok);
    if (!ok || options.sessionId < 1) {
        std::fprintf(stderr, "--session-id needs a number above 0\n");
        return 2;
    }
    options.timeoutSeconds = parser.value(timeout).toInt(&ok);
    if (!ok || options.timeoutSeconds < 1) {
        std::fprintf(stderr, "--timeout needs a number of seconds above 0\n");
        return 2;
    }
    options.code = parser.value(code).toStdString();
    options.settingsFolder = parser.value(settings);
    gVerbose = parser.isSet(verbose);
    if (parser.isSet(sdp)) {
        options.streaming = true;
        QString value = parser.value(sdp);
        QFile file(value);
        options.sdp = file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : value.toStdString();
    }

    Probe probe(options);
    if (!probe.start()) {
        std::printf("could not start the connection\n");
        return 1;
    }
    app.exec();
    return probe.exitCode();
}
