// Registers the page tests' helper for QML as "SenderPageTest" 1.0, PageTestSupport.
#include "page_test_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtQml>

#include <memory>

namespace {

// The pages read their links from the user's configuration folder: a run gets an empty one of its
// own, so no user's setting reaches a test and no test writes into a home folder.
void useOwnConfigFolder() {
    static std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    if (folder->isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder->path()));
}

void registerPageTestSupport() {
    useOwnConfigFolder();
    qmlRegisterSingletonType<sendertest::PageTestSupport>(
        "SenderPageTest", 1, 0, "PageTestSupport",
        [](QQmlEngine* engine, QJSEngine*) -> QObject* { return new sendertest::PageTestSupport(engine); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerPageTestSupport)
