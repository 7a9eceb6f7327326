import QtQuick 2.13
import "standins"

// Every transition row of the machine: from a state reached along the plain road, one event, the
// state it ends in and everything that happened on the way (bridge calls and stand-in page and window
// calls, in order; "stateChangeNotify" marks the entry of the new state).
MachineTestCase {
    name: "UiMachineTransitions"

    readonly property string scn: "stateChangeNotify"
    readonly property var toDiscovery: ["pageWork.visible=", "formConnection.clearIPInput",
                                        "formConnection.controlSwitchToSearchMode"]
    readonly property var discoveryEntry: [scn, "formConnection.clearDeviceListModel"]
    readonly property var failureScreen: ["mainWindow.hide", "formConnection.clearIPInput", "pageWork.showConnectingFailed",
                                          "pageWork.visible=", "mainWindow.show"]
    readonly property var end: [scn, "stopDeviceDiscovery", "close"]
    // The bar made while the share started: set up, its sound icon read again, shown.
    readonly property var controlBarMade: ["controlBar.microphonePermitted=", "controlBar.audioDriverInstalled=",
        "controlBar.moderationMode=", "controlBar.moderationProjection=", "controlBar.moderationAudio=",
        "controlBar.annotationEnabled=", "controlBar.title=", "controlBar.updateAudioIcon", "mainWindow.hide",
        "controlBar.setPosition", "controlBar.show"]
    readonly property var failWindowMade: ["failMessageWindow.title=", "failMessageWindow.text=",
        "failMessageWindow.buttonText=", "failMessageWindow.mainImage=", "failMessageWindow.buttonImage=",
        "failMessageWindow.clickType=", "failMessageWindow.show", "mainWindow.hide"]
    readonly property var moderationFail: ["mainWindow.hide", "pageWaitStartStreaming.visible=",
        "formConnection.clearIPInput", "pageWork.showConnectingFailed", "pageWork.visible=", "mainWindow.show", scn]
    readonly property var moderatedSharingDisconnect: ["controlBar.closeControlBarWindowOnly", "disconnect",
        "pageWaitStartStreaming.visible=", "mainWindow.hide"].concat(toDiscovery, ["mainWindow.show"], discoveryEntry)
    readonly property var sharingDisconnect: ["disconnect", "mainWindow.hide", "formConnection.clearIPInput",
        "pageWork.visible=", "mainWindow.show", "formConnection.controlSwitchToSearchMode"].concat(discoveryEntry)
    readonly property var backToSharingPage: ["pageWaitStartStreaming.resetModeration", "pageWaitStartStreaming.visible=",
                                              "mainWindow.show", scn]

    function rows() {
        return [
            { from: "START_DEVICE_DISCOVERY", event: "eventFinish", to: "WAIT_CONNECT",
              timeline: ["formConnection.clearDeviceListModel", "countDeviceList",
                         "formConnection.controlSwitchToEmptyWarning", scn] },
            { from: "START_DEVICE_DISCOVERY", event: "eventConnectByIp", args: ["192.0.2.20"], to: "CONNECTING",
              timeline: ["connectByIP", "formConnection.controlSwitchToListMode", "pageWork.visible=",
                         "pageWork.showConnecting", scn] },
            { from: "START_DEVICE_DISCOVERY", event: "eventClose", to: "END", timeline: end },

            { from: "WAIT_CONNECT", event: "eventRefesh", to: "WAIT_CONNECT",
              timeline: ["formConnection.clearDeviceListModel", "countDeviceList",
                         "formConnection.controlSwitchToEmptyWarning", scn] },
            { from: "WAIT_CONNECT", event: "eventForceRefresh", to: "START_DEVICE_DISCOVERY",
              timeline: ["formConnection.controlSwitchToSearchMode"].concat(discoveryEntry) },
            { from: "WAIT_CONNECT", event: "eventConnectByIp", args: ["192.0.2.20"], to: "CONNECTING",
              timeline: ["connectByIP", "formConnection.controlSwitchToListMode", "pageWork.showConnecting", scn] },
            { from: "WAIT_CONNECT", event: "eventConnectByDeviceDiscovery",
              args: ["10.0.0.5", "169.254.1.5", "Room", "net", "#ffffff", "#000000"], to: "CONNECTING",
              timeline: ["connectByDeviceDiscovery", "formConnection.controlSwitchToListMode",
                         "pageWork.showConnecting", scn] },
            { from: "WAIT_CONNECT", event: "eventClose", to: "END", timeline: end },

            { from: "CONNECTING", event: "eventNotNeedAuth", to: "WAIT_START_STREAMING",
              timeline: ["pageWork.visible=", "pageWork.hideConnecting", "pageWaitStartStreaming.resetButtons",
                         "pageWaitStartStreaming.resetModeration", "pageWaitStartStreaming.visible=",
                         "pageWaitStartStreaming.login_name=", scn] },
            { from: "CONNECTING", event: "eventNeedAuth", to: "WAIT_INPUT_LOGIN_CODE",
              timeline: ["pageWork.hideConnecting", "pageLoginCode.login_name=", "pageLoginCode.visible=",
                         "pageWork.visible=", "pageWaitStartStreaming.visible=", "pageLoginCode.resetTextFieldFocus",
                         "pageLoginCode.clearAllTextField", scn] },
            { from: "CONNECTING", event: "eventReject", to: "CONNECT_FAIL",
              timeline: ["pageWork.hideConnecting", "pageWork.showUnsupport", scn] },
            { from: "CONNECTING", event: "eventFail", args: [0], to: "CONNECT_FAIL",
              timeline: ["pageLoginCode.visible=", "pageWaitStartStreaming.visible=", "pageWork.hideConnecting",
                         "pageWork.showConnectingFailed", scn] },
            { from: "CONNECTING", event: "eventFail", args: [1], to: "CONNECT_FAIL",
              timeline: ["pageLoginCode.visible=", "pageWaitStartStreaming.visible=", "pageWork.hideConnecting",
                         "pageWork.showConnectingFailed", scn] },
            { from: "CONNECTING", event: "eventFail", args: [2], to: "CONNECT_FAIL",
              timeline: ["pageLoginCode.visible=", "pageWaitStartStreaming.visible=", "pageWork.hideConnecting",
                         "pageWork.showForbidden", scn] },
            { from: "CONNECTING", event: "eventDisconnect", to: "START_DEVICE_DISCOVERY",
              timeline: ["disconnect", "pageWork.hideConnecting"].concat(toDiscovery, discoveryEntry) },
            { from: "CONNECTING", event: "eventClose", to: "END", timeline: end },

            { from: "CONNECT_FAIL", event: "eventCheck", to: "START_DEVICE_DISCOVERY",
              timeline: ["pageWaitStartStreaming.visible=", "pageLoginCode.visible="].concat(toDiscovery, discoveryEntry) },
            { from: "CONNECT_FAIL", event: "eventDisconnect", to: "START_DEVICE_DISCOVERY",
              timeline: ["pageWaitStartStreaming.visible=", "pageLoginCode.visible="].concat(toDiscovery, discoveryEntry) },
            { from: "CONNECT_FAIL", event: "eventClose", to: "END", timeline: end },

            { from: "WAIT_INPUT_LOGIN_CODE", event: "eventFail", args: [1], to: "WAIT_INPUT_LOGIN_CODE",
              timeline: ["pageWork.hideConnecting", "pageWork.visible=", "pageWaitStartStreaming.visible=",
                         "pageLoginCode.showIncorrect", scn] },
            { from: "WAIT_INPUT_LOGIN_CODE", event: "eventFail", args: [2], to: "WAIT_INPUT_LOGIN_CODE",
              timeline: ["pageWork.hideConnecting", "pageWork.visible=", "pageWaitStartStreaming.visible=",
                         "pageLoginCode.showForbidden", scn] },
            { from: "WAIT_INPUT_LOGIN_CODE", event: "eventCheck", to: "START_DEVICE_DISCOVERY",
              timeline: ["pageLoginCode.visible=", "pageLoginCode.clearAllTextField",
                         "pageLoginCode.resetTextFieldFocus"].concat(toDiscovery, discoveryEntry) },
            { from: "WAIT_INPUT_LOGIN_CODE", event: "eventSuccess", to: "WAIT_START_STREAMING",
              timeline: ["pageLoginCode.visible=", "pageWaitStartStreaming.resetButtons",
                         "pageWaitStartStreaming.resetModeration", "pageWaitStartStreaming.visible=",
                         "pageWaitStartStreaming.login_name=", scn] },
            { from: "WAIT_INPUT_LOGIN_CODE", event: "eventReject", to: "CONNECT_FAIL",
              timeline: ["pageLoginCode.showUnsupport", scn] },
            { from: "WAIT_INPUT_LOGIN_CODE", event: "eventDisconnect", to: "START_DEVICE_DISCOVERY",
              timeline: ["disconnect", "pageLoginCode.hideIncorrect", "pageLoginCode.visible="].concat(toDiscovery,
                                                                                                    discoveryEntry) },
            { from: "WAIT_INPUT_LOGIN_CODE", event: "eventClose", to: "END", timeline: end },

            { from: "WAIT_START_STREAMING", event: "eventStart", args: [2, 4711], to: "STREAMING_STARTING",
              timeline: ["startStreaming", "pageWaitStartStreaming.visible=", "pageConnecting.visible=", scn] },
            { from: "WAIT_START_STREAMING", event: "eventFail", args: [0], to: "CONNECT_FAIL",
              timeline: ["pageWaitStartStreaming.enableMirrorBtnClick", "pageWaitStartStreaming.enableMirrorBtnClick",
                         "pageWaitStartStreaming.enableRemoteViewBtnClick", "pageConnecting.visible=",
                         "pageWaitStartStreaming.visible="].concat(failureScreen, [scn]) },
            { from: "WAIT_START_STREAMING", event: "eventDisconnect", to: "START_DEVICE_DISCOVERY",
              timeline: ["pageWaitStartStreaming.enableMirrorBtnClick", "pageWaitStartStreaming.enableMirrorBtnClick",
                         "pageWaitStartStreaming.enableRemoteViewBtnClick", "disconnect",
                         "pageWaitStartStreaming.resetModeration",
                         "pageWaitStartStreaming.visible="].concat(toDiscovery, discoveryEntry) },
            { from: "WAIT_START_STREAMING", event: "eventSuccess", to: "MODERATION",
              timeline: ["pageWaitStartStreaming.leaveToModerator", "pageWaitStartStreaming.enableMirrorBtnClick",
                         "pageWaitStartStreaming.enableRemoteViewBtnClick", "moderation.title=", "moderation.password=",
                         "moderation.moderatorID=", "moderation.minPasswordLength=", "moderation.maxPasswordLength=",
                         "moderation.ssid=", "moderation.doUnLock", "moderation.show", "mainWindow.hide", scn] },
            { from: "WAIT_START_STREAMING", event: "eventOccupied", to: "WAIT_START_STREAMING",
              timeline: ["pageWaitStartStreaming.showModerationOccupied", scn] },
            { from: "WAIT_START_STREAMING", event: "eventModerationAuthFail", args: [0], to: "WAIT_START_STREAMING",
              timeline: ["pageWaitStartStreaming.moderatorPasswordError", scn] },
            { from: "WAIT_START_STREAMING", event: "eventLock", to: "WAIT_START_STREAMING",
              timeline: ["pageWaitStartStreaming.enableMirrorBtnClick", scn] },
            { from: "WAIT_START_STREAMING", event: "eventClose", to: "END", timeline: end },

            { from: "STREAMING_STARTING", event: "eventSuccess", args: [""], to: "STREAMING_STARTED",
              timeline: ["pageWaitStartStreaming.visible=", "pageConnecting.visible="].concat(controlBarMade,
                         ["networkWindow.setPosition", "networkWindow.hide", scn]) },
            { from: "STREAMING_STARTING", event: "eventSuccess", args: ["notme"], to: "STREAMING_STARTED",
              timeline: ["pageWaitStartStreaming.visible=", "pageConnecting.visible="].concat(controlBarMade,
                         ["networkWindow.setPosition", "networkWindow.hide", "standbyreminder.show",
                          "standbyreminder.setPosition", scn]) },
            { from: "STREAMING_STARTING", event: "eventReject", to: "WAIT_START_STREAMING",
              timeline: ["pageConnecting.visible=", "pageWaitStartStreaming.visible=",
                         "pageWaitStartStreaming.streamingFailed", scn] },
            { from: "STREAMING_STARTING", event: "eventLock", to: "WAIT_START_STREAMING",
              timeline: ["pageConnecting.visible=", "pageWaitStartStreaming.visible=",
                         "pageWaitStartStreaming.streamingLocked", scn] },
            { from: "STREAMING_STARTING", event: "eventStop", to: "WAIT_START_STREAMING",
              timeline: [scn, "stopStreaming", "pageConnecting.visible="].concat(backToSharingPage) },
            { from: "STREAMING_STARTING", event: "eventFail", args: [0], to: "CONNECT_FAIL",
              timeline: ["disconnect", "pageConnecting.visible=", "pageWaitStartStreaming.visible="].concat(
                         failureScreen, [scn]) },
            { from: "STREAMING_STARTING", event: "eventClose", to: "END", timeline: end },

            { from: "STREAMING_STARTED", event: "eventStop", to: "WAIT_START_STREAMING",
              timeline: ["networkWindow.closeNetworkWindow", scn, "stopStreaming"].concat(backToSharingPage) },
            { from: "STREAMING_STARTED", event: "eventPause", to: "STREAMING_PAUSED",
              timeline: ["controlBar.updatePauseResumeIcon", scn] },
            { from: "STREAMING_STARTED", event: "eventSkip", to: "STREAMING_STARTED", timeline: [scn] },
            { from: "STREAMING_STARTED", event: "eventFail", args: [0], to: "CONNECT_FAIL",
              timeline: failureScreen.concat([scn]) },
            { from: "STREAMING_STARTED", event: "eventDisconnect", to: "START_DEVICE_DISCOVERY",
              timeline: sharingDisconnect },
            { from: "STREAMING_STARTED", event: "eventClose", to: "END", timeline: end },

            { from: "STREAMING_PAUSED", event: "eventResume", to: "STREAMING_STARTED",
              timeline: ["controlBar.updatePauseResumeIcon", scn] },
            { from: "STREAMING_PAUSED", event: "eventStop", to: "WAIT_START_STREAMING",
              timeline: ["networkWindow.closeNetworkWindow", scn, "stopStreaming"].concat(backToSharingPage) },
            { from: "STREAMING_PAUSED", event: "eventFail", args: [0], to: "CONNECT_FAIL",
              timeline: failureScreen.concat([scn]) },
            { from: "STREAMING_PAUSED", event: "eventDisconnect", to: "START_DEVICE_DISCOVERY",
              timeline: sharingDisconnect },
            { from: "STREAMING_PAUSED", event: "eventClose", to: "END", timeline: end },

            { from: "MODERATION", event: "eventStart", args: [1, 0], to: "MODERATION_STREAMING_STARTING",
              timeline: ["startStreaming", scn] },
            { from: "MODERATION", event: "eventExit", to: "WAIT_START_STREAMING",
              timeline: ["pageWork.visible=", "pageLoginCode.visible=", "pageConnecting.visible="].concat(
                         backToSharingPage) },
            { from: "MODERATION", event: "eventFail", args: [0], to: "CONNECT_FAIL", timeline: moderationFail },
            { from: "MODERATION", event: "eventDisconnect", to: "START_DEVICE_DISCOVERY",
              timeline: ["disconnect", "pageWaitStartStreaming.visible="].concat(toDiscovery, ["mainWindow.show"],
                                                                               discoveryEntry) },
            { from: "MODERATION", event: "eventClose", to: "END", timeline: end },

            { from: "MODERATION_STREAMING_STARTING", event: "eventSuccess", args: [""],
              to: "MODERATION_STREAMING_STARTED", timeline: controlBarMade.concat([scn]) },
            { from: "MODERATION_STREAMING_STARTING", event: "eventReject", to: "MODERATION",
              timeline: failWindowMade.concat([scn]) },
            { from: "MODERATION_STREAMING_STARTING", event: "eventLock", to: "MODERATION",
              timeline: failWindowMade.concat([scn]) },
            { from: "MODERATION_STREAMING_STARTING", event: "eventFail", args: [0], to: "MODERATION", timeline: [scn] },
            { from: "MODERATION_STREAMING_STARTING", event: "eventStop", to: "MODERATION",
              timeline: [scn, "stopStreaming", scn] },
            { from: "MODERATION_STREAMING_STARTING", event: "eventClose", to: "END", timeline: end },

            { from: "MODERATION_STREAMING_STARTED", event: "eventStop", to: "MODERATION",
              timeline: [scn, "stopStreaming", scn] },
            { from: "MODERATION_STREAMING_STARTED", event: "eventPause", to: "MODERATION_STREAMING_PAUSED",
              timeline: ["controlBar.updatePauseResumeIcon", scn] },
            { from: "MODERATION_STREAMING_STARTED", event: "eventExit", to: "STREAMING_STARTED", timeline: [scn] },
            { from: "MODERATION_STREAMING_STARTED", event: "eventFail", args: [0], to: "CONNECT_FAIL",
              timeline: moderationFail },
            { from: "MODERATION_STREAMING_STARTED", event: "eventDisconnect", to: "START_DEVICE_DISCOVERY",
              timeline: moderatedSharingDisconnect },
            { from: "MODERATION_STREAMING_STARTED", event: "eventClose", to: "END", timeline: end },

            { from: "MODERATION_STREAMING_PAUSED", event: "eventResume", to: "MODERATION_STREAMING_STARTED",
              timeline: ["controlBar.updatePauseResumeIcon", scn] },
            { from: "MODERATION_STREAMING_PAUSED", event: "eventExit", to: "STREAMING_PAUSED", timeline: [scn] },
            { from: "MODERATION_STREAMING_PAUSED", event: "eventStop", to: "MODERATION",
              timeline: [scn, "stopStreaming", scn] },
            { from: "MODERATION_STREAMING_PAUSED", event: "eventFail", args: [0], to: "CONNECT_FAIL",
              timeline: moderationFail },
            { from: "MODERATION_STREAMING_PAUSED", event: "eventDisconnect", to: "START_DEVICE_DISCOVERY",
              timeline: moderatedSharingDisconnect },
            { from: "MODERATION_STREAMING_PAUSED", event: "eventClose", to: "END", timeline: end }
        ]
    }

    function test_transition_data() {
        var data = []
        var table = rows()
        for (var i = 0; i < table.length; ++i) {
            var row = table[i]
            row.tag = row.from + " " + row.event + (row.args ? "(" + row.args.join(",") + ")" : "") + " -> " + row.to
            data.push(row)
        }
        return data
    }

    function test_transition(row) {
        createMachine()
        driveTo(row.from)
        resetPages()
        fakeBridge.clearCalls()
        raise(row.event, row.args || [""])
        compare(machine.current_state, stateValue(row.to))
        compare(fakeBridge.timeline(), row.timeline)
        var entries = fakeBridge.calls().filter(function(c) { return c.name === scn })
        compare(entries[entries.length - 1].args, [stateValue(row.to)], "the entry reports the new state")
        // The receiver's answer to a stop may come before the entry: the bridge must know the target
        // by then, or it takes the stop for the end of the connection.
        var recorded = null
        var all = fakeBridge.calls()
        for (var i = 0; i < all.length; ++i) {
            if (all[i].name === scn)
                recorded = all[i].args[0]
            else if (all[i].name === "stopStreaming")
                compare(recorded, stateValue(row.to), "the state the bridge records when the stop goes out")
        }
    }

    // The events every state may see, with arguments; each state lists some of them.
    readonly property var allEvents: [["eventInit", [""]], ["eventFinish", [""]], ["eventRefesh", [""]],
        ["eventForceRefresh", [""]], ["eventConnectByIp", ["192.0.2.30"]],
        ["eventConnectByDeviceDiscovery", ["10.0.0.5", "10.0.0.6", "Room", "net", "#fff", "#000"]],
        ["eventNotNeedAuth", [""]], ["eventNeedAuth", [""]], ["eventFail", [0]], ["eventSuccess", [""]],
        ["eventReject", [""]], ["eventStart", [1, 0]], ["eventStop", [""]], ["eventPause", [""]], ["eventResume", [""]],
        ["eventCheck", [""]], ["eventLock", [""]], ["eventExit", [""]], ["eventDisconnect", [""]],
        ["eventClose", [""]], ["eventModerationAuthFail", [0]], ["eventOccupied", [""]], ["eventSkip", [""]]]

    function test_unlisted_events_change_nothing_data() {
        var listed = {}
        var table = rows()
        for (var i = 0; i < table.length; ++i)
            listed[table[i].from + " " + table[i].event] = true
        var data = []
        for (var s = 0; s < stateNames.length; ++s) {
            for (var e = 0; e < allEvents.length; ++e) {
                if (!listed[stateNames[s] + " " + allEvents[e][0]])
                    data.push({ tag: stateNames[s] + " " + allEvents[e][0], from: stateNames[s], event: allEvents[e][0],
                                args: allEvents[e][1] })
            }
        }
        return data
    }

    function test_unlisted_events_change_nothing(row) {
        createMachine()
        driveTo(row.from)
        resetPages()
        fakeBridge.clearCalls()
        fakeBridge.clearLog()
        raise(row.event, row.args)
        compare(machine.current_state, stateValue(row.from))
        compare(fakeBridge.timeline(), [])
        verify(fakeBridge.logLines().some(function(l) { return l.indexOf(row.event) >= 0 }), "the event is logged")
    }

    function test_start_with_arguments_and_connect_guards() {
        createMachine()
        driveTo("WAIT_CONNECT")
        raise("eventConnectByDeviceDiscovery", ["10.0.0.5", "169.254.1.5", "Room", "net", "#fff", "#000"])
        compare(fakeBridge.lastArgs("connectByDeviceDiscovery"), ["10.0.0.5", "169.254.1.5", "Room", "net"])
        compare(machine.connection_ip, "10.0.0.5")
        compare(machine.room_name, "Room")
        // The request goes out while the source state is still the reported one.
        var names = fakeBridge.callNames()
        var connectAt = names.indexOf("connectByDeviceDiscovery")
        compare(names.lastIndexOf("stateChangeNotify"), names.length - 1)
        verify(connectAt < names.length - 1)
        raise("eventNotNeedAuth", [""])
        compare(pages.pageWaitStartStreaming.login_name, "Room")
        raise("eventStart", [2, 4711])
        compare(fakeBridge.lastArgs("startStreaming"), [2, 4711])
        compare(machine.mirroringType, 2)
        compare(machine.windowID, 4711)
    }

    function test_typed_address_forgets_the_name_from_the_list() {
        createMachine()
        driveTo("WAIT_CONNECT")
        machine.room_name = "Old room"
        raise("eventConnectByIp", ["192.0.2.40"])
        compare(machine.room_name, "")
        compare(machine.connection_ip, "192.0.2.40")
        raise("eventNeedAuth", [""])
        compare(pages.pageLoginCode.login_name, "192.0.2.40")
    }

    function test_fail_disconnect_and_close_forget_the_target_data() {
        return [{ tag: "eventFail", event: "eventFail", args: [0] }, { tag: "eventDisconnect", event: "eventDisconnect" },
                { tag: "eventClose", event: "eventClose" }]
    }
    function test_fail_disconnect_and_close_forget_the_target(row) {
        createMachine()
        driveTo("CONNECTING")
        machine.room_name = "Room"
        compare(machine.connection_ip, "192.0.2.10")
        raise(row.event, row.args || [""])
        compare(machine.connection_ip, "")
        compare(machine.room_name, "")
    }
}
