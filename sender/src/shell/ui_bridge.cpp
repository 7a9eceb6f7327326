// The application's UI bridge: the native object over the session controller on the real data plane.
#include "shell/ui_bridge.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>

#include "bridge/native_ui_manager.h"
#include "session/session_data_plane_webrtc.h"

QObject* createUiBridge() {
    auto* bridge = new Sender::NativeUiManager;
    Sender::NativeUiManager::Seams seams;
    seams.dataPlane = Sender::webrtcSessionDataPlaneFactory();
    bridge->setSeams(std::move(seams));
    return bridge;
}

void attachUiBridge(QQmlApplicationEngine& engine, QObject* bridge) {
    engine.rootContext()->setContextProperty("nativeUiManager", bridge);
}
