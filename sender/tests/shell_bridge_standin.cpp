// The UI bridge's stand-in for the start-up tests: an object with a name the test documents show,
// and a thread that logs until the bridge is shut down, as the real bridge's threads do.
#include <QDebug>
#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlContext>

#include <atomic>
#include <chrono>
#include <thread>

#include "shell/ui_bridge.h"

namespace {

std::atomic<bool> gThreadRuns{false};
std::thread gThread;
QPointer<QQmlApplicationEngine> gEngine;

}  // namespace

QObject* createUiBridge() {
    auto* bridge = new QObject;
    bridge->setObjectName("stand-in bridge");
    gThreadRuns = true;
    gThread = std::thread([] {
        for (int line = 0; gThreadRuns; ++line) {
            qDebug("stand-in bridge thread: line %d", line);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    return bridge;
}

void attachUiBridge(QQmlApplicationEngine& engine, QObject* bridge) {
    gEngine = &engine;
    engine.rootContext()->setContextProperty("nativeUiManager", bridge);
}

void shutDownUiBridge(QObject*) {
    gThreadRuns = false;
    if (gThread.joinable()) gThread.join();
    const bool engineStands = gEngine != nullptr && !gEngine->rootObjects().isEmpty();
    qDebug("stand-in bridge shut down; the engine and its window stand: %s", engineStands ? "yes" : "no");
}
