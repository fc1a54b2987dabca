import QtQuick
import QtQuick.Controls
import Quillmere

ScreenFrame {
    id: page

    readonly property WelcomePageState state_: screen as WelcomePageState

    title: qsTr("Welcome")
    actionLabel: qsTr("Login")
    onAction: page.state_?.login()
    // Enter signs in from the start.
    StackView.onActivated: focusAction()

    Label {
        id: purpose

        objectName: "purpose"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        text: qsTr("Sign in through your browser to get temporary AWS credentials for your roles")
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    // A missing picture leaves the body empty. Centred below the line, scaled down only where
    // the window is too small for it.
    Image {
        objectName: "picture"
        readonly property real spaceTop: purpose.y + purpose.height

        // On whole pixels, so that the picture is drawn sharp.
        x: Math.round((parent.width - width) / 2)
        y: Math.round(spaceTop + (parent.height - spaceTop - height) / 2)
        width: Math.min(implicitWidth, parent.width - 40)
        height: Math.max(0, Math.min(implicitHeight, parent.height - spaceTop - 40))
        fillMode: Image.PreserveAspectFit
        source: "image://bundled/eraser"
    }
}
