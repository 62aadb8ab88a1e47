import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// Green with a check for something done, orange with an exclamation mark for something still
// needed.
RowLayout {
    id: badge

    property bool ok: false
    property string okText
    property string badText
    readonly property string text: ok ? okText : badText
    readonly property color tint: ok ? FormStyle.green : FormStyle.orange

    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    SymbolImage {
        symbol: badge.ok ? "checkmark.circle.fill" : "exclamationmark.circle.fill"
        tint: badge.tint
        side: 14
        Accessible.ignored: true
    }
    Label {
        objectName: badge.objectName !== "" ? badge.objectName + "Text" : ""
        text: badge.text
        color: badge.tint
        font.pixelSize: FormStyle.calloutSize
        font.weight: Font.Medium
        Accessible.ignored: true
    }
}
