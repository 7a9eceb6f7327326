#include "shell/main_window_loader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlIncubationController>
#include <QQmlIncubator>
#include <QTimer>

namespace senderui {
namespace {

// The longest a slice of incubation keeps the event loop waiting (a single object may take longer:
// an object is never cut in two).
constexpr int kSliceMs = 5;

// Incubates whenever the event loop has nothing else to do, a slice at a time. A window's own
// controller would do much the same, but none exists before the main window does.
class SliceIncubationController : public QObject, public QQmlIncubationController {
public:
    explicit SliceIncubationController(QObject* parent) : QObject(parent) {
        mTimer.setInterval(0);
        QObject::connect(&mTimer, &QTimer::timeout, this, [this] {
            incubateFor(kSliceMs);
            if (incubatingObjectCount() == 0) mTimer.stop();
        });
    }

protected:
    void incubatingObjectCountChanged(int count) override {
        if (count == 0) {
            mTimer.stop();
        } else if (!mTimer.isActive()) {
            mTimer.start();
        }
    }

private:
    QTimer mTimer;
};

class MainWindowLoad : public QObject, public QQmlIncubator {
public:
    MainWindowLoad(QQmlApplicationEngine& engine, const QUrl& url)
        : QObject(&engine), QQmlIncubator(QQmlIncubator::Asynchronous), mEngine(engine), mUrl(url) {
        mComponent = new QQmlComponent(&engine, url, QQmlComponent::Asynchronous, this);
        if (mComponent->isLoading()) {
            QObject::connect(mComponent, &QQmlComponent::statusChanged, this,
                             [this](QQmlComponent::Status) { componentLoaded(); });
        } else {
            componentLoaded();
        }
    }

protected:
    void statusChanged(QQmlIncubator::Status status) override {
        if (status == QQmlIncubator::Ready) {
            QPointer<QObject> window = object();
            // Made here, gone with the event loop: the window and what it holds must not outlive the
            // engine that runs their bindings.
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, window.data(),
                             [window] { delete window.data(); });
            emit mEngine.objectCreated(window.data(), mUrl);
        } else if (status == QQmlIncubator::Error) {
            qWarning().noquote() << "The main window could not be made:";
            for (const QQmlError& error : errors()) qWarning().noquote() << error.toString();
            emit mEngine.objectCreated(nullptr, mUrl);
        }
    }

private:
    void componentLoaded() {
        if (mComponent->isLoading()) return;
        if (mComponent->isError()) {
            qWarning().noquote() << "The main window could not be loaded:";
            for (const QQmlError& error : mComponent->errors()) qWarning().noquote() << error.toString();
            emit mEngine.objectCreated(nullptr, mUrl);
            return;
        }
        mComponent->create(*this, mEngine.rootContext());
    }

    QQmlApplicationEngine& mEngine;
    const QUrl mUrl;
    QQmlComponent* mComponent = nullptr;
};

}  // namespace

void loadMainWindow(QQmlApplicationEngine& engine, const QUrl& url) {
    if (!engine.incubationController()) engine.setIncubationController(new SliceIncubationController(&engine));
    new MainWindowLoad(engine, url);
}

}  // namespace senderui
