// A stand-in for the UI bridge that the QML tests publish as "nativeUiManager": the same invokable
// methods, constants, slots and signals (names and argument types), with no native work behind them.
// Every call is recorded; non-void methods answer what the test set (a value, or a JS function of the
// call's arguments) and otherwise a fixed default. The test drives it through FakeBridgeControl,
// published as "fakeBridge", so the bridge's own meta-object carries only the bridge's interface and
// can be compared with the real one (bridge_interface.h).
#pragma once

#include <QJSEngine>
#include <QJSValue>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cstdint>



namespace sendertest {

class FakeBridge : public QObject {
    Q_OBJECT

public:
    enum Position { MODERATION_POSITION_0 = 0, MODERATION_POSITION_1, MODERATION_POSITION_2, MODERATION_POSITION_3 };
    Q_ENUM(Position)
    enum Focus { FOCUS_FALSE = 0, FOCUS_TRUE = 1, FOCUS_NONE = 2 };
    Q_ENUM(Focus)

    struct Call {
        QString name;
        QVariantList args;
        bool constant = false;  // a UI-state or moderation-control constant was read
        bool note = false;      // not a bridge call: a stand-in page or window noted one of its own
    };

    explicit FakeBridge(QObject* parent = nullptr);

    // Test side; FakeBridgeControl forwards to these.
    void setEngine(QJSEngine* engine) { mEngine = engine; }
    const QVector<Call>& recordedCalls() const { return mCalls; }
    void clearCalls() { mCalls.clear(); }
    void note(const QString& name, const QVariantList& args) { mCalls.append(Call{name, args, false, true}); }
    // False when the bridge has no invokable of that name (a misspelt answer would never be asked for).
    bool setAnswer(const QString& name, const QJSValue& value);
    void clearAnswers() { mAnswers.clear(); }
    bool hasMethod(const QString& name) const;

    // --- UI bridge core ---
    Q_INVOKABLE bool open();
    Q_INVOKABLE bool close();
    Q_INVOKABLE void stateChangeNotify(int state);
    Q_INVOKABLE int ui_STATE_INIT();
    Q_INVOKABLE int ui_STATE_START_DEVICE_DISCOVERY();
    Q_INVOKABLE int ui_STATE_WAIT_CONNECT();
    Q_INVOKABLE int ui_STATE_CONNECTING();
    Q_INVOKABLE int ui_STATE_CONNECT_FAIL();
    Q_INVOKABLE int ui_STATE_WAIT_INPUT_LOGIN_CODE();
    Q_INVOKABLE int ui_STATE_WAIT_START_STREAMING();
    Q_INVOKABLE int ui_STATE_STREAMING_STARTING();
    Q_INVOKABLE int ui_STATE_STREAMING_STARTED();
    Q_INVOKABLE int ui_STATE_STREAMING_PAUSED();
    Q_INVOKABLE int ui_STATE_WAIT_MODERATOR_PASSWORD();
    Q_INVOKABLE int ui_STATE_MODERATION();
    Q_INVOKABLE int ui_STATE_MODERATION_STREAMING_STARTING();
    Q_INVOKABLE int ui_STATE_MODERATION_STREAMING_STARTED();
    Q_INVOKABLE int ui_STATE_MODERATION_STREAMING_PAUSED();
    Q_INVOKABLE int ui_STATE_END();
    Q_INVOKABLE QString getVersion();
    Q_INVOKABLE QString getUserName();
    Q_INVOKABLE void resetPermission();
    Q_INVOKABLE int getModeratorClientID();
    Q_INVOKABLE QString getModeratorName();

    // --- receiver feature flags ---
    Q_INVOKABLE bool getWindowProjectionEnabled();
    Q_INVOKABLE bool getModerationEnabled();
    Q_INVOKABLE int getMinAdminPasswdLength();
    Q_INVOKABLE int getMaxAdminPasswdLength();
    Q_INVOKABLE bool getRemoteViewEnabled();
    Q_INVOKABLE bool getAdvRemoteViewEnabled();
    Q_INVOKABLE bool getRemoteViewAnnotationEnabled();
    Q_INVOKABLE bool getStreamingAnnotationEnabled();
    Q_INVOKABLE bool getSmartLaserPointerEnabled();

