import QtQuick
import QtQuick.Controls
import Quillmere

// What went wrong on the screen, with Retry where trying again can help.
Item {
    // The frame's, given once the line is made; gone while its frame slides out.
    property ScreenState screenState

    height: Math.max(40, failureText.implicitHeight + 8)

    Label {
        id: failureText

        objectName: "failureText"
        anchors.left: parent.left
        anchors.right: retryButton.visible ? retryButton.left : parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: screenState?.failure ?? ""
        textFormat: Text.PlainText
        color: Theme.error
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Label.ElideRight
    }
    Button {
        id: retryButton

        objectName: "retryButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: screenState?.canRetry ?? false
        text: qsTr("Retry")
        flat: true
        onClicked: screenState?.retry()

        FocusRing { radius: 4 }
    }
}
