import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// One application: a flat button in the card colour with the icon on a card and the name below it, in up
// to two lines. Without an icon that loads, the card shows the name's initial on a circle.
AbstractButton {
    id: tile

    objectName: "appTile"
    property string name
    property string initial
    property string iconSource
    // The keyboard is on this tile.
    property bool focused

    padding: 0
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: name
    hoverEnabled: true
    ToolTip.visible: (hovered || focused) && nameLabel.truncated
    ToolTip.text: name
    ToolTip.delay: focused ? 0 : 500

    background: Rectangle {
        color: tile.down ? Theme.pressedCard : Theme.card
    }

    contentItem: Item {
        Item {
            id: iconArea

            width: tile.width
            height: tile.height - nameLabel.height

            // The faint shadow: black at 20 %, one down, spread one.
            Rectangle {
                x: -1
                y: 0
                width: parent.width + 2
                height: parent.height + 2
                radius: 11
                color: Qt.rgba(0, 0, 0, 0.2)
            }
            Rectangle {
                id: card

                anchors.fill: parent
                radius: 10
                color: Theme.card

                Image {
                    id: icon

                    anchors.centerIn: parent
                    visible: status === Image.Ready
                    source: tile.iconSource
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                    // Inside the card with a margin, whatever the icon's own size.
                    width: Math.min(implicitWidth, card.width - 16)
                    height: Math.min(implicitHeight, card.height - 16)
                }
                Rectangle {
                    objectName: "initialPlaceholder"
                    anchors.centerIn: parent
                    visible: !icon.visible
                    width: Math.min(56, card.height - 16)
                    height: width
                    radius: width / 2
                    color: Theme.primaryContainer

                    Label {
                        anchors.centerIn: parent
                        text: tile.initial
                        color: Theme.onPrimaryContainer
                        font.pixelSize: parent.height * 0.45
                        font.bold: true
                    }
                }
                // Material's hover and press highlight.
                Rectangle {
                    anchors.fill: parent
                    radius: card.radius
                    color: tile.Material.rippleColor
                    visible: tile.hovered || tile.down
                }
            }
        }
        Label {
            id: nameLabel

            anchors.bottom: parent.bottom
            width: tile.width
            height: Math.max(tile.height * 0.2, implicitHeight)
            topPadding: 2
            text: tile.name
            textFormat: Text.PlainText
            color: Theme.onCard
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }

    // Inside the tile, so that neither the card nor the grid's edge hides any side of it.
    Rectangle {
        objectName: "tileFocusRing"
        anchors.fill: parent
        z: 2
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: Theme.primary
        visible: tile.focused
    }
}
