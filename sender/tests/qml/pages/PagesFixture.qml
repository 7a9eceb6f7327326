import QtQuick 2.13
import QtQuick.Window 2.13
import "qrc:/"
import "qrc:/sizeRatio.js" as SizeRatio

// The main window's layout with the stub manager in place of the state machine: the pages find
// "mainWindow.smManager" as they do in the application.
Rectangle {
    id: mainWindow
    // As the main window: a right-to-left catalogue mirrors the pages.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true
    property StubManager smManager: StubManager { form: workPage.formConnection }
    readonly property var ratio: SizeRatio.ratioOnce(Screen, Qt.platform.pluginName)
    readonly property real h_ratio: ratio[0]
    readonly property real v_ratio: ratio[1]
    readonly property real font_ratio: ratio[0]
    property alias pageWork: workPage
    property alias pageLoginCode: loginCodePage
    property alias pageConnecting: connectingPage
    property alias pageWaitStartStreaming: sharingPage
    property alias openSourceLicensePage: licencePage
    property alias titleBar: titleBar

    width: 500 / h_ratio
    height: 835 / v_ratio
    color: "white"

    // Shows one page (the others hidden), as the state machine does.
    function show(page) {
        var all = [workPage, loginCodePage, connectingPage, sharingPage]
        for (var i = 0; i < all.length; ++i)
            all[i].visible = all[i] === page
    }

    TitleBarItem {
        id: titleBar
        objectName: "mainTitleBar"
        titleBar_height: 30 / mainWindow.v_ratio
        icon_enabled: false
        maximumButton_enabled: false
    }
    Item {
        y: titleBar.height
        width: parent.width
        height: parent.height - y
        WorkPage { id: workPage; objectName: "workPage"; h_ratio: mainWindow.h_ratio; v_ratio: mainWindow.v_ratio; font_ratio: mainWindow.font_ratio }
        LoginCodePage { id: loginCodePage; objectName: "loginCodePage"; visible: false; h_ratio: mainWindow.h_ratio; v_ratio: mainWindow.v_ratio; font_ratio: mainWindow.font_ratio }
        ConnectingPage { id: connectingPage; objectName: "connectingPage"; visible: false; h_ratio: mainWindow.h_ratio; v_ratio: mainWindow.v_ratio; font_ratio: mainWindow.font_ratio }
        WaitStartStramingPage { id: sharingPage; objectName: "sharingPage"; visible: false; h_ratio: mainWindow.h_ratio; v_ratio: mainWindow.v_ratio; font_ratio: mainWindow.font_ratio }
        OpenSourceLicense { id: licencePage; objectName: "openSourceLicensePage"; visible: false; h_ratio: mainWindow.h_ratio; v_ratio: mainWindow.v_ratio; font_ratio: mainWindow.font_ratio }
    }
}
