import QtQuick 2.13
import QtQuick.Window 2.13
import QtQml.StateMachine 1.0 as DSM
import Qt.labs.platform 1.1 as Platform
import "uimanager_util.js" as Util

// The flow of the application: one flat state machine that opens the bridge, reports each state
// it enters, reacts to the bridge's signals, switches the main window's pages and makes the
// on-demand windows. Pages and windows never change the flow themselves: they raise the events
// below or call the service functions further down. The main window (id mainWindow) creates it as
// its smManager and sets running once it exists; its pages are reached through its aliases.
DSM.StateMachine {
    id: root

    // The resource fonts, loaded once for the whole interface; the windows made below name their
    // families through these ids.
    FontLoader { id: avenirNextRegular; source: "qrc:/AvenirNext-Regular.ttf" }
    FontLoader { id: avenirNextMedium; source: "qrc:/AvenirNext-Medium.ttf" }
    FontLoader { id: avenirNextDemiBold; source: "qrc:/AvenirNext-DemiBold.ttf" }
    FontLoader { id: avenirNextBold; source: "qrc:/AvenirNext-Bold.ttf" }
    FontLoader { id: robotoRegular; source: "qrc:/Roboto-Regular.ttf" }
    FontLoader { id: robotoMedium; source: "qrc:/Roboto-Medium.ttf" }
    FontLoader { id: robotoBold; source: "qrc:/Roboto-Bold.ttf" }
    FontLoader { id: robotoLight; source: "qrc:/Roboto-Light.ttf" }
    FontLoader { id: robotoThin; source: "qrc:/Roboto-Thin.ttf" }
    FontLoader { id: arialRegular; source: "qrc:/Arial-Regular.ttf" }
    FontLoader { id: arialMedium; source: "qrc:/Arial-Medium.ttf" }
    FontLoader { id: arialBold; source: "qrc:/Arial-Bold.ttf" }
    FontLoader { id: arialLight; source: "qrc:/Arial-Light.ttf" }
    FontLoader { id: sfproRegular; source: "qrc:/SFPro-Regular.ttf" }
    FontLoader { id: sfproMedium; source: "qrc:/SFPro-Medium.ttf" }
    FontLoader { id: sfproTextBold; source: "qrc:/SF-Pro-Text-Bold.otf" }
    FontLoader { id: sfproTextLight; source: "qrc:/SF-Pro-Text-Light.otf" }
    FontLoader { id: sfproTextMedium; source: "qrc:/SF-Pro-Text-Medium.otf" }
    FontLoader { id: sfproTextRegular; source: "qrc:/SF-Pro-Text-Regular.otf" }

    // --- target ---
    property string connection_ip: ""
    property string room_name: ""
    property string current_ssid: ""
    // --- flow ---
    property int current_state: 0
    property var scale_ratio: [0.0, 0.0]
    property string version_string: "0.0.0"
    // --- moderation ---
    property string moderationPasswd: ""
    property string moderatiorName: ""
    property bool moderationAuth: false
    property bool moderationUnlock: true
    property bool moderationUnlockAudio: true
    property bool moderationUnlockRemoteView: true
    property bool moderationPresenter: false
    property bool moderatiorControlStarted: false
    property int moderatorID: 0
    // --- sharing ---
    property int mirroringType: 0
    property int windowID: 0
    property rect windowrect
    property bool isFullScreen: false
    // --- audio codes of getStreamingAudioState() ---
    readonly property int streamingAudioStateUnmute: 0
    readonly property int streamingAudioStateMute: 1
    readonly property int streamingAudioStateDisable: 2
    readonly property int streamingAudioStateNone: 3
    // --- on-demand windows, null while closed ---
    property var controlBar: null
    property var standbyreminder: null
    property var userMessageDialog: null
    property var remoteView: null
    property var windowProjection: null
    property var moderation: null
    property var permissionDialog: null
    property var annotation: null
    property var permissionDialog2: null
    property var networkWindow: null
    // Held while shown, so that the garbage collector cannot take the window; it closes itself.
    property var failMessageWindow: null
    // The control bar made ahead while a share starts (see prepareControlBarWindow), or null.
    property var barComponent: null
    property var barIncubator: null
    // --- receiver features, copied from the bridge at acceptance and on configUpdated ---
    property bool windowProjectionEnabled: true
    property bool remoteViewEnabled: true
    property bool advRemoteViewEnabled: false
    property bool moderationEnabled: false
    property int minAdminPasswordLength: 0
    property int maxAdminPasswordLength: 8
    property bool remoteViewAnnotationEnabled: false
    property bool streamingAnnotationEnabled: false
    property bool smartLaserPointerEnabled: false
    // --- runtime states replayed into a remote-view window when it opens ---
    property bool remoteViewAnnotationState: false
    property bool remoteViewAnnotationCountState: false
    property bool smartLaserPointerState: false
    // --- this computer ---
    property bool screenRecordingPermitted: false
    property bool microphonePermitted: false
    property bool audioDriverInstalled: false
    property bool cameraDriverInstalled: false
    // --- misc ---
    property bool receiverLock: false

    // Where the on-demand windows' documents are loaded from; the application's resources.
    property string windowComponentRoot: "qrc:///"
    // Timer lengths, readable (and shortened) by the tests.
    property int discoveryInterval: 5000
    property int streamingStatusInterval: 20000
    // How long the annotation overlay waits for the control bar to leave the screen before it takes
    // its picture, and the moment given after that to what the bar covered to be drawn again.
    property int annotationBarLeavingBound: 3000
    property int annotationUncoveredRedraw: 100

    enum AuthResult { AUTH_SUCCESS = 0, AUTH_WRONG_LOGINCODE = 1, AUTH_SYNC_FAILURE = 2 }
    // A failure of eventFail beyond the log-in's: the receiver's certificate is not the one pinned
    // for its address (receiverIdentityChanged).
    readonly property int failIdentityChanged: 3
    // The address and the pin file of the last receiver refused for its identity.
    property string refusedIdentityAddress
    property string refusedIdentityPinFile

    // Sharing types of the window picker's ControlType.
    readonly property int sharingTypeFullscreen: 1
    readonly property int sharingTypeWindow: 2
    readonly property int sharingTypeMeeting: 10
    // FailMessageWindow.ClickType.Back
    readonly property int failClickTypeBack: 0
    readonly property string productTitle: "Lumenweave"

    // --- events (each carries one argument, an empty string where it carries nothing) ---
    signal eventInit(string message)
    signal eventFinish(string message)
    signal eventRefesh(string message)
    signal eventForceRefresh(string message)
    signal eventConnectByIp(string ip)
    signal eventConnectByDeviceDiscovery(string wifi_ip, string mdns_ip, string name, string ssid, string color_1,
                                         string color_2)
    signal eventNotNeedAuth(string message)
    signal eventNeedAuth(string message)
    signal eventFail(int type)
    signal eventSuccess(string message)
    signal eventReject(string message)
    signal eventStart(int type, int id)
    signal eventStop(string message)
    signal eventPause(string message)
    signal eventResume(string message)
    signal eventCheck(string message)
    signal eventLock(string message)
    signal eventExit(string message)
    signal eventDisconnect(string message)
    signal eventClose(string message)
    signal eventModerationAuthFail(int type)
    signal eventOccupied(string message)
    signal eventSkip(string message)

    // Handlers of the machine's own events run before the transition the event triggers. None of
    // them logs an argument: the events carry no secrets, but the log stays plain.
    function logEvent(name) { console.log("UiManager: " + name + " in state " + current_state) }
    onEventInit: logEvent("eventInit")
    onEventFinish: logEvent("eventFinish")
    onEventRefesh: logEvent("eventRefesh")
    onEventForceRefresh: logEvent("eventForceRefresh")
    onEventConnectByIp: logEvent("eventConnectByIp")
    onEventConnectByDeviceDiscovery: logEvent("eventConnectByDeviceDiscovery")
    onEventNotNeedAuth: logEvent("eventNotNeedAuth")
    onEventNeedAuth: logEvent("eventNeedAuth")
    onEventFail: { connection_ip = ""; room_name = ""; logEvent("eventFail " + type) }
    onEventSuccess: logEvent("eventSuccess")
    onEventReject: logEvent("eventReject")
    onEventStart: logEvent("eventStart " + type)
    onEventStop: logEvent("eventStop")
    onEventPause: logEvent("eventPause")
    onEventResume: logEvent("eventResume")
    onEventCheck: logEvent("eventCheck")
    onEventLock: logEvent("eventLock")
    onEventExit: logEvent("eventExit")
    onEventDisconnect: { connection_ip = ""; room_name = ""; logEvent("eventDisconnect") }
    onEventClose: { connection_ip = ""; room_name = ""; logEvent("eventClose") }
    onEventModerationAuthFail: logEvent("eventModerationAuthFail " + type)
    onEventOccupied: logEvent("eventOccupied")
    onEventSkip: logEvent("eventSkip")

    initialState: stateInit
    onStarted: eventInit("")

    // A transition's own handler does not see the event's arguments; its guard does and keeps them.
    QtObject {
        id: pending
        property var args: []
    }
    function keepArguments(args) {
        pending.args = args
        return true
    }

    // --- state helpers ---
    function enterState(value, name) {
        current_state = value
        nativeUiManager.stateChangeNotify(value)
        console.log("entry => " + name)
    }
    function exitState(name) { console.log("exit <= " + name) }

    function isSharingState(state) {
        return state === nativeUiManager.ui_STATE_STREAMING_STARTED()
            || state === nativeUiManager.ui_STATE_STREAMING_PAUSED()
            || state === nativeUiManager.ui_STATE_MODERATION_STREAMING_STARTED()
            || state === nativeUiManager.ui_STATE_MODERATION_STREAMING_PAUSED()
    }
    function isPlayingState(state) {
        return state === nativeUiManager.ui_STATE_STREAMING_STARTED()
            || state === nativeUiManager.ui_STATE_MODERATION_STREAMING_STARTED()
    }
    function isPausedState(state) {
        return state === nativeUiManager.ui_STATE_STREAMING_PAUSED()
            || state === nativeUiManager.ui_STATE_MODERATION_STREAMING_PAUSED()
    }

    // --- actions shared by several transitions ---
    function loginName() { return room_name !== "" ? room_name : connection_ip }

    function joinedActions(hideWorkOverlay) {
        if (hideWorkOverlay)
            mainWindow.pageWork.hideConnecting()
        mainWindow.pageWaitStartStreaming.resetButtons()
        mainWindow.pageWaitStartStreaming.resetModeration()
        mainWindow.pageWaitStartStreaming.visible = true
        mainWindow.pageWaitStartStreaming.login_name = loginName()
    }
    function backToDiscovery() {
        mainWindow.pageWork.visible = true
        mainWindow.pageWork.formConnection.clearIPInput()
        mainWindow.pageWork.formConnection.controlSwitchToSearchMode()
    }
    function failureScreen() {
        mainWindow.hide()
        mainWindow.pageWork.formConnection.clearIPInput()
        mainWindow.pageWork.showConnectingFailed()
        mainWindow.pageWork.visible = true
        mainWindow.show()
    }
    function closeNetworkWindow() {
        if (networkWindow)
            networkWindow.closeNetworkWindow()
    }
    function closeStandbyReminder() {
        if (standbyreminder) {
            standbyreminder.closeStandbyReminderWindow()
            standbyreminder = null
        }
    }
    function fillDeviceList(rereadBound) {
        var form = mainWindow.pageWork.formConnection
        form.clearDeviceListModel()
        var n = nativeUiManager.countDeviceList()
        if (n === 0) {
            form.controlSwitchToEmptyWarning()
            return
        }
        if (rereadBound) {
            form.controlSwitchToListMode()
            for (var i = 0; i < nativeUiManager.countDeviceList(); ++i)
                form.updateDeviceListModel(nativeUiManager.getDevice(i))
        } else {
            for (var j = 0; j < n; ++j)
                form.updateDeviceListModel(nativeUiManager.getDevice(j))
            form.controlSwitchToListMode()
        }
    }
    // The guards of the connect transitions send the request before the source state is left.
    function connectByIpGuard(ip, forgetName) {
        connection_ip = ip
        if (forgetName)
            room_name = ""
        nativeUiManager.connectByIP(ip)
        return true
    }
    function connectByDeviceDiscoveryGuard(wifi_ip, mdns_ip, name, ssid) {
        connection_ip = wifi_ip
        room_name = name
        nativeUiManager.connectByDeviceDiscovery(wifi_ip, mdns_ip, name, ssid)
        return true
    }
    function closeModerationAndFail() {
        closeModeration()
        timerCheckStreamingStatus.stop()
        mainWindow.hide()
        mainWindow.pageWaitStartStreaming.visible = false
        mainWindow.pageWork.formConnection.clearIPInput()
        mainWindow.pageWork.showConnectingFailed()
        mainWindow.pageWork.visible = true
        mainWindow.show()
    }
    function moderatedSharingDisconnect() {
        closeNetworkWindow()
        if (controlBar)
            controlBar.closeControlBarWindowOnly()
        closeModeration()
        nativeUiManager.disconnect()
        mainWindow.pageWaitStartStreaming.visible = false
        mainWindow.hide()
        backToDiscovery()
        mainWindow.show()
    }
    function sharingDisconnect() {
        nativeUiManager.disconnect()
        mainWindow.hide()
        mainWindow.pageWork.formConnection.clearIPInput()
        mainWindow.pageWork.visible = true
        mainWindow.show()
        mainWindow.pageWork.formConnection.controlSwitchToSearchMode()
    }
    // The receiver answers a stop on the session's thread, often before this transition's target is
    // entered (the capture is torn down in between), and the bridge ends the connection unless it
    // then records the sharing page or moderation: it learns where the machine goes first.
    function stopSharing(nextState) {
        nativeUiManager.stateChangeNotify(nextState)
        nativeUiManager.stopStreaming()
    }
    function backToSharingPage() {
        mainWindow.pageWaitStartStreaming.resetModeration()
        mainWindow.pageWaitStartStreaming.visible = true
        mainWindow.show()
    }
    function lockModeration() {
        // As the flow has always done: the remote-view right is set, not taken away.
        moderationUnlockRemoteView = true
        mainWindow.pageWaitStartStreaming.enableMirrorBtnClick(false)
    }

    // --- states and transitions ---
    DSM.State {
        id: stateInit
        onEntered: { enterState(nativeUiManager.ui_STATE_INIT(), "stateInit"); trayIcon.visible = true }
        onExited: exitState("stateInit")
        DSM.SignalTransition {
            signal: root.eventInit
            targetState: stateStartDeviceDiscovery
            onTriggered: {
                version_string = nativeUiManager.getVersion()
                nativeUiManager.open()
                nativeUiManager.startDeviceDiscovery()
                nativeUiManager.queryDeviceList()
                nativeUiManager.enableDeviceDiscoveryQuickReportModeOnce()
                mainWindow.pageWork.formConnection.controlSwitchToSearchMode()
                nativeUiManager.startCheckNewSWVersion()
            }
        }
    }

    DSM.State {
        id: stateStartDeviceDiscovery
        onEntered: {
            enterState(nativeUiManager.ui_STATE_START_DEVICE_DISCOVERY(), "stateStartDeviceDiscovery")
            mainWindow.pageWork.formConnection.clearDeviceListModel()
            timerDeviceDiscover.restart()
        }
        onExited: { timerDeviceDiscover.stop(); exitState("stateStartDeviceDiscovery") }
        DSM.SignalTransition {
            signal: root.eventFinish
            targetState: stateWaitConnect
            onTriggered: { fillDeviceList(false); timerDeviceDiscover.stop() }
        }
        DSM.SignalTransition {
            signal: root.eventConnectByIp
            guard: root.connectByIpGuard(ip, false)
            targetState: stateConnecting
            onTriggered: {
                mainWindow.pageWork.formConnection.controlSwitchToListMode()
                mainWindow.pageWork.visible = true
                mainWindow.pageWork.showConnecting()
            }
        }
        DSM.SignalTransition { signal: root.eventClose; targetState: stateEnd }
    }

    DSM.State {
        id: stateWaitConnect
        onEntered: enterState(nativeUiManager.ui_STATE_WAIT_CONNECT(), "stateWaitConnect")
        onExited: exitState("stateWaitConnect")
        DSM.SignalTransition {
            signal: root.eventRefesh
            targetState: stateWaitConnect
            onTriggered: fillDeviceList(true)
        }
        DSM.SignalTransition {
            signal: root.eventForceRefresh
            targetState: stateStartDeviceDiscovery
            onTriggered: mainWindow.pageWork.formConnection.controlSwitchToSearchMode()
        }
        DSM.SignalTransition {
            signal: root.eventConnectByIp
            guard: root.connectByIpGuard(ip, true)
            targetState: stateConnecting
            onTriggered: {
                mainWindow.pageWork.formConnection.controlSwitchToListMode()
                mainWindow.pageWork.showConnecting()
            }
        }
        DSM.SignalTransition {
            signal: root.eventConnectByDeviceDiscovery
            guard: root.connectByDeviceDiscoveryGuard(wifi_ip, mdns_ip, name, ssid)
            targetState: stateConnecting
            onTriggered: {
                mainWindow.pageWork.formConnection.controlSwitchToListMode()
                mainWindow.pageWork.showConnecting()
            }
        }
        DSM.SignalTransition { signal: root.eventClose; targetState: stateEnd }
    }

    DSM.State {
        id: stateConnecting
        onEntered: enterState(nativeUiManager.ui_STATE_CONNECTING(), "stateConnecting")
        onExited: exitState("stateConnecting")
        DSM.SignalTransition {
            signal: root.eventNotNeedAuth
            targetState: stateWaitStartStreaming
            onTriggered: { mainWindow.pageWork.visible = false; joinedActions(true) }
        }
        DSM.SignalTransition {
            signal: root.eventNeedAuth
            targetState: stateWaitInputLoginCode
            onTriggered: {
                mainWindow.pageWork.hideConnecting()
                mainWindow.pageLoginCode.login_name = loginName()
                mainWindow.pageLoginCode.visible = true
                mainWindow.pageWork.visible = false
                mainWindow.pageWaitStartStreaming.visible = false
                mainWindow.pageLoginCode.resetTextFieldFocus()
                mainWindow.pageLoginCode.clearAllTextField()
            }
        }
        DSM.SignalTransition {
            signal: root.eventReject
            targetState: stateConnectFail
            onTriggered: { mainWindow.pageWork.hideConnecting(); mainWindow.pageWork.showUnsupport() }
        }
        DSM.SignalTransition {
            signal: root.eventFail
            guard: root.keepArguments([type])
            targetState: stateConnectFail
            onTriggered: {
                mainWindow.pageLoginCode.visible = false
                mainWindow.pageWaitStartStreaming.visible = false
                mainWindow.pageWork.hideConnecting()
                if (pending.args[0] === UiManager.AuthResult.AUTH_SYNC_FAILURE)
                    mainWindow.pageWork.showForbidden()
                else if (pending.args[0] === root.failIdentityChanged)
                    mainWindow.pageWork.showIdentityChanged(refusedIdentityAddress, refusedIdentityPinFile)
                else
                    mainWindow.pageWork.showConnectingFailed()
            }
        }
        DSM.SignalTransition {
            signal: root.eventDisconnect
            targetState: stateStartDeviceDiscovery
            onTriggered: { nativeUiManager.disconnect(); mainWindow.pageWork.hideConnecting(); backToDiscovery() }
        }
        DSM.SignalTransition { signal: root.eventClose; targetState: stateEnd }
    }

    DSM.State {
        id: stateConnectFail
        onEntered: enterState(nativeUiManager.ui_STATE_CONNECT_FAIL(), "stateConnectFail")
        onExited: exitState("stateConnectFail")
        DSM.SignalTransition {
            signal: root.eventCheck
            targetState: stateStartDeviceDiscovery
            onTriggered: leaveConnectFail()
        }
        DSM.SignalTransition {
            signal: root.eventDisconnect
            targetState: stateStartDeviceDiscovery
            onTriggered: leaveConnectFail()
        }
        DSM.SignalTransition { signal: root.eventClose; targetState: stateEnd }
    }
    function leaveConnectFail() {
        mainWindow.pageWaitStartStreaming.visible = false
        mainWindow.pageLoginCode.visible = false
        backToDiscovery()
    }

    DSM.State {
        id: stateWaitInputLoginCode
        onEntered: enterState(nativeUiManager.ui_STATE_WAIT_INPUT_LOGIN_CODE(), "stateWaitInputLoginCode")
        onExited: exitState("stateWaitInputLoginCode")
        DSM.SignalTransition {
            signal: root.eventFail
            guard: root.keepArguments([type])
            targetState: stateWaitInputLoginCode
            onTriggered: {
                mainWindow.pageWork.hideConnecting()
                mainWindow.pageWork.visible = false
                mainWindow.pageWaitStartStreaming.visible = false
                if (pending.args[0] === UiManager.AuthResult.AUTH_SYNC_FAILURE)
                    mainWindow.pageLoginCode.showForbidden()
                else
                    mainWindow.pageLoginCode.showIncorrect()
            }
        }
        DSM.SignalTransition {
            signal: root.eventCheck
            targetState: stateStartDeviceDiscovery
            onTriggered: {
                mainWindow.pageLoginCode.visible = false
                mainWindow.pageLoginCode.clearAllTextField()
                mainWindow.pageLoginCode.resetTextFieldFocus()
                backToDiscovery()
            }
        }
        DSM.SignalTransition {
            signal: root.eventSuccess
            targetState: stateWaitStartStreaming
            onTriggered: { mainWindow.pageLoginCode.visible = false; joinedActions(false) }
        }
        DSM.SignalTransition {
            signal: root.eventReject
            targetState: stateConnectFail
            onTriggered: mainWindow.pageLoginCode.showUnsupport()
        }
        DSM.SignalTransition {
            signal: root.eventDisconnect
            targetState: stateStartDeviceDiscovery
            onTriggered: {
                nativeUiManager.disconnect()
                mainWindow.pageLoginCode.hideIncorrect()
                mainWindow.pageLoginCode.visible = false
                backToDiscovery()
            }
        }
        DSM.SignalTransition { signal: root.eventClose; targetState: stateEnd }
    }

    DSM.State {
        id: stateWaitStartStreaming
        onEntered: enterState(nativeUiManager.ui_STATE_WAIT_START_STREAMING(), "stateWaitStartStreaming")
        onExited: exitState("stateWaitStartStreaming")
        DSM.SignalTransition {
            signal: root.eventStart
            guard: root.keepArguments([type, id])
            targetState: stateStreamingStarting
            onTriggered: {
                mirroringType = pending.args[0]
                windowID = pending.args[1]
                nativeUiManager.startStreaming(pending.args[0], pending.args[1])
                mainWindow.pageWaitStartStreaming.visible = false
                mainWindow.pageConnecting.visible = true
                timerCheckStreamingStatus.restart()
            }
        }
        DSM.SignalTransition {
            signal: root.eventFail
            targetState: stateConnectFail
            onTriggered: {
                exitWindowProjection()
                stopRemoteView()
                mainWindow.pageConnecting.visible = false
                mainWindow.pageWaitStartStreaming.visible = false
                failureScreen()
            }
        }
        DSM.SignalTransition {
            signal: root.eventDisconnect
            targetState: stateStartDeviceDiscovery
            onTriggered: {
                exitWindowProjection()
                stopRemoteView()
                nativeUiManager.disconnect()
                mainWindow.pageWaitStartStreaming.resetModeration()
                mainWindow.pageWaitStartStreaming.visible = false
                backToDiscovery()
            }
        }
        DSM.SignalTransition {
            signal: root.eventSuccess
            targetState: stateModeration
            onTriggered: {
                mainWindow.pageWaitStartStreaming.leaveToModerator()
                stopRemoteView()
                triggerModeration()
            }
        }
        DSM.SignalTransition {
            signal: root.eventOccupied
            targetState: stateWaitStartStreaming
            onTriggered: mainWindow.pageWaitStartStreaming.showModerationOccupied()
        }
        DSM.SignalTransition {
            signal: root.eventModerationAuthFail
            targetState: stateWaitStartStreaming
            onTriggered: mainWindow.pageWaitStartStreaming.moderatorPasswordError()
        }
        DSM.SignalTransition {
            signal: root.eventLock
            targetState: stateWaitStartStreaming
            onTriggered: lockModeration()
        }
        DSM.SignalTransition { signal: root.eventClose; targetState: stateEnd }
    }

    DSM.State {
        id: stateStreamingStarting
        onEntered: {
            enterState(nativeUiManager.ui_STATE_STREAMING_STARTING(), "stateStreamingStarting")
            prepareControlBarWindow()
        }
        onExited: { timerCheckStreamingStatus.stop(); exitState("stateStreamingStarting") }
        DSM.SignalTransition {
            signal: root.eventSuccess
            guard: root.keepArguments([message])
            targetState: stateStreamingStarted
            onTriggered: {
                mainWindow.pageWaitStartStreaming.visible = false
                mainWindow.pageConnecting.visible = false
                showControlBarWindow()
                showNetworkWindow()
                if (pending.args[0] !== "")
                    showStandbyReminderWindow()
            }
        }
        DSM.SignalTransition {
            signal: root.eventReject
            guard: root.keepArguments([message])
            targetState: stateWaitStartStreaming
            onTriggered: {
                mainWindow.pageConnecting.visible = false
                mainWindow.pageWaitStartStreaming.visible = true
                if (pending.args[0] !== root.rejectDesktop)
                    mainWindow.pageWaitStartStreaming.streamingFailed(root.streamingFailureText(pending.args[0]))
            }
        }
        DSM.SignalTransition {
            signal: root.eventLock
            targetState: stateWaitStartStreaming
            onTriggered: {
                mainWindow.pageConnecting.visible = false
                mainWindow.pageWaitStartStreaming.visible = true
                mainWindow.pageWaitStartStreaming.streamingLocked()
            }
        }
        DSM.SignalTransition {
            signal: root.eventStop
            targetState: stateWaitStartStreaming
            onTriggered: {
                closeNetworkWindow()
                stopSharing(nativeUiManager.ui_STATE_WAIT_START_STREAMING())
                mainWindow.pageConnecting.visible = false
                backToSharingPage()
            }
        }
        DSM.SignalTransition {
            signal: root.eventFail
            targetState: stateConnectFail
            onTriggered: {
                nativeUiManager.disconnect()
                mainWindow.pageConnecting.visible = false
                mainWindow.pageWaitStartStreaming.visible = false
                failureScreen()
            }
        }
        DSM.SignalTransition { signal: root.eventClose; targetState: stateEnd }
    }

    DSM.State {
        id: stateStreamingStarted
        onEntered: enterState(nativeUiManager.ui_STATE_STREAMING_STARTED(), "stateStreamingStarted")
        onExited: exitState("stateStreamingStarted")
        DSM.SignalTransition {
            signal: root.eventStop
            targetState: stateWaitStartStreaming
            onTriggered: {
                closeNetworkWindow()
                closeStandbyReminder()
                stopSharing(nativeUiManager.ui_STATE_WAIT_START_STREAMING())
                backToSharingPage()
            }
        }
        DSM.SignalTransition {
            signal: root.eventPause
            targetState: stateStreamingPaused
            onTriggered: if (controlBar) controlBar.updatePauseResumeIcon()
        }
        DSM.SignalTransition {
            signal: root.eventSkip
            targetState: stateStreamingStarted
            onTriggered: closeStandbyReminder()
        }
        DSM.SignalTransition { signal: root.eventFail; targetState: stateConnectFail; onTriggered: failureScreen() }
        DSM.SignalTransition {
            signal: root.eventDisconnect
            targetState: stateStartDeviceDiscovery
            onTriggered: sharingDisconnect()
        }
        DSM.SignalTransition { signal: root.eventClose; targetState: stateEnd }
    }

    DSM.State {
        id: stateStreamingPaused
        onEntered: enterState(nativeUiManager.ui_STATE_STREAMING_PAUSED(), "stateStreamingPaused")
        onExited: exitState("stateStreamingPaused")
        DSM.SignalTransition {
            signal: root.eventResume
            targetState: stateStreamingStarted
            onTriggered: if (controlBar) controlBar.updatePauseResumeIcon()
        }
        DSM.SignalTransition {
            signal: root.eventStop
            targetState: stateWaitStartStreaming
            onTriggered: {
                closeNetworkWindow()
                timerCheckStreamingStatus.stop()
                stopSharing(nativeUiManager.ui_STATE_WAIT_START_STREAMING())
                backToSharingPage()
            }
        }
        DSM.SignalTransition {
            signal: root.eventFail
            targetState: stateConnectFail
            onTriggered: { timerCheckStreamingStatus.stop(); failureScreen() }
        }
        DSM.SignalTransition {
            signal: root.eventDisconnect
            targetState: stateStartDeviceDiscovery
            onTriggered: sharingDisconnect()
        }
        DSM.SignalTransition { signal: root.eventClose; targetState: stateEnd }
    }

    DSM.State {
        id: stateModeration
        onEntered: {
            enterState(nativeUiManager.ui_STATE_MODERATION(), "stateModeration")
            moderatiorName = ""
        }
        onExited: exitState("stateModeration")
        DSM.SignalTransition {
            signal: root.eventStart
            guard: root.keepArguments([type, id])
            targetState: stateModerationStreamingStarting
            onTriggered: {
                nativeUiManager.startStreaming(pending.args[0], pending.args[1])
                timerCheckStreamingStatus.restart()
            }
        }
        DSM.SignalTransition {
            signal: root.eventExit
            targetState: stateWaitStartStreaming
            onTriggered: exitModeration()
        }
        DSM.SignalTransition { signal: root.eventFail; targetState: stateConnectFail; onTriggered: closeModerationAndFail() }
        DSM.SignalTransition {
            signal: root.eventDisconnect
            targetState: stateStartDeviceDiscovery
            onTriggered: {
                closeModeration()
                nativeUiManager.disconnect()
                mainWindow.pageWaitStartStreaming.visible = false
                backToDiscovery()
                mainWindow.show()
            }
        }
        DSM.SignalTransition { signal: root.eventClose; targetState: stateEnd }
    }

    DSM.State {
        id: stateModerationStreamingStarting
        onEntered: {
            enterState(nativeUiManager.ui_STATE_MODERATION_STREAMING_STARTING(), "stateModerationStreamingStarting")
            prepareControlBarWindow()
        }
        onExited: { timerCheckStreamingStatus.stop(); exitState("stateModerationStreamingStarting") }
        DSM.SignalTransition {
            signal: root.eventSuccess
            targetState: stateModerationStreamingStarted
            onTriggered: showControlBarWindow()
        }
        DSM.SignalTransition {
            signal: root.eventReject
            guard: root.keepArguments([message])
            targetState: stateModeration
            onTriggered: {
                if (pending.args[0] !== root.rejectDesktop)
                    showStreamingFailMessageWindow(root.streamingFailureText(pending.args[0]))
            }
        }
        DSM.SignalTransition {
            signal: root.eventLock
            targetState: stateModeration
            onTriggered: showStreamingFailMessageWindow()
        }
        DSM.SignalTransition { signal: root.eventFail; targetState: stateModeration }
        DSM.SignalTransition {
            signal: root.eventStop
            targetState: stateModeration
            onTriggered: { closeNetworkWindow(); stopSharing(nativeUiManager.ui_STATE_MODERATION()) }
        }
        DSM.SignalTransition { signal: root.eventClose; targetState: stateEnd }
    }

    DSM.State {
        id: stateModerationStreamingStarted
        onEntered: enterState(nativeUiManager.ui_STATE_MODERATION_STREAMING_STARTED(), "stateModerationStreamingStarted")
        onExited: exitState("stateModerationStreamingStarted")
        DSM.SignalTransition {
            signal: root.eventStop
            targetState: stateModeration
            onTriggered: { closeNetworkWindow(); stopSharing(nativeUiManager.ui_STATE_MODERATION()) }
        }
        DSM.SignalTransition {
            signal: root.eventPause
            targetState: stateModerationStreamingPaused
            onTriggered: if (controlBar) controlBar.updatePauseResumeIcon()
        }
        DSM.SignalTransition { signal: root.eventExit; targetState: stateStreamingStarted; onTriggered: closeModeration() }
        DSM.SignalTransition {
            signal: root.eventFail
            targetState: stateConnectFail
            onTriggered: closeModerationAndFail()
        }
        DSM.SignalTransition {
            signal: root.eventDisconnect
            targetState: stateStartDeviceDiscovery
            onTriggered: moderatedSharingDisconnect()
        }
        DSM.SignalTransition { signal: root.eventClose; targetState: stateEnd }
    }

    DSM.State {
        id: stateModerationStreamingPaused
        onEntered: enterState(nativeUiManager.ui_STATE_MODERATION_STREAMING_PAUSED(), "stateModerationStreamingPaused")
        onExited: exitState("stateModerationStreamingPaused")
        DSM.SignalTransition {
            signal: root.eventResume
            targetState: stateModerationStreamingStarted
            onTriggered: if (controlBar) controlBar.updatePauseResumeIcon()
        }
        DSM.SignalTransition { signal: root.eventExit; targetState: stateStreamingPaused; onTriggered: closeModeration() }
        DSM.SignalTransition {
            signal: root.eventStop
            targetState: stateModeration
            onTriggered: { timerCheckStreamingStatus.stop(); closeNetworkWindow(); stopSharing(nativeUiManager.ui_STATE_MODERATION()) }
        }
        DSM.SignalTransition {
            signal: root.eventFail
            targetState: stateConnectFail
            onTriggered: closeModerationAndFail()
        }
        DSM.SignalTransition {
            signal: root.eventDisconnect
            targetState: stateStartDeviceDiscovery
            onTriggered: moderatedSharingDisconnect()
        }
        DSM.SignalTransition { signal: root.eventClose; targetState: stateEnd }
    }

    DSM.FinalState {
        id: stateEnd
        onEntered: {
            enterState(nativeUiManager.ui_STATE_END(), "stateEnd")
            nativeUiManager.stopDeviceDiscovery()
            nativeUiManager.close()
            trayIcon.visible = false
        }
    }

    // --- timers ---
    Timer {
        id: timerDeviceDiscover
        interval: root.discoveryInterval
        repeat: false
        running: true
        onTriggered: root.eventFinish("")
    }
    Timer {
        id: timerCheckStreamingStatus
        interval: root.streamingStatusInterval
        repeat: false
        onTriggered: {
            if (!nativeUiManager.getStreamingState()) {
                console.log("The streaming state is false, send disconnect event")
                root.eventFail(0)
            }
        }
    }

    // The overlay that holds a picture of its screen takes it once the control bar is off the screen:
    // the bar is shown again above the overlay and moves and goes on its own, and a picture of it
    // would stay behind under the strokes. A hidden X window is on the screen until the X server and
    // the window manager have taken it off, and what it covered is drawn again after that by the
    // windows' owners. Past the bound the overlay opens all the same.
    Timer {
        id: annotationOpening
        property var overlay: null
        property double since: 0
        property double barGoneAt: 0
        interval: 20
        repeat: true
        function begin(window) {
            overlay = window
            since = Date.now()
            barGoneAt = 0
            start()
        }
        onTriggered: {
            var now = Date.now()
            if (!barGoneAt && (!root.controlBar || !nativeUiManager.windowOnScreen(root.controlBar)))
                barGoneAt = now
            if (barGoneAt ? now - barGoneAt < root.annotationUncoveredRedraw : now - since < root.annotationBarLeavingBound)
                return
            stop()
            if (barGoneAt)
                console.log("showAnnotationWindow: the control bar left the screen in " + (barGoneAt - since) + " ms")
            else
                console.warn("showAnnotationWindow: the control bar is still on the screen after "
                             + root.annotationBarLeavingBound + " ms; the overlay's picture may hold it")
            var window = overlay
            overlay = null
            if (window)
                root.presentAnnotationWindow(window, true)
        }
    }

    // --- tray icon ---
    Platform.SystemTrayIcon {
        id: trayIcon
        visible: false
        icon.source: Qt.platform.os === "osx" ? "qrc:///logo_mac_systemtray.png" : "qrc:///logo.png"
        menu: Platform.Menu {
            Platform.MenuItem {
                text: qsTr("Quit")
                onTriggered: { root.eventClose(""); Qt.quit() }
            }
        }
    }
    function trayNotify(text) {
        // The text holds names from the receiver: escaped in the log, where a line break in one
        // would start a line of its own.
        console.log("tray message: " + Util.printable(text))
        trayIcon.showMessage(productTitle, text)
    }

    // --- handlers of the bridge's signals ---
    Connections {
        target: nativeUiManager

        function onConnectResult(result, need_auth, password_length) {
            if (result && need_auth)
                root.eventNeedAuth("")
            else if (!result)
                root.eventFail(0)
        }
        // Told before the connection's end (disconnectResult), which then finds the failure shown.
        function onReceiverIdentityChanged(address, pinFile) {
            refusedIdentityAddress = address
            refusedIdentityPinFile = pinFile
            if (current_state === nativeUiManager.ui_STATE_CONNECTING())
                root.eventFail(root.failIdentityChanged)
        }
        function onWifiDisconnect() { root.wifiChanged() }
        function onWifiConnectChange() { root.wifiChanged() }
        function onDisconnectResult(result) {
            var state = current_state
            if (state === nativeUiManager.ui_STATE_CONNECTING()
                    || state === nativeUiManager.ui_STATE_WAIT_START_STREAMING()
                    || state === nativeUiManager.ui_STATE_STREAMING_STARTING()
                    || state === nativeUiManager.ui_STATE_MODERATION()) {
                result ? root.eventDisconnect("") : root.eventFail(0)
            } else if (root.isSharingState(state)) {
                if (controlBar)
                    controlBar.closeControlBarWindowOnly()
                result ? root.eventDisconnect("") : root.eventFail(0)
            } else if (state === nativeUiManager.ui_STATE_WAIT_INPUT_LOGIN_CODE()
                       || state === nativeUiManager.ui_STATE_WAIT_MODERATOR_PASSWORD()) {
                root.eventDisconnect("")
            }
        }
        function onQueryDeviceListFinish() {
            current_ssid = nativeUiManager.getWiFiSSID()
            mainWindow.pageWork.formConnection.updateCurrentSSID(current_ssid)
            if (current_state === nativeUiManager.ui_STATE_START_DEVICE_DISCOVERY())
                root.eventFinish("")
            if (current_state === nativeUiManager.ui_STATE_WAIT_CONNECT())
                root.eventRefesh("")
        }
        function onServerLock(lock) {
            receiverLock = lock
            var targets = [mainWindow.pageWaitStartStreaming, windowProjection, moderation]
            for (var i = 0; i < targets.length; ++i) {
                if (!targets[i])
                    continue
                if (lock)
                    targets[i].doLock()
                else
                    targets[i].doUnLock()
            }
        }
        function onAuthResult(result) {
            if (result === UiManager.AuthResult.AUTH_WRONG_LOGINCODE)
                root.eventFail(UiManager.AuthResult.AUTH_WRONG_LOGINCODE)
            else if (result === UiManager.AuthResult.AUTH_SYNC_FAILURE)
                root.eventFail(UiManager.AuthResult.AUTH_SYNC_FAILURE)
        }
        function onConnectionAcceptResult(result, receiverName) {
            if (!result) {
                root.eventReject("")
                return
            }
            root.readFeatureFlags()
            screenRecordingPermitted = nativeUiManager.isScreenRecordingPermitted()
            microphonePermitted = nativeUiManager.isMicrophonePermitted()
            audioDriverInstalled = nativeUiManager.isAudioDriverInstalled()
            cameraDriverInstalled = nativeUiManager.isCameraDriverInstalled()
            var page = mainWindow.pageWaitStartStreaming
            root.copyFeatureFlagsToSharingPage()
            page.screenRecordingPermitted = screenRecordingPermitted
            page.microphonePermitted = microphonePermitted
            page.audioDriverInstalled = audioDriverInstalled
            page.cameraDriverInstalled = cameraDriverInstalled
            page.updateModeratorPasswordLength()
            page.moderationMode = false
            moderationUnlock = true
            moderationUnlockAudio = true
            moderationUnlockRemoteView = true
            moderationPresenter = false
            page.receiverLocked = receiverLock
            if (receiverName !== "")
                room_name = receiverName
            if (current_state === nativeUiManager.ui_STATE_CONNECTING())
                root.eventNotNeedAuth("")
            else if (current_state === nativeUiManager.ui_STATE_WAIT_INPUT_LOGIN_CODE())
                root.eventSuccess("")
        }
        function onConfigUpdated() {
            root.readFeatureFlags()
            root.copyFeatureFlagsToSharingPage()
        }
        function onStartStreamingResult(result, isShown) {
            if (result) {
                root.eventSuccess(isShown ? "" : "notme")
                var text
                if (moderatiorControlStarted) {
                    text = moderatiorName === ""
                        ? qsTr("You’re sharing your screen with everyone.")
                        : qsTr("%1 starts moderating. You’re sharing your screen with everyone.")
                              .arg(Util.escapeMarkup(moderatiorName))
                } else if (mirroringType === root.sharingTypeFullscreen) {
                    text = qsTr("You’re sharing your screen with everyone.")
                } else {
                    text = qsTr("You’re sharing your app with everyone.")
                }
                root.trayNotify(text)
            } else {
                root.eventReject("")
            }
            moderatiorControlStarted = false
        }
        // The receiver accepted the share but its media connection could not be made: the bridge
        // ended the share.
        function onStartStreamingConnectionFailed() {
            moderatiorControlStarted = false
            root.eventReject(root.rejectMediaFailed)
        }
        // The desktop gave no picture (a cancelled dialog, or a notice of its own says why).
        function onStartStreamingDeclined() {
            moderatiorControlStarted = false
            root.eventReject(root.rejectDesktop)
        }
        function onStartStreamingLock() {
            moderatiorControlStarted = false
            root.eventLock("")
        }
        function onPauseStreamingResult(result) {
            if (current_state === nativeUiManager.ui_STATE_STREAMING_STARTED()
                    || current_state === nativeUiManager.ui_STATE_MODERATION_STREAMING_STARTED())
                root.eventPause("")
        }
        function onResumeStreamingResult(result) {
            if (root.isPausedState(current_state))
                root.eventResume("")
        }
        function onMuteStreamingResult(result) { if (controlBar) controlBar.updateAudioIcon() }
        function onUnmuteStreamingResult(result) { if (controlBar) controlBar.updateAudioIcon() }
        function onFullScreenStreamingResult(result) {
            if (!result)
                isFullScreen = false
            else if (root.isSharingState(current_state)) {
                if (controlBar)
                    controlBar.updateFullSplitIcon()
            } else {
                isFullScreen = true
            }
        }
        function onSplitScreenStreamingResult(result) {
            if (result && root.isSharingState(current_state) && controlBar)
                controlBar.updateFullSplitIcon()
        }
        function onStreamingCaptureStop() { root.sharingStoppedFromOutside("streamingCaptureStop") }
        // What the desktop does not allow (the bridge's kNotice... values): the share that asked
        // has already been refused, or the receiver's remote control turned down.
        function onDesktopNotice(notice) {
            var text
            if (notice === 1)
                text = qsTr("The screen cannot be shared on this desktop: install xdg-desktop-portal and PipeWire, or log in to an X11 session.")
            else if (notice === 2)
                text = qsTr("The desktop did not share the screen. Try again, or log in to an X11 session.")
            else if (notice === 3)
                text = qsTr("This desktop does not allow remote control of this computer.")
            else
                return
            root.showUserMessageDialog(root.productTitle, text, null, null, true)
        }
        function onModerationControlStop() { root.sharingStoppedFromOutside("moderationControlStop") }
        function onMuteStreamingRequest() {
            root.showUserMessageDialog(root.productTitle, qsTr("Do you want to switch audio to the other?"),
                                       function() { root.streamingAudioControl(false); userMessageDialog = null },
                                       function() { root.streamingAudioControl(true); userMessageDialog = null })
        }
        function onStartStreamingRequest() {
            root.stopRemoteView()
            root.eventStart(root.sharingTypeFullscreen, 0)
            root.exitWindowProjection()
            moderatiorControlStarted = true
        }
        function onStopStreamingRequest() {
            if (controlBar)
                controlBar.closeControlBarWindowOnly()
            root.eventStop("")
            moderatiorControlStarted = false
        }
        function onStartRemoteStreamingWithUrl(id, url, result) {
            if (result)
                root.playRemoteView(Util.withQueryItem(url, "remoteid", id))
            else
                root.remoteViewFailed()
        }
        function onUpgradeResultFoundNewVersion(optional) {
            if (nativeUiManager.isHaveNewVersion()) {
                mainWindow.pageWork.newVersionAvailable(optional)
                mainWindow.pageWaitStartStreaming.newVersionAvailable(optional)
            }
        }
        function onUpgradeResultPercentageChanged(value) { root.upgradePage().setDownloadPercentage(value) }
        function onUpgradeResultDownloadFail() { root.upgradePage().upgradeResultDownloadFail() }
        function onUpgradeResultDownloadFinished() {
            if (nativeUiManager.getDownloadPercentage() >= 1.0)
                root.overwriteAndRelaunch()
        }
        function onUpgradeResultAnnouncements(latestVersion, announcement) {
            mainWindow.pageWork.updatedVersion = latestVersion
            mainWindow.pageWork.announcements = announcement
            mainWindow.pageWork.showInstalledInfo()
        }
        function onWindowListUpdate() { root.updateWindowList() }
        function onWindowListIconUpdate(index) { root.updateWindowListIcon() }
        function onWindowListImageUpdate(index) { root.updateWindowListImage() }
        function onWindowBoundUpdate(rec) { windowrect = rec }
        function onModerationControlDisconnect() {
            if (root.isSharingState(current_state)) {
                root.disableModeration()
                if (controlBar)
                    controlBar.closeControlBarWindow()
            } else {
                root.disableModeration()
                root.eventDisconnect("")
            }
        }
        function onModerationSettingsResult(needAuth, passwordLength) { moderationAuth = needAuth }
        function onModerationModeratorResult(result) {
            if (result) {
                moderatorID = nativeUiManager.getModeratorClientID()
                root.eventSuccess("")
            } else {
                root.eventModerationAuthFail(0)
            }
        }
        function onModerationModeratorOccupied() { root.eventOccupied("") }
        function onModerationListResult() {
            root.updateModerationList()
            root.updateModerationPlayingList()
            root.updatePreview()
        }
        function onModerationThumbnails() { root.updatePreview() }
        function onModerationLockRequest(lock) {
            if (lock) {
                if (controlBar)
                    controlBar.moderationLock()
                moderationUnlock = false
            } else {
                if (controlBar)
                    controlBar.moderationUnlock()
                moderationUnlock = true
            }
            mainWindow.pageWaitStartStreaming.enableMirrorBtnClick(moderationUnlock)
            if (windowProjection)
                windowProjection.domoderationMode()
        }
        function onModerationLockAudioRequest(lock) {
            if (controlBar) {
                if (lock)
                    controlBar.moderationAudioLock()
                else
                    controlBar.moderationAudioUnlock()
                controlBar.updateAudioIcon()
            }
            moderationUnlockAudio = !lock
        }
        function onModerationLockRemoteViewRequest(lock) {
            moderationUnlockRemoteView = !lock
            mainWindow.pageWaitStartStreaming.enableRemoteViewBtnClick(remoteViewCardAllowed())
        }
        function onModerationEnableRequest(enable) {
            moderatiorName = nativeUiManager.getModeratorName()
            if (enable) {
                root.enableModeration()
                if (controlBar)
                    controlBar.moderationLock()
            } else {
                root.disableModeration()
                if (controlBar)
                    controlBar.moderationUnlock()
            }
        }
        function onLaserPointerResult(result, color) {
            if (result && remoteView)
                remoteView.enableLaserPointer(color)
        }
        function onLaserPointerEnable(enable) {
            smartLaserPointerState = enable
            if (remoteView) {
                if (enable)
                    remoteView.onLaserPointerEnabled()
                else
                    remoteView.onLaserPointerDisabled()
            }
        }
        function onRemoteAnnotationEnable(enable) {
            remoteViewAnnotationState = enable
            if (remoteView) {
                if (enable)
                    remoteView.onRemoteAnnotationEnabled()
                else
                    remoteView.onRemoteAnnotationDisabled()
            }
        }
        function onRemoteAnnotationCountEnable(available) {
            remoteViewAnnotationCountState = available
            if (remoteView) {
                if (available)
                    remoteView.onRemoteAnnotationCountEnable()
                else
                    remoteView.onRemoteAnnotationCountDisable()
            }
        }
        function onRemoteAnnotationStarted(pen_color) { if (remoteView) remoteView.onRemoteAnnotationStarted(pen_color) }
        function onRemoteSLAnnotationResult(result) { if (annotation) annotation.onRemoteAnnotationStarted() }
        function onAudioDriverInstalled() { root.updatePermissionAndAudioDriver() }
        function onCameraDriverInstalled() { root.updatePermissionAndAudioDriver() }
        function onAllDriverInstalled() { root.updatePermissionAndAudioDriver() }
        function onUpdateFloatingMode(state) {
            if (!controlBar)
                return
            controlBar.updatefloatingmode(state)
            if (mirroringType === root.sharingTypeWindow)
                controlBar.updateAnnotation(state)
        }
        function onAlreadyShown(shown) {
            if (shown && standbyreminder)
                standbyreminder.closeStandbyReminderWindow()
        }
        function onStopStreamingResult(result) { console.log("stopStreamingResult " + result) }
        function onUpgradeResultServerFail() { console.log("upgradeResultServerFail") }
        function onUpgradeResultNoInternet() { console.log("upgradeResultNoInternet") }
        function onOpenRemoteControlResult(result) { console.log("openRemoteControlResult") }
        function onCloseRemoteControlResult(result) { console.log("closeRemoteControlResult") }
        function onSetupRemoteControlResult(result) { console.log("setupRemoteControlResult") }
        function onUnmuteStreamingRequest() { console.log("unmuteStreamingRequest") }
        function onStopRemoteStreamingWithUrl(result) { console.log("stopRemoteStreamingWithUrl " + result) }
        function onPlayRemoteStreamingResult() { console.log("playRemoteStreamingResult") }
        function onStopRemoteStreamingResult() { console.log("stopRemoteStreamingResult") }
        function onModerationControlPause() { console.log("moderationControlPause") }
        function onModerationControlResume() { console.log("moderationControlResume") }
        function onPoorNetwork() { console.log("poorNetwork") }
        function onFineNetwork() { console.log("fineNetwork") }
    }

    function wifiChanged() {
        if (current_state === nativeUiManager.ui_STATE_WAIT_CONNECT())
            eventForceRefresh("")
    }
    function sharingStoppedFromOutside(what) {
        if (isSharingState(current_state)) {
            if (controlBar)
                controlBar.moderationStop()
            mainWindow.pageWaitStartStreaming.enableMirrorBtnClick(moderationUnlock)
        } else {
            console.log(what + " outside sharing")
        }
    }
    function upgradePage() {
        return current_state === nativeUiManager.ui_STATE_WAIT_START_STREAMING()
            ? mainWindow.pageWaitStartStreaming : mainWindow.pageWork
    }
    function readFeatureFlags() {
        windowProjectionEnabled = nativeUiManager.getWindowProjectionEnabled()
        remoteViewEnabled = nativeUiManager.getRemoteViewEnabled()
        advRemoteViewEnabled = nativeUiManager.getAdvRemoteViewEnabled()
        moderationEnabled = nativeUiManager.getModerationEnabled()
        // A receiver without password limits reports -1; the panel then keeps the defaults.
        minAdminPasswordLength = Util.limitOrDefault(nativeUiManager.getMinAdminPasswdLength(), 0)
        maxAdminPasswordLength = Util.limitOrDefault(nativeUiManager.getMaxAdminPasswdLength(), 8)
        remoteViewAnnotationEnabled = nativeUiManager.getRemoteViewAnnotationEnabled()
        streamingAnnotationEnabled = nativeUiManager.getStreamingAnnotationEnabled()
        smartLaserPointerEnabled = nativeUiManager.getSmartLaserPointerEnabled()
    }
    function copyFeatureFlagsToSharingPage() {
        var page = mainWindow.pageWaitStartStreaming
        page.remoteViewEnabled = remoteViewEnabled
        page.moderationEnabled = moderationEnabled
        page.minPasswordLength = minAdminPasswordLength
        page.maxPasswordLength = maxAdminPasswordLength
    }

    // --- the window factory ---
    // Loads `fileName` from windowComponentRoot and makes one top-level object without a parent;
    // `setUp` sets its properties before anything shows it. A document that does not load is
    // logged with its error and nothing is made.
    function makeWindow(fileName, setUp) {
        var url = windowComponentRoot + fileName
        var component = Qt.createComponent(url)
        if (component.status !== Component.Ready) {
            console.warn("UiManager: cannot load " + url + ": " + component.errorString())
            return null
        }
        var window = component.createObject(null)
        if (window === null) {
            console.warn("UiManager: cannot create " + url + ": " + component.errorString())
            return null
        }
        if (setUp)
            setUp(window)
        return window
    }
    function barTitle() { return room_name !== "" ? room_name : connection_ip }
    function setBarTitle(window) {
        window.title = barTitle()
        if (room_name.length > 23)
            window.titleBarHeight = window.titleBarHeight + 20
    }

    function showNetworkWindow() {
        var window = makeWindow("NetworkStatus.qml", null)
        if (!window)
            return
        networkWindow = window
        window.setPosition()
        window.hide()
    }
    // Making the bar takes the event loop tens of milliseconds, too long a pause just as the share
    // starts: it is made while the receiver answers the start, a few milliseconds between frames at a
    // time, and stays hidden until showControlBarWindow takes it. One is kept at most.
    function prepareControlBarWindow() {
        if (barIncubator)
            return
        if (!barComponent)
            barComponent = Qt.createComponent(windowComponentRoot + "ControlBarWindow2.qml", Component.Asynchronous)
        if (barComponent.status === Component.Loading) {
            barComponent.statusChanged.connect(prepareWhenLoaded)
            return
        }
        if (barComponent.status === Component.Ready)
            barIncubator = barComponent.incubateObject(null, {}, Qt.Asynchronous)
        // A document that does not load is reported by makeWindow when the bar is asked for.
    }
    function prepareWhenLoaded() {
        if (barComponent.status === Component.Loading)
            return
        barComponent.statusChanged.disconnect(prepareWhenLoaded)
        prepareControlBarWindow()
    }
    // The bar made ahead, finished now if it is not yet; null when none could be made.
    function takePreparedControlBar() {
        var incubator = barIncubator
        barIncubator = null
        if (!incubator)
            return null
        if (incubator.status === Component.Loading)
            incubator.forceCompletion()
        return incubator.status === Component.Ready ? incubator.object : null
    }
    function showControlBarWindow() {
        var setUp = function(w) {
            w.microphonePermitted = microphonePermitted
            w.audioDriverInstalled = audioDriverInstalled
            w.moderationMode = moderationPresenter
            w.moderationProjection = moderationUnlock
            w.moderationAudio = moderationUnlockAudio
            w.annotationEnabled = streamingAnnotationEnabled
            setBarTitle(w)
        }
        var window = takePreparedControlBar()
        if (window) {
            setUp(window)
            window.updateAudioIcon()  // made before the share had its sound state
        } else {
            window = makeWindow("ControlBarWindow2.qml", setUp)
        }
        if (!window)
            return
        controlBar = window
        mainWindow.hide()
        if (isFullScreen)
            window.updateFullSplitIcon()
        window.setPosition()
        window.show()
    }
    function showStandbyReminderWindow() {
        var window = makeWindow("StandbyReminder.qml", null)
        if (!window)
            return
        standbyreminder = window
        window.show()
        window.setPosition()
    }
    // The reasons eventReject carries when the share's media connection failed, and when the
    // desktop gave no picture (nothing to show: a cancel is no fault, a notice explains the rest);
    // any other is the receiver's refusal.
    readonly property string rejectMediaFailed: "media"
    readonly property string rejectDesktop: "desktop"
    function streamingFailureText(reason) {
        return reason === rejectMediaFailed ? qsTr("The media connection could not be made")
                                            : qsTr("Maximum connection limit reached")
    }
    function showStreamingFailMessageWindow(text) {
        if (text === undefined)
            text = streamingFailureText("")
        if (failMessageWindow) {
            if (failMessageWindow.text !== text)
                failMessageWindow.text = text
            failMessageWindow.show()
            return
        }
        var window = makeWindow("FailMessageWindow.qml", function(w) {
            w.title = productTitle
            w.text = text
            w.buttonText = qsTr("Back")
            w.mainImage = "qrc:///img_login_code_error.svg"
            w.buttonImage = "qrc:///icon_back.svg"
            w.clickType = failClickTypeBack
            w.buttonClicked.connect(showWaitStartStreamingPage)
        })
        if (!window)
            return
        failMessageWindow = window
        window.show()
        mainWindow.hide()
    }
    function showUserMessageDialog(title, message_text, okSignal, calcelSignal, okOnly) {
        var window = makeWindow("UserMessageWindow.qml", function(w) {
            w.title = title
            w.text = message_text
            w.timeout_enabled = true
            // A notice rather than a question: OK alone.
            if (okOnly)
                w.no_display = false
            if (okSignal)
                w.buttonOKClicked.connect(okSignal)
            if (calcelSignal)
                w.buttonCancelClicked.connect(calcelSignal)
        })
        if (!window)
            return
        userMessageDialog = window
        window.show()
    }

    // --- sharing control ---
    function setLoginCode(login_code) { nativeUiManager.sendLoginCode(login_code) }
    function getUserName() { return nativeUiManager.getUserName() }
    function setUserName(user_name) {
        nativeUiManager.setUserName(user_name)
        trayNotify(qsTr("Set user name success."))
    }
    function streamingAudioControl(enabled) {
        if (!isPlayingState(current_state)) {
            console.log("streamingAudioControl - The streaming state is not STATE_STREAMING_STARTED")
            return
        }
        if (enabled)
            nativeUiManager.unmuteStreaming()
        else
            nativeUiManager.muteStreaming()
    }
    function getStreamingAudioState() {
        if (!isSharingState(current_state))
            return streamingAudioStateNone
        if (!nativeUiManager.isAudioControlEnabled())
            return streamingAudioStateDisable
        return nativeUiManager.getAudioState() ? streamingAudioStateUnmute : streamingAudioStateMute
    }
    function streamingPauseControl() {
        if (isPlayingState(current_state))
            nativeUiManager.pauseStreaming()
        else
            console.log("streamingPauseControl - not playing")
    }
    function streamingResumeControl() {
        if (isPausedState(current_state))
            nativeUiManager.resumeStreaming()
        else
            console.log("streamingResumeControl - not paused")
    }
    function isStreamingPlaying() { return isPlayingState(current_state) }
    function streamingFullScreenControl() {
        if (isSharingState(current_state))
            nativeUiManager.fullScreenStreaming()
        else
            console.log("streamingFullScreenControl - not sharing")
    }
    function streamingSplitScreenControl() {
        if (isSharingState(current_state))
            nativeUiManager.splitScreenStreaming()
        else
            console.log("streamingSplitScreenControl - not sharing")
    }
    function streamingForceSplitScreen() {
        if (isSharingState(current_state))
            nativeUiManager.forceSplitScreenStreaming()
        else
            console.log("streamingForceSplitScreen - not sharing")
    }
    function isStreamingScreenFull() {
        if (current_state === nativeUiManager.ui_STATE_STREAMING_STARTING() || isSharingState(current_state))
            return nativeUiManager.isFullScreen()
        return false
    }
    function closeControlBarWindow() { if (controlBar) controlBar.closeControlBarWindowOnly() }

    // --- sharing choices ---
    function triggerMirroring() {
        updatePermissionAndAudioDriver()
        if (windowProjectionEnabled)
            triggerWindowProjection()
        else
            eventStart(sharingTypeFullscreen, 0)
    }
    function triggerWindowProjection() {
        mainWindow.pageWaitStartStreaming.enableMirrorBtnClick(false)
        if (windowProjection)
            return
        var window = makeWindow("WindowProjection.qml", function(w) { w.title = productTitle })
        if (!window)
            return
        windowProjection = window
        nativeUiManager.stopUpdateWindow()
        nativeUiManager.getPlatformWindowListInfo()
        updateWindowList()
        window.show()
    }
    function exitWindowProjection() {
        mainWindow.pageWaitStartStreaming.enableMirrorBtnClick(moderationUnlock)
        if (windowProjection) {
            var window = windowProjection
            windowProjection = null
            window.destroy()
            nativeUiManager.startUpdateWindow()
        }
    }
    function getPlatformWindowListInfo() { nativeUiManager.getPlatformWindowListInfo() }
    function updateWindowList() {
        if (!windowProjection)
            return
        windowProjection.cleanWindowListModel()
        for (var i = 0; i < nativeUiManager.countWindowList(); ++i)
            windowProjection.updateWindowListModel(nativeUiManager.getWindowList(i))
    }
    function updateWindowListIcon() { if (windowProjection) windowProjection.windowListIconImageReload() }
    function updateWindowListImage() { if (windowProjection) windowProjection.windowListImageReload() }
    function triggerMeeting() { eventStart(sharingTypeMeeting, 0) }
    // One remote view at a time: the card comes back only once the open one has closed.
    function remoteViewCardAllowed() { return moderationUnlockRemoteView && !remoteView }
    function triggerRemoteView() {
        if (remoteView) {
            console.log("triggerRemoteView: a remote view is already open")
            return
        }
        exitWindowProjection()
        mainWindow.pageWaitStartStreaming.enableMirrorBtnClick(false)
        mainWindow.pageWaitStartStreaming.enableRemoteViewBtnClick(false)
        nativeUiManager.startRemoteStreaming()
    }
    function playRemoteView(sessionUrl) {
        // A receiver that answers twice, or a second request, opens no second window beside the first.
        if (remoteView) {
            console.log("playRemoteView: a remote view is already open; " + Util.printable(sessionUrl) + " not opened")
            return
        }
        var window = makeWindow("RemoteViewWindow.qml", function(w) {
            w.enableAdvRemoteViewBtn(advRemoteViewEnabled)
            w.remoteAnnotationEnabled = remoteViewAnnotationEnabled
            w.smartLaserPointerEnabled = smartLaserPointerEnabled
            if (remoteViewAnnotationCountState)
                w.onRemoteAnnotationCountEnable()
            else
                w.onRemoteAnnotationCountDisable()
            if (remoteViewAnnotationState)
                w.onRemoteAnnotationEnabled()
            else
                w.onRemoteAnnotationDisabled()
            if (smartLaserPointerState)
                w.onLaserPointerEnabled()
            else
                w.onLaserPointerDisabled()
        })
        if (!window)
            return
        remoteView = window
        window.show()
        // The player's outcome comes later: a stream it cannot play (none there, or a picture past its
        // bound, from the start or grown there while it played) ends the view as a refused address does.
        window.rtspVideo.openFinished.connect(function(playing) {
            if (playing || remoteView !== window)
                return
            console.log("remoteview stream not played")
            stopRemoteView()
            remoteViewFailed()
        })
        window.rtspVideo.playbackFailed.connect(function() {
            if (remoteView !== window)
                return
            console.log("remoteview stream no longer played")
            stopRemoteView()
            remoteViewFailed()
        })
        if (window.rtspVideo.open(sessionUrl)) {
            console.log("remoteview link open ok")
            return
        }
        // An address the player refuses: the view ends there and here, and the user is told.
        console.log("remoteview link open failed")
        stopRemoteView()
        remoteViewFailed()
    }
    // The remote view could not be opened (refused here or by the receiver, or nothing to play):
    // the sharing cards come back and the failure is shown.
    function remoteViewFailed() {
        if (remoteView) {
            console.log("remoteViewFailed: the open view stays")
            return
        }
        mainWindow.pageWaitStartStreaming.enableMirrorBtnClick(moderationUnlock)
        mainWindow.pageWaitStartStreaming.enableRemoteViewBtnClick(remoteViewCardAllowed())
        mainWindow.pageWaitStartStreaming.streamingFailed(qsTr("The remote view could not be opened"))
    }
    function stopRemoteView() {
        if (remoteView) {
            var window = remoteView
            remoteView = null
            window.rtspVideo.close()
            window.destroy()
            nativeUiManager.stopRemoteStreaming()
        }
        mainWindow.pageWaitStartStreaming.enableMirrorBtnClick(moderationUnlock)
        mainWindow.pageWaitStartStreaming.enableRemoteViewBtnClick(remoteViewCardAllowed())
    }
    function controlRender(mode) { if (remoteView) remoteView.rtspVideo.controlRender(mode) }

    // --- permissions and drivers ---
    function askMicrophonePermission() { nativeUiManager.askMicrophonePermission() }
    function askScreenRecordingPermission() { nativeUiManager.askScreenRecordingPermission() }
    function installAllDriver() { nativeUiManager.installAllDriver() }
    function installAudioDriver() { nativeUiManager.installAudioDriver() }
    function installCameraDriver() { nativeUiManager.installCameraDriver() }
    function updatePermissionAndAudioDriver() {
        screenRecordingPermitted = nativeUiManager.isScreenRecordingPermitted()
        microphonePermitted = nativeUiManager.isMicrophonePermitted()
        audioDriverInstalled = nativeUiManager.isAudioDriverInstalled()
        cameraDriverInstalled = nativeUiManager.isCameraDriverInstalled()
        var page = mainWindow.pageWaitStartStreaming
        page.screenRecordingPermitted = screenRecordingPermitted
        page.microphonePermitted = microphonePermitted
        page.audioDriverInstalled = audioDriverInstalled
        page.cameraDriverInstalled = cameraDriverInstalled
    }
    function showPermissionWindow(type) {
        var window = makeWindow("PermissionDialog.qml", function(w) {
            w.title = type === 0 ? qsTr("Allow Lumenweave to share your screen")
                                 : qsTr("Allow Lumenweave to access your microphone")
            w.permission = type
        })
        if (!window)
            return
        permissionDialog = window
        window.show()
    }
    function exitPermissionDialog() {
        if (permissionDialog) {
            var window = permissionDialog
            permissionDialog = null
            window.destroy()
        }
    }
    function exitDriverWindow() {
        if (permissionDialog2) {
            var window = permissionDialog2
            permissionDialog2 = null
            window.destroy()
        }
    }
    function showDriverWindow(type) {
        updatePermissionAndAudioDriver()
        if (audioDriverInstalled && cameraDriverInstalled) {
            triggerMeeting()
            return
        }
        var window = makeWindow("PermissionDialog2.qml", function(w) {
            if (type === 0)
                w.title = qsTr("Install Audio & Camera driver to use Conference")
            else if (type === 1)
                w.title = qsTr("Install Audio driver to use Conference")
            else
                w.title = qsTr("Install Camera driver to use Conference")
            w.permission = type
        })
        if (!window)
            return
        permissionDialog2 = window
        window.show()
    }

    // --- laser pointer and annotation ---
    function isWindowSharing() { return mirroringType === sharingTypeWindow }
    function triggerLaserPointer() {
        if (remoteView)
            nativeUiManager.startLaserPointer()
        else
            nativeUiManager.startLocalLaserPointer()
    }
    function exitLaserPointer() {
        if (remoteView)
            nativeUiManager.stopLaserPointer()
        else
            nativeUiManager.stopLocalLaserPointer()
    }
    function pauseLaserPointer() { if (remoteView) nativeUiManager.pauseResumeLaserPointer(true) }
    function resumeLaserPointer() { if (remoteView) nativeUiManager.pauseResumeLaserPointer(false) }
    function hideLaserPointer() { if (remoteView) nativeUiManager.hideShowLaserPointer(true) }
    function showLaserPointer() { if (remoteView) nativeUiManager.hideShowLaserPointer(false) }
    function controlLaserPointer(x, y) { nativeUiManager.controlLaserPointer(x, y) }
    function triggerRemoteAnnotation() {
        if (isWindowSharing()) {
            nativeUiManager.getWindowBound(windowID)
            nativeUiManager.startSLRemoteAnnotation()
        } else if (remoteView) {
            nativeUiManager.startRemoteAnnotation()
        }
    }
    function exitRemoteAnnotation() {
        if (isWindowSharing()) {
            nativeUiManager.clearSLRemoteAnnotation()
            nativeUiManager.stopSLRemoteAnnotation()
        } else if (remoteView) {
            nativeUiManager.stopRemoteAnnotation()
        }
    }
    function drawRemoteAnnotation(x, y, action) {
        if (isWindowSharing())
            nativeUiManager.drawSLRemoteAnnotation(x, y, action)
        else if (remoteView)
            nativeUiManager.drawRemoteAnnotation(x, y, action)
    }
    function eraseRemoteAnnotation(x, y, action) {
        if (isWindowSharing())
            nativeUiManager.eraseSLRemoteAnnotation(x, y, action)
        else if (remoteView)
            nativeUiManager.eraseRemoteAnnotation(x, y, action)
    }
    function setupRemoteAnnotation(paintSize, color) {
        if (isWindowSharing())
            nativeUiManager.setupSLRemoteAnnotationCanvas(paintSize, color)
        else if (remoteView)
            nativeUiManager.setupRemoteAnnotation(paintSize, color)
    }
    function clearRemoteAnnotation() { if (isWindowSharing()) nativeUiManager.clearSLRemoteAnnotation() }
    function triggerAnnotation() { nativeUiManager.triggerAnnotation() }
    function exitAnnotation() { nativeUiManager.exitAnnotation() }
    function isAnnotationWindowOpen() { return !!annotation }
    // False when no overlay was made: one is open already, or the shared screen has gone (unplugged
    // since the share started).
    function showAnnotationWindow(x, y) {
        console.log("showAnnotationWindow at " + x + ", " + y)
        if (annotation) {
            console.log("showAnnotationWindow: the overlay is already open")
            return false
        }
        var screen = isWindowSharing() ? null : Qt.application.screens[windowID]
        if (!isWindowSharing() && !screen) {
            console.warn("showAnnotationWindow: screen " + windowID + " is gone; no overlay")
            return false
        }
        var window = makeWindow("Annotation.qml", function(w) {
            w.smartLaserPointerEnabled = smartLaserPointerEnabled
            w.microphonePermitted = microphonePermitted
            w.audioDriverInstalled = audioDriverInstalled
            w.moderationMode = moderationPresenter
            w.moderationProjection = moderationUnlock
            w.moderationAudio = moderationUnlockAudio
            setBarTitle(w)
            if (isWindowSharing()) {
                w.canvas_x = windowrect.x
                w.canvas_y = windowrect.y
                w.canvas_width = windowrect.width
                w.canvas_height = windowrect.height
                w.splitscreen = true
            } else {
                w.screen = screen
                w.x = screen.virtualX + (screen.width - w.width) / 2
                w.y = screen.virtualY + (screen.height - w.height) / 2
                w.canvas_x = 0
                w.canvas_y = 0
                w.canvas_width = screen.width
                w.canvas_height = screen.height
                w.splitscreen = false
            }
        })
        if (!window)
            return false
        annotation = window
        if (controlBar)
            controlBar.hide()
        if (window.holdsScreenPicture())
            annotationOpening.begin(window)
        else
            presentAnnotationWindow(window, false)
        return true
    }
    // The overlay shown (with its picture of the screen under it when held), the bar again above it.
    function presentAnnotationWindow(window, held) {
        if (held)
            window.holdScreenPicture()
        window.show()
        if (controlBar)
            controlBar.show()
    }
    // Shown again, the bar is above the windows shown before it (the overlay, after it came back).
    function raiseControlBar() {
        if (controlBar) {
            controlBar.hide()
            controlBar.show()
        }
    }
    function closeAnnotationWindow() { if (controlBar) controlBar.closeAnnotationWindow() }
    function captureAndSave(imageString) { nativeUiManager.captureAndSave(windowID, imageString) }
    function getPicturesDirectory() { return nativeUiManager.getPicturesDirectory() }
    function openFilePath(path) { nativeUiManager.openFilePath(path) }
    function hideCursor() { nativeUiManager.hideCursor() }
    function unhideCursor() { nativeUiManager.unhideCursor() }
    function getDockHOffset() { return nativeUiManager.getDockHOffset() }
    function getDockVOffset() { return nativeUiManager.getDockVOffset() }

    // --- moderation ---
    function requestoderatorRoleModeration(password) {
        // A receiver without a moderator password refuses any typed one: answer that here.
        if (!moderationAuth && password !== "") {
            eventModerationAuthFail(0)
            return
        }
        moderationPasswd = password
        nativeUiManager.requestoderatorRoleModeration(password)
    }
    function changePasswordModeration(password) {
        moderationAuth = password !== ""
        nativeUiManager.changePasswordModeration(password)
    }
    function triggerModeration() {
        var window = makeWindow("ModerationWindow.qml", function(w) {
            w.title = productTitle
            w.password = moderationPasswd
            w.moderatorID = moderatorID
            w.minPasswordLength = minAdminPasswordLength
            w.maxPasswordLength = maxAdminPasswordLength
            w.ssid = barTitle()
            if (receiverLock)
                w.doLock()
            else
                w.doUnLock()
        })
        if (!window)
            return
        moderation = window
        window.show()
        mainWindow.hide()
    }
    function closeModeration() {
        if (moderation) {
            var window = moderation
            moderation = null
            window.destroy()
        }
    }
    function exitModeration() {
        closeModeration()
        showWaitStartStreamingPage()
    }
    function showWaitStartStreamingPage() {
        mainWindow.pageWork.visible = false
        mainWindow.pageLoginCode.visible = false
        mainWindow.pageConnecting.visible = false
        mainWindow.pageWaitStartStreaming.resetModeration()
        mainWindow.pageWaitStartStreaming.visible = true
        mainWindow.show()
    }
    function enableModeration() {
        moderationPresenter = true
        var page = mainWindow.pageWaitStartStreaming
        page.moderationMode = true
        page.enableMirrorBtnClick(moderationUnlock)
        page.enableRemoteViewBtnClick(remoteViewCardAllowed())
        if (controlBar)
            controlBar.moderationMode = true
    }
    function disableModeration() {
        moderationPresenter = false
        moderationUnlock = true
        moderationUnlockAudio = true
        moderationUnlockRemoteView = true
        var page = mainWindow.pageWaitStartStreaming
        page.moderationMode = false
        page.enableMirrorBtnClick(moderationUnlock)
        page.enableRemoteViewBtnClick(remoteViewCardAllowed())
        if (controlBar)
            controlBar.moderationMode = false
    }
    function getModerationList(index) { return nativeUiManager.getModerationList(index) }
    function updateModerationList() {
        if (!moderation)
            return
        moderation.cleanModerationListModel()
        for (var i = 0; i < nativeUiManager.countModerationList(); ++i)
            moderation.updateModerationListModel(nativeUiManager.getModerationList(i))
    }
    function updateModerationPlayingList() {
        if (!moderation)
            return
        moderation.cleanPlayingListModel()
        for (var i = 0; i < nativeUiManager.countModerationPlayingList(); ++i)
            moderation.updatePlayingListModel(nativeUiManager.getModerationPlayingList(i))
        moderation.updateIconState()
        moderation.updatePlayingListMenu()
    }
    function updatePreview() { if (moderation) moderation.updatePreview() }
    function isModerationPlaying(index) { return moderation ? moderation.isPlaying(index) : false }
    function getModerationAudioState(index) { return moderation ? moderation.getAudioState(index) : 2 }
    function isModerationScreenFull(index) { return moderation ? moderation.isScreenFull(index) : false }
    function moderationRefreshControl() { nativeUiManager.refreshPresenterListModeration() }
    function moderationExitControl() { nativeUiManager.releaseModeratorRoleModeration() }

    function moderationControl(presenterId, control, fullscreen, location, permission) {
        nativeUiManager.controlPresenterModeration(presenterId, 0, control, fullscreen, location, permission)
    }
    function moderationLockControl() { moderationControl(0, nativeUiManager.ui_MODERATION_CONTROL_LOCK(), 0, 0, 0) }
    function moderationUnlockControl() { moderationControl(0, nativeUiManager.ui_MODERATION_CONTROL_UNLOCK(), 0, 0, 0) }
    function moderationPermissionControl(permission) {
        if (permission > 0)
            moderationControl(0, nativeUiManager.ui_MODERATION_CONTROL_LOCK(), 0, 0, permission)
        else
            moderationControl(0, nativeUiManager.ui_MODERATION_CONTROL_UNLOCK(), 0, 0, 0)
    }
    function moderationDisconnectIdControl(id) {
        moderationControl(id, nativeUiManager.ui_MODERATION_CONTROL_DISCONNECT(), 0, 0, 0)
    }
    function moderationDisconnectAllControl() {
        moderationControl(0, nativeUiManager.ui_MODERATION_CONTROL_DISCONNECT_ALL(), 0, 0, 0)
    }
    function moderationStartControl(id, position) {
        moderationControl(id, nativeUiManager.ui_MODERATION_CONTROL_START(), 0, position, 0)
    }
    function moderationStopControl(id, position) {
        moderationControl(id, nativeUiManager.ui_MODERATION_CONTROL_STOP(), 0, position, 0)
    }
    function moderationPauseControl(id, screen, position) {
        moderationControl(id, nativeUiManager.ui_MODERATION_CONTROL_PAUSE(), screen, position, 0)
    }
    function moderationResumeControl(id, screen, position) {
        moderationControl(id, nativeUiManager.ui_MODERATION_CONTROL_RESUME(), screen, position, 0)
    }
    function moderationAudioControl(id, mute, screen, position) {
        var control = mute === true ? nativeUiManager.ui_MODERATION_CONTROL_MUTE()
                                    : nativeUiManager.ui_MODERATION_CONTROL_UNMUTE()
        moderationControl(id, control, screen, position, 0)
    }
    function moderationScreenControl(id, screen, position) {
        moderationControl(id, nativeUiManager.ui_MODERATION_CONTROL_NONE(), screen, position, 0)
    }

    // --- updates and miscellany ---
    function startCheckNewSWVersion() { nativeUiManager.startCheckNewSWVersion() }
    function isHaveNewVersion() { return nativeUiManager.isHaveNewVersion() }
    function startUpgradeSW(launching) { nativeUiManager.startUpgradeSW(launching) }
    function getSWDownloadPercentage() { return nativeUiManager.getDownloadPercentage() }
    function overwriteAndRelaunch() {
        trayIcon.visible = false
        nativeUiManager.overwriteAndRelaunch()
    }
    function triggerOSS() { mainWindow.openSourceLicensePage.visible = true }
    function hideOSS() { mainWindow.openSourceLicensePage.visible = false }
    function updateCurrentSSID() {
        current_ssid = nativeUiManager.getWiFiSSID()
        mainWindow.pageWork.formConnection.updateCurrentSSID(current_ssid)
    }
    function getRatio(current_screen) {
        if (scale_ratio[0] > 0)
            return scale_ratio
        var screen = Qt.application.screens[0]
        var dpr = screen.devicePixelRatio
        var ratio = Util.ratioForScreen(screen.width, screen.height, Qt.platform.os, dpr)
        scale_ratio = [ratio, ratio]
        console.log("scale ratio " + scale_ratio[0] + ", " + scale_ratio[1])
        return scale_ratio
    }
}
