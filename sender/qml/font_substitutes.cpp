// The families the pages name are not all free fonts: each one is drawn in a free family of the
// same character (a humanist sans for the display and text faces, a metric-compatible sans for the
// two classic ones). Runs when the application object is made, so it holds for every binary that
// links the pages' resources.
#include <QCoreApplication>
#include <QFont>

#include "font_substitutes.h"

namespace senderui {

const std::vector<std::pair<QString, QString>>& fontSubstitutes() {
    static const std::vector<std::pair<QString, QString>> table = {
        {QStringLiteral("Avenir Next"), QStringLiteral("Inter")},
        {QStringLiteral("Avenir"), QStringLiteral("Inter")},
        {QStringLiteral("SF Pro Text"), QStringLiteral("Inter")},
        {QStringLiteral("SF Pro Display"), QStringLiteral("Inter Display")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Arial Light"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans")},
    };
    return table;
}

void installFontSubstitutes() {
    for (const auto& [family, substitute] : fontSubstitutes())
        QFont::insertSubstitution(family, substitute);
}

}  // namespace senderui

namespace {
void installAtStartup() { senderui::installFontSubstitutes(); }
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installAtStartup)