    // --- discovery and connection ---
    Q_INVOKABLE void startDeviceDiscovery();
    Q_INVOKABLE void stopDeviceDiscovery();
    Q_INVOKABLE void queryDeviceList();
    Q_INVOKABLE void enableDeviceDiscoveryQuickReportModeOnce();
    Q_INVOKABLE void forceCleanAllDeviceList();
    Q_INVOKABLE int countDeviceList();
    Q_INVOKABLE QStringList getDevice(int num);
    Q_INVOKABLE void connectByIP(QString address);
    Q_INVOKABLE void connectByDeviceDiscovery(QString wifi_ip, QString mdns_ip, QString host_name, QString ssid);
    Q_INVOKABLE void disconnect();
    Q_INVOKABLE void sendLoginCode(QString code);
    Q_INVOKABLE QString getWiFiSSID();
    Q_INVOKABLE void setUserName(QString user_name);

    // --- streaming and session events ---
    Q_INVOKABLE void startStreaming(int type, int windowId);
    Q_INVOKABLE void stopStreaming();
    Q_INVOKABLE void pauseStreaming();
    Q_INVOKABLE void resumeStreaming();
    Q_INVOKABLE void muteStreaming();
    Q_INVOKABLE void unmuteStreaming();
    Q_INVOKABLE bool getAudioState();
    Q_INVOKABLE bool isAudioControlEnabled();
    Q_INVOKABLE void fullScreenStreaming();
    Q_INVOKABLE void splitScreenStreaming();
    Q_INVOKABLE void forceSplitScreenStreaming();
    Q_INVOKABLE bool isFullScreen();
    Q_INVOKABLE bool getStreamingState();
    Q_INVOKABLE void startRemoteStreaming();
    Q_INVOKABLE void stopRemoteStreaming();
    Q_INVOKABLE void closeRemoteStreaming();
    Q_INVOKABLE void openRemoteControl();
    Q_INVOKABLE void closeRemoteControl();
    Q_INVOKABLE void setupRemoteControl(bool keyboard, bool mouse, bool touch);

    // --- moderation ---
    Q_INVOKABLE bool isOpenModeModeration();
    Q_INVOKABLE void requestoderatorRoleModeration(QString code);
    Q_INVOKABLE void releaseModeratorRoleModeration();
    Q_INVOKABLE void forceCleanAllModerationList();
    Q_INVOKABLE void refreshPresenterListModeration();
    Q_INVOKABLE void controlPresenterModeration(int presenterId, int sessionId, int control, int fullscreen,
                                                int location, int permission);
    Q_INVOKABLE bool getModuleStateModeration();
    Q_INVOKABLE void changePasswordModeration(QString newpassword);
    Q_INVOKABLE int countModerationList();
    Q_INVOKABLE QStringList getModerationList(int index);
    Q_INVOKABLE int countModerationPlayingList();
    Q_INVOKABLE QStringList getModerationPlayingList(int index);
    Q_INVOKABLE int ui_MODERATION_CONTROL_PAUSE();
    Q_INVOKABLE int ui_MODERATION_CONTROL_RESUME();
    Q_INVOKABLE int ui_MODERATION_CONTROL_MUTE();
    Q_INVOKABLE int ui_MODERATION_CONTROL_UNMUTE();
    Q_INVOKABLE int ui_MODERATION_CONTROL_START();
    Q_INVOKABLE int ui_MODERATION_CONTROL_STOP();
    Q_INVOKABLE int ui_MODERATION_CONTROL_DISCONNECT();
    Q_INVOKABLE int ui_MODERATION_CONTROL_DISCONNECT_ALL();
    Q_INVOKABLE int ui_MODERATION_CONTROL_THUMBNAL();
    Q_INVOKABLE int ui_MODERATION_CONTROL_LOCK();
    Q_INVOKABLE int ui_MODERATION_CONTROL_UNLOCK();
    Q_INVOKABLE int ui_MODERATION_CONTROL_NONE();

