import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// One section of a grouped form: an optional header above a rounded group of rows, and an
// optional footer caption below it.
ColumnLayout {
    id: section

    property string title
    property string footer
    default property alias content: rows.data
    readonly property color textColor: palette.windowText

    spacing: 6
    Layout.fillWidth: true

    Label {
        objectName: section.objectName !== "" ? section.objectName + "Header" : ""
        visible: section.title !== ""
        text: section.title
        font.pixelSize: FormStyle.calloutSize
        font.weight: Font.DemiBold
        color: FormStyle.secondary(section.textColor)
        Layout.leftMargin: 4
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Rectangle {
        objectName: "sectionCard"
        radius: 8
        color: section.palette.base
        border.color: Qt.rgba(section.textColor.r, section.textColor.g, section.textColor.b, 0.1)
        implicitHeight: rows.implicitHeight + 2 * 12
        Layout.fillWidth: true

        ColumnLayout {
            id: rows

            anchors.fill: parent
            anchors.margins: 12
            spacing: 10
        }
    }
    Label {
        visible: section.footer !== ""
        text: section.footer
        wrapMode: Text.Wrap
        font.pixelSize: FormStyle.captionSize
        color: FormStyle.secondary(section.textColor)
        Layout.fillWidth: true
        Layout.leftMargin: 4
    }
}
