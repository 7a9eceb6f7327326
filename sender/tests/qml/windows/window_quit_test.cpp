// Ctrl+Q and the window system's close on the windows that stand alone on screen: each must end the
// application through the state machine (its close event, then the engine's quit) rather than leave
// a share running or an empty screen. A plain engine keeps the quit request observable: nothing is
// connected to really quit, so the test counts it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>

#include "testing/processes.h"

namespace {

struct QuitCase {
    const char* file;
    bool ctrlQ;           // else the window system's close
    bool endsApplication; // eventClose and the quit request, or neither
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
        mEngine = std::make_unique<QQmlEngine>();
        QObject::connect(mEngine.get(), &QQmlEngine::quit, [this] { ++mQuitRequests; });
        auto* context = mEngine->rootContext();
        mMainWindow = new QQmlPropertyMap(mEngine.get());
        for (const char* ratio : {"h_ratio", "v_ratio", "font_ratio"})
            mMainWindow->insert(ratio, 1.0);
        context->setContextProperty("mainWindow", mMainWindow);
        for (const char* font : {"robotoRegular", "robotoMedium", "robotoBold", "avenirNextBold", "arialRegular",
                                 "sfproMedium", "sfproRegular"}) {
            auto* loader = new QQmlPropertyMap(mEngine.get());
            loader->insert("name", QStringLiteral("Roboto"));
            context->setContextProperty(font, loader);
        }
        QQmlComponent machine(mEngine.get(), QUrl::fromLocalFile(QStringLiteral(WINDOWS_TEST_DIR "/RecordingMachine.qml")));
        mMachine = machine.create();
        ASSERT_NE(mMachine, nullptr) << machine.errorString().toStdString();
        context->setContextProperty("smManager", mMachine);
        // The bridge is not reached on these paths; a bare object keeps the names resolvable.
        context->setContextProperty("nativeUiManager", new QObject(mEngine.get()));
    }

    void TearDown() override {
        delete mMachine;
        mEngine.reset();
    }

    QStringList callNames() {
        QVariant names;
        QMetaObject::invokeMethod(mMachine, "names", Q_RETURN_ARG(QVariant, names));
        return names.toStringList();
    }

    std::unique_ptr<QQmlEngine> mEngine;
    QQmlPropertyMap* mMainWindow = nullptr;
    QObject* mMachine = nullptr;
    int mQuitRequests = 0;
    static inline sendertest::XvfbServer* sXvfb = nullptr;
    static inline QGuiApplication* sApp = nullptr;
};

TEST_P(WindowQuitTest, EndsTheApplicationThroughTheStateMachine) {
    const QuitCase& c = GetParam();
    mMachine->setProperty("answers", QVariantMap{{"getStreamingAudioState", 0}, {"getDockVOffset", 0}});
    QQmlComponent component(mEngine.get(), QUrl(QStringLiteral("qrc:///") + c.file));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    QObject* object = component.create();
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    // Owned by the script side, as the state machine's createObject(null) leaves it.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
    QPointer<QQuickWindow> window = qobject_cast<QQuickWindow*>(object);
    ASSERT_NE(window, nullptr);
    window->show();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    mMachine->setProperty("calls", QVariantList{});

    if (c.ctrlQ) {
        // The shortcut acts on the press; the release goes only to a window that still exists.
        QTest::keyPress(window.data(), Qt::Key_Q, Qt::ControlModifier);
        if (window)
            QTest::keyRelease(window.data(), Qt::Key_Q, Qt::ControlModifier);
    } else
        window->close();

    if (c.endsApplication) {
        EXPECT_EQ(callNames(), QStringList{"eventClose"});
        EXPECT_EQ(mQuitRequests, 1);
    } else {
        EXPECT_TRUE(callNames().isEmpty()) << callNames().join(",").toStdString();
        EXPECT_EQ(mQuitRequests, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 3000));
    }
    delete window.data();
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowQuitTest,
    ::testing::Values(QuitCase{"ControlBarWindow2.qml", true, true}, QuitCase{"ControlBarWindow2.qml", false, true},
                      QuitCase{"ModerationWindow.qml", true, true}, QuitCase{"ModerationWindow.qml", false, true},
                      QuitCase{"FailMessageWindow.qml", false, true}, QuitCase{"UserMessageWindow.qml", false, true},
                      // The overlay's Ctrl+Q removes only the overlay: the control bar still stops the share.
                      QuitCase{"Annotation.qml", true, false}),
    [](const ::testing::TestParamInfo<QuitCase>& info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        return name + (info.param.ctrlQ ? "_CtrlQ" : "_Close");
    });

}  // namespace
