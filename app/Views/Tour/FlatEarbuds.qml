import QtQuick

// The earbuds where the process draws without a 3D renderer: a flat pair that floats, sways
// and pulses like the 3D one, without following the head.
Item {
    id: flat

    property string earbudsState: "idle"

    component Bud: Item {
        property real side: 1
        width: 70
        height: 150
        Rectangle {
            width: 62; height: 66; radius: 31
            color: "#f4f4f6"
            x: 4
        }
        Rectangle {
            width: 20; height: 96; radius: 10
            color: "#ececef"
            x: side > 0 ? 10 : 40
            y: 50
        }
    }

    Item {
        id: pair
        anchors.centerIn: parent
        width: 200
        height: 160
        // A turn about the vertical axis, drawn flat: the software renderer has no perspective.
        transform: Scale {
            origin.x: 100
            xScale: Math.cos(sway.angle * Math.PI / 180)
        }
        Bud { side: -1; x: 20; rotation: 8 }
        Bud { side: 1; x: 110; rotation: -8 }

        SequentialAnimation on y {
            loops: Animation.Infinite
            NumberAnimation { to: -8; duration: 1800; easing.type: Easing.InOutQuad }
            NumberAnimation { to: 0; duration: 1800; easing.type: Easing.InOutQuad }
        }
    }
    QtObject {
        id: sway
        property real angle: 0
        SequentialAnimation on angle {
            running: flat.earbudsState !== "live"
            loops: Animation.Infinite
            NumberAnimation { to: 20; duration: 2600; easing.type: Easing.InOutQuad }
            NumberAnimation { to: -20; duration: 2600; easing.type: Easing.InOutQuad }
        }
    }
}
