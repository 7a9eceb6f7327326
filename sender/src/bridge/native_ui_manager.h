// The one native object the QML pages talk to. It owns the platform controllers, receiver discovery,
// the Wi-Fi manager, the session controller (on a thread of its own), the receiver's feature flags
// and the analytics sender, and turns every callback of those objects into a Qt signal.
//
// The class is split by area into several .cpp files: native_ui_manager.cpp (construction, open,
// close, the UI state), native_ui_manager_connection.cpp (discovery, connecting, log-in),
// native_ui_manager_streaming.cpp (sharing, its events, the network rating), _remote.cpp (remote
// view), _moderation.cpp (moderation and the moderator's thumbnails), _annotation.cpp (laser pointer
// and annotation). Further areas (windows, update, desktop services, the analytics invokables) join
// as files of their own.
//
// Threads: invokables, open, close and the timer slots run on the main thread. Callbacks arrive on
// the threads of the objects below; they emit signals (queued to QML) and hand any change of the
// bridge's own state to the main thread, so that state has one owner.
#pragma once

#include <QObject>

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/analytics_sender.h"
#include "bridge/moderation_thumbnails.h"
#include "bridge/online_check.h"
#include "common/fresh_value.h"
#include "discovery/device_discovery.h"
#include "platform/factories.h"
#include "session/feature_manager.h"
#include "session/session_controller.h"
#include "session/session_data_plane.h"
#include "wifi/wifi_manager.h"

class QQuickImageProvider;
class QThread;
class ImageProvider;

namespace SenderPlatform {
class PortalScreenCast;
}

namespace DataPlaneWebrtc {
class CameraFrameConverter;
}

