#include "shell/render_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>
#include <cerrno>
#include <chrono>

extern char** environ;

namespace senderui {

bool isSoftwareRenderer(const QString& renderer) {
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (renderer.contains(QLatin1String(software), Qt::CaseInsensitive)) return true;
    return false;
}

namespace {

// The probe beside this executable (QCoreApplication does not exist yet).
QString probeBesideExecutable() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return QString();
    path[length] = '\0';
    return QFileInfo(QString::fromLocal8Bit(path)).absolutePath() + QStringLiteral("/lumenweave-opengl-probe");
}

}  // namespace

OpenGLProbe::OpenGLProbe(const QString& program) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return;
    const QByteArray path = (program.isEmpty() ? probeBesideExecutable() : program).toLocal8Bit();
    if (path.isEmpty() || access(path.constData(), X_OK) != 0) return;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return;
    }
    mPid = pid;
    mOutput = pipeEnds[0];
}

OpenGLProbe::~OpenGLProbe() { finish(); }

void OpenGLProbe::finish() {
    if (mOutput >= 0) close(mOutput);
    mOutput = -1;
    if (mPid > 0) {
        // An answer read (or given up on): a probe still busy tearing its context down is not waited for.
        kill(mPid, SIGKILL);
        while (waitpid(mPid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    mPid = -1;
}

std::optional<QString> OpenGLProbe::renderer(int timeoutMs) {
    if (mDone) return mAnswer;
    mDone = true;
    if (mOutput < 0) return std::nullopt;
    QByteArray output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd ready{mOutput, POLLIN, 0};
        const int polled = poll(&ready, 1, int(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) break;
        char buffer[512];
        const ssize_t got = read(mOutput, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ended = true;
        } else if (output.size() < 4096) {
            output.append(buffer, int(got));
        }
    }
    if (!ended) {
        finish();
        return std::nullopt;
    }
    int status = 0;
    pid_t reaped;
    while ((reaped = waitpid(mPid, &status, 0)) < 0 && errno == EINTR) {
    }
    mPid = -1;
    close(mOutput);
    mOutput = -1;
    if (reaped < 0 || !WIFEXITED(status)) return std::nullopt;
    if (WEXITSTATUS(status) == 1) return mAnswer = QString();  // no OpenGL context here
    if (WEXITSTATUS(status) != 0) return std::nullopt;
    mAnswer = QString::fromLocal8Bit(output).trimmed();
    return mAnswer;
}

const char* chooseSceneGraph(const std::optional<QString>& probedRenderer) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return "";
    const bool userBackend = qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QMLSCENE_DEVICE");
    const bool userLoop = qEnvironmentVariableIsSet("QSG_RENDER_LOOP");
    const bool userGlyphs = qEnvironmentVariableIsSet("QML_USE_GLYPHCACHE_WORKAROUND");
    if (userBackend && userLoop && userGlyphs) return "";
    if (!userBackend) {
        // OpenGL in software, or a probe that could not tell: Qt Quick's own software renderer.
        if (probedRenderer && !isSoftwareRenderer(*probedRenderer)) return "";
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        return "software";
    }
    // The user chose the scene graph: OpenGL's settings, where it is OpenGL in software.
    const QByteArray backend =
        qEnvironmentVariableIsSet("QT_QUICK_BACKEND") ? qgetenv("QT_QUICK_BACKEND") : qgetenv("QMLSCENE_DEVICE");
    if (backend == "software" || backend == "softwarecontext") return "";
    if (!probedRenderer || !isSoftwareRenderer(*probedRenderer)) return "";
    if (!userGlyphs) qputenv("QML_USE_GLYPHCACHE_WORKAROUND", "1");
    if (userLoop) return "";
    qputenv("QSG_RENDER_LOOP", "basic");
    // Qt asks whether OpenGL may run on other threads before it reads QSG_RENDER_LOOP, and finds out
    // with a context of its own, made before the window's: the answer no longer matters once the loop
    // is "basic".
    if (!qEnvironmentVariableIsSet("QT_OPENGL_NO_SANITY_CHECK")) qputenv("QT_OPENGL_NO_SANITY_CHECK", "1");
    return "basic";
}

}  // namespace senderui
