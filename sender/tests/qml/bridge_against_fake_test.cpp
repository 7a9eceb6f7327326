// The real bridge against the fake of the QML tests: built once the bridge library is in the tree.
#include <gtest/gtest.h>

#include "bridge/native_ui_manager.h"
#include "bridge_interface.h"
#include "fake_bridge.h"

namespace {

QStringList withPrefix(const QStringList& lines, const QString& prefix) {
    QStringList result;
    for (const QString& line : lines)
        if (line.startsWith(prefix))
            result.append(line);
    return result;
}

// Whatever the real bridge offers QML, the fake offers the same way (a changed type or name shows
// up here as an extra line).
TEST(BridgeAgainstFake, RealBridgeHasNothingTheFakeLacks) {
    const QStringList extra = withPrefix(
        sendertest::compareBridgeInterfaces(sendertest::FakeBridge::staticMetaObject,
                                            Sender::NativeUiManager::staticMetaObject),
        QStringLiteral("extra: "));
    EXPECT_TRUE(extra.isEmpty()) << extra.join(QLatin1Char('\n')).toStdString();
}

// The whole interface, once every slice of the bridge exists (enable it then).
TEST(BridgeAgainstFake, DISABLED_RealBridgeHasEverythingTheFakeHas) {
    const QStringList missing = withPrefix(
        sendertest::compareBridgeInterfaces(sendertest::FakeBridge::staticMetaObject,
                                            Sender::NativeUiManager::staticMetaObject),
        QStringLiteral("missing: "));
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
