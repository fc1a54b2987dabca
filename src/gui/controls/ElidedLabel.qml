import QtQuick
import QtQuick.Controls

// One line of text from outside (names from the portal, lines from the user's files), drawn
// as text, never as markup; cut with an ellipsis where it does not fit: the whole text shows
// in a tooltip while the pointer rests on it, and a screen reader always reads it whole.
Label {
    id: label

    textFormat: Text.PlainText
    elide: Text.ElideRight
    Accessible.name: text

    HoverHandler { id: hover }
    ToolTip.visible: truncated && hover.hovered
    ToolTip.delay: 500
    ToolTip.text: text
}
