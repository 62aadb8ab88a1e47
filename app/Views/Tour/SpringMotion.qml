import QtQuick

// A move on a critically damped spring (no overshoot) that takes about `response` seconds to
// cover most of the way: x(t) = 1 − (1 + ωt)·e^(−ωt) with ω = 2π / response, run until it is
// within a thousandth of the end and drawn by a cubic curve within 2.5 % of it that, like the
// spring, never passes the end.
NumberAnimation {
    property real response: 0.5

    duration: Math.round(response * 1000 * 9.24 / (2 * Math.PI))
    easing.type: Easing.BezierSpline
    easing.bezierCurve: [0.2922, 0.4944, 0.0314, 1, 1, 1]
}
