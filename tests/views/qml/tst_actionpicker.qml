import QtQuick
import QtQuick.Controls
import QtTest
import Hovrin.Views

// ActionPicker: the trigger's name, the entries in order, what a choice sends back.
Item {
    id: root

    width: 500
    height: 700

    Component {
        id: pickerComponent

        ActionPicker {
            objectName: "picker"
            width: 460
            trigger: "nod"
            action: "leftClick"
        }
    }

    SignalSpy {
        id: choices
        signalName: "chosen"
    }

    TestCase {
        name: "ActionPicker"
        when: windowShown

        function make(properties) {
            const picker = createTemporaryObject(pickerComponent, root, properties || {});
            verify(picker);
            choices.clear();
            choices.target = picker;
            return picker;
        }
        function box(picker) {
            const found = findChild(picker, "pickerBox");
            verify(found);
            return found;
        }

        function test_labelledByTheTrigger_data() {
            return [{tag: "stemSingle", name: "Press stem once"},
                    {tag: "stemTriple", name: "Press stem three times"},
                    {tag: "tiltLeft", name: "Tilt head left"},
                    {tag: "dwell", name: "Hover (rest the pointer)"}];
        }
        function test_labelledByTheTrigger(data) {
            const picker = make({trigger: data.tag});
            compare(box(picker).Accessible.name, data.name);
            compare(box(picker).Accessible.role, Accessible.ComboBox);
        }

        function test_doNothingFirstThenTheSections() {
            const picker = make();
            const entries = picker.choices;
            compare(entries[0].header, "");
            compare(entries[0].name, "Do nothing");
            const headers = entries.filter(e => e.header !== "").map(e => e.header);
            compare(headers, ["Mouse", "Hovrin", "System"]);
            compare(entries[1].header, "Mouse");
        }

        function test_showsTheBoundAction() {
            const picker = make({action: "toggleTracking"});
            compare(box(picker).displayText, "Pause / resume tracking");
            picker.action = "none";
            compare(box(picker).displayText, "Do nothing");
        }

        function test_choosingFromThePopup() {
            const picker = make({action: "none"});
            const b = box(picker);
            mouseClick(b);
            tryVerify(() => b.popup.opened);
            // The entry for a right click, by its place in the list.
            const index = picker.indexOf("rightClick");
            const list = b.popup.contentItem;
            list.positionViewAtIndex(index, ListView.Center);
            wait(50);
            const entry = list.itemAtIndex(index);
            verify(entry);
            mouseClick(entry);
            compare(choices.count, 1);
            compare(choices.signalArguments[0][0], "rightClick");
            // The picker shows what its owner binds, not what was clicked.
            compare(b.displayText, "Do nothing");
        }

        function test_choosingTheShownActionStillSendsIt() {
            const picker = make({action: "leftClick"});
            const b = box(picker);
            b.activated(picker.indexOf("leftClick"));
            compare(choices.count, 1);
            compare(choices.signalArguments[0][0], "leftClick");
        }

        function test_aHeaderIsNeverChosen() {
            const picker = make({action: "none"});
            const b = box(picker);
            // From "Do nothing" down onto the "Mouse" header: the move goes on to Left click.
            b.activated(1);
            compare(choices.count, 1);
            compare(choices.signalArguments[0][0], "leftClick");
            // From Left click up onto the header: back to Do nothing.
            picker.action = "leftClick";
            b.activated(1);
            compare(choices.signalArguments[1][0], "none");
        }

        function test_disabledPickerTakesNoClicks() {
            const picker = make({action: "none", enabled: false});
            mouseClick(box(picker));
            wait(50);
            verify(!box(picker).popup.opened);
            compare(choices.count, 0);
        }
    }
}
