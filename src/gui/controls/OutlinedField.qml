import QtQuick
import QtQuick.Controls
import Quillmere

// A single-line input with a thin outline (black on the light scheme), its label on the outline and a hint inside.
TextField {
    id: field

    property string label
    property string hint

    topPadding: 14
    bottomPadding: 8
    leftPadding: 12
    rightPadding: 12
    placeholderText: hint
    Accessible.name: label
    Accessible.description: hint
    placeholderTextColor: Theme.onSurfaceVariant
    verticalAlignment: TextInput.AlignVCenter
    cursorDelegate: QuietCursor {}

    background: Rectangle {
        radius: 3
        color: "transparent"
        // Thicker and in the primary colour while the field has the focus.
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.primary : Theme.fieldOutline

        Label {
            x: 8
            y: -height / 2
            leftPadding: 4
            rightPadding: 4
            text: field.label
            font.pixelSize: 11
            background: Rectangle { color: Theme.surface }
        }
    }
}
