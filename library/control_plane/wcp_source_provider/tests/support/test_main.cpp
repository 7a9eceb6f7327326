// The client's sockets need a Qt application object; gtest runs inside it without its event loop
// (each test runs its sockets on threads of its own).
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "client_harness.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    clienttest::LogCapture::install();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
