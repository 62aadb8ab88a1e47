#include "PrivateSessionBus.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace hovrin::test {
namespace {

constexpr auto startTimeout = std::chrono::seconds(10);

// Waits for a child, killing it when it outlives `timeout`.
void reap(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

PrivateSessionBus::PrivateSessionBus(pid_t pid, std::string address)
    : m_pid(pid), m_address(std::move(address)) {}

PrivateSessionBus::~PrivateSessionBus() {
    kill(m_pid, SIGTERM);
    reap(m_pid, std::chrono::seconds(5));
}

std::unique_ptr<PrivateSessionBus> PrivateSessionBus::start(std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    std::vector<std::string> command{"dbus-daemon", "--session", "--print-address=1", "--nofork"};
    std::vector<char*> args;
    for (std::string& arg : command) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "dbus-daemon", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        error = std::string("cannot start dbus-daemon: ") + std::strerror(spawned);
        return nullptr;
    }

    // The daemon prints its address and a newline once it takes connections.
    std::string address;
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (address.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd fd{fds[0], POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buffer[256];
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break; // the daemon exited
        }
        address.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    if (address.find('\n') == std::string::npos) {
        kill(pid, SIGKILL);
        reap(pid, std::chrono::seconds(5));
        error = "dbus-daemon did not print its address within 10 s";
        return nullptr;
    }
    address.erase(address.find('\n'));
    return std::unique_ptr<PrivateSessionBus>(new PrivateSessionBus(pid, std::move(address)));
}

} // namespace hovrin::test
