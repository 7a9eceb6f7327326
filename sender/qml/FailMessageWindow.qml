import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15

// A full-size failure notice with one button that either goes back or retries.
ApplicationWindow {
    id: failWindow
    // A right-to-left catalogue (Arabic, Persian) mirrors the whole window.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    enum ClickType { Back, Retry }

    property real h_ratio: mainWindow.h_ratio
    property real v_ratio: mainWindow.v_ratio
    property real font_ratio: mainWindow.font_ratio

    property string text
    property string buttonText
    property url mainImage
    property url buttonImage
    property int clickType: FailMessageWindow.ClickType.Retry
    signal buttonClicked()

    width: 500 / h_ratio
    height: 805 / v_ratio
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "#2c3b48"
    // The style's background picture would hide the window colour.
    background: null

    onClosing: {
        smManager.eventClose("")
        Qt.quit()
    }

    header: TitleBarItem {
        window_id: failWindow
        titleBar_width: failWindow.width
        titleBar_height: 30 / failWindow.v_ratio
        height: titleBar_height
        background_color: "#404a5b"
        title_color: "white"
        icon_name: "qrc:///logo.ico"
        title_name: failWindow.title
        maximumButton_enabled: false
        onButtonCloseClicked: {
            smManager.eventClose("")
            Qt.quit()
        }
    }

    Image {
        id: picture
        anchors.horizontalCenter: parent.horizontalCenter
        // 180 below the window's top, which lies above the title bar.
        y: (180 - 30) / failWindow.v_ratio
        width: 210 / failWindow.h_ratio
        height: 210 / failWindow.v_ratio
        fillMode: Image.PreserveAspectFit
        source: failWindow.mainImage
        sourceSize: Qt.size(width, height)
    }
    Text {
        id: messageText
        objectName: "messageText"
        anchors.top: picture.bottom
        anchors.topMargin: 44 / failWindow.v_ratio
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: failWindow.text
        textFormat: Text.PlainText
        color: "white"
        opacity: 0.61
        font.family: "Avenir Next"
        font.pixelSize: 25 / failWindow.font_ratio
        font.letterSpacing: 0.11
    }
    Rectangle {
        objectName: "actionButton"
        anchors.top: messageText.bottom
        anchors.topMargin: 46 / failWindow.v_ratio
        anchors.horizontalCenter: parent.horizontalCenter
        width: 175 / failWindow.h_ratio
        height: 66 / failWindow.v_ratio
        radius: 42.5 / failWindow.v_ratio
        color: buttonArea.containsMouse ? "#1d9add" : "#425064"
        Image {
            anchors.left: parent.left
            anchors.leftMargin: 42 / failWindow.h_ratio
            anchors.verticalCenter: parent.verticalCenter
            width: 20 / failWindow.h_ratio
            height: 20 / failWindow.v_ratio
            source: failWindow.buttonImage
            sourceSize: Qt.size(width, height)
        }
        Text {
            anchors.centerIn: parent
            text: failWindow.buttonText
            color: "white"
            font.family: "Avenir Next"
            font.weight: Font.Medium
            font.pixelSize: 25 / failWindow.font_ratio
        }
        MouseArea {
            id: buttonArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                if (failWindow.clickType === FailMessageWindow.ClickType.Back)
                    failWindow.buttonClicked()
                else
                    smManager.eventCheck("")
                failWindow.hide()
                failWindow.destroy()
            }
        }
    }
}
