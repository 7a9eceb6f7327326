// Start-up as processes under Xvfb with a temporary HOME: the language table through LANG, the
// "arg[" lines first in the log, a broken main document, the window icon, the QML debugger, the
// order of the end (the bridge's threads, the engine, the log) and a closed pipe on standard output.
// The test applications take the application's road to their renderer: the OpenGL probe lies beside
// them, as it lies beside the application.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

#include "testing/processes.h"

namespace {

std::string readAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

class StartupTest : public ::testing::Test {
protected:
    // Runs an application to its end; its standard output and error.
    std::string run(const std::string& app, const std::string& lang, const std::string& arguments, int* rc) {
        return sendertest::runCommand("env -u QT_QUICK_BACKEND -u QMLSCENE_DEVICE -u QSG_RENDER_LOOP HOME='" + mHome.path() + "' LANG=" + lang +
                                          " LC_ALL= LC_MESSAGES= LANGUAGE= QT_QPA_PLATFORM=xcb timeout 60 " + app + " " +
                                          arguments + " 2>&1",
                                      rc);
    }
    // The one log file the run wrote.
    std::string logText() {
        const QString dir = QString::fromStdString(mHome.path()) + "/.lumenweave/";
        const QStringList files = QDir(dir).entryList({"*.log"}, QDir::Files, QDir::Name);
        std::string text;
        for (const QString& f : files) text += readAll((dir + f).toStdString());
        return text;
    }
    sendertest::TempDir mHome{"shell-home"};
};

struct LanguageCase {
    const char* lang;
    const char* enumerator;  // as "locale language" names it
    const char* says;        // the test document's text in the catalogue chosen
};

TEST_F(StartupTest, ChoosesTheCatalogueByTheSystemLanguage) {
    const LanguageCase cases[] = {
        {"fr_FR.UTF-8", "French", "bonjour"},
        {"nb_NO.UTF-8", "NorwegianBokmal", "hei"},
        {"nn_NO.UTF-8", "NorwegianNynorsk", "hei"},
        {"zh_CN.UTF-8", "Chinese", "ni hao (CN)"},
        {"zh_TW.UTF-8", "Chinese", "ni hao (TW)"},
        {"zh_HK.UTF-8", "Chinese", "ni hao (TW)"},
        {"he_IL.UTF-8", "Hebrew", "hello (en)"},
        {"en_US.UTF-8", "English", "hello (en)"},
        {"de_DE.UTF-8", "German", "hello"},  // no such catalogue here: the source text stays
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.lang);
        int rc = -1;
        const std::string out = run(SHELL_APP, c.lang, "--quit-when-shown", &rc);
        EXPECT_EQ(rc, 0) << out;
        EXPECT_NE(out.find(std::string("locale language ") + c.enumerator), std::string::npos) << out;
        EXPECT_NE(out.find(std::string("catalogue says: ") + c.says + "; bridge: stand-in bridge"), std::string::npos)
            << out;
    }
}

