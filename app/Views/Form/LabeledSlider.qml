import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// A titled slider with its value as text and an optional help line. The value is shown as it
// is stored, even outside the range; only the user's own moves (pointer, keys, assistive
// technology) come back through moved(), so showing a stored value never writes it. A stepped
// slider hands back only values on its steps, however the value was set; while disabled it
// hands back nothing.
ColumnLayout {
    id: root

    property string title
    property real value
    property real from: 0
    property real to: 1
    // 0 slides continuously.
    property real stepSize: 0
    // For a continuous slider, the smallest change the value text shows: the keys and
    // assistive technology move by it, so that each press changes what is shown.
    property real precision: 0.1
    readonly property real keyStep: stepSize > 0 ? stepSize : precision
    property var format: v => FormLogic.format("%.1f", v)
    property string help
    readonly property color textColor: palette.windowText
    // The value and help a step back from the title; while disabled, the palette's disabled
    // text is that step already, and a further fade would leave them barely visible.
    readonly property color secondaryColor: enabled ? FormStyle.secondary(textColor) : textColor
    property bool ready: false

    signal moved(real value)

    // What a move to `v` stores: on the nearest step when stepped (a multiple of it: "halves"),
    // and within the range.
    function settled(v) {
        const stepped = stepSize > 0 ? tidy(Math.round(v / stepSize) * stepSize) : v;
        return Math.max(from, Math.min(to, stepped));
    }
    // Drops the binary noise of a sum of steps (0.1 * 23), which the stored file would keep.
    function tidy(v) {
        return parseFloat(v.toFixed(9));
    }
    // One step up (1) or down (-1) from what is shown, onto the grid the value text shows.
    function step(direction) {
        if (!enabled)
            return;
        const current = Math.round(slider.shown(value) / keyStep);
        moved(settled(tidy((current + direction) * keyStep)));
    }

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
            color: root.secondaryColor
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
        // What the keys and assistive technology move by, and report as the step. Not the
        // slider's own stepSize, which would round every drag of a continuous slider onto it.
        readonly property real keyStep: root.keyStep

        stepSize: root.stepSize
        snapMode: root.stepSize > 0 ? Slider.SnapAlways : Slider.NoSnap
        live: true
        value: root.value
        Layout.fillWidth: true
        Accessible.role: Accessible.Slider
        Accessible.name: root.title
        Accessible.description: root.format(root.value)
        Accessible.onIncreaseAction: root.step(1)
        Accessible.onDecreaseAction: root.step(-1)
        Keys.onLeftPressed: root.step(-1)
        Keys.onRightPressed: root.step(1)
        onValueChanged: {
            if (!root.ready || !root.enabled || value === shown(root.value))
                return;
            root.moved(root.settled(value));
            // A value the owner did not take, or took onto a step, shows as stored.
            if (value !== shown(root.value))
                value = Qt.binding(() => root.value);
        }
    }
    Label {
        objectName: root.objectName !== "" ? root.objectName + "Help" : ""
        visible: root.help !== ""
        text: root.help
        wrapMode: Text.Wrap
        font.pixelSize: FormStyle.captionSize
        color: root.secondaryColor
        Layout.fillWidth: true
    }
}
