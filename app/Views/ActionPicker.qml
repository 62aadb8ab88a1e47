import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Hovrin.Views

// Binds one trigger to an action: the trigger's name, then a pop-up list of the actions,
// "Do nothing" first and the rest under their section headers. Every choice comes back through
// chosen(), also one equal to what is shown, so picking the default stores it explicitly.
RowLayout {
    id: picker

    // Raw values: "nod", "leftClick".
    property string trigger
    property string action
    readonly property var choices: FormLogic.actionChoices()
    readonly property color textColor: palette.windowText

    signal chosen(string action)

    function indexOf(action) {
        for (let i = 0; i < choices.length; ++i) {
            if (choices[i].header === "" && choices[i].action === action)
                return i;
        }
        return -1;
    }

    spacing: 8
    Layout.fillWidth: true

    Label {
        text: FormLogic.triggerName(picker.trigger)
        Layout.fillWidth: true
        opacity: picker.enabled ? 1 : 0.5
    }
    ComboBox {
        id: box

        // A header is never chosen: from the keys, the move goes on past it.
        function choose(index) {
            if (index >= 0 && index < picker.choices.length && picker.choices[index].header !== "") {
                const current = picker.indexOf(picker.action);
                index += index > current ? 1 : -1;
            }
            if (index >= 0 && index < picker.choices.length && picker.choices[index].header === "")
                picker.chosen(picker.choices[index].action);
            currentIndex = Qt.binding(() => picker.indexOf(picker.action));
        }

        objectName: picker.objectName !== "" ? picker.objectName + "Box" : ""
        model: picker.choices
        currentIndex: picker.indexOf(picker.action)
        displayText: currentIndex >= 0 ? picker.choices[currentIndex].name : ""
        implicitContentWidthPolicy: ComboBox.WidestText
        textRole: "name"
        Layout.preferredWidth: 230
        Accessible.role: Accessible.ComboBox
        Accessible.name: FormLogic.triggerName(picker.trigger)
        onActivated: index => choose(index)

        contentItem: RowLayout {
            spacing: 6

            SymbolImage {
                symbol: box.currentIndex >= 0 ? picker.choices[box.currentIndex].symbol : ""
                tint: picker.textColor
                side: 14
                Layout.leftMargin: 8
            }
            Label {
                text: box.displayText
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        delegate: ItemDelegate {
            id: entry

            required property var modelData
            required property int index
            readonly property bool header: modelData.header !== ""

            objectName: box.objectName !== ""
                        ? box.objectName + "_" + (header ? modelData.header : modelData.action) : ""
            width: ListView.view ? ListView.view.width : implicitWidth
            enabled: !header
            highlighted: box.highlightedIndex === index
            Accessible.name: header ? modelData.header : modelData.name
            Accessible.role: header ? Accessible.Heading : Accessible.ListItem

            contentItem: RowLayout {
                spacing: 6

                SymbolImage {
                    visible: !entry.header
                    symbol: entry.modelData.symbol
                    tint: picker.textColor
                    side: 14
                }
                Label {
                    text: entry.header ? entry.modelData.header
                                               : entry.modelData.name
                    font.weight: entry.header ? Font.DemiBold : Font.Normal
                    font.pixelSize: entry.header ? FormStyle.captionSize
                                                         : FormStyle.bodySize
                    color: entry.header ? FormStyle.secondary(picker.textColor)
                                                : picker.textColor
                    Layout.fillWidth: true
                }
            }
        }
    }
}
