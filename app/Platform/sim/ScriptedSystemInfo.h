/*
 * Returns three strings fixed at construction; there are no setters, so describing another machine
 * takes another object.
 */
#pragma once

#include "app/Platform/SystemInfo.h"

#include <string>
#include <utility>

namespace hovrin {

// A machine description the test chooses.
class ScriptedSystemInfo : public SystemInfo {
public:
    // The defaults fill in from the right: to choose only the OS version, a test must pass the
    // first two as well. A single std::string also converts implicitly to this type.
    ScriptedSystemInfo(std::string hardwareModel = "Test Machine",
                       std::string processorKind = "Test CPU (x86_64)",
                       std::string osVersion = "Test OS 1, Linux 6.1.0")
        : m_hardwareModel(std::move(hardwareModel)), m_processorKind(std::move(processorKind)),
          m_osVersion(std::move(osVersion)) {}

    std::string hardwareModel() const override { return m_hardwareModel; }
    std::string processorKind() const override { return m_processorKind; }
    std::string osVersion() const override { return m_osVersion; }

private:
    std::string m_hardwareModel;
    std::string m_processorKind;
    std::string m_osVersion;
};

} // namespace hovrin
