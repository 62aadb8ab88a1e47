#pragma once

#include <string>
#include <vector>

namespace hovrin {

// One input device as XInput2 lists it.
struct XInputDevice {
    int id = 0;
    int use = 0; // XIMasterPointer 1, XIMasterKeyboard 2, XISlavePointer 3, XISlaveKeyboard 4, ...
    int attachment = 0; // a slave's master, a master's paired master
    std::string name;
};

// Which raw key presses are the user's: everything except what our own synthetic keys produce.
// XTest input of a client goes through the XTest slave of the master keyboard it uses, so only
// that slave is ours; the XTest slaves of other masters belong to other tools.
class XTestKeyboardFilter {
public:
    // The XTest keyboards attached to `masterKeyboard`.
    static std::vector<int> ownDevices(const std::vector<XInputDevice>& devices,
                                       int masterKeyboard);
    // Whether a raw key press from `sourceId` counts as the user's.
    static bool isUserKeyPress(int sourceId, const std::vector<int>& ownDevices);
};

} // namespace hovrin
