import QtQuick 2.13
import QtQuick.Controls 2.13

// Four one-digit fields for the receiver's login code and the "Join" button.
Rectangle {
    id: root
    property real h_ratio: 1
    property real v_ratio: 1
    property real font_ratio: 1
    property string login_code
    property string login_name
    property int cursorFlashIdx: 1

    width: 500 / h_ratio
    height: 805 / v_ratio
    color: "white"

    Timer {
        interval: 650
        running: root.visible
        repeat: true
        onTriggered: root.cursorFlashIdx = root.cursorFlashIdx ? 0 : 1
    }

    Rectangle {
        id: topBar
        objectName: "topBar"
        width: parent.width
        height: 70 / v_ratio
        color: "#415284"
        IconButton {
            objectName: "exitButton"
            anchors.left: parent.left
            anchors.leftMargin: 23 / h_ratio
            anchors.verticalCenter: parent.verticalCenter
            width: 40 / h_ratio
            height: 40 / v_ratio
            radius: width / 2
            imageWidth: 24 / h_ratio
            imageHeight: 24 / v_ratio
            source: "qrc:///icon_login_exit.svg"
            // Back points against the reading direction.
            mirrorImage: LayoutMirroring.enabled
            onClicked: {
                errorLine.visible = false
                mainWindow.smManager.eventDisconnect("")
            }
        }
        Text {
            anchors.centerIn: parent
            width: parent.width - 2 * 75 / h_ratio
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: root.login_name
            textFormat: Text.PlainText
            color: "white"
            font.family: "SF Pro Text"
            font.bold: true
            font.pixelSize: 22 / font_ratio
        }
    }

    Text {
        id: notice
        objectName: "notice"
        anchors.left: parent.left
        anchors.leftMargin: 65 / h_ratio
        y: 121 / v_ratio
        text: qsTr("Please enter the Login Code")
        color: "#444444"
        font.family: "SF Pro Text"
        font.pixelSize: 16 / font_ratio
    }

    Row {
        id: digits
        objectName: "digits"
        // A code reads left to right in every language; the row sits in the middle either way.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: notice.bottom
        anchors.topMargin: 25 / v_ratio
        spacing: 23 / h_ratio
        Repeater {
            id: fieldRepeater
            model: 4
            // The first field has the focus from the start.
            onItemAdded: if (index === 0) item.forceActiveFocus()
            delegate: TextField {
                id: field
                objectName: "codeField" + (index + 1)
                readonly property int number: index + 1
                width: 75 / h_ratio
                height: 80 / v_ratio
                maximumLength: 1
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: "#415284"
                font.family: "SF Pro Text"
                font.bold: true
                font.pixelSize: 46 / font_ratio
                font.letterSpacing: 2.35
                inputMethodHints: Qt.ImhDigitsOnly
                validator: IntValidator { bottom: 0; top: 9 }
                cursorDelegate: Rectangle {
                    width: 2 / h_ratio
                    height: 54 / v_ratio
                    color: root.cursorFlashIdx ? "black" : "transparent"
                    visible: field.activeFocus
                }
                background: Rectangle {
                    radius: 10 / h_ratio
                    color: field.activeFocus ? "#EAF0F7" : "#F2F2F2"
                    border.width: field.activeFocus ? 3 / h_ratio : 0
                    border.color: "#415284"
                }
                onTextEdited: root.digitTyped(number, text)
                Keys.onPressed: {
                    if (number > 1 && root.isEraseKey(event.key)) {
                        event.accepted = true
                        root.stepBack(number)
                    }
                }
            }
        }
    }

    Text {
        id: errorLine
        objectName: "errorLine"
        visible: false
        anchors.left: parent.left
        anchors.leftMargin: 65 / h_ratio
        y: 263 / v_ratio
        // Wraps where a catalogue's text is wider than the page between its margins.
        width: Math.min(implicitWidth, parent.width - 2 * 65 / h_ratio)
        wrapMode: Text.Wrap
        text: qsTr("Incorrect Login Code. Please try again.")
        color: "#ea4025"
        font.family: "Helvetica"
        font.pixelSize: 16 / font_ratio
    }

    Rectangle {
        id: joinButton
        objectName: "joinButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: notice.bottom
        anchors.topMargin: 195 / v_ratio
        width: 369 / h_ratio
        height: 60 / v_ratio
        radius: 40 / h_ratio
        enabled: root.login_code.length === 4
        color: enabled ? "#415284" : "white"
        // At least one pixel: a thinner line at a fractional position can fall between two rows of
        // pixels and leave an edge of the outline undrawn.
        border.width: enabled ? 0 : Math.max(1, 1 / h_ratio)
        border.color: "#415284"
        activeFocusOnTab: enabled
        onEnabledChanged: if (enabled) forceActiveFocus()
        Text {
            anchors.centerIn: parent
            text: qsTr("Join")
            color: joinButton.enabled ? "white" : "#415284"
            font.family: "SF Pro Text"
            font.bold: true
            font.pixelSize: 20 / font_ratio
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.1)
            visible: joinArea.containsMouse && joinButton.enabled
        }
        MouseArea {
            id: joinArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.join()
        }
        Keys.onReturnPressed: root.join()
        Keys.onEnterPressed: root.join()
        Keys.onPressed: {
            if (root.isEraseKey(event.key)) {
                event.accepted = true
                root.stepBack(5)
            }
        }
    }

    CheckOverlay {
        id: forbiddenOverlay
        objectName: "forbiddenOverlay"
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        font_ratio: root.font_ratio
    }
    CheckOverlay {
        id: unsupportedOverlay
        objectName: "unsupportedOverlay"
        unsupported: true
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        font_ratio: root.font_ratio
    }

    function field(number) { return fieldRepeater.itemAt(number - 1) }

    function isEraseKey(key) {
        return key === Qt.Key_Backspace || key === Qt.Key_Escape || key === Qt.Key_Delete
    }
    function digitTyped(number, text) {
        if (!/^[0-9]$/.test(text))
            return
        errorLine.visible = false
        login_code += text
        var current = field(number)
        if (number < 4) {
            current.enabled = false
            fieldRepeater.itemAt(number).forceActiveFocus()
        } else {
            // Join takes the focus once it is enabled by the fourth digit.
            current.focus = false
            if (joinButton.enabled)
                joinButton.forceActiveFocus()
        }
    }
    // Erasing in field n (or on Join, n = 5) gives the focus back to the field before it.
    function stepBack(number) {
        errorLine.visible = false
        if (number === 4)
            field(4).text = ""
        var previous = fieldRepeater.itemAt(number - 2)
        previous.text = ""
        previous.enabled = true
        previous.forceActiveFocus()
        login_code = login_code.slice(0, -1)
    }
    function join() {
        if (!joinButton.enabled)
            return
        mainWindow.smManager.setLoginCode(login_code)
        login_code = ""
    }
    function showIncorrect() {
        clearAllTextField()
        login_code = ""
        resetTextFieldFocus()
        errorLine.visible = true
    }
    function hideIncorrect() { errorLine.visible = false }
    function clearAllTextField() {
        for (var i = 0; i < 4; ++i) {
            var f = fieldRepeater.itemAt(i)
            f.text = ""
            f.enabled = true
        }
    }
    function resetTextFieldFocus() { field(1).forceActiveFocus() }
    function showForbidden() { forbiddenOverlay.visible = true }
    function hideForbidden() { forbiddenOverlay.visible = false }
    function showUnsupport() { unsupportedOverlay.visible = true }
    function hideUnsupport() { unsupportedOverlay.visible = false }

}
