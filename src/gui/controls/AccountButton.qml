import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The title bar's way to the account: a menu that names who is signed in, with Logout. From
// the keyboard, Enter or Space opens it, the arrows and Enter choose, Escape closes it.
ToolButton {
    id: button

    // Given by the frame once the button is made: who, and the title bar the menu opens below.
    property SignedInUser user
    property Item bar

    signal logout

    objectName: "accountButton"
    Accessible.name: qsTr("Account")
    Accessible.description: button.user?.line ?? ""
    ToolTip.visible: hovered && !menu.visible
    ToolTip.delay: 500
    ToolTip.text: button.user?.line ?? ""
    onClicked: {
        menu.openedByKeyboard = button.visualFocus
        menu.open()
    }

    // A head and shoulders cut out of a disc in the title bar's text colour, at the centre of
    // whatever room the button gives.
    contentItem: Item {
        implicitWidth: 26
        implicitHeight: 26

        Rectangle {
            anchors.centerIn: parent
            width: 26
            height: 26
            radius: 13
            color: button.Material.foreground
            clip: true

            Rectangle {
                x: 9
                y: 5
                width: 8
                height: 8
                radius: 4
                color: Theme.inversePrimary
            }
            Rectangle {
                x: 5
                y: 15
                width: 16
                height: 16
                radius: 8
                color: Theme.inversePrimary
            }
        }
    }

    FocusRing { radius: 4 }

    Menu {
        id: menu

        property bool openedByKeyboard: false

        objectName: "accountMenu"
        // Below the title bar, its right edge on the button's: the window keeps it inside.
        x: button.width - width
        y: button.bar ? button.mapFromItem(button.bar, 0, button.bar.height).y : button.height
        // As wide as the name, within the window; a longer one is elided.
        width: Math.min(Math.max(220, signedInAs.implicitWidth), button.Window.width - 16)
        // Nothing behind it answers the keyboard while it is open: Escape closes only the menu.
        modal: true
        dim: false
        // The keyboard comes back to the button, with its ring when it left from there.
        onClosed: {
            if (!button.visible)
                return
            button.forceActiveFocus()
            if (openedByKeyboard)
                button.focusReason = Qt.TabFocusReason
        }

        // Not an item: the arrows pass it by.
        ElidedLabel {
            id: signedInAs

            objectName: "signedInAs"
            leftPadding: 16
            rightPadding: 16
            topPadding: 8
            bottomPadding: 8
            text: button.user?.line ?? ""
            color: Theme.onSurfaceVariant
        }
        MenuSeparator {}
        MenuItem {
            id: logoutItem

            objectName: "logoutItem"
            text: qsTr("Logout")
            // As Space does: the style's item answers only that.
            Keys.onReturnPressed: logoutItem.triggered()
            Keys.onEnterPressed: logoutItem.triggered()
            onTriggered: button.logout()
        }
    }
}
