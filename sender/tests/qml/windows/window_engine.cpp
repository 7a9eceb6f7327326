/*
 * Gives windows loaded from resources a root context filled with substitutes, so they run without
 * the application. One recording object, loaded first, receives their calls; tests prepare it and
 * read it back through its QML properties and names(). The engine owns the substitutes, so they
 * last as long as it does.
 */
#include "window_engine.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlPropertyMap>
#include <QUrl>

namespace sendertest {

WindowEngine::WindowEngine(const QString& recordingMachineQml) : mEngine(std::make_unique<QQmlEngine>()) {
    QObject::connect(mEngine.get(), &QQmlEngine::quit, [this] { ++mQuitRequests; });
    auto* context = mEngine->rootContext();
    auto* mainWindow = new QQmlPropertyMap(mEngine.get());
    for (const char* ratio : {"h_ratio", "v_ratio", "font_ratio"})
        mainWindow->insert(ratio, 1.0);
    context->setContextProperty("mainWindow", mainWindow);
    for (const char* font : {"robotoRegular", "robotoMedium", "robotoBold", "avenirNextBold", "arialRegular",
                             "sfproMedium", "sfproRegular"}) {
        auto* loader = new QQmlPropertyMap(mEngine.get());
        loader->insert("name", QStringLiteral("Roboto"));
        context->setContextProperty(font, loader);
    }
    QQmlComponent machine(mEngine.get(), QUrl::fromLocalFile(recordingMachineQml));
    mMachine = machine.create();
    // Ending the process here lets every later method use mMachine without a null check.
    if (!mMachine)
        qFatal("the state machine's stand-in did not load: %s", qPrintable(machine.errorString()));
    mMachine->setParent(mEngine.get());
    context->setContextProperty("smManager", mMachine);
    // The windows' few direct bridge calls are recorded with the machine's.
    context->setContextProperty("nativeUiManager", mMachine);
}

WindowEngine::~WindowEngine() = default;

QQuickWindow* WindowEngine::createWindow(const QString& resourceFile, QString* error) {
    QQmlComponent component(mEngine.get(), QUrl(QStringLiteral("qrc:///") + resourceFile));
    // qrc files load synchronously, so a component that is not ready has failed rather than being
    // still on its way.
    QObject* object = component.isReady() ? component.create() : nullptr;
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (!window) {
        if (error)
            *error = component.errorString();
        // Reached with a null object, or with a root that is not a window and would otherwise
        // leak.
        delete object;
        return nullptr;
    }
    // create() leaves ownership with C++; after this the garbage collector may delete the window,
    // so callers should hold it in a QPointer.
    QQmlEngine::setObjectOwnership(window, QQmlEngine::JavaScriptOwnership);
    return window;
}

void WindowEngine::setAnswers(const QVariantMap& answers) { mMachine->setProperty("answers", answers); }

void WindowEngine::clearCalls() { mMachine->setProperty("calls", QVariantList{}); }

QStringList WindowEngine::callNames() {
    QVariant names;
    // Untyped QML functions return QVariant, hence the return type; a failed call leaves it
    // invalid and gives an empty list.
    QMetaObject::invokeMethod(mMachine, "names", Q_RETURN_ARG(QVariant, names));
    return names.toStringList();
}

}  // namespace sendertest
