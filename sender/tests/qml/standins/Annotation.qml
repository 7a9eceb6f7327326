import QtQuick 2.13

// Stand-in for the on-demand window Annotation: the properties the machine sets and the
// functions it calls, each noted in the fake bridge's timeline as "annotation.<name>".
QtObject {
    id: window
    property string who: "annotation"

    property var smartLaserPointerEnabled
    onSmartLaserPointerEnabledChanged: fakeBridge.note(who + ".smartLaserPointerEnabled=", [smartLaserPointerEnabled])
    property var microphonePermitted
    onMicrophonePermittedChanged: fakeBridge.note(who + ".microphonePermitted=", [microphonePermitted])
    property var audioDriverInstalled
    onAudioDriverInstalledChanged: fakeBridge.note(who + ".audioDriverInstalled=", [audioDriverInstalled])
    property var moderationMode
    onModerationModeChanged: fakeBridge.note(who + ".moderationMode=", [moderationMode])
    property var moderationProjection
    onModerationProjectionChanged: fakeBridge.note(who + ".moderationProjection=", [moderationProjection])
    property var moderationAudio
    onModerationAudioChanged: fakeBridge.note(who + ".moderationAudio=", [moderationAudio])
    property var title
    onTitleChanged: fakeBridge.note(who + ".title=", [title])
    property real titleBarHeight: 30
    onTitleBarHeightChanged: fakeBridge.note(who + ".titleBarHeight=", [titleBarHeight])
    property var canvas_x
    onCanvas_xChanged: fakeBridge.note(who + ".canvas_x=", [canvas_x])
    property var canvas_y
    onCanvas_yChanged: fakeBridge.note(who + ".canvas_y=", [canvas_y])
    property var canvas_width
    onCanvas_widthChanged: fakeBridge.note(who + ".canvas_width=", [canvas_width])
    property var canvas_height
    onCanvas_heightChanged: fakeBridge.note(who + ".canvas_height=", [canvas_height])
    property var splitscreen
    onSplitscreenChanged: fakeBridge.note(who + ".splitscreen=", [splitscreen])
    property var screen
    onScreenChanged: fakeBridge.note(who + ".screen=", [screen])
    property var x
    onXChanged: fakeBridge.note(who + ".x=", [x])
    property var y
    onYChanged: fakeBridge.note(who + ".y=", [y])
    property real width: 400
    onWidthChanged: fakeBridge.note(who + ".width=", [width])
    property real height: 300
    onHeightChanged: fakeBridge.note(who + ".height=", [height])

    // A question, answered as the real window answers it: not noted.
    function holdsScreenPicture() { return nativeUiManager.transparentWindowsShowBlack() }
    function holdScreenPicture() { fakeBridge.note(who + ".holdScreenPicture", []) }
    function show() { fakeBridge.note(who + ".show", []) }
    function onRemoteAnnotationStarted() { fakeBridge.note(who + ".onRemoteAnnotationStarted", []) }
}
