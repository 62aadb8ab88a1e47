#pragma once

#include <string>

namespace hovrin {

// What the machine is, for the start log line and the diagnostics. The values are read once
// and do not change while the process runs. Never empty: what cannot be read is "unknown".
class SystemInfo {
public:
    virtual ~SystemInfo() = default;

    // The computer's maker and model, e.g. "LENOVO ThinkPad X1 Carbon Gen 9".
    virtual std::string hardwareModel() const = 0;
    // The processor, e.g. "Intel(R) Core(TM) i7-1165G7 @ 2.80GHz (x86_64)" or "aarch64".
    virtual std::string processorKind() const = 0;
    // The operating system and kernel, e.g. "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64".
    virtual std::string osVersion() const = 0;

    // The one line the start log and the diagnostics show: model, processor and system
    // joined by " · ".
    std::string summary() const;
};

} // namespace hovrin
