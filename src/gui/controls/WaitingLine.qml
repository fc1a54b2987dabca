import QtQuick
import QtQuick.Controls
import Quillmere

// What a long wait waits for, and the way out of it.
Item {
    // The frame's, given once the line is made; gone while its frame slides out.
    property ScreenState screenState

    height: 40

    ElidedLabel {
        objectName: "waitingText"
        anchors.left: parent.left
        anchors.right: cancelButton.left
        anchors.verticalCenter: parent.verticalCenter
        text: screenState?.waitingFor ?? ""
    }
    Button {
        id: cancelButton

        objectName: "cancelButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Cancel")
        flat: true
        onClicked: screenState?.cancelWait()

        FocusRing { radius: 4 }
    }
}
