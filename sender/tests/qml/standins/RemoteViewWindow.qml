import QtQuick 2.13

// Stand-in for the on-demand window RemoteViewWindow: the properties the machine sets and the
// functions it calls, each noted in the fake bridge's timeline as "remoteView.<name>".
QtObject {
    id: window
    property string who: "remoteView"

    property var remoteAnnotationEnabled
    onRemoteAnnotationEnabledChanged: fakeBridge.note(who + ".remoteAnnotationEnabled=", [remoteAnnotationEnabled])
    property var smartLaserPointerEnabled
    onSmartLaserPointerEnabledChanged: fakeBridge.note(who + ".smartLaserPointerEnabled=", [smartLaserPointerEnabled])
    // The player refuses an address that holds "refused-by-player".
    property bool openSucceeds: true
    property QtObject rtspVideo: QtObject {
        signal openFinished(bool playing)
        signal playbackFailed()
        function open(url) { fakeBridge.note(window.who + ".rtspVideo.open", [url]); return window.openSucceeds && url.indexOf("refused-by-player") < 0 }
        function close() { fakeBridge.note(window.who + ".rtspVideo.close", []) }
        function controlRender(mode) { fakeBridge.note(window.who + ".rtspVideo.controlRender", [mode]) }
    }

    function show() { fakeBridge.note(who + ".show", []) }
    function enableAdvRemoteViewBtn(enabled) { fakeBridge.note(who + ".enableAdvRemoteViewBtn", [enabled]) }
    function onRemoteAnnotationCountEnable() { fakeBridge.note(who + ".onRemoteAnnotationCountEnable", []) }
    function onRemoteAnnotationCountDisable() { fakeBridge.note(who + ".onRemoteAnnotationCountDisable", []) }
    function onRemoteAnnotationEnabled() { fakeBridge.note(who + ".onRemoteAnnotationEnabled", []) }
    function onRemoteAnnotationDisabled() { fakeBridge.note(who + ".onRemoteAnnotationDisabled", []) }
    function onLaserPointerEnabled() { fakeBridge.note(who + ".onLaserPointerEnabled", []) }
    function onLaserPointerDisabled() { fakeBridge.note(who + ".onLaserPointerDisabled", []) }
    function enableLaserPointer(color) { fakeBridge.note(who + ".enableLaserPointer", [color]) }
    function onRemoteAnnotationStarted(pen_color) { fakeBridge.note(who + ".onRemoteAnnotationStarted", [pen_color]) }
}
