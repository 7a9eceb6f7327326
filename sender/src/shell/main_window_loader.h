#pragma once

#include <QUrl>

class QQmlApplicationEngine;

namespace senderui {

// Loads the main window into the engine as QQmlApplicationEngine::load would, but while the event
// loop runs: the document is compiled on the engine's loader thread and the window is made in slices
// of a few milliseconds between events, so the main thread is never held for the whole of it (making
// every page at once held it for a quarter of a second, most of it laying out text). Returns at once.
//
// As with load, the engine's objectCreated signal is emitted when the window has been made (after
// its Component.onCompleted) or, with a null object, when the document fails; the window is deleted
// when the application's event loop ends, before the engine goes. The engine's incubation controller
// is the one that makes the window in slices; it serves every later asynchronous creation too.
void loadMainWindow(QQmlApplicationEngine& engine, const QUrl& url);

}  // namespace senderui
