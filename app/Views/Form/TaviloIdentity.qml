import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// The maker's mark with the product line; `dark` for a dark background. One element for
// assistive technology.
RowLayout {
    id: identity

    property bool dark: false
    readonly property color textColor: dark ? "white" : palette.windowText

    spacing: 9
    Accessible.role: Accessible.StaticText
    Accessible.name: "Tavilo, Hovrin for Linux"

    TaviloMark {
        objectName: "taviloMark"
        color: identity.textColor
        implicitWidth: 28
        implicitHeight: 28
        Layout.alignment: Qt.AlignVCenter
        Accessible.ignored: true
    }
    ColumnLayout {
        spacing: 1
        Layout.alignment: Qt.AlignVCenter

        Label {
            objectName: "taviloName"
            text: "Tavilo"
            color: identity.textColor
            font.pixelSize: 15
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
        Label {
            objectName: "taviloProduct"
            text: "Hovrin for Linux"
            color: FormStyle.secondary(identity.textColor)
            font.pixelSize: 11
            Accessible.ignored: true
        }
    }
}
