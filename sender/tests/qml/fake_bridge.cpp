/*
 * Implements a bridge that does no real work: each invokable method records its call and, if it
 * returns something, gives the answer a test has set or a default. The macros write these methods,
 * which all go through record, and through answer when they have a result. FakeBridgeControl is
 * the test's side: it filters the one list of recorded calls into different views, sets answers
 * and emits the bridge's signals by name through the meta-object. Log capture is separate and
 * global to the process, with its lines shared by all control objects and guarded by a mutex.
 */
#include "fake_bridge.h"

#include <QJSEngine>
#include <QMetaMethod>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace sendertest {

namespace {

// Guards gLogLines, since Qt may call the message handler from whichever thread logs. It is not
// recursive, so a function that holds it must not call another one here that takes it.
QMutex gLogMutex;
QStringList gLogLines;
// The handler that was active before captureMessage, to which each message is passed on. It must
// never be captureMessage itself, or the forwarding would not end.
QtMessageHandler gPreviousHandler = nullptr;

// The prefix of a log line. The return after the switch covers a value outside the listed types.
const char* categoryOf(QtMsgType type) {
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "debug";
}

// Keeps the message as a line such as "warning: text" and then hands it to the handler below, so
// capturing does not take messages away from the normal output.
void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    {
        // The inner block frees the mutex before the previous handler runs, so that foreign code
        // is not called with the lock held.
        QMutexLocker lock(&gLogMutex);
        gLogLines.append(QString::fromLatin1(categoryOf(type)) + QStringLiteral(": ") + text);
    }
    if (gPreviousHandler)
        gPreviousHandler(type, context, text);
}

}  // namespace

void installLogCapture() {
    QMutexLocker lock(&gLogMutex);
    // qInstallMessageHandler returns the handler it replaces. When the capture was already on top,
    // that is captureMessage, and storing it would make captureMessage call itself without end;
    // the old gPreviousHandler is kept instead.
    const QtMessageHandler current = qInstallMessageHandler(captureMessage);
    if (current != captureMessage)
        gPreviousHandler = current;
}

FakeBridge::FakeBridge(QObject* parent) : QObject(parent) {
    // The bridge declares authResult and startRemoteStreamingWithUrl with int32_t; QML (and
    // emitSignal) need the name registered.
    qRegisterMetaType<int32_t>("int32_t");
    // The download and network handlers take these enums as arguments, and Qt has to find the
    // types by name when such a method is called through the meta-object.
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    qRegisterMetaType<QNetworkAccessManager::NetworkAccessibility>("QNetworkAccessManager::NetworkAccessibility");
#pragma GCC diagnostic pop
}

// Searches only what FakeBridge adds to QObject, so deleteLater is not found, and neither are the
// test-side functions such as setAnswer, which are not invokable. Signals are passed over because
// they have no answer to give. The name must match exactly, including case.
bool FakeBridge::hasMethod(const QString& name) const {
    const QMetaObject* meta = metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal && QString::fromLatin1(method.name()) == name)
            return true;
    }
    return false;
}

bool FakeBridge::setAnswer(const QString& name, const QJSValue& value) {
    if (!hasMethod(name)) {
        qWarning("FakeBridge: no method %s to answer for", qPrintable(name));
        return false;
    }
    // A second answer for the same name replaces the first.
    mAnswers.insert(name, value);
    return true;
}

// Appends to the one list that calls, constant reads and notes share, so the position in the list
// is the order in time. The note flag keeps its default of false here; only FakeBridge::note sets
// it.
void FakeBridge::record(const char* name, QVariantList args, bool isConstant) {
    mCalls.append(Call{QString::fromLatin1(name), std::move(args), isConstant});
}