    // --- laser pointer and annotation ---
    Q_INVOKABLE void startLaserPointer();
    Q_INVOKABLE void stopLaserPointer();
    Q_INVOKABLE void controlLaserPointer(float x, float y);
    Q_INVOKABLE void pauseResumeLaserPointer(bool paused);
    Q_INVOKABLE void hideShowLaserPointer(bool hidden);
    Q_INVOKABLE void startLocalLaserPointer();
    Q_INVOKABLE void stopLocalLaserPointer();
    Q_INVOKABLE void hideCursor();
    Q_INVOKABLE void unhideCursor();
    Q_INVOKABLE void startRemoteAnnotation();
    Q_INVOKABLE void stopRemoteAnnotation();
    Q_INVOKABLE void setupRemoteAnnotation(int paintSize, int color);
    Q_INVOKABLE void drawRemoteAnnotation(float x, float y, int action);
    Q_INVOKABLE void eraseRemoteAnnotation(float x, float y, int action);
    Q_INVOKABLE void startSLRemoteAnnotation();
    Q_INVOKABLE void stopSLRemoteAnnotation();
    Q_INVOKABLE void setupSLRemoteAnnotationCanvas(int paintSize, int color);
    Q_INVOKABLE void drawSLRemoteAnnotation(float x, float y, int action);
    Q_INVOKABLE void eraseSLRemoteAnnotation(float x, float y, int action);
    Q_INVOKABLE void clearSLRemoteAnnotation();
    Q_INVOKABLE void triggerAnnotation();
    Q_INVOKABLE void exitAnnotation();
    Q_INVOKABLE bool transparentWindowsShowBlack();
    Q_INVOKABLE bool windowOnScreen(QObject* window);

    // --- window list ---
    Q_INVOKABLE void getPlatformWindowListInfo();
    Q_INVOKABLE int countWindowList();
    Q_INVOKABLE QStringList getWindowList(int index);
    Q_INVOKABLE void forceCleanWindowList();
    Q_INVOKABLE void getWindowBound(int windowId);
    Q_INVOKABLE bool isWindow(int windowid);
    Q_INVOKABLE int portalWindowId();
    Q_INVOKABLE bool screenChosenOnTheDesktop();
    Q_INVOKABLE void startUpdateWindow();
    Q_INVOKABLE void stopUpdateWindow();

    // --- update check ---
    Q_INVOKABLE void startCheckNewSWVersion();
    Q_INVOKABLE bool isHaveNewVersion();
    Q_INVOKABLE void startUpgradeSW(bool launching);
    Q_INVOKABLE double getDownloadPercentage();
    Q_INVOKABLE void overwriteAndRelaunch();
    Q_INVOKABLE void downloadXmlFinished();
    Q_INVOKABLE void downloadPackageFinished();
    Q_INVOKABLE void readFileFromNetwork();
    Q_INVOKABLE void downloadProgress(qlonglong bytesRead, qlonglong totalBytes);
    Q_INVOKABLE void downloadXMLErrorOccurred(QNetworkReply::NetworkError errCode);
    Q_INVOKABLE void downloadPackageErrorOccurred(QNetworkReply::NetworkError errCode);
// The bridge keeps Qt's deprecated accessibility type in this handler's signature.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Q_INVOKABLE void networkStatusChanged(QNetworkAccessManager::NetworkAccessibility netAcc);
#pragma GCC diagnostic pop

    // --- permissions, drivers and desktop services ---
    Q_INVOKABLE bool isScreenRecordingPermitted();
    Q_INVOKABLE bool isMicrophonePermitted();
    Q_INVOKABLE void askMicrophonePermission();
    Q_INVOKABLE void askScreenRecordingPermission();
    Q_INVOKABLE bool isAudioDriverInstalled();
    Q_INVOKABLE bool isCameraDriverInstalled();
    Q_INVOKABLE void installAllDriver();
    Q_INVOKABLE void installAudioDriver();
    Q_INVOKABLE void installCameraDriver();
    Q_INVOKABLE int getDockHOffset();
    Q_INVOKABLE int getDockVOffset();
    Q_INVOKABLE void openFilePath(QString path);
    Q_INVOKABLE void captureAndSave(int windowid, QString path);
    Q_INVOKABLE QString getHomeDirectory();
    Q_INVOKABLE QString getPicturesDirectory();

