/*
 * Checks the interface comparison on two small classes whose differences are known, then on the
 * fake bridge itself. ReferenceBridge and DriftedBridge serve only through their meta-objects: no
 * test creates an object or calls a method, so the bodies are empty or return a fixed value. The
 * tests read staticMetaObject, which moc generates from the declarations, and that is why the .moc
 * file is included at the end of this source.
 */
#include "bridge_interface.h"

#include <gtest/gtest.h>

#include <QObject>
#include <cstdint>

#include "fake_bridge.h"

namespace bridgeinterfacetest {

// Two small bridges that differ in every way the comparison must notice.
class ReferenceBridge : public QObject {
    Q_OBJECT
public:
    enum Focus { FOCUS_FALSE = 0, FOCUS_TRUE = 1 };
    Q_ENUM(Focus)
    Q_INVOKABLE bool open() { return true; }
    Q_INVOKABLE int countDeviceList() { return 0; }
    Q_INVOKABLE void connectByIP(QString) {}
public slots:
    void audioTimeoutTask() {}
signals:
    void connectResult(bool result, bool need_auth, int password_length);
    void authResult(int32_t result);
    // DriftedBridge has no such signal, so this gives a missing line without an extra one.
    void queryDeviceListFinish();
};

class DriftedBridge : public QObject {
    Q_OBJECT
public:
    // An enum is one line with all its values, so one changed value gives a missing and an extra
    // line for the whole enum.
    enum Focus { FOCUS_FALSE = 0, FOCUS_TRUE = 2 };
    Q_ENUM(Focus)
    Q_INVOKABLE void open() {}                 // return type changed
    // The same in both classes, so it must not appear among the differences.
    Q_INVOKABLE int countDeviceList() { return 0; }
    Q_INVOKABLE void connectByIP(QByteArray) {}  // argument type changed
    Q_INVOKABLE void connectByIp(QString) {}     // an extra, misspelt one
private slots:
    // bridgeInterface skips a slot that is not public, so this one counts as missing and has no
    // extra line.
    void audioTimeoutTask() {}                // no longer callable from QML
signals:
    void connectResult(bool result, bool needAuth, int password_length);  // parameter renamed
    // The compiler usually takes both names for the same type, but moc keeps the type as it is
    // written, and the comparison is of text.
    void authResult(int result);               // int32_t became int
};

}  // namespace bridgeinterfacetest

namespace {

using bridgeinterfacetest::DriftedBridge;
using bridgeinterfacetest::ReferenceBridge;

TEST(BridgeInterface, SameClassHasNoDifferences) {
    EXPECT_TRUE(sendertest::compareBridgeInterfaces(ReferenceBridge::staticMetaObject,
                                                    ReferenceBridge::staticMetaObject)
                    .isEmpty());
    EXPECT_TRUE(sendertest::compareBridgeInterfaces(sendertest::FakeBridge::staticMetaObject,
                                                    sendertest::FakeBridge::staticMetaObject)
                    .isEmpty());
}

TEST(BridgeInterface, EveryDriftIsListed) {
    const QStringList differences =
        sendertest::compareBridgeInterfaces(ReferenceBridge::staticMetaObject, DriftedBridge::staticMetaObject);
    // The order is part of the check: sorted missing lines, then sorted extra lines. The sort goes
    // by character code, so connectByIP comes before connectByIp.
    const QStringList expected = {
        "missing: enum Focus FOCUS_FALSE=0,FOCUS_TRUE=1",
        "missing: method bool open()",
        "missing: method void audioTimeoutTask()",
        "missing: method void connectByIP(QString)",
        "missing: signal authResult(int32_t result)",
        "missing: signal connectResult(bool result,bool need_auth,int password_length)",
        "missing: signal queryDeviceListFinish()",
        "extra: enum Focus FOCUS_FALSE=0,FOCUS_TRUE=2",
        "extra: method void connectByIP(QByteArray)",
        "extra: method void connectByIp(QString)",
        "extra: method void open()",
        "extra: signal authResult(int result)",
        "extra: signal connectResult(bool result,bool needAuth,int password_length)",
    };
    EXPECT_EQ(differences, expected) << differences.join("\n").toStdString();
}

// Only asks that the listed lines are present, so adding members to the fake does not break it,
// while changing a listed signature does.
TEST(BridgeInterface, FakeCarriesTheBridgeSurface) {
    const QStringList lines = sendertest::bridgeInterface(sendertest::FakeBridge::staticMetaObject);
    // A few members of each kind, with the exact types the pages rely on.
    for (const char* line : {"method bool open()", "method int ui_STATE_END()", "method int ui_MODERATION_CONTROL_NONE()",
                             "method void connectByDeviceDiscovery(QString,QString,QString,QString)",
                             "method void controlPresenterModeration(int,int,int,int,int,int)",
                             "method double getDownloadPercentage()", "method void drawSLRemoteAnnotation(float,float,int)",
                             "method void requestModerationThumbnailTask()",
                             "signal authResult(int32_t result)", "signal windowBoundUpdate(QRect rec)",
                             "signal upgradeResultAnnouncements(QString latestVersion,QString announcement)",
                             "enum Position MODERATION_POSITION_0=0,MODERATION_POSITION_1=1,MODERATION_POSITION_2=2,"
                             "MODERATION_POSITION_3=3",
                             "enum Focus FOCUS_FALSE=0,FOCUS_TRUE=1,FOCUS_NONE=2"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
}

}  // namespace

#include "bridge_interface_test.moc"
