import QtQuick 2.13

// The sharing page: the receiver's name, the sharing choices, moderation and settings.
Rectangle {
    id: root
    property real h_ratio: 1
    property real v_ratio: 1
    property real font_ratio: 1
    property string login_name
    property int minPasswordLength: 0
    property int maxPasswordLength: 8
    property bool moderationEnabled: false
    property bool remoteViewEnabled: true
    property bool screenRecordingPermitted: false
    property bool microphonePermitted: false
    property bool audioDriverInstalled: false
    property bool cameraDriverInstalled: false
    property bool mirrorButtonEnabled: true
    property bool remoteViewButtonEnabled: true
    property bool moderationButtonEnabled: true
    property bool receiverLocked: false
    property bool moderationMode: false
    property real downloadPercentage: 0
    property string failMessage
    readonly property alias mirrorCardEnabled: mirrorCard.enabled
    readonly property alias remoteViewCardEnabled: remoteViewCard.enabled

    width: 500 / h_ratio
    height: 805 / v_ratio
    color: "#415284"

    Item {
        id: topBar
        objectName: "topBar"
        width: parent.width
        height: 70 / v_ratio
        IconButton {
            objectName: "exitButton"
            x: 23 / h_ratio
            y: 15 / v_ratio
            width: 40 / h_ratio
            height: 40 / v_ratio
            radius: width / 2
            hoverColor: "#01256B"
            imageWidth: 24 / h_ratio
            imageHeight: 24 / v_ratio
            enabled: !moderationCover.visible
            source: "qrc:///icon_menu_exit.svg"
            onClicked: mainWindow.smManager.eventDisconnect("")
        }
        Text {
            objectName: "receiverName"
            anchors.centerIn: parent
            width: parent.width - 2 * 120 / h_ratio
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: root.login_name
            textFormat: Text.PlainText
            color: "white"
            font.family: "SF Pro Text"
            font.bold: true
            font.pixelSize: 22 / font_ratio
        }
        IconButton {
            id: moderationButton
            objectName: "moderationButton"
            visible: root.moderationEnabled
            enabled: root.moderationButtonEnabled
            anchors.right: settingsButton.left
            anchors.rightMargin: 6 / h_ratio
            y: 15 / v_ratio
            width: 40 / h_ratio
            height: 40 / v_ratio
            radius: width / 2
            hoverColor: "#01256B"
            imageWidth: 24 / h_ratio
            imageHeight: 24 / v_ratio
            source: "qrc:///icon_menu_pro.svg"
            onClicked: root.showModeration()
        }
        IconButton {
            id: settingsButton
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

    Rectangle {
        id: noteBar
        objectName: "noteBar"
        anchors.top: topBar.bottom
        width: parent.width
        height: 60 / v_ratio
        visible: root.moderationMode || root.receiverLocked
        color: "#4996da"
        Text {
            x: 32 / h_ratio
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 2 * x
            elide: Text.ElideRight
            text: root.receiverLocked ? qsTr("Display locked") : qsTr("Moderation mode is enabled.")
            color: "white"
            font.family: "SF Pro Text"
            font.pixelSize: 16 / font_ratio
        }
    }

    Rectangle {
        id: cardArea
        objectName: "cardArea"
        anchors.top: noteBar.visible ? noteBar.bottom : topBar.bottom
        width: parent.width
        height: 735 / v_ratio
        color: "#F2F2F2"
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 31 / v_ratio
            spacing: 31 / v_ratio
            SharingCard {
                id: mirrorCard
                objectName: "mirrorCard"
                h_ratio: root.h_ratio
                v_ratio: root.v_ratio
                font_ratio: root.font_ratio
                enabled: root.mirrorButtonEnabled && !root.receiverLocked
                picture: root.screenRecordingPermitted ? "qrc:///icon_menu_mirror.svg" : "qrc:///icon_menu_mirror_banned.svg"
                labelOpacity: root.screenRecordingPermitted ? 1 : 0.4
                label: qsTr("Mirroring")
                onClicked: {
                    if (root.screenRecordingPermitted)
                        mainWindow.smManager.triggerMirroring()
                    else
                        permissionOverlay.visible = true
                }
            }
            SharingCard {
                id: remoteViewCard
                objectName: "remoteViewCard"
                h_ratio: root.h_ratio
                v_ratio: root.v_ratio
                font_ratio: root.font_ratio
                visible: root.remoteViewEnabled
                enabled: root.remoteViewButtonEnabled
                picture: "qrc:///icon_menu_remoreview.svg"
                label: qsTr("Remote View")
                onClicked: mainWindow.smManager.triggerRemoteView()
            }
            SharingCard {
                id: conferenceCard
                objectName: "conferenceCard"
                h_ratio: root.h_ratio
                v_ratio: root.v_ratio
                font_ratio: root.font_ratio
                visible: false
                enabled: false
                veilColor: "#80222830"
                veilOpacity: 0.8
                picture: "qrc:///icon_conference.svg"
                label: qsTr("Conference")
                onClicked: {
                    if (root.audioDriverInstalled && root.cameraDriverInstalled)
                        mainWindow.smManager.triggerMeeting()
                    else if (!root.audioDriverInstalled && !root.cameraDriverInstalled)
                        mainWindow.smManager.showDriverWindow(0)
                    else if (!root.audioDriverInstalled)
                        mainWindow.smManager.showDriverWindow(1)
                    else
                        mainWindow.smManager.showDriverWindow(2)
                }
            }
        }
    }

    SettingsForm2 {
        id: settingsForm
        objectName: "settingsForm"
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

    Rectangle {
        id: moderationCover
        objectName: "moderationCover"
        anchors.fill: parent
        visible: false
        z: 120
        color: Qt.rgba(0, 0, 0, 0.5)
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: wheel.accepted = true
        }
        ModeratorPasswordPage2 {
            id: passwordPanel
            objectName: "moderatorPasswordPanel"
            visible: false
            h_ratio: root.h_ratio
            v_ratio: root.v_ratio
            font_ratio: root.font_ratio
            minPasswordLength: 0
            maxPasswordLength: 8
            onButtonStartClicked: mainWindow.smManager.requestoderatorRoleModeration(password)
            onButtonCloseClicked: root.resetModeration()
        }
        // The notice belongs to the moderation window's file set.
        Loader {
            id: occupiedPanel
            objectName: "moderatorOccupied"
            anchors.fill: parent
            visible: false
            active: visible
            source: "ModeratorOccupied.qml"
        }
        Connections {
            target: occupiedPanel.item
            ignoreUnknownSignals: true
            function onButtonOKClicked() { root.hideModerationOccupied() }
        }
    }

    DownloadProgressOverlay {
        id: progressOverlay
        objectName: "progressOverlay"
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        font_ratio: root.font_ratio
        accent: "#4996da"
        family: "SF Pro Text"
        percentage: root.downloadPercentage
    }

    MessageOverlay {
        id: streamingFailedOverlay
        objectName: "streamingFailedOverlay"
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        font_ratio: root.font_ratio
        family: "SF Pro Text"
        message: root.failMessage
        onOkClicked: visible = false
    }

    MessageOverlay {
        id: updateFailedOverlay
        objectName: "updateFailedOverlay"
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        font_ratio: root.font_ratio
        okColor: "#4996da"
        okHover: "#01256B"
        message: root.failMessage
        onOkClicked: visible = false
    }

    OverlayBox {
        id: permissionOverlay
        objectName: "permissionOverlay"
        h_ratio: root.h_ratio
        v_ratio: root.v_ratio
        boxWidth: 396
        boxHeight: 220
        boxTop: 273
        boxLeft: 54
        Column {
            x: 30 / h_ratio
            y: 26 / v_ratio
            width: parent.width - 2 * x
            spacing: 10 / v_ratio
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Allow Lumenweave to share your screen")
                color: "black"
                font.family: "SF Pro Text"
                font.weight: Font.DemiBold
                font.pixelSize: 20 / font_ratio
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("Open System Preference to grant access. > Click Quit & Reopen.")
                color: "black"
                font.family: "SF Pro Text"
                font.weight: Font.Light
                font.pixelSize: 16 / font_ratio
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 30 / h_ratio
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20 / v_ratio
            spacing: 10 / h_ratio
            PageButton {
                objectName: "permissionCancel"
                width: textWidth + 40 / h_ratio
                height: 31 / v_ratio
                radius: 30 / h_ratio
                fillColor: "white"
                hoverColor: "#EAF0F7"
                border.color: "#4996da"
                border.width: 1
                textColor: "#4996da"
                label: qsTr("Cancel")
                fontSize: 16 / font_ratio
                onClicked: permissionOverlay.visible = false
            }
            PageButton {
                objectName: "permissionOpen"
                width: textWidth + 40 / h_ratio
                height: 31 / v_ratio
                radius: 30 / h_ratio
                fillColor: "#4996da"
                label: qsTr("Open System")
                fontSize: 16 / font_ratio
                onClicked: {
                    mainWindow.smManager.askScreenRecordingPermission()
                    permissionOverlay.visible = false
                }
            }
        }
    }

    OverlayCover {
        id: lockedOverlay
        objectName: "lockedOverlay"
        ConnectingFailed {
            h_ratio: root.h_ratio
            v_ratio: root.v_ratio
            font_ratio: root.font_ratio
            top_margin: 203
            titleMessage: qsTr("Display Locked")
            contentMessage: qsTr("Unavailable while locked on display is enabled.")
            onButtonOKClicked: lockedOverlay.visible = false
        }
    }

    function enableMirrorBtnClick(enabled) { mirrorButtonEnabled = enabled }
    function enableRemoteViewBtnClick(enabled) { remoteViewButtonEnabled = enabled }
    function enableModerationBtnClick(enabled) { console.log("enableModerationBtnClick", enabled) }
    function resetButtons() {
        mirrorButtonEnabled = true
        remoteViewButtonEnabled = true
        moderationButtonEnabled = true
        enableMirrorBtnClick(true)
        enableRemoteViewBtnClick(true)
        enableModerationBtnClick(true)
    }
    function showModeration() {
        resetModeration()
        passwordPanel.resetTextFieldFocus()
        passwordPanel.visible = true
        moderationCover.visible = true
    }
    function showModerationOccupied() {
        resetModeration()
        occupiedPanel.visible = true
        moderationCover.visible = true
    }
    function hideModerationOccupied() {
        moderationCover.visible = false
        occupiedPanel.visible = false
    }
    function resetModeration() {
        passwordPanel.visible = false
        moderationCover.visible = false
        occupiedPanel.visible = false
        passwordPanel.userName = mainWindow.smManager.getUserName()
        passwordPanel.moderatorPasswordError(true)
        passwordPanel.clearAllTextField()
    }
    function leaveToModerator() { resetModeration() }
    function moderatorPasswordError() { passwordPanel.moderatorPasswordError(false) }
    function updateModeratorPasswordLength() {
        passwordPanel.minPasswordLength = minPasswordLength
        passwordPanel.maxPasswordLength = maxPasswordLength
    }
    function reloadSetting() { settingsForm.reload() }
    function showSettings() {
        reloadSetting()
        settingsForm.visible = true
    }
    function hideSettings() { settingsForm.visible = false }
    // The text says why; without one the receiver refused the share.
    function streamingFailed(text) {
        failMessage = text !== undefined ? text : qsTr("Maximum connection limit reached")
        streamingFailedOverlay.visible = true
    }
    function hideStreamingFailed() { streamingFailedOverlay.visible = false }
    function streamingLocked() { lockedOverlay.visible = true }
    function newVersionAvailable(optional) { settingsForm.updateAvailable = true }
    function hideFailed() { updateFailedOverlay.visible = false }
    function hidePermission() { permissionOverlay.visible = false }
    function upgradeResultServerFai() {}
    function upgradeResultDownloadFail() {
        failMessage = qsTr("Download fail.")
        progressOverlay.visible = false
        updateFailedOverlay.visible = true
    }
    function startUpgrade(lauching) {
        progressOverlay.visible = true
        mainWindow.smManager.startUpgradeSW(lauching)
    }
    function overwriteAndRelaunch() { mainWindow.smManager.overwriteAndRelaunch() }
    function setDownloadPercentage(value) {
        downloadPercentage = value
        progressOverlay.updateProgress(value)
    }
    // The card's enabled state is a binding of mirrorButtonEnabled and the lock, so what was set
    // during a lock (or before it) is what the card shows after it.
    function doLock() { receiverLocked = true }
    function doUnLock() { receiverLocked = false }
}
