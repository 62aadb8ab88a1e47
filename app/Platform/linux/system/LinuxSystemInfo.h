#pragma once

#include "app/Platform/SystemInfo.h"

#include <filesystem>
#include <string>

namespace hovrin {

// The machine as Linux describes it: the firmware's DMI strings (or the device tree's model
// on boards without DMI), /proc/cpuinfo with uname's machine, and os-release with uname's
// kernel release. Everything is read once, in the constructor.
class LinuxSystemInfo : public SystemInfo {
public:
    // What uname(2) says; passed in so tests can choose it.
    struct Kernel {
        std::string machine; // "x86_64", "aarch64"
        std::string release; // "6.1.0-18-amd64"
    };

    // The running system.
    LinuxSystemInfo();
    // The files under `root` (a directory standing in for "/") and the given kernel.
    LinuxSystemInfo(const std::filesystem::path& root, const Kernel& kernel);

    static Kernel runningKernel();

    std::string hardwareModel() const override { return m_hardwareModel; }
    std::string processorKind() const override { return m_processorKind; }
    std::string osVersion() const override { return m_osVersion; }

private:
    std::string m_hardwareModel;
    std::string m_processorKind;
    std::string m_osVersion;
};

} // namespace hovrin
