pragma Singleton
import QtQuick

// The tour's named colours and type sizes.
QtObject {
    readonly property color green: "#34c759"
    readonly property color orange: "#ff9500"
    readonly property color blue: "#0a84ff"
    readonly property color yellow: "#ffd60a"
    readonly property color gray: "#8e8e93"

    function named(name) {
        switch (name) {
        case "green": return green;
        case "orange": return orange;
        case "blue": return blue;
        case "yellow": return yellow;
        default: return gray;
        }
    }
    function faded(color, alpha) {
        return Qt.rgba(color.r, color.g, color.b, alpha);
    }
}
