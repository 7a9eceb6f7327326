// How the windows are drawn, chosen from what renders OpenGL: under Xvfb that is Mesa in software.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>

#include "shell/render_loop.h"
#include "testing/processes.h"

namespace {

// The application object on that platform.
std::unique_ptr<QGuiApplication> application(const char* platform) {
    static int argc = 1;
    static char name[] = "shell_render_loop_test";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", platform, 1);
    return std::make_unique<QGuiApplication>(argc, argv);
}

class RenderLoopOnXvfb : public testing::Test {
protected:
    static void SetUpTestSuite() {
        sServer = new sendertest::XvfbServer;
        ASSERT_TRUE(sServer->start(640, 480));
    }
    static void TearDownTestSuite() {
        delete sServer;
        sServer = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(sServer, nullptr);
        for (const char* name : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RENDER_LOOP",
                                 "QML_USE_GLYPHCACHE_WORKAROUND", "QT_OPENGL_NO_SANITY_CHECK"})
            unsetenv(name);
    }
    void TearDown() override { SetUp(); }

    // A stand-in for the probe: a shell script of these lines.
    QString script(const char* name, const std::string& body) {
        const QString path = mFolder.filePath(QLatin1String(name));
        std::ofstream(path.toStdString()) << "#!/bin/sh\n" << body << "\n";
        chmod(path.toLocal8Bit().constData(), 0700);
        return path;
    }

    static sendertest::XvfbServer* sServer;
    QTemporaryDir mFolder;
};
sendertest::XvfbServer* RenderLoopOnXvfb::sServer = nullptr;

// The probe program names the renderer as a context in this process would, and whatever goes wrong
// with a probe leaves the question open rather than giving a wrong answer.
TEST_F(RenderLoopOnXvfb, TheProbeNamesTheRendererOrLeavesTheQuestionOpen) {
    const auto app = application("xcb");
    // What a context in this process names.
    QString here;
    {
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        ASSERT_TRUE(context.create() && context.makeCurrent(&surface));
        here = QString::fromLatin1(reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER)));
        context.doneCurrent();
    }
    EXPECT_TRUE(senderui::isSoftwareRenderer(here)) << here.toStdString();

    senderui::OpenGLProbe probe(QStringLiteral(OPENGL_PROBE));
    const std::optional<QString> probed = probe.renderer(20000);
    ASSERT_TRUE(probed.has_value());
    EXPECT_EQ(*probed, here);
    EXPECT_EQ(probe.renderer(0), probed) << "asked again: the same answer";

    const struct {
        const char* name;
        std::string body;
        int timeoutMs;
        std::optional<QString> expected;
    } cases[] = {
        {"hardware", "echo 'Some GPU 3000 (0x1234)'", 20000, QStringLiteral("Some GPU 3000 (0x1234)")},
        {"no-context", "exit 1", 20000, QString()},
        {"failed", "echo 'half an answer'; exit 3", 20000, std::nullopt},
        {"killed", "kill -9 $$", 20000, std::nullopt},
        {"hangs", "exec sleep 30", 300, std::nullopt},
        {"endless", "exec yes llvmpipe", 2000, std::nullopt},
    };
    for (const auto& c : cases) {
        senderui::OpenGLProbe stand_in(script(c.name, c.body));
        EXPECT_EQ(stand_in.renderer(c.timeoutMs), c.expected) << c.name;
    }
    EXPECT_EQ(senderui::OpenGLProbe(mFolder.filePath("not-there")).renderer(1000), std::nullopt);
    unsetenv("DISPLAY");
    EXPECT_EQ(senderui::OpenGLProbe(QStringLiteral(OPENGL_PROBE)).renderer(1000), std::nullopt)
        << "no display: no probe";
}