    // --- analytics events ---
    Q_INVOKABLE void REMOTE_VIEW_SCREENSHOT_event();
    Q_INVOKABLE void REMOTE_VIEW_SAVE_event();
    Q_INVOKABLE void SETTINGS_ONLINE_USER_MANUAL_event();
    Q_INVOKABLE void MODERATOR_MIRROR_event();
    Q_INVOKABLE void MODERATOR_DRAG_AND_DROP_event();
    Q_INVOKABLE void MODERATOR_STOP_event();
    Q_INVOKABLE void MODERATOR_STOP_All_event();
    Q_INVOKABLE void MODERATOR_REMOVE_event();
    Q_INVOKABLE void MODERATOR_DISCONNECT_ALL_event();
    Q_INVOKABLE void MODERATOR_PERMISSION_PROJECTION_ENABLE_event();
    Q_INVOKABLE void MODERATOR_PERMISSION_PROJECTION_DISABLE_event();
    Q_INVOKABLE void MODERATOR_PERMISSION_AUDIO_ENABLE_event();
    Q_INVOKABLE void MODERATOR_PERMISSION_AUDIO_DISABLE_event();
    Q_INVOKABLE void MODERATOR_PERMISSION_REMOTE_VIEW_ENABLE_event();
    Q_INVOKABLE void MODERATOR_PERMISSION_REMOTE_VIEW_DISABLE_event();
    Q_INVOKABLE void MODERATOR_PERMISSION_SCREEEN_CONTROL_ENABLE_event();
    Q_INVOKABLE void MODERATOR_PERMISSION_SCREEEN_CONTROL_DISABLE_event();
    Q_INVOKABLE void MODERATOR_PERMISSION_SMART_CONTROL_ENABLE_event();
    Q_INVOKABLE void MODERATOR_PERMISSION_SMART_CONTROL_DISABLE_event();
    Q_INVOKABLE void MIRROR_ANNOTATION_event();
    Q_INVOKABLE void MIRROR_LASER_POINTER_event();
    Q_INVOKABLE void MIRROR_ANNOTATION_PEN_event();
    Q_INVOKABLE void MIRROR_ANNOTATION_ERASER_event();
    Q_INVOKABLE void MIRROR_ANNOTATION_SAVE_event();

public slots:
    // Timer slots of the bridge (its timers call them; QML could too).
    void audioTimeoutTask();
    void requestNetworkStatsTask();
    void requestModerationThumbnailTask();

signals:
    // discovery and connection
    void queryDeviceListFinish();
    void connectResult(bool result, bool need_auth, int password_length);
    void disconnectResult(bool result);
    void receiverIdentityChanged(QString address, QString pinFile);
    void wifiDisconnect();
    void wifiConnectChange();
    void authResult(int32_t result);
    void connectionAcceptResult(bool result, QString receiverName);
    void serverLock(bool lock);
    void configUpdated();
    // streaming and session events
    void stopStreamingResult(bool result);
    void startStreamingResult(bool result, bool isShown);
    void desktopNotice(int notice);
    void startStreamingLock();
    void startStreamingConnectionFailed();
    void startStreamingDeclined();
    void pauseStreamingResult(bool result);
    void resumeStreamingResult(bool result);
    void stopStreamingRequest();
    void muteStreamingResult(bool result);
    void unmuteStreamingResult(bool result);
    void muteStreamingRequest();
    void unmuteStreamingRequest();
    void fullScreenStreamingResult(bool result);
    void splitScreenStreamingResult(bool result);
    void streamingCaptureStop();
    void startRemoteStreamingWithUrl(int32_t id, QString url, bool result);
    void stopRemoteStreamingWithUrl(bool result);
    void playRemoteStreamingResult();
    void stopRemoteStreamingResult();
    void startStreamingRequest();
    void poorNetwork();
    void fineNetwork();
    void updateFloatingMode(bool state);
    void alreadyShown(bool shown);
    void openRemoteControlResult(bool result);
    void closeRemoteControlResult(bool result);
    void setupRemoteControlResult(bool result);
    // moderation
    void moderationSettingsResult(bool needAuth, int passwordLength);
    void moderationModeratorResult(bool result);
    void moderationModeratorOccupied();
    void moderationListResult();
    void moderationThumbnails();
    void moderationControlStop();
    void moderationControlPause();
    void moderationControlResume();
    void moderationControlDisconnect();
    void moderationLockRequest(bool lock);
    void moderationLockAudioRequest(bool lock);
    void moderationLockRemoteViewRequest(bool lock);
    void moderationEnableRequest(bool enable);
    // laser pointer and annotation
    void laserPointerResult(bool result, int color);
    void laserPointerEnable(bool enable);
    void remoteAnnotationEnable(bool enable);
    void remoteAnnotationCountEnable(bool available);
    void remoteAnnotationStarted(int pen_color);
    void remoteSLAnnotationResult(bool result);
    // window list
    void windowListUpdate();
    void windowListIconUpdate(int index);
    void windowListImageUpdate(int index);
    void windowBoundUpdate(QRect rec);
    // update check
    void upgradeResultNoInternet();
    void upgradeResultFoundNewVersion(bool optional);
    void upgradeResultServerFail();
    void upgradeResultDownloadFinished();
    void upgradeResultPercentageChanged(int value);
    void upgradeResultDownloadFail();
    void upgradeResultAnnouncements(QString latestVersion, QString announcement);
    // drivers
    void audioDriverInstalled();
    void cameraDriverInstalled();
    void allDriverInstalled();

private:
    void record(const char* name, QVariantList args = {}, bool constant = false);
    // The answer the test set for `name`, or `fallback`.
    QVariant answer(const char* name, const QVariantList& args, const QVariant& fallback);
    int constant(const char* name, int value);

