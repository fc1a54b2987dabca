import QtQuick
import QtQuick.Controls
import Quillmere

ScreenFrame {
    id: page

    readonly property WelcomePageState state_: screen as WelcomePageState

    title: qsTr("Welcome")
    actionLabel: qsTr("Login")
    onAction: page.state_?.login()

    // A sign-in open in the browser, in the same place as a failure would be said.
    Item {
        objectName: "waitingLine"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 40
        visible: page.state_?.isWaiting ?? false

        Label {
            anchors.left: parent.left
            anchors.right: cancelButton.left
            anchors.verticalCenter: parent.verticalCenter
            objectName: "waitingText"
            text: page.state_?.waitingText ?? ""
            elide: Label.ElideRight
        }
        Button {
            id: cancelButton

            objectName: "cancelButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Cancel")
            flat: true
            onClicked: page.state_?.cancel()

            FocusRing { radius: 4 }
        }
    }

    // A missing picture leaves the body empty.
    Image {
        objectName: "picture"
        anchors.centerIn: parent
        source: "qrc:/Quillmere/assets/eraser.png"
    }
}
