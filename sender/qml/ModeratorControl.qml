import QtQuick 2.15

// The control bar laid over one occupied place of the moderation window.
Rectangle {
    id: control

    property real h_ratio: mainWindow.h_ratio
    property real v_ratio: mainWindow.v_ratio
    property real font_ratio: mainWindow.font_ratio

    property string name
    // 0 sound on, 1 muted, 2 no sound control.
    property int audioState: 2
    property bool screenFull: false
    // The mouse button is held on one of the bar's buttons.
    readonly property bool pressed: screenButton.pressed || audioButton.pressed || stopButton.pressed
    signal buttonScreenClicked()
    signal buttonAudioClicked()
    signal buttonStopClicked()

    // Reads the place's presenter back through the state machine.
    function refresh(index) {
        audioState = smManager.getModerationAudioState(index)
        screenFull = smManager.isModerationScreenFull(index)
    }

    width: 293 / h_ratio
    height: 121 / v_ratio
    radius: 10
    color: "#415284"

    Rectangle {
        id: nameStrip
        width: parent.width
        height: 41 / control.v_ratio
        color: "#252e3a"
        Text {
            objectName: "nameText"
            anchors.centerIn: parent
            width: parent.width - 20
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: control.name
            textFormat: Text.PlainText
            color: "white"
            font.family: avenirNextBold.name
            font.weight: Font.Bold
            font.pixelSize: 17 / control.font_ratio
        }
    }

    component ControlButton: Rectangle {
        id: button
        property url icon
        property bool grey: false
        // Drawn in this colour instead of the picture's own (the sound pictures are the control bar's).
        property color tint: "transparent"
        readonly property bool tinted: tint.a > 0
        readonly property alias pressed: area.pressed
        signal clicked()
        width: 64 / control.h_ratio
        height: 64 / control.v_ratio
        radius: 10
        color: enabled && area.containsMouse ? "#1d9add" : "transparent"
        Image {
            id: picture
            objectName: "icon"
            anchors.centerIn: parent
            width: parent.width * 0.6
            height: parent.height * 0.6
            source: button.icon
            sourceSize: Qt.size(width, height)
            visible: !button.tinted
            opacity: button.grey ? 0.4 : 1
        }
        // The picture in the tint, drawn through its own shape by the bridge's picture provider
        // (any scene graph shows it; an effect needs OpenGL).
        Image {
            objectName: "tintedIcon"
            anchors.fill: picture
            visible: button.tinted
            source: button.tinted ? "image://tintedIcon/" + String(button.tint).slice(1) + "/"
                                    + String(button.icon).replace(/^qrc:\/*/, "") : ""
            sourceSize: Qt.size(width, height)
        }
        MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: button.clicked() }
    }

    Row {
        x: 25 / control.h_ratio
        anchors.top: nameStrip.bottom
        anchors.topMargin: 7 / control.v_ratio
        spacing: 25 / control.h_ratio
        ControlButton {
            id: screenButton
            objectName: "screenButton"
            icon: control.screenFull ? "qrc:///icon_screen_split_white.svg" : "qrc:///icon_screen_full_white.svg"
            onClicked: control.buttonScreenClicked()
        }
        ControlButton {
            id: audioButton
            objectName: "audioButton"
            enabled: control.audioState === 0 || control.audioState === 1
            tint: enabled ? "white" : "#646464"
            icon: control.audioState === 0 ? "qrc:///icon_unmute.svg" : "qrc:///icon_mute.svg"
            onClicked: control.buttonAudioClicked()
        }
        ControlButton {
            id: stopButton
            objectName: "stopButton"
            icon: "qrc:///icon_moderation_stop.svg"
            onClicked: control.buttonStopClicked()
        }
    }
}
