// The installer's memory while it verifies and unpacks a release: the same installation (a
// test release over file URLs, the real backends, the real swap) with a small and a large
// archive, and how much the process's private memory grows with the archive. The archive is
// mapped rather than copied, so the large one should cost no more private memory than the
// small one: the private growth per archive byte is the figure, 1 for a copy, goal under 0.1.
//
// Private memory is resident minus file-backed and shared pages (/proc/self/statm), sampled
// every millisecond while the installation runs; a copy lives from the verification to the end
// of the unpacking, far longer. The peak resident set (VmHWM, reset before each run through
// /proc/self/clear_refs) is printed too: it counts the mapped archive's pages, which the page
// cache holds after the download whether they are mapped or not.

#include "TestRelease.h"
#include "app/Platform/linux/base/QtMainLoop.h"
#include "app/Platform/linux/bundle/InstalledFolders.h"
#include "app/Platform/linux/updates/PosixFileManager.h"
#include "app/Platform/linux/updates/PosixFileReader.h"
#include "app/Platform/linux/updates/SpawnProcessLauncher.h"
#include "app/Platform/sim/MemoryPreferences.h"
#include "app/Services/UpdateInstaller.h"
#include "core/UpdatePolicy.h"
#include "support/RunUntil.h"
#include "support/ScratchDirectory.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace hovrin;
using hovrin::test::TestRelease;

constexpr const char* identifier = "com.tavilo.hovrin";
constexpr double mebibyte = 1024.0 * 1024.0;

// Resident pages that are neither file-backed nor shared, in bytes.
std::int64_t privateBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    std::int64_t shared = 0;
    statm >> size >> resident >> shared;
    return (resident - shared) * static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
}

// VmHWM in bytes.
std::int64_t peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stoll(line.substr(6)) * 1024;
        }
    }
    return 0;
}

void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// An incompressible payload, so the archive is as large as the file.
void writePayload(const fs::path& file, std::size_t bytes) {
    std::mt19937_64 random(bytes);
    std::vector<std::uint64_t> block(1 << 16);
    std::ofstream out(file, std::ios::binary);
    for (std::size_t written = 0; written < bytes;) {
        std::generate(block.begin(), block.end(), std::ref(random));
        const std::size_t n = std::min(bytes - written, block.size() * sizeof(block[0]));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        written += n;
    }
}

struct Reading {
    std::int64_t archiveBytes = 0;
    std::int64_t privateGrowth = 0;
    std::int64_t peakResidentGrowth = 0;
    std::string outcome;
};

class Bench {
public:
    Bench() { installed = release.makeApp(apps / "Hovrin.app", identifier, "1.3.0"); }

    Reading install(std::size_t payloadBytes, const std::string& name) {
        const fs::path app = scratch.path() / name / "Hovrin.app";
        release.makeApp(app, identifier, "1.4.0");
        writePayload(app / "payload", payloadBytes);
        const fs::path zip = release.package(app, scratch.path() / (name + "-release"));
        fs::remove_all(app);
        Reading reading;
        reading.archiveBytes = static_cast<std::int64_t>(fs::file_size(zip));
        const ReleaseInfo info =
            TestRelease::release("v1.4.0", TestRelease::fileURL(zip),
                                 TestRelease::fileURL(zip.string() + ".sig"), reading.archiveBytes);
        const auto update = UpdatePolicy::update("1.3.0", info, std::nullopt, true);

        UpdateInstaller::Options options;
        options.location = installed;
        options.identifier = identifier;
        options.publicKey = release.publicKey();
        options.testRelease = true;
        UpdateInstaller installer(
            loop, preferences,
            {std::make_shared<PosixFileReader>(), std::make_shared<PosixFileManager>(),
             std::make_shared<InstalledFolders>(), std::make_shared<SpawnProcessLauncher>()},
            options);

        std::optional<UpdateInstallation::Result> result;
        std::atomic<bool> sampling = true;
        std::atomic<std::int64_t> peak = 0;
        const std::int64_t before = privateBytes();
        resetPeakResident();
        const std::int64_t residentBefore = peakResidentBytes();
        std::thread sampler([&] {
            while (sampling) {
                peak = std::max(peak.load(), privateBytes());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        installer.install(
            *update, [](const std::string&) {},
            [&](UpdateInstallation::Result r) { result = std::move(r); });
        hovrin::test::runUntil([&] { return result.has_value(); }, 120000);
        sampling = false;
        sampler.join();
        reading.privateGrowth = peak - before;
        reading.peakResidentGrowth = peakResidentBytes() - residentBefore;
        const auto* failure = result ? std::get_if<std::string>(&*result) : nullptr;
        reading.outcome = !result ? "no result" : failure ? *failure : "";

        fs::remove_all(zip.parent_path());
        fs::remove_all(installed);
        release.makeApp(installed, identifier, "1.3.0");
        return reading;
    }

private:
    test::ScratchDirectory scratch{"hovrin-bench-update"};
    TestRelease release{scratch.path()};
    fs::path apps = scratch.path() / "apps";
    fs::path installed;
    QtMainLoop loop;
    MemoryPreferences preferences;
};

void print(const char* label, const Reading& r) {
    std::printf("%-14s archive %7.1f MiB: private memory +%6.1f MiB, peak resident +%6.1f MiB"
                " (mapped pages included)\n",
                label, static_cast<double>(r.archiveBytes) / mebibyte,
                static_cast<double>(r.privateGrowth) / mebibyte,
                static_cast<double>(r.peakResidentGrowth) / mebibyte);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const std::size_t small = (quick ? 2 : 8) << 20;
    const std::size_t large = (quick ? 48 : 144) << 20;

    Bench bench;
    // The first run starts the worker threads and touches the code; it is not counted.
    const Reading warmUp = bench.install(small, "warm-up");
    const Reading first = bench.install(small, "small");
    const Reading second = bench.install(large, "large");
    for (const Reading* r : {&warmUp, &first, &second}) {
        if (!r->outcome.empty()) {
            std::fprintf(stderr, "the installation failed: %s\n", r->outcome.c_str());
            return 1;
        }
    }
    print("small", first);
    print("large", second);
    const double perByte = static_cast<double>(second.privateGrowth - first.privateGrowth) /
                           static_cast<double>(second.archiveBytes - first.archiveBytes);
    std::printf("private memory per archive byte: %.3f (a copy: 1; goal: under 0.1)\n", perByte);
    return perByte < 0.1 ? 0 : 1;
}
