#pragma once

#include "core/AvailableUpdate.h"

#include <filesystem>
#include <functional>
#include <string>
#include <variant>

namespace hovrin {

// What the update controller asks of the installer. Main thread.
class UpdateInstallation {
public:
    // The installed application's folder, or the message of what went wrong.
    using Result = std::variant<std::filesystem::path, std::string>;

    virtual ~UpdateInstallation() = default;
    // The running application sits in a folder it can replace.
    virtual bool canReplaceSelf() const = 0;
    // Its manifest carries no signature.
    virtual bool isAdHocSigned() const = 0;
    // Installs `update`; `progress` gets each step's text. Both callbacks come later, on the main
    // thread; `done` once.
    virtual void install(const AvailableUpdate& update,
                         std::function<void(const std::string& step)> progress,
                         std::function<void(Result)> done) = 0;
    // Records `version`, starts the helper that opens the application at `location` once this
    // process has ended, and asks the application to quit. Returns only when the helper could
    // not be started.
    virtual void relaunch(const std::filesystem::path& location, const std::string& version) = 0;
};

} // namespace hovrin
