import QtQuick
import QtQuick.Controls
import Quillmere

ScreenFrame {
    id: page

    readonly property AwsRoleListPageState state_: screen as AwsRoleListPageState

    title: "Select Role"
    actionLabel: "Logout"
    onAction: screen?.logout()

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(1080, parent.width)
        height: parent.height

        Row {
            id: durationRow

            leftPadding: 20
            topPadding: 10
            spacing: 10

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "duration seconds"
            }
            OutlinedField {
                objectName: "durationField"
                width: 200
                height: 50
                label: "duration seconds"
                hint: "default is 3600"
                text: page.state_?.durationField ?? ""
                onTextEdited: if (page.state_) page.state_.durationField = text
            }
        }

        ListView {
            objectName: "roleList"
            width: parent.width
            height: parent.height - durationRow.height
            clip: true
            model: page.state_?.roleArns ?? []

            delegate: ItemDelegate {
                required property int index
                required property string modelData

                width: ListView.view.width
                onClicked: page.state_?.open(index)

                contentItem: Column {
                    Label {
                        text: modelData
                        font.pixelSize: 16
                    }
                    Label {
                        text: modelData
                        opacity: 0.7
                    }
                }
            }
        }
    }
}
