import QtQuick

// A push button in the small control size.
PressButton {
    font.pixelSize: 11
    topPadding: 3
    bottomPadding: 3
    leftPadding: 8
    rightPadding: 8
}
