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

    // A screen reader's toggle or press: what a click does, and nothing while disabled.
    function flip() {
        if (toggle.enabled)
            toggle.switched(!control.checked);
    }

    spacing: 8
    Layout.fillWidth: true

    Label {
        text: toggle.text
        wrapMode: Text.Wrap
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
        // Qt Quick 6.4 tells assistive technology nothing of a disabled item; this does.
        Accessible.description: toggle.enabled ? "" : "Unavailable"
        Accessible.onToggleAction: toggle.flip()
        Accessible.onPressAction: toggle.flip()
        onToggled: {
            toggle.switched(checked);
            checked = Qt.binding(() => toggle.checked);
        }
    }
}
