import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere

ScreenFrame {
    id: page

    readonly property AwsAssumeRolePageState state_: screen as AwsAssumeRolePageState
    // What the window's title says while it is minimised.
    readonly property string minimisedTitle: state_?.countdown ?? ""
    // A pointer resting where the previous screen was clicked opens no tooltip: only one that
    // has moved since this screen appeared.
    property point firstPointer: Qt.point(-1, -1)
    property bool pointerMoved: false

    title: "AWS Assume Role"
    // The keyboard starts where the work is: the profile name.
    StackView.onActivated: profileField.forceActiveFocus()
    actionLabel: "Logout"
    onAction: screen?.logout()

    HoverHandler {
        onPointChanged: {
            if (page.firstPointer.x < 0)
                page.firstPointer = point.scenePosition
            else if (point.scenePosition !== page.firstPointer)
                page.pointerMoved = true
        }
    }

    // A visible focus for what the keyboard reaches.
    component FocusFrame: Rectangle {
        property Item target

        anchors.fill: target
        anchors.margins: -2
        visible: target.activeFocus
        color: "transparent"
        border.width: 2
        border.color: Theme.primary
        radius: 3
    }

    component CredentialRow: Item {
        id: row

        property string label
        property string value
        property int field: -1

        implicitHeight: rowLayout.implicitHeight
        activeFocusOnTab: row.field >= 0
        Keys.onPressed: (event) => {
            if (row.field >= 0 && event.matches(StandardKey.Copy)) {
                page.state_?.copy(row.field)
                event.accepted = true
            }
        }

        FocusFrame { target: row }

        RowLayout {
            id: rowLayout

            anchors.fill: parent
            spacing: 0

            Label {
                Layout.preferredWidth: 200
                text: row.label
            }
            Label {
                Layout.fillWidth: true
                text: row.value
                elide: Text.ElideRight

                HoverHandler { id: hover }
                ToolTip.visible: row.field >= 0 && row.value !== "" && hover.hovered
                                 && page.pointerMoved
                ToolTip.delay: 500
                ToolTip.text: row.value
            }
            Button {
                visible: row.field >= 0
                enabled: page.state_?.hasCredentials ?? false
                focusPolicy: Qt.NoFocus
                flat: true
                text: "Copy"
                onClicked: page.state_?.copy(row.field)
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 0

        ColumnLayout {
            Layout.preferredWidth: Math.max(1080 - 40, parent.width)
            Layout.preferredHeight: 100
            // Its rows fill the block, not the block the page.
            Layout.fillHeight: false
            spacing: 0

            CredentialRow {
                objectName: "accessKeyRow"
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
            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                CredentialRow {
                    Layout.fillWidth: true
                    label: "Expiration"
                    value: page.state_?.hasCredentials
                           ? page.state_.localExpiration + "   " + page.state_.expiration : ""
                }
                Label {
                    objectName: "countdown"
                    text: page.state_?.countdown ?? ""
                    color: page.state_?.expiryWarning ? Theme.error : Theme.onSurface
                    font.bold: page.state_?.expiryWarning ?? false
                }
            }
        }

        MenuSeparator { Layout.fillWidth: true }

        RowLayout {
            Layout.preferredHeight: 60
            spacing: 10

            OutlinedField {
                id: profileField

                objectName: "profileField"
                focus: true
                Layout.preferredWidth: 200
                label: "Profile"
                hint: "Input profile name"
                text: page.state_?.profileField ?? ""
                onTextEdited: if (page.state_) page.state_.profileField = text
                onAccepted: page.state_?.apply()
            }
            Button {
                id: applyButton

                text: "Apply"
                onClicked: page.state_?.apply()
                FocusFrame { target: applyButton }
            }
            Button {
                id: renewButton

                objectName: "renewButton"
                text: "Renew"
                enabled: (page.state_?.hasCredentials ?? false) && !page.state_.isFetching
                onClicked: page.state_?.renew()
                FocusFrame { target: renewButton }
            }
            Switch {
                id: keepFreshSwitch

                objectName: "keepFreshSwitch"
                text: "Keep fresh"
                checked: page.state_?.keepFresh ?? false
                onToggled: if (page.state_) page.state_.keepFresh = checked
                FocusFrame { target: keepFreshSwitch }
            }
            Label {
                objectName: "applyOutcome"
                text: page.state_?.waitingFor || page.state_?.applyOutcome || ""
                elide: Text.ElideRight
                Layout.maximumWidth: 600
            }
        }

        MenuSeparator { Layout.fillWidth: true }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Switch {
                id: showSecretsSwitch

                objectName: "showSecretsSwitch"
                text: "Show secrets"
                checked: page.state_?.showSecrets ?? false
                onToggled: if (page.state_) page.state_.showSecrets = checked
                FocusFrame { target: showSecretsSwitch }
            }
            Item { Layout.fillWidth: true }
            ComboBox {
                id: shellChoice

                objectName: "shellChoice"
                Layout.preferredWidth: 150
                model: page.state_?.shellNames ?? []
                currentIndex: page.state_?.shellIndex ?? 0
                onActivated: (index) => { if (page.state_) page.state_.shellIndex = index }
                FocusFrame { target: shellChoice }
            }
            Button {
                id: copyEnvironmentButton

                text: "Copy as environment"
                enabled: page.state_?.hasCredentials ?? false
                onClicked: page.state_?.copyAsEnvironment()
                FocusFrame { target: copyEnvironmentButton }
            }
            Button {
                id: copyJsonButton

                text: "Copy as JSON"
                enabled: page.state_?.hasCredentials ?? false
                onClicked: page.state_?.copyAsJson()
                FocusFrame { target: copyJsonButton }
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            Label {
                objectName: "fileText"
                text: page.state_?.fileText ?? ""
                font: Qt.application.font
                textFormat: Text.PlainText
            }
        }
    }
}