// Software OpenGL: Qt Quick's software renderer, unless the user chose the scene graph; then, on
// OpenGL in software, the main thread draws and the user's other choices are kept.
TEST_F(RenderLoopOnXvfb, SoftwareOpenGLMeansTheSoftwareSceneGraphUnlessTheUserChose) {
    const auto app = application("xcb");

    // A graphics processor's renderer: Qt's default everywhere.
    EXPECT_STREQ(senderui::chooseSceneGraph(QStringLiteral("Some GPU 3000")), "");
    EXPECT_STREQ(senderui::chooseSceneGraph(QString()), "") << "no OpenGL: Qt's own choice";
    EXPECT_EQ(std::getenv("QSG_RENDER_LOOP"), nullptr);

    // The user's choices are kept; what the user left open is chosen for the software rasterizer.
    // Qt's check of OpenGL on other threads is skipped only where the loop chosen here is "basic".
    setenv("QT_QUICK_BACKEND", "opengl", 1);
    setenv("QSG_RENDER_LOOP", "threaded", 1);
    setenv("QML_USE_GLYPHCACHE_WORKAROUND", "0", 1);
    EXPECT_STREQ(senderui::chooseSceneGraph(std::nullopt), "");
    EXPECT_STREQ(std::getenv("QSG_RENDER_LOOP"), "threaded");
    EXPECT_STREQ(std::getenv("QML_USE_GLYPHCACHE_WORKAROUND"), "0");
    EXPECT_EQ(std::getenv("QT_OPENGL_NO_SANITY_CHECK"), nullptr);

    unsetenv("QML_USE_GLYPHCACHE_WORKAROUND");
    EXPECT_STREQ(senderui::chooseSceneGraph(QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)")), "");
    EXPECT_STREQ(std::getenv("QSG_RENDER_LOOP"), "threaded");
    EXPECT_STREQ(std::getenv("QML_USE_GLYPHCACHE_WORKAROUND"), "1");
    EXPECT_EQ(std::getenv("QT_OPENGL_NO_SANITY_CHECK"), nullptr);

    unsetenv("QSG_RENDER_LOOP");
    unsetenv("QML_USE_GLYPHCACHE_WORKAROUND");
    EXPECT_STREQ(senderui::chooseSceneGraph(std::nullopt), "") << "the probe could not tell: the user's choice as it is";
    EXPECT_EQ(std::getenv("QSG_RENDER_LOOP"), nullptr);
    EXPECT_EQ(std::getenv("QML_USE_GLYPHCACHE_WORKAROUND"), nullptr);
    setenv("QT_QUICK_BACKEND", "software", 1);
    EXPECT_STREQ(senderui::chooseSceneGraph(QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)")), "")
        << "the user's software scene graph needs none of OpenGL's settings";
    EXPECT_EQ(std::getenv("QSG_RENDER_LOOP"), nullptr);
    EXPECT_EQ(std::getenv("QML_USE_GLYPHCACHE_WORKAROUND"), nullptr);
    setenv("QT_QUICK_BACKEND", "opengl", 1);
    EXPECT_STREQ(senderui::chooseSceneGraph(QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)")), "basic");
    EXPECT_STREQ(std::getenv("QSG_RENDER_LOOP"), "basic");
    EXPECT_STREQ(std::getenv("QML_USE_GLYPHCACHE_WORKAROUND"), "1");
    EXPECT_STREQ(std::getenv("QT_OPENGL_NO_SANITY_CHECK"), "1");
    EXPECT_NE(QQuickWindow::sceneGraphBackend(), QLatin1String("software"));

    // Nothing chosen by the user: the software scene graph, and none of OpenGL's settings; also where
    // the probe could not tell, and then without asking the driver in this process.
    SetUp();
    EXPECT_STREQ(senderui::chooseSceneGraph(std::nullopt), "software");
    std::ifstream maps("/proc/self/maps");
    const std::string mapped{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
    EXPECT_EQ(mapped.find("_dri.so"), std::string::npos) << "an OpenGL driver was loaded into the process";
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QLatin1String("software"));
    EXPECT_EQ(std::getenv("QSG_RENDER_LOOP"), nullptr);
    EXPECT_EQ(std::getenv("QML_USE_GLYPHCACHE_WORKAROUND"), nullptr);
    QQuickWindow::setSceneGraphBackend(QString());
    EXPECT_STREQ(senderui::chooseSceneGraph(QStringLiteral("softpipe")), "software");
    QQuickWindow::setSceneGraphBackend(QString());
}

TEST(RenderLoopOffscreen, AnotherPlatformKeepsQtsChoice) {
    unsetenv("QSG_RENDER_LOOP");
    unsetenv("QML_USE_GLYPHCACHE_WORKAROUND");
    const auto app = application("offscreen");
    EXPECT_STREQ(senderui::chooseSceneGraph(std::nullopt), "");
    EXPECT_STREQ(senderui::chooseSceneGraph(QStringLiteral("llvmpipe")), "");
    EXPECT_EQ(std::getenv("QSG_RENDER_LOOP"), nullptr);
    EXPECT_EQ(std::getenv("QML_USE_GLYPHCACHE_WORKAROUND"), nullptr);
    EXPECT_EQ(std::getenv("QT_OPENGL_NO_SANITY_CHECK"), nullptr);
    EXPECT_NE(QQuickWindow::sceneGraphBackend(), QLatin1String("software"));
}

}  // namespace
