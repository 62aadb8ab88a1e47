#pragma once

#include "app/Platform/ProcessLauncher.h"

namespace hovrin {

// posix_spawn() in a new session, the helper's standard input the reading end of a
// close-on-exec pipe whose writing end this process keeps open until it ends.
class SpawnProcessLauncher : public ProcessLauncher {
public:
    std::string processIdentifier() const override;
    std::string startOutliving(const std::string& program,
                               const std::vector<std::string>& arguments) override;
};

} // namespace hovrin
