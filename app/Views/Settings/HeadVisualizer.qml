import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// Head motion as a dot on a pad, with the pose and rates as numbers and a tilt indicator.
// `live` is a readout map as the controller publishes it (AppController.liveReadout).
RowLayout {
    id: root

    property var live: ({})
    property real tiltThreshold: 22
    readonly property var readout: FormLogic.headReadout(live, tiltThreshold)
    readonly property bool hasData: live ? live.hasData === true : false
    readonly property color textColor: palette.windowText
    readonly property color secondary: FormStyle.secondary(textColor)

    spacing: 20

    Item {
        id: pad

        objectName: "headPad"
        implicitWidth: 160
        implicitHeight: 160
        Layout.alignment: Qt.AlignTop
        Accessible.role: Accessible.Graphic
        Accessible.name: "Head motion pad"
        Accessible.description: readout.status

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: FormStyle.quaternaryFill(root.textColor)
            opacity: 0.5
        }
        Rectangle {
            x: 80
            width: 1
            height: 160
            color: Qt.rgba(root.secondary.r, root.secondary.g, root.secondary.b, 0.3)
        }
        Rectangle {
            y: 80
            width: 160
            height: 1
            color: Qt.rgba(root.secondary.r, root.secondary.g, root.secondary.b, 0.3)
        }
        Rectangle {
            objectName: "headDot"

            // The offset from the pad's centre, as the readout places it.
            readonly property real offsetX: root.readout.dotX
            readonly property real offsetY: root.readout.dotY

            width: 18
            height: 18
            radius: 9
            x: 80 - width / 2 + offsetX
            y: 80 - height / 2 + offsetY
            color: root.hasData ? root.palette.highlight : root.secondary

            Behavior on x {
                NumberAnimation {
                    duration: 100
                    easing.type: Easing.OutQuad
                }
            }
            Behavior on y {
                NumberAnimation {
                    duration: 100
                    easing.type: Easing.OutQuad
                }
            }
        }
    }
    ColumnLayout {
        spacing: 6
        Layout.alignment: Qt.AlignTop

        Repeater {
            model: root.readout.rows

            RowLayout {
                id: row

                required property var modelData
                required property int index

                spacing: 0
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.label + " " + modelData.value

                Label {
                    text: row.modelData.label
                    color: root.secondary
                    font.pixelSize: FormStyle.calloutSize
                    Layout.preferredWidth: 100
                    Accessible.ignored: true
                }
                Label {
                    objectName: "headReadout" + row.index
                    text: row.modelData.value
                    font.pixelSize: FormStyle.calloutSize
                    font.family: "monospace"
                    Accessible.ignored: true
                }
            }
        }
        Label {
            objectName: "headStatus"
            text: root.readout.status
            color: root.secondary
            font.pixelSize: FormStyle.captionSize
            wrapMode: Text.Wrap
            Layout.topMargin: 4
            Layout.maximumWidth: 260
        }
    }
}
