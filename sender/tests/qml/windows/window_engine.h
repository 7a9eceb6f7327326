// An engine set up the way the state machine's on-demand windows expect their surroundings: the main
// window's ratios as "mainWindow", the font loaders by their ids, a recording stand-in for the state
// machine as "smManager", which also stands in as "nativeUiManager". Nothing is connected to the
// engine's quit, so a window's quit request is only counted.
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <memory>

namespace sendertest {

class WindowEngine {
public:
    // recordingMachineQml: the file of the state machine's stand-in (RecordingMachine.qml).
    explicit WindowEngine(const QString& recordingMachineQml);
    ~WindowEngine();

    QQmlEngine& engine() { return *mEngine; }
    // Null with the component's errors in `error` when the window cannot be made. The window is
    // owned by the script side, as the state machine's createObject(null) leaves it.
    QQuickWindow* createWindow(const QString& resourceFile, QString* error = nullptr);

    void setAnswers(const QVariantMap& answers);
    void clearCalls();
    QStringList callNames();
    int quitRequests() const { return mQuitRequests; }

private:
    std::unique_ptr<QQmlEngine> mEngine;
    QObject* mMachine = nullptr;
    int mQuitRequests = 0;
};

}  // namespace sendertest
