import QtQuick
import QtQuick.Layouts

Rectangle {
    property color lineColor: "black"

    Layout.fillWidth: true
    implicitHeight: 1
    color: Qt.rgba(lineColor.r, lineColor.g, lineColor.b, 0.15)
}
