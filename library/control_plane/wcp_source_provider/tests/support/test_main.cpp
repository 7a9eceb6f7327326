// The client's sockets need a Qt application object; gtest runs inside it without its event loop
// (each test runs its sockets on threads of its own).
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "client_harness.h"

// What Qt's TLS back end makes once and keeps for good, named by the function that makes it: the
// handles of the OpenSSL libraries it loads, its default configuration (made on first use), and the
// time zone that glibc reads on OpenSSL's first check of a certificate's dates. All of it is held
// from those libraries' globals. Nothing else of Qt Network, libssl or libcrypto is passed over: an
// allocation of theirs made for our code and lost there (a reply never deleted) is our leak
// (leak_report_test.cpp).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:QLibrary::setFileNameAndVersion\n"
           "leak:QSslConfiguration::defaultConfiguration\n"
           "leak:OPENSSL_gmtime\n";
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    clienttest::LogCapture::install();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
