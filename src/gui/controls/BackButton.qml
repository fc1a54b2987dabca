import QtQuick
import QtQuick.Controls
import Quillmere

// The way back to the screen below.
ToolButton {
    // The frame's, given once the button is made; gone while its frame slides out.
    property ScreenState screenState

    objectName: "backButton"
    text: "\u2190"
    font.pixelSize: 22
    Accessible.name: qsTr("Back")
    onClicked: screenState?.goBack()

    FocusRing { radius: 4 }
}
