// Every input of hovrin-trace, standard input and the files named on the command line, is read
// within a bound and refused at once with the reason when it is no document: a FIFO would wait
// for a writer for good, /dev/zero never ends, a sparse file reads as gigabytes of zeros.

#include "ToolHarness.h"
#include "core/TraceFormat.h"
#include "support/ScratchDirectory.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace hovrin::test {
namespace {

namespace fs = std::filesystem;

// The same bound as the application's replay source.
constexpr std::size_t traceLimit = maxTraceBytes;
constexpr std::size_t settingsLimit = 1024 * 1024;

struct Input {
    const char* name;
    // Makes the input at `path` (or names another) and returns the path to use.
    fs::path (*make)(const fs::path& path, std::size_t limit);
    const char* reason;
};

fs::path sparseOverTheLimit(const fs::path& path, std::size_t limit) {
    std::ofstream(path) << "{}";
    fs::resize_file(path, limit + 1);
    return path;
}

const Input fifo{"FIFO",
                 [](const fs::path& path, std::size_t) {
                     EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                     return path;
                 },
                 "it is not a regular file"};
const Input devZero{"/dev/zero", [](const fs::path&, std::size_t) { return fs::path("/dev/zero"); },
                    nullptr};
const Input sparse{"sparse file one byte over the limit", sparseOverTheLimit, nullptr};
const Input directory{"directory",
                      [](const fs::path& path, std::size_t) {
                          fs::create_directory(path);
                          return path;
                      },
                      "Is a directory"};

std::string tooLarge(std::size_t limit) {
    return "it is larger than " + std::to_string(limit / (1024 * 1024)) + " MB";
}

// One line on stderr, nothing on stdout, the bad-input status.
void expectRefused(const ProcessResult& r, const std::string& message) {
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

TEST(BoundedInput, SettingsFileThatIsNoDocumentIsRefusedWithTheReason) {
    // /dev/zero is a device: refused before a byte is read, unlike on standard input.
    const Input zeroDevice{devZero.name, devZero.make, "it is not a regular file"};
    const Input overLimit{sparse.name, sparse.make, nullptr};
    for (const Input& input : {fifo, zeroDevice, overLimit, directory}) {
        SCOPED_TRACE(input.name);
        const ScratchDirectory scratch("hovrin-trace-input");
        const fs::path path = input.make(scratch.path() / "settings.json", settingsLimit);
        const std::string reason = input.reason ? input.reason : tooLarge(settingsLimit);
        for (const char* subcommand : {"pointer", "gestures"}) {
            SCOPED_TRACE(subcommand);
            expectRefused(runTrace({subcommand, "--settings", path.string()}, ""),
                          "cannot read the settings file '" + path.string() + "': " + reason);
        }
    }
}

TEST(BoundedInput, StandardInputPastTheBoundOrUnreadableIsRefusedWithTheReason) {
    struct Command {
        const char* subcommand;
        const char* what;
        std::size_t limit;
    };
    for (const Command& command :
         {Command{"pointer", "the trace", traceLimit}, Command{"gestures", "the trace", traceLimit},
          Command{"settings", "the settings document", settingsLimit}}) {
        for (const Input& input : {devZero, sparse, directory}) {
            SCOPED_TRACE(std::string(command.subcommand) + ", " + input.name);
            const ScratchDirectory scratch("hovrin-trace-input");
            const fs::path path = input.make(scratch.path() / "input", command.limit);
            const std::string reason = input.reason ? input.reason : tooLarge(command.limit);
            expectRefused(runTraceWithInputFrom({command.subcommand}, path.string()),
                          std::string("cannot read ") + command.what + ": " + reason);
        }
    }
}

// The bound is on size alone: a document that fills it is read as any other.
TEST(BoundedInput, SettingsDocumentAtTheBoundIsTaken) {
    std::string document = R"({"version":3,"pointer":{"sensitivity":2}})";
    document.append(settingsLimit - document.size(), ' ');
    const ScratchDirectory scratch("hovrin-trace-input");
    const fs::path path = scratch.write("settings.json", document);

    const ProcessResult fromStdin = runTrace({"settings"}, document);
    EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin.err;
    EXPECT_NE(fromStdin.out.find(R"("sensitivity":2)"), std::string::npos) << fromStdin.out;

    const ProcessResult fromFile =
        runTrace({"pointer", "--settings", path.string()}, "timestamp,yaw,pitch,roll\n");
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(fromFile.err, "");
}

// A trace that fills the bound, as the application's replay source would still take it, is read
// as any other.
TEST(BoundedInput, TraceAtTheBoundIsTaken) {
    std::string trace = "timestamp,yaw,pitch,roll\n0,0,0,0\n0.01,0,0,0\n";
    trace.append(traceLimit - trace.size(), '\n');
    const ProcessResult r = runTrace({"gestures"}, trace);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

} // namespace
} // namespace hovrin::test
