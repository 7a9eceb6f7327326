#pragma once
// The seam between start-up and the UI bridge, so that start-up links against the real bridge in the
// application and against a small stand-in in its own tests.
class QObject;
class QQmlApplicationEngine;

// Creates the UI bridge (the application's `Sender::NativeUiManager`, never deleted).
QObject* createUiBridge();
// Hands the engine the image providers ("screenImageProvider", "previewImageProvider",
// "windowImageProvider", "windowIconProvider"), which it takes over, and sets the root context's
// "nativeUiManager" to the bridge.
void attachUiBridge(QQmlApplicationEngine& engine, QObject* bridge);
// Once the event loop has ended, while the engine still stands: the bridge closes and stops every
// thread of its own (none writes into the engine's providers or the log afterwards).
void shutDownUiBridge(QObject* bridge);
