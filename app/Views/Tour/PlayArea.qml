import QtQuick

// The rounded practice surface. What it holds is clipped to the rounded shape: the corners
// outside it are covered in the colour behind the area (`backdrop`), which works on every
// renderer, the software one included, and the border is drawn over the content.
Rectangle {
    id: area

    property color secondary
    property color backdrop
    default property alias content: inside.data

    radius: 18
    color: Qt.rgba(secondary.r, secondary.g, secondary.b, 0.07)
    clip: true

    Item {
        id: inside
        anchors.fill: parent
    }
    Canvas {
        id: corners
        objectName: "playAreaCorners"
        anchors.fill: parent
        z: 1
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.fillStyle = area.backdrop;
            ctx.fillRule = Qt.OddEvenFill;
            ctx.beginPath();
            ctx.rect(0, 0, width, height);
            ctx.roundedRect(0, 0, width, height, area.radius, area.radius);
            ctx.fill();
        }
        Connections {
            target: area
            function onBackdropChanged() { corners.requestPaint() }
        }
    }
    Rectangle {
        anchors.fill: parent
        z: 2
        radius: area.radius
        color: "transparent"
        border.color: Qt.rgba(area.secondary.r, area.secondary.g, area.secondary.b, 0.15)
        border.width: 1
    }
}