// Finds the result of a call in up to three steps: the value set for the name, the result of that
// value if it is a JS function, and the fallback when there is none or it cannot be used. With
// setAnswer("countDeviceList", 3) the method returns 3; without it, the fallback 0.
QVariant FakeBridge::answer(const char* name, const QVariantList& args, const QVariant& fallback) {
    const auto found = mAnswers.constFind(QString::fromLatin1(name));
    if (found == mAnswers.constEnd())
        return fallback;
    QJSValue value = found.value();
    if (value.isCallable()) {
        // mEngine is a QPointer, so it is null both when setEngine was never called and when the
        // engine has since been destroyed. Plain values do not need the engine and still work
        // then.
        if (!mEngine) {
            qWarning("FakeBridge: no engine to call the answer of %s", name);
            return fallback;
        }
        QJSValueList jsArgs;
        for (const QVariant& arg : args)
            jsArgs.append(mEngine->toScriptValue(arg));
        value = value.call(jsArgs);
        // An exception in the JS function comes back as an error value and not as a C++ exception,
        // so a failing answer ends as a warning in the log and the fallback for the caller.
        if (value.isError()) {
            qWarning("FakeBridge: the answer of %s threw: %s", name, qPrintable(value.toString()));
            return fallback;
        }
    }
    QVariant result = value.toVariant();
    // A JS undefined becomes an invalid QVariant, so a function that returns nothing gives the
    // fallback. A function can thus answer for some arguments and leave the others to the default.
    if (!result.isValid())
        return fallback;
    return result;
}

// Records the read with the constant flag, which lets calls and timeline leave it out, and still
// asks for an answer, so a test can override a constant like any other method. ui_STATE_END gives
// 15 unless a test has set something else.
int FakeBridge::constant(const char* name, int value) {
    record(name, {}, true);
    return answer(name, {}, value).toInt();
}

