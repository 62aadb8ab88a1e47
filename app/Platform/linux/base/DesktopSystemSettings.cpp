#include "app/Platform/linux/base/DesktopSystemSettings.h"

#include "app/Platform/Diagnostics.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdlib>

namespace hovrin {

namespace {

using Command = std::vector<std::string>;

Command gnome(SettingsPane pane) {
    switch (pane) {
    case SettingsPane::accessibility:
        return {"gnome-control-center", "universal-access"};
    case SettingsPane::privacy:
        return {"gnome-control-center", "privacy"};
    case SettingsPane::sound:
        return {"gnome-control-center", "sound"};
    case SettingsPane::bluetooth:
        return {"gnome-control-center", "bluetooth"};
    }
    return {};
}

Command plasma(SettingsPane pane) {
    switch (pane) {
    case SettingsPane::accessibility:
        return {"systemsettings", "kcm_access"};
    case SettingsPane::privacy:
        return {"systemsettings"};
    case SettingsPane::sound:
        return {"systemsettings", "kcm_pulseaudio"};
    case SettingsPane::bluetooth:
        return {"systemsettings", "kcm_bluetooth"};
    }
    return {};
}

// Desktop-neutral tools that many distributions ship.
Command standalone(SettingsPane pane) {
    switch (pane) {
    case SettingsPane::sound:
        return {"pavucontrol"};
    case SettingsPane::bluetooth:
        return {"blueman-manager"};
    case SettingsPane::accessibility:
    case SettingsPane::privacy:
        return {};
    }
    return {};
}

const char* paneName(SettingsPane pane) {
    switch (pane) {
    case SettingsPane::accessibility:
        return "Accessibility";
    case SettingsPane::privacy:
        return "Privacy";
    case SettingsPane::sound:
        return "Sound";
    case SettingsPane::bluetooth:
        return "Bluetooth";
    }
    return "";
}

} // namespace

std::vector<Command> DesktopSystemSettings::candidates(SettingsPane pane,
                                                       std::string_view currentDesktop) {
    const bool kde = currentDesktop.find("KDE") != std::string_view::npos;
    std::vector<Command> list;
    if (kde) {
        list.push_back(plasma(pane));
        list.push_back(gnome(pane));
    } else {
        list.push_back(gnome(pane));
        list.push_back(plasma(pane));
    }
    if (Command tool = standalone(pane); !tool.empty())
        list.push_back(std::move(tool));
    return list;
}

bool DesktopSystemSettings::open(SettingsPane pane) {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    for (const Command& command : candidates(pane, desktop ? desktop : "")) {
        const QString program =
            QStandardPaths::findExecutable(QString::fromStdString(command.front()));
        if (program.isEmpty())
            continue;
        QStringList arguments;
        for (std::size_t i = 1; i < command.size(); ++i)
            arguments << QString::fromStdString(command[i]);
        if (QProcess::startDetached(program, arguments))
            return true;
    }
    Diagnostics::log().notice(std::string("No settings application found for the ") +
                              paneName(pane) + " pane");
    return false;
}

} // namespace hovrin
