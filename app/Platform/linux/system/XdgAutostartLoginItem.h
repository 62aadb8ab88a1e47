#pragma once

#include "app/Platform/LoginItem.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace hovrin {

// The login item as an XDG autostart entry, <config>/autostart/hovrin.desktop, which the
// desktop's session manager runs at login. Only an entry this class wrote (it carries a key of
// ours) is reported, replaced or removed; a hovrin.desktop of anyone else is left alone.
// No shell is run and nothing of the path is interpreted beyond naming a directory.
class XdgAutostartLoginItem : public LoginItem {
public:
    static constexpr const char* fileName = "hovrin.desktop";
    // The key that marks an entry as ours.
    static constexpr const char* ownerKey = "X-Hovrin-Login-Item";

    // `directory`: the autostart directory (nothing when there is no home to put it in);
    // `program`: the absolute path of the executable the entry starts (nothing when unknown).
    XdgAutostartLoginItem(std::optional<std::filesystem::path> directory,
                          std::optional<std::string> program);

    // For this process: the directory from the environment, the program from /proc/self/exe.
    static std::unique_ptr<XdgAutostartLoginItem> forThisProcess();

    // $XDG_CONFIG_HOME/autostart, else $HOME/.config/autostart, else the password database's
    // home; only absolute paths count (a relative one is ignored, as the XDG rules say).
    static std::optional<std::filesystem::path> autostartDirectory(const char* configHome,
                                                                   const char* home);
    // The running executable; when it was replaced on disk since it started (an update), the
    // file now at its path.
    static std::optional<std::string> runningExecutable();
    // The complete entry that starts `program`; nothing when the path cannot be stored.
    static std::optional<std::string> entryText(const std::string& program);

    LoginItemStatus status() override;
    std::optional<std::string> registerItem() override;
    std::optional<std::string> unregisterItem() override;

    const std::optional<std::filesystem::path>& directory() const { return m_directory; }
    // Empty when there is no directory.
    std::filesystem::path entryPath() const;

private:
    enum class Found { none, ours, foreign, unreadable };
    struct Existing;
    Existing readExisting() const;

    std::optional<std::filesystem::path> m_directory;
    std::optional<std::string> m_program;
};

} // namespace hovrin
