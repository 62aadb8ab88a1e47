import QtQuick
import QtQuick3D
import QtQuick3D.Effects
import Hovrin.Views

// The earbuds on the tour's stage, drawn in 3D: they float and sway while nothing streams,
// send out rings while the tour looks for headphones, spin and bounce when motion starts, and
// then turn with the wearer's head. `state` and `live` come from the stage.
View3D {
    id: view

    // "idle", "searching" or "live".
    property string earbudsState: "idle"
    // The controller's live readout map (AppController.liveReadout).
    property var live: ({})
    property color accentColor: "#3d7eff"
    readonly property color celebrationColor: "#34c759"
    readonly property alias earbuds: scene

    camera: stageCamera
    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Transparent
        antialiasingMode: SceneEnvironment.MSAA
        antialiasingQuality: SceneEnvironment.High
        // The studio: a soft box overhead and a bright horizon. Prefiltered when the
        // application is built, so the first frame does not spend seconds on it.
        lightProbe: Texture {
            source: "studio.ktx"
        }
        probeExposure: 1.6
        effects: [
            HDRBloomTonemap {
                id: bloom
                bloomThreshold: 0.9
                // Two blurred copies of the highlights are added, each at 2^-falloff: a
                // quarter in all.
                blurFalloff: 3
            }
        ]
    }

    EarbudsScene {
        id: scene

        onRestart: function(state) {
            celebrationRing.stopNow();
            pulses.stopAll();
            sway.stop();
            if (state === "idle" || state === "searching")
                sway.start();
            if (state === "searching")
                pulses.startAll();
        }
        onCelebrate: {
            spinAnimation.restart();
            bounceAnimation.restart();
            celebrationRing.play();
        }
    }
    Component.onCompleted: scene.setState(view.earbudsState)
    // Qt 6.4 corrupts the heap when the bloom goes with its sampler textures still set: a
    // texture destroyed with its input calls back into the half-destroyed input.
    Component.onDestruction: {
        bloom.downsample2.texture = null;
        bloom.downsample4.texture = null;
    }
    onEarbudsStateChanged: {
        scene.setState(view.earbudsState);
        scene.applyReadout(view.live, true);
    }
    onLiveChanged: scene.applyReadout(view.live, true)

    // Materials, made once and shared by both buds.
    component Surface: PrincipledMaterial {
        property real white: 1
        baseColor: Qt.rgba(white, white, white, 1)
        metalness: 0
        clearcoatRoughnessAmount: 0.08
    }
    Surface {
        id: gloss
        white: 0.97
        roughness: 0.18
        clearcoatAmount: 0.8
    }
    Surface {
        id: silicone
        white: 0.9
        roughness: 0.75
    }
    Surface {
        id: grilleMesh
        white: 0.08
        roughness: 0.6
    }
    Surface {
        id: groove
        white: 0.82
        roughness: 0.35
    }
    Surface {
        id: metal
        white: 0.78
        roughness: 0.28
        metalness: 1
    }

    PerspectiveCamera {
        id: stageCamera
        position: Qt.vector3d(0, -0.15, 6.3)
        fieldOfView: 33
        fieldOfViewOrientation: PerspectiveCamera.Horizontal
        // The whole scene lies within 7 units of the camera.
        clipNear: 0.1
        clipFar: 50
    }
    DirectionalLight {
        objectName: "keyLight"
        eulerRotation: Qt.vector3d(-40.107, 28.648, 0)
        brightness: 0.9
        castsShadow: false
        ambientColor: Qt.rgba(0.12, 0.12, 0.12, 1)
    }
    DirectionalLight {
        objectName: "fillLight"
        eulerRotation: Qt.vector3d(17.189, 162, 0)
        brightness: 0.5
        color: Qt.rgba(0.75, 0.8, 1, 1)
    }
    component Earbud: Node {
        id: bud

        // +1 right, −1 left: every offset and side-dependent angle mirrors with it.
        property real side: 1

        position: Qt.vector3d(0.95 * side, 0.25, 0)
        eulerRotation: Qt.vector3d(0, -31.513 * side, 4.584 * side)

        Model {
            objectName: "budBody"
            geometry: PrimitiveGeometry { shape: PrimitiveGeometry.Sphere; radius: 0.42; segments: 96 }
            materials: [gloss]
            scale: Qt.vector3d(0.88, 0.96, 1.06)
        }
        Model {
            geometry: PrimitiveGeometry { shape: PrimitiveGeometry.Capsule; radius: 0.2; height: 0.42; segments: 48 }
            materials: [silicone]
            eulerRotation: Qt.vector3d(0, 0, 90)
            position: Qt.vector3d(-0.36 * bud.side, 0.02, 0.04)
            scale: Qt.vector3d(1, 0.75, 1)
        }
        Model {
            geometry: PrimitiveGeometry { shape: PrimitiveGeometry.Cylinder; radius: 0.085; height: 0.02; segments: 32 }
            materials: [grilleMesh]
            eulerRotation: Qt.vector3d(0, 0, 90)
            position: Qt.vector3d(0.36 * bud.side, 0.12, 0.16)
        }
        Model {
            geometry: PrimitiveGeometry { shape: PrimitiveGeometry.Capsule; radius: 0.105; height: 1; segments: 64 }
            materials: [gloss]
            position: Qt.vector3d(0.06 * bud.side, -0.62, 0.16)
            eulerRotation: Qt.vector3d(10.313, 0, -5.730 * bud.side)

            Model {
                objectName: "stemEnd"
                geometry: PrimitiveGeometry { shape: PrimitiveGeometry.Cylinder; radius: 0.098; height: 0.06; segments: 32 }
                materials: [metal]
                position: Qt.vector3d(0, -0.47, 0)
            }
            Model {
                geometry: PrimitiveGeometry { shape: PrimitiveGeometry.Box; width: 0.02; height: 0.22; length: 0.012; chamferRadius: 0.006 }
                materials: [groove]
                position: Qt.vector3d(0.07 * bud.side, 0.08, 0.075)
            }
        }
    }

    component Ring: Model {
        property color color: "white"
        property real size: 1

        geometry: PrimitiveGeometry { shape: PrimitiveGeometry.Torus; radius: 1.5; pipeRadius: 0.012; segments: 96 }
        materials: [
            DefaultMaterial {
                lighting: DefaultMaterial.NoLighting
                diffuseColor: color
                // Rings overlap; without depth writes they need no sorting.
                depthDrawMode: Material.NeverDepthDraw
            }
        ]
        eulerRotation: Qt.vector3d(90, 0, 0)
        position: Qt.vector3d(0, -0.25, -0.3)
        scale: Qt.vector3d(size, size, size)
        opacity: 0
        visible: opacity > 0
    }

    // The float and the bounce.
    Node {
        id: floatNode

        property real bob: 0
        property real bounce: 1

        y: bob
        scale: Qt.vector3d(bounce, bounce, bounce)

        SequentialAnimation on bob {
            loops: Animation.Infinite
            NumberAnimation { to: 0.09; duration: 1800; easing.type: Easing.InOutQuad }
            NumberAnimation { to: 0; duration: 1800; easing.type: Easing.InOutQuad }
        }

        // The sway, the spin and the return to rest.
        Node {
            id: swayNode

            property real swayAngle: 0
            property real spinAngle: 0

            eulerRotation: Qt.vector3d(0, swayAngle + spinAngle, 0)

            // The head pose.
            Node {
                id: pairNode
                objectName: "pairNode"
                eulerRotation: scene.pairRotation

                Behavior on eulerRotation {
                    enabled: scene.poseAnimated
                    Vector3dAnimation { duration: 120 }
                }

                Earbud { side: 1 }
                Earbud { side: -1 }
            }
        }
    }

    // The rings: neither bob nor turn with the head.
    Node {
        id: pulseRoot

        Ring { id: pulse0; color: view.accentColor }
        Ring { id: pulse1; color: view.accentColor }
        Ring { id: pulse2; color: view.accentColor }
        Ring { id: celebrationRingModel; color: view.celebrationColor }
    }

    SequentialAnimation {
        id: sway
        loops: Animation.Infinite
        NumberAnimation { target: swayNode; property: "swayAngle"; to: 20.054; duration: 2600; easing.type: Easing.InOutQuad }
        NumberAnimation { target: swayNode; property: "swayAngle"; to: -20.054; duration: 2600; easing.type: Easing.InOutQuad }
    }

    QtObject {
        id: pulses

        readonly property var rings: [pulse0, pulse1, pulse2]
        readonly property var loops: [pulseLoop0, pulseLoop1, pulseLoop2]
        readonly property var delays: [pulseDelay0, pulseDelay1, pulseDelay2]

        function startAll() {
            for (let i = 0; i < 3; ++i)
                delays[i].start();
        }
        function stopAll() {
            for (let i = 0; i < 3; ++i) {
                delays[i].stop();
                loops[i].stop();
                rings[i].opacity = 0;
            }
        }
    }
    component PulseLoop: SequentialAnimation {
        property Ring ring
        loops: Animation.Infinite
        PropertyAction { target: ring; property: "size"; value: 0.55 }
        PropertyAction { target: ring; property: "opacity"; value: 0.8 }
        ParallelAnimation {
            NumberAnimation { target: ring; property: "size"; to: 1.9; duration: 2100; easing.type: Easing.OutQuad }
            NumberAnimation { target: ring; property: "opacity"; to: 0; duration: 2100; easing.type: Easing.OutQuad }
        }
    }
    PulseLoop { id: pulseLoop0; ring: pulse0 }
    PulseLoop { id: pulseLoop1; ring: pulse1 }
    PulseLoop { id: pulseLoop2; ring: pulse2 }
    Timer { id: pulseDelay0; interval: 1; onTriggered: pulseLoop0.start() }
    Timer { id: pulseDelay1; interval: 700; onTriggered: pulseLoop1.start() }
    Timer { id: pulseDelay2; interval: 1400; onTriggered: pulseLoop2.start() }

    ParallelAnimation {
        id: spinAnimation
        NumberAnimation { target: swayNode; property: "swayAngle"; to: 0; duration: 400 }
        SequentialAnimation {
            NumberAnimation { target: swayNode; property: "spinAngle"; from: 0; to: 360; duration: 900; easing.type: Easing.OutQuad }
            // A full turn is the same pose as none.
            PropertyAction { target: swayNode; property: "spinAngle"; value: 0 }
        }
    }
    SequentialAnimation {
        id: bounceAnimation
        NumberAnimation { target: floatNode; property: "bounce"; to: 1.12; duration: 180; easing.type: Easing.OutQuad }
        NumberAnimation { target: floatNode; property: "bounce"; to: 1; duration: 350; easing.type: Easing.InOutQuad }
    }
    SequentialAnimation {
        id: celebrationRing

        function play() {
            celebrationRingModel.size = 0.6;
            celebrationRingModel.opacity = 0.9;
            restart();
        }
        function stopNow() {
            stop();
            celebrationRingModel.opacity = 0;
        }

        ParallelAnimation {
            NumberAnimation { target: celebrationRingModel; property: "size"; to: 2; duration: 900; easing.type: Easing.OutQuad }
            NumberAnimation { target: celebrationRingModel; property: "opacity"; to: 0; duration: 900; easing.type: Easing.OutQuad }
        }
    }
}
