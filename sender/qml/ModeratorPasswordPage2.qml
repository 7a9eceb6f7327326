import QtQuick 2.13
import QtQuick.Controls 2.13

// The panel asking for the moderator password.
Rectangle {
    id: root
    property real h_ratio: 1
    property real v_ratio: 1
    property real font_ratio: 1
    property int minPasswordLength: 0
    property int maxPasswordLength: 8
    property string userName
    property bool moderatorAuthResult: true
    readonly property bool startEnabled: passwordField.length >= minPasswordLength
                                         && passwordField.length <= maxPasswordLength
    signal buttonCloseClicked()
    signal buttonStartClicked(string password)

    x: 57 / h_ratio
    y: 99 / v_ratio
    width: 395 / h_ratio
    // Grows when a catalogue's texts wrap to more lines than the English ones, so the error line
    // always stays above the separator.
    height: Math.max(475 / v_ratio, content.y + content.height + footerHeight)
    readonly property real footerHeight: (20 + 3 + 20 + 51 + 29) / v_ratio
    radius: 5 / h_ratio
    color: "white"

    IconButton {
        objectName: "moderatorClose"
        anchors.right: parent.right
        anchors.rightMargin: 7 / h_ratio
        y: 7 / v_ratio
        width: 35 / h_ratio
        height: 35 / v_ratio
        radius: width / 2
        hoverColor: Qt.rgba(0, 0, 0, 0.05)
        source: "qrc:///icon_moderation_pro_close.svg"
        onClicked: root.buttonCloseClicked()
    }

    Column {
        id: content
        objectName: "moderatorContent"
        x: 44 / h_ratio
        y: 84 / v_ratio
        width: 307 / h_ratio
        spacing: 23 / v_ratio
        Text {
            text: qsTr("Moderation Mode")
            color: "#415284"
            font.family: "SF Pro Text"
            font.bold: true
            font.pixelSize: 24 / font_ratio
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("Enter the password to start moderator management of screen sharing.")
            color: "#444444"
            font.family: "SF Pro Text"
            font.weight: Font.Medium
            font.pixelSize: 19 / font_ratio
        }
        Item {
            width: parent.width
            height: 36 / v_ratio
            Text {
                objectName: "moderatorUserName"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                elide: Text.ElideRight
                text: root.userName
                textFormat: Text.PlainText
                color: "#DDDDDD"
                font.family: "SF Pro Text"
                font.pixelSize: 19 / font_ratio
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: "#cccccc"
            }
        }
        Item {
            width: parent.width
            height: 44 / v_ratio
            TextField {
                id: passwordField
                objectName: "passwordField"
                width: parent.width - 40 / h_ratio
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 0
                background: Item {}
                placeholderText: qsTr("Enter password")
                placeholderTextColor: "#999999"
                color: "#444444"
                font.family: "SF Pro Text"
                font.pixelSize: 19 / font_ratio
                maximumLength: root.maxPasswordLength
                echoMode: revealButton.pressedDown ? TextInput.Normal : TextInput.Password
                passwordCharacter: "*"
                validator: RegExpValidator { regExp: /[0-9a-zA-Z\S]+/ }
                onLengthChanged: root.moderatorAuthResult = true
                // Not onAccepted: the validator holds an empty field back, which a minimum of 0 allows.
                Keys.onReturnPressed: root.start()
                Keys.onEnterPressed: root.start()
            }
            IconButton {
                id: revealButton
                objectName: "revealButton"
                property bool pressedDown: false
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 35 / h_ratio
                height: 35 / v_ratio
                radius: width / 2
                hoverColor: Qt.rgba(0x41 / 255, 0x52 / 255, 0x84 / 255, 0.15)
                source: pressedDown ? "qrc:///icon_moderation_pro_hide.svg" : "qrc:///icon_moderation_pro_unhide.svg"
                onPressed: pressedDown = true
                onReleased: pressedDown = false
            }
            Rectangle {
                objectName: "passwordLine"
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: root.moderatorAuthResult ? "#415284" : "#e4002b"
            }
        }
        // The line's room is kept while it is hidden, so showing it moves nothing.
        Item {
            width: parent.width
            height: passwordError.height
            Text {
                id: passwordError
                objectName: "passwordError"
                visible: !root.moderatorAuthResult
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Incorrect password.")
                color: "#e4002b"
                font.family: "SF Pro Text"
                font.pixelSize: 14 / font_ratio
            }
        }
    }

    Rectangle {
        objectName: "moderatorSeparator"
        anchors.bottom: startButton.top
        anchors.bottomMargin: 20 / v_ratio
        width: parent.width
        height: 3 / v_ratio
        color: "#d8d8d8"
    }
    PageButton {
        id: startButton
        objectName: "startButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 29 / v_ratio
        width: 307 / h_ratio
        height: 51 / v_ratio
        radius: 40 / h_ratio
        enabled: root.startEnabled
        fillColor: enabled ? "#415284" : "#E5E5E5"
        hoverColor: enabled ? "#01256B" : "#E5E5E5"
        textColor: enabled ? "white" : "#415284"
        label: qsTr("Start")
        fontSize: 20 / font_ratio
        fontWeight: Font.Bold
        onClicked: root.start()
    }

    function start() {
        if (startEnabled)
            buttonStartClicked(passwordField.text)
    }
    function clearAllTextField() {
        passwordField.text = ""
        passwordField.enabled = true
    }
    function resetTextFieldFocus() { passwordField.forceActiveFocus() }
    function moderatorPasswordError(result) { moderatorAuthResult = result }
}
