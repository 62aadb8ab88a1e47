import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// Step 3: practise pointing and clicking on a button that moves to three places, see which
// kinds of input were used, and two quick settings. While shown, the nod is calibrated: small
// nods count, and leaving the page turns the nods seen into the new nod threshold.
ColumnLayout {
    id: page

    required property Item view
    readonly property QtObject controller: view.controller
    readonly property TourModel tour: view.tour
    readonly property MenuModel menu: view.menu
    property bool hovering: false

    spacing: 0

    PracticeSession {
        id: session
        objectName: "practiceSession"
        onDone: page.tour.practiceCompleted()
    }
    Connections {
        target: page.tour
        function onTriggerDispatched(trigger) { session.noteTrigger(trigger) }
    }
    Component.onCompleted: page.controller.beginNodCalibration()
    Component.onDestruction: page.controller.endNodCalibration()

    component Chip: Rectangle {
        property string title
        property string symbol
        property bool used: false
        implicitWidth: chipRow.implicitWidth + 20
        implicitHeight: chipRow.implicitHeight + 10
        radius: height / 2
        color: used ? TourStyle.faded(TourStyle.green, 0.18) : TourStyle.faded(page.view.secondary, 0.12)
        Accessible.role: Accessible.CheckBox
        Accessible.name: title
        Accessible.checked: used
        RowLayout {
            id: chipRow
            anchors.centerIn: parent
            spacing: 5
            SymbolImage {
                symbol: parent.parent.used ? "checkmark.circle.fill" : parent.parent.symbol
                tint: parent.parent.used ? TourStyle.green : page.view.secondary
                side: 14
            }
            Label {
                text: parent.parent.title
                font.pixelSize: 13
                font.weight: Font.Medium
                color: parent.parent.used ? TourStyle.green : page.view.secondary
            }
        }
    }

    StepHeader {
        title: "Point, then click, hands‑free"
        subtitle: page.tour.practiceSubtitle
        secondary: page.view.secondary
    }
    TrackingHint {
        controller: page.controller
    }
    PlayArea {
        id: area
        objectName: "playArea"
        secondary: page.view.secondary
        backdrop: page.view.palette.window
        Layout.fillWidth: true
        Layout.fillHeight: true

        Rectangle {
            id: practiceButton
            objectName: "practiceButton"
            width: 150
            height: 58
            radius: 16
            x: session.spot.x * area.width - width / 2
            y: session.spot.y * area.height - height / 2
            color: session.reached ? TourStyle.green : page.view.accent
            scale: page.hovering && !session.reached ? 1.08 : 1
            Behavior on scale {
                NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
            }
            Behavior on x {
                NumberAnimation { duration: 400; easing.type: Easing.OutCubic }
            }
            Behavior on y {
                NumberAnimation { duration: 400; easing.type: Easing.OutCubic }
            }
            // The accent shadow while the pointer is on it: a blur of radius 14 at 0.55.
            Canvas {
                id: hoverShadow
                objectName: "hoverShadow"

                readonly property int reach: 28

                x: -reach
                y: -reach
                width: parent.width + 2 * reach
                height: parent.height + 2 * reach
                z: -1
                opacity: page.hovering ? 1 : 0
                visible: opacity > 0
                Behavior on opacity {
                    SpringMotion { response: 0.2 }
                }
                onPaint: {
                    const ctx = getContext("2d");
                    ctx.reset();
                    ctx.shadowColor = TourStyle.faded(page.view.accent, 0.55);
                    ctx.shadowBlur = 14;
                    ctx.fillStyle = page.view.accent;
                    ctx.beginPath();
                    ctx.roundedRect(reach, reach, practiceButton.width, practiceButton.height,
                                    practiceButton.radius, practiceButton.radius);
                    ctx.fill();
                }
                Connections {
                    target: page.view
                    function onAccentChanged() { hoverShadow.requestPaint() }
                }
            }
            Label {
                anchors.centerIn: parent
                text: session.reached ? "Done!" : "Click me"
                color: "white"
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            Accessible.role: Accessible.Button
            Accessible.name: session.reached ? "Done!" : "Click me"
            Accessible.onPressAction: session.click(PointerTarget.Left, 1)

            PointerTarget {
                objectName: "practiceTarget"
                anchors.fill: parent
                onHovered: function(inside) { page.hovering = inside }
                onClicked: function(button, count) { session.click(button, count) }
            }
        }
    }
    RowLayout {
        spacing: 10
        Layout.fillWidth: true
        Layout.topMargin: 12
        Chip {
            objectName: "hoverChip"
            visible: page.menu.hoverClick
            title: "Hover"
            symbol: "timer"
            used: session.usedHover
        }
        Chip {
            objectName: "nodChip"
            title: "Nod"
            symbol: "arrow.down.and.line.horizontal.and.arrow.up"
            used: session.usedNod
        }
        Chip {
            objectName: "stemChip"
            title: "Stem press"
            symbol: "hand.tap"
            used: session.usedStem
        }
        Item {
            Layout.fillWidth: true
        }
        // Hits and goal in cells as wide as their widest digits, so the line keeps its width
        // as the count goes up.
        Row {
            id: countLine
            objectName: "countLine"

            readonly property string text: session.hits + " of " + session.goal
            readonly property real digitWidth: {
                let widest = 0;
                for (let d = 0; d <= 9; ++d)
                    widest = Math.max(widest, digits.advanceWidth(String(d)));
                return widest;
            }

            visible: !session.reached
            Accessible.role: Accessible.StaticText
            Accessible.name: text

            FontMetrics {
                id: digits
                font: ofLabel.font
            }
            component Count: Label {
                property int value
                text: value
                width: String(value).length * countLine.digitWidth
                horizontalAlignment: Text.AlignRight
                color: page.view.secondary
            }
            Count {
                value: session.hits
            }
            Label {
                id: ofLabel
                text: " of "
                color: page.view.secondary
            }
            Count {
                value: session.goal
            }
        }
        SuccessBadge {
            objectName: "gotItBadge"
            shown: session.reached
            response: 0.4
            text: "You’ve got it"
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 10
        CheckBox {
            objectName: "hoverClickToggle"
            text: "Hover click (rest the pointer to click)"
            checked: page.menu.hoverClick
            font.pixelSize: 13
            Accessible.name: text
            Accessible.onToggleAction: page.menu.hoverClick = !checked
            Accessible.onPressAction: page.menu.hoverClick = !checked
            onToggled: page.menu.hoverClick = checked
        }
        Item {
            Layout.fillWidth: true
        }
        Label {
            text: "Speed"
            color: page.view.secondary
            font.pixelSize: 13
        }
        Slider {
            // Continuous, as the menu's: the keys and assistive technology move a tenth.
            readonly property real keyStep: 0.1

            function step(by) {
                page.menu.sensitivity = Math.round((page.menu.sensitivity + by) * 10) / 10;
            }

            objectName: "speedSlider"
            from: page.menu.minimumSensitivity
            to: page.menu.maximumSensitivity
            value: page.menu.sensitivity
            Layout.preferredWidth: 150
            Accessible.name: "Speed"
            Accessible.onIncreaseAction: step(0.1)
            Accessible.onDecreaseAction: step(-0.1)
            onMoved: page.menu.sensitivity = value
            // Assistive technology sets the value itself; the stored speed as the range shows
            // it is no move.
            onValueChanged: {
                const stored = page.menu.sensitivity;
                const shown = Math.max(from, Math.min(to, stored));
                if (Math.abs(value - shown) > 1e-9 && Math.abs(value - stored) > 1e-9)
                    page.menu.sensitivity = value;
            }
        }
    }
}
