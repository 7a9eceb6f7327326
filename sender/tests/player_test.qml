import QtQuick 2.12
import NativeRtspVideo 1.0

Rectangle {
    color: "black"
    NativeRtspVideo {
        objectName: "video"
        anchors.fill: parent
    }
}
