import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillmere

// The frame every screen shares: title bar (with the account menu once signed in), centred
// body or the loading indicator, a line for a failure or a long wait, and a floating action
// button where the screen has one. Its screen may already be gone while it slides out.
Page {
    id: frame

    property ScreenState screen
    // The floating action button's label; none: no button.
    property string actionLabel
    readonly property bool loading: frame.screen?.isLoading ?? false
    default property alias content: body.data

    signal action
    // The content is back after a load (the first one, or Retry's): the screen puts the
    // keyboard where it belongs.
    signal bodyShown

    // With its ring, but without the tooltip that Tab or the pointer brings.
    function focusAction() {
        actionButton.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    header: ToolBar {
        objectName: "titleBar"
        implicitHeight: 56
        // Dark text on the light bar: Material would pick light text for our dark primary.
        Material.foreground: Theme.onSurface

        background: Rectangle {
            color: Theme.inversePrimary

            Behavior on color {
                ColorAnimation { duration: Theme.animationDuration }
            }
        }

        // Each control the first screen does not show is made from a file of its own, only when
        // needed, so that the first frame waits for none of them or their types.
        Loader {
            id: backControl

            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            active: frame.screen?.hasScreenBelow ?? false
            source: "BackButton.qml"
            onLoaded: item.screenState = Qt.binding(() => frame.screen)
        }
        ElidedLabel {
            objectName: "screenTitle"
            anchors.left: backControl.active ? backControl.right : parent.left
            anchors.right: accountControl.active ? accountControl.left : parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: accountControl.active ? 4 : 16
            anchors.verticalCenter: parent.verticalCenter
            text: frame.title
            font.pixelSize: 20
            Accessible.role: Accessible.Heading
        }
        // Made only once someone is signed in, from a file the first screen never compiles, so
        // that Welcome's first frame waits for neither the button nor its menu.
        Loader {
            id: accountControl

            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            active: (frame.screen?.signedInUser ?? null) !== null
            source: "AccountButton.qml"
            onLoaded: {
                item.user = Qt.binding(() => frame.screen?.signedInUser ?? null)
                item.bar = parent
            }
        }
        Connections {
            target: accountControl.item

            function onLogout() {
                frame.screen?.logout()
            }
        }
    }

    // What went wrong or what a long wait waits for, in the screen's own space; the body
    // keeps its place below it. Each line is made only when it has something to say, so that
    // the first screen comes up sooner.
    Column {
        id: notices

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 20
        anchors.rightMargin: 20

        Loader {
            objectName: "failureLine"
            width: parent.width
            visible: active
            active: (frame.screen?.failure ?? "") !== ""

            source: "FailureLine.qml"
            onLoaded: item.screenState = Qt.binding(() => frame.screen)
        }

        Loader {
            objectName: "waitingLine"
            width: parent.width
            visible: active
            active: (frame.screen?.waitingFor ?? "") !== ""

            source: "WaitingLine.qml"
            onLoaded: item.screenState = Qt.binding(() => frame.screen)
        }
    }

    Item {
        id: body

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: notices.bottom
        anchors.bottom: parent.bottom
        visible: !frame.loading
        onVisibleChanged: if (visible) frame.bodyShown()
    }

    Loader {
        anchors.centerIn: parent
        active: frame.loading
        source: "LoadingIndicator.qml"
    }

    ActionButton {
        id: actionButton

        objectName: "actionButton"
        visible: frame.actionLabel !== ""
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        text: frame.actionLabel
        ToolTip.visible: hovered || (visualFocus && focusReason !== Qt.ShortcutFocusReason)
        ToolTip.text: text
        onClicked: frame.action()

        FocusRing { radius: width / 2 }
    }

    // The keyboard's way to the back control, only while there is one on the shown screen.
    Shortcut {
        sequences: [StandardKey.Back, "Escape"]
        enabled: (frame.screen?.hasScreenBelow ?? false) && frame.StackView.status === StackView.Active
        onActivated: frame.screen?.goBack()
    }
}
