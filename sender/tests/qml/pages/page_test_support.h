// What the page tests need beyond the fake bridge: switching the translation catalogue of the
// running engine, a folder for the screenshots, and a check that a text in a family draws without
// missing-glyph boxes (after the font substitutes and the platform's fallback fonts).
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTranslator>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QTextLayout>

#include <memory>

namespace sendertest {

class PageTestSupport : public QObject {
    Q_OBJECT

public:
    explicit PageTestSupport(QQmlEngine* engine) : mEngine(engine) {}

    // Loads ":/<name>.qm" (empty name: none) and retranslates every binding; false if it fails.
    Q_INVOKABLE bool useCatalogue(const QString& name) {
        if (mTranslator) {
            QCoreApplication::removeTranslator(mTranslator.get());
            mTranslator.reset();
        }
        bool loaded = true;
        if (!name.isEmpty()) {
            auto translator = std::make_unique<QTranslator>();
            loaded = translator->load(QStringLiteral(":/%1.qm").arg(name));
            if (loaded) {
                QCoreApplication::installTranslator(translator.get());
                mTranslator = std::move(translator);
            }
        }
        mEngine->retranslate();
        return loaded;
    }

    Q_INVOKABLE QString translate(const QString& context, const QString& source) const {
        return QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData());
    }

    // The folder the screenshots go to, under the test's working folder.
    Q_INVOKABLE QString screenshotDir() const {
        QDir dir(QDir::currentPath());
        dir.mkpath(QStringLiteral("screenshots"));
        return dir.absoluteFilePath(QStringLiteral("screenshots"));
    }

    // The family the font database really draws a requested family in.
    Q_INVOKABLE QString resolvedFamily(const QString& family) const {
        return QFontInfo(QFont(family)).family();
    }

    // How many characters of text end up as a missing glyph when laid out in family.
    Q_INVOKABLE int missingGlyphs(const QString& text, const QString& family) const {
        QTextLayout layout(text, QFont(family));
        layout.beginLayout();
        while (layout.createLine().isValid()) {
        }
        layout.endLayout();
        int missing = 0;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (quint32 glyph : run.glyphIndexes())
                missing += glyph == 0 ? 1 : 0;
        }
        return missing;
    }

private:
    QQmlEngine* mEngine;
    std::unique_ptr<QTranslator> mTranslator;
};

}  // namespace sendertest
