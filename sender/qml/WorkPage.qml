import QtQuick 2.13

// The start page: the receiver list and address entry, the settings, and the work overlays.
Rectangle {
    id: root
    property real h_ratio: 1
    property real v_ratio: 1
    property real font_ratio: 1
    property alias formConnection: connectionForm
    property bool launching: true
    property real downloadPercentage: 0
    property string updatedVersion
    property string announcements
    property bool showOptional: false
    property string failMessage
    // Whether the settings form and the overlays, all hidden at first, are in the window's scene (and
    // the connection form's hidden parts); the main window keeps them out of its first frame (see its
    // pagesInScene). One shown joins at once.
    property bool laterPartsInScene: true

    width: 500 / h_ratio
    height: 805 / v_ratio
    color: "#F2F2F2"

    ProductLinks { id: links }

    Rectangle {
        id: topBar
        objectName: "topBar"
        width: parent.width
        height: 70 / v_ratio
        color: "#415284"
        Text {
            anchors.centerIn: parent
            text: "Lumenweave"
            color: "white"
            font.family: "SF Pro Text"
            font.bold: true
            font.pixelSize: 22 / font_ratio
        }
        IconButton {
            objectName: "settingsButton"
            anchors.right: parent.right
            anchors.rightMargin: 24 / h_ratio
            y: 15 / v_ratio
            width: 40 / h_ratio
            height: 40 / v_ratio
            radius: width / 2
            hoverColor: "#01256B"
            imageWidth: 24 / h_ratio
            imageHeight: 24 / v_ratio
            source: "qrc:///icon_menu_settings.svg"
            onClicked: root.showSettings()
        }
    }

    ConnectionForm {
        id: connectionForm
        laterPartsInScene: root.laterPartsInScene
        objectName: "connectionForm"
        anchors.top: topBar.bottom
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        font_ratio: root.font_ratio
    }

    SettingsForm2 {
        id: settingsForm
        objectName: "settingsForm"
        parent: visible || root.laterPartsInScene ? root : null
        visible: false
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        font_ratio: root.font_ratio
        onButtonCloseClicked: visible = false
        onButtonSaveClicked: mainWindow.smManager.setUserName(username)
        onButtonUpgradeClicked: {
            visible = false
            root.startUpgrade(false)
        }
    }

    OverlayCover {
        id: connectingOverlay
        objectName: "connectingOverlay"
        parent: visible || root.laterPartsInScene ? root : null
        LoadingItem {
            id: connectingSpinner
            x: 226 / h_ratio
            y: 273 / v_ratio
            width: 50 / h_ratio
            height: 50 / v_ratio
        }
        Text {
            anchors.top: connectingSpinner.bottom
            anchors.topMargin: 25 / v_ratio
            anchors.horizontalCenter: connectingSpinner.horizontalCenter
            text: qsTr("Connecting...")
            color: "white"
            font.family: "Arial"
            font.pixelSize: 16 / font_ratio
        }
    }

    OverlayCover {
        id: connectionErrorOverlay
        objectName: "connectionErrorOverlay"
        parent: visible || root.laterPartsInScene ? root : null
        ConnectingFailed {
            h_ratio: root.h_ratio
            v_ratio: root.v_ratio
            font_ratio: root.font_ratio
            onButtonOKClicked: {
                connectionErrorOverlay.visible = false
                mainWindow.smManager.eventCheck("")
            }
        }
    }

    // A receiver whose certificate is not the one pinned for its address: this is not the room
    // connected to there before, and the pin is kept. The one step that lets it in is named.
    MessageOverlay {
        id: identityChangedOverlay
        objectName: "identityChangedOverlay"
        parent: visible || root.laterPartsInScene ? root : null
        property string address
        property string pinFile
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        font_ratio: root.font_ratio
        boxWidth: 400
        boxHeight: 260
        bold: true
        family: "SF Pro Text"
        okRadius: 30
        message: qsTr("This room is not the one this computer connected to at %1 before, so it did not connect.").arg(address)
        secondLine: qsTr("If its display was reset or replaced, remove the line for %1 from %2, then connect again.").arg(address).arg(pinFile)
        onOkClicked: {
            visible = false
            mainWindow.smManager.eventCheck("")
        }
    }

    OverlayBox {
        id: softwareUpdateOverlay
        objectName: "softwareUpdateOverlay"
        parent: visible || root.laterPartsInScene ? root : null
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        boxWidth: 320
        boxHeight: 183
        boxTop: 273
        boxLeft: 90
        Column {
            x: 30 / h_ratio
            y: 26 / v_ratio
            width: parent.width - 2 * x
            spacing: 10 / v_ratio
            Text {
                text: qsTr("Software Update")
                color: "#231F20"
                font.family: "Roboto"
                font.pixelSize: 16 / font_ratio
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("New update available, please update your app.")
                color: "#666666"
                font.family: "Arial"
                font.weight: Font.Light
                font.pixelSize: 14 / font_ratio
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 30 / h_ratio
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20 / v_ratio
            spacing: 10 / h_ratio
            PageButton {
                objectName: "laterButton"
                visible: root.showOptional
                width: textWidth + 40 / h_ratio
                height: 31 / v_ratio
                radius: 30 / h_ratio
                fillColor: "white"
                hoverColor: "#EAF0F7"
                textColor: "#415284"
                label: qsTr("Later")
                fontSize: 16 / font_ratio
                onClicked: softwareUpdateOverlay.visible = false
            }
            PageButton {
                objectName: "updateNowButton"
                width: textWidth + 40 / h_ratio
                height: 31 / v_ratio
                radius: 30 / h_ratio
                label: qsTr("Update")
                fontSize: 16 / font_ratio
                enabled: links.productWebSiteSet
                opacity: enabled ? 1 : links.unsetOpacity
                onClicked: links.openProductWebSite()
            }
        }
    }

    OverlayBox {
        id: installedOverlay
        objectName: "installedOverlay"
        parent: visible || root.laterPartsInScene ? root : null
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        boxWidth: 300
        boxHeight: 310
        boxDivisor: 1.2
        Column {
            x: 24 / 1.2 / h_ratio
            y: 24 / 1.2 / v_ratio
            width: parent.width - 2 * x
            spacing: 12 / 1.2 / v_ratio
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Lumenweave ") + qsTr("Update")
                color: "#231F20"
                font.family: "SF Pro Text"
                font.bold: true
                font.pixelSize: 18 / 1.2 / font_ratio
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("The latest update (") + root.updatedVersion + qsTr(") have already been installed.")
                color: "#444444"
                font.family: "SF Pro Text"
                font.pixelSize: 14 / 1.2 / font_ratio
            }
            Rectangle {
                objectName: "announcementsFrame"
                width: parent.width
                height: 120 / 1.2 / v_ratio
                border.color: "#dddddd"
                // At least one pixel wide, and smoothed, so that no edge falls between two rows or
                // columns of pixels.
                border.width: Math.max(1, 1 / h_ratio)
                antialiasing: true
                Text {
                    anchors.fill: parent
                    anchors.margins: 6 / h_ratio
                    // The notes, not the frame, are clipped: the frame's edge may be drawn on the
                    // pixel just past its geometry.
                    clip: true
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    text: root.announcements
                    textFormat: Text.PlainText
                    color: "#444444"
                    font.family: "SF Pro Text"
                    font.pixelSize: 13 / 1.2 / font_ratio
                }
            }
        }
        PageButton {
            objectName: "installedOk"
            anchors.right: parent.right
            anchors.rightMargin: 24 / 1.2 / h_ratio
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20 / 1.2 / v_ratio
            width: textWidth + 56 / h_ratio
            height: 31 / v_ratio
            radius: 30 / h_ratio
            label: qsTr("OK")
            fontSize: 16 / font_ratio
            onClicked: installedOverlay.visible = false
        }
    }

    DownloadProgressOverlay {
        id: progressOverlay
        objectName: "progressOverlay"
        parent: visible || root.laterPartsInScene ? root : null
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        font_ratio: root.font_ratio
        percentage: root.downloadPercentage
    }

    CheckOverlay {
        id: forbiddenOverlay
        objectName: "forbiddenOverlay"
        parent: visible || root.laterPartsInScene ? root : null
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        font_ratio: root.font_ratio
    }
    CheckOverlay {
        id: unsupportedOverlay
        objectName: "unsupportedOverlay"
        parent: visible || root.laterPartsInScene ? root : null
        unsupported: true
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        font_ratio: root.font_ratio
    }

    MessageOverlay {
        id: updateFailedOverlay
        objectName: "updateFailedOverlay"
        parent: visible || root.laterPartsInScene ? root : null
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        font_ratio: root.font_ratio
        message: root.failMessage
        onOkClicked: visible = false
    }

    function showConnecting() {
        connectingOverlay.visible = true
        launching = false
    }
    function hideConnecting() { connectingOverlay.visible = false }
    function showConnectingFailed() { connectionErrorOverlay.visible = true }
    function showIdentityChanged(address, pinFile) {
        identityChangedOverlay.address = address
        identityChangedOverlay.pinFile = pinFile
        identityChangedOverlay.visible = true
    }
    function reloadSetting() { settingsForm.reload() }
    function showSettings() {
        reloadSetting()
        settingsForm.visible = true
        launching = false
    }
    function hideSettings() { settingsForm.visible = false }
    function newVersionAvailable(optional) {
        showOptional = optional
        settingsForm.updateAvailable = true
        if (launching) {
            softwareUpdateOverlay.visible = true
            launching = false
        }
    }
    function hideFailed() {
        connectionErrorOverlay.visible = false
        identityChangedOverlay.visible = false
        updateFailedOverlay.visible = false
    }
    function upgradeResultServerFai() {}
    function upgradeResultDownloadFail() {
        failMessage = qsTr("Download fail.")
        progressOverlay.visible = false
        updateFailedOverlay.visible = true
    }
    function startUpgrade(launching) {
        softwareUpdateOverlay.visible = false
        progressOverlay.visible = true
        mainWindow.smManager.startUpgradeSW(launching)
    }
    function overwriteAndRelaunch() { mainWindow.smManager.overwriteAndRelaunch() }
    function setDownloadPercentage(value) {
        downloadPercentage = value
        progressOverlay.updateProgress(value)
    }
    function showForbidden() { forbiddenOverlay.visible = true }
    function hideForbidden() { forbiddenOverlay.visible = false }
    function showUnsupport() { unsupportedOverlay.visible = true }
    function hideUnsupport() { unsupportedOverlay.visible = false }
    function showInstalledInfo() { installedOverlay.visible = true }
}
