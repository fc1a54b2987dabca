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

    // Whose keys these are, where the eye lands first.
    title: state_?.roleTitle ?? qsTr("Credentials")
    // The keyboard starts where the work is: the profile name.
    StackView.onActivated: profileField.forceActiveFocus()

    function apply() {
        if (applyButton.enabled)
            page.file_.apply()
    }

    Connections {
        target: page.file_
        function onRefusedAsExpired() { renewButton.forceActiveFocus() }
        function onReplaceQuestionChanged() {
            if (page.file_.replaceQuestion !== "")
                replaceDialog.open()
            else
                replaceDialog.close()
        }
    }

    // Long-term keys may be the user's only copy: they go only when the user says so, and
    // Cancel has the keyboard.
    Dialog {
        id: replaceDialog

        objectName: "replaceLongTermKeys"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(480, parent.width - 40)
        modal: true
        title: qsTr("Long-term keys")
        onOpened: keepButton.forceActiveFocus()
        onAccepted: page.file_?.replaceLongTermKeys()
        onRejected: page.file_?.keepLongTermKeys()

        Label {
            width: parent.width
            text: page.file_?.replaceQuestion ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        footer: DialogButtonBox {
            Button {
                objectName: "replaceButton"
                text: qsTr("Replace")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                FocusRing { radius: 4 }
            }
            Button {
                id: keepButton

                objectName: "keepButton"
                text: qsTr("Cancel")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                FocusRing { radius: 4 }
            }
        }
    }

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

    // Copy for one value or export: reached by Tab, pressed by Space or Enter, Ctrl+C too;
    // says "Copied" for a moment, in the room its label takes, so that nothing moves.
    component CopyButton: Button {
        id: copyButton

        property int what: -1
        property string label: qsTr("Copy")
        // What a screen reader says it copies: "Copy secret access key".
        property string copies
        readonly property bool copied: (page.state_?.justCopied ?? -1) === what

        enabled: page.credentials_?.hasCredentials ?? false
        flat: true
        text: copied ? qsTr("Copied") : label
        Accessible.name: copies
        // Wide enough for either text as the style's own label lays it out, so that neither is
        // cut and nothing moves when "Copied" comes and goes.
        Layout.preferredWidth: Math.ceil(Math.max(labelText.implicitWidth, copiedText.implicitWidth))
                               + leftPadding + rightPadding
        onClicked: page.state_?.copy(what)
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        Keys.onPressed: (event) => {
            if (event.matches(StandardKey.Copy)) {
                clicked()
                event.accepted = true
            }
        }

        Text {
            id: labelText

            visible: false
            font: copyButton.font
            text: copyButton.label
        }
        Text {
            id: copiedText

            visible: false
            font: copyButton.font
            text: qsTr("Copied")
        }
        FocusFrame { target: copyButton }
    }

    // A secret shows masked until its Show is pressed; Copy always copies the real value.
    component CredentialRow: Item {
        id: row

        property string label
        property string value
        property int what: -1
        property string copyName
        property string copies
        property bool secret: false
        property bool revealed: false
        // What the tooltip says instead of the value; the value when empty.
        property string tip
        // In the warning colour.
        property bool warning: false
        readonly property bool masked: secret && !revealed && value !== ""

        // The Copy button's height also where the row has none.
        implicitHeight: Math.max(rowLayout.implicitHeight, copyButton.implicitHeight)

        RowLayout {
            id: rowLayout

            anchors.fill: parent
            spacing: 0

            Label {
                Layout.preferredWidth: 200
                text: row.label
            }
            Label {
                objectName: "value"
                Layout.fillWidth: true
                text: row.masked ? "\u2022".repeat(16) : row.value
                textFormat: Text.PlainText
                color: row.warning ? Theme.error : Theme.onSurface
                font.bold: row.warning
                elide: Text.ElideRight
                Accessible.name: row.masked ? qsTr("%1, hidden").arg(row.label)
                                            : qsTr("%1: %2").arg(row.label).arg(row.value)

                HoverHandler { id: hover }
                ToolTip.visible: (row.what >= 0 || row.tip !== "") && !row.masked
                                 && row.value !== "" && hover.hovered && page.pointerMoved
                ToolTip.delay: 500
                ToolTip.text: row.tip !== "" ? row.tip : row.value
            }
            Button {
                id: showButton

                objectName: row.copyName + "Show"
                visible: row.secret
                enabled: row.value !== ""
                flat: true
                text: row.revealed ? qsTr("Hide") : qsTr("Show")
                Accessible.name: row.revealed ? qsTr("Hide %1").arg(row.label.toLowerCase())
                                              : qsTr("Show %1").arg(row.label.toLowerCase())
                Layout.preferredWidth: Math.max(showMetrics.width, hideMetrics.width) + leftPadding
                                       + rightPadding
                onClicked: row.revealed = !row.revealed
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                TextMetrics {
                    id: showMetrics

                    font: showButton.font
                    text: qsTr("Show").toUpperCase()
                }
                TextMetrics {
                    id: hideMetrics

                    font: showButton.font
                    text: qsTr("Hide").toUpperCase()
                }
                FocusFrame { target: showButton }
            }
            CopyButton {
                id: copyButton

                objectName: row.copyName
                visible: row.what >= 0
                what: row.what
                copies: row.copies
            }
        }
    }

    // In a window smaller than the content (a small display scaled by two) the content
    // scrolls instead of being cut, and follows the keyboard; texts that can be cut with an
    // ellipsis ask for no room of their own.
    Flickable {
        id: scroller

        // Shows the whole of the item, when it is part of the content.
        function reveal(item) {
            if (!item || !content.contains(content.mapFromItem(item, 0, 0)))
                return
            const box = item.mapToItem(content, 0, 0, item.width, item.height)
            const left = box.x + content.x
            const top = box.y + content.y
            contentX = Math.max(0, Math.min(contentWidth - width, Math.max(
                Math.min(contentX, left - 10), left + box.width + 10 - width)))
            contentY = Math.max(0, Math.min(contentHeight - height, Math.max(
                Math.min(contentY, top - 10), top + box.height + 10 - height)))
        }

        objectName: "credentialsScroller"
        anchors.fill: parent
        contentWidth: Math.max(width, content.implicitWidth + 40)
        contentHeight: Math.max(height, content.implicitHeight + 40)
        clip: true
        interactive: contentWidth > width || contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        ScrollBar.horizontal: ScrollBar {}

        Connections {
            target: page.Window.window
            function onActiveFocusItemChanged() {
                if (scroller.interactive)
                    scroller.reveal(page.Window.window.activeFocusItem)
            }
        }

        ColumnLayout {
            id: content

            x: 20
            y: 20
            width: scroller.contentWidth - 40
            height: scroller.contentHeight - 40
            spacing: 0

            ElidedLabel {
                objectName: "appLine"
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                Layout.bottomMargin: 8
                text: page.state_?.appLine ?? ""
                font.pixelSize: 16
                font.bold: true
            }

            // Every row as high as a Copy button, the last one too, so that the rows keep even
            // steps and none is pressed against its neighbour or the divider.
            CredentialRow {
                objectName: "accessKeyRow"
                Layout.fillWidth: true
                label: qsTr("Access Key ID")
                value: page.credentials_?.accessKeyId ?? ""
                what: AwsAssumeRolePageState.AccessKeyId
                copyName: "copyAccessKey"
                copies: qsTr("Copy access key ID")
            }
            CredentialRow {
                objectName: "secretKeyRow"
                Layout.fillWidth: true
                label: qsTr("Secret Access Key")
                value: page.credentials_?.secretAccessKey ?? ""
                what: AwsAssumeRolePageState.SecretAccessKey
                copyName: "copySecretKey"
                copies: qsTr("Copy secret access key")
                secret: true
            }
            CredentialRow {
                objectName: "sessionTokenRow"
                Layout.fillWidth: true
                label: qsTr("Session Token")
                value: page.credentials_?.sessionToken ?? ""
                what: AwsAssumeRolePageState.SessionToken
                copyName: "copySessionToken"
                copies: qsTr("Copy session token")
                secret: true
            }
            RowLayout {
                objectName: "expirationRow"
                Layout.fillWidth: true
                spacing: 0

                // Said once: the time left and the local time; the exact instant, as AWS STS gave
                // it, on hover.
                CredentialRow {
                    Layout.fillWidth: true
                    label: qsTr("Expiration")
                    value: page.credentials_?.countdown ?? ""
                    tip: page.credentials_?.expiration ?? ""
                    warning: page.credentials_?.expiryWarning ?? false
                }
            }

            MenuSeparator {
                objectName: "rowsDivider"
                Layout.fillWidth: true
                Layout.topMargin: 8
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                spacing: 10

                OutlinedField {
                    id: profileField

                    objectName: "profileField"
                    focus: true
                    Layout.preferredWidth: 200
                    label: qsTr("Profile")
                    hint: qsTr("Profile name")
                    text: page.file_?.profileField ?? ""
                    onTextEdited: if (page.file_) page.file_.profileField = text
                    onAccepted: page.apply()
                    // A first Escape empties a filled field; only an empty one lets Escape leave the
                    // screen, and the fetched keys with it.
                    Keys.onShortcutOverride: (event) => {
                        if (event.key === Qt.Key_Escape && text !== "")
                            event.accepted = true
                    }
                    Keys.onEscapePressed: (event) => {
                        if (text !== "" && page.file_) {
                            page.file_.profileField = ""
                            event.accepted = true
                        }
                    }
                }
                Button {
                    id: applyButton

                    objectName: "applyButton"
                    text: qsTr("Apply")
                    enabled: (page.credentials_?.hasCredentials ?? false)
                    onClicked: page.apply()
                    FocusFrame { target: applyButton }
                }
                Button {
                    id: renewButton

                    objectName: "renewButton"
                    text: qsTr("Renew")
                    enabled: (page.credentials_?.hasCredentials ?? false) && !page.credentials_.isFetching
                    onClicked: page.credentials_?.renew()
                    FocusFrame { target: renewButton }
                }
                Button {
                    id: consoleButton

                    objectName: "openConsoleButton"
                    text: qsTr("Open console")
                    enabled: (page.credentials_?.hasCredentials ?? false)
                             && !(page.state_?.isOpeningConsole ?? true)
                    onClicked: page.state_?.openConsole()
                    FocusFrame { target: consoleButton }
                }
                Switch {
                    id: keepFreshSwitch

                    objectName: "keepFreshSwitch"
                    text: qsTr("Keep fresh")
                    checked: page.credentials_?.keepFresh ?? false
                    onToggled: if (page.credentials_) page.credentials_.keepFresh = checked
                    FocusFrame { target: keepFreshSwitch }
                }
                ElidedLabel {
                    objectName: "applyOutcome"
                    text: page.file_?.applyOutcome ?? ""
                    color: page.file_?.applyFailed ? Theme.error : Theme.onSurface
                    // The room left beside the buttons, however long the file's path.
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                }
            }

            MenuSeparator { Layout.fillWidth: true }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                Switch {
                    id: showSecretsSwitch

                    objectName: "showSecretsSwitch"
                    text: qsTr("Show secrets")
                    checked: page.file_?.showSecrets ?? false
                    onToggled: if (page.file_) page.file_.showSecrets = checked
                    FocusFrame { target: showSecretsSwitch }
                }
                Item { Layout.fillWidth: true }
                ComboBox {
                    id: shellChoice

                    objectName: "shellChoice"
                    Accessible.name: qsTr("Shell for Copy as environment")
                    // Drawn as a label, so that a screen reader reads the box's name, not a
                    // nameless text field inside it.
                    contentItem: Label {
                        leftPadding: 12
                        text: shellChoice.displayText
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    Layout.preferredWidth: 150
                    model: page.state_?.shellNames ?? []
                    currentIndex: page.state_?.shellIndex ?? 0
                    onActivated: (index) => { if (page.state_) page.state_.shellIndex = index }
                    FocusFrame { target: shellChoice }
                }
                CopyButton {
                    objectName: "copyEnvironment"
                    flat: false
                    what: AwsAssumeRolePageState.Environment
                    label: qsTr("Copy as environment")
                    copies: qsTr("Copy the credentials as environment variables")
                }
                CopyButton {
                    objectName: "copyJson"
                    flat: false
                    what: AwsAssumeRolePageState.Json
                    label: qsTr("Copy as JSON")
                    copies: qsTr("Copy the credentials as JSON")
                }
            }

            Label {
                objectName: "fileFault"
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                Layout.topMargin: 4
                visible: text !== ""
                text: page.file_?.fileFault ?? ""
                textFormat: Text.PlainText
                color: Theme.error
                wrapMode: Text.Wrap
            }

            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                // A few lines at least; all the room left where there is more.
                Layout.preferredWidth: 0
                Layout.preferredHeight: 60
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
}
