import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// Same size and style as Quillmere's window, so both draw the same number of pixels.
ApplicationWindow {
    title: "Bare window"
    width: 1180
    height: 760
    visible: true
    Material.theme: Material.Light

    header: ToolBar {
        Label {
            anchors.centerIn: parent
            text: "Bare window"
        }
    }

    Label {
        anchors.centerIn: parent
        text: "Hello"
    }
}
