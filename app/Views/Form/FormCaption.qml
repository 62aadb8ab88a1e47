import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// A caption line of a form: small, secondary, wrapping.
Label {
    wrapMode: Text.Wrap
    font.pixelSize: FormStyle.captionSize
    color: FormStyle.secondary(palette.windowText)
    Layout.fillWidth: true
}
