import QtQuick
import QtTest
import Hovrin.Views

// LabeledSlider: the stored value as text, moves only from the user, steps, the help line.
Item {
    id: root

    width: 400
    height: 200

    Component {
        id: sliderComponent

        LabeledSlider {
            width: 360
            objectName: "probe"
            title: "Speed"
            from: 0.2
            to: 4.0
            format: v => FormLogic.format("%.1f×", v)
        }
    }

    SignalSpy {
        id: moves
        signalName: "moved"
    }

    TestCase {
        name: "LabeledSlider"
        when: windowShown

        function make(properties) {
            const slider = createTemporaryObject(sliderComponent, root, properties);
            verify(slider);
            moves.clear();
            moves.target = slider;
            return slider;
        }
        function child(item, name) {
            const found = findChild(item, name);
            verify(found, name);
            return found;
        }

        function test_storedValuesShowWithoutWritingBack_data() {
            return [
                {tag: "inside", value: 1.26, text: "1.3×", shown: 1.26},
                {tag: "above the range", value: 25, text: "25.0×", shown: 4.0},
                {tag: "below the range", value: -3, text: "-3.0×", shown: 0.2},
                {tag: "at the top", value: 4.0, text: "4.0×", shown: 4.0},
            ];
        }
        function test_storedValuesShowWithoutWritingBack(data) {
            const slider = make({value: data.value});
            compare(child(slider, "probeValue").text, data.text);
            fuzzyCompare(child(slider, "probeSlider").value, data.shown, 1e-9);
            // A stored value changing from elsewhere is shown, and is not a move either.
            slider.value = data.value / 2;
            wait(20);
            compare(moves.count, 0);
        }

        function test_userMovesComeBackContinuously() {
            const slider = make({value: 1.0});
            const bar = child(slider, "probeSlider");
            mousePress(bar, bar.leftPadding + 2, bar.height / 2);
            mouseMove(bar, bar.width * 0.37, bar.height / 2);
            mouseRelease(bar, bar.width * 0.37, bar.height / 2);
            verify(moves.count > 0);
            const last = moves.signalArguments[moves.count - 1][0];
            verify(last > 0.2 && last < 4.0, last);
            // Continuous: not on any tenth.
            verify(Math.abs(last * 10 - Math.round(last * 10)) > 1e-6, last);
        }

        function test_keysMoveTheValue() {
            const slider = make({value: 1.0, stepSize: 0.5});
            const bar = child(slider, "probeSlider");
            bar.forceActiveFocus();
            keyClick(Qt.Key_Right);
            compare(moves.count, 1);
            compare(moves.signalArguments[0][0], 1.5);
        }

        function test_aStepSnapsToIt() {
            const slider = make({value: 5.5, from: 3, to: 20, stepSize: 0.5});
            const bar = child(slider, "probeSlider");
            mouseClick(bar, bar.width * 0.41, bar.height / 2);
            verify(moves.count > 0);
            const last = moves.signalArguments[moves.count - 1][0];
            compare(last * 2, Math.round(last * 2), "a half: " + last);
        }

        function test_helpLineOnlyWhenGiven() {
            const plain = make({value: 1});
            verify(!child(plain, "probeHelp").visible);
            const helped = make({value: 1, help: "Ignores tiny movements."});
            verify(child(helped, "probeHelp").visible);
            compare(child(helped, "probeHelp").text, "Ignores tiny movements.");
        }

        function test_accessibleAsASlider() {
            const slider = make({value: 1});
            const bar = child(slider, "probeSlider");
            compare(bar.Accessible.role, Accessible.Slider);
            compare(bar.Accessible.name, "Speed");
        }
    }
}
