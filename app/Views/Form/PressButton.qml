import QtQuick
import QtQuick.Controls

// A push button that assistive technology can press: its Press action clicks it, as a pointer
// or the keyboard would, and does nothing while the button is disabled or hidden.
Button {
    Accessible.name: text
    Accessible.onPressAction: {
        if (enabled && visible)
            clicked()
    }
}
