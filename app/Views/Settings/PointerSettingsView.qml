import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// The Pointer pane: the live head readout, and how head motion moves the pointer and scrolls.
FormPane {
    id: pointer

    required property SettingsWindowModel model
    readonly property QtObject controller: model.controller

    FormSection {
        title: "Live head tracking"

        HeadVisualizer {
            objectName: "pointerVisualizer"
            live: pointer.controller.liveReadout
            tiltThreshold: pointer.model.tiltAngle
            Layout.topMargin: 6
            Layout.bottomMargin: 6
        }
        FormCaption {
            objectName: "liveHint"
            visible: !pointer.controller.motionStreaming
            text: pointer.controller.trackingEnabled
                  ? "Waiting for motion data… make sure your AirPods are in your ears and connected to this computer."
                  : "Turn on head tracking to see live data."
        }
    }

    FormSection {
        title: "Movement"

        LabeledSlider {
            objectName: "speed"
            title: "Speed"
            from: 0.2
            to: 4.0
            value: pointer.model.sensitivity
            format: v => FormLogic.format("%.1f×", v)
            onMoved: v => pointer.model.sensitivity = v
        }
        LabeledSlider {
            objectName: "acceleration"
            title: "Acceleration"
            from: 0
            to: 2.0
            value: pointer.model.acceleration
            format: v => FormLogic.format("%.1f", v)
            help: "Higher = quick head turns travel much farther; slow turns stay precise."
            onMoved: v => pointer.model.acceleration = v
        }
        LabeledSlider {
            objectName: "deadzone"
            title: "Steadiness (dead zone)"
            from: 0
            to: 20
            value: pointer.model.deadzone
            format: v => FormLogic.format("%.0f°/s", v)
            precision: 1
            help: "Ignores tiny movements so the pointer holds still while you read."
            onMoved: v => pointer.model.deadzone = v
        }
        LabeledSlider {
            objectName: "smoothing"
            title: "Smoothing"
            from: 0
            to: 0.9
            value: pointer.model.smoothing
            format: v => FormLogic.format("%.0f%%", v * 100)
            precision: 0.01
            help: "More smoothing looks silkier but adds a little lag."
            onMoved: v => pointer.model.smoothing = v
        }
        FormToggle {
            objectName: "invertHorizontal"
            text: "Invert left / right"
            checked: pointer.model.invertHorizontal
            onSwitched: on => pointer.model.invertHorizontal = on
        }
        FormToggle {
            objectName: "invertVertical"
            text: "Invert up / down"
            checked: pointer.model.invertVertical
            onSwitched: on => pointer.model.invertVertical = on
        }
    }

    FormSection {
        title: "Scroll mode"

        LabeledSlider {
            objectName: "scrollSpeed"
            title: "Scroll speed"
            from: 0.2
            to: 4.0
            value: pointer.model.scrollSpeed
            format: v => FormLogic.format("%.1f×", v)
            onMoved: v => pointer.model.scrollSpeed = v
        }
        FormToggle {
            objectName: "invertScroll"
            text: "Invert scroll direction"
            checked: pointer.model.invertScroll
            onSwitched: on => pointer.model.invertScroll = on
        }
        FormCaption {
            objectName: "scrollCaption"
            text: "In scroll mode, look down/up to scroll and turn left/right to scroll sideways. Toggle it with a triple stem press or "
                  + pointer.model.hotKeys[1].display + "."
        }
    }
}
