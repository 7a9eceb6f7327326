import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15

// The moderator's window: the receiver's four places, the presenters on screen and those waiting.
ApplicationWindow {
    id: moderation
    // A right-to-left catalogue (Arabic, Persian) mirrors the whole window.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    property real h_ratio: mainWindow.h_ratio
    property real v_ratio: mainWindow.v_ratio
    property real font_ratio: mainWindow.font_ratio

    property string ssid
    property int moderatorID: -1
    property string password
    property int minPasswordLength: 0
    property int maxPasswordLength: 0
    property bool receiverLocked: false
    property bool searchState: false
    property bool playingListCollapse: false
    property bool standbyListCollapse: false

    readonly property int moderaionFocusFalse: 0
    readonly property int moderaionFocusTrue: 1
    readonly property int moderaionFocusNone: 2
    readonly property int permissionProjection: 1
    readonly property int permissionAudio: 2
    readonly property int permissionRemoteView: 4
    readonly property int permissionScreenControl: 8
    readonly property int permissionSmartControl: 16

    // Open menus: at most one at a time.
    property int playingMenuIndex: -1
    property int standbyMenuIndex: -1
    property bool leaveMenuOpen: false
    property bool permissionMenuOpen: false
    // The row being dragged towards the pictures, and whether it is over the drop zone.
    property int dragIndex: -1
    property bool overDropZone: false
    readonly property int playingCount: playingListModel.count
    readonly property int standbyCount: Math.max(0, moderationListModel.count - 1)
    readonly property real listWidth: width * 0.2 + 76 / h_ratio

    width: 1920 / h_ratio
    height: 1080 / v_ratio
    minimumWidth: 1225 / h_ratio
    minimumHeight: 802 / v_ratio
    color: "#415284"
    // The style's background picture would hide the window colour.
    background: null
    font.family: "Avenir Next"

    ListModel { id: playingListModel; objectName: "playingListModel" }
    ListModel { id: moderationListModel; objectName: "moderationListModel" }
    ListModel { id: searchListModel; objectName: "searchListModel" }

    function elementOf(item, withStreaming) {
        return { "clientID": String(item[0]), "name": String(item[1]), "state": String(item[2]),
                 "audio": String(item[3]), "screen": String(item[4]), "position": String(item[5]),
                 "more": false, "streaming": withStreaming && item.length > 6 && String(item[6]) === "true" }
    }
    function placeholder() {
        return { "clientID": "", "name": "", "state": "", "audio": "", "screen": "", "position": "",
                 "more": false, "streaming": false }
    }

    function cleanModerationListModel() {
        if (gathering()) {
            pendingStandby = [placeholder()]
            return
        }
        moderationListModel.clear()
        standbyMenuIndex = -1
        moderationListModel.append(placeholder())
    }
    function updateModerationListModel(item) {
        if (pendingStandby !== null)
            pendingStandby.push(elementOf(item, true))
        else
            moderationListModel.append(elementOf(item, true))
    }
    function cleanPlayingListModel() {
        if (gathering()) {
            pendingPlaying = []
            return
        }
        playingListModel.clear()
        playingMenuIndex = -1
    }
    function updatePlayingListModel(item) {
        if (pendingPlaying !== null)
            pendingPlaying.push(elementOf(item, false))
        else
            playingListModel.append(elementOf(item, false))
    }

    // A refill replaces every row, and a row, a button or a menu taken away or hidden under a held
    // mouse button takes the click (or the drag) with it. While the button is held on what a refill
    // would change, the refill is gathered instead: once whole it lands at once if it leaves the rows
    // up to the pressed one as they are, and otherwise right after the button goes up (after the
    // click or the drop); a newer refill takes the place of one that waits.
    property var pendingStandby: null
    property var pendingPlaying: null
    function gathering() {
        if (pendingStandby === null && pendingPlaying === null && heldStandbyRow() < 0 && heldPlayingRow() < 0)
            return false
        Qt.callLater(endRefill)
        return true
    }
    // The last row of a list that a press held now stands on: -1 none; k for row k pressed or
    // dragged, or its share, stop or picture button (the rows up to it must stay); Infinity for
    // "Stop All", a menu button or an open menu (a refill changes what they act on, or closes it).
    function heldStandbyRow() {
        if (standbyMenu.held)
            return Infinity
        var rows = standbyList.contentItem.children
        for (var i = 0; i < rows.length; ++i) {
            if (rows[i].menuHeld)
                return Infinity
            // The search results are not refilled.
            if (rows[i].rowHeld)
                return standbyList.model === moderationListModel ? rows[i].rowIndex : -1
        }
        return -1
    }
    function heldPlayingRow() {
        if (stopAllArea.pressed || playingMenu.held)
            return Infinity
        for (var k = 0; k < playingRows.count; ++k) {
            if (playingRows.itemAt(k).menuHeld)
                return Infinity
            if (playingRows.itemAt(k).rowHeld)
                return k
        }
        for (k = 0; k < 4; ++k)
            if (places.itemAt(k).controlHeld)
                return k
        return -1
    }
    // Whether `rows` (null: no refill of the list) begins with the model's first `kept` rows.
    function keepsRows(model, rows, kept) {
        if (rows === null || kept <= 0)
            return true
        if (rows.length < kept)
            return false
        for (var i = 0; i < kept; ++i)
            for (var role in rows[i])
                if (rows[i][role] !== model.get(i)[role])
                    return false
        return true
    }
    function replaceRows(model, rows, kept) {
        if (kept <= 0)
            model.clear()
        else if (model.count > kept)
            model.remove(kept, model.count - kept)
        for (var i = Math.max(kept, 0); i < rows.length; ++i)
            model.append(rows[i])
    }
    function endRefill() {
        if (pendingStandby === null && pendingPlaying === null)
            return
        var standbyKept = heldStandbyRow() + 1
        var playingKept = heldPlayingRow() + 1
        if (!keepsRows(moderationListModel, pendingStandby, standbyKept) || !keepsRows(playingListModel, pendingPlaying, playingKept))
            return
        if (pendingStandby !== null) {
            replaceRows(moderationListModel, pendingStandby, standbyKept)
            standbyMenuIndex = -1
            pendingStandby = null
        }
        if (pendingPlaying !== null) {
            replaceRows(playingListModel, pendingPlaying, playingKept)
            playingMenuIndex = -1
            pendingPlaying = null
            // What the state machine asked for after the refill, on the rows it brought.
            updateIconState()
            updatePlayingListMenu()
            updatePreview()
        }
    }

    function updateIconState() {
        for (var k = 0; k < 4; ++k) {
            var place = places.itemAt(k)
            if (k < playingCount) {
                place.standbyCover = getAudioState(k) === 2
                place.controlName = playingListModel.get(k).name
                place.refreshControl(k)
            } else if (k === playingCount) {
                place.standbyCover = false
            }
            // Set once: a bar hidden on the way would drop a press on its buttons.
            place.controlShown = k < playingCount
        }
        dropTarget = -1
    }
    // Recomputed from the model by binding; kept for the state machine's call after a refresh.
    function updatePlayingListMenu() {
        if (playingMenuIndex >= playingCount)
            playingMenuIndex = -1
    }
    function updatePreview() {
        var stamp = new Date().getTime()
        for (var k = 0; k < 4; ++k) {
            var place = places.itemAt(k)
            place.previewSource = ""
            if (k < playingCount)
                place.previewSource = "image://previewImageProvider/" + k + "#" + stamp
        }
    }

    function getAudioState(index) {
        if (index < 0 || index >= playingCount)
            return 2
        var a = playingListModel.get(index).audio
        return a === "0" ? 0 : (a === "1" ? 1 : 2)
    }
    function isScreenFull(index) {
        return index >= 0 && index < playingCount && playingListModel.get(index).screen === "true"
    }
    // A place that holds a presenter whose picture is running.
    function isPlaying(index) {
        return index >= 0 && index < playingCount && playingListModel.get(index).state === "1"
    }
    function doLock() { standbyMenuIndex = -1; receiverLocked = true }
    function doUnLock() { receiverLocked = false }

    function hideAll() {
        playingMenuIndex = -1
        standbyMenuIndex = -1
        leaveMenuOpen = false
        permissionMenuOpen = false
    }

    function isModerator(clientID) { return clientID !== "" && parseInt(clientID) === moderatorID }

    function indexOfClient(model, id) {
        for (var i = 0; i < model.count; ++i)
            if (model.get(i).clientID === String(id))
                return i
        return -1
    }

    // The next free place from the playing positions: only automatic placements are followed.
    function nextPlace() {
        if (playingCount >= 4)
            return -1
        var joined = ""
        for (var i = 0; i < playingCount; ++i)
            joined += playingListModel.get(i).position
        var places = { "": 0, "4": 1, "44": 2, "444": 3 }
        return places.hasOwnProperty(joined) ? places[joined] : -1
    }

    function addModerationControl(id) {
        hideAll()
        var i = indexOfClient(moderationListModel, id)
        if (i > 0)
            moderationListModel.setProperty(i, "streaming", !moderationListModel.get(i).streaming)
        var s = indexOfClient(searchListModel, id)
        if (s > 0)
            searchListModel.setProperty(s, "streaming", !searchListModel.get(s).streaming)
        var p = nextPlace()
        if (p >= 0)
            smManager.moderationStartControl(id, p)
    }

    function stopPlace(k) {
        hideAll()
        smManager.moderationStopControl(playingListModel.get(k).clientID, k)
    }
    function toggleAudio(k) {
        hideAll()
        var e = playingListModel.get(k)
        if (e.audio === "0")
            smManager.moderationAudioControl(e.clientID, true, moderaionFocusNone, k)
        else if (e.audio === "1")
            smManager.moderationAudioControl(e.clientID, false, moderaionFocusNone, k)
    }
    function toggleScreen(k) {
        hideAll()
        var e = playingListModel.get(k)
        if (e.screen === "false")
            smManager.moderationScreenControl(e.clientID, moderaionFocusTrue, k)
        else if (e.screen === "true")
            smManager.moderationScreenControl(e.clientID, moderaionFocusFalse, k)
    }

    // Attendee permissions: the mask sent holds the features attendees may not use.
    property var permissionChecked: [false, false, true, false, false]
    readonly property var permissionEnableEvents: ["MODERATOR_PERMISSION_PROJECTION_ENABLE_event",
        "MODERATOR_PERMISSION_AUDIO_ENABLE_event", "MODERATOR_PERMISSION_REMOTE_VIEW_ENABLE_event",
        "MODERATOR_PERMISSION_SCREEEN_CONTROL_ENABLE_event", "MODERATOR_PERMISSION_SMART_CONTROL_ENABLE_event"]
    readonly property var permissionDisableEvents: ["MODERATOR_PERMISSION_PROJECTION_DISABLE_event",
        "MODERATOR_PERMISSION_AUDIO_DISABLE_event", "MODERATOR_PERMISSION_REMOTE_VIEW_DISABLE_event",
        "MODERATOR_PERMISSION_SCREEEN_CONTROL_DISABLE_event", "MODERATOR_PERMISSION_SMART_CONTROL_DISABLE_event"]
    function togglePermission(row) {
        var checked = permissionChecked.slice()
        checked[row] = !checked[row]
        permissionChecked = checked
        var mask = 0
        for (var i = 0; i < 5; ++i)
            if (!checked[i])
                mask += 1 << i
        smManager.moderationPermissionControl(mask)
        nativeUiManager[checked[row] ? permissionEnableEvents[row] : permissionDisableEvents[row]]()
    }

    function runSearch() {
        searchListModel.clear()
        searchListModel.append(placeholder())
        var text = searchField.text
        for (var i = 1; i < moderationListModel.count; ++i) {
            if (moderationListModel.get(i).name.indexOf(text) >= 0)
                searchListModel.append(elementOf(smManager.getModerationList(i - 1), true))
        }
        standbyList.model = searchListModel
    }
    function endSearch() {
        searchState = false
        standbyList.model = moderationListModel
    }
    function refreshList() {
        hideAll()
        standbyList.model = null
        if (searchState) {
            runSearch()
        } else {
            standbyList.model = moderationListModel
            smManager.moderationRefreshControl()
        }
    }

    // Closing by the title bar, the window system or Ctrl+Q ends the application: the main window is
    // hidden while this one exists, so nothing would be left on screen.
    function quitFromWindow() {
        smManager.eventClose("")
        Qt.quit()
    }
    onClosing: quitFromWindow()
    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: moderation.quitFromWindow()
    }

    header: Rectangle {
        id: headerBar
        objectName: "header"
        height: 70 / moderation.v_ratio
        color: "#415284"

        MouseArea {
            anchors.fill: parent
            onPressed: moderation.startSystemMove()
        }

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 14 / moderation.h_ratio
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8 / moderation.h_ratio
            Repeater {
                model: [{ icon: "qrc:///icon_moderation_title_close.svg", name: "closeButton" },
                        { icon: "qrc:///icon_moderation_title_min.svg", name: "minimiseButton" },
                        { icon: "qrc:///icon_moderation_title_max.svg", name: "maximiseButton" }]
                Image {
                    objectName: modelData.name
                    width: 15
                    height: 15
                    source: modelData.icon
                    sourceSize: Qt.size(15, 15)
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (index === 0) {
                                moderation.hide()
                                moderation.destroy()
                                moderation.quitFromWindow()
                            } else if (index === 1) {
                                moderation.showMinimized()
                            } else {
                                if (moderation.visibility === Window.Maximized)
                                    moderation.showNormal()
                                else
                                    moderation.showMaximized()
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            id: leaveButton
            objectName: "leaveButton"
            anchors.left: parent.left
            anchors.leftMargin: 130 / moderation.h_ratio
            y: 15 / moderation.v_ratio
            height: 40 / moderation.v_ratio
            width: leaveText.implicitWidth + 60 / moderation.h_ratio
            radius: 30
            color: leaveArea.containsMouse ? "#01256B" : (moderation.leaveMenuOpen ? "#415284" : "#E4002B")
            Text {
                id: leaveText
                anchors.centerIn: parent
                text: moderation.leaveMenuOpen ? qsTr("Cancel") : qsTr("Leave")
                color: "white"
                font.family: robotoMedium.name
                font.pixelSize: 18 / moderation.font_ratio
            }
            MouseArea {
                id: leaveArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    var open = !moderation.leaveMenuOpen
                    moderation.hideAll()
                    moderation.leaveMenuOpen = open
                }
            }
        }

        Text {
            id: ssidText
            objectName: "ssidText"
            anchors.centerIn: parent
            text: moderation.ssid
            textFormat: Text.PlainText
            color: "white"
            font.family: robotoBold.name
            font.weight: Font.Bold
            font.pixelSize: 22 / moderation.font_ratio
        }
        Image {
            id: permissionButton
            objectName: "permissionButton"
            anchors.left: ssidText.right
            anchors.leftMargin: 10 / moderation.h_ratio
            y: 15 / moderation.v_ratio
            width: 40 / moderation.h_ratio
            height: 40 / moderation.v_ratio
            enabled: !moderation.receiverLocked
            opacity: enabled ? 1 : 0.4
            source: moderation.permissionMenuOpen ? "qrc:///icon_moderation_permission.svg"
                                                  : "qrc:///icon_moderation_permission_normal.svg"
            sourceSize: Qt.size(width, height)
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    var open = !moderation.permissionMenuOpen
                    moderation.hideAll()
                    moderation.permissionMenuOpen = open
                }
            }
        }
    }

    // Edge strips that resize the window through the window system.
    Repeater {
        model: [{ e: Qt.LeftEdge, c: Qt.SizeHorCursor }, { e: Qt.RightEdge, c: Qt.SizeHorCursor },
                { e: Qt.TopEdge, c: Qt.SizeVerCursor }, { e: Qt.BottomEdge, c: Qt.SizeVerCursor },
                { e: Qt.TopEdge | Qt.LeftEdge, c: Qt.SizeFDiagCursor }, { e: Qt.BottomEdge | Qt.RightEdge, c: Qt.SizeFDiagCursor },
                { e: Qt.TopEdge | Qt.RightEdge, c: Qt.SizeBDiagCursor }, { e: Qt.BottomEdge | Qt.LeftEdge, c: Qt.SizeBDiagCursor }]
        MouseArea {
            z: 100
            readonly property int edges: modelData.e
            x: (edges & Qt.RightEdge) ? parent.width - 5 : 0
            y: (edges & Qt.BottomEdge) ? parent.height - 5 : 0
            width: (edges & (Qt.LeftEdge | Qt.RightEdge)) && !(edges & (Qt.TopEdge | Qt.BottomEdge)) ? 5
                 : ((edges & (Qt.LeftEdge | Qt.RightEdge)) ? 5 : parent.width)
            height: (edges & (Qt.TopEdge | Qt.BottomEdge)) && !(edges & (Qt.LeftEdge | Qt.RightEdge)) ? 5
                  : ((edges & (Qt.TopEdge | Qt.BottomEdge)) ? 5 : parent.height)
            cursorShape: modelData.c
            onPressed: moderation.startSystemResize(edges)
        }
    }

    // ---- the four places ----
    property int dropTarget: -1

    Item {
        id: pictureArea
        objectName: "pictureArea"
        anchors.left: parent.left
        width: moderation.width - moderation.listWidth
        height: parent.height

        Grid {
            columns: 2
            spacing: 2
            Repeater {
                id: places
                model: 4
                Rectangle {
                    id: place
                    objectName: "place" + index
                    property string previewSource: ""
                    property bool controlShown: false
                    property bool standbyCover: false
                    property alias controlName: placeControl.name
                    readonly property bool empty: index >= moderation.playingCount
                    readonly property bool firstEmpty: index === moderation.playingCount
                    readonly property bool highlighted: moderation.dropTarget === index
                    readonly property bool controlHeld: placeControl.pressed
                    function refreshControl(k) { placeControl.refresh(k) }

                    width: (pictureArea.width - 2) / 2
                    height: (pictureArea.height - 2) / 2
                    color: "black"
                    border.width: 4
                    border.color: highlighted ? "#71C5E8" : "transparent"

                    Image {
                        objectName: "preview"
                        anchors.fill: parent
                        anchors.margins: 4
                        cache: false
                        source: place.previewSource
                        visible: !place.empty
                        sourceSize: Qt.size(width, height)
                    }
                    Row {
                        objectName: "emptyTexts"
                        anchors.centerIn: parent
                        visible: place.empty
                        opacity: place.firstEmpty || place.highlighted ? 1 : 0.24
                        spacing: 28 / moderation.h_ratio
                        Image {
                            width: 48 / moderation.h_ratio
                            height: 48 / moderation.v_ratio
                            source: place.highlighted ? "qrc:///icon_moderation_user_blue.svg" : "qrc:///icon_moderation_user.svg"
                            sourceSize: Qt.size(width, height)
                        }
                        Column {
                            Text {
                                text: qsTr("Please drag sender here")
                                color: place.highlighted ? "#71C5E8" : "white"
                                font.family: "Roboto"
                                font.pixelSize: 20 / moderation.font_ratio
                            }
                            Text {
                                text: [qsTr("Split screen 1"), qsTr("Split screen 2"), qsTr("Split screen 3"), qsTr("Split screen 4")][index]
                                color: place.highlighted ? "#71C5E8" : "white"
                                font.family: "Roboto"
                                font.weight: Font.Light
                                font.pixelSize: 18 / moderation.font_ratio
                            }
                        }
                    }
                    Rectangle {
                        objectName: "standbyCover"
                        anchors.fill: parent
                        visible: place.standbyCover && !place.empty
                        color: "#93A9C9"
                        Column {
                            anchors.centerIn: parent
                            spacing: 10
                            Image { anchors.horizontalCenter: parent.horizontalCenter; source: "qrc:///icon_moderation_standby.svg"; width: 48; height: 48; sourceSize: Qt.size(48, 48) }
                            Text { text: qsTr("Standby mode"); color: "#2D4070"; font.family: "Roboto"; font.weight: Font.Medium; font.pixelSize: 24 / moderation.font_ratio }
                        }
                    }
                    ModeratorControl {
                        id: placeControl
                        objectName: "control" + index
                        visible: place.controlShown && !place.empty
                        opacity: 0.9
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 31 / moderation.v_ratio
                        onPressedChanged: if (!pressed) Qt.callLater(moderation.endRefill)
                        onButtonScreenClicked: moderation.toggleScreen(index)
                        onButtonAudioClicked: moderation.toggleAudio(index)
                        onButtonStopClicked: {
                            nativeUiManager.MODERATOR_STOP_event()
                            moderation.stopPlace(index)
                        }
                    }
                }
            }
        }

        // The lock: only the receiver can lift it.
        Rectangle {
            objectName: "pictureLockCover"
            anchors.fill: parent
            visible: moderation.receiverLocked
            color: Qt.rgba(0, 0, 0, 0.5)
            MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons }
            Rectangle {
                anchors.left: parent.left
                anchors.leftMargin: 680 / moderation.h_ratio
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 100 / moderation.v_ratio
                width: 556 / moderation.h_ratio
                height: 120 / moderation.v_ratio
                radius: 10
                color: "white"
                Text {
                    objectName: "lockText"
                    anchors.left: parent.left
                    anchors.leftMargin: 30 / moderation.h_ratio
                    anchors.verticalCenter: parent.verticalCenter
                    width: 387 / moderation.h_ratio
                    wrapMode: Text.Wrap
                    text: qsTr("Please unlocked the display first before you host the meeting.")
                    color: "black"
                    font.family: robotoRegular.name
                    font.pixelSize: 16 / moderation.font_ratio
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.rightMargin: 30 / moderation.h_ratio
                    anchors.verticalCenter: parent.verticalCenter
                    width: 80 / moderation.h_ratio
                    height: 31 / moderation.v_ratio
                    radius: 30
                    color: retryArea.containsMouse ? "#01256B" : "#415284"
                    Text { anchors.centerIn: parent; text: qsTr("Retry"); color: "white"; font.family: "SF Pro Text"; font.pixelSize: 16 / moderation.font_ratio }
                    MouseArea { id: retryArea; anchors.fill: parent; hoverEnabled: true }
                }
            }
        }
    }

    // ---- the list column ----
    component Initial: Rectangle {
        property string name
        width: 50 / moderation.h_ratio
        height: width
        radius: width / 2
        color: "#425064"
        Text { anchors.centerIn: parent; text: parent.name.length > 0 ? parent.name.charAt(0).toUpperCase() : ""; color: "white"; font.family: robotoRegular.name; font.pixelSize: 24 / moderation.font_ratio }
    }
    component RowIconButton: Item {
        id: iconButton
        property url icon
        property bool highlighted: false
        readonly property alias pressed: iconArea.pressed
        signal clicked()
        width: 50 / moderation.h_ratio
        height: 50 / moderation.v_ratio
        Rectangle { anchors.fill: parent; radius: width / 2; color: "#4996DA"; opacity: 0.15; visible: iconButton.enabled && (iconArea.containsMouse || iconButton.highlighted) }
        Image { anchors.fill: parent; source: iconButton.icon; sourceSize: Qt.size(width, height) }
        MouseArea { id: iconArea; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: iconButton.clicked()
                    onPressedChanged: if (!pressed) Qt.callLater(moderation.endRefill) }
    }
    component MenuEntry: Rectangle {
        id: entry
        property alias label: entryText.text
        property real fontSize: 16
        readonly property alias pressed: entryArea.pressed
        signal clicked()
        width: parent ? parent.width : 0
        height: 36 / moderation.v_ratio
        color: entryArea.containsMouse ? Qt.rgba(0x49 / 255, 0x96 / 255, 0xDA / 255, 0.15) : "transparent"
        Text { id: entryText; anchors.left: parent.left; anchors.leftMargin: 24 / moderation.h_ratio; anchors.verticalCenter: parent.verticalCenter; color: "#444444"; font.family: "Roboto"; font.pixelSize: entry.fontSize / moderation.font_ratio }
        MouseArea { id: entryArea; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: entry.clicked()
                    onPressedChanged: if (!pressed) Qt.callLater(moderation.endRefill) }
    }

    Rectangle {
        id: listColumn
        objectName: "listColumn"
        anchors.right: parent.right
        width: moderation.listWidth
        height: parent.height
        color: "#f8f8f8"
        clip: moderation.dragIndex < 0

        Item {
            id: playingHeader
            y: 22 / moderation.v_ratio
            width: parent.width
            height: 36 / moderation.v_ratio
            Image {
                id: playingCollapse
                objectName: "playingCollapseButton"
                anchors.left: parent.left
                anchors.leftMargin: 20 / moderation.h_ratio
                anchors.verticalCenter: parent.verticalCenter
                width: 24; height: 24
                source: moderation.playingListCollapse ? "qrc:///icon_moderation_dropdown_collapse.svg" : "qrc:///icon_moderation_dropdown_open.svg"
                MouseArea { anchors.fill: parent; onClicked: { moderation.hideAll(); moderation.playingListCollapse = !moderation.playingListCollapse } }
            }
            // The title gives way to "Stop All" in a long language: the word is cut short, the count
            // stays whole.
            Text {
                id: playingTitle
                objectName: "playingTitle"
                anchors.left: playingCollapse.right
                anchors.leftMargin: 10 / moderation.h_ratio
                anchors.right: stopAllButton.visible ? stopAllButton.left : parent.right
                anchors.rightMargin: (stopAllButton.visible ? 10 : 28) / moderation.h_ratio
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                readonly property string countLabel: " (" + moderation.playingCount + ")"
                text: playingWord.elidedText + countLabel
                color: "#444444"
                font.family: robotoMedium.name
                font.weight: Font.Bold
                font.pixelSize: 20 / moderation.font_ratio
                TextMetrics {
                    id: playingWord
                    font: playingTitle.font
                    text: qsTr("Playing")
                    elide: Text.ElideRight
                    elideWidth: Math.max(0, playingTitle.width - countMetrics.advanceWidth)
                }
                TextMetrics { id: countMetrics; font: playingTitle.font; text: playingTitle.countLabel }
            }
            Rectangle {
                id: stopAllButton
                objectName: "stopAllButton"
                visible: moderation.playingCount > 0
                anchors.right: parent.right
                anchors.rightMargin: 28 / moderation.h_ratio
                anchors.verticalCenter: parent.verticalCenter
                width: stopAllText.implicitWidth + 30 / moderation.h_ratio
                height: 30 / moderation.v_ratio
                radius: 15
                color: "transparent"
                border.color: "#425064"
                Text { id: stopAllText; anchors.centerIn: parent; text: qsTr("Stop All"); color: "#415284"; font.family: "Roboto"; font.pixelSize: 16 / moderation.font_ratio }
                MouseArea {
                    id: stopAllArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onPressedChanged: if (!pressed) Qt.callLater(moderation.endRefill)
                    onClicked: {
                        nativeUiManager.MODERATOR_STOP_All_event()
                        moderation.hideAll()
                        var ids = []
                        for (var k = 0; k < moderation.playingCount; ++k)
                            ids.push(playingListModel.get(k).clientID)
                        for (k = 0; k < ids.length; ++k)
                            smManager.moderationStopControl(ids[k], k)
                    }
                }
            }
        }

        Item {
            id: playingArea
            objectName: "playingArea"
            anchors.top: playingHeader.bottom
            width: parent.width
            height: moderation.playingListCollapse ? 0 : 326 / moderation.v_ratio
            visible: !moderation.playingListCollapse

            Repeater {
                model: 4
                Row {
                    objectName: "playingPlaceholder" + index
                    anchors.left: parent.left
                    anchors.leftMargin: 20 / moderation.h_ratio
                    y: index * 78 / moderation.v_ratio + 14 / moderation.v_ratio
                    spacing: 14 / moderation.h_ratio
                    readonly property bool highlighted: moderation.dropTarget === index
                    Image {
                        width: 50 / moderation.h_ratio
                        height: 50 / moderation.v_ratio
                        source: parent.highlighted ? "qrc:///icon_moderation_blue_circle.svg" : "qrc:///icon_moderation_dashed_circle.svg"
                        sourceSize: Qt.size(width, height)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Split Screen") + (index + 1)
                        color: parent.highlighted ? "#009CDE" : "#999999"
                        font.family: robotoRegular.name
                        font.pixelSize: 16 / moderation.font_ratio
                    }
                }
            }
            Repeater {
                id: playingRows
                model: playingListModel
                Rectangle {
                    objectName: "playingRow" + index
                    readonly property bool rowHeld: playingStop.pressed
                    readonly property bool menuHeld: playingMore.pressed
                    y: index * 78 / moderation.v_ratio
                    width: playingArea.width
                    height: 78 / moderation.v_ratio
                    color: "#f8f8f8"
                    Initial { id: playingInitial; name: model.name; anchors.left: parent.left; anchors.leftMargin: 20 / moderation.h_ratio; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "nameText"
                        anchors.left: playingInitial.right
                        anchors.leftMargin: 14 / moderation.h_ratio
                        anchors.right: playingStop.left
                        // Beside the initial whatever the name's script: at the layout's start.
                        horizontalAlignment: Text.AlignLeft
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: model.name + (moderation.isModerator(model.clientID) ? " (" + qsTr("You") + ")" : "")
                        textFormat: Text.PlainText
                        color: "black"
                        font.family: robotoRegular.name
                        font.pixelSize: 18 / moderation.font_ratio
                    }
                    RowIconButton {
                        id: playingStop
                        objectName: "stopButton"
                        anchors.right: playingMore.left
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "qrc:///icon_moderation_playing_list_stop.svg"
                        onClicked: moderation.stopPlace(index)
                    }
                    RowIconButton {
                        id: playingMore
                        objectName: "menuButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 20 / moderation.h_ratio
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "qrc:///icon_moderation_list_more.svg"
                        highlighted: moderation.playingMenuIndex === index
                        onClicked: {
                            var open = moderation.playingMenuIndex !== index
                            moderation.hideAll()
                            moderation.playingMenuIndex = open ? index : -1
                        }
                    }
                }
            }
        }

        Rectangle {
            id: standbySeparator
            anchors.top: playingArea.bottom
            anchors.topMargin: moderation.playingListCollapse ? 0 : 30 / moderation.v_ratio
            width: parent.width
            height: 2
            color: "#c4c4c4"
        }
        Item {
            id: standbyHeader
            anchors.top: standbySeparator.bottom
            anchors.topMargin: 23 / moderation.v_ratio
            width: parent.width
            height: 36 / moderation.v_ratio
            Image {
                id: standbyCollapse
                anchors.left: parent.left
                anchors.leftMargin: 20 / moderation.h_ratio
                anchors.verticalCenter: parent.verticalCenter
                width: 24; height: 24
                source: moderation.standbyListCollapse ? "qrc:///icon_moderation_dropdown_collapse.svg" : "qrc:///icon_moderation_dropdown_open.svg"
                MouseArea { anchors.fill: parent; onClicked: { moderation.hideAll(); moderation.standbyListCollapse = !moderation.standbyListCollapse } }
            }
            Text {
                objectName: "standbyTitle"
                anchors.left: standbyCollapse.right
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Standby") + " (" + moderation.standbyCount + ")"
                color: "black"
                font.family: robotoMedium.name
                font.weight: Font.Bold
                font.pixelSize: 20 / moderation.font_ratio
            }
            Image {
                objectName: "refreshButton"
                anchors.right: parent.right
                anchors.rightMargin: 28 / moderation.h_ratio
                anchors.verticalCenter: parent.verticalCenter
                width: 36 / moderation.h_ratio
                height: 36 / moderation.v_ratio
                source: "qrc:///icon_moderation_refresh.svg"
                sourceSize: Qt.size(width, height)
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: moderation.refreshList() }
            }
        }
        Rectangle {
            id: searchBox
            anchors.top: standbyHeader.bottom
            anchors.topMargin: 37 / moderation.v_ratio
            anchors.left: parent.left
            anchors.leftMargin: 20 / moderation.h_ratio
            width: parent.width - 40 / moderation.h_ratio
            height: 44 / moderation.v_ratio
            radius: 14
            border.color: "#7b7b7b"
            border.width: 2
            visible: !moderation.standbyListCollapse
            Image {
                id: searchIcon
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 20; height: 20
                source: "qrc:///icon_moderation_search.svg"
                sourceSize: Qt.size(20, 20)
            }
            TextInput {
                id: searchField
                objectName: "searchField"
                anchors.left: searchIcon.right
                anchors.leftMargin: 10
                anchors.right: clearSearch.left
                anchors.verticalCenter: parent.verticalCenter
                // Tall enough for the hint too: in a script Roboto lacks, the hint falls back to a
                // font with taller lines, which the clip would cut off at the top.
                height: Math.max(implicitHeight, searchHint.implicitHeight)
                clip: true
                font.family: "Roboto"
                font.pixelSize: 16 / moderation.font_ratio
                onTextEdited: {
                    if (text.length > 0) {
                        moderation.searchState = true
                        moderation.runSearch()
                    } else {
                        moderation.endSearch()
                    }
                }
                onAccepted: if (moderation.searchState) moderation.runSearch()
                Text {
                    id: searchHint
                    objectName: "searchHint"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: searchField.text.length === 0
                    text: qsTr("Search")
                    color: "#999999"
                    font: searchField.font
                }
            }
            Image {
                id: clearSearch
                objectName: "clearSearchButton"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: searchField.text.length > 0 ? 20 : 0
                height: 20
                visible: searchField.text.length > 0
                source: "qrc:///icon_moderation_search_cancel.svg"
                sourceSize: Qt.size(20, 20)
                MouseArea { anchors.fill: parent; onClicked: { searchField.text = ""; moderation.endSearch() } }
            }
        }
        Text {
            objectName: "noResultText"
            anchors.top: searchBox.bottom
            anchors.topMargin: 31 / moderation.v_ratio
            anchors.horizontalCenter: parent.horizontalCenter
            visible: moderation.searchState && searchListModel.count <= 1
            text: qsTr("No Result")
            color: "#7b7b7b"
            font.family: robotoRegular.name
            font.pixelSize: 18 / moderation.font_ratio
        }

        ListView {
            id: standbyList
            objectName: "standbyList"
            anchors.top: searchBox.bottom
            anchors.topMargin: 14 / moderation.v_ratio
            anchors.bottom: parent.bottom
            width: parent.width
            visible: !moderation.standbyListCollapse
            clip: moderation.dragIndex < 0
            interactive: moderation.dragIndex < 0
            model: moderationListModel
            delegate: Item {
                id: standbyRow
                objectName: "standbyRow" + index
                readonly property bool isPlaceholder: index === 0
                readonly property int rowIndex: index
                readonly property bool rowHeld: dragArea.pressed || standbyShare.pressed
                readonly property bool menuHeld: standbyMore.pressed
                width: standbyList.width
                height: isPlaceholder ? 1 : 78 / moderation.v_ratio
                z: moderation.dragIndex === index ? 10 : 0

                Rectangle {
                    id: rowContent
                    visible: !standbyRow.isPlaceholder
                    width: parent.width
                    height: parent.height
                    color: "#f8f8f8"
                    property bool dropped: false
                    opacity: dropped ? 0 : 1

                    Initial { id: standbyInitial; name: model.name; anchors.left: parent.left; anchors.leftMargin: 20 / moderation.h_ratio; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "nameText"
                        anchors.left: standbyInitial.right
                        anchors.leftMargin: 14 / moderation.h_ratio
                        anchors.right: standbyButtons.left
                        // Beside the initial whatever the name's script: at the layout's start.
                        horizontalAlignment: Text.AlignLeft
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: model.name + (moderation.isModerator(model.clientID) ? " (" + qsTr("You") + ")" : "")
                        textFormat: Text.PlainText
                        color: "black"
                        font.family: robotoRegular.name
                        font.pixelSize: 18 / moderation.font_ratio
                    }
                    BusyIndicator {
                        objectName: "busyIndicator"
                        anchors.right: parent.right
                        anchors.rightMargin: 20 / moderation.h_ratio
                        anchors.verticalCenter: parent.verticalCenter
                        width: 40; height: 40
                        visible: model.streaming
                        running: visible
                    }
                    Row {
                        id: standbyButtons
                        anchors.right: parent.right
                        anchors.rightMargin: 20 / moderation.h_ratio
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !model.streaming
                        RowIconButton {
                            id: standbyShare
                            objectName: "shareButton"
                            enabled: moderation.playingCount < 4
                            icon: enabled ? "qrc:///icon_moderation_list_share.svg" : "qrc:///icon_moderation_list_share_disabled.svg"
                            onClicked: {
                                if (!model.streaming) {
                                    moderation.standbyMenuIndex = -1
                                    moderation.addModerationControl(model.clientID)
                                }
                                nativeUiManager.MODERATOR_MIRROR_event()
                            }
                        }
                        RowIconButton {
                            id: standbyMore
                            objectName: "menuButton"
                            visible: !moderation.isModerator(model.clientID)
                            icon: "qrc:///icon_moderation_list_more.svg"
                            highlighted: moderation.standbyMenuIndex === index
                            onClicked: {
                                var open = moderation.standbyMenuIndex !== index
                                moderation.hideAll()
                                moderation.standbyMenuIndex = open ? index : -1
                            }
                        }
                    }

                    // Press and hold lifts the row; dropped over the pictures it starts the presenter.
                    MouseArea {
                        id: dragArea
                        anchors.left: parent.left
                        anchors.right: standbyButtons.left
                        height: parent.height
                        enabled: !model.streaming && !standbyRow.isPlaceholder
                        pressAndHoldInterval: 10
                        preventStealing: true
                        property point grab
                        onPressedChanged: if (!pressed) Qt.callLater(moderation.endRefill)
                        onPressAndHold: {
                            moderation.hideAll()
                            moderation.dragIndex = index
                            grab = Qt.point(mouse.x, mouse.y)
                        }
                        onPositionChanged: {
                            if (moderation.dragIndex !== index)
                                return
                            var p = mapToItem(standbyList, mouse.x, mouse.y)
                            // Rows are dragged out towards the picture area: left, or right when mirrored.
                            var mirrored = moderation.LayoutMirroring.enabled
                            var dragged = mouse.x - grab.x + rowContent.x
                            rowContent.x = mirrored ? Math.max(0, dragged) : Math.min(0, dragged)
                            rowContent.y = rowContent.y + mouse.y - grab.y
                            var sideways = mirrored ? p.x > 1.1 * standbyList.width : p.x < -0.1 * standbyList.width
                            var inZone = sideways || p.y < -(14 + 44 + 37 + 36 + 23) / moderation.v_ratio
                            moderation.overDropZone = inZone
                            if (inZone && moderation.playingListCollapse) {
                                // The list moves down with the playing area: keep the row under the mouse.
                                moderation.playingListCollapse = false
                                rowContent.y -= 326 / moderation.v_ratio
                            }
                            moderation.dropTarget = inZone && moderation.playingCount < 4 ? moderation.playingCount : -1
                        }
                        onReleased: {
                            if (moderation.dragIndex !== index)
                                return
                            var accept = moderation.overDropZone && moderation.playingCount < 4
                            moderation.dragIndex = -1
                            moderation.overDropZone = false
                            moderation.dropTarget = -1
                            rowContent.x = 0
                            rowContent.y = 0
                            if (accept) {
                                rowContent.dropped = true
                                moderation.addModerationControl(model.clientID)
                                nativeUiManager.MODERATOR_DRAG_AND_DROP_event()
                            }
                        }
                        onCanceled: {
                            moderation.dragIndex = -1
                            moderation.overDropZone = false
                            moderation.dropTarget = -1
                            rowContent.x = 0
                            rowContent.y = 0
                        }
                    }
                }
            }
        }

        // Menus of the list rows.
        Rectangle {
            id: playingMenu
            objectName: "playingMenu"
            readonly property bool held: screenEntry.pressed || soundEntry.pressed || playingRemove.pressed
            visible: moderation.playingMenuIndex >= 0 && moderation.playingMenuIndex < moderation.playingCount
            readonly property var entry: visible ? playingListModel.get(moderation.playingMenuIndex) : null
            readonly property bool ownRow: entry !== null && moderation.isModerator(entry.clientID)
            readonly property bool hasSound: entry !== null && (entry.audio === "0" || entry.audio === "1")
            anchors.right: parent.right
            anchors.rightMargin: 28 / moderation.h_ratio
            y: (150 + moderation.playingMenuIndex * 78) / moderation.v_ratio
            width: fullScreenMetrics.width + 48 / moderation.h_ratio
            height: playingMenuColumn.height + 14
            radius: 5
            border.color: "#e5e5e5"
            color: "white"
            z: 20
            TextMetrics { id: fullScreenMetrics; font.family: "Roboto"; font.pixelSize: 16 / moderation.font_ratio; text: qsTr("Full Screen") }
            Column {
                id: playingMenuColumn
                y: 7
                width: parent.width
                MenuEntry {
                    id: screenEntry
                    objectName: "screenEntry"
                    label: parent.parent.entry && parent.parent.entry.screen === "true" ? qsTr("Split Screen") : qsTr("Full Screen")
                    onClicked: moderation.toggleScreen(moderation.playingMenuIndex)
                }
                MenuEntry {
                    id: soundEntry
                    objectName: "soundEntry"
                    visible: parent.parent.hasSound
                    label: parent.parent.entry && parent.parent.entry.audio === "0" ? qsTr("Mute") : qsTr("Unmute")
                    onClicked: moderation.toggleAudio(moderation.playingMenuIndex)
                }
                MenuEntry {
                    id: playingRemove
                    objectName: "removeEntry"
                    visible: !parent.parent.ownRow
                    label: qsTr("Remove")
                    onClicked: {
                        var id = playingListModel.get(moderation.playingMenuIndex).clientID
                        moderation.playingMenuIndex = -1
                        smManager.moderationDisconnectIdControl(id)
                    }
                }
            }
        }
        Rectangle {
            id: standbyMenu
            objectName: "standbyMenu"
            readonly property bool held: standbyRemove.pressed
            visible: moderation.standbyMenuIndex > 0 && moderation.standbyMenuIndex < standbyList.count
            anchors.right: parent.right
            anchors.rightMargin: 28 / moderation.h_ratio
            readonly property real baseY: ((moderation.playingListCollapse ? 319 : 645) + (moderation.standbyMenuIndex - 1) * 78) / moderation.v_ratio
            y: baseY + height > listColumn.height ? baseY - 78 / moderation.v_ratio : baseY
            width: removeMetrics.width + 64 / moderation.h_ratio
            height: 42 / moderation.v_ratio
            radius: 5
            border.color: "#e5e5e5"
            color: "white"
            z: 20
            TextMetrics { id: removeMetrics; font.family: robotoRegular.name; font.pixelSize: 14 / moderation.font_ratio; text: qsTr("Remove") }
            MenuEntry {
                id: standbyRemove
                objectName: "removeEntry"
                anchors.verticalCenter: parent.verticalCenter
                label: qsTr("Remove")
                fontSize: 14
                onClicked: {
                    var id = standbyList.model.get(moderation.standbyMenuIndex).clientID
                    moderation.standbyMenuIndex = -1
                    smManager.moderationDisconnectIdControl(id)
                }
            }
        }

        Rectangle {
            objectName: "listLockCover"
            anchors.fill: parent
            visible: moderation.receiverLocked
            color: Qt.rgba(0, 0, 0, 0.5)
            z: 30
            MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons }
        }
    }

    // Menus of the header, above everything else.
    Rectangle {
        objectName: "leaveMenu"
        visible: moderation.leaveMenuOpen
        anchors.left: parent.left
        anchors.leftMargin: 130 / moderation.h_ratio
        y: 9 / moderation.v_ratio
        z: 40
        width: Math.max(disconnectAllText.implicitWidth, leaveRoomText.implicitWidth) + 60 / moderation.h_ratio
        height: 91 / moderation.v_ratio
        radius: 4
        color: "white"
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            Rectangle {
                objectName: "disconnectAllEntry"
                width: parent.width
                height: 40 / moderation.v_ratio
                enabled: !moderation.receiverLocked
                opacity: enabled ? 1 : 0.4
                color: disconnectArea.containsMouse ? "#EAF0F7" : "white"
                Text { id: disconnectAllText; anchors.centerIn: parent; text: qsTr("Disconnect All"); color: "#E4002B"; font.family: robotoRegular.name; font.pixelSize: 18 / moderation.font_ratio }
                MouseArea {
                    id: disconnectArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        moderation.hideAll()
                        smManager.moderationDisconnectAllControl()
                        smManager.eventDisconnect("")
                    }
                }
            }
            Rectangle {
                objectName: "leaveRoomEntry"
                width: parent.width
                height: 40 / moderation.v_ratio
                color: leaveRoomArea.containsMouse ? "#EAF0F7" : "white"
                Text { id: leaveRoomText; anchors.centerIn: parent; text: qsTr("Leave the Room"); color: "#415284"; font.family: robotoRegular.name; font.pixelSize: 18 / moderation.font_ratio }
                MouseArea {
                    id: leaveRoomArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        moderation.hideAll()
                        smManager.moderationExitControl()
                        smManager.eventExit("")
                    }
                }
            }
        }
    }

    Rectangle {
        id: permissionMenu
        objectName: "permissionMenu"
        visible: moderation.permissionMenuOpen
        z: 40
        y: 17 / moderation.v_ratio
        // As wide as what it holds: a hint's width depends on the font its script falls back to.
        width: permissionContent.width + 46 / moderation.h_ratio
        // At least the drawn height, and as tall as what it holds: a script whose font has taller
        // lines (Noto Kufi for Arabic and Persian) would run out of the card otherwise.
        height: Math.max(339 / moderation.v_ratio, permissionContent.y + permissionContent.height + 24 / moderation.v_ratio)
        radius: 4
        color: "white"
        readonly property real wantedX: moderation.width / 2 + ssidText.width / 2 + 10 / moderation.h_ratio
                                        + permissionButton.width / 2 - width / 2
        // Under the permission button, kept inside the picture area (on the left of the list, or on
        // its right when mirrored).
        readonly property real startX: Math.min(wantedX, pictureArea.width - width - 10)
        x: moderation.LayoutMirroring.enabled ? moderation.width - startX - width : startX

        // Every line starts on the reading side (a column places its items on the left otherwise).
        Column {
            id: permissionContent
            objectName: "permissionContent"
            anchors.left: parent.left
            anchors.leftMargin: 24 / moderation.h_ratio
            y: 20 / moderation.v_ratio
            spacing: 10 / moderation.v_ratio
            Text { anchors.left: parent.left; text: qsTr("Allow attendees to:"); color: "#415284"; font.family: "SF Pro Text"; font.pixelSize: 18 / moderation.font_ratio }
            Repeater {
                model: [{ label: qsTr("Projection Control"), hint: "" },
                        { label: qsTr("Audio Control"), hint: "" },
                        { label: qsTr("Remote View"), hint: qsTr("Use devices to view slide of the running presentation.") },
                        { label: qsTr("Screen Control"), hint: qsTr("Use devices to view and control display.") },
                        { label: qsTr("Smart Control"), hint: qsTr("Use devices as a remote control to control display.") }]
                Column {
                    objectName: "permissionRow" + index
                    anchors.left: parent.left
                    Row {
                        spacing: 10
                        Image {
                            objectName: "checkBox"
                            width: 32 / moderation.h_ratio
                            height: 32 / moderation.v_ratio
                            source: moderation.permissionChecked[index] ? "qrc:///icon_moderation_checked.svg" : "qrc:///icon_moderation_checkbox.svg"
                            sourceSize: Qt.size(width, height)
                            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: moderation.togglePermission(index) }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            Text { anchors.left: parent.left; text: modelData.label; color: "#444444"; font.family: "SF Pro Text"; font.weight: Font.Medium; font.pixelSize: 18 / moderation.font_ratio }
                            Text { anchors.left: parent.left; visible: modelData.hint !== ""; text: modelData.hint; color: "#666666"; font.family: "Roboto"; font.weight: Font.Light; font.pixelSize: 16 / moderation.font_ratio }
                        }
                    }
                    // The line across the menu takes no width of the column, which sizes the menu (one
                    // pixel: a column skips an item of no width).
                    Item {
                        visible: index === 1
                        anchors.left: parent.left
                        width: 1
                        height: 1
                        Rectangle { anchors.left: parent.left; width: permissionMenu.width - 48 / moderation.h_ratio; height: 1; color: "#eeeeee" }
                    }
                }
            }
        }
    }
}
