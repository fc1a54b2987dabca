import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere

ScreenFrame {
    id: page

    readonly property AwsAssumeRolePageState state_: screen as AwsAssumeRolePageState
    readonly property RoleCredentials credentials_: state_?.credentials ?? null
    readonly property ProfileWriter file_: state_?.file ?? null
    // What the window's title says while it is minimised.
    readonly property string minimisedTitle: credentials_?.countdown ?? ""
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
                enabled: page.credentials_?.hasCredentials ?? false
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
                value: page.credentials_?.accessKeyId ?? ""
                field: AwsAssumeRolePageState.AccessKeyId
            }
            CredentialRow {
                Layout.fillWidth: true
                Layout.fillHeight: true
                label: "Secret Access Key"
                value: page.credentials_?.secretAccessKey ?? ""
                field: AwsAssumeRolePageState.SecretAccessKey
            }
            CredentialRow {
                Layout.fillWidth: true
                Layout.fillHeight: true
                label: "Session Token"
                value: page.credentials_?.sessionToken ?? ""
                field: AwsAssumeRolePageState.SessionToken
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                CredentialRow {
                    Layout.fillWidth: true
                    label: "Expiration"
                    value: page.credentials_?.hasCredentials
                           ? page.credentials_.localExpiration + "   " + page.credentials_.expiration
                           : ""
                }
                Label {
                    objectName: "countdown"
                    text: page.credentials_?.countdown ?? ""
                    color: page.credentials_?.expiryWarning ? Theme.error : Theme.onSurface
                    font.bold: page.credentials_?.expiryWarning ?? false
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
                text: page.file_?.profileField ?? ""
                onTextEdited: if (page.file_) page.file_.profileField = text
                onAccepted: page.file_?.apply()
            }
            Button {
                id: applyButton

                text: "Apply"
                onClicked: page.file_?.apply()
                FocusFrame { target: applyButton }
            }
            Button {
                id: renewButton

                objectName: "renewButton"
                text: "Renew"
                enabled: (page.credentials_?.hasCredentials ?? false) && !page.credentials_.isFetching
                onClicked: page.credentials_?.renew()
                FocusFrame { target: renewButton }
            }
            Switch {
                id: keepFreshSwitch

                objectName: "keepFreshSwitch"
                text: "Keep fresh"
                checked: page.credentials_?.keepFresh ?? false
                onToggled: if (page.credentials_) page.credentials_.keepFresh = checked
                FocusFrame { target: keepFreshSwitch }
            }
            Label {
                objectName: "applyOutcome"
                text: page.credentials_?.waitingFor || page.file_?.applyOutcome || ""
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
                checked: page.file_?.showSecrets ?? false
                onToggled: if (page.file_) page.file_.showSecrets = checked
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
                enabled: page.credentials_?.hasCredentials ?? false
                onClicked: page.state_?.copyAsEnvironment()
                FocusFrame { target: copyEnvironmentButton }
            }
            Button {
                id: copyJsonButton

                text: "Copy as JSON"
                enabled: page.credentials_?.hasCredentials ?? false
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
                text: page.file_?.fileText ?? ""
                font: Qt.application.font
                textFormat: Text.PlainText
            }
        }
    }
}
