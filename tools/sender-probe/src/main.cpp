// sender-probe: connects to a receiver, logs in, runs the feature scenarios asked for (a streaming
// session with a given SDP, laser pointer, annotation, remote control, remote view, moderation) one
// after the other, and disconnects, printing every callback of the control plane client.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "probe.h"

namespace {
// The client's own log goes to standard error with --verbose, and nowhere otherwise, so that
// standard output holds only the callbacks.
bool gVerbose = false;
// The text is passed as an argument and not as the format, so percent signs in a log line are
// printed as they are. No line break is added.
void logHandler(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (gVerbose) std::fprintf(stderr, "%s", message.toLocal8Bit().constData());
}
}  // namespace

// Returns 2 for a bad option value, 1 when the connection can't be started, and otherwise the code
// the probe has worked out.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Installed before anything else is set up. Until the verbose flag is read further down,
    // messages are dropped.
    qInstallMessageHandler(logHandler);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Connects to a receiver, logs in, runs the scenarios asked for in the order streaming (--sdp), laser, "
        "annotation, remote control, remote view, moderation, and disconnects, printing every callback of the "
        "control plane client. Exits with 0 when every step succeeded.");
    parser.addHelpOption();
    // Defaults are given as text and go through the same conversion and checks as typed values.
    QCommandLineOption address("address", "Receiver address.", "address", "127.0.0.1");
    QCommandLineOption port("port", "Receiver port.", "port", "3140");
    QCommandLineOption code("code", "Login code, given when the receiver asks for one.", "code");
    QCommandLineOption sdp("sdp", "Open a streaming session and send this SDP (a file, or the text itself).", "sdp");
    QCommandLineOption session("session-id", "Streaming session id.", "id", "1");
    QCommandLineOption settings("settings", "Folder of the receiver pins and trusted issuers.", "folder");
    QCommandLineOption timeout("timeout", "Give up after this many seconds.", "seconds", "30");
    QCommandLineOption verbose("verbose", "Write the client's log to standard error.");
    QCommandLineOption laser("laser", "Laser pointer: open, set up, move, pause/resume, hide/show, close.");
    QCommandLineOption annotation("annotation",
                                  "Annotation: state, vacancy, a whole-screen and a split-layout session with a stroke each.");
    QCommandLineOption remoteControl("remote-control",
                                     "Remote control over a started streaming session; prints the receiver's input events.");
    QCommandLineOption remoteEvents("remote-events", "Close remote control after this many input events.", "n");
    QCommandLineOption remoteWait("remote-wait", "Without --remote-events: close remote control after this many ms.", "ms",
                                  "1000");
    QCommandLineOption remoteView("remote-view", "Remote view: open, start (prints the stream address), stop, close.");
    QCommandLineOption moderation("moderation", "Moderation: open, start, moderator role, presenter list, stop, close.");
    QCommandLineOption moderatorPassword("moderator-password", "Moderator password for the role change.", "password");
    parser.addOptions({address, port, code, sdp, session, settings, timeout, verbose, laser, annotation, remoteControl,
                       remoteEvents, remoteWait, remoteView, moderation, moderatorPassword});
    // Handles --help and unknown options by ending the process itself, so the code below sees only
    // options declared above.
    parser.process(app);

    ProbeOptions options;
    options.address = parser.value(address).toStdString();
    bool ok = true;
    // The conversion sets the flag to false for text that is no number. The range needs its own
    // test, since 70000 converts well but is no port.
    options.port = parser.value(port).toInt(&ok);
    if (!ok || options.port < 1 || options.port > 65535) {
        std::fprintf(stderr, "--port needs a number from 1 to 65535\n");
        return 2;
    }
    // The flag is shared by all conversions; each one overwrites it, so it must be tested before
    // the next.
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
    // The scenario list is filled in a fixed order, whatever the order on the command line:
    // "--moderation --laser" still puts the laser pointer first. With none of these options the
    // list stays empty.
    if (parser.isSet(sdp)) {
        options.scenarios.push_back(Scenario::Streaming);
        QString value = parser.value(sdp);
        QFile file(value);
        // The value is tried as a file name first. If it can't be opened, the value itself becomes
        // the SDP, and that includes a mistyped file name.
        options.sdp = file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : value.toStdString();
    }
    if (parser.isSet(laser)) options.scenarios.push_back(Scenario::LaserPointer);
    if (parser.isSet(annotation)) options.scenarios.push_back(Scenario::Annotation);
    if (parser.isSet(remoteControl)) options.scenarios.push_back(Scenario::RemoteControl);
    if (parser.isSet(remoteView)) options.scenarios.push_back(Scenario::RemoteView);
    if (parser.isSet(moderation)) options.scenarios.push_back(Scenario::Moderation);
    options.moderatorPassword = parser.value(moderatorPassword).toStdString();
    // This option has no default, so it is converted only when given; otherwise the field keeps
    // the value ProbeOptions starts with.
    if (parser.isSet(remoteEvents)) {
        options.remoteControlEvents = parser.value(remoteEvents).toInt(&ok);
        if (!ok || options.remoteControlEvents < 1) {
            std::fprintf(stderr, "--remote-events needs a number above 0\n");
            return 2;
        }
    }
    // Has a default of 1000 and is therefore read each time. Unlike the other numbers it may be 0,
    // which means no wait.
    options.remoteControlWaitMs = parser.value(remoteWait).toInt(&ok);
    if (!ok || options.remoteControlWaitMs < 0) {
        std::fprintf(stderr, "--remote-wait needs a number of milliseconds, 0 or more\n");
        return 2;
    }

    // Built after the application object and with options that have passed every check above.
    Probe probe(options);
    // When the start fails, the event loop is not entered, as nothing would be there to end it.
    if (!probe.start()) {
        std::printf("could not start the connection\n");
        return 1;
    }
    // Blocks until the application is told to quit. The result of the run is then asked from the
    // probe, and the loop's own return value is not used.
    app.exec();
    return probe.exitCode();
}
