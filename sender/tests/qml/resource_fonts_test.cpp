// The pages load their fonts from the application's resources by name (FontLoader in UiManager.qml);
// a font missing there falls back to whatever the machine has, silently but for one warning line.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {

TEST(ResourceFonts, EveryFontThePagesLoadIsInTheResourcesAndLoads) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "resource_fonts_test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    QFile pages(":/UiManager.qml");
    ASSERT_TRUE(pages.open(QIODevice::ReadOnly)) << "the pages' resources are not linked";
    const QString text = QString::fromUtf8(pages.readAll());
    const QRegularExpression loader(R"(FontLoader\s*\{[^}]*source:\s*"qrc:(/[^"]+)\")");
    int fonts = 0;
    for (auto match = loader.globalMatch(text); match.hasNext();) {
        const QString path = ":" + match.next().captured(1);
        ++fonts;
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_NE(QFontDatabase::addApplicationFont(path), -1) << path.toStdString();
    }
    EXPECT_GE(fonts, 15) << "the font loaders of UiManager.qml were not found";
}

}  // namespace
