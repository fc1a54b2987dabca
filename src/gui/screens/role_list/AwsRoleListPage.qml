import QtQuick
import QtQuick.Controls
import Quillmere
import "../../controls/page_keys.js" as PageKeys

ScreenFrame {
    id: page

    readonly property AwsRoleListPageState state_: screen as AwsRoleListPageState

    function focusFilter() {
        if (!loading)
            filterField.forceActiveFocus()
    }

    title: state_?.title ?? qsTr("Roles")
    onBodyShown: focusFilter()
    StackView.onActivated: focusFilter()

    // What "Add profiles for these roles" would write, written only on Add; Cancel has the
    // keyboard.
    Dialog {
        id: profilesDialog

        objectName: "profilesDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(560, parent.width - 40)
        modal: true
        title: qsTr("Profiles in the AWS config file")
        onOpened: cancelProfilesButton.forceActiveFocus()
        onAccepted: page.state_?.profiles.confirm()

        Label {
            width: parent.width
            text: {
                const offer = page.state_?.profiles
                if (!offer)
                    return ""
                return offer.question + (offer.names.length ? "\n\n" + offer.names.join("\n") : "")
            }
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            Button {
                objectName: "confirmProfiles"
                text: qsTr("Add")
                flat: true
                enabled: page.state_?.profiles.canConfirm ?? false
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                FocusRing { radius: 4 }
            }
            Button {
                id: cancelProfilesButton

                objectName: "cancelProfiles"
                text: qsTr("Cancel")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                FocusRing { radius: 4 }
            }
        }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(1080, parent.width)
        height: parent.height

        Row {
            id: durationRow

            leftPadding: 20
            topPadding: 10
            spacing: 10

            OutlinedField {
                id: durationField

                objectName: "durationField"
                width: 200
                height: 50
                label: qsTr("duration seconds")
                hint: page.state_?.durationHint ?? ""
                text: page.state_?.durationField ?? ""
                onTextEdited: if (page.state_) page.state_.durationField = text
                Keys.onDownPressed: filterField.forceActiveFocus()
            }
            Label {
                objectName: "durationProblem"
                anchors.verticalCenter: parent.verticalCenter
                text: page.state_?.durationProblem ?? ""
                color: Theme.error
            }
        }

        Item {
            id: filterRow

            width: parent.width
            height: 60

            OutlinedField {
                id: filterField

                objectName: "roleFilter"
                x: 20
                y: 10
                // Narrower where the window is, so that it stays clear of the button beside it.
                width: Math.min(300, addProfilesButton.x - x - 10)
                height: 50
                label: qsTr("Filter")
                hint: qsTr("role, account id or name")
                text: page.state_?.filter ?? ""
                onTextEdited: if (page.state_) page.state_.filter = text
                Keys.onDownPressed: list.enter()
                Keys.onUpPressed: durationField.forceActiveFocus()
            }
            Button {
                id: addProfilesButton

                objectName: "addProfiles"
                anchors.right: parent.right
                anchors.rightMargin: 20
                y: 10
                flat: true
                enabled: !page.loading && !(page.state_?.profiles.writing ?? true)
                text: qsTr("Add profiles for these roles")
                onClicked: {
                    page.state_.profiles.ask()
                    profilesDialog.open()
                }
                FocusRing { radius: 4 }
            }
            ElidedLabel {
                objectName: "profilesOutcome"
                anchors.right: addProfilesButton.left
                anchors.rightMargin: 10
                anchors.verticalCenter: addProfilesButton.verticalCenter
                text: page.state_?.profiles.outcome ?? ""
                elide: Text.ElideLeft
                width: Math.max(0, addProfilesButton.x - filterField.x - filterField.width - 30)
                horizontalAlignment: Text.AlignRight
            }
        }

        ListView {
            id: list

            // Keyboard focus comes into the list on its current row, the first one at first.
            function enter() {
                if (count === 0)
                    return
                if (currentIndex < 0)
                    currentIndex = 0
                forceActiveFocus()
            }

            objectName: "roleList"
            // Tab reaches the rows, on the current one.
            activeFocusOnTab: true
            onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Roles")
            width: parent.width
            height: parent.height - durationRow.height - filterRow.height
            clip: true
            keyNavigationEnabled: true
            // The view stands on the current row at once, however far it is: at the default
            // speed End took most of a minute to cross 500 rows.
            highlightMoveDuration: 0
            highlightMoveVelocity: -1
            model: page.state_?.rows ?? null
            ScrollBar.vertical: ScrollBar {}

            Keys.onReturnPressed: page.state_?.open(currentIndex)
            Keys.onEnterPressed: page.state_?.open(currentIndex)
            Keys.onPressed: event => {
                const rowHeight = currentItem ? currentItem.height : 48
                const rows = Math.max(1, Math.floor(height / rowHeight) - 1)
                const to = PageKeys.target(event.key, currentIndex, count, rows)
                if (to < 0)
                    return
                currentIndex = to
                event.accepted = true
            }
            Keys.onUpPressed: {
                if (currentIndex > 0)
                    decrementCurrentIndex()
                else
                    filterField.forceActiveFocus()
            }

            Label {
                objectName: "noMatch"
                anchors.centerIn: parent
                text: page.state_?.noMatch ?? ""
                visible: text !== ""
            }

            // Each account's heading above the first of its rows the filter lets through.
            section.property: "account"
            section.delegate: ElidedLabel {
                required property string section

                objectName: "accountHeading"
                width: ListView.view.width
                leftPadding: 20
                rightPadding: 20
                topPadding: 12
                bottomPadding: 4
                text: section
                color: Theme.primary
                font.bold: true
                Accessible.role: Accessible.Heading
            }

            delegate: ItemDelegate {
                id: row

                required property int index
                required property string title
                required property string arn
                required property string account

                objectName: "roleRow"
                Accessible.name: qsTr("%1, %2").arg(title).arg(account)
                Accessible.description: arn
                width: ListView.view.width
                // The texts start where the headings and the fields start.
                leftPadding: 20
                rightPadding: 20
                focusPolicy: Qt.NoFocus
                hoverEnabled: true
                enabled: (page.state_?.durationProblem ?? "") === ""
                highlighted: ListView.isCurrentItem && list.activeFocus

                // The keyboard's row is marked apart from the one the pointer rests on, so
                // that Enter opens the row the eye is on.
                Rectangle {
                    objectName: "rowFocusRing"
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    z: 2
                    radius: 4
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.primary
                    visible: row.highlighted
                }
                onClicked: {
                    list.currentIndex = index
                    page.state_?.open(index)
                }

                // Readable also while a bad duration holds the rows: only the title dims. Its
                // height is known as the row is made (a Column learns it only when laid out),
                // so that the view, scrolling to a row made far away, stands on all of it.
                contentItem: Item {
                    implicitHeight: titleLine.implicitHeight + arnLine.implicitHeight

                    ElidedLabel {
                        id: titleLine

                        width: parent.width
                        text: row.title
                        color: row.enabled ? Theme.onSurface : Theme.onSurfaceVariant
                        font.pixelSize: 16
                    }
                    ElidedLabel {
                        id: arnLine

                        y: titleLine.implicitHeight
                        width: parent.width
                        text: row.arn
                        color: Theme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
