import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// A labelled switch that shows what its owner publishes: a change the owner refuses springs
// back at once.
//
// Anchored rather than a RowLayout: a wrapping label first laid out at a narrow width kept its
// tall height in a row layout (Qt 6.4), which pushed the switch down onto the line below.
Item {
    id: toggle

    property string text
    property bool checked

    signal switched(bool on)

    // Assistive technology's Toggle and Press do what a click does, and nothing while disabled.
    function flip() {
        if (toggle.enabled)
            toggle.switched(!control.checked);
    }

    implicitWidth: label.implicitWidth + 8 + control.implicitWidth
    implicitHeight: Math.max(label.implicitHeight, control.implicitHeight)
    Layout.fillWidth: true

    Label {
        id: label

        anchors.left: parent.left
        anchors.right: control.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: toggle.text
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
    Switch {
        id: control

        objectName: toggle.objectName !== "" ? toggle.objectName + "Switch" : ""
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        checked: toggle.checked
        Accessible.role: Accessible.CheckBox
        Accessible.name: toggle.text
        Accessible.onToggleAction: toggle.flip()
        Accessible.onPressAction: toggle.flip()
        onToggled: {
            toggle.switched(checked);
            checked = Qt.binding(() => toggle.checked);
        }
    }
}
