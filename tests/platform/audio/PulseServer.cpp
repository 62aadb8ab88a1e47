#include "PulseServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace hovrin::test {
namespace {

constexpr auto answerTimeout = std::chrono::seconds(10);
constexpr auto runTimeout = std::chrono::seconds(10);

std::vector<char*> pointers(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const std::string& s : strings) {
        out.push_back(const_cast<char*>(s.c_str()));
    }
    out.push_back(nullptr);
    return out;
}

// Waits for a child, killing it when it outlives `timeout`. Returns its wait status, or -1.
int waitBounded(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return status;
        }
        if (done < 0 && errno != EINTR) {
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Spawns `command` with `environment`, its output (both streams) going to `outputFile`.
pid_t spawn(const std::vector<std::string>& command, const std::vector<std::string>& environment,
            const std::string& outputFile, std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    auto args = pointers(command);
    auto envp = pointers(environment);
    pid_t pid = -1;
    const int spawned =
        posix_spawnp(&pid, command.front().c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = "cannot start " + command.front() + ": " + std::strerror(spawned);
        return -1;
    }
    return pid;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

PulseServer::PulseServer(std::string directory)
    : m_directory(std::move(directory)), m_address("unix:" + m_directory + "/native") {}

PulseServer::~PulseServer() {
    kill();
    std::error_code ignored;
    std::filesystem::remove_all(m_directory, ignored);
}

bool PulseServer::onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) {
        return false;
    }
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<PulseServer> PulseServer::start(std::string& error) {
    std::string pattern = (std::filesystem::temp_directory_path() / "hovrin-pulse-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = std::string("mkdtemp: ") + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<PulseServer> server(new PulseServer(pattern));
    std::filesystem::create_directories(pattern + "/config");
    std::filesystem::create_directories(pattern + "/state");
    // A null sink's description goes through two levels of quoting: the module argument, then
    // the property list inside it.
    std::ofstream script(pattern + "/server.pa");
    script << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << pattern
           << "/native\n"
           << "load-module module-null-sink sink_name=speakers "
              "sink_properties=device.description=Speakers\n"
           << "load-module module-null-sink sink_name=airpods "
              "sink_properties=\"device.description='AirPods Pro' device.bus=bluetooth\"\n";
    script.close();
    if (!server->launch(error)) {
        return nullptr;
    }
    return server;
}

std::vector<std::string> PulseServer::environment() const {
    // Only what the server and pactl need: nothing of the user's own sound setup, session bus
    // or display leaks in.
    std::vector<std::string> env;
    if (const char* path = std::getenv("PATH")) {
        env.push_back(std::string("PATH=") + path);
    }
    env.push_back("HOME=" + m_directory);
    env.push_back("XDG_RUNTIME_DIR=" + m_directory);
    env.push_back("XDG_CONFIG_HOME=" + m_directory + "/config");
    env.push_back("XDG_STATE_HOME=" + m_directory + "/state");
    env.push_back("PULSE_RUNTIME_PATH=" + m_directory);
    env.push_back("PULSE_STATE_PATH=" + m_directory + "/state");
    env.push_back("PULSE_SERVER=" + m_address);
    return env;
}

bool PulseServer::launch(std::string& error) {
    // -n: no default script, only ours (-F). No pid file, so a killed server never blocks the
    // next start; no realtime or high priority, which would ask RealtimeKit over D-Bus.
    const std::vector<std::string> command{"pulseaudio",
                                           "-n",
                                           "--daemonize=no",
                                           "--exit-idle-time=-1",
                                           "--use-pid-file=no",
                                           "--realtime=no",
                                           "--high-priority=no",
                                           "--log-target=stderr",
                                           "-F",
                                           m_directory + "/server.pa"};
    m_pid = spawn(command, environment(), m_directory + "/server.log", error);
    if (m_pid < 0) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + answerTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            error = "pulseaudio exited: " + readFile(m_directory + "/server.log");
            return false;
        }
        if (pactl({"info"})) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error = "pulseaudio did not answer within 10 s: " + readFile(m_directory + "/server.log");
    kill();
    return false;
}

void PulseServer::kill() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        waitBounded(m_pid, std::chrono::seconds(5));
        m_pid = -1;
    }
}

bool PulseServer::restart(std::string& error) {
    kill();
    // The socket file of the killed server is left behind; the new one replaces it.
    std::error_code ignored;
    std::filesystem::remove(m_directory + "/native", ignored);
    return launch(error);
}

std::optional<std::string> PulseServer::pactl(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{"pactl"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::string output = m_directory + "/pactl.out";
    std::string error;
    const pid_t pid = spawn(command, environment(), output, error);
    if (pid < 0) {
        return std::nullopt;
    }
    const int status = waitBounded(pid, runTimeout);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return readFile(output);
}

} // namespace hovrin::test
