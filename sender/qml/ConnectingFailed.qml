import QtQuick 2.13

// The white failure box the pages put over their dark cover.
Item {
    id: root
    anchors.fill: parent
    property real h_ratio: 1
    property real v_ratio: 1
    property real font_ratio: 1
    property real top_margin: 273
    property string titleMessage: qsTr("Connection Error")
    property string contentMessage: qsTr("Please check the Internet connection and try again.")
    signal buttonOKClicked()

    Rectangle {
        id: box
        objectName: "failureBox"
        x: 90 / h_ratio
        y: top_margin / v_ratio
        width: 320 / h_ratio
        height: 185 / v_ratio
        radius: 10 / h_ratio
        color: "white"

        Text {
            id: title
            x: 30 / h_ratio
            y: 26 / v_ratio
            width: 260 / h_ratio
            text: root.titleMessage
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: "#231F20"
            font.family: "SF Pro Text"
            font.weight: Font.DemiBold
            font.pixelSize: 20 / font_ratio
        }
        Text {
            anchors.top: title.bottom
            anchors.topMargin: 21 / v_ratio
            x: 30 / h_ratio
            width: 260 / h_ratio
            height: 67 / v_ratio
            text: root.contentMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            color: "#666666"
            font.family: "SF Pro Text"
            font.weight: Font.Light
            font.pixelSize: 16 / font_ratio
        }
        PageButton {
            objectName: "failureOk"
            anchors.right: parent.right
            anchors.rightMargin: 30 / h_ratio
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20 / v_ratio
            width: textWidth + 56 / h_ratio
            height: 31 / v_ratio
            radius: 30 / h_ratio
            label: qsTr("OK")
            fontSize: 16 / font_ratio
            onClicked: root.buttonOKClicked()
        }
    }
}
