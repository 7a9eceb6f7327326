// What start-up readies on threads of its own: Qt's default session-bus connection (made off the main
// thread, there for the main thread afterwards) and the font machinery (the database ready, the
// resource fonts loading as before).
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QFontDatabase>
#include <QGuiApplication>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "shell/font_warm_up.h"
#include "shell/session_bus.h"
#include "testing/processes.h"
#include "x_test_support.h"

namespace {

TEST(SessionBusWarmUp, MakesQtsDefaultConnectionWithoutTheMainThreadAsking) {
    sendertest::TempDir folder{"warm-up-bus"};
    platformtest::PrivateBus bus;
    const std::string address = bus.start(folder.path());
    ASSERT_FALSE(address.empty());
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    int argc = 1;
    char name[] = "shell_warm_up_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    {
        senderui::SessionBusWarmUp warmUp;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!warmUp.finished() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(warmUp.finished());
        // Looked up by its name, the default connection is found, not made: the warm-up made it.
        EXPECT_TRUE(QDBusConnection(QStringLiteral("qt_default_session_bus")).isConnected());
    }
    const QDBusConnection session = QDBusConnection::sessionBus();
    EXPECT_TRUE(session.isConnected());
    EXPECT_EQ(session.name(), QStringLiteral("qt_default_session_bus"));
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(FontWarmUp, EndsByItselfAndTheResourceFontsStillLoad) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "shell_warm_up_test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    { senderui::FontWarmUp warmUp; }
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/AvenirNext-Regular.ttf"));
    ASSERT_NE(id, -1);
    EXPECT_FALSE(QFontDatabase::applicationFontFamilies(id).isEmpty());
    EXPECT_FALSE(QFontDatabase().families().isEmpty());
}

}  // namespace
