// The sender application: the rotating log first, then Qt, the translation, the remote-view item,
// the UI bridge and the main window. At the end the same in reverse: the bridge's threads stop
// while the QML engine (which owns the bridge's image providers) still stands, then the engine and
// the remote-view players go, and the log is the last to go.
#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QLocale>
#include <QMetaEnum>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#ifdef QT_QML_DEBUG
#include <QQmlDebuggingEnabler>
#endif

#include <csignal>
#include <memory>
#include <optional>
#include <string_view>

#ifdef SENDER_STALL_PROBE
#include <chrono>
#include <cstdio>
#endif

#include "shell/font_warm_up.h"
#include "shell/logger.h"
#include "shell/main_window_loader.h"
#include "shell/native_rtsp_video.h"
#include "shell/process_memory.h"
#include "shell/render_loop.h"
#include "shell/session_bus.h"
#include "shell/ui_bridge.h"

namespace {

#ifdef QT_QML_DEBUG
// Lets a QML debugger attach when started with Qt's debugger argument: debug builds only.
QQmlDebuggingEnabler gQmlDebuggingEnabler;
#endif

std::unique_ptr<Logger> gLogger;
// The UI bridge: made by main, never deleted (the pages may use it until the process ends).
QObject* gUiBridge = nullptr;

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (gLogger) gLogger->write(type, context, message);
}

QString getTranslationFile() {
    const QLocale locale;
    const QLocale::Language language = locale.language();
    qDebug() << "locale language" << QMetaEnum::fromType<QLocale::Language>().valueToKey(language);
    switch (language) {
    case QLocale::Czech: return ":/cz.qm";
    case QLocale::German: return ":/de.qm";
    case QLocale::Danish: return ":/dk.qm";
    case QLocale::Spanish: return ":/es.qm";
    case QLocale::Finnish: return ":/fi.qm";
    case QLocale::French: return ":/fr.qm";
    case QLocale::Hungarian: return ":/hu.qm";
    case QLocale::Greek: return ":/gr.qm";
    case QLocale::Indonesian: return ":/id.qm";
    case QLocale::Persian: return ":/ir.qm";
    case QLocale::Italian: return ":/it.qm";
    case QLocale::Japanese: return ":/jp.qm";
    case QLocale::Korean: return ":/kr.qm";
    case QLocale::Dutch: return ":/nl.qm";
    case QLocale::NorwegianBokmal: return ":/no.qm";
    case QLocale::NorwegianNynorsk: return ":/no.qm";
    case QLocale::Polish: return ":/pl.qm";
    case QLocale::Portuguese: return ":/pt.qm";
    case QLocale::Romanian: return ":/ro.qm";
    case QLocale::Russian: return ":/ru.qm";
    case QLocale::Arabic: return ":/sa.qm";
    case QLocale::Swedish: return ":/se.qm";
    case QLocale::Thai: return ":/th.qm";
    case QLocale::Turkish: return ":/tr.qm";
    case QLocale::Vietnamese: return ":/vn.qm";
    case QLocale::Chinese: return locale.name() == "zh_CN" ? ":/zh_CN.qm" : ":/zh_TW.qm";
    default: return ":/en.qm";
    }
}

#ifdef SENDER_STALL_PROBE
// Measuring builds only: a 10 ms timer on the main thread; each firing writes the monotonic time and
// how late it came (both in microseconds) to the file SENDER_STALL_PROBE_FILE names. The largest
// lateness is the longest the event loop was kept from its events.
void startStallProbe(QCoreApplication& app) {
    const QByteArray path = qgetenv("SENDER_STALL_PROBE_FILE");
    if (path.isEmpty()) return;
    FILE* out = std::fopen(path.constData(), "w");
    if (!out) return;
    std::setvbuf(out, nullptr, _IOLBF, 0);  // the harness may end the process at any moment
    auto* timer = new QTimer(&app);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(10);
    auto previous = std::chrono::steady_clock::now();
    QObject::connect(timer, &QTimer::timeout, timer, [out, previous]() mutable {
        const auto now = std::chrono::steady_clock::now();
        const long long lateUs =
            std::chrono::duration_cast<std::chrono::microseconds>(now - previous).count() - 10000;
        previous = now;
        const long long nowUs = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
        std::fprintf(out, "%lld %lld\n", nowUs, lateUs < 0 ? 0 : lateUs);
    });
    timer->start();
}
#endif

// How long start-up waits for the OpenGL probe's answer.
constexpr int kOpenGLProbeWaitMs = 3000;

