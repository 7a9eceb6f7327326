import QtQuick 2.13
import QtQuick.Window 2.13
import QtQuick.Controls 2.13
import "uimanager_util.js" as Util

ApplicationWindow {
    id: mainWindow
    // A right-to-left catalogue (Arabic, Persian) mirrors the whole window.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true
    // Qt takes the layout direction from this message of the loaded catalogue ("RTL" or "LTR").
    readonly property string layoutDirectionMessage: QT_TRANSLATE_NOOP("QGuiApplication", "QT_LAYOUT_DIRECTION",
        "Translate this string to the string 'LTR' in left-to-right languages or to 'RTL' in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.")
    property var smManager: UiManager {}
    // The machine's ratio, chosen once: worked out here before the pages lay their text out, so that
    // they do it once and at the right size, then replaced by the machine's own choice (the same,
    // from the same screen) when the window shows, which leaves nothing bound to the screen. A
    // binding to the machine's getRatio would re-read the cache it fills.
    property var ratio: startRatio()
    readonly property real h_ratio: ratio[0]
    readonly property real v_ratio: ratio[1]
    readonly property real font_ratio: ratio[0]
    property alias pageWork: workPage
    property alias pageLoginCode: loginCodePage
    property alias pageConnecting: connectingPage
    property alias pageWaitStartStreaming: sharingPage
    property alias openSourceLicensePage: licencePage

    width: 500 / h_ratio
    height: 835 / v_ratio
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    screen: Qt.application.screens[0]
    flags: Qt.Window | Qt.FramelessWindowHint
    visible: false
    title: "Lumenweave"
    font.family: "Avenir Next"
    font.letterSpacing: 0.85

    header: TitleBarItem {
        objectName: "mainTitleBar"
        window_id: mainWindow
        titleBar_height: 30 / mainWindow.v_ratio
        background_color: "#415284"
        title_color: "#415284"
        icon_enabled: false
        title_name: ""
        maximumButton_enabled: false
        onButtonCloseClicked: {
            mainWindow.smManager.eventClose("")
            Qt.quit()
        }
    }

    Item {
        id: pages
        width: parent.width
        height: parent.height
        WorkPage {
            id: workPage
            objectName: "workPage"
            h_ratio: mainWindow.h_ratio
            v_ratio: mainWindow.v_ratio
            font_ratio: mainWindow.font_ratio
        }
        LoginCodePage {
            id: loginCodePage
            objectName: "loginCodePage"
            visible: false
            h_ratio: mainWindow.h_ratio
            v_ratio: mainWindow.v_ratio
            font_ratio: mainWindow.font_ratio
        }
        ConnectingPage {
            id: connectingPage
            objectName: "connectingPage"
            visible: false
            h_ratio: mainWindow.h_ratio
            v_ratio: mainWindow.v_ratio
            font_ratio: mainWindow.font_ratio
        }
        WaitStartStramingPage {
            id: sharingPage
            objectName: "sharingPage"
            visible: false
            h_ratio: mainWindow.h_ratio
            v_ratio: mainWindow.v_ratio
            font_ratio: mainWindow.font_ratio
        }
        OpenSourceLicense {
            id: licencePage
            objectName: "openSourceLicensePage"
            visible: false
            h_ratio: mainWindow.h_ratio
            v_ratio: mainWindow.v_ratio
            font_ratio: mainWindow.font_ratio
        }
    }

    function startRatio() {
        var screen = Qt.application.screens[0]
        var ratio = Util.ratioForScreen(screen.width, screen.height, Qt.platform.os, screen.devicePixelRatio)
        return [ratio, ratio]
    }

    Component.onCompleted: {
        ratio = smManager.getRatio(Qt.application.screens[0])
        show()
        smManager.running = true
    }
}
