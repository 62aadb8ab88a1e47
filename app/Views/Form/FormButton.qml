import QtQuick

// A form's push button: the press button assistive technology can press, announced as a button.
PressButton {
    Accessible.role: Accessible.Button
}
