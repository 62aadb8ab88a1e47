/*
 * Logs each requested pane before answering with `available`, so requests that report failure are
 * logged too.
 */
#pragma once

#include "app/Platform/SystemSettings.h"

#include <vector>

namespace hovrin {

class RecordingSystemSettings : public SystemSettings {
public:
    bool open(SettingsPane pane) override {
        opened.push_back(pane);
        return available;
    }

    std::vector<SettingsPane> opened;
    bool available = true;
};

} // namespace hovrin
