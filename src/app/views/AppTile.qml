import QtQuick
import QtQuick.Controls
import Quillmere

// One application: a flat white button with the icon on a card and the name below it.
AbstractButton {
    id: tile

    objectName: "appTile"
    property string name
    property string iconSource
    property bool hasIconUrl
    // The keyboard is on this tile.
    property bool focused

    padding: 0
    focusPolicy: Qt.NoFocus
    ToolTip.visible: (hovered || focused) && nameLabel.truncated
    ToolTip.text: name
    ToolTip.delay: focused ? 0 : 500

    background: Rectangle {
        color: tile.down ? "#f2f2f2" : "white"
        border.width: tile.focused ? 2 : 0
        border.color: Theme.primary
    }

    contentItem: Column {
        Item {
            width: tile.width
            height: tile.height * 0.8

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
                color: "white"

                Image {
                    anchors.centerIn: parent
                    visible: tile.iconSource !== ""
                    source: tile.iconSource
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                    width: Math.min(implicitWidth, card.width)
                    height: Math.min(implicitHeight, card.height)
                }
                Item {
                    anchors.centerIn: parent
                    visible: !tile.hasIconUrl
                    width: 50
                    height: 50
                }
            }
        }
        Label {
            id: nameLabel

            width: tile.width
            height: tile.height * 0.2
            text: tile.name
            color: "black"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }
}
