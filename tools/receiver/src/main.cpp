// The test receiver: a receiver of the control protocol on a TLS WebSocket, with a policy set on its
// command line. See --help.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "frame_window.h"
#include "mdns_advertiser.h"
#include "receiver_server.h"
#include "rtsp_source.h"
#include "stdin_commands.h"

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(signalPipe[1], &byte, 1);
}

// The window needs a GUI application, which needs a display; without --window none is asked for.
bool asksForWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Read before the application exists: Qt's X11 platform takes "--name" (and "--display") out of
    // argv for itself, which lost the receiver's name whenever it had a window.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    std::unique_ptr<QCoreApplication> application;
    if (asksForWindow(argc, argv) && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY") && !getenv("QT_QPA_PLATFORM")) {
        fprintf(stderr, "receiver: --window needs a display (DISPLAY is not set)\n");
        return 2;
    }
    if (asksForWindow(argc, argv)) {
        auto gui = std::make_unique<QGuiApplication>(argc, argv);
        // Closing the window hides it; the receiver goes on until it is stopped.
        gui->setQuitOnLastWindowClosed(false);
        application = std::move(gui);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *application;
    QString error;
    auto options = testreceiver::parseOptions(arguments, &error);
    if (!options) {
        fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return error.startsWith("Usage") ? 0 : 2;
    }

    // SIGTERM and SIGINT end the event loop cleanly, so sessions close and the log is flushed.
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return 1;
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char byte;
        [[maybe_unused]] ssize_t ignored = read(signalPipe[0], &byte, 1);
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    // The remote view's source first: the server's answers name the port it got.
    testreceiver::RtspSource rtsp;
    if (options->rtsp.port >= 0) {
        if (!rtsp.start(options->address, options->rtsp, &error)) {
            fprintf(stderr, "receiver: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
        options->rtsp.port = rtsp.port();
        printf("rtsp source on %s:%d\n", options->address.toLocal8Bit().constData(), rtsp.port());
    }
    // Made before the server and gone after it: every connection that shows frames has ended then.
    std::unique_ptr<testreceiver::FrameWindow> window;
    if (options->media.window) {
        window = std::make_unique<testreceiver::FrameWindow>(options->name);
        options->media.frameWindow = window.get();
        window->show();
    }
    testreceiver::ReceiverServer server(*options);
    if (!server.start(&error)) {
        fprintf(stderr, "receiver: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    testreceiver::MdnsAdvertiser advertiser(options->mdns, options->address, options->name, server.port());
    if (options->mdns.enabled && !advertiser.start(&error)) {
        fprintf(stderr, "receiver: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    if (options->mdns.enabled) printf("advertising %s\n", advertiser.instanceName().toUtf8().constData());
    testreceiver::StdinCommands commands;
    printf("listening on %s:%u\n", options->address.toLocal8Bit().constData(), server.port());
    if (!options->code.isEmpty()) printf("login code required\n");
    fflush(stdout);
    int result = app.exec();
    printf("stopped\n");
    return result;
}
