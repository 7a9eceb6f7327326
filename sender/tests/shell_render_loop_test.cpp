// How the windows are drawn, chosen from what renders OpenGL: under Xvfb that is Mesa in software.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>

#include "shell/render_loop.h"
#include "testing/processes.h"

namespace {

TEST(RenderLoopOnXvfb, SoftwareOpenGLDrawsOnTheMainThreadUnlessTheUserChose) {
    sendertest::XvfbServer server;
    ASSERT_TRUE(server.start(640, 480));
    int argc = 1;
    char name[] = "shell_render_loop_test";
    char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QGuiApplication app(argc, argv);

    QString renderer;
    EXPECT_TRUE(senderui::softwareOpenGL(&renderer));
    EXPECT_FALSE(renderer.isEmpty());

    // The user's choices are kept; what the user left open is chosen for the software rasterizer.
    // Qt's check of OpenGL on other threads is skipped only where the loop chosen here is "basic".
    unsetenv("QT_OPENGL_NO_SANITY_CHECK");
    setenv("QSG_RENDER_LOOP", "threaded", 1);
    setenv("QML_USE_GLYPHCACHE_WORKAROUND", "0", 1);
    EXPECT_STREQ(senderui::chooseRenderLoop(), "");
    EXPECT_STREQ(std::getenv("QSG_RENDER_LOOP"), "threaded");
    EXPECT_STREQ(std::getenv("QML_USE_GLYPHCACHE_WORKAROUND"), "0");
    EXPECT_EQ(std::getenv("QT_OPENGL_NO_SANITY_CHECK"), nullptr);

    unsetenv("QML_USE_GLYPHCACHE_WORKAROUND");
    EXPECT_STREQ(senderui::chooseRenderLoop(), "");
    EXPECT_STREQ(std::getenv("QSG_RENDER_LOOP"), "threaded");
    EXPECT_STREQ(std::getenv("QML_USE_GLYPHCACHE_WORKAROUND"), "1");
    EXPECT_EQ(std::getenv("QT_OPENGL_NO_SANITY_CHECK"), nullptr);

    unsetenv("QSG_RENDER_LOOP");
    unsetenv("QML_USE_GLYPHCACHE_WORKAROUND");
    EXPECT_STREQ(senderui::chooseRenderLoop(), "basic");
    EXPECT_STREQ(std::getenv("QSG_RENDER_LOOP"), "basic");
    EXPECT_STREQ(std::getenv("QML_USE_GLYPHCACHE_WORKAROUND"), "1");
    EXPECT_STREQ(std::getenv("QT_OPENGL_NO_SANITY_CHECK"), "1");
    unsetenv("QSG_RENDER_LOOP");
    unsetenv("QML_USE_GLYPHCACHE_WORKAROUND");
    unsetenv("QT_OPENGL_NO_SANITY_CHECK");
}

TEST(RenderLoopOffscreen, AnotherPlatformKeepsQtsChoice) {
    int argc = 1;
    char name[] = "shell_render_loop_test";
    char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("QSG_RENDER_LOOP");
    unsetenv("QML_USE_GLYPHCACHE_WORKAROUND");
    QGuiApplication app(argc, argv);
    EXPECT_STREQ(senderui::chooseRenderLoop(), "");
    EXPECT_EQ(std::getenv("QSG_RENDER_LOOP"), nullptr);
    EXPECT_EQ(std::getenv("QML_USE_GLYPHCACHE_WORKAROUND"), nullptr);
    EXPECT_EQ(std::getenv("QT_OPENGL_NO_SANITY_CHECK"), nullptr);
}

}  // namespace
