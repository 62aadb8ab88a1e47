import QtQuick
import QtQuick.Controls

// A button in the small control size.
Button {
    font.pixelSize: 11
    topPadding: 3
    bottomPadding: 3
    leftPadding: 8
    rightPadding: 8
}
