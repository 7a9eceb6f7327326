import QtQuick 2.13
import QtQuick.Controls 2.13
import "licenses.js" as Licenses

// The licences of the components this build ships, each entry folded open on demand.
Rectangle {
    id: root
    property real h_ratio: 1
    property real v_ratio: 1
    property real font_ratio: 1
    property alias entries: licenceModel

    width: 500 / h_ratio
    height: 805 / v_ratio
    color: "white"
    z: 200

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    ListModel { id: licenceModel }

    Component.onCompleted: {
        for (var i = 0; i < Licenses.entries.length; ++i) {
            var e = Licenses.entries[i]
            licenceModel.append({ "name": e.name, "license": e.license, "copyright": e.copyright,
                                  "detail": Licenses.detail(e), "fold": true })
        }
    }

    Item {
        id: header
        width: parent.width
        height: 89.6 / v_ratio
        IconButton {
            objectName: "ossBack"
            anchors.left: parent.left
            anchors.leftMargin: 11.2 / h_ratio
            y: 25.2 / v_ratio
            width: 56 / h_ratio
            height: 56 / v_ratio
            radius: width / 2
            hoverColor: Qt.rgba(0, 0, 0, 0.05)
            imageWidth: 32 / h_ratio
            imageHeight: 32 / v_ratio
            source: "qrc:///icon_oss_back.svg"
            onClicked: mainWindow.smManager.hideOSS()
        }
        Text {
            anchors.centerIn: parent
            text: qsTr("Open Source License")
            color: "#444444"
            font.family: "SF Pro Text"
            font.bold: true
            font.pixelSize: 22.4 / font_ratio
        }
    }
    Rectangle {
        id: separator
        anchors.top: header.bottom
        x: 33 / h_ratio
        width: parent.width - 2 * x
        height: 1
        color: "#E5E5E5"
    }

    ListView {
        id: list
        objectName: "licenceList"
        anchors.top: separator.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30 / v_ratio
        x: 33 / h_ratio
        width: parent.width - 2 * x
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: licenceModel
        ScrollBar.vertical: ScrollBar {
            policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        delegate: Column {
            objectName: "licenceEntry_" + index
            width: list.width
            Item {
                width: parent.width
                height: 77 / v_ratio
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 50 / h_ratio
                    elide: Text.ElideRight
                    text: model.name
                    color: "#444444"
                    font.family: "SF Pro Text"
                    font.weight: Font.DemiBold
                    font.pixelSize: 19.6 / font_ratio
                }
                IconButton {
                    objectName: "foldButton_" + index
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 42 / h_ratio
                    height: 42 / v_ratio
                    radius: width / 2
                    hoverColor: Qt.rgba(0, 0, 0, 0.05)
                    source: model.fold ? "qrc:///icon_oss_open.svg" : "qrc:///icon_oss_fold.svg"
                    onClicked: licenceModel.setProperty(index, "fold", !model.fold)
                }
            }
            Repeater {
                model: fold ? [] : [license, copyright, detail]
                delegate: Text {
                    width: list.width - 16 / h_ratio
                    visible: modelData !== ""
                    wrapMode: Text.Wrap
                    text: modelData
                    bottomPadding: 8 / v_ratio
                    color: "#444444"
                    font.family: "Roboto"
                    font.weight: Font.Medium
                    font.pixelSize: 14 / font_ratio
                }
            }
        }
    }
}
