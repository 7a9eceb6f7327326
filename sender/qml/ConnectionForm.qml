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
        delegate: Rectangle {
            id: row
            objectName: "deviceRow_" + index
            width: deviceListView.width
            height: 77 / v_ratio
            color: rowArea.containsMouse ? "#EAF0F7" : "white"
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
        endRefill()
        deviceListView.visible = false
        emptyWarning.visible = true
    }
    function controlSwitchToSearchMode() {
        endRefill()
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
    // A refresh is matched against the rows shown instead of rebuilding them (deviceList.js): the
    // rows of rooms still there stay put, and those the pass did not meet again go once it is filled.
    // The view keeps its place and a click on a row is not lost to the list refreshed every few seconds.
    property int refilled: -1
    function clearDeviceListModel() {
        if (refilled < 0)
            Qt.callLater(endRefill)
        refilled = 0
    }
    function endRefill() {
        if (refilled < 0)
            return
        DeviceList.trimDevices(deviceListModel, refilled)
        refilled = -1
    }
    function updateDeviceListModel(device_item) {
        var at = refilled < 0 ? deviceListModel.count : refilled
        if (!DeviceList.placeDevice(deviceListModel, at, device_item)) {
            console.warn("ConnectionForm: a receiver entry of", device_item ? device_item.length : 0,
                         "fields, not 8, was left out")
            return
        }
        if (refilled >= 0)
            ++refilled
    }
    function updateCurrentSSID(ssid) { current_ssid = ssid }

    Component.onCompleted: searchTimer.start()
}
