import QtQuick 2.15
import QtQuick.Window 2.15

// The small bar that accompanies a running share: pause, placement, sound, annotation, stop.
Window {
    id: controlBar
    // A right-to-left catalogue (Arabic, Persian) mirrors the whole window.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    property real h_ratio: mainWindow.h_ratio
    property real v_ratio: mainWindow.v_ratio
    property real font_ratio: mainWindow.font_ratio

    property real titleBarHeight: 44
    property real buttonWidth: 56
    property real buttonHeight: 56
    property real buttonMargin: 22
    property bool moderationMode: false
    property bool moderationProjection: true
    property bool moderationAudio: true
    property bool microphonePermitted: false
    property bool audioDriverInstalled: false
    property bool annotationEnabled: false
    readonly property int buttonCount: annotationEnabled ? 5 : 4
    property real default_width: (buttonCount * buttonWidth + (buttonCount - 1) * buttonMargin + 30) / h_ratio
    property real default_height: 150 / v_ratio

    // Last answer of getStreamingAudioState(): 0 unmuted, 1 muted, 2 no sound control, 3 not sharing.
    property int audioState: 3
    // Sound and annotation are off while the share is paused, whether by the pause click or by the
    // receiver (the machine's pause and resume transitions).
    property bool sharePaused: false
    // The machine's updateAnnotation(true).
    property bool annotationLocked: false

    width: default_width
    height: default_height
    minimumWidth: default_width
    maximumWidth: default_width
    minimumHeight: default_height
    maximumHeight: default_height
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint
    color: "transparent"

    function setPosition() {
        x = Screen.width - 43 / h_ratio - default_width - smManager.getDockHOffset()
        y = Screen.height - 32 / h_ratio - default_height - smManager.getDockVOffset()
    }

    function updatePauseResumeIcon() {
        // Called during the pause/resume transition, so the state seen is the one being left.
        var pausing = smManager.isStreamingPlaying()
        pauseButton.icon = pausing ? "qrc:///icon_play.svg" : "qrc:///icon_pause.svg"
        sharePaused = pausing
    }

    function updateFullSplitIcon() {
        fullSplitButton.icon = smManager.isStreamingScreenFull() ? "qrc:///icon_screen_split.svg"
                                                                 : "qrc:///icon_screen_full.svg"
    }

    function updateAudioIcon() {
        audioState = smManager.getStreamingAudioState()
    }

    function audioIcon(permitted, installed, state, enabled) {
        if (!permitted || !installed)
            return "qrc:///icon_mic_not_permitted.svg"
        if (state === 1)
            return enabled ? "qrc:///icon_mute.svg" : "qrc:///icon_mute_disabled.svg"
        if (state === 0)
            return enabled ? "qrc:///icon_unmute.svg" : "qrc:///icon_unmute_disabled.svg"
        return "qrc:///icon_mute_disabled.svg"
    }

    function closeControlBarWindowOnly() {
        controlBar.hide()
        controlBar.destroy()
    }

    function closeControlBarWindow() {
        closeControlBarWindowOnly()
        smManager.eventDisconnect("")
    }

    function moderationLock() { moderationProjection = false }
    function moderationUnlock() { moderationProjection = true; controlBar.show() }
    function moderationAudioLock() { moderationAudio = false }
    function moderationAudioUnlock() { moderationAudio = true; controlBar.show() }

    // Without a share behind it the bar has nothing to control: it goes before the machine leaves.
    function stopShare() {
        closeControlBarWindowOnly()
        smManager.eventStop("")
    }
    function moderationStop() { stopShare() }

    function closeAnnotationWindow() { annotationButton.icon = "qrc:///icon_annotation.svg" }
    function updatefloatingmode(state) { fullSplitButton.enabled = !state }
    function updateAnnotation(state) { annotationLocked = state }

    // The window's own close, whether from the window system or the keyboard: without the bar nothing
    // could stop the share, so closing it ends the application.
    function quitFromBar() {
        smManager.eventClose("")
        Qt.quit()
    }

    onClosing: quitFromBar()

    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: controlBar.quitFromBar()
    }

    Component.onCompleted: updateAudioIcon()

    // A new window's first frame is drawn while the event loop waits for it (the window system gets a
    // finished frame); with the bar in it that kept the interface waiting some 80 ms on a software
    // renderer, just as the share starts. The first frame goes out empty, the bar is drawn from the
    // next one on, which nothing waits for.
    property bool firstFrameDone: false
    onFrameSwapped: firstFrameDone = true
    Binding { target: controlBar.contentItem; property: "opacity"; value: controlBar.firstFrameDone ? 1 : 0 }

    component BarButton: Item {
        id: button
        property url icon
        property bool greyWhenDisabled: false
        property bool hoverShown: true
        property alias hovered: area.containsMouse
        property int cursor: Qt.ArrowCursor
        signal clicked()

        width: controlBar.buttonWidth / controlBar.h_ratio
        height: controlBar.buttonHeight / controlBar.v_ratio

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "#EAF0F7"
            visible: button.enabled && button.hoverShown && area.containsMouse
        }
        Image {
            objectName: "icon"
            anchors.fill: parent
            source: button.icon
            sourceSize: Qt.size(width, height)
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "#646464"
            opacity: 0.5
            visible: button.greyWhenDisabled && !button.enabled
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: button.cursor
            onClicked: button.clicked()
        }
    }

    TitleBarItem2 {
        id: titleBar
        objectName: "titleBar"
        window_id: controlBar
        titleBar_width: controlBar.width
        titleBar_height: controlBar.titleBarHeight / controlBar.v_ratio
        height: titleBar_height
        radius_value: 10
        strict_verticle: true
        icon_enabled: false
        maximumButton_enabled: false
        quitButton_enabled: false
        title_name: controlBar.title
        title_color: "white"

        Rectangle { width: 10; height: 10; color: "#415284"; anchors.left: parent.left; anchors.bottom: parent.bottom }
        Rectangle { width: 10; height: 10; color: "#415284"; anchors.right: parent.right; anchors.bottom: parent.bottom }
    }

    Rectangle {
        id: moderationBand
        objectName: "moderationBand"
        visible: controlBar.moderationMode
        anchors.top: titleBar.bottom
        width: parent.width
        height: visible ? 26 / controlBar.v_ratio : 0
        color: "#415284"
        Text {
            anchors.centerIn: parent
            text: qsTr("Moderation Mode")
            color: "white"
            font.family: "Roboto"
            font.pixelSize: 14 / controlBar.font_ratio
            font.weight: Font.Thin
            font.letterSpacing: 0.5
        }
    }

    Rectangle {
        id: panel
        objectName: "panel"
        anchors.top: moderationBand.bottom
        width: parent.width
        height: 90 / controlBar.v_ratio
        radius: 10
        color: "white"

        Row {
            x: 15 / controlBar.h_ratio
            y: 17 / controlBar.v_ratio
            spacing: controlBar.buttonMargin / controlBar.h_ratio

            BarButton {
                id: pauseButton
                objectName: "pauseButton"
                icon: "qrc:///icon_pause.svg"
                greyWhenDisabled: true
                onClicked: {
                    if (smManager.isStreamingPlaying()) {
                        smManager.streamingPauseControl()
                        controlBar.sharePaused = true
                    } else {
                        smManager.streamingResumeControl()
                        controlBar.sharePaused = false
                    }
                }
            }
            BarButton {
                id: fullSplitButton
                objectName: "fullSplitButton"
                icon: "qrc:///icon_screen_full.svg"
                greyWhenDisabled: true
                onClicked: {
                    if (smManager.isStreamingScreenFull())
                        smManager.streamingSplitScreenControl()
                    else
                        smManager.streamingFullScreenControl()
                }
            }
            BarButton {
                id: soundButton
                objectName: "soundButton"
                enabled: controlBar.moderationAudio && !controlBar.sharePaused
                hoverShown: controlBar.microphonePermitted && controlBar.audioDriverInstalled
                cursor: Qt.PointingHandCursor
                icon: controlBar.audioIcon(controlBar.microphonePermitted, controlBar.audioDriverInstalled,
                                           controlBar.audioState, enabled)
                onClicked: {
                    if (controlBar.microphonePermitted && controlBar.audioDriverInstalled) {
                        var state = smManager.getStreamingAudioState()
                        if (state === 0)
                            smManager.streamingAudioControl(false)
                        else if (state === 1)
                            smManager.streamingAudioControl(true)
                    } else if (!controlBar.audioDriverInstalled) {
                        controlBar.closeControlBarWindowOnly()
                        smManager.eventStop("")
                        smManager.installAudioDriver()
                    } else {
                        smManager.showPermissionWindow(1)
                    }
                }
            }
            BarButton {
                id: annotationButton
                objectName: "annotationButton"
                visible: controlBar.annotationEnabled
                enabled: !controlBar.annotationLocked && !controlBar.sharePaused
                icon: "qrc:///icon_annotation.svg"
                onClicked: {
                    icon = "qrc:///icon_annotation_selected.svg"
                    // One overlay: while it is open a click only shows that it is.
                    if (smManager.isAnnotationWindowOpen())
                        return
                    smManager.triggerRemoteAnnotation()
                    if (smManager.showAnnotationWindow(controlBar.x, controlBar.y) === false) {
                        smManager.exitRemoteAnnotation()
                        icon = "qrc:///icon_annotation.svg"
                        return
                    }
                    nativeUiManager.triggerAnnotation()
                    nativeUiManager.MIRROR_ANNOTATION_event()
                }
            }
            BarButton {
                id: stopButton
                objectName: "stopButton"
                icon: "qrc:///icon_stopshare.svg"
                hoverShown: false
                cursor: Qt.PointingHandCursor
                onClicked: controlBar.stopShare()
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: "black"
                    opacity: 0.1
                    visible: stopButton.hovered
                }
            }
        }
    }
}
