import QtQuick
import QtQuick.Controls

// One application: a flat white button with the icon on a card and the name below it.
AbstractButton {
    id: tile

    objectName: "appTile"
    property string name
    property string iconSource
    property bool hasIconUrl

    padding: 0

    background: Rectangle {
        color: tile.down ? "#f2f2f2" : "white"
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
