import QtQuick
import QtQuick.Controls
import Quillmere

ScreenFrame {
    id: page

    readonly property AppListPageState state_: screen as AppListPageState

    title: "Select App"
    actionLabel: "Logout"
    onAction: screen?.logout()

    Item {
        id: box

        readonly property real cellWidth: (width - 2 * 20 - 4 * 20) / 5

        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(1080, parent.width)
        height: parent.height

        GridView {
            objectName: "appGrid"
            anchors.fill: parent
            anchors.margins: 20
            anchors.rightMargin: 0
            cellWidth: box.cellWidth + 20
            cellHeight: box.cellWidth / 1.5 + 20
            clip: true
            model: page.state_?.apps ?? []

            delegate: AppTile {
                required property int index
                required property var modelData

                width: box.cellWidth
                height: box.cellWidth / 1.5
                name: modelData.name
                iconSource: modelData.icon
                hasIconUrl: modelData.hasIconUrl
                onClicked: page.state_?.open(index)
            }
        }
    }
}
