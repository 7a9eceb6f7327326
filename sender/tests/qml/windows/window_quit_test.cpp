// Ctrl+Q and the window system's close on the windows that stand alone on screen: each must end the
// application through the state machine (its close event, then the engine's quit) rather than leave
// a share running or an empty screen. The engine only counts the quit request (window_engine.h).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>

#include "testing/processes.h"
#include "window_engine.h"

namespace {

struct QuitCase {
    const char* file;
    bool ctrlQ;           // else the window system's close
    bool endsApplication; // eventClose and the quit request, or neither
    // Without the quit: the state machine's calls, in order, separated by commas (the window goes).
    const char* callsInstead = "";
};

// Readable test names in the listing (the default prints the struct's bytes).
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.file << (c.ctrlQ ? "+CtrlQ" : "+close"); }

class WindowQuitTest : public ::testing::TestWithParam<QuitCase> {
protected:
    static void SetUpTestSuite() {
        sXvfb = new sendertest::XvfbServer;
        ASSERT_TRUE(sXvfb->start(1920, 1080, 24));
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char name[] = "sender_qml_window_quit_tests";
        static char* argv[] = {name, nullptr};
        sApp = new QGuiApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete sApp;
        sApp = nullptr;
        delete sXvfb;
        sXvfb = nullptr;
    }

    void SetUp() override {
        mWindows = std::make_unique<sendertest::WindowEngine>(QStringLiteral(WINDOWS_TEST_DIR "/RecordingMachine.qml"));
    }
    void TearDown() override { mWindows.reset(); }

    std::unique_ptr<sendertest::WindowEngine> mWindows;
    static inline sendertest::XvfbServer* sXvfb = nullptr;
    static inline QGuiApplication* sApp = nullptr;
};

TEST_P(WindowQuitTest, EndsTheApplicationThroughTheStateMachine) {
    const QuitCase& c = GetParam();
    mWindows->setAnswers(QVariantMap{{"getStreamingAudioState", 0}, {"getDockVOffset", 0}});
    QString error;
    QPointer<QQuickWindow> window = mWindows->createWindow(c.file, &error);
    ASSERT_NE(window, nullptr) << error.toStdString();
    window->show();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    mWindows->clearCalls();

    if (c.ctrlQ) {
        // The shortcut acts on the press; the release goes only to a window that still exists.
        QTest::keyPress(window.data(), Qt::Key_Q, Qt::ControlModifier);
        if (window)
            QTest::keyRelease(window.data(), Qt::Key_Q, Qt::ControlModifier);
    } else
        window->close();

    if (c.endsApplication) {
        EXPECT_EQ(mWindows->callNames(), QStringList{"eventClose"});
        EXPECT_EQ(mWindows->quitRequests(), 1);
    } else {
        const QString expected = QString::fromLatin1(c.callsInstead);
        EXPECT_EQ(mWindows->callNames().join(','), expected);
        EXPECT_EQ(mWindows->quitRequests(), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 3000));
    }
    delete window.data();
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowQuitTest,
    ::testing::Values(QuitCase{"ControlBarWindow2.qml", true, true}, QuitCase{"ControlBarWindow2.qml", false, true},
                      QuitCase{"ModerationWindow.qml", true, true}, QuitCase{"ModerationWindow.qml", false, true},
                      QuitCase{"FailMessageWindow.qml", false, true}, QuitCase{"UserMessageWindow.qml", false, true},
                      // The overlay's Ctrl+Q ends the annotation session as its exit button does; the
                      // control bar still stops the share.
                      QuitCase{"Annotation.qml", true, false,
                               "exitRemoteAnnotation,exitAnnotation,closeAnnotationWindow"}),
    [](const ::testing::TestParamInfo<QuitCase>& info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        return name + (info.param.ctrlQ ? "_CtrlQ" : "_Close");
    });

}  // namespace
