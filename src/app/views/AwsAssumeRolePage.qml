import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere

ScreenFrame {
    id: page

    readonly property AwsAssumeRolePageState state_: screen as AwsAssumeRolePageState

    title: "AWS Assume Role"
    actionLabel: "Logout"
    onAction: screen?.logout()

    component CredentialRow: RowLayout {
        id: row

        property string label
        property string value
        property int field: -1

        spacing: 0

        Label {
            Layout.preferredWidth: 200
            text: row.label
        }
        Label {
            id: valueLabel

            Layout.fillWidth: true
            text: row.value
            elide: Text.ElideRight

            HoverHandler { id: hover }
            ToolTip.visible: row.field >= 0 && hover.hovered && row.value !== ""
            ToolTip.text: row.value
        }
        Button {
            visible: row.field >= 0
            flat: true
            text: "Copy"
            onClicked: page.state_?.copy(row.field)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 0

        ColumnLayout {
            Layout.preferredWidth: Math.max(1080 - 40, parent.width)
            Layout.preferredHeight: 100
            spacing: 0

            CredentialRow {
                Layout.fillWidth: true
                Layout.fillHeight: true
                label: "Access Key ID"
                value: page.state_?.accessKeyId ?? ""
                field: AwsAssumeRolePageState.AccessKeyId
            }
            CredentialRow {
                Layout.fillWidth: true
                Layout.fillHeight: true
                label: "Secret Access Key"
                value: page.state_?.secretAccessKey ?? ""
                field: AwsAssumeRolePageState.SecretAccessKey
            }
            CredentialRow {
                Layout.fillWidth: true
                Layout.fillHeight: true
                label: "Session Token"
                value: page.state_?.sessionToken ?? ""
                field: AwsAssumeRolePageState.SessionToken
            }
            CredentialRow {
                Layout.fillWidth: true
                Layout.fillHeight: true
                label: "Expiration"
                value: page.state_?.expiration ?? ""
            }
        }

        MenuSeparator { Layout.fillWidth: true }

        RowLayout {
            Layout.preferredHeight: 60
            spacing: 10

            OutlinedField {
                objectName: "profileField"
                Layout.preferredWidth: 200
                label: "Profile"
                hint: "Input profile name"
                text: page.state_?.profileField ?? ""
                onTextEdited: if (page.state_) page.state_.profileField = text
            }
            Button {
                text: "Apply"
                onClicked: page.state_?.apply()
            }
            Label {
                objectName: "applyOutcome"
                text: page.state_?.applyOutcome ?? ""
                elide: Text.ElideRight
                Layout.maximumWidth: 700
            }
        }

        MenuSeparator { Layout.fillWidth: true }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            Label {
                text: page.state_?.fileText ?? ""
                font: Qt.application.font
                textFormat: Text.PlainText
            }
        }
    }
}
