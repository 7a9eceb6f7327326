// The application's UI bridge: the native object over the session controller on the real data plane.
#include "shell/ui_bridge.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>

#include "bridge/image_provider.h"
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
    auto* manager = static_cast<Sender::NativeUiManager*>(bridge);
    // The engine takes the providers over; the bridge keeps plain pointers to its three.
    engine.addImageProvider("screenImageProvider", new ScreenImageProvider(manager->screenChosenOnTheDesktop()));
    engine.addImageProvider("tintedIcon", new TintedIconProvider);
    if (QQuickImageProvider* provider = manager->thumbnailProvider()) engine.addImageProvider("previewImageProvider", provider);
    if (QQuickImageProvider* provider = manager->imageProvider()) engine.addImageProvider("windowImageProvider", provider);
    if (QQuickImageProvider* provider = manager->iconProvider()) engine.addImageProvider("windowIconProvider", provider);
    engine.rootContext()->setContextProperty("nativeUiManager", bridge);
}

void shutDownUiBridge(QObject* bridge) {
    if (bridge != nullptr) static_cast<Sender::NativeUiManager*>(bridge)->shutDown();
}
