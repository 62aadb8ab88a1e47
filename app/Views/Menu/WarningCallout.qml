import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A message that needs the user's action, with the button that takes it, on an orange tint.
Rectangle {
    id: callout

    property alias text: message.text
    property alias buttonText: button.text
    signal activated

    readonly property color orange: "#ff9500"

    radius: 8
    color: Qt.rgba(orange.r, orange.g, orange.b, 0.12)
    implicitHeight: row.implicitHeight + 2 * 8

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        SymbolImage {
            symbol: "exclamationmark.triangle.fill"
            tint: callout.orange
            side: 14
            Layout.alignment: Qt.AlignTop
        }
        Label {
            id: message

            objectName: callout.objectName + "Text"
            font.pixelSize: 11
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
        }
        SmallButton {
            id: button

            objectName: callout.objectName + "Button"
            Layout.alignment: Qt.AlignTop
            onClicked: callout.activated()
        }
    }
}
