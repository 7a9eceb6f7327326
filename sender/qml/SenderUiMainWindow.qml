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

    // The work page's hidden parts (its settings form, its overlays, the connection form's empty
    // warning and join hint), then the pages after it, join the
    // window's scene after its first frame, one step a frame, in their order (which is their stacking
    // order): Qt Quick readies the content of every item in the scene, hidden or not (the glyphs of
    // its texts, its pictures), and the first frame paid for all of them. Each is made with the window
    // as before and stays hidden as before; one shown before its turn joins at once (and leaves again
    // if hidden before its turn).
    property int pagesInScene: 0
    readonly property int laterPages: 5
    Item {
        id: pages
        width: parent.width
        height: parent.height
        WorkPage {
            id: workPage
            objectName: "workPage"
            laterPartsInScene: mainWindow.pagesInScene >= 1
            h_ratio: mainWindow.h_ratio
            v_ratio: mainWindow.v_ratio
            font_ratio: mainWindow.font_ratio
        }
        LoginCodePage {
            id: loginCodePage
            parent: visible || mainWindow.pagesInScene >= 2 ? pages : null
            objectName: "loginCodePage"
            visible: false
            h_ratio: mainWindow.h_ratio
            v_ratio: mainWindow.v_ratio
            font_ratio: mainWindow.font_ratio
        }
        ConnectingPage {
            id: connectingPage
            parent: visible || mainWindow.pagesInScene >= 3 ? pages : null
            objectName: "connectingPage"
            visible: false
            h_ratio: mainWindow.h_ratio
            v_ratio: mainWindow.v_ratio
            font_ratio: mainWindow.font_ratio
        }
        WaitStartStramingPage {
            id: sharingPage
            parent: visible || mainWindow.pagesInScene >= 4 ? pages : null
            objectName: "sharingPage"
            visible: false
            h_ratio: mainWindow.h_ratio
            v_ratio: mainWindow.v_ratio
            font_ratio: mainWindow.font_ratio
        }
        OpenSourceLicense {
            id: licencePage
            parent: visible || mainWindow.pagesInScene >= 5 ? pages : null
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

    // The machine starts once the window's first frame is on the screen, in a turn of the event loop
    // of its own: its start opens the bridge (discovery, the session controller and their threads),
    // which would otherwise hold that first frame back. The page the frame shows is the one the
    // machine's start leaves (the room list searching). Should no frame come (a window the desktop
    // keeps hidden), it starts a second after the window was shown.
    Timer {
        id: machineStart
        interval: 0
        onTriggered: mainWindow.startMachine()
    }
    Timer {
        id: machineStartLimit
        interval: 1000
        onTriggered: mainWindow.startMachine()
    }
    Timer {
        id: nextPage
        interval: 0
        onTriggered: {
            ++mainWindow.pagesInScene
            mainWindow.update()
        }
    }
    property int framesShown: 0
    // After each of the first frames, in a turn of its own: the machine's start, then one page more.
    function frameShown() {
        ++framesShown
        if (framesShown === 1) {
            machineStart.start()
        } else if (pagesInScene < laterPages) {
            nextPage.start()
        } else {
            mainWindow.frameSwapped.disconnect(frameShown)
        }
    }
    function startMachine() {
        machineStartLimit.stop()
        if (smManager.running)
            return
        smManager.running = true
        update()
    }

    Component.onCompleted: {
        ratio = smManager.getRatio(Qt.application.screens[0])
        mainWindow.frameSwapped.connect(frameShown)
        show()
        machineStartLimit.start()
    }
}
