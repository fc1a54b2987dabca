import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The screen's floating action: a round button in the accent colour with a soft shadow, in the
// style's colours, drawn from plain shapes and a bundled picture of its shadow. The style's own
// round button draws itself into a layer for a shader to shadow, which made the first frame
// wait about a millisecond more.
AbstractButton {
    id: control

    implicitWidth: 56
    implicitHeight: 56
    // The style's: the circle is drawn 6 px inside the button's area.
    topInset: 6
    bottomInset: 6
    leftInset: 6
    rightInset: 6
    padding: 0
    font.pixelSize: 12
    font.capitalization: Font.MixedCase

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.enabled ? control.Material.primaryHighlightedTextColor
                               : control.Material.hintTextColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Item {
        Image {
            x: Math.round((parent.width - width) / 2)
            y: Math.round((parent.height - height) / 2) + 2
            source: "image://bundled/action_shadow"
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: control.enabled ? control.Material.highlightedButtonColor
                                   : control.Material.buttonDisabledColor

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                visible: control.enabled && (control.hovered || control.visualFocus)
                color: control.Material.rippleColor
            }
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                visible: control.down
                color: control.Material.rippleColor
            }
        }
    }
}
