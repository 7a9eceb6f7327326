import QtQuick 2.13
import QtQuick.Controls 2.13

// The settings box over the whole page: user name, version and update, licences, manual.
Rectangle {
    id: root
    anchors.fill: parent
    color: Qt.rgba(0, 0, 0, 0.75)
    z: 90
    property real h_ratio: 1
    property real v_ratio: 1
    property real font_ratio: 1
    property string userName
    property string version
    property bool updateAvailable: false
    property string default_font_family: "SF Pro Text"
    readonly property bool editing: nameInput.enabled
    signal buttonCloseClicked()
    signal buttonSaveClicked(string username)
    signal buttonUpgradeClicked()

    onUserNameChanged: nameInput.text = userName

    // A fresh update check and the name and version as they are now.
    function reload() {
        mainWindow.smManager.startCheckNewSWVersion()
        userName = mainWindow.smManager.getUserName()
        version = mainWindow.smManager.version_string
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }
    ProductLinks { id: links }

    Rectangle {
        objectName: "settingsBox"
        anchors.left: parent.left
        anchors.leftMargin: 69 / h_ratio
        y: 170 / v_ratio
        width: 362 / h_ratio
        height: 446 / v_ratio
        radius: 10 / h_ratio
        color: "white"

        IconButton {
            objectName: "settingsClose"
            anchors.right: parent.right
            anchors.rightMargin: 8 / h_ratio
            y: 8 / v_ratio
            width: 36 / h_ratio
            height: 36 / v_ratio
            radius: width / 2
            hoverColor: Qt.rgba(0, 0, 0, 0.05)
            source: "qrc:///icon_login_roomname_close.svg"
            onClicked: root.buttonCloseClicked()
        }
        Text {
            objectName: "settingsHeading"
            anchors.left: parent.left
            anchors.leftMargin: 41 / h_ratio
            y: 44 / v_ratio
            text: qsTr("Settings")
            color: "#231F20"
            font.family: root.default_font_family
            font.bold: true
            font.pixelSize: 24 / font_ratio
        }

        Column {
            x: 41 / h_ratio
            y: 100 / v_ratio
            width: parent.width - 2 * x
            spacing: 14 / v_ratio

            Text {
                objectName: "userNameLabel"
                width: parent.width
                text: qsTr("User Name")
                color: "#444444"
                font.family: root.default_font_family
                font.bold: true
                font.pixelSize: 16 / font_ratio
            }
            Item {
                width: parent.width
                height: 36 / v_ratio
                TextField {
                    id: nameInput
                    objectName: "userNameInput"
                    enabled: false
                    anchors.left: parent.left
                    width: parent.width - 40 / h_ratio
                    anchors.verticalCenter: parent.verticalCenter
                    background: Item {}
                    leftPadding: 0
                    text: root.userName
                    color: "black"
                    font.family: root.default_font_family
                    font.pixelSize: 20 / font_ratio
                    maximumLength: 64
                    // Return saves nothing: only the save button does.
                    Keys.onReturnPressed: event.accepted = true
                    Keys.onEnterPressed: event.accepted = true
                    // A new text puts the cursor, and the view with it, at the text's end: out of
                    // editing a long name shows from its start; editing goes on at its end.
                    onTextChanged: if (!enabled) cursorPosition = 0
                    onEnabledChanged: cursorPosition = enabled ? length : 0
                }
                IconButton {
                    objectName: "editSaveButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32 / h_ratio
                    height: 32 / v_ratio
                    radius: width / 2
                    hoverColor: Qt.rgba(0x4a / 255, 0x96 / 255, 0xda / 255, 0.15)
                    source: root.editing ? "qrc:///icon_settings_save.svg" : "qrc:///icon_settings_edit.svg"
                    onClicked: {
                        if (root.editing) {
                            nameInput.enabled = false
                            root.buttonSaveClicked(nameInput.text)
                        } else {
                            nameInput.enabled = true
                            nameInput.forceActiveFocus()
                        }
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 2 / v_ratio
                    color: root.editing ? "#415284" : "#cccccc"
                }
            }

            Text {
                width: parent.width
                text: qsTr("Version")
                color: "#444444"
                font.family: root.default_font_family
                font.bold: true
                font.pixelSize: 16 / font_ratio
            }
            Item {
                width: parent.width
                height: 30 / v_ratio
                Text {
                    objectName: "versionText"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - (root.updateAvailable ? updateButton.width + 8 / h_ratio : 0)
                    elide: Text.ElideRight
                    text: root.version + (root.updateAvailable ? "" : " " + qsTr("(Latest Version)"))
                    color: "black"
                    font.family: root.default_font_family
                    font.pixelSize: 20 / font_ratio
                }
                PageButton {
                    id: updateButton
                    objectName: "updateButton"
                    visible: root.updateAvailable
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: textWidth + 28 / h_ratio
                    height: 27 / v_ratio
                    radius: 20 / h_ratio
                    label: qsTr("Update")
                    fontSize: 14 / font_ratio
                    enabled: links.productWebSiteSet
                    opacity: enabled ? 1 : links.unsetOpacity
                    onClicked: links.openProductWebSite()
                }
            }

            Repeater {
                model: [
                    { "key": "oss", "label": QT_TR_NOOP("Open Source License") },
                    { "key": "manual", "label": QT_TR_NOOP("Online User Manual") }
                ]
                delegate: Item {
                    width: parent.width
                    height: 44 / v_ratio
                    Text {
                        objectName: "label_" + modelData.key
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 40 / h_ratio
                        wrapMode: Text.Wrap
                        text: qsTr(modelData.label)
                        color: "#444444"
                        font.family: root.default_font_family
                        font.bold: true
                        font.pixelSize: 16 / font_ratio
                    }
                    IconButton {
                        objectName: "more_" + modelData.key
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36 / h_ratio
                        height: 36 / v_ratio
                        radius: width / 2
                        hoverColor: Qt.rgba(0, 0, 0, 0.05)
                        source: "qrc:///icon_settings_oss_more.svg"
                        onClicked: {
                            if (modelData.key === "oss") {
                                mainWindow.smManager.triggerOSS()
                            } else {
                                links.openOnlineUserManual()
                                nativeUiManager.SETTINGS_ONLINE_USER_MANUAL_event()
                            }
                        }
                    }
                }
            }
        }
    }
}
