import QtQuick

// The rounded practice surface; what it holds is clipped to it.
Rectangle {
    id: area

    property color secondary

    radius: 18
    color: Qt.rgba(secondary.r, secondary.g, secondary.b, 0.07)
    border.color: Qt.rgba(secondary.r, secondary.g, secondary.b, 0.15)
    border.width: 1
    clip: true
}
