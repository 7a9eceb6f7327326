import QtQuick 2.13
import QtQuick.Controls 2.13
import "deviceList.js" as DeviceList

Rectangle {
    id: root
    property real h_ratio: 1
    property real v_ratio: 1
    property real font_ratio: 1
    property string login_ip
    property string ssid_name
    property string current_ssid
    property alias deviceModel: deviceListModel
    readonly property bool searching: spinner.visible
    // Whether the empty warning and the join hint, hidden at first, are in the window's scene (the
    // work page passes on the main window's choice); one shown joins at once.
    property bool laterPartsInScene: true

    width: 500 / h_ratio
    height: 735 / v_ratio
    color: "white"

    ListModel { id: deviceListModel }

    Timer {
        id: searchTimer
        objectName: "searchTimer"
        interval: 5000
        onTriggered: {
            spinner.visible = false
            refreshButton.visible = true
        }
    }

    Item {
        id: heading
        x: 30 / h_ratio
        y: 16.8 / v_ratio
        width: 440 / h_ratio
        height: 60 / v_ratio
        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Room list")
            color: "#231F20"
            font.family: "SF Pro Text"
            font.weight: Font.DemiBold
            font.pixelSize: 22.4 / font_ratio
            font.letterSpacing: 0.3
        }
        LoadingItem {
            id: spinner
            objectName: "searchSpinner"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 26 / h_ratio
            height: 26 / v_ratio
        }
        IconButton {
            id: refreshButton
            objectName: "refreshButton"
            visible: false
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 23.8 / h_ratio
            height: 21 / v_ratio
            radius: 4 / h_ratio
            baseColor: "#415284"
            hoverColor: "#01256B"
            source: "qrc:///icon_connection_refresh.svg"
            onClicked: {
                refreshButton.visible = false
                spinner.visible = true
                searchTimer.restart()
                mainWindow.smManager.eventForceRefresh("")
            }
        }
    }

    Rectangle {
        id: entry
        x: 30 / h_ratio
        anchors.top: heading.bottom
        anchors.topMargin: 14 / v_ratio
        width: 440 / h_ratio
        height: 54 / v_ratio
        radius: 10 / h_ratio
        color: "#F2F2F2"
        Image {
            anchors.left: parent.left
            anchors.leftMargin: 20 / h_ratio
            anchors.verticalCenter: parent.verticalCenter
            width: 24 / h_ratio
            height: 24 / v_ratio
            sourceSize.width: width * 2
            sourceSize.height: height * 2
            source: "qrc:///icon_connection_ip.svg"
        }
        TextField {
            id: ipInput
            objectName: "ipInput"
            anchors.left: parent.left
            anchors.leftMargin: 61 / h_ratio
            width: parent.width - (61 + 10) / h_ratio
            anchors.verticalCenter: parent.verticalCenter
            background: Item {}
            color: "#444444"
            placeholderText: qsTr("e.g. 192.168.43.1")
            placeholderTextColor: "#444444"
            font.family: "SF Pro Text"
            font.pixelSize: 14 / font_ratio
            selectByMouse: true
            validator: RegExpValidator {
                regExp: /^(([01]?[0-9]?[0-9]|2([0-4][0-9]|5[0-5]))\.){3}([01]?[0-9]?[0-9]|2([0-4][0-9]|5[0-5]))$/
            }
            // accepted only fires for text the validator takes as complete.
            onAccepted: {
                root.login_ip = text
                mainWindow.smManager.eventConnectByIp(text)
            }
        }
    }

    ListView {
        id: deviceListView
        objectName: "deviceList"
        anchors.top: entry.bottom
        anchors.topMargin: 20 / v_ratio
        width: root.width
        height: 575 / v_ratio
        visible: false
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        model: deviceListModel
        ScrollBar.vertical: ScrollBar {}
        // The view keeps its place by the rooms it shows, not by the pixel: after a search pass the
        // room under the pointer stands where it stood, so a click aimed at it still reaches it;
        // without the pointer on a room, the room at the top of a scrolled view does (a view at its
        // beginning stays there and shows what came first). Keeping the pointer's room where the
        // list no longer reaches takes room beyond its ends, for as long as the pointer is on a room.
        onVisibleChanged: if (!visible) dropSlack()
        function dropSlack() {
            topMargin = 0
            bottomMargin = 0
        }
        function pointedRow() {
            var rows = contentItem.children
            for (var i = 0; i < rows.length; ++i)
                if (rows[i].pointed)
                    return rows[i]
            return null
        }
        function pointerMayHaveLeft() {
            if (!pointedRow())
                dropSlack()
        }
        function pressedRow() {
            var rows = contentItem.children
            for (var i = 0; i < rows.length; ++i)
                if (rows[i].pressed)
                    return rows[i]
            return null
        }
        // The rooms to keep in place, the one under the pointer first, with where each stands in
        // the view; null when the view needs none kept (hidden, empty, or dragged by the user, whose
        // next move places it). A view that reports itself "moving" after a wheel notch or a flick is
        // kept too: it may go on reporting that long after it has come to rest.
        function anchorRooms() {
            if (!visible || count === 0 || dragging)
                return null
            forceLayout()
            var rooms = []
            var pointed = pointedRow()
            if (pointed)
                rooms.push({ index: pointed.listIndex, offset: pointed.y - contentY, pointer: true })
            if (rooms.length === 0 && contentY <= originY - topMargin + 0.5)
                return { beginning: true, rooms: [] }
            for (var i = Math.max(indexAt(width / 2, contentY + 0.5), 0); i < count; ++i) {
                var item = itemAtIndex(i)
                if (!item || item.y >= contentY + height)
                    break
                rooms.push({ index: i, offset: item.y - contentY, pointer: false })
            }
            return { beginning: false, rooms: rooms }
        }
        // `nowAt`: for each row before the pass, where it is now (-1: gone).
        function keepPlace(anchors, nowAt) {
            if (!anchors)
                return
            forceLayout()
            if (anchors.beginning || count === 0) {
                dropSlack()
                positionViewAtBeginning()
                return
            }
            for (var i = 0; i < anchors.rooms.length; ++i) {
                var room = anchors.rooms[i]
                var now = nowAt[room.index]
                if (now < 0)
                    continue
                positionViewAtIndex(now, ListView.Beginning)
                var item = itemAtIndex(now)
                if (!item)
                    continue
                var y = item.y - room.offset
                var low = originY
                var high = Math.max(low, originY + contentHeight - height)
                if (room.pointer) {
                    topMargin = Math.max(0, low - y)
                    bottomMargin = Math.max(0, y - high)
                } else {
                    dropSlack()
                    y = Math.min(Math.max(y, low), high)
                }
                contentY = y
                return
            }
            dropSlack()
        }
        delegate: Rectangle {
            id: row
            objectName: "deviceRow_" + index
            width: deviceListView.width
            height: 77 / v_ratio
            color: pointed ? "#EAF0F7" : "white"
            readonly property int listIndex: index
            readonly property bool pointed: rowArea.containsMouse
            onPointedChanged: if (!pointed) Qt.callLater(deviceListView.pointerMayHaveLeft)
            readonly property bool pressed: rowArea.pressed
            // A pass held back for the button lands once it is up (after the click).
            onPressedChanged: if (!pressed) Qt.callLater(root.endRefill)
            Rectangle {
                objectName: "disc1"
                anchors.left: parent.left
                anchors.leftMargin: 34 / h_ratio
                anchors.verticalCenter: parent.verticalCenter
                width: 26 / h_ratio
                height: width
                radius: width / 2
                color: model.color_1
            }
            Rectangle {
                objectName: "disc2"
                visible: model.color_1 !== model.color_2
                anchors.left: parent.left
                anchors.leftMargin: 47 / h_ratio
                anchors.verticalCenter: parent.verticalCenter
                width: 26 / h_ratio
                height: width
                radius: width / 2
                color: model.color_2
            }
            Text {
                objectName: "rowName"
                anchors.left: parent.left
                anchors.leftMargin: 102 / h_ratio
                width: parent.width - (102 + 30) / h_ratio
                anchors.verticalCenter: parent.verticalCenter
                // Set, so that a mirrored layout puts a Latin name beside its discs too.
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                text: model.name
                textFormat: Text.PlainText
                color: "#444444"
                font.family: "SF Pro Text"
                font.weight: Font.Medium
                font.pixelSize: 21 / font_ratio
            }
            Rectangle {
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                width: 440 / h_ratio
                height: 1
                color: "#E5E5E5"
            }
            MouseArea {
                id: rowArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.chooseDevice(index)
            }
        }
    }

    Item {
        id: emptyWarning
        objectName: "emptyWarning"
        parent: visible || root.laterPartsInScene ? root : null
        // Below the address entry (placed, not anchored: out of the scene it is no sibling of it).
        y: entry.y + entry.height
        width: root.width
        height: 614 / v_ratio
        visible: false
        Image {
            id: noResult
            anchors.horizontalCenter: parent.horizontalCenter
            y: 50 / v_ratio
            width: 100 / h_ratio
            height: 100 / v_ratio
            sourceSize.width: width * 2
            sourceSize.height: height * 2
            source: "qrc:///icon_no_result.svg"
        }
        Text {
            id: emptyTitle
            anchors.top: noResult.bottom
            anchors.topMargin: 20 / v_ratio
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Can’t Find Any Room")
            color: "#415284"
            font.family: "SF Pro Text"
            font.pixelSize: 20 / font_ratio
        }
        Text {
            anchors.top: emptyTitle.bottom
            anchors.topMargin: 22 / v_ratio
            anchors.horizontalCenter: parent.horizontalCenter
            width: 375 / h_ratio
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Please check the display and your device are connected to the same Wi-Fi network.")
            color: "#666666"
            font.family: "SF Pro Text"
            font.pixelSize: 16 / font_ratio
        }
    }

    OverlayCover {
        id: joinHint
        objectName: "joinHint"
        parent: visible || root.laterPartsInScene ? root : null
        ConnectingFailed {
            objectName: "joinHintBox"
            h_ratio: root.h_ratio
            v_ratio: root.v_ratio
            font_ratio: root.font_ratio
            top_margin: 203
            titleMessage: qsTr("Connect Wifi network")
            contentMessage: qsTr("Please connect Wifi network \"") + root.ssid_name + qsTr("\" with the display.")
            onButtonOKClicked: {
                joinHint.visible = false
                root.ssid_name = ""
            }
        }
    }

    function chooseDevice(i) {
        var row = deviceListModel.get(i)
        login_ip = row.wifi_ip
        mainWindow.smManager.updateCurrentSSID()
        if (row.pwd === "1" && row.ssid !== current_ssid) {
            ssid_name = row.ssid
            joinHint.visible = true
            return
        }
        mainWindow.smManager.eventConnectByDeviceDiscovery(row.wifi_ip, row.mdns_ip, row.name, row.ssid,
                                                           row.color_1, row.color_2)
    }
    // A hidden list has no row under the pointer: its stale rows go at once.
    function controlSwitchToEmptyWarning() {
        endRefill(true)
        deviceListView.visible = false
        emptyWarning.visible = true
    }
    function controlSwitchToSearchMode() {
        endRefill(true)
        deviceListView.visible = false
        emptyWarning.visible = false
        refreshButton.visible = false
        spinner.visible = true
        searchTimer.restart()
    }
    function controlSwitchToListMode() {
        emptyWarning.visible = false
        deviceListView.visible = true
    }
    function clearIPInput() { ipInput.text = "" }
    // A search pass is matched against the rows shown instead of rebuilding them (deviceList.js),
    // once it is whole: rooms still there keep their rows, a room that moved is moved, those the pass
    // did not meet again go. The list is refreshed every few seconds while the user aims at a room.
    // A pass that would change the rows up to the one the mouse button is held on waits for the
    // button (the row's item would go, and the click with it); a newer pass takes its place.
    property var pending: null
    function clearDeviceListModel() {
        Qt.callLater(endRefill)
        pending = []
    }
    function endRefill(hiding) {
        if (pending === null)
            return
        var held = deviceListView.pressedRow()
        if (held && !hiding && !DeviceList.keepsRowsTo(deviceListModel, pending, held.listIndex))
            return
        var rows = pending
        pending = null
        var anchors = deviceListView.anchorRooms()
        var nowAt = DeviceList.applyPass(deviceListModel, rows)
        deviceListView.keepPlace(anchors, nowAt)
    }
    function updateDeviceListModel(device_item) {
        var row = DeviceList.rowOf(device_item)
        if (!row) {
            console.warn("ConnectionForm: a receiver entry of", device_item ? device_item.length : 0,
                         "fields, not 8, was left out")
            return
        }
        if (pending !== null)
            pending.push(row)
        else
            deviceListModel.append(row)
    }
    function updateCurrentSSID(ssid) { current_ssid = ssid }

    Component.onCompleted: searchTimer.start()
}
