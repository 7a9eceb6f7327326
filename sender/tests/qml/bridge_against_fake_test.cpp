// The real bridge against the fake of the QML tests: built once the bridge library is in the tree.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <string>

#include "bridge/native_ui_manager.h"
#include "bridge_interface.h"
#include "fake_bridge.h"

namespace {

// The differences of one kind ("extra: " or "missing: ") between the fake and the real bridge.
std::string differences(const char* kind) {
    const QStringList all = sendertest::compareBridgeInterfaces(sendertest::FakeBridge::staticMetaObject,
                                                                Sender::NativeUiManager::staticMetaObject);
    return all.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(kind))).join(QLatin1Char('\n')).toStdString();
}

// Whatever the real bridge offers QML, the fake offers the same way (a changed type or name shows
// up here as an extra line).
TEST(BridgeAgainstFake, RealBridgeHasNothingTheFakeLacks) { EXPECT_EQ(differences("extra: "), ""); }

// The whole interface: what the pages may call, the real bridge has.
TEST(BridgeAgainstFake, RealBridgeHasEverythingTheFakeHas) { EXPECT_EQ(differences("missing: "), ""); }

}  // namespace
