pragma Singleton
import QtQuick

// The settings forms' colours and type sizes, in one place.
QtObject {
    readonly property color green: "#34c759"
    readonly property color orange: "#ff9500"

    readonly property int bodySize: 13
    readonly property int calloutSize: 12
    readonly property int captionSize: 11
    readonly property int headlineSize: 13
    readonly property int title2Size: 17

    // Text a step back from `textColor`: labels beside values, captions, help lines.
    function secondary(textColor) {
        return Qt.rgba(textColor.r, textColor.g, textColor.b, 0.6);
    }
    // A faint fill on the window's background, for pads and key caps.
    function quaternaryFill(textColor) {
        return Qt.rgba(textColor.r, textColor.g, textColor.b, 0.1);
    }
}
