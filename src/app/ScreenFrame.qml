import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillmere

// The frame every screen shares: title bar, centred body or the loading indicator, and one
// floating action button. Its screen may already be gone while it slides out.
Page {
    id: frame

    property ScreenState screen
    property string actionLabel
    readonly property bool loading: frame.screen?.isLoading ?? false
    default property alias content: body.data

    signal action

    header: ToolBar {
        objectName: "titleBar"
        implicitHeight: 56

        background: Rectangle {
            color: Theme.inversePrimary

            Behavior on color {
                ColorAnimation { duration: Theme.animationDuration }
            }
        }

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                visible: frame.screen?.hasScreenBelow ?? false
                text: "\u2190"
                font.pixelSize: 22
                onClicked: frame.screen?.goBack()
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                text: frame.title
                font.pixelSize: 20
                elide: Label.ElideRight
                verticalAlignment: Qt.AlignVCenter
            }
        }
    }

    Item {
        id: body

        anchors.fill: parent
        visible: !frame.loading
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: frame.loading
        visible: running
    }

    RoundButton {
        objectName: "actionButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        padding: 0
        highlighted: true
        text: frame.actionLabel
        font.pixelSize: 12
        font.capitalization: Font.MixedCase
        ToolTip.visible: hovered
        ToolTip.text: text
        onClicked: frame.action()
    }
}
