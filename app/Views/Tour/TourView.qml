import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// The tour's content: the dark stage on the left, and on the right the progress dots, the page
// of the current step and the footer with the navigation.
Pane {
    id: root

    required property MenuModel menu
    required property TourModel tour
    readonly property QtObject controller: tour.controller

    signal closeRequested()
    signal moveRequested()

    readonly property color textColor: palette.windowText
    readonly property color secondary: TourStyle.faded(textColor, 0.6)
    readonly property color tertiary: TourStyle.faded(textColor, 0.4)
    readonly property color accent: palette.highlight

    padding: 0

    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: root.tour.primary()
    }
    Shortcut {
        sequence: "Escape"
        onActivated: root.closeRequested()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        TourStage {
            tour: root.tour
            Layout.preferredWidth: 340
            Layout.fillHeight: true
            onCloseRequested: root.closeRequested()
            onMoveRequested: root.moveRequested()
        }

        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 36
            Layout.rightMargin: 36
            Layout.topMargin: 34
            Layout.bottomMargin: 26

            ProgressDots {
                label: root.tour.progressLabel
                current: root.tour.step
                secondary: root.secondary
                accent: root.accent
                Layout.fillWidth: true
                Layout.bottomMargin: 22
            }

            StackView {
                id: pages
                objectName: "pageStack"
                clip: true
                Layout.fillWidth: true
                Layout.fillHeight: true

                readonly property var components: [welcome, permissions, connect, tryIt, done]

                function showCurrent(animated) {
                    const page = components[root.tour.step];
                    if (depth === 0)
                        push(page, {}, StackView.Immediate);
                    else
                        replace(page, {}, animated ? StackView.Transition : StackView.Immediate);
                }

                Component.onCompleted: showCurrent(false)
                Connections {
                    target: root.tour
                    function onStepChanged() { pages.showCurrent(root.tour.stepChangeAnimated) }
                }

                replaceEnter: Transition {
                    ParallelAnimation {
                        NumberAnimation { property: "x"; from: pages.width * 0.25; to: 0; duration: 350; easing.type: Easing.OutCubic }
                        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 350; easing.type: Easing.OutCubic }
                    }
                }
                replaceExit: Transition {
                    NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 250 }
                }
            }

            RowLayout {
                objectName: "footer"
                Layout.fillWidth: true
                Layout.topMargin: 16

                // Back and Skip tour are placed by bindings rather than by the row: a row that
                // shows or hides its own items while the window is being set up can keep their
                // old places (Back drawn over Skip tour on a tour opened at the permissions page),
                // and this item itself never changes visibility and always takes the free width.
                Item {
                    id: secondaryButtons
                    readonly property real gap: 5
                    Layout.fillWidth: true
                    implicitHeight: Math.max(backButton.implicitHeight, skipButton.implicitHeight)

                    FormButton {
                        id: backButton
                        objectName: "backButton"
                        text: "Back"
                        flat: true
                        visible: root.tour.showBack
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: root.tour.back()
                    }
                    FormButton {
                        id: skipButton
                        objectName: "skipButton"
                        text: "Skip tour"
                        flat: true
                        visible: root.tour.showSkip
                        palette.buttonText: root.secondary
                        // 12 points before it, after Back when Back is there.
                        x: (root.tour.showBack ? backButton.width + secondaryButtons.gap : 0) + 12
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: root.tour.finish()
                    }
                }
                ProminentButton {
                    objectName: "primaryButton"
                    text: root.tour.primaryTitle
                    font.pixelSize: 14
                    padding: 10
                    leftPadding: 18
                    rightPadding: 18
                    onClicked: root.tour.primary()
                }
            }
        }
    }

    Component {
        id: welcome
        WelcomeStep { view: root }
    }
    Component {
        id: permissions
        PermissionsStep { view: root }
    }
    Component {
        id: connect
        ConnectStep { view: root }
    }
    Component {
        id: tryIt
        TryItStep { view: root }
    }
    Component {
        id: done
        DoneStep { view: root }
    }
}
