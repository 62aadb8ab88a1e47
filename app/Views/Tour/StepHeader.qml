import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A page's title and explanation; the explanation wraps, never cut off.
ColumnLayout {
    id: header

    property string title
    property string subtitle
    property color secondary

    spacing: 8
    Layout.fillWidth: true
    Layout.bottomMargin: 20

    Label {
        objectName: "stepTitle"
        text: header.title
        font.pixelSize: 28
        font.bold: true
        Accessible.role: Accessible.Heading
        Layout.fillWidth: true
    }
    Label {
        objectName: "stepSubtitle"
        text: header.subtitle
        font.pixelSize: 15
        color: header.secondary
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
}
