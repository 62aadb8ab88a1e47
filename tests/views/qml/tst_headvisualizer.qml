import QtQuick
import QtTest
import Hovrin.Views

// HeadVisualizer: the dot's place and colour, the readouts, the tilt status.
Item {
    id: root

    width: 600
    height: 300

    Component {
        id: visualizerComponent

        HeadVisualizer {
            tiltThreshold: 22
        }
    }

    TestCase {
        name: "HeadVisualizer"
        when: windowShown

        function make(live) {
            const v = createTemporaryObject(visualizerComponent, root, {live: live});
            verify(v);
            return v;
        }
        function child(item, name) {
            const found = findChild(item, name);
            verify(found, name);
            return found;
        }
        // Where the dot's centre ends up, from the pad's centre, once its animation is done.
        function dotOffset(v) {
            const dot = child(v, "headDot");
            wait(150);
            return Qt.point(dot.x + dot.width / 2 - 80, dot.y + dot.height / 2 - 80);
        }

        function test_withoutData_data() {
            return [{tag: "nothing yet", live: {}},
                    {tag: "rates given", live: {hasData: false, yawRate: -60, pitchRate: 30}}];
        }
        function test_withoutData(data) {
            const v = make(data.live);
            for (let i = 0; i < 5; ++i)
                compare(child(v, "headReadout" + i).text, "—");
            compare(child(v, "headStatus").text, "No motion data yet. Put your AirPods in.");
            const dot = child(v, "headDot");
            verify(!Qt.colorEqual(dot.color, v.palette.highlight), "the secondary colour");
            // Still moved by the rates.
            const offset = dotOffset(v);
            fuzzyCompare(offset.x, -(data.live.yawRate || 0) / 3, 0.01);
            fuzzyCompare(offset.y, -(data.live.pitchRate || 0) / 3, 0.01);
        }

        function test_dotFollowsTheRates_data() {
            return [
                {tag: "still", yawRate: 0, pitchRate: 0, x: 0, y: 0},
                {tag: "fast right turn", yawRate: -300, pitchRate: 0, x: 70, y: 0},
                {tag: "slow nod up", yawRate: 0, pitchRate: 30, x: 0, y: -10},
                {tag: "both past the limit", yawRate: 1000, pitchRate: -250, x: -70, y: 70},
            ];
        }
        function test_dotFollowsTheRates(data) {
            const v = make({hasData: true, yawRate: data.yawRate, pitchRate: data.pitchRate});
            const offset = dotOffset(v);
            fuzzyCompare(offset.x, data.x, 0.01);
            fuzzyCompare(offset.y, data.y, 0.01);
            verify(Qt.colorEqual(child(v, "headDot").color, v.palette.highlight));
        }

        function test_readoutsAreSignedWholeUnits() {
            const v = make({hasData: true, yaw: 12.4, pitch: -0.4, roll: 80, relativeRoll: 3.5,
                            yawRate: -3.6, pitchRate: 210});
            const expected = ["+12°", "-0°", "+4°", "-4°/s", "+210°/s"];
            for (let i = 0; i < 5; ++i)
                compare(child(v, "headReadout" + i).text, expected[i]);
        }

        function test_tiltStatus_data() {
            return [
                {tag: "at the threshold", roll: 22, status: "Tilt detected: right"},
                {tag: "at minus the threshold", roll: -22, status: "Tilt detected: left"},
                {tag: "just inside", roll: 21.9, status: "Move your head to see the dot respond."},
            ];
        }
        function test_tiltStatus(data) {
            const v = make({hasData: true, relativeRoll: data.roll});
            compare(child(v, "headStatus").text, data.status);
        }

        function test_thresholdChangeUpdatesTheStatus() {
            const v = make({hasData: true, relativeRoll: 15});
            compare(child(v, "headStatus").text, "Move your head to see the dot respond.");
            v.tiltThreshold = 15;
            compare(child(v, "headStatus").text, "Tilt detected: right");
        }
    }
}
