import QtQuick 2.15

// Stands in for the state machine's service functions and events as the windows call them: every
// call is recorded as [name, arguments], and a function answers what the test set in `answers` (a
// value, or a function of the arguments) or, without an answer, undefined.
QtObject {
    property var calls: []
    property var answers: ({})

    function reset() { calls = []; answers = ({}) }
    function names() { return calls.map(function(c) { return c[0] }) }
    function callsOf(name) { return calls.filter(function(c) { return c[0] === name }).map(function(c) { return c[1] }) }
    function count(name) { return callsOf(name).length }
    function record(name, args) {
        var list = Array.prototype.slice.call(args)
        calls.push([name, list])
        var answer = answers[name]
        return typeof answer === "function" ? answer.apply(null, list) : answer
    }

    function eventStop() { return record("eventStop", arguments) }
    function eventSkip() { return record("eventSkip", arguments) }
    function eventDisconnect() { return record("eventDisconnect", arguments) }
    function eventClose() { return record("eventClose", arguments) }
    function eventStart() { return record("eventStart", arguments) }
    function eventCheck() { return record("eventCheck", arguments) }
    function eventExit() { return record("eventExit", arguments) }
    function getDockHOffset() { return record("getDockHOffset", arguments) }
    function getDockVOffset() { return record("getDockVOffset", arguments) }
    function isStreamingPlaying() { return record("isStreamingPlaying", arguments) }
    function isStreamingScreenFull() { return record("isStreamingScreenFull", arguments) }
    function getStreamingAudioState() { return record("getStreamingAudioState", arguments) }
    function streamingPauseControl() { return record("streamingPauseControl", arguments) }
    function streamingResumeControl() { return record("streamingResumeControl", arguments) }
    function streamingSplitScreenControl() { return record("streamingSplitScreenControl", arguments) }
    function streamingFullScreenControl() { return record("streamingFullScreenControl", arguments) }
    function streamingAudioControl() { return record("streamingAudioControl", arguments) }
    function installAudioDriver() { return record("installAudioDriver", arguments) }
    function showPermissionWindow() { return record("showPermissionWindow", arguments) }
    function triggerRemoteAnnotation() { return record("triggerRemoteAnnotation", arguments) }
    function showAnnotationWindow() { return record("showAnnotationWindow", arguments) }
    function streamingForceSplitScreen() { return record("streamingForceSplitScreen", arguments) }
    function exitWindowProjection() { return record("exitWindowProjection", arguments) }
    function askScreenRecordingPermission() { return record("askScreenRecordingPermission", arguments) }
    function askMicrophonePermission() { return record("askMicrophonePermission", arguments) }
    function closeControlBarWindow() { return record("closeControlBarWindow", arguments) }
    function exitPermissionDialog() { return record("exitPermissionDialog", arguments) }
    function exitDriverWindow() { return record("exitDriverWindow", arguments) }
    function installAllDriver() { return record("installAllDriver", arguments) }
    function installCameraDriver() { return record("installCameraDriver", arguments) }
    function updatePermissionAndAudioDriver() { return record("updatePermissionAndAudioDriver", arguments) }
    function drawRemoteAnnotation() { return record("drawRemoteAnnotation", arguments) }
    function eraseRemoteAnnotation() { return record("eraseRemoteAnnotation", arguments) }
    function setupRemoteAnnotation() { return record("setupRemoteAnnotation", arguments) }
    function clearRemoteAnnotation() { return record("clearRemoteAnnotation", arguments) }
    function exitRemoteAnnotation() { return record("exitRemoteAnnotation", arguments) }
    function triggerLaserPointer() { return record("triggerLaserPointer", arguments) }
    function exitLaserPointer() { return record("exitLaserPointer", arguments) }
    function pauseLaserPointer() { return record("pauseLaserPointer", arguments) }
    function resumeLaserPointer() { return record("resumeLaserPointer", arguments) }
    function hideLaserPointer() { return record("hideLaserPointer", arguments) }
    function showLaserPointer() { return record("showLaserPointer", arguments) }
    function controlLaserPointer() { return record("controlLaserPointer", arguments) }
    function hideCursor() { return record("hideCursor", arguments) }
    function unhideCursor() { return record("unhideCursor", arguments) }
    function captureAndSave() { return record("captureAndSave", arguments) }
    function getPicturesDirectory() { return record("getPicturesDirectory", arguments) }
    function openFilePath() { return record("openFilePath", arguments) }
    function closeAnnotationWindow() { return record("closeAnnotationWindow", arguments) }
    function isAnnotationWindowOpen() { return record("isAnnotationWindowOpen", arguments) }
    function raiseControlBar() { return record("raiseControlBar", arguments) }
    // The bridge's call where the windows' engine stands the machine in for the bridge too.
    function exitAnnotation() { return record("exitAnnotation", arguments) }
    function controlRender() { return record("controlRender", arguments) }
    function stopRemoteView() { return record("stopRemoteView", arguments) }
    function moderationStartControl() { return record("moderationStartControl", arguments) }
    function moderationStopControl() { return record("moderationStopControl", arguments) }
    function moderationAudioControl() { return record("moderationAudioControl", arguments) }
    function moderationScreenControl() { return record("moderationScreenControl", arguments) }
    function moderationDisconnectIdControl() { return record("moderationDisconnectIdControl", arguments) }
    function moderationDisconnectAllControl() { return record("moderationDisconnectAllControl", arguments) }
    function moderationPermissionControl() { return record("moderationPermissionControl", arguments) }
    function moderationExitControl() { return record("moderationExitControl", arguments) }
    function moderationRefreshControl() { return record("moderationRefreshControl", arguments) }
    function getModerationList() { return record("getModerationList", arguments) }
    function getModerationAudioState() { return record("getModerationAudioState", arguments) }
    function isModerationScreenFull() { return record("isModerationScreenFull", arguments) }
}
