// Registers the page tests' helper for QML as "SenderPageTest" 1.0, PageTestSupport.
#include "page_test_support.h"

#include <QCoreApplication>
#include <QtQml>

namespace {

void registerPageTestSupport() {
    qmlRegisterSingletonType<sendertest::PageTestSupport>(
        "SenderPageTest", 1, 0, "PageTestSupport",
        [](QQmlEngine* engine, QJSEngine*) -> QObject* { return new sendertest::PageTestSupport(engine); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerPageTestSupport)
