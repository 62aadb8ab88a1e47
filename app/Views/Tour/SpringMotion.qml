import QtQuick

// A move on a critically damped spring (no overshoot) that takes about `response` seconds to
// cover most of the way: x(t) = 1 − (1 + ωt)·e^(−ωt) with ω = 2π / response, run until it is
// within a thousandth of the end and drawn by a cubic curve within 1.5 % of it.
NumberAnimation {
    property real response: 0.5

    duration: Math.round(response * 1000 * 9.24 / (2 * Math.PI))
    easing.type: Easing.BezierSpline
    easing.bezierCurve: [0.2196, 0.2776, 0.0680, 1.1065, 1, 1]
}
