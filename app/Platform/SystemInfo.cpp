/*
 * Builds the summary from three virtual getters, which the platform's subclass implements.
 */
#include "app/Platform/SystemInfo.h"

namespace hovrin {

std::string SystemInfo::summary() const {
    return hardwareModel() + " · " + processorKind() + " · " + osVersion();
}

} // namespace hovrin
