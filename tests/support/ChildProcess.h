#pragma once

// Header-only on purpose: the launchers built on it (x11/XvfbServer.cpp,
// stem/PrivateSessionBus.cpp) are compiled straight into targets of several suites, which then
// need no extra library.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace hovrin::test {

// A program a test starts. Stopped (SIGTERM, then SIGKILL after five seconds) and reaped when
// destroyed; every wait on it is bounded.
class ChildProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Where one of the child's standard streams goes.
    struct Stream {
        enum class Kind { inherited, discarded, file, pipe, output };
        Kind kind = Kind::inherited;
        std::string path; // for a file: created or truncated, private to the user

        static Stream inherited() { return {}; }
        static Stream discarded() { return {Kind::discarded, {}}; }
        static Stream file(std::string path) { return {Kind::file, std::move(path)}; }
        // The pipe readLine() reads.
        static Stream pipe() { return {Kind::pipe, {}}; }
        // Standard error joins standard output.
        static Stream output() { return {Kind::output, {}}; }
    };

    struct Options {
        // Set in the child's environment, replacing a variable of the same name; an empty value
        // removes that variable.
        Environment environment;
        // Start from nothing instead of the test's environment, so nothing of the user's
        // session leaks in.
        bool cleanEnvironment = false;
        // Standard input from this file; the test's own when empty.
        std::string input;
        Stream output = Stream::pipe();
        Stream error = Stream::inherited();
        // The child's descriptor that gets the pipe, for a program told where to write (Xvfb's
        // -displayfd); -1 for none. Not together with a piped standard output.
        int pipeDescriptor = -1;
        // Every signal back at its default disposition in the child, whatever this process
        // ignores.
        bool defaultSignals = false;
    };

    // Runs `command` (found on PATH unless it has a slash). Null, with `error` set, when it
    // cannot be started.
    static std::unique_ptr<ChildProcess> spawn(const std::vector<std::string>& command,
                                               const Options& options, std::string& error) {
        if (command.empty()) {
            error = "no program to start";
            return nullptr;
        }
        const bool pipedOutput = options.output.kind == Stream::Kind::pipe;
        if (pipedOutput && options.pipeDescriptor >= 0) {
            error = "only one descriptor of the child can have the pipe";
            return nullptr;
        }
        const int pipeTarget = pipedOutput ? STDOUT_FILENO : options.pipeDescriptor;
        int fds[2] = {-1, -1};
        if (pipeTarget >= 0 && pipe(fds) != 0) {
            error = std::string("pipe: ") + std::strerror(errno);
            return nullptr;
        }

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (pipeTarget >= 0) {
            posix_spawn_file_actions_addclose(&actions, fds[0]);
            if (fds[1] != pipeTarget) {
                posix_spawn_file_actions_adddup2(&actions, fds[1], pipeTarget);
                posix_spawn_file_actions_addclose(&actions, fds[1]);
            }
        }
        if (!options.input.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.input.c_str(),
                                             O_RDONLY, 0);
        }
        redirect(actions, STDOUT_FILENO, options.output);
        redirect(actions, STDERR_FILENO, options.error);

        std::vector<std::string> variables = environment(options);
        std::vector<std::string> args = command;
        auto argv = pointers(args);
        auto envp = pointers(variables);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (options.defaultSignals) {
            sigset_t all;
            sigfillset(&all);
            posix_spawnattr_setsigdefault(&attributes, &all);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        }
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, command.front().c_str(), &actions, &attributes,
                                         argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (pipeTarget >= 0) {
            close(fds[1]);
        }
        if (spawned != 0) {
            if (pipeTarget >= 0) {
                close(fds[0]);
            }
            error = "cannot start " + command.front() + ": " + std::strerror(spawned);
            return nullptr;
        }
        return std::unique_ptr<ChildProcess>(new ChildProcess(pid, fds[0]));
    }

    // The test's environment plus `environment`, standard output on the pipe.
    static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& command,
                                               const Environment& environment, std::string& error) {
        Options options;
        options.environment = environment;
        return spawn(command, options, error);
    }

    ~ChildProcess() {
        stop();
        if (m_output >= 0) {
            close(m_output);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of the pipe, without the newline; nullopt when none came in time or the
    // pipe closed.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (m_buffer.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (m_output < 0 || left.count() <= 0) {
                return std::nullopt;
            }
            pollfd fd{m_output, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            char chunk[256];
            const ssize_t got = read(m_output, chunk, sizeof chunk);
            if (got <= 0) {
                return std::nullopt;
            }
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
        const std::size_t end = m_buffer.find('\n');
        std::string line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        return line;
    }

    // False once the child has been reaped: its pid may belong to another process by then.
    bool signal(int number) const { return m_pid > 0 && ::kill(m_pid, number) == 0; }
    pid_t pid() const { return m_pid; }

    // Whether it still runs; reaps it when it has exited.
    bool running() {
        if (m_pid <= 0) {
            return false;
        }
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid || (done < 0 && errno != EINTR)) {
            m_pid = -1;
            return false;
        }
        return true;
    }

    // Waits for it to exit: its exit status (128 + the signal number when a signal ended it),
    // or nullopt when it outlived `timeout` and was killed.
    std::optional<int> wait(std::chrono::milliseconds timeout) {
        const auto status = reap(timeout);
        if (!status) {
            return std::nullopt;
        }
        if (WIFEXITED(*status)) {
            return WEXITSTATUS(*status);
        }
        if (WIFSIGNALED(*status)) {
            return 128 + WTERMSIG(*status);
        }
        return std::nullopt;
    }

    // Asks it to end (SIGTERM, after a SIGCONT in case it is stopped) and reaps it, killing it
    // when it takes longer than five seconds.
    void stop() {
        if (m_pid <= 0) {
            return;
        }
        ::kill(m_pid, SIGCONT);
        ::kill(m_pid, SIGTERM);
        reap(std::chrono::seconds(5));
    }

    // Ends it at once, as a crash would, and reaps it.
    void kill() {
        if (m_pid <= 0) {
            return;
        }
        ::kill(m_pid, SIGKILL);
        reap(std::chrono::seconds(5));
    }

