import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Window
import Quillmere

ApplicationWindow {
    id: window

    required property Navigator navigator

    // The Welcome screen is compiled with the window; the others only when they are first
    // shown, so that the first frame waits for nothing it does not draw.
    function pageOf(screen) {
        switch (screen.kind) {
        case ScreenState.WelcomePage: return welcomePage
        case ScreenState.AppListPage: return Qt.resolvedUrl("screens/app_list/AppListPage.qml")
        case ScreenState.AwsRoleListPage:
            return Qt.resolvedUrl("screens/role_list/AwsRoleListPage.qml")
        case ScreenState.AwsAssumeRolePage:
            return Qt.resolvedUrl("screens/credentials/AwsAssumeRolePage.qml")
        }
    }

    Component { id: welcomePage; WelcomePage {} }

    // Enter activates the focused control, as Space does: buttons, rows and tiles alike, and
    // a switch changes over first, as a click would.
    function activateFocused(event) {
        const item = window.activeFocusItem
        if (!item || !item.enabled || typeof item.clicked !== "function")
            return
        if (item.checkable === true) {
            item.toggle()
            item.toggled()
        }
        item.clicked()
        event.accepted = true
    }

    // A minimised window tells what its screen has to say there, such as the time left.
    readonly property string minimisedTitle: stack.currentItem?.minimisedTitle ?? ""

    title: visibility === Window.Minimized && minimisedTitle !== ""
           ? qsTr("%1 \u2014 Quillmere").arg(minimisedTitle) : qsTr("Quillmere")
    // Inside the screen's free area, leaving room for the window manager's frame, so the
    // action button never starts off screen on a small or scaled display.
    width: Math.min(1180, Screen.width - 16, Screen.desktopAvailableWidth - 16)
    height: Math.min(760, Screen.height - 48, Screen.desktopAvailableHeight - 48)
    visible: true
    // Every control, popups too, in the theme's scheme, whatever the style's own settings or
    // variables say: never a half dark window.
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    color: Theme.surface

    Behavior on color {
        ColorAnimation { duration: Theme.animationDuration }
    }

    // Closing the window ends the program, as the window manager's close button does.
    Shortcut {
        sequences: [StandardKey.Quit, StandardKey.Close]
        onActivated: window.close()
    }

    StackView {
        id: stack

        anchors.fill: parent
        // Tooltips quote names from the portal and the user's files: the one tooltip that every
        // control shares draws its text as text, never as markup.
        Component.onCompleted: ToolTip.toolTip.contentItem.textFormat = Text.PlainText
        Keys.onReturnPressed: event => window.activateFocused(event)
        Keys.onEnterPressed: event => window.activateFocused(event)
    }

    Connections {
        target: window.navigator

        function onPushed(screen) {
            stack.push(window.pageOf(screen), { "screen": screen })
        }
        function onReplacedTop(screen) {
            stack.replace(stack.currentItem, window.pageOf(screen), { "screen": screen })
        }
        function onWasReset(screen) {
            stack.replace(null, window.pageOf(screen), { "screen": screen })
        }
        function onPopped() {
            stack.pop()
        }
    }
}
