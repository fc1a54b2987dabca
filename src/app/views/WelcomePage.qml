import QtQuick
import Quillmere

ScreenFrame {
    title: "Welcome"
    actionLabel: "Login"
    onAction: (screen as WelcomePageState)?.login()

    // A missing picture leaves the body empty.
    Image {
        objectName: "picture"
        anchors.centerIn: parent
        source: "qrc:/Quillmere/assets/eraser.png"
    }
}