private:
    ChildProcess(pid_t pid, int output) : m_pid(pid), m_output(output) {}

    static std::vector<char*> pointers(std::vector<std::string>& strings) {
        std::vector<char*> out;
        for (std::string& s : strings) {
            out.push_back(s.data());
        }
        out.push_back(nullptr);
        return out;
    }

    static std::vector<std::string> environment(const Options& options) {
        std::vector<std::string> variables;
        for (char** e = environ; !options.cleanEnvironment && *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const auto& [key, value] : options.environment) {
                replaced = replaced || key == name;
            }
            if (!replaced) {
                variables.push_back(entry);
            }
        }
        for (const auto& [key, value] : options.environment) {
            if (!value.empty()) {
                variables.push_back(key + "=" + value);
            }
        }
        return variables;
    }

    static void redirect(posix_spawn_file_actions_t& actions, int fd, const Stream& stream) {
        switch (stream.kind) {
        case Stream::Kind::discarded:
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_WRONLY, 0);
            break;
        case Stream::Kind::file:
            posix_spawn_file_actions_addopen(&actions, fd, stream.path.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
            break;
        case Stream::Kind::output:
            posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, fd);
            break;
        case Stream::Kind::inherited:
        case Stream::Kind::pipe: // set up with the pipe itself
            break;
        }
    }

    // Its wait status once it has exited; after `timeout` it is killed, reaped, and nullopt
    // returned.
    std::optional<int> reap(std::chrono::milliseconds timeout) {
        if (m_pid <= 0) {
            return std::nullopt;
        }
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        for (;;) {
            const pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_pid = -1;
                return status;
            }
            if (done < 0 && errno != EINTR) {
                m_pid = -1;
                return std::nullopt;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                m_pid = -1;
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    pid_t m_pid;
    int m_output;
    std::string m_buffer;
};

} // namespace hovrin::test
