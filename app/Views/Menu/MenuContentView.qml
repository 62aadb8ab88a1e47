import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// The menu panel: status, warnings, the update notice, the headphones, quick controls, the last
// trigger and the way to the windows. Everything shown is the controller's published state;
// every control calls the controller (or the menu model) and shows what it then publishes.
Pane {
    id: root

    required property MenuModel menu
    readonly property QtObject controller: menu.controller
    readonly property QtObject updates: menu.updates

    // The controller's state; a property it does not publish yet reads as its default.
    readonly property bool trackingEnabled: controller.trackingEnabled ?? false
    readonly property bool motionStreaming: controller.motionStreaming ?? false
    readonly property bool accessibilityTrusted: controller.accessibilityTrusted ?? true
    readonly property bool needsAudioHandoff: controller.needsAudioHandoff ?? false
    readonly property string statusText: controller.statusText ?? ""
    readonly property string lastTrigger: controller.lastTriggerDescription ?? ""
    // The available update's version, padded to three parts; empty while there is none.
    readonly property string availableVersion: updates ? (updates.availableVersion ?? "") : ""

    readonly property color textColor: palette.windowText
    readonly property color secondary: Qt.rgba(textColor.r, textColor.g, textColor.b, 0.6)
    readonly property color accent: palette.highlight
    readonly property int captionSize: 11

    // Calls an operation of the controller that takes no arguments, if it has it yet.
    function call(name) {
        if (typeof controller[name] === "function")
            controller[name]();
    }

    width: 310
    padding: 14

    ColumnLayout {
        width: root.availableWidth
        spacing: 12

        // Header.
        RowLayout {
            spacing: 10
            Layout.fillWidth: true

            SymbolImage {
                symbol: "cursorarrow.motionlines"
                tint: root.accent
                side: 22
            }
            ColumnLayout {
                spacing: 1
                Layout.fillWidth: true

                Label {
                    text: "Hovrin"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "statusText"
                    text: root.statusText
                    visible: text !== ""
                    font.pixelSize: root.captionSize
                    color: root.secondary
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Rectangle {
                objectName: "statusDot"

                // Green exactly when tracking is on and samples arrive.
                readonly property bool live: root.trackingEnabled && root.motionStreaming

                implicitWidth: 9
                implicitHeight: 9
                radius: 4.5
                color: live ? "#34c759"
                            : Qt.rgba(root.secondary.r, root.secondary.g, root.secondary.b,
                                      root.secondary.a * 0.4)
            }
        }

        WarningCallout {
            objectName: "accessibilityCallout"
            visible: !root.accessibilityTrusted
            text: "Hovrin needs Accessibility permission to move the pointer."
            buttonText: "Grant"
            Layout.fillWidth: true
            onActivated: root.call("requestAccessibility")
        }

        WarningCallout {
            objectName: "audioHandoffCallout"
            visible: root.needsAudioHandoff
            text: "Your AirPods are connected but playing for another device. Choose them in the desktop’s Sound settings so they send head tracking to this computer."
            buttonText: "Sound…"
            Layout.fillWidth: true
            onActivated: root.call("openSoundSettings")
        }

        Rectangle {
            objectName: "updateNotice"
            visible: root.availableVersion !== ""
            radius: 8
            color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.12)
            implicitHeight: updateRow.implicitHeight + 2 * 8
            Layout.fillWidth: true

            RowLayout {
                id: updateRow

                anchors.fill: parent
                anchors.margins: 8
                spacing: 8

                SymbolImage {
                    symbol: "arrow.down.circle.fill"
                    tint: root.accent
                    side: 16
                }
                Label {
                    objectName: "updateNoticeText"
                    text: "Hovrin " + root.availableVersion + " is available"
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                SmallButton {
                    objectName: "updateButton"
                    text: "Update…"
                    onClicked: root.menu.openWindow("update")
                }
            }
        }

        RowLayout {
            objectName: "deviceRow"

            // "connected", "paired" or "none".
            readonly property string kind: root.menu.deviceKind

            spacing: 8
            Layout.fillWidth: true

            SymbolImage {
                symbol: root.menu.deviceSymbol
                tint: root.textColor
                side: 18
            }
            ColumnLayout {
                spacing: 1
                Layout.fillWidth: true

                Label {
                    objectName: "deviceTitle"
                    text: root.menu.deviceTitle
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "deviceDetail"
                    text: root.menu.deviceDetail
                    visible: text !== ""
                    font.pixelSize: root.captionSize
                    color: root.secondary
                    Layout.fillWidth: true
                }
            }
            PressButton {
                objectName: "deviceButton"
                text: root.menu.deviceButtonTitle
                visible: text !== ""
                enabled: root.menu.deviceButtonEnabled
                onClicked: root.menu.activateDeviceButton()
            }
        }

        Divider {
            lineColor: root.textColor
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 1
                Layout.fillWidth: true

                Label {
                    text: trackingSwitch.Accessible.name
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Label {
                    text: trackingSwitch.Accessible.description
                    font.pixelSize: root.captionSize
                    color: root.secondary
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Switch {
                id: trackingSwitch

                function turn(on) {
                    root.controller.setTracking(on, true);
                    // Show what the controller decided, not what was clicked.
                    checked = Qt.binding(() => root.trackingEnabled);
                }

                objectName: "trackingSwitch"
                checked: root.trackingEnabled
                Accessible.name: "Head tracking"
                Accessible.description: root.menu.trackingHotKey + " to toggle anywhere"
                onToggled: turn(checked)
                // Assistive technology asks for the change; the switch has not moved itself.
                Accessible.onToggleAction: turn(!root.trackingEnabled)
                Accessible.onPressAction: turn(!root.trackingEnabled)
            }
        }

        RowLayout {
            id: modePicker

            objectName: "modePicker"
            enabled: root.trackingEnabled
            spacing: 0
            Layout.fillWidth: true

            function choose(mode) {
                root.menu.mode = mode;
                pointerSegment.checked = Qt.binding(() => root.menu.mode === "pointer");
                scrollSegment.checked = Qt.binding(() => root.menu.mode === "scroll");
            }

            Button {
                id: pointerSegment

                objectName: "modePointer"
                text: "Pointer"
                checkable: true
                checked: root.menu.mode === "pointer"
                Layout.fillWidth: true
                onClicked: modePicker.choose("pointer")
                Accessible.onPressAction: modePicker.choose("pointer")
                Accessible.onToggleAction: modePicker.choose("pointer")
            }
            Button {
                id: scrollSegment

                objectName: "modeScroll"
                text: "Scroll"
                checkable: true
                checked: root.menu.mode === "scroll"
                Layout.fillWidth: true
                onClicked: modePicker.choose("scroll")
                Accessible.onPressAction: modePicker.choose("scroll")
                Accessible.onToggleAction: modePicker.choose("scroll")
            }
        }

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            RowLayout {
                Layout.fillWidth: true

                Label {
                    text: speedSlider.Accessible.name
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "speedText"
                    text: root.menu.speedText
                    font.family: "monospace"
                    color: root.secondary
                }
            }
            Slider {
                id: speedSlider

                // A tenth up or down, as the value text shows it.
                function step(by) {
                    root.menu.sensitivity = Math.round((value + by) * 10) / 10;
                }

                objectName: "speedSlider"
                from: root.menu.minimumSensitivity
                to: root.menu.maximumSensitivity
                // Continuous; the keys and assistive technology move a tenth, as the text shows.
                readonly property real keyStep: 0.1

                stepSize: 0
                live: true
                value: root.menu.sensitivity
                Layout.fillWidth: true
                Accessible.name: "Speed"
                Accessible.description: root.menu.speedText
                onMoved: root.menu.sensitivity = value
                // Assistive technology sets the value itself. Anything else leaves it at the
                // stored speed as the slider's range shows it, which must not be written back.
                onValueChanged: {
                    // The value may pass through the stored one unclamped first.
                    const stored = root.menu.sensitivity;
                    const shown = Math.max(from, Math.min(to, stored));
                    if (Math.abs(value - shown) > 1e-9 && Math.abs(value - stored) > 1e-9)
                        root.menu.sensitivity = value;
                }
                Accessible.onIncreaseAction: step(0.1)
                Accessible.onDecreaseAction: step(-0.1)
            }
        }

        CheckBox {
            objectName: "hoverClickToggle"
            text: "Hover click (rest the pointer to click)"
            checked: root.menu.hoverClick
            padding: 0
            Layout.fillWidth: true
            function turn(on) {
                root.menu.hoverClick = on;
                checked = Qt.binding(() => root.menu.hoverClick);
            }

            onToggled: turn(checked)
            Accessible.onToggleAction: turn(!root.menu.hoverClick)
            Accessible.onPressAction: turn(!root.menu.hoverClick)
        }

        Label {
            objectName: "lastTrigger"
            visible: root.lastTrigger !== ""
            text: "Last: " + root.lastTrigger
            font.pixelSize: root.captionSize
            color: root.secondary
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
        }

        Divider {
            lineColor: root.textColor
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            PressButton {
                objectName: "settingsButton"
                text: "Settings…"
                onClicked: root.menu.openWindow("main")
            }
            PressButton {
                objectName: "tourButton"
                text: "Guided tour"
                onClicked: root.menu.openWindow("tour")
            }
            Item {
                Layout.fillWidth: true
            }
            PressButton {
                objectName: "quitButton"
                text: "Quit"
                onClicked: root.menu.quit()
            }
        }
    }
}
