import QtQuick 2.13

// Stand-in for the on-demand window ControlBarWindow2: the properties the machine sets and the
// functions it calls, each noted in the fake bridge's timeline as "controlBar.<name>".
QtObject {
    id: window
    property string who: "controlBar"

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
    property var annotationEnabled
    onAnnotationEnabledChanged: fakeBridge.note(who + ".annotationEnabled=", [annotationEnabled])
    property var title
    onTitleChanged: fakeBridge.note(who + ".title=", [title])
    property real titleBarHeight: 30
    onTitleBarHeightChanged: fakeBridge.note(who + ".titleBarHeight=", [titleBarHeight])

    function show() { fakeBridge.note(who + ".show", []) }
    function hide() { fakeBridge.note(who + ".hide", []) }
    function setPosition() { fakeBridge.note(who + ".setPosition", []) }
    function updateAudioIcon() { fakeBridge.note(who + ".updateAudioIcon", []) }
    function updateFullSplitIcon() { fakeBridge.note(who + ".updateFullSplitIcon", []) }
    function updatePauseResumeIcon() { fakeBridge.note(who + ".updatePauseResumeIcon", []) }
    function moderationLock() { fakeBridge.note(who + ".moderationLock", []) }
    function moderationUnlock() { fakeBridge.note(who + ".moderationUnlock", []) }
    function moderationAudioLock() { fakeBridge.note(who + ".moderationAudioLock", []) }
    function moderationAudioUnlock() { fakeBridge.note(who + ".moderationAudioUnlock", []) }
    function updatefloatingmode(state) { fakeBridge.note(who + ".updatefloatingmode", [state]) }
    function updateAnnotation(state) { fakeBridge.note(who + ".updateAnnotation", [state]) }
    function closeAnnotationWindow() { fakeBridge.note(who + ".closeAnnotationWindow", []) }
    function closeControlBarWindowOnly() { fakeBridge.note(who + ".closeControlBarWindowOnly", []); window.destroy() }
    function closeControlBarWindow() { fakeBridge.note(who + ".closeControlBarWindow", []); window.destroy(); mainWindow.smManager.eventDisconnect("") }
    function moderationStop() { fakeBridge.note(who + ".moderationStop", []); window.destroy(); mainWindow.smManager.eventStop("") }
}
