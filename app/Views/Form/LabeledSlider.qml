import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// A titled slider with its value as text and an optional help line. The value is shown as it
// is stored, even outside the range; only the user's own moves (pointer, keys, assistive
// technology) come back through moved(), so showing a stored value never writes it.
ColumnLayout {
    id: root

    property string title
    property real value
    property real from: 0
    property real to: 1
    // 0 slides continuously.
    property real stepSize: 0
    property var format: v => FormLogic.format("%.1f", v)
    property string help
    readonly property color textColor: palette.windowText
    property bool ready: false

    signal moved(real value)

    spacing: 4
    Layout.fillWidth: true
    Layout.topMargin: 2
    Layout.bottomMargin: 2
    Component.onCompleted: ready = true

    RowLayout {
        Layout.fillWidth: true

        Label {
            text: root.title
            Layout.fillWidth: true
        }
        Label {
            objectName: root.objectName !== "" ? root.objectName + "Value" : ""
            text: root.format(root.value)
            font.family: "monospace"
            color: FormStyle.secondary(root.textColor)
        }
    }
    Slider {
        id: slider

        // What the slider shows for the stored value: the slider itself keeps within its range.
        function shown(v) {
            return Math.max(from, Math.min(to, v));
        }

        objectName: root.objectName !== "" ? root.objectName + "Slider" : ""
        from: root.from
        to: root.to
        stepSize: root.stepSize
        snapMode: root.stepSize > 0 ? Slider.SnapAlways : Slider.NoSnap
        live: true
        value: root.value
        Layout.fillWidth: true
        Accessible.role: Accessible.Slider
        Accessible.name: root.title
        Accessible.description: root.format(root.value)
        Accessible.onIncreaseAction: increase()
        Accessible.onDecreaseAction: decrease()
        onValueChanged: {
            if (root.ready && value !== shown(root.value))
                root.moved(value);
        }
    }
    Label {
        objectName: root.objectName !== "" ? root.objectName + "Help" : ""
        visible: root.help !== ""
        text: root.help
        wrapMode: Text.Wrap
        font.pixelSize: FormStyle.captionSize
        color: FormStyle.secondary(root.textColor)
        Layout.fillWidth: true
    }
}
