import QtQuick
import Quillmere

ScreenFrame {
    title: "Select App"
    actionLabel: "Logout"
    onAction: screen?.logout()
}
