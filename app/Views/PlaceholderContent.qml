import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// What a window shows until its own content arrives.
Pane {
    id: placeholder

    property string heading

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 8

        Label {
            objectName: "placeholderHeading"
            text: placeholder.heading
            font.pixelSize: 20
            font.weight: Font.DemiBold
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: "Coming in a later version"
            color: Qt.rgba(placeholder.palette.windowText.r, placeholder.palette.windowText.g,
                           placeholder.palette.windowText.b, 0.6)
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
