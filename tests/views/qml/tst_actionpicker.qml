import QtQuick
import QtQuick.Controls
import QtTest
import Hovrin.Views

// ActionPicker: the trigger's name, the entries in order, what a choice sends back.
Item {
    id: root

    width: 500
    height: 760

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
        // The menu's entry for an action (or a header by its title).
        function entry(picker, name) {
            const menu = box(picker).popup;
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i);
                if (item.objectName === "pickerBox_" + name)
                    return item;
            }
            return null;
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
        }

        function test_doNothingFirstThenTheSections() {
            const picker = make();
            const menu = box(picker).popup;
            compare(menu.count, picker.choices.length);
            compare(menu.itemAt(0).text, "Do nothing");
            verify(menu.itemAt(0).enabled);
            const headers = [];
            for (let i = 0; i < menu.count; ++i) {
                if (!menu.itemAt(i).enabled)
                    headers.push(menu.itemAt(i).text);
            }
            compare(headers, ["Mouse", "Hovrin", "System"]);
            compare(menu.itemAt(1).text, "Mouse");
            compare(menu.itemAt(2).text, "Left click");
        }

        function test_showsTheBoundAction() {
            const picker = make({action: "toggleTracking"});
            compare(box(picker).displayText, "Pause / resume tracking");
            verify(entry(picker, "toggleTracking").current);
            picker.action = "none";
            compare(box(picker).displayText, "Do nothing");
            verify(!entry(picker, "toggleTracking").current);
        }

        function test_choosingFromTheMenu() {
            const picker = make({action: "none"});
            const b = box(picker);
            mouseClick(b);
            tryVerify(() => b.popup.opened);
            const rightClick = entry(picker, "rightClick");
            verify(rightClick);
            waitForRendering(rightClick);
            mouseClick(rightClick);
            compare(choices.count, 1);
            compare(choices.signalArguments[0][0], "rightClick");
            tryVerify(() => !b.popup.visible);
            // The picker shows what its owner binds, not what was clicked.
            compare(b.displayText, "Do nothing");
        }

        function test_choosingTheShownActionStillSendsIt() {
            const picker = make({action: "leftClick"});
            picker.choose(picker.indexOf("leftClick"));
            compare(choices.count, 1);
            compare(choices.signalArguments[0][0], "leftClick");
        }

        function test_aHeaderIsNeverChosen() {
            const picker = make({action: "none"});
            verify(!entry(picker, "Mouse").enabled);
            picker.choose(1);
            compare(choices.count, 0);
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
