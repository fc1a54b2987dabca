import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere

ScreenFrame {
    id: page

    readonly property WelcomePageState state_: screen as WelcomePageState

    title: "Welcome"
    actionLabel: "Login"
    onAction: page.state_?.login()

    // A sign-in open in the browser, in the same place as a failure would be said.
    RowLayout {
        objectName: "waitingLine"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 40
        visible: page.state_?.isWaiting ?? false

        Label {
            Layout.fillWidth: true
            objectName: "waitingText"
            text: page.state_?.waitingText ?? ""
            elide: Label.ElideRight
            verticalAlignment: Qt.AlignVCenter
        }
        Button {
            objectName: "cancelButton"
            text: "Cancel"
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
