import QtQuick 2.13

Rectangle {
    id: root
    anchors.fill: parent
    property real h_ratio: 1
    property real v_ratio: 1
    property real font_ratio: 1
    readonly property real hr: 1.5 * h_ratio
    readonly property real vr: 1.5 * v_ratio
    readonly property real fr: 1.5 * font_ratio
    property string textTitle: qsTr("Warning")
    property string message
    property string buttonLeftText: qsTr("CANCEL")
    property string buttonRightText: qsTr("OK")
    property bool buttonLeftEnabled: true
    property bool buttonRightEnabled: true
    signal buttonLeftClicked()
    signal buttonRightClicked()

    radius: 10 / hr
    gradient: Gradient {
        GradientStop { position: 0.0; color: "#8da1b1" }
        GradientStop { position: 0.45; color: "#51606c" }
        GradientStop { position: 1.0; color: "#2c3b48" }
    }
    Column {
        anchors.centerIn: parent
        spacing: 30 / root.vr
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.textTitle
            textFormat: Text.PlainText
            color: "white"
            font.bold: true
            font.pixelSize: 35 / root.fr
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.width * 0.8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.message
            textFormat: Text.PlainText
            color: "white"
            font.weight: Font.Medium
            font.pixelSize: 25 / root.fr
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: (143 * 2 + 20) / root.hr
            height: 60 / root.vr
            Repeater {
                model: [{ "left": true }, { "left": false }]
                delegate: PageButton {
                    readonly property bool isLeft: modelData.left
                    visible: isLeft ? root.buttonLeftEnabled : root.buttonRightEnabled
                    x: isLeft ? (root.buttonRightEnabled ? 0 : 60 / root.hr) : (143 + 20) / root.hr
                    width: 143 / root.hr
                    height: 60 / root.vr
                    radius: 42.5 / root.hr
                    fillColor: "#2c3b48"
                    hoverColor: "#1d9add"
                    border.color: "#2e3744"
                    fontWeight: Font.DemiBold
                    fontSize: 20 / root.fr
                    label: isLeft ? root.buttonLeftText : root.buttonRightText
                    onClicked: isLeft ? root.buttonLeftClicked() : root.buttonRightClicked()
                }
            }
        }
    }
}
