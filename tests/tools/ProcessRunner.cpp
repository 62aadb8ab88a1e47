#include "ProcessRunner.h"

#include "ScratchDirectory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

namespace hovrin::test::ProcessRunner {

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileActions {
public:
    FileActions() { posix_spawn_file_actions_init(&m_actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&m_actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    void open(int fd, const std::filesystem::path& path, int flags) {
        if (posix_spawn_file_actions_addopen(&m_actions, fd, path.c_str(), flags, 0600) != 0)
            throw std::runtime_error("posix_spawn_file_actions_addopen failed");
    }
    const posix_spawn_file_actions_t* get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

} // namespace

ProcessResult run(const std::vector<std::string>& argv, std::string_view input) {
    if (argv.empty())
        throw std::invalid_argument("no program to run");
    const ScratchDirectory scratch;
    const auto inPath = scratch.write("stdin", input);
    const auto outPath = scratch.path() / "stdout";
    const auto errPath = scratch.path() / "stderr";

    FileActions actions;
    actions.open(0, inPath, O_RDONLY);
    actions.open(1, outPath, O_WRONLY | O_CREAT | O_TRUNC);
    actions.open(2, errPath, O_WRONLY | O_CREAT | O_TRUNC);

    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    if (const int error =
            posix_spawn(&pid, argv[0].c_str(), actions.get(), nullptr, args.data(), environ);
        error != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));

    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed: " + std::string(std::strerror(errno)));

    ProcessResult result;
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exitCode = 128 + WTERMSIG(status);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

} // namespace hovrin::test::ProcessRunner
