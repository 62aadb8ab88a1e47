#include "app/Platform/linux/updates/SpawnProcessLauncher.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace hovrin {

std::string SpawnProcessLauncher::processIdentifier() const {
    return std::to_string(::getpid());
}

std::string SpawnProcessLauncher::startOutliving(const std::string& program,
                                                 const std::vector<std::string>& arguments) {
    // Only this process holds the writing end (it is close-on-exec), so the helper sees
    // end-of-file exactly when this process is gone.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return std::system_category().message(errno);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: the helper and what it starts outlive this one's terminal and process
    // group.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[0]);
    if (spawned != 0) {
        ::close(fds[1]);
        return std::system_category().message(spawned);
    }
    // fds[1] stays open until the process ends; the helper is never waited for.
    return {};
}

} // namespace hovrin
