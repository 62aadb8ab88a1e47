import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// A labelled switch that shows what its owner publishes: a change the owner refuses springs
// back at once.
RowLayout {
    id: toggle

    property string text
    property bool checked

    signal switched(bool on)

    spacing: 8
    Layout.fillWidth: true

    Label {
        text: toggle.text
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        opacity: toggle.enabled ? 1 : 0.5
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
    }
    Switch {
        id: control

        objectName: toggle.objectName !== "" ? toggle.objectName + "Switch" : ""
        checked: toggle.checked
        Layout.alignment: Qt.AlignVCenter
        Accessible.role: Accessible.CheckBox
        Accessible.name: toggle.text
        // Assistive technology's Toggle and Press do what a click does.
        Accessible.onToggleAction: toggle.switched(!toggle.checked)
        Accessible.onPressAction: toggle.switched(!toggle.checked)
        onToggled: {
            toggle.switched(checked);
            checked = Qt.binding(() => toggle.checked);
        }
    }
}
