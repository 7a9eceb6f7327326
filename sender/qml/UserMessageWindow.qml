import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15

// A two-button question; with the time-out on, no answer counts as "NO".
ApplicationWindow {
    id: messageWindow
    // A right-to-left catalogue (Arabic, Persian) mirrors the whole window.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    property real h_ratio: mainWindow.h_ratio
    property real v_ratio: mainWindow.v_ratio
    property real font_ratio: mainWindow.font_ratio

    property string text
    property bool no_display: true
    property bool timeout_enabled: false
    property int auto_close_timeout: 10000
    // One answer only: a click and the time-out cannot both count before the window is gone.
    property bool answered: false
    signal buttonOKClicked()
    signal buttonCancelClicked()

    width: 360 / h_ratio
    height: 180 / v_ratio
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "#2c3b48"
    // The style's background picture would hide the window colour.
    background: null
    font.family: "Avenir Light"
    font.letterSpacing: 0.85

    function answer(ok) {
        if (answered)
            return
        answered = true
        autoCloseTimer.stop()
        messageWindow.hide()
        messageWindow.destroy()
        if (ok)
            buttonOKClicked()
        else
            buttonCancelClicked()
    }

    onClosing: {
        smManager.eventClose("")
        Qt.quit()
    }

    Timer {
        id: autoCloseTimer
        objectName: "autoCloseTimer"
        interval: messageWindow.auto_close_timeout
        repeat: false
        running: messageWindow.timeout_enabled && !messageWindow.answered
        onTriggered: messageWindow.answer(false)
    }

    header: TitleBarItem {
        window_id: messageWindow
        titleBar_width: messageWindow.width
        titleBar_height: 30 / messageWindow.v_ratio
        height: titleBar_height
        background_color: "#404a5b"
        title_color: "white"
        icon_name: "qrc:///logo.ico"
        title_name: "Lumenweave"
        maximumButton_enabled: false
        onButtonCloseClicked: {
            smManager.eventClose("")
            Qt.quit()
        }
    }

    // The content starts under the 30-high title bar: the text sits right below it, the buttons below
    // the text, and both end inside the window's 180.
    Text {
        objectName: "messageText"
        x: 20 / messageWindow.h_ratio
        y: 0
        width: parent.width - 40 / messageWindow.h_ratio
        height: 90 / messageWindow.v_ratio
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: messageWindow.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 16 / messageWindow.font_ratio
    }

    component AnswerButton: Rectangle {
        id: answerButton
        property alias label: labelText.text
        signal clicked()
        width: 90 / messageWindow.h_ratio
        height: 40 / messageWindow.v_ratio
        radius: 42.5
        color: answerArea.containsMouse ? "#1d9add" : "#425064"
        Text { id: labelText; anchors.centerIn: parent; color: "white"; font.pixelSize: 18 / messageWindow.font_ratio }
        MouseArea {
            id: answerArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: answerButton.clicked()
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 90 / messageWindow.v_ratio
        spacing: 60 / messageWindow.h_ratio
        AnswerButton {
            objectName: "okButton"
            label: qsTr("OK")
            onClicked: messageWindow.answer(true)
        }
        AnswerButton {
            objectName: "noButton"
            visible: messageWindow.no_display
            label: qsTr("NO")
            onClicked: messageWindow.answer(false)
        }
    }
}