    QPointer<QJSEngine> mEngine;
    QVector<Call> mCalls;
    QMap<QString, QJSValue> mAnswers;
};

// What the QML tests use to steer and inspect the fake, published as "fakeBridge".
class FakeBridgeControl : public QObject {
    Q_OBJECT

public:
    explicit FakeBridgeControl(FakeBridge* bridge, QObject* parent = nullptr);

    // The bridge calls since the last clear, oldest first, as {name, args}; constants and notes left out.
    Q_INVOKABLE QVariantList calls() const;
    // The same, names only.
    Q_INVOKABLE QStringList callNames() const;
    // Every call including the constant reads.
    Q_INVOKABLE QVariantList allCalls() const;
    // How often `name` was called (constants included).
    Q_INVOKABLE int callCount(const QString& name) const;
    // The arguments of the last call of `name` (an empty list when none).
    Q_INVOKABLE QVariantList lastArgs(const QString& name) const;
    Q_INVOKABLE void clearCalls();

    // Stand-in pages and windows note their own calls here, in one timeline with the bridge's.
    Q_INVOKABLE void note(const QString& name, const QVariantList& args = {});
    // The notes since the last clear, as {name, args}, and their names.
    Q_INVOKABLE QVariantList notes() const;
    Q_INVOKABLE QStringList noteNames() const;
    // Bridge calls and notes by name in the order they happened (constants left out).
    Q_INVOKABLE QStringList timeline() const;

    // `value` is what `name` returns from now on; a JS function is called with the call's arguments
    // and its result returned. False (with a warning) when the bridge has no such method.
    Q_INVOKABLE bool setAnswer(const QString& name, const QJSValue& value);
    Q_INVOKABLE void clearAnswers();

    // Emits the bridge's signal `name` with `args` converted to its parameter types. False (with a
    // warning) when there is no such signal, the count differs or an argument does not convert.
    Q_INVOKABLE bool emitSignal(const QString& name, const QVariantList& args = {});
    // Every signal name of the bridge (for tests that go over all of them).
    Q_INVOKABLE QStringList signalNames() const;
    Q_INVOKABLE QStringList methodNames() const;

    // Log lines (qDebug/console.log and the rest) since the last clear, as "category: text".
    Q_INVOKABLE QStringList logLines() const;
    Q_INVOKABLE void clearLog();

    // Calls, answers and log at once.
    Q_INVOKABLE void reset();

private:
    FakeBridge* mBridge;
};

// Puts a message handler on top that keeps every log line for FakeBridgeControl::logLines and passes
// it on to the handler below. The test library installs its own when a run begins, so clearLog (and
// reset) put the capture back on top; safe to call more than once.
void installLogCapture();

}  // namespace sendertest
