import QtQuick
import Quillmere

// A ring round its parent while the keyboard's focus is on it: put one inside any control
// that takes focus, with the parent's corner radius.
Rectangle {
    anchors.fill: parent
    anchors.margins: -3
    z: 1
    color: "transparent"
    border.width: 2
    border.color: Theme.primary
    visible: parent !== null && (parent.visualFocus ?? parent.activeFocus)
}
