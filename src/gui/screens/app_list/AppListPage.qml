import QtQuick
import QtQuick.Controls
import Quillmere
import "../../controls/page_keys.js" as PageKeys

ScreenFrame {
    id: page

    readonly property AppListPageState state_: screen as AppListPageState

    function focusFilter() {
        if (!loading)
            filterField.forceActiveFocus()
    }
    // The entry at this place, else the one above, else the filter.
    function focusRecent(index) {
        if (recentColumn.visible && recents.count > 0)
            recents.itemAt(Math.min(index, recents.count - 1)).forceActiveFocus()
        else
            filterField.forceActiveFocus()
    }

    title: qsTr("AWS applications")
    onBodyShown: focusFilter()
    StackView.onActivated: focusFilter()

    // The wheel turns the grid wherever the pointer is, not only over its column.
    WheelHandler {
        onWheel: (event) => grid.scrollBy(event)
    }

    Item {
        id: box

        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(1480, parent.width)
        height: parent.height

        OutlinedField {
            id: filterField

            objectName: "appFilter"
            x: 20
            y: 10
            width: 300
            height: 50
            label: qsTr("Filter")
            hint: qsTr("application name")
            text: page.state_?.filter ?? ""
            onTextEdited: if (page.state_) page.state_.filter = text
            // Into the tiles the filter lets through, never onto a recent role.
            Keys.onDownPressed: grid.enter()
            Keys.onTabPressed: event => {
                if (recentColumn.visible && recents.count > 0)
                    recents.itemAt(0).forceActiveFocus()
                else
                    event.accepted = false
            }
        }

        // The roles applied last, one press from their credentials; Delete or × removes one.
        // Reached by Tab from the filter or Up from the first row of tiles; hidden while a
        // filter is typed.
        Column {
            id: recentColumn

            objectName: "recentRoles"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: filterField.bottom
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.topMargin: 10
            visible: page.state_?.showsRecentRoles ?? false

            Label {
                text: qsTr("Recent roles")
                color: Theme.primary
                font.bold: true
            }
            Repeater {
                id: recents

                model: page.state_?.recentRoles ?? null

                delegate: ItemDelegate {
                    id: recent

                    required property int index
                    required property string title
                    required property string detail

                    objectName: "recentRole"
                    Accessible.name: qsTr("%1, %2").arg(title).arg(detail)
                    // Its text starts where the heading and the tiles start.
                    x: -leftPadding
                    width: recentColumn.width + leftPadding
                    hoverEnabled: true
                    highlighted: activeFocus
                    rightPadding: forget.width + openConsole.width + 8
                    onClicked: page.state_?.openRecent(index)
                    // Shift+Enter opens its console instead.
                    function press(event) {
                        if (event.modifiers & Qt.ShiftModifier)
                            page.state_?.openRecentConsole(index)
                        else
                            page.state_?.openRecent(index)
                    }
                    Keys.onReturnPressed: (event) => press(event)
                    Keys.onEnterPressed: (event) => press(event)
                    Keys.onDeletePressed: {
                        // Removing the entry ends this delegate: what follows uses locals only.
                        const screen = page
                        const place = index
                        screen.state_?.forgetRecent(place)
                        screen.focusRecent(place)
                    }
                    Keys.onUpPressed: index > 0 ? recents.itemAt(index - 1).forceActiveFocus()
                                                : filterField.forceActiveFocus()
                    Keys.onTabPressed: index + 1 < recents.count
                                       ? recents.itemAt(index + 1).forceActiveFocus()
                                       : grid.enter()
                    Keys.onDownPressed: index + 1 < recents.count
                                        ? recents.itemAt(index + 1).forceActiveFocus()
                                        : grid.enter()

                    contentItem: Column {
                        ElidedLabel {
                            width: parent.width
                            text: recent.title
                        }
                        ElidedLabel {
                            width: parent.width
                            text: recent.detail
                            color: Theme.onSurfaceVariant
                        }
                    }

                    ToolButton {
                        id: openConsole

                        objectName: "openRecentConsole"
                        anchors.right: forget.left
                        anchors.verticalCenter: parent.verticalCenter
                        focusPolicy: Qt.NoFocus
                        text: qsTr("Open console")
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Open the AWS console for this role in your browser (Shift+Enter)")
                        onClicked: page.state_?.openRecentConsole(recent.index)
                    }

                    ToolButton {
                        id: forget

                        objectName: "forgetRecent"
                        Accessible.name: qsTr("Remove %1 from recent roles").arg(recent.title)
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        focusPolicy: Qt.NoFocus
                        text: "\u00d7"
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Remove from recent roles")
                        onClicked: page.state_?.forgetRecent(recent.index)
                    }
                }
            }
        }

        GridView {
            id: grid

            // As many columns as cells of at least 200 fit; the cells share what is left.
            readonly property int columns: Math.max(1, Math.floor(width / 200))
            readonly property real tileWidth: cellWidth - 20

            // Keyboard focus comes into the grid on its current tile, the first one at first.
            function enter() {
                if (count === 0)
                    return
                if (currentIndex < 0)
                    currentIndex = 0
                forceActiveFocus()
            }
            function scrollBy(event) {
                const delta = event.pixelDelta.y !== 0 ? event.pixelDelta.y
                                                       : event.angleDelta.y / 120 * cellHeight / 2
                const bottom = Math.max(originY, originY + contentHeight - height)
                contentY = Math.min(bottom, Math.max(originY, contentY - delta))
            }

            objectName: "appGrid"
            // Tab reaches the tiles, on the current one.
            activeFocusOnTab: true
            onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Applications")
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: recentColumn.visible ? recentColumn.bottom : filterField.bottom
            anchors.bottom: parent.bottom
            anchors.margins: 20
            anchors.rightMargin: 0
            cellWidth: Math.floor(width / columns)
            cellHeight: Math.round(tileWidth / 1.5) + 20
            clip: true
            keyNavigationEnabled: true
            // At the current tile at once, however far it is.
            highlightMoveDuration: 0
            model: page.state_?.rows ?? null
            ScrollBar.vertical: ScrollBar {}

            Keys.onReturnPressed: page.state_?.open(currentIndex)
            Keys.onEnterPressed: page.state_?.open(currentIndex)
            Keys.onPressed: event => {
                const rows = Math.max(1, Math.floor(height / cellHeight))
                const to = PageKeys.target(event.key, currentIndex, count, rows * columns)
                if (to < 0)
                    return
                currentIndex = to
                event.accepted = true
            }
            Keys.onUpPressed: {
                if (currentIndex >= columns)
                    moveCurrentIndexUp()
                else if (recentColumn.visible && recents.count > 0)
                    recents.itemAt(recents.count - 1).forceActiveFocus()
                else
                    filterField.forceActiveFocus()
            }

            delegate: AppTile {
                required property int index
                required property var model

                width: grid.tileWidth
                height: grid.cellHeight - 20
                name: model.name
                initial: model.initial
                iconSource: model.icon
                focused: GridView.isCurrentItem && grid.activeFocus
                onClicked: page.state_?.open(index)
            }
        }

        Label {
            objectName: "noMatch"
            anchors.centerIn: grid
            text: page.state_?.noMatch ?? ""
            visible: text !== ""
        }
    }
}
