import QtQuick 2.13

// A white box with one message and an "OK" button at its bottom right.
OverlayBox {
    id: root
    property real font_ratio: 1
    property string message
    property string secondLine
    property string family: "Roboto"
    property int weight: Font.Light
    property bool bold: false
    property color okColor: "#415284"
    property color okHover: "#01256B"
    property real okRadius: 10
    signal okClicked()

    Column {
        x: 30 / root.h_ratio
        y: 28 / root.v_ratio
        width: root.box.width - 2 * x
        spacing: 8 / root.v_ratio
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: root.message
            textFormat: Text.PlainText
            color: "black"
            font.family: root.family
            font.weight: root.bold ? Font.Bold : root.weight
            font.pixelSize: 16 / root.font_ratio
        }
        Text {
            visible: root.secondLine !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: root.secondLine
            textFormat: Text.PlainText
            color: "#666666"
            font.family: root.family
            font.weight: Font.Light
            font.pixelSize: 14 / root.font_ratio
        }
    }
    PageButton {
        objectName: root.objectName + "Ok"
        parent: root.box
        anchors.right: parent.right
        anchors.rightMargin: 30 / root.h_ratio
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20 / root.v_ratio
        width: textWidth + 56 / root.h_ratio
        height: 31 / root.v_ratio
        radius: root.okRadius / root.h_ratio
        fillColor: root.okColor
        hoverColor: root.okHover
        label: qsTr("OK")
        fontSize: 16 / root.font_ratio
        onClicked: root.okClicked()
    }
}