// Under Xvfb OpenGL renders in software: the probe beside the application says so, and Qt Quick's
// software renderer draws, with no OpenGL driver loaded into the application. Where the probe is
// missing, fails or does not answer in time, the same renderer draws, the driver still unloaded, and
// the start goes on once the wait is over.
TEST_F(StartupTest, TheProbeBesideTheApplicationChoosesTheRenderer) {
    const struct {
        const char* road;
        const char* probe;  // a stand-in probe's shell lines, or nullptr for none
        const char* says;
    } cases[] = {
        {"the probe", "", "software OpenGL: the windows are drawn by Qt Quick's software renderer (software)"},
        {"no probe", nullptr, "OpenGL unknown: the windows are drawn by Qt Quick's software renderer (software)"},
        {"a failing probe", "echo llvmpipe; exit 3", "OpenGL unknown: the windows are drawn by Qt Quick's software renderer (software)"},
        {"a late probe", "exec sleep 30", "OpenGL unknown: the windows are drawn by Qt Quick's software renderer (software)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        std::string app = SHELL_APP;
        sendertest::TempDir folder{"shell-app"};
        if (c.probe == nullptr || *c.probe != '\0') {
            // A copy of the application where no probe, or a stand-in, lies beside it.
            app = folder.path() + "/shell_test_app";
            ASSERT_TRUE(QFile::copy(SHELL_APP, QString::fromStdString(app)));
            if (c.probe != nullptr) {
                const QString probe = QString::fromStdString(folder.path() + "/lumenweave-opengl-probe");
                QFile script(probe);
                ASSERT_TRUE(script.open(QIODevice::WriteOnly));
                script.write(QByteArray("#!/bin/sh\n") + c.probe + "\n");
                script.close();
                ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            }
        }
        int rc = -1;
        std::string out = run(app, "en_US.UTF-8", "--quit-when-shown", &rc);
        // A busy machine may hold the real probe past the application's wait: that start is run
        // again, twice at most (a probe that never answers in time fails every run).
        const bool realProbe = c.probe != nullptr && *c.probe == '\0';
        for (int again = 0; realProbe && again < 2 && out.find("the OpenGL probe gave no answer within") != std::string::npos; ++again)
            out = run(app, "en_US.UTF-8", "--quit-when-shown", &rc);
        EXPECT_EQ(rc, 0) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_EQ(out.find("the OpenGL probe gave no answer within 3000 ms") != std::string::npos, c.probe == nullptr || *c.probe != '\0')
            << out;
        EXPECT_NE(out.find("window shown; OpenGL drivers mapped: none"), std::string::npos) << out;
    }
}

TEST_F(StartupTest, TheArgumentLinesComeFirstInTheLog) {
    int rc = -1;
    const std::string out = run(SHELL_APP, "en_US.UTF-8", "--quit-when-shown 'two words'", &rc);
    ASSERT_EQ(rc, 0) << out;
    const QStringList lines = QString::fromStdString(logText()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0].mid(24).toStdString(), std::string("arg[0] = ") + SHELL_APP);
    EXPECT_EQ(lines[1].mid(24), "arg[1] = --quit-when-shown");
    EXPECT_EQ(lines[2].mid(24), "arg[2] = two words");
    EXPECT_FALSE(lines[3].mid(24).startsWith("arg["));
    EXPECT_TRUE(QString::fromStdString(logText()).contains("window shown"));
}

// The bridge and then the main window are made while the event loop runs (the window in slices), not
// before it starts: the bridge in a turn of the loop, and the loop has turned again by the time the
// window's Component.onCompleted runs.
TEST_F(StartupTest, TheBridgeAndTheMainWindowAreMadeWhileTheEventLoopRuns) {
    int rc = -1;
    const std::string out = run(SHELL_APP, "en_US.UTF-8", "--quit-when-shown", &rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("; made while the event loop ran: true"), std::string::npos) << out;
    EXPECT_NE(out.find("; bridge made in the event loop: true"), std::string::npos) << out;
    EXPECT_NE(out.find("window shown"), std::string::npos) << out;
}