namespace Sender {

class NativeUiManager : public QObject,
                        public SessionController::SessionControllerCallbackFunctionHandler,
                        public DeviceDiscovery::DeviceDiscoveryCallbackFunctionHandler,
                        public WifiManager::WifiManagerCallback,
                        public SenderPlatform::WindowControlCallback {
    Q_OBJECT
public:
    enum Position { MODERATION_POSITION_0 = 0, MODERATION_POSITION_1 = 1, MODERATION_POSITION_2 = 2, MODERATION_POSITION_3 = 3 };
    Q_ENUM(Position)
    enum Focus { FOCUS_FALSE = 0, FOCUS_TRUE = 1, FOCUS_NONE = 2 };
    Q_ENUM(Focus)

    // The seams of the objects open makes. The defaults are the product's; tests put their own.
    struct Seams {
        // The session controller's data plane; without one the session controller cannot open.
        SessionDataPlaneFactory dataPlane;
        // Where the session controller makes its sources (not owned; null for the provider's).
        SourceMaker* sourceMaker = nullptr;
        // The folder of the receivers' certificate pins; empty for the session controller's own.
        QString sessionSettingsFolder;
        // The Wi-Fi controller; null for the platform factory's.
        std::function<std::unique_ptr<SenderPlatform::WifiDeviceController>()> wifiController;
        // Called with the new Wi-Fi manager right before open calls its open, and again right before
        // its start (first argument false, then true): tests put the manager in a state that refuses.
        std::function<void(WifiManager&, bool beforeStart)> wifiManagerStep;
        // The session controller's connect port.
        int32_t port = 3140;
        // The virtual camera's feed; null for the platform factory's. Set, it replaces the one the
        // constructor made.
        std::function<std::unique_ptr<SenderSystem::CameraController>()> cameraController;
    };

    explicit NativeUiManager(QObject* parent = nullptr,
                             std::chrono::milliseconds analyticsRetryInterval = std::chrono::seconds(10));
    ~NativeUiManager() override;

    // Before open.
    void setSeams(Seams seams);

    // ---- Core ----
    Q_INVOKABLE bool open();
    Q_INVOKABLE bool close();
    Q_INVOKABLE void stateChangeNotify(int state);
    Q_INVOKABLE int ui_STATE_INIT() { return 0; }

    // ---- The receiver's feature flags and the machine's state (native_ui_manager_features.cpp) ----
    Q_INVOKABLE bool getWindowProjectionEnabled();
    Q_INVOKABLE bool getModerationEnabled();
    Q_INVOKABLE int getMinAdminPasswdLength();
    Q_INVOKABLE int getMaxAdminPasswdLength();
    Q_INVOKABLE bool getRemoteViewEnabled();
    Q_INVOKABLE bool getAdvRemoteViewEnabled();
    Q_INVOKABLE bool getRemoteViewAnnotationEnabled();
    Q_INVOKABLE bool getStreamingAnnotationEnabled();
    Q_INVOKABLE bool getSmartLaserPointerEnabled();
    Q_INVOKABLE bool isScreenRecordingPermitted();
    Q_INVOKABLE bool isMicrophonePermitted();
    Q_INVOKABLE bool isAudioDriverInstalled();
    Q_INVOKABLE bool isCameraDriverInstalled();
    Q_INVOKABLE int getDockHOffset();
    Q_INVOKABLE int getDockVOffset();
    Q_INVOKABLE QString getHomeDirectory();
    Q_INVOKABLE QString getPicturesDirectory();
    Q_INVOKABLE int ui_STATE_START_DEVICE_DISCOVERY() { return 1; }
    Q_INVOKABLE int ui_STATE_WAIT_CONNECT() { return 2; }
    Q_INVOKABLE int ui_STATE_CONNECTING() { return 3; }
    Q_INVOKABLE int ui_STATE_CONNECT_FAIL() { return 4; }
    Q_INVOKABLE int ui_STATE_WAIT_INPUT_LOGIN_CODE() { return 5; }
    Q_INVOKABLE int ui_STATE_WAIT_START_STREAMING() { return 6; }
    Q_INVOKABLE int ui_STATE_STREAMING_STARTING() { return 7; }
    Q_INVOKABLE int ui_STATE_STREAMING_STARTED() { return 8; }
    Q_INVOKABLE int ui_STATE_STREAMING_PAUSED() { return 9; }
    Q_INVOKABLE int ui_STATE_WAIT_MODERATOR_PASSWORD() { return 10; }
    Q_INVOKABLE int ui_STATE_MODERATION() { return 11; }
    Q_INVOKABLE int ui_STATE_MODERATION_STREAMING_STARTING() { return 12; }
    Q_INVOKABLE int ui_STATE_MODERATION_STREAMING_STARTED() { return 13; }
    Q_INVOKABLE int ui_STATE_MODERATION_STREAMING_PAUSED() { return 14; }
    Q_INVOKABLE int ui_STATE_END() { return 15; }
    Q_INVOKABLE QString getVersion();
    Q_INVOKABLE QString getUserName();
    Q_INVOKABLE void resetPermission();
    Q_INVOKABLE int getModeratorClientID();
    Q_INVOKABLE QString getModeratorName();

    // ---- Discovery and connection ----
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

    // ---- Streaming ----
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
    // Remote view (native_ui_manager_remote.cpp).
    Q_INVOKABLE void startRemoteStreaming();
    Q_INVOKABLE void stopRemoteStreaming();
    Q_INVOKABLE void closeRemoteStreaming();
    Q_INVOKABLE void openRemoteControl();
    Q_INVOKABLE void closeRemoteControl();
    Q_INVOKABLE void setupRemoteControl(bool keyboard, bool mouse, bool touch);

    // ---- Window list and image providers (native_ui_manager_windows.cpp) ----
    Q_INVOKABLE void getPlatformWindowListInfo();
    Q_INVOKABLE int countWindowList();
    Q_INVOKABLE QStringList getWindowList(int index);
    Q_INVOKABLE void forceCleanWindowList();
    Q_INVOKABLE void getWindowBound(int windowId);
    Q_INVOKABLE bool isWindow(int windowid);
    Q_INVOKABLE void startUpdateWindow();
    Q_INVOKABLE void stopUpdateWindow();
    // Registered with the QML engine by start-up, which then owns them.
    QQuickImageProvider* thumbnailProvider();
    QQuickImageProvider* imageProvider();
    QQuickImageProvider* iconProvider();
    // The bounds windowBoundData reported last.
    QRect windowRect() const;
    // Window controller callbacks (the thread that asked for the listing or the bounds).
    void windowListData(void* data) override;
    void windowIconData(void* data) override;
    void windowImageData(void* data) override;
    void windowBoundData(int windowId, int x, int y, int width, int height) override;

    // ---- Moderation (native_ui_manager_moderation.cpp) ----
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
    Q_INVOKABLE int ui_MODERATION_CONTROL_PAUSE() { return 0; }
    Q_INVOKABLE int ui_MODERATION_CONTROL_RESUME() { return 1; }
    Q_INVOKABLE int ui_MODERATION_CONTROL_MUTE() { return 2; }
    Q_INVOKABLE int ui_MODERATION_CONTROL_UNMUTE() { return 3; }
    Q_INVOKABLE int ui_MODERATION_CONTROL_START() { return 4; }
    Q_INVOKABLE int ui_MODERATION_CONTROL_STOP() { return 5; }
    Q_INVOKABLE int ui_MODERATION_CONTROL_DISCONNECT() { return 6; }
    Q_INVOKABLE int ui_MODERATION_CONTROL_DISCONNECT_ALL() { return 7; }
    Q_INVOKABLE int ui_MODERATION_CONTROL_THUMBNAL() { return 8; }
    Q_INVOKABLE int ui_MODERATION_CONTROL_LOCK() { return 9; }
    Q_INVOKABLE int ui_MODERATION_CONTROL_UNLOCK() { return 10; }
    Q_INVOKABLE int ui_MODERATION_CONTROL_NONE() { return 11; }
    // Where the preview places' pictures go (the preview image provider); set before open. The sink
    // is called on the session and data plane threads, so it guards its own store.
    using PreviewPlaceSink = std::function<void(int place, const QPixmap& picture)>;
    void setPreviewPlaceSink(PreviewPlaceSink sink) { mPreviewPlaceSink = std::move(sink); }
    bool moderationThumbnailTimerActive() const { return mModerationThumbnailTimer && mModerationThumbnailTimer->isActive(); }

    // ---- Laser pointer and annotation (native_ui_manager_annotation.cpp) ----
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
    // True on an X11 desktop without a compositing manager, where the X server draws a transparent
    // window's clear pixels black: the annotation overlay then lays the screen as it was under its
    // strokes. False elsewhere (a Wayland desktop composites; other platforms draw the window alone).
    Q_INVOKABLE bool transparentWindowsShowBlack();
    // Whether one of the application's windows (a QWindow) is still on the screen as the window
    // system shows it: after hide() an X window stays there until the X server and the window manager
    // have taken it off. Elsewhere the window's own visibility.
    Q_INVOKABLE bool windowOnScreen(QObject* window);

    // At the end of the application, before the QML engine goes: close, then the window worker and
    // thread and the analytics thread end. Only the desktop services work afterwards.
    void shutDown();

    // For the tests and diagnostics.
    firebase* analyticsSender() const { return mAnalyticsSender; }
    // Connect, disconnect and set-up workers still running, and the threads kept for them (a
    // worker that has ended is joined when the next one starts, or by close).
    size_t workerCount();
    size_t workerThreadsKept();
    SessionController* sessionController() const { return mSessionController.get(); }
    QThread* sessionThread() const { return mSessionThread; }
    WifiManager* wifiManager() const { return mWifiManager.get(); }
    int uiState() const { return mUiState; }

    // ---- Session controller callbacks (their threads) ----
    void sessionConnectResult(bool result, bool needAuth, int passwordLength) override;
    void sessionDisconnectResult(bool result) override;
    void sessionAuthReslt(int32_t result) override;
    void sessionConnectionAcceptResult(bool result, std::string receiverName) override;
    void sessionConfigSyncResult(std::map<std::string, std::string> config) override;
    void sessionConfigUpdate(std::map<std::string, std::string> config) override;
    void sessionOpenReslt(bool result) override;
    void sessionCloseReslt(bool result) override;
    void sessionStartReslt(bool result, bool isShown) override;
    void sessionStartLock() override;
    void sessionStopReslt(int32_t sessionId, bool result) override;
    void sessionServerLockNotify(bool lock) override;
    void sessionPausedStateNotify() override;
    void sessionPlayingStateNotify() override;
    void sessionStopedStateNotify() override;
    void sessionAudioStateNotify(bool state) override;
    void sessionRequestMute() override;
    void sessionRequestUnmute() override;
    void sessionFullScreenStateNotify() override;
    void sessionSplitScreenStateNotify() override;
    void streamingCaptureStopNotify() override;
    void sessionOpenActionRequest() override;
    void moderationControlStreamingNotify(wcpsourceprovider::ModerationControl control) override;
    void streamingCapturedFrame(void* frame, unsigned long timestamp) override;
    void onUpdateReceiveRTCStats(std::string stats) override;
    void streamingFloatingStateNotifyNotification(bool state) override;
    void onAlreadyShown(bool shown) override;
    void remoteControlRefused() override;
    void sessionReceiverIdentityChanged(std::string address, std::string pinFile) override;
    // Remote view (native_ui_manager_remote.cpp), moderation (native_ui_manager_moderation.cpp), laser
    // pointer and annotation (native_ui_manager_annotation.cpp).
    void remoteSessionStartReslt(int32_t id, QString url, bool result) override;
    void remoteSessionStopReslt(bool result) override;
    void remoteSessionPlayingStateNotify() override;
    void remoteSessionStopStateNotify() override;
    void moderationSettingsNotify(bool openSecurity, int passwordLength) override;
    void moderationRequestModeratorResult(bool result) override;
    void moderationRequestModeratorOccupied() override;
    void moderationThumbnail(std::vector<DataPlaneWebrtc::ThumbnailData> thumbnails) override;
    void moderationLockNotify(bool locked) override;
    void moderationLockAudioNotify(bool locked) override;
    void moderationLockRemoteViewNotify(bool locked) override;
    void moderationListNotify(std::vector<wcpsourceprovider::ModerationClientInfo>* clients) override;
    void moderationDisconnectNotify() override;
    void moderationEnableNotify(bool enabled) override;
    void moderationPasswordChangeNotify(int passwordLength) override;
    void moderationModeratorNameNotify(std::string name) override;
    void laserPointerStartResult(bool result, int color) override;
    void laserPointerState(bool state) override;
    void remoteAnnotationState(bool state) override;
    void remoteAnnotationAvailable(bool available) override;
    void remoteAnnotationStart(int penColor) override;
    void remoteSLAnnotationStartResult(bool result) override;

    // ---- Discovery callbacks ----
    void searchDeviceResult(std::list<std::unique_ptr<DeviceInfo>>* list) override;
    void searchWifiBeaconRequest() override;

    // ---- Wi-Fi manager callbacks ----
    void connectSuccess() override;
    void connectFail() override;
    void disconnectSuccess() override;
    void disconnectFail() override;
    void connectChangeSuccess() override;
    void connectChangeFail() override;
    void getWifiBeaconDataSuccess() override;

    // ==== Desktop services (native_ui_manager_desktop.cpp) and the analytics invokables
    // ==== (native_ui_manager_analytics_events.cpp) ====
public:
    Q_INVOKABLE void askMicrophonePermission();
    Q_INVOKABLE void askScreenRecordingPermission();
    // Each sets up what it can of its virtual device, off the main thread, and emits its signal on
    // the main thread once the attempt is over (whatever its outcome: the log says which).
    Q_INVOKABLE void installAllDriver();
    Q_INVOKABLE void installAudioDriver();
    Q_INVOKABLE void installCameraDriver();
    Q_INVOKABLE void openFilePath(QString path);
    // Returns at once; the picture is taken and saved half a second later (the event loop runs on).
    Q_INVOKABLE void captureAndSave(int windowid, QString path);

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

    // The analytics fragments, as the collection service's reports expect them to the character:
    // an event alone, and one with a single string parameter named like the event.
    static std::string eventFragment(const std::string& name);
    static std::string eventFragment(const std::string& name, const std::string& value);
    // Whole seconds from since to now, truncated, in decimal.
    static std::string elapsedSeconds(std::chrono::system_clock::time_point since,
                                      std::chrono::system_clock::time_point now);

signals:
    void audioDriverInstalled();
    void cameraDriverInstalled();
    void allDriverInstalled();

private:
    void addEventWithValue(const std::string& name, const std::string& value);
    // Adds the virtual audio device on a worker thread, then emits done on the main thread.
    void setUpAudioDriver(void (NativeUiManager::*done)());
    void logCameraDriverSetUp();
    // ==== end of desktop services and analytics invokables ====

public slots:
    void audioTimeoutTask();
    void requestNetworkStatsTask();
    void requestModerationThumbnailTask();

signals:
    // Discovery and connection.
    void queryDeviceListFinish();
    void connectResult(bool result, bool need_auth, int password_length);
    void disconnectResult(bool result);
    // The receiver at the address is not the one connected to at that address before (its
    // certificate is not the one pinned in pinFile, given with "~" for the home folder): nothing was
    // connected. disconnectResult(false) follows.
    void receiverIdentityChanged(QString address, QString pinFile);
    void wifiDisconnect();
    void wifiConnectChange();
    void authResult(int32_t result);
    void connectionAcceptResult(bool result, QString receiverName);
    void serverLock(bool lock);
    void configUpdated();
    // Streaming and session events.
    void startStreamingResult(bool result, bool isShown);
    // Something the desktop does not allow, for the pages to explain (kNotice... below).
    void desktopNotice(int notice);
    void stopStreamingResult(bool result);
    void startStreamingLock();
    // The share's media connection could not be made (or its start not sent): the share was ended.
    void startStreamingConnectionFailed();
    // The desktop gave the share no picture (its dialog cancelled, no portal or a failing one):
    // nothing was opened with the receiver, and a desktopNotice says whatever there is to say.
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
    // Window list.
    void windowListUpdate();
    void windowListIconUpdate(int index);
    void windowListImageUpdate(int index);
    void windowBoundUpdate(QRect rec);

    // Moderation.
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
    // Laser pointer and annotation.
    void laserPointerResult(bool result, int color);
    void laserPointerEnable(bool enable);
    void remoteAnnotationEnable(bool enable);
    void remoteAnnotationCountEnable(bool available);
    void remoteAnnotationStarted(int pen_color);
    void remoteSLAnnotationResult(bool result);

private:
    // ---- Window list ----
    void startWindowPieces();
    void stopWindowPieces();
    void windowUpdateTask();
    // Stores each pixmap of a delivered vector in the provider, signals its index, then empties it.
    template <typename Signal>
    void storePictures(void* data, std::vector<QPixmap>** cache, ImageProvider* provider, Signal signal);

    // Owned by the QML engine once registered (never deleted here).
    ImageProvider* mWindowIconProvider = nullptr;
    ImageProvider* mImageProvider = nullptr;
    ImageProvider* mThumbnailProvider = nullptr;
    std::vector<QPixmap>* mWindowIcon_vectorCache = nullptr;
    std::vector<QPixmap>* mWindowImage_vectorCache = nullptr;
    std::mutex mWindowListMutex;
    QList<QStringList> mWindowList;
    // Main thread only: countWindowList writes it, getWindowList reads it.
    QList<QStringList> mWindowListCache;
    std::unique_ptr<SenderPlatform::WindowControllerFactory> mWindowControllerFactory;
    std::unique_ptr<SenderPlatform::WindowController> mWindowController;
    QThread* mWindowThread = nullptr;
    // Written by windowBoundData on the main thread, read by the split-layout start on the session thread.
    mutable std::mutex mWindowRectMutex;
    QRect mWindowRect{-1, -1, 0, 0};
    std::thread mWindowUpdateThread;
    std::mutex mWindowUpdateMutex;
    std::condition_variable mWindowUpdateCondition;
    std::atomic<bool> mWindowUpdateRunning{true};
    std::atomic<bool> mWindowUpdateStopped{false};

    enum class ConnectVariant { ByAddress, ToTarget, AfterWifiJoin };
    // Runs work on the main thread (at once when already there).
    void onMainThread(std::function<void()> work);
    void startConnectWorker(ConnectVariant variant, std::string address);
    // False, with nothing started, while close runs.
    bool startWorker(std::function<void()> work);
    bool startWorkerLocked(std::function<void()> work);  // mWorkerMutex held
    void joinWorkers();
    void addEvent(const std::string& name);
    void addTimedEvent(const std::string& name, std::chrono::system_clock::time_point since);
    void switchAnalytics(const QString& userName);
    void invokeTimer(QTimer* timer, const char* slot, int interval = -1);
    // Main thread.
    void rateRoundTripTime(float rtt);
    void startBookkeeping(bool isShown);
    // True while streaming; otherwise logs that the command is dropped.
    bool sessionRunning();
    void requestAudio(bool unmute);
    void confirmAudio(bool state);
    void checkSenderUserNameOrSetToDefault();
    void leaveTargetWifi(bool force);

    Seams mSeams;
    // Written on the main thread; worker threads read it.
    std::atomic<int32_t> mUiState{0};
    // Main thread only (callbacks hop there).
    bool mAudioRequestPending = false;
    bool mAudioRequestUnmute = false;
    std::mutex mTargetMutex;
    QString mTargetAddressCache;
    std::atomic<bool> mTargetWifiJoined{false};
    std::atomic<bool> mConnectedByIp{false};
    std::unique_ptr<SessionController> mSessionController;
    QThread* mSessionThread = nullptr;
    QTimer* mAudioTimer = nullptr;
    std::unique_ptr<SenderPlatform::WifiDeviceControllerFactory> mWifiDeviceControllerFactory;
    std::unique_ptr<WifiManager> mWifiManager;
    std::unique_ptr<DeviceDiscovery> mDeviceDiscovery;
    std::mutex mDeviceListMutex;
    QList<QStringList> mDeviceList;
    QList<QStringList> mDeviceListCache;
    // The machine's network and whether its sound can be shared, as NetworkManager and the sound
    // server answer them off the GUI thread (either may take seconds, or not answer): open starts
    // both, close ends them before the Wi-Fi manager and the system controller go.
    std::unique_ptr<FreshValue<std::string>> mCurrentSsid;
    std::unique_ptr<FreshValue<bool>> mAudioDevice;
    void startAudioDeviceWatch();  // with the system controller
    // ---- Moderation, laser pointer and annotation ----
    QTimer* mModerationThumbnailTimer = nullptr;
    std::mutex mModeratorNameMutex;
    std::string mModeratorName;
    // The list report rebuilds both lists holding both locks, list first; everyone else takes one.
    std::mutex mModerationListMutex;
    QList<QStringList> mModerationList;
    QList<QStringList> mModerationListCache;
    std::mutex mModerationPlayingListMutex;
    QList<QStringList> mModerationPlayingList;
    QList<QStringList> mModerationPlayingListCache;
    PreviewPlaceSink mPreviewPlaceSink;
    // Main thread only.
    std::chrono::system_clock::time_point mRemoteAnnotationStartTime{};
    std::chrono::system_clock::time_point mMirrorAnnotationStartTime{};
    std::unique_ptr<SenderSystem::SystemControllerFactory> mSystemControllerFactory;
    std::unique_ptr<SenderSystem::SystemController> mSystemController;
    std::unique_ptr<SenderSystem::CameraControllerFactory> mCameraControllerFactory;
    // Read by the frame callback on a data plane thread; released only after the session closed.
    std::unique_ptr<SenderSystem::CameraController> mCameraController;
    // The received picture as the camera takes it: the sink's NV12 buffer read into I420 planes.
    // Used by the frame callback only (one received video track at a time).
    std::unique_ptr<DataPlaneWebrtc::CameraFrameConverter> mCameraFrameConverter;
    std::unique_ptr<FeatureManager> mFeatureManager;
    QTimer* mNetworkStatsTimer = nullptr;
    // Main thread only: the statistics thread hands each round-trip time over.
    std::vector<float> mNetworkRTT;
    firebase* mAnalyticsSender = nullptr;
    std::atomic<bool> mScreenModeRequested{false};
    // The streaming session the bridge itself stopped because its media connection failed: the
    // stop's result closes it and keeps the connection, whichever page is up by then.
    std::atomic<int32_t> mFailedShareSession{-1};
    std::chrono::system_clock::time_point mStreamingStartTime{};
    std::atomic<int32_t> mSharingType{0};

    // ==== Sharing from a Wayland desktop (native_ui_manager_wayland.cpp) ====
public:
    // The notices of desktopNotice: no screen-cast portal (a share would be black), a portal that
    // failed, no remote control on this desktop.
    static constexpr int kNoticeNoPortal = 1;
    static constexpr int kNoticePortalFailed = 2;
    static constexpr int kNoticeNoRemoteControl = 3;
    // The window list's one entry on a Wayland desktop (the window the desktop asks for).
    Q_INVOKABLE int portalWindowId() { return SenderPlatform::kPortalWindowId; }
    // On a Wayland desktop the desktop's own dialog picks the screen a Desktop tile shares, and the
    // screens seen here are XWayland's (their pictures hold only what XWayland draws).
    Q_INVOKABLE bool screenChosenOnTheDesktop();

private:
    // Main thread. On a Wayland desktop asks the portal for the source on a worker and returns true;
    // the share is then opened (or refused) when the desktop answers. False elsewhere.
    bool startThroughPortal(int type, int windowId);
    void portalAnswered(int outcome, std::shared_ptr<SenderPlatform::PortalScreenCast> cast, int generation, int type,
                        int windowId, uint32_t sourceType, bool hadToken);
    // Main thread: gives up a request under way and ends a cast no share took.
    void endPortalShare();
    // Any thread: ends a cast no share took.
    void dropOfferedPortalCast();
    // The desktop's dialog waits for the user; past this the share is given up as failed.
    static constexpr int kPortalTimeoutSeconds = 300;
    std::shared_ptr<std::atomic<bool>> mPortalCancel;
    int mPortalGeneration = 0;
    std::atomic<bool> mRemoteControlNoticeShown{false};
    std::atomic<bool> mStandby{false};
    std::chrono::system_clock::time_point mStandbyStartTime{};
    bool mOpened = false;
    bool mDiscoveryOpen = false;
    // The connect, disconnect and set-up workers; close joins them.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex mWorkerMutex;
    std::list<Worker> mWorkers;
    // Under mWorkerMutex: close is running.
    bool mClosing = false;
    std::atomic<int> mConnectsInFlight{0};
    // Set while close waits for the workers: a set-up of the audio device gives up at once.
    std::atomic<bool> mAudioSetUpCut{false};

    // ==== Update check and self-upgrade (native_ui_manager_update.cpp) ====
    // Main thread only: the pages call these, and the transfers' signals arrive on the main thread.
public:
    Q_INVOKABLE void startCheckNewSWVersion();
    Q_INVOKABLE bool isHaveNewVersion();
    Q_INVOKABLE void startUpgradeSW(bool launching);
    Q_INVOKABLE double getDownloadPercentage();
    Q_INVOKABLE void overwriteAndRelaunch();
    // Handlers of the current transfer's signals; each does nothing once that transfer is released.
    Q_INVOKABLE void downloadXmlFinished();
    Q_INVOKABLE void downloadPackageFinished();
    Q_INVOKABLE void readFileFromNetwork();
    Q_INVOKABLE void downloadProgress(qlonglong bytesRead, qlonglong totalBytes);
    Q_INVOKABLE void downloadXMLErrorOccurred(QNetworkReply::NetworkError errCode);
    Q_INVOKABLE void downloadPackageErrorOccurred(QNetworkReply::NetworkError errCode);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Q_INVOKABLE void networkStatusChanged(QNetworkAccessManager::NetworkAccessibility netAcc);
#pragma GCC diagnostic pop
    // Seams for the tests: the online pre-check, and the running version in place of getVersion's.
    void setOnlineCheck(std::unique_ptr<OnlineCheck> check) { mOnlineCheck = std::move(check); }
    void setRunningVersion(const QString& version) { mRunningVersion = version; }
    // The per-user folder (0700) the check reply and the package are written to.
    static QString updateFolder();

signals:
    void upgradeResultNoInternet();
    void upgradeResultFoundNewVersion(bool optional);
    void upgradeResultServerFail();
    void upgradeResultDownloadFinished();
    void upgradeResultPercentageChanged(int value);
    void upgradeResultDownloadFail();
    void upgradeResultAnnouncements(QString latestVersion, QString announcement);

private:
    // The settings store is gone after close: reads are then empty, writes dropped.
    std::string updateSetting(const char* key);
    void writeUpdateSetting(const char* key, const QString& value);
    QString runningVersion();
    QNetworkAccessManager* updateNetworkManager();
    QNetworkRequest updateRequest(const QUrl& url);
    // Runs the first-start notes from the settings, then reports the failed check.
    void failCheck();
    // Disconnects, aborts and releases the current transfer and its file, with no signal.
    void releaseTransfer();
    void finishDownloadFile();
    void signatureFinished();
    void endPackageTransfer();

    // Deletes the access manager with its replies cut off from the bridge first.
    struct NetworkManagerDeleter {
        void operator()(QNetworkAccessManager* manager) const;
    };
    std::unique_ptr<QNetworkAccessManager, NetworkManagerDeleter> mNetworkAccessManager;
    QNetworkReply* mNetworkReply = nullptr;
    std::unique_ptr<QFile> mDownloadFile;
    // mDownloadFile's path (a file opened on a descriptor has no name of its own).
    QString mDownloadFileName;
    std::unique_ptr<OnlineCheck> mOnlineCheck;
    QString mRunningVersion;
    QString mNewVersion = QStringLiteral("up to date");
    double mDownloadPercentage = 0;
    QString mDownloadedFilePath;
    QString mLatestVersion;
    QString mMinimumVersion;
    QString mAnnouncements;
    bool mUpgradeLaunching = false;
    // The package's address while its transfer or its signature's runs.
    QString mPackageUri;
    bool mFetchingSignature = false;
    // From a package download's start to its end (its signature's included).
    bool mDownloadingPackage = false;
    // ==== end of the update check ====
};

}  // namespace Sender
