import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// Binds one trigger to an action: the trigger's name, then a pop-up button with the actions,
// "Do nothing" first and the rest under their section headers. Every choice comes back through
// chosen(), also one equal to what is shown, so picking the default stores it explicitly.
RowLayout {
    id: picker

    // Raw values: "nod", "leftClick".
    property string trigger
    property string action
    readonly property var choices: FormLogic.actionChoices()
    readonly property int currentIndex: indexOf(action)
    readonly property string displayText: currentIndex >= 0 ? choices[currentIndex].name : ""
    readonly property color textColor: palette.windowText

    signal chosen(string action)

    function indexOf(action) {
        for (let i = 0; i < choices.length; ++i) {
            if (choices[i].header === "" && choices[i].action === action)
                return i;
        }
        return -1;
    }
    function choose(index) {
        menu.close();
        if (index >= 0 && index < choices.length && choices[index].header === "")
            chosen(choices[index].action);
    }

    spacing: 8
    Layout.fillWidth: true

    Label {
        text: FormLogic.triggerName(picker.trigger)
        Layout.fillWidth: true
    }
    Button {
        id: box

        readonly property alias popup: menu
        readonly property string displayText: picker.displayText

        objectName: picker.objectName !== "" ? picker.objectName + "Box" : ""
        Layout.preferredWidth: 230
        Accessible.role: Accessible.Button
        Accessible.name: FormLogic.triggerName(picker.trigger)
        Accessible.description: picker.displayText
        // A disabled picker opens nothing, from the pointer or from assistive technology.
        Accessible.onPressAction: {
            if (picker.enabled)
                menu.open();
        }
        onClicked: menu.open()

        contentItem: RowLayout {
            spacing: 6

            SymbolImage {
                symbol: picker.currentIndex >= 0 ? picker.choices[picker.currentIndex].symbol : ""
                tint: picker.textColor
                side: 14
            }
            Label {
                text: picker.displayText
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                text: "▾"
                color: FormStyle.secondary(picker.textColor)
            }
        }

        Menu {
            id: menu

            objectName: box.objectName !== "" ? box.objectName + "Menu" : ""
            y: box.height
            width: Math.max(box.width, implicitWidth)

            Instantiator {
                model: picker.choices
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)

                MenuItem {
                    id: entry

                    required property var modelData
                    required property int index
                    readonly property bool header: modelData.header !== ""
                    readonly property bool current: !header && modelData.action === picker.action

                    objectName: box.objectName !== ""
                                ? box.objectName + "_" + (header ? modelData.header : modelData.action)
                                : ""
                    text: header ? modelData.header : modelData.name
                    enabled: !header
                    // Checkable so that assistive technology hears which entry is current (the
                    // button tells it its own state, whatever Accessible says); no check box
                    // is drawn, the current entry shows in its weight.
                    checkable: !header
                    checked: current
                    indicator: null
                    font.weight: header || current ? Font.DemiBold : Font.Normal
                    icon.source: header ? "" : "image://symbol/" + encodeURIComponent(modelData.symbol)
                                               + "?tint=" + picker.textColor.toString().substring(1)
                    icon.width: 14
                    icon.height: 14
                    // A header is not an entry one could pick: assistive technology meets the
                    // heading below in its place.
                    Accessible.ignored: header
                    Accessible.name: text
                    Accessible.onPressAction: picker.choose(index)
                    onTriggered: {
                        // A click flipped the check; what is current decides it.
                        checked = Qt.binding(() => entry.current);
                        picker.choose(index);
                    }

                    Item {
                        anchors.fill: parent
                        visible: entry.header
                        Accessible.role: Accessible.Heading
                        Accessible.name: entry.text
                    }
                }
            }
        }
    }
}