// One line per method: record the call with its arguments, answer what the test set or the default.
#define FAKE_VOID(name, params, ...) \
    void FakeBridge::name params { record(#name, QVariantList{__VA_ARGS__}); }
// The parameter list is passed in its own parentheses, so its commas do not split the macro
// arguments; the bare argument names follow it and are what gets recorded. The text of name is
// also the key for answer, so it agrees with the name in the meta-object. convert is the QVariant
// function that turns the answer into the return type: FAKE_INT(countDeviceList, ()) ends in
// answer(...).toInt(), which makes 0 of something that is not a number.
#define FAKE_RETURN(type, convert, fallback, name, params, ...)               \
    type FakeBridge::name params {                                            \
        const QVariantList args{__VA_ARGS__};                                 \
        record(#name, args);                                                  \
        return answer(#name, args, QVariant::fromValue(fallback)).convert(); \
    }
// Short forms for the common return types, with false, 0, an empty string or an empty list as
// default. A method with another default, such as open with true, uses FAKE_RETURN directly.
#define FAKE_BOOL(name, params, ...) FAKE_RETURN(bool, toBool, false, name, params, __VA_ARGS__)
#define FAKE_INT(name, params, ...) FAKE_RETURN(int, toInt, 0, name, params, __VA_ARGS__)
#define FAKE_STRING(name, params, ...) FAKE_RETURN(QString, toString, QString(), name, params, __VA_ARGS__)
#define FAKE_LIST(name, params, ...) FAKE_RETURN(QStringList, toStringList, QStringList(), name, params, __VA_ARGS__)
// Unlike FAKE_INT, this marks the call as a constant read, so it does not show up in calls,
// callNames or timeline.
#define FAKE_CONSTANT(name, value) \
    int FakeBridge::name() { return constant(#name, value); }

// UI bridge core
FAKE_RETURN(bool, toBool, true, open, ())
FAKE_RETURN(bool, toBool, true, close, ())
FAKE_VOID(stateChangeNotify, (int state), state)
FAKE_CONSTANT(ui_STATE_INIT, 0)
FAKE_CONSTANT(ui_STATE_START_DEVICE_DISCOVERY, 1)
FAKE_CONSTANT(ui_STATE_WAIT_CONNECT, 2)
FAKE_CONSTANT(ui_STATE_CONNECTING, 3)
FAKE_CONSTANT(ui_STATE_CONNECT_FAIL, 4)
FAKE_CONSTANT(ui_STATE_WAIT_INPUT_LOGIN_CODE, 5)
FAKE_CONSTANT(ui_STATE_WAIT_START_STREAMING, 6)
FAKE_CONSTANT(ui_STATE_STREAMING_STARTING, 7)
FAKE_CONSTANT(ui_STATE_STREAMING_STARTED, 8)
FAKE_CONSTANT(ui_STATE_STREAMING_PAUSED, 9)
FAKE_CONSTANT(ui_STATE_WAIT_MODERATOR_PASSWORD, 10)
FAKE_CONSTANT(ui_STATE_MODERATION, 11)
FAKE_CONSTANT(ui_STATE_MODERATION_STREAMING_STARTING, 12)
FAKE_CONSTANT(ui_STATE_MODERATION_STREAMING_STARTED, 13)
FAKE_CONSTANT(ui_STATE_MODERATION_STREAMING_PAUSED, 14)
FAKE_CONSTANT(ui_STATE_END, 15)
FAKE_RETURN(QString, toString, QStringLiteral("1.2.7"), getVersion, ())
FAKE_STRING(getUserName, ())
FAKE_VOID(resetPermission, ())
FAKE_INT(getModeratorClientID, ())
FAKE_STRING(getModeratorName, ())

// receiver feature flags
FAKE_BOOL(getWindowProjectionEnabled, ())
FAKE_BOOL(getModerationEnabled, ())
FAKE_INT(getMinAdminPasswdLength, ())
FAKE_INT(getMaxAdminPasswdLength, ())
FAKE_BOOL(getRemoteViewEnabled, ())
FAKE_BOOL(getAdvRemoteViewEnabled, ())
FAKE_BOOL(getRemoteViewAnnotationEnabled, ())
FAKE_BOOL(getStreamingAnnotationEnabled, ())
FAKE_BOOL(getSmartLaserPointerEnabled, ())

// discovery and connection
FAKE_VOID(startDeviceDiscovery, ())
FAKE_VOID(stopDeviceDiscovery, ())
FAKE_VOID(queryDeviceList, ())
FAKE_VOID(enableDeviceDiscoveryQuickReportModeOnce, ())
FAKE_VOID(forceCleanAllDeviceList, ())
FAKE_INT(countDeviceList, ())
FAKE_LIST(getDevice, (int num), num)
FAKE_VOID(connectByIP, (QString address), address)
FAKE_VOID(connectByDeviceDiscovery, (QString wifi_ip, QString mdns_ip, QString host_name, QString ssid), wifi_ip,
          mdns_ip, host_name, ssid)
FAKE_VOID(disconnect, ())
FAKE_VOID(sendLoginCode, (QString code), code)
FAKE_STRING(getWiFiSSID, ())
FAKE_VOID(setUserName, (QString user_name), user_name)

// streaming and session events
FAKE_VOID(startStreaming, (int type, int windowId), type, windowId)
FAKE_VOID(stopStreaming, ())
FAKE_VOID(pauseStreaming, ())
FAKE_VOID(resumeStreaming, ())
FAKE_VOID(muteStreaming, ())
FAKE_VOID(unmuteStreaming, ())
FAKE_BOOL(getAudioState, ())
FAKE_BOOL(isAudioControlEnabled, ())
FAKE_VOID(fullScreenStreaming, ())
FAKE_VOID(splitScreenStreaming, ())
FAKE_VOID(forceSplitScreenStreaming, ())
FAKE_BOOL(isFullScreen, ())
FAKE_BOOL(getStreamingState, ())
FAKE_VOID(startRemoteStreaming, ())
FAKE_VOID(stopRemoteStreaming, ())
FAKE_VOID(closeRemoteStreaming, ())
FAKE_VOID(openRemoteControl, ())
FAKE_VOID(closeRemoteControl, ())
FAKE_VOID(setupRemoteControl, (bool keyboard, bool mouse, bool touch), keyboard, mouse, touch)
FAKE_VOID(audioTimeoutTask, ())
FAKE_VOID(requestNetworkStatsTask, ())

// moderation
FAKE_BOOL(isOpenModeModeration, ())
FAKE_VOID(requestoderatorRoleModeration, (QString code), code)
FAKE_VOID(releaseModeratorRoleModeration, ())
FAKE_VOID(forceCleanAllModerationList, ())
FAKE_VOID(refreshPresenterListModeration, ())
FAKE_VOID(controlPresenterModeration,
          (int presenterId, int sessionId, int control, int fullscreen, int location, int permission), presenterId,
          sessionId, control, fullscreen, location, permission)
FAKE_BOOL(getModuleStateModeration, ())
FAKE_VOID(changePasswordModeration, (QString newpassword), newpassword)
FAKE_INT(countModerationList, ())
FAKE_LIST(getModerationList, (int index), index)
FAKE_INT(countModerationPlayingList, ())
FAKE_LIST(getModerationPlayingList, (int index), index)
FAKE_CONSTANT(ui_MODERATION_CONTROL_PAUSE, 0)
FAKE_CONSTANT(ui_MODERATION_CONTROL_RESUME, 1)
FAKE_CONSTANT(ui_MODERATION_CONTROL_MUTE, 2)
FAKE_CONSTANT(ui_MODERATION_CONTROL_UNMUTE, 3)
FAKE_CONSTANT(ui_MODERATION_CONTROL_START, 4)
FAKE_CONSTANT(ui_MODERATION_CONTROL_STOP, 5)
FAKE_CONSTANT(ui_MODERATION_CONTROL_DISCONNECT, 6)
FAKE_CONSTANT(ui_MODERATION_CONTROL_DISCONNECT_ALL, 7)
FAKE_CONSTANT(ui_MODERATION_CONTROL_THUMBNAL, 8)
FAKE_CONSTANT(ui_MODERATION_CONTROL_LOCK, 9)
FAKE_CONSTANT(ui_MODERATION_CONTROL_UNLOCK, 10)
FAKE_CONSTANT(ui_MODERATION_CONTROL_NONE, 11)
FAKE_VOID(requestModerationThumbnailTask, ())

// laser pointer and annotation
FAKE_VOID(startLaserPointer, ())
FAKE_VOID(stopLaserPointer, ())
FAKE_VOID(controlLaserPointer, (float x, float y), x, y)
FAKE_VOID(pauseResumeLaserPointer, (bool paused), paused)
FAKE_VOID(hideShowLaserPointer, (bool hidden), hidden)
FAKE_VOID(startLocalLaserPointer, ())
FAKE_VOID(stopLocalLaserPointer, ())
FAKE_VOID(hideCursor, ())
FAKE_VOID(unhideCursor, ())
FAKE_VOID(startRemoteAnnotation, ())
FAKE_VOID(stopRemoteAnnotation, ())
FAKE_VOID(setupRemoteAnnotation, (int paintSize, int color), paintSize, color)
FAKE_VOID(drawRemoteAnnotation, (float x, float y, int action), x, y, action)
FAKE_VOID(eraseRemoteAnnotation, (float x, float y, int action), x, y, action)
FAKE_VOID(startSLRemoteAnnotation, ())
FAKE_VOID(stopSLRemoteAnnotation, ())
FAKE_VOID(setupSLRemoteAnnotationCanvas, (int paintSize, int color), paintSize, color)
FAKE_VOID(drawSLRemoteAnnotation, (float x, float y, int action), x, y, action)
FAKE_VOID(eraseSLRemoteAnnotation, (float x, float y, int action), x, y, action)
FAKE_VOID(clearSLRemoteAnnotation, ())
FAKE_VOID(triggerAnnotation, ())
FAKE_VOID(exitAnnotation, ())
FAKE_BOOL(transparentWindowsShowBlack, ())
FAKE_BOOL(windowOnScreen, (QObject* window), QVariant::fromValue(window))

// window list
FAKE_VOID(getPlatformWindowListInfo, ())
FAKE_INT(countWindowList, ())
FAKE_LIST(getWindowList, (int index), index)
FAKE_VOID(forceCleanWindowList, ())
FAKE_VOID(getWindowBound, (int windowId), windowId)
FAKE_BOOL(isWindow, (int windowid), windowid)
FAKE_CONSTANT(portalWindowId, 0x7ffffff0)
FAKE_BOOL(screenChosenOnTheDesktop, ())
FAKE_VOID(startUpdateWindow, ())
FAKE_VOID(stopUpdateWindow, ())

// update check
FAKE_VOID(startCheckNewSWVersion, ())
FAKE_BOOL(isHaveNewVersion, ())
FAKE_VOID(startUpgradeSW, (bool launching), launching)
FAKE_RETURN(double, toDouble, 0.0, getDownloadPercentage, ())
FAKE_VOID(overwriteAndRelaunch, ())
FAKE_VOID(downloadXmlFinished, ())
FAKE_VOID(downloadPackageFinished, ())
FAKE_VOID(readFileFromNetwork, ())
FAKE_VOID(downloadProgress, (qlonglong bytesRead, qlonglong totalBytes), bytesRead, totalBytes)
FAKE_VOID(downloadXMLErrorOccurred, (QNetworkReply::NetworkError errCode), static_cast<int>(errCode))
FAKE_VOID(downloadPackageErrorOccurred, (QNetworkReply::NetworkError errCode), static_cast<int>(errCode))
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
FAKE_VOID(networkStatusChanged, (QNetworkAccessManager::NetworkAccessibility netAcc), static_cast<int>(netAcc))
#pragma GCC diagnostic pop

// permissions, drivers and desktop services
FAKE_BOOL(isScreenRecordingPermitted, ())
FAKE_BOOL(isMicrophonePermitted, ())
FAKE_VOID(askMicrophonePermission, ())
FAKE_VOID(askScreenRecordingPermission, ())
FAKE_BOOL(isAudioDriverInstalled, ())
FAKE_BOOL(isCameraDriverInstalled, ())
FAKE_VOID(installAllDriver, ())
FAKE_VOID(installAudioDriver, ())
FAKE_VOID(installCameraDriver, ())
FAKE_INT(getDockHOffset, ())
FAKE_INT(getDockVOffset, ())
FAKE_VOID(openFilePath, (QString path), path)
FAKE_VOID(captureAndSave, (int windowid, QString path), windowid, path)
FAKE_STRING(getHomeDirectory, ())
FAKE_STRING(getPicturesDirectory, ())

// analytics events
FAKE_VOID(REMOTE_VIEW_SCREENSHOT_event, ())
FAKE_VOID(REMOTE_VIEW_SAVE_event, ())
FAKE_VOID(SETTINGS_ONLINE_USER_MANUAL_event, ())
FAKE_VOID(MODERATOR_MIRROR_event, ())
FAKE_VOID(MODERATOR_DRAG_AND_DROP_event, ())
FAKE_VOID(MODERATOR_STOP_event, ())
FAKE_VOID(MODERATOR_STOP_All_event, ())
FAKE_VOID(MODERATOR_REMOVE_event, ())
FAKE_VOID(MODERATOR_DISCONNECT_ALL_event, ())
FAKE_VOID(MODERATOR_PERMISSION_PROJECTION_ENABLE_event, ())
FAKE_VOID(MODERATOR_PERMISSION_PROJECTION_DISABLE_event, ())
FAKE_VOID(MODERATOR_PERMISSION_AUDIO_ENABLE_event, ())
FAKE_VOID(MODERATOR_PERMISSION_AUDIO_DISABLE_event, ())
FAKE_VOID(MODERATOR_PERMISSION_REMOTE_VIEW_ENABLE_event, ())
FAKE_VOID(MODERATOR_PERMISSION_REMOTE_VIEW_DISABLE_event, ())
FAKE_VOID(MODERATOR_PERMISSION_SCREEEN_CONTROL_ENABLE_event, ())
FAKE_VOID(MODERATOR_PERMISSION_SCREEEN_CONTROL_DISABLE_event, ())
FAKE_VOID(MODERATOR_PERMISSION_SMART_CONTROL_ENABLE_event, ())
FAKE_VOID(MODERATOR_PERMISSION_SMART_CONTROL_DISABLE_event, ())
FAKE_VOID(MIRROR_ANNOTATION_event, ())
FAKE_VOID(MIRROR_LASER_POINTER_event, ())
FAKE_VOID(MIRROR_ANNOTATION_PEN_event, ())
FAKE_VOID(MIRROR_ANNOTATION_ERASER_event, ())
FAKE_VOID(MIRROR_ANNOTATION_SAVE_event, ())

FakeBridgeControl::FakeBridgeControl(FakeBridge* bridge, QObject* parent) : QObject(parent), mBridge(bridge) {}

namespace {

// The four views of the shared list. After open(), ui_STATE_INIT() and a note "shown",
// isBridgeCall keeps open, isRecordedCall keeps open and ui_STATE_INIT, isNote keeps shown, and
// isTimelineEntry keeps open and shown.
bool isBridgeCall(const FakeBridge::Call& call) { return !call.constant && !call.note; }
bool isRecordedCall(const FakeBridge::Call& call) { return !call.note; }
bool isNote(const FakeBridge::Call& call) { return call.note; }
bool isTimelineEntry(const FakeBridge::Call& call) { return !call.constant; }

// Builds maps because QML reads a QVariantMap as a plain object with name and args, whereas it
// knows nothing of the Call struct. The order of the list is kept.
template <typename Keep>
QVariantList asMaps(const QVector<FakeBridge::Call>& recorded, Keep keep) {
    QVariantList result;
    for (const auto& call : recorded)
        if (keep(call))
            result.append(QVariantMap{{QStringLiteral("name"), call.name}, {QStringLiteral("args"), call.args}});
    return result;
}

template <typename Keep>
QStringList namesOf(const QVector<FakeBridge::Call>& recorded, Keep keep) {
    QStringList result;
    for (const auto& call : recorded)
        if (keep(call))
            result.append(call.name);
    return result;
}

}  // namespace

QVariantList FakeBridgeControl::calls() const { return asMaps(mBridge->recordedCalls(), isBridgeCall); }

QStringList FakeBridgeControl::callNames() const { return namesOf(mBridge->recordedCalls(), isBridgeCall); }

QVariantList FakeBridgeControl::allCalls() const { return asMaps(mBridge->recordedCalls(), isRecordedCall); }

// Counts through isRecordedCall, so a note that happens to have the same name as a bridge method
// is not counted.
int FakeBridgeControl::callCount(const QString& name) const {
    return int(namesOf(mBridge->recordedCalls(), isRecordedCall).count(name));
}

// Goes from the newest entry backwards and stops at the first match, passing over notes. A method
// without arguments also gives an empty list, so use callCount to tell whether it was called at
// all.
QVariantList FakeBridgeControl::lastArgs(const QString& name) const {
    const auto& recorded = mBridge->recordedCalls();
    for (auto it = recorded.crbegin(); it != recorded.crend(); ++it)
        if (isRecordedCall(*it) && it->name == name)
            return it->args;
    return {};
}

// Goes into the same list as the bridge calls, which is what lets timeline show the order between
// the two.
void FakeBridgeControl::note(const QString& name, const QVariantList& args) { mBridge->note(name, args); }

QVariantList FakeBridgeControl::notes() const { return asMaps(mBridge->recordedCalls(), isNote); }

QStringList FakeBridgeControl::noteNames() const { return namesOf(mBridge->recordedCalls(), isNote); }

QStringList FakeBridgeControl::timeline() const { return namesOf(mBridge->recordedCalls(), isTimelineEntry); }

// Notes go as well, since they are in the same list; answers and log lines stay.
void FakeBridgeControl::clearCalls() { mBridge->clearCalls(); }

bool FakeBridgeControl::setAnswer(const QString& name, const QJSValue& value) { return mBridge->setAnswer(name, value); }

void FakeBridgeControl::clearAnswers() { mBridge->clearAnswers(); }

// Looks the signal up by name, converts the arguments one by one and invokes it. Nothing is
// emitted unless the count fits and each argument converts. The first signal of that name decides:
// if its count differs, the search does not go on to another one.
bool FakeBridgeControl::emitSignal(const QString& name, const QVariantList& args) {
    const QMetaObject* meta = mBridge->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || QString::fromLatin1(method.name()) != name)
            continue;
        if (method.parameterCount() != args.size()) {
            qWarning("FakeBridge: signal %s takes %d arguments, %d given", qPrintable(name), method.parameterCount(),
                     int(args.size()));
            return false;
        }
        // A copy, because convert changes a value in place and args is const. It must also live
        // until invoke returns, as generic only holds pointers into it.
        QVector<QVariant> converted(args.begin(), args.end());
        // Entries left unfilled are empty arguments, which invoke takes as the end of the list;
        // ten is the number of arguments it accepts.
        QGenericArgument generic[10];
        const QList<QByteArray> typeNames = method.parameterTypes();
        for (int p = 0; p < converted.size(); ++p) {
            const int type = method.parameterType(p);
            // The type is unknown when its name is not registered with Qt, which is why the
            // constructor registers int32_t for authResult. The test comes first so that convert
            // is not tried with an unknown type.
            if (type == QMetaType::UnknownType || !converted[p].convert(type)) {
                qWarning("FakeBridge: argument %d of %s does not convert to %s", p, qPrintable(name),
                         typeNames[p].constData());
                return false;
            }
            // The pointer is taken after the conversion, since convert may replace the stored
            // value, and the vector is not resized afterwards.
            generic[p] = QGenericArgument(typeNames[p].constData(), converted[p].constData());
        }
        // A direct connection emits the signal at once in the calling thread, so directly
        // connected handlers have finished when emitSignal returns and a test can check their
        // effect on the next line.
        return method.invoke(mBridge, Qt::DirectConnection, generic[0], generic[1], generic[2], generic[3],
                             generic[4], generic[5], generic[6], generic[7], generic[8], generic[9]);
    }
    qWarning("FakeBridge: no signal %s", qPrintable(name));
    return false;
}

namespace {

// Compares the kind with wantSignals, so one loop serves both lists: with false it gives slots and
// invokable methods, the constants among them. QObject's own members are left out, and an
// overloaded name would appear once per overload.
QStringList methodNamesOf(const QMetaObject* meta, bool wantSignals) {
    QStringList names;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if ((method.methodType() == QMetaMethod::Signal) == wantSignals)
            names.append(QString::fromLatin1(method.name()));
    }
    return names;
}

}  // namespace

QStringList FakeBridgeControl::signalNames() const { return methodNamesOf(mBridge->metaObject(), true); }

QStringList FakeBridgeControl::methodNames() const { return methodNamesOf(mBridge->metaObject(), false); }

// Returns a copy made under the lock, so lines logged later do not change the list the caller
// holds.
QStringList FakeBridgeControl::logLines() const {
    QMutexLocker lock(&gLogMutex);
    return gLogLines;
}

void FakeBridgeControl::clearLog() {
    // Has to come before the lock below, because installLogCapture takes the same mutex and would
    // wait for itself.
    installLogCapture();
    QMutexLocker lock(&gLogMutex);
    gLogLines.clear();
}

// Brings the fake back to its defaults between tests. The engine set on the bridge is kept, and
// clearLog also puts the log capture back on top.
void FakeBridgeControl::reset() {
    clearCalls();
    clearAnswers();
    clearLog();
}

}  // namespace sendertest