// How long the end of main waits for remote-view players still closing on their threads.
constexpr int kPlayersCloseLimitMs = 3000;

// Everything between the log's start and its end; returns the event loop's exit code.
int runApplication(int argc, char** argv) {
    senderui::leaveOutSilentBuses();
    // Asked while Qt starts, in a process of its own.
    senderui::OpenGLProbe openGL;
    QApplication app(argc, argv);
    // Before anything that takes long: the bus and the fonts are then ready by the time the event
    // loop starts and the main window is made.
    const senderui::SessionBusWarmUp sessionBus;
    const senderui::FontWarmUp fonts;
    app.setWindowIcon(QIcon(":/logo_mac.ico"));
    // It answers in a tenth of a second or so; one that has not answered by then (missing, failed, or
    // held up on a very busy machine) leaves the windows to Qt Quick's software renderer.
    const std::optional<QString> renderer = openGL.renderer(kOpenGLProbeWaitMs);
    if (!renderer) qDebug().nospace() << "the OpenGL probe gave no answer within " << kOpenGLProbeWaitMs << " ms";
    if (const char* chosen = senderui::chooseSceneGraph(renderer); *chosen)
        qDebug().nospace() << (renderer ? "software OpenGL" : "OpenGL unknown") << ": the windows are drawn "
                           << (std::string_view(chosen) == "software" ? "by Qt Quick's software renderer"
                                                                        : "on the main thread")
                           << " (" << chosen << ")";
#ifdef SENDER_STALL_PROBE
    startStallProbe(app);
#endif

    QTranslator translator;
    if (translator.load(getTranslationFile(), QString(), QString(), QString())) app.installTranslator(&translator);

    qmlRegisterType<NativeRtspVideo>("NativeRtspVideo", 1, 0, "NativeRtspVideo");

    // The bridge, then the engine with the bridge's providers and the main window's load, in their
    // order but each in a turn of the event loop of its own: neither waits for the other's work, and
    // what arrives meanwhile (the display's events, the warm-up threads' ends) is served between.
    std::unique_ptr<QQmlApplicationEngine> engine;
    const QUrl url(QStringLiteral("qrc:/SenderUiMainWindow.qml"));
    QTimer::singleShot(0, &app, [&app, &engine, &url] {
        gUiBridge = createUiBridge();
        QTimer::singleShot(0, &app, [&app, &engine, &url] {
            engine = std::make_unique<QQmlApplicationEngine>();
            QQuickWindow::setDefaultAlphaBuffer(true);
            attachUiBridge(*engine, gUiBridge);
            QObject::connect(
                engine.get(), &QQmlApplicationEngine::objectCreated, &app,
                [&url](QObject* object, const QUrl& objectUrl) {
                    if (!object && url == objectUrl) QCoreApplication::exit(-1);
                },
                Qt::QueuedConnection);
            senderui::loadMainWindow(*engine, url);  // made while the event loop runs
        });
    });
    const int code = app.exec();
    // Its threads write into the image providers, which the engine deletes, and into the log.
    shutDownUiBridge(gUiBridge);
    engine.reset();
    // The engine's remote-view items handed their players' teardown to the players' own threads,
    // which report back to the application object: it stays until they are done.
    if (!NativeRtspVideo::waitForClosedPlayers(kPlayersCloseLimitMs))
        qWarning("main: a remote-view player is still closing; the process ends without it");
    return code;
}

}  // namespace

// A closed pipe on standard output (or any other) is an error to the write, not the end. Set before
// the program's static objects are built: in a debug build QML's debugging helper writes its
// warning to standard error from its constructor.
__attribute__((constructor(101))) static void ignoreClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

int main(int argc, char** argv) {
    senderui::useNormalPagesOnly();
    gLogger = std::make_unique<Logger>(QString(), Logger::DEFAULT_MIN_KEEP_FILE_TIME_MIN,
                                       Logger::DEFAULT_MIN_SINGLE_FILE_SIZE, Logger::DEFAULT_MAX_TOTAL_LOG_FILE_SIZE);
    gLogger->init();  // without its folder the log still reaches standard output
    qInstallMessageHandler(messageHandler);

    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    for (int i = 0; i < argc; ++i) qDebug().nospace() << "arg[" << i << "] = " << argv[i];

    const int code = runApplication(argc, argv);
    qDebug("main: exit code %d", code);
    qInstallMessageHandler(nullptr);
    gLogger.reset();
    return code;
}
