import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// The dark stage on the tour's left: a gradient with a glow, the earbuds, the status pill and
// the brand mark. Always dark, whatever the desktop's theme.
Item {
    id: stage

    required property TourModel tour

    signal closeRequested()
    signal moveRequested()

    readonly property color accent: palette.highlight

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.07, 0.07, 0.12, 1) }
            GradientStop { position: 1; color: Qt.rgba(0.16, 0.13, 0.30, 1) }
        }
    }
    // The glow: the accent at 0.28 near the centre, gone by 260.
    Canvas {
        objectName: "stageGlow"
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            const g = ctx.createRadialGradient(width / 2, height / 2, 10, width / 2, height / 2, 260);
            g.addColorStop(0, TourStyle.faded(stage.accent, 0.28));
            g.addColorStop(1, "transparent");
            ctx.fillStyle = g;
            ctx.fillRect(0, 0, width, height);
        }
    }

    // Dragging the stage moves the window, which has no title bar.
    DragHandler {
        target: null
        onActiveChanged: if (active) stage.moveRequested()
    }

    Loader {
        objectName: "earbuds"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 60
        // The renderer is known once the window draws: 3D needs the GPU one (OpenGL, also
        // through Mesa's software rasteriser); the software scene graph gets flat earbuds.
        sourceComponent: GraphicsInfo.api === GraphicsInfo.Unknown ? null
                       : GraphicsInfo.api === GraphicsInfo.Software ? earbudsFlat : earbuds3d
    }
    Component {
        id: earbuds3d
        Earbuds3D {
            earbudsState: stage.tour.stageState
            live: stage.tour.controller.liveReadout
            accentColor: stage.accent
        }
    }
    Component {
        id: earbudsFlat
        FlatEarbuds {
            earbudsState: stage.tour.stageState
        }
    }

    ColumnLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 26
        spacing: 10

        // The status pill.
        Rectangle {
            objectName: "statusPill"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: pillRow.implicitWidth + 24
            implicitHeight: pillRow.implicitHeight + 12
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.08)
            Accessible.role: Accessible.StaticText
            Accessible.name: pillText.text

            RowLayout {
                id: pillRow
                anchors.centerIn: parent
                spacing: 7

                Rectangle {
                    width: 7
                    height: 7
                    radius: 3.5
                    color: TourStyle.named(stage.tour.pillColor)
                    // The dot's glow.
                    Rectangle {
                        anchors.centerIn: parent
                        width: 15
                        height: 15
                        radius: 7.5
                        color: TourStyle.faded(parent.color, 0.3)
                        z: -1
                    }
                }
                Label {
                    id: pillText
                    objectName: "pillText"
                    text: stage.tour.pillText
                    color: Qt.rgba(1, 1, 1, 0.9)
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    Behavior on text {
                        SequentialAnimation {
                            NumberAnimation { target: pillText; property: "opacity"; to: 0; duration: 100 }
                            PropertyAction {}
                            NumberAnimation { target: pillText; property: "opacity"; to: 1; duration: 150 }
                        }
                    }
                }
            }
        }
        TaviloIdentity {
            dark: true
            Layout.alignment: Qt.AlignHCenter
        }
    }

    // The close control, where a title bar would have it.
    PressButton {
        objectName: "closeTourButton"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 12
        width: 22
        height: 22
        text: "Close"
        padding: 0
        background: Rectangle {
            radius: 11
            color: Qt.rgba(1, 1, 1, parent.hovered ? 0.22 : 0.12)
        }
        contentItem: Label {
            text: "×"
            color: Qt.rgba(1, 1, 1, 0.8)
            font.pixelSize: 16
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: stage.closeRequested()
    }
}
