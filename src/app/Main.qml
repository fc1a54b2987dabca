import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

ApplicationWindow {
    id: window

    required property Navigator navigator

    function pageOf(screen) {
        return Qt.resolvedUrl("views/" + screen.page + ".qml")
    }

    // A minimised window tells what its screen has to say there, such as the time left.
    readonly property string minimisedTitle: stack.currentItem?.minimisedTitle ?? ""

    title: visibility === Window.Minimized && minimisedTitle !== ""
           ? minimisedTitle + " \u2014 Quillmere" : "Quillmere"
    width: 1180
    height: 760
    visible: true
    // Light whatever the system's appearance.
    Material.theme: Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    color: Theme.surface

    Behavior on color {
        ColorAnimation { duration: Theme.animationDuration }
    }

    // Closing the window ends the program, as the window manager's close button does.
    Shortcut {
        sequences: [StandardKey.Quit, StandardKey.Close]
        onActivated: window.close()
    }

    StackView {
        id: stack

        anchors.fill: parent
    }

    Connections {
        target: window.navigator

        function onPushed(screen) {
            stack.push(window.pageOf(screen), { "screen": screen })
        }
        function onReplacedTop(screen) {
            stack.replace(stack.currentItem, window.pageOf(screen), { "screen": screen })
        }
        function onWasReset(screen) {
            stack.replace(null, window.pageOf(screen), { "screen": screen })
        }
        function onPopped() {
            stack.pop()
        }
    }
}
