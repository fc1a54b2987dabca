import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The screen's floating action: a round button in the style's colours and insets with a soft
// shadow, drawn from plain shapes. The style's own round button draws itself into a layer for a
// shader to shadow, which made the first frame wait for both.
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
        // The scheme's own text colour on its primary: the style's is white on the dark scheme's
        // light primary too.
        color: control.enabled ? Theme.onPrimary : control.Material.hintTextColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    // Rings of falling darkness round the circle, a little below it, as the style's elevation
    // shadow looks.
    component ShadowRing: Rectangle {
        required property real spread

        x: -spread
        y: -spread + 2
        width: parent.width + 2 * spread
        height: parent.height + 2 * spread
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.07)
    }

    background: Item {
        ShadowRing { spread: 5 }
        ShadowRing { spread: 3 }
        ShadowRing { spread: 1 }
        Rectangle {
            objectName: "actionCircle"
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
