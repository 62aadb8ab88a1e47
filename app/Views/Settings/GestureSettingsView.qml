import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// The Clicks & Gestures pane: every trigger's action, and the stem, head-gesture and hover
// click settings. A disabled control keeps showing its stored value.
FormPane {
    id: gestures

    required property SettingsWindowModel model
    readonly property QtObject controller: model.controller
    readonly property var actions: model.actions
    readonly property string lastTrigger: controller.lastTriggerDescription

    FormSection {
        objectName: "lastTriggerSection"
        visible: gestures.lastTrigger !== ""

        RowLayout {
            spacing: 6

            SymbolImage {
                symbol: "waveform.path.ecg"
                tint: gestures.palette.windowText
                side: 16
            }
            Label {
                objectName: "lastTriggerText"
                text: "Last detected: " + gestures.lastTrigger
            }
        }
    }

    FormSection {
        title: "Stem presses"
        footer: "While tracking is on, Hovrin takes over play/pause/next/previous from your AirPods and keyboard media keys. Pause tracking to give them back to your music app."

        FormToggle {
            objectName: "stemControls"
            text: "Use AirPods stem presses"
            checked: gestures.model.stemControlsEnabled
            onSwitched: on => gestures.model.stemControlsEnabled = on
        }
        Repeater {
            model: ["stemSingle", "stemDouble", "stemTriple"]

            ActionPicker {
                required property string modelData

                objectName: modelData + "Picker"
                trigger: modelData
                action: gestures.actions[modelData]
                enabled: gestures.model.stemControlsEnabled
                onChosen: a => gestures.model.setAction(modelData, a)
            }
        }
        FormToggle {
            objectName: "keepAudioRoute"
            text: "Keep AirPods routed to Hovrin (inaudible audio)"
            checked: gestures.model.keepAudioRouteActive
            enabled: gestures.model.stemControlsEnabled
            onSwitched: on => gestures.model.keepAudioRouteActive = on
        }
    }

    FormSection {
        title: "Head gestures"

        Repeater {
            model: ["nod", "shake", "tiltLeft", "tiltRight"]

            ActionPicker {
                required property string modelData

                objectName: modelData + "Picker"
                trigger: modelData
                action: gestures.actions[modelData]
                onChosen: a => gestures.model.setAction(modelData, a)
            }
        }
        LabeledSlider {
            objectName: "nodAmplitude"
            title: "Nod size needed"
            from: 3
            to: 20
            stepSize: 0.5
            value: gestures.model.nodAmplitude
            format: v => FormLogic.format("%.1f°", v)
            help: gestures.model.nodHelp
            onMoved: v => gestures.model.nodAmplitude = v
        }
        LabeledSlider {
            objectName: "shakeAmplitude"
            title: "Shake size needed"
            from: 4
            to: 25
            stepSize: 0.5
            value: gestures.model.shakeAmplitude
            format: v => FormLogic.format("%.1f°", v)
            onMoved: v => gestures.model.shakeAmplitude = v
        }
        LabeledSlider {
            objectName: "tiltAngle"
            title: "Tilt angle"
            from: 10
            to: 40
            value: gestures.model.tiltAngle
            format: v => FormLogic.format("%.0f°", v)
            precision: 1
            onMoved: v => gestures.model.tiltAngle = v
        }
        LabeledSlider {
            objectName: "tiltHold"
            title: "Tilt hold"
            from: 0.1
            to: 1.0
            value: gestures.model.tiltHold
            format: v => FormLogic.format("%.1fs", v)
            onMoved: v => gestures.model.tiltHold = v
        }
        FormToggle {
            objectName: "swapTilt"
            text: "Swap tilt left / right"
            checked: gestures.model.swapTiltDirection
            onSwitched: on => gestures.model.swapTiltDirection = on
        }
        FormCaption {
            text: "Clicks from a nod or shake land where the pointer was just before you moved, so the gesture itself never moves your target."
        }
    }

    FormSection {
        title: "Hover click"

        FormToggle {
            objectName: "dwellEnabled"
            text: "Click when the pointer rests"
            checked: gestures.model.dwellEnabled
            onSwitched: on => gestures.model.dwellEnabled = on
        }
        FormToggle {
            objectName: "dwellSmart"
            text: "Only on buttons, links and other clickable things"
            checked: gestures.model.dwellSmart
            enabled: gestures.model.dwellEnabled
            onSwitched: on => gestures.model.dwellSmart = on
        }
        ActionPicker {
            objectName: "dwellPicker"
            trigger: "dwell"
            action: gestures.actions["dwell"]
            enabled: gestures.model.dwellEnabled
            onChosen: a => gestures.model.setAction("dwell", a)
        }
        LabeledSlider {
            objectName: "dwellDuration"
            title: "Rest time"
            from: 0.3
            to: 3.0
            value: gestures.model.dwellDuration
            enabled: gestures.model.dwellEnabled
            format: v => FormLogic.format("%.1fs", v)
            onMoved: v => gestures.model.dwellDuration = v
        }
        LabeledSlider {
            objectName: "dwellRadius"
            title: "Rest radius"
            from: 4
            to: 40
            value: gestures.model.dwellRadius
            enabled: gestures.model.dwellEnabled
            format: v => FormLogic.format("%.0f pt", v)
            precision: 1
            onMoved: v => gestures.model.dwellRadius = v
        }
        FormCaption {
            text: "A ring fills around the pointer; it clicks when the ring closes. Move again to arm the next click. Paused while you type."
        }
    }
}
