/*
 * Runs a pulseaudio daemon as a child process in a scratch directory and questions it through
 * pactl. The startup script is written once; launching spawns the daemon on it and polls until
 * `pactl info` succeeds, so a restart brings back the same sinks. Daemon and pactl share one
 * environment, which makes them meet at the same socket. When the daemon exits early or stays
 * silent, its log becomes the error text.
 */
#include "PulseServer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace hovrin::test {
namespace {

// The timeout message in launch() spells out 10 s, so change both together. The limit is checked
// between polls, so a last pactl run can add up to runTimeout to it.
constexpr auto answerTimeout = std::chrono::seconds(10);
constexpr auto runTimeout = std::chrono::seconds(10);

// A file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The directory is taken from m_scratch and the address from m_directory, so the members must stay
// declared in that order.
PulseServer::PulseServer()
    : m_directory(m_scratch.path().string()), m_address("unix:" + m_directory + "/native") {}

// The server goes before its directory.
PulseServer::~PulseServer() {
    kill();
}

std::unique_ptr<PulseServer> PulseServer::start(std::string& error) {
    std::unique_ptr<PulseServer> server;
    try {
        // The constructor is private, so std::make_unique cannot reach it.
        server.reset(new PulseServer());
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    const std::string& directory = server->m_directory;
    std::filesystem::create_directories(directory + "/config");
    std::filesystem::create_directories(directory + "/state");
    // A null sink's description goes through two levels of quoting: the module argument, then
    // the property list inside it.
    std::ofstream script(directory + "/server.pa");
    script << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << directory
           << "/native\n"
           << "load-module module-null-sink sink_name=speakers "
              "sink_properties=device.description=Speakers\n"
           << "load-module module-null-sink sink_name=airpods "
              "sink_properties=\"device.description='AirPods Pro' device.bus=bluetooth\"\n";
    // Closing flushes the script to disk before the daemon reads it.
    script.close();
    // On failure the scratch directory goes with `server`, which is why launch() copies the log
    // into `error`.
    if (!server->launch(error)) {
        return nullptr;
    }
    return server;
}

ChildProcess::Options PulseServer::options(const std::string& outputFile) const {
    ChildProcess::Options options;
    // Only what the server and pactl need: nothing of the user's own sound setup, session bus
    // or display leaks in.
    options.cleanEnvironment = true;
    // Both programs are started by bare name, so PATH is carried over into the clean environment.
    if (const char* path = std::getenv("PATH")) {
        options.environment.emplace_back("PATH", path);
    }
    // PULSE_SERVER directs pactl to this socket, so pactl() needs no server argument.
    options.environment.insert(options.environment.end(),
                               {{"HOME", m_directory},
                                {"XDG_RUNTIME_DIR", m_directory},
                                {"XDG_CONFIG_HOME", m_directory + "/config"},
                                {"XDG_STATE_HOME", m_directory + "/state"},
                                {"PULSE_RUNTIME_PATH", m_directory},
                                {"PULSE_STATE_PATH", m_directory + "/state"},
                                {"PULSE_SERVER", m_address}});
    options.input = "/dev/null";
    options.output = ChildProcess::Stream::file(outputFile);
    options.error = ChildProcess::Stream::output();
    return options;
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
    // The daemon logs to stderr, which options() sends to the same file as stdout.
    const std::string log = m_directory + "/server.log";
    m_server = ChildProcess::spawn(command, options(log), error);
    if (!m_server) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + answerTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // Checked before asking, so a daemon that dies at startup is reported at the next poll
        // instead of after the full timeout.
        if (!m_server->running()) {
            m_server.reset();
            error = "pulseaudio exited: " + readFile(log);
            return false;
        }
        // A living process is not enough: its socket may not exist yet, and pactl fails until it
        // does.
        if (pactl({"info"})) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error = "pulseaudio did not answer within 10 s: " + readFile(log);
    // A silent daemon must not outlive the failed launch.
    kill();
    return false;
}

void PulseServer::kill() {
    // Clearing m_server makes a second call harmless, such as the destructor's after a test has
    // killed the server.
    if (m_server) {
        m_server->kill();
        m_server.reset();
    }
}

bool PulseServer::restart(std::string& error) {
    kill();
    // The socket file of the killed server is left behind; the new one replaces it.
    std::error_code ignored;
    // With an error code, a failed removal does not throw; launch() decides whether the restart
    // worked.
    std::filesystem::remove(m_directory + "/native", ignored);
    return launch(error);
}

std::optional<std::string> PulseServer::pactl(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{"pactl"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // Calls share this file, so they must not overlap, and the text is read back before returning.
    const std::string output = m_directory + "/pactl.out";
    std::string error;
    const auto child = ChildProcess::spawn(command, options(output), error);
    // A failed spawn and any result other than exit code 0 both give nothing.
    if (!child || child->wait(runTimeout) != 0) {
        return std::nullopt;
    }
    // Commands such as set-default-sink print nothing, so an empty string still means success;
    // callers test the optional, not its text.
    return readFile(output);
}

} // namespace hovrin::test
