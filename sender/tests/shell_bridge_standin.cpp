// The UI bridge's stand-in for the start-up tests: an object with a name the test documents show.
#include <QObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>

#include "shell/ui_bridge.h"

QObject* createUiBridge() {
    auto* bridge = new QObject;
    bridge->setObjectName("stand-in bridge");
    return bridge;
}

void attachUiBridge(QQmlApplicationEngine& engine, QObject* bridge) {
    engine.rootContext()->setContextProperty("nativeUiManager", bridge);
}
