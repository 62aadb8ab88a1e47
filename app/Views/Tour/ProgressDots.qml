import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The step's label and one dot per step; the current one is long, passed ones are filled.
RowLayout {
    id: dots

    property string label
    property int current: 0
    property color secondary
    property color accent

    spacing: 10
    Accessible.role: Accessible.ProgressBar
    Accessible.name: label

    Label {
        objectName: "progressLabel"
        text: dots.label.toUpperCase()
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.8
        color: dots.secondary
    }
    Item {
        Layout.fillWidth: true
    }
    Row {
        spacing: 5
        Repeater {
            model: 5
            Rectangle {
                required property int index
                objectName: "dot" + index
                width: index === dots.current ? 18 : 6
                height: 6
                radius: 3
                color: index <= dots.current ? dots.accent
                                             : Qt.rgba(dots.secondary.r, dots.secondary.g, dots.secondary.b, 0.25)
                Behavior on width {
                    NumberAnimation { duration: 400; easing.type: Easing.OutCubic }
                }
            }
        }
    }
}
