import QtQuick
import Quillmere

// A text cursor that blinks while the user types and then stands still: every blink redraws
// the whole window, which an idle window should not do for ever.
Rectangle {
    id: cursor

    // How long after the last key or move it keeps blinking, as desktops do.
    property int blinkForMs: 10000
    readonly property Item input: parent
    property bool blinkOn: true

    width: 2
    color: Theme.primary
    visible: input.activeFocus && !input.readOnly && input.selectionStart === input.selectionEnd
    opacity: blinkOn ? 1 : 0

    // The timers run only as their bindings say: a blink started by hand outlives them, and a
    // cursor that had lost the keyboard went on redrawing the window for ever. Restarting the
    // quiet spell restarts the blink with it.
    function wake() {
        blinkOn = true
        if (cursor.visible)
            quiet.restart()
    }

    Connections {
        target: cursor.input
        function onCursorPositionChanged() { cursor.wake() }
        function onTextChanged() { cursor.wake() }
        function onActiveFocusChanged() { cursor.wake() }
    }
    Timer {
        id: blinking

        interval: Math.max(Qt.styleHints.cursorFlashTime / 2, 100)
        repeat: true
        running: cursor.visible && quiet.running && Qt.styleHints.cursorFlashTime > 0
        onTriggered: cursor.blinkOn = !cursor.blinkOn
        onRunningChanged: if (!running) cursor.blinkOn = true
    }
    Timer {
        id: quiet

        interval: cursor.blinkForMs
        running: cursor.visible
    }
}
