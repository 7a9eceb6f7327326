// How the windows are drawn, chosen from what the X server's OpenGL is: Xvfb renders in software.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>

#include "shell/render_loop.h"
#include "testing/processes.h"

namespace {

class RenderLoopOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mServer.start(640, 480));
        unsetenv("QSG_RENDER_LOOP");
    }
    void TearDown() override { unsetenv("QSG_RENDER_LOOP"); }

    sendertest::XvfbServer mServer;
};

TEST_F(RenderLoopOnXvfb, TheServerTellsItsOpenGLIsNotAccelerated) {
    bool known = false;
    EXPECT_FALSE(senderui::glxRendererAccelerated(mServer.display().c_str(), &known));
    EXPECT_TRUE(known);
}

TEST_F(RenderLoopOnXvfb, NoServerLeavesTheQuestionOpen) {
    bool known = true;
    EXPECT_TRUE(senderui::glxRendererAccelerated(":9999", &known));
    EXPECT_FALSE(known);
}

TEST_F(RenderLoopOnXvfb, SoftwareOpenGLDrawsOnTheMainThreadUnlessTheUserChose) {
    int argc = 1;
    char name[] = "shell_render_loop_test";
    char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QGuiApplication app(argc, argv);

    setenv("QSG_RENDER_LOOP", "threaded", 1);
    EXPECT_STREQ(senderui::chooseRenderLoop(), "");
    EXPECT_STREQ(std::getenv("QSG_RENDER_LOOP"), "threaded");

    unsetenv("QSG_RENDER_LOOP");
    EXPECT_STREQ(senderui::chooseRenderLoop(), "basic");
    EXPECT_STREQ(std::getenv("QSG_RENDER_LOOP"), "basic");
}

}  // namespace
