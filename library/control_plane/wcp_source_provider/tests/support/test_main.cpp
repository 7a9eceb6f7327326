// The client's sockets need a Qt application object; gtest runs inside it without its event loop
// (each test runs its sockets on threads of its own).
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "client_harness.h"

// Qt's TLS back end keeps process-wide state (the default configuration, OpenSSL's tables) that it
// never frees; allocations made inside those libraries are not ours to find.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt5Network.so\nleak:libcrypto.so\nleak:libssl.so\n";
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    clienttest::LogCapture::install();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