// The encoder asks for transparent huge pages, which would keep whole 2 MB pages of its barely used
// blocks resident: the application keeps to normal pages from its start.
TEST_F(StartupTest, TheProcessKeepsToNormalPages) {
    sendertest::ChildProcess app;
    const std::string log = mHome.path() + "/out.log";
    ASSERT_TRUE(app.start({SHELL_APP}, {"HOME=" + mHome.path(), "LANG=en_US.UTF-8", "QT_QPA_PLATFORM=xcb"}, log));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (readAll(log).find("window shown") == std::string::npos && app.running() &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(readAll(log).find("window shown"), std::string::npos) << readAll(log);
    const std::string status = readAll("/proc/" + std::to_string(app.pid()) + "/status");
    app.stop();
    EXPECT_NE(status.find("THP_enabled:\t0"), std::string::npos) << status;
}

TEST_F(StartupTest, ABrokenMainDocumentEndsTheProcessWithMinusOne) {
    int rc = 0;
    const std::string out = run(SHELL_APP_BROKEN, "en_US.UTF-8", "", &rc);
    EXPECT_EQ(rc, 255) << out;  // -1 as an exit status
    EXPECT_NE(out.find("NoSuchType"), std::string::npos) << out;
}

TEST_F(StartupTest, TheWindowCarriesTheIconAndTheDebuggerOnlyInDebugBuilds) {
    sendertest::ChildProcess app;
    const std::string log = mHome.path() + "/out.log";
    ASSERT_TRUE(app.start({SHELL_APP, "-qmljsdebugger=port:0,host:127.0.0.1"},
                          {"HOME=" + mHome.path(), "LANG=en_US.UTF-8", "QT_QPA_PLATFORM=xcb"}, log));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (readAll(log).find("window shown") == std::string::npos && app.running() &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(readAll(log).find("window shown"), std::string::npos) << readAll(log);
    const std::string icon = sendertest::runCommand("xprop -name 'shell test window' _NET_WM_ICON 2>&1");
    EXPECT_NE(icon.find("Icon (16 x 16)"), std::string::npos) << icon;
    app.stop();
    const std::string out = readAll(log);
    if (SHELL_QML_DEBUG_EXPECTED)
        EXPECT_EQ(out.find("Debugging has not been enabled"), std::string::npos) << out;
    else
        EXPECT_NE(out.find("Debugging has not been enabled"), std::string::npos) << out;
}

// The bridge's threads log until the bridge is shut down; that happens while the engine and its
// window stand, and the log outlives every one of them.
TEST_F(StartupTest, TheBridgeStopsBeforeTheEngineAndTheLogIsTheLastToGo) {
    int rc = -1;
    const std::string out = run(SHELL_APP, "en_US.UTF-8", "--quit-when-shown", &rc);
    ASSERT_EQ(rc, 0) << out;
    const QStringList lines = QString::fromStdString(logText()).split('\n', Qt::SkipEmptyParts);
    int shutDown = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].mid(24).startsWith("stand-in bridge shut down")) shutDown = i;
    ASSERT_GE(shutDown, 0) << logText();
    EXPECT_EQ(lines[shutDown].mid(24), "stand-in bridge shut down; the engine stands: yes");
    EXPECT_GT(shutDown, lines.indexOf(QRegularExpression(".*stand-in bridge thread: line 0$")));
    for (int i = shutDown + 1; i < lines.size(); ++i)
        EXPECT_FALSE(lines[i].contains("stand-in bridge thread")) << lines[i].toStdString();
    EXPECT_EQ(lines.last().mid(24), "main: exit code 0");
}

// Run with its output piped into a reader that is gone: every write to standard output fails, and
// the application runs to its end all the same.
TEST_F(StartupTest, AClosedPipeOnStandardOutputEndsNothing) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[0]);
    std::vector<std::string> variables = {"HOME=" + mHome.path(), "LANG=en_US.UTF-8", "QT_QPA_PLATFORM=xcb"};
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "HOME" && name != "LANG" && name != "LC_ALL" && name != "QT_QPA_PLATFORM" && name != "QT_QUICK_BACKEND")
            variables.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string app = SHELL_APP, flag = "--quit-when-shown";
    char* argv[] = {app.data(), flag.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, app.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(QString::fromStdString(logText()).contains("window shown"));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    // The applications started here look for the session bus (Qt's accessibility does, as its
    // event loop starts). Without one libdbus launches a bus of its own through the X display, which
    // can hang for good when several start at once; an address where no bus listens fails at once.
    sendertest::TempDir noBus{"no-session-bus"};
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + noBus.path() + "/bus").c_str(), 1);
    sendertest::XvfbServer xvfb;
    if (!xvfb.start(1280, 800, 24)) {
        fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
