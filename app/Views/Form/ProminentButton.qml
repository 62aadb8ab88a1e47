import QtQuick
import QtQuick.Controls
import Hovrin.Views

// The one prominent button of a window or step, filled with the accent colour. Its text is
// drawn as it is written: an ampersand is a character, not a mnemonic marker.
FormButton {
    id: button

    readonly property color fill: palette.highlight

    contentItem: Label {
        text: button.text
        font: button.font
        color: button.palette.highlightedText
        opacity: button.enabled ? 1 : 0.6
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: 80
        implicitHeight: 26
        radius: 6
        color: !button.enabled ? Qt.rgba(button.fill.r, button.fill.g, button.fill.b, 0.45)
             : button.down ? Qt.darker(button.fill, 1.15)
             : button.hovered ? Qt.lighter(button.fill, 1.08)
             : button.fill
        border.width: button.visualFocus ? 2 : 0
        border.color: Qt.darker(button.fill, 1.4)
    }
}
