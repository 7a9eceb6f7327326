import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15

// Picks what to share: one of at most two screens, or one application window.
ApplicationWindow {
    id: picker
    // A right-to-left catalogue (Arabic, Persian) mirrors the whole window.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    // The sharing types of the whole interface, as the bridge's startStreaming takes them.
    enum ControlType { None, Fullscreen, Window, MEDIA, FILE, TEXT, CAMERA, BINARY, ANY2ANY, VIDEO, Meeting }

    property real h_ratio: mainWindow.h_ratio
    property real v_ratio: mainWindow.v_ratio
    property real font_ratio: mainWindow.font_ratio

    property int controlType: WindowProjection.ControlType.Fullscreen
    property int windowID: 0
    property bool receiverLocked: false
    property bool moderationMode: false
    readonly property bool covered: moderationMode || receiverLocked

    width: 1280 / h_ratio
    height: 720 / v_ratio
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "white"
    // The style's background picture would hide the window colour.
    background: null

    ListModel { id: windowListModel; objectName: "windowListModel" }

    function cleanWindowListModel() { windowListModel.clear() }
    function updateWindowListModel(item) {
        windowListModel.append({ "index": item[0], "ID": item[1], "name": item[2] })
    }
    function windowListImageReload() { console.log("WindowProjection: window previews changed") }
    function windowListIconImageReload() { console.log("WindowProjection: window icons changed") }
    function domoderationMode() { moderationMode = true }
    function doLock() { receiverLocked = true }
    function doUnLock() { receiverLocked = false }

    function controlPlayType(type, id) {
        controlType = type
        windowID = id
        if (type === WindowProjection.ControlType.Fullscreen) {
            screenTile1.forceActiveFocus()
            windowGrid.currentIndex = -1
        } else if (type === WindowProjection.ControlType.Window) {
            screenTile1.focus = false
            windowGrid.forceActiveFocus()
        }
    }

    function startMorriring() {
        if (controlType === WindowProjection.ControlType.Fullscreen) {
            smManager.eventStart(controlType, windowID)
            smManager.exitWindowProjection()
        } else if (controlType === WindowProjection.ControlType.Window) {
            // The list may be stale: a window closed since then is not shared.
            if (nativeUiManager.isWindow(windowID))
                smManager.eventStart(controlType, windowID)
            smManager.exitWindowProjection()
        }
    }

    function timeStamp() { return new Date().getTime() }

    // Centred on the screen the main window is on: left to itself the window manager may put a
    // window this large partly past the screen's edge.
    function placeOnScreen() {
        if (mainWindow.screen)
            screen = mainWindow.screen
        x = screen.virtualX + Math.max(0, (screen.width - width) / 2)
        y = screen.virtualY + Math.max(0, (screen.height - height) / 2)
    }
    Component.onCompleted: placeOnScreen()

    header: TitleBarItem {
        window_id: picker
        titleBar_width: picker.width
        titleBar_height: 30 / picker.v_ratio
        height: titleBar_height
        title_name: picker.title
        title_color: "#415284"
        background_color: "#415284"
        icon_enabled: false
        maximumButton_enabled: false
        onButtonCloseClicked: smManager.exitWindowProjection()
    }

    component ScreenTile: Rectangle {
        id: tile
        property alias source: tilePicture.source
        property alias caption: captionText.text
        property bool selected: false
        // Shown with the tile's own artwork where its screen gives no picture: what the desktop's own
        // dialog will ask for, where that dialog picks the screen (a Wayland desktop, whose XWayland
        // may hold no picture of it). Empty: nothing in place of a missing picture.
        property string note: ""
        readonly property bool loaded: tilePicture.status === Image.Ready
        readonly property bool noted: note !== "" && !loaded
        signal picked()
        signal pickedTwice()
        width: (screenColumn.width - (screenTile2.visible ? 10 / picker.h_ratio : 0))
        height: 212 / picker.v_ratio + 45 / picker.v_ratio
        color: "white"
        border.width: 3
        border.color: selected ? "#1d9add" : "transparent"
        Image {
            id: tilePicture
            x: 3; y: 3
            width: parent.width - 6
            height: 212 / picker.v_ratio - 3
            cache: false
            fillMode: Image.PreserveAspectFit
            // Fixed, so that the second tile appearing (and narrowing both) does not reload them.
            sourceSize: Qt.size(363 / picker.h_ratio, 212 / picker.v_ratio)
        }
        Column {
            visible: tile.noted
            anchors.centerIn: tilePicture
            spacing: 6 / picker.v_ratio
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:///icon_picker_desktop.svg"
                sourceSize: Qt.size(132 / picker.h_ratio, 127 / picker.v_ratio)
            }
            Text {
                objectName: "screenTileNote"
                width: tilePicture.width - 20 / picker.h_ratio
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: tile.note
                color: "#444444"
                font.family: "Roboto"
                font.pixelSize: 14 / picker.font_ratio
                font.letterSpacing: 0.06
            }
        }
        Text {
            id: captionText
            objectName: "screenTileCaption"
            anchors.top: tilePicture.bottom
            width: parent.width
            height: 45 / picker.v_ratio
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "#444444"
            font.family: "Roboto"
            font.pixelSize: 14 / picker.font_ratio
            font.letterSpacing: 0.06
        }
        MouseArea {
            anchors.fill: parent
            onClicked: tile.picked()
            onDoubleClicked: if (mouse.button === Qt.LeftButton) tile.pickedTwice()
        }
    }

    Item {
        id: body
        width: parent.width
        height: 599 / picker.v_ratio

        Flickable {
            id: screenColumn
            x: 51 / picker.h_ratio
            y: 52 / picker.v_ratio
            width: 363 / picker.h_ratio
            height: 547 / picker.v_ratio
            clip: true
            contentHeight: screenTiles.height
            ScrollBar.vertical: ScrollBar {
                width: 12
                policy: screenColumn.contentHeight > screenColumn.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                contentItem: Rectangle { radius: 8; color: "#4e535d" }
            }
            Column {
                id: screenTiles
                spacing: 20 / picker.v_ratio
                ScreenTile {
                    id: screenTile1
                    objectName: "screenTile1"
                    focus: true
                    source: "image://screenImageProvider/01"
                    caption: qsTr("Desktop")
                    note: nativeUiManager.screenChosenOnTheDesktop() ? qsTr("A screen chosen on the desktop") : ""
                    selected: picker.windowID === 0
                    onPicked: picker.controlPlayType(WindowProjection.ControlType.Fullscreen, 0)
                    onPickedTwice: { picker.controlPlayType(WindowProjection.ControlType.Fullscreen, 0); picker.startMorriring() }
                    Keys.onTabPressed: { windowGrid.currentIndex = 0; windowGrid.forceActiveFocus() }
                }
                ScreenTile {
                    id: screenTile2
                    objectName: "screenTile2"
                    // Only a second screen gives the picture that makes the tile appear.
                    visible: loaded
                    source: "image://screenImageProvider/02"
                    caption: qsTr("Desktop") + " 2"
                    selected: picker.windowID === 1
                    onPicked: picker.controlPlayType(WindowProjection.ControlType.Fullscreen, 1)
                    onPickedTwice: { picker.controlPlayType(WindowProjection.ControlType.Fullscreen, 1); picker.startMorriring() }
                    Keys.onTabPressed: { windowGrid.currentIndex = 1; windowGrid.forceActiveFocus() }
                }
            }
        }

        Rectangle {
            id: separator
            objectName: "separator"
            x: screenColumn.x + screenColumn.width + 27 / picker.h_ratio
            y: screenColumn.y
            width: 3
            height: screenColumn.height
            color: "#DDDDDD"
            visible: windowListModel.count > 0
        }

        GridView {
            id: windowGrid
            objectName: "windowGrid"
            x: separator.x + 27 / picker.h_ratio
            y: 52 / picker.v_ratio
            width: 767 / picker.h_ratio
            height: body.height - y
            clip: true
            cellWidth: (224 + 27) / picker.h_ratio
            cellHeight: (185 + 24) / picker.v_ratio
            currentIndex: -1
            highlightFollowsCurrentItem: false
            keyNavigationEnabled: false
            model: windowListModel
            ScrollBar.vertical: ScrollBar {
                width: 12
                policy: windowGrid.contentHeight > windowGrid.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                contentItem: Rectangle { radius: 8; color: "#4e535d" }
            }

            function step(delta) {
                if (count === 0)
                    return
                currentIndex = ((currentIndex < 0 ? 0 : currentIndex) + delta + count) % count
            }
            Keys.onLeftPressed: step(-1)
            Keys.onUpPressed: step(-1)
            Keys.onRightPressed: step(1)
            Keys.onDownPressed: step(1)
            Keys.onTabPressed: { currentIndex = -1; shareButton.forceActiveFocus() }

            delegate: Item {
                id: cell
                width: windowGrid.cellWidth
                height: windowGrid.cellHeight
                readonly property string stamp: picker.timeStamp()
                Rectangle {
                    id: preview
                    width: 224 / picker.h_ratio
                    height: 146 / picker.v_ratio
                    color: "transparent"
                    border.width: 3
                    border.color: (cell.GridView.isCurrentItem && picker.windowID !== 0) ? "#1d9add" : "transparent"
                    Image {
                        anchors.fill: parent
                        anchors.margins: 3
                        cache: false
                        source: "image://windowImageProvider/" + model.index + "#" + cell.stamp
                        sourceSize: Qt.size(width, height)
                    }
                }
                Image {
                    id: appIcon
                    anchors.top: preview.bottom
                    anchors.topMargin: 8 / picker.v_ratio
                    width: 20 / picker.h_ratio
                    height: 20 / picker.v_ratio
                    cache: false
                    source: "image://windowIconProvider/" + model.index + "#" + cell.stamp
                    sourceSize: Qt.size(width, height)
                }
                Text {
                    anchors.left: appIcon.right
                    anchors.leftMargin: 6 / picker.h_ratio
                    anchors.verticalCenter: appIcon.verticalCenter
                    width: preview.width - appIcon.width - 6 / picker.h_ratio
                    elide: Text.ElideRight
                    // On a Wayland desktop the one entry stands for the window the desktop asks for.
                    text: Number(model.ID) === nativeUiManager.portalWindowId()
                          ? qsTr("A window chosen on the desktop") : model.name
                    textFormat: Text.PlainText
                    color: "#444444"
                    font.family: "Roboto"
                    font.pixelSize: 14 / picker.font_ratio
                }
                MouseArea {
                    anchors.fill: parent
                    function pick() {
                        windowGrid.currentIndex = index
                        picker.controlPlayType(WindowProjection.ControlType.Window, parseInt(model.ID))
                    }
                    onClicked: pick()
                    onDoubleClicked: if (mouse.button === Qt.LeftButton) { pick(); picker.startMorriring() }
                }
            }
        }

        // While moderated or locked the body is covered and only "OK" (leave) works.
        Rectangle {
            objectName: "bodyCover"
            anchors.fill: parent
            color: "black"
            opacity: 0.5
            visible: picker.covered
            MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons }
        }
        Rectangle {
            objectName: "coverBox"
            visible: picker.covered
            x: 480 / picker.h_ratio
            y: 280 / picker.v_ratio
            width: 320 / picker.h_ratio
            height: coverText.implicitHeight + 90 / picker.v_ratio
            radius: 10
            color: "white"
            Text {
                id: coverText
                objectName: "coverText"
                x: 20 / picker.h_ratio
                y: 20 / picker.v_ratio
                width: parent.width - 40 / picker.h_ratio
                wrapMode: Text.Wrap
                text: picker.receiverLocked ? qsTr("Display locked")
                                            : qsTr("Moderation mode is enabled, so cannot use now!")
                color: "black"
                font.family: robotoRegular.name
                font.pixelSize: 16 / picker.font_ratio
            }
            Rectangle {
                objectName: "coverOkButton"
                anchors.right: parent.right
                anchors.rightMargin: 20 / picker.h_ratio
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 16 / picker.v_ratio
                width: 80 / picker.h_ratio
                height: 36 / picker.v_ratio
                radius: 10
                color: "#415284"
                Text { anchors.centerIn: parent; text: qsTr("OK"); color: "white"; font.family: arialRegular.name; font.pixelSize: 16 / picker.font_ratio }
                Rectangle { anchors.fill: parent; radius: 10; color: "black"; opacity: 0.1; visible: okArea.containsMouse }
                MouseArea { id: okArea; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: smManager.exitWindowProjection() }
            }
        }
    }

    Item {
        id: band
        anchors.top: body.bottom
        width: parent.width
        height: 91 / picker.v_ratio

        Rectangle {
            id: shareButton
            objectName: "shareButton"
            anchors.right: parent.right
            anchors.rightMargin: 39 / picker.h_ratio
            y: 24 / picker.v_ratio
            width: 100 / picker.h_ratio
            height: 42 / picker.v_ratio
            radius: 30
            color: shareArea.containsMouse ? "#01256B" : "#415284"
            border.width: activeFocus ? 2 : 0
            border.color: "#1d9add"
            Text {
                anchors.centerIn: parent
                text: qsTr("Share")
                color: "white"
                font.family: "Avenir Next"
                font.pixelSize: 20 / picker.font_ratio
                font.letterSpacing: 1.07
            }
            Keys.onReturnPressed: picker.startMorriring()
            Keys.onEnterPressed: picker.startMorriring()
            Keys.onRightPressed: screenTile1.forceActiveFocus()
            Keys.onTabPressed: screenTile1.forceActiveFocus()
            Keys.onLeftPressed: { windowGrid.currentIndex = 0; windowGrid.forceActiveFocus() }
            MouseArea { id: shareArea; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: picker.startMorriring() }
        }

        Rectangle {
            objectName: "bandCover"
            anchors.fill: parent
            color: "black"
            opacity: 0.5
            visible: picker.covered
            MouseArea { anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.AllButtons }
        }
    }
}
