import QtQuick 2.15

// Stands in for the control bar's title bar until the pages' component is in the tree.
TitleBarItem {
    property bool strict_horizen: false
    property bool strict_verticle: false
    property real radius_value: 0
    titleBar_height: 44
    radius: radius_value
    background_color: "#415284"
}
