// A process that starts crash reporting as the application does and then dies of SIGSEGV in
// hovrinTestCrashSite. Arguments: the DSN, the loopback port the transport is pointed at, and
// optionally a library to load after the start, as a plugin would be.
#include "app/Platform/linux/telemetry/NativeCrashReporter.h"
#include "app/Platform/linux/telemetry/QtNetworkTransport.h"
#include "app/Platform/sim/MemoryPreferences.h"
#include "app/Platform/sim/ScriptedBundle.h"
#include "app/Services/TelemetryService.h"

#include <QCoreApplication>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <sys/resource.h>

// Not instrumented, so that in a sanitizer build the store faults rather than being reported.
extern "C" __attribute__((noinline, no_sanitize("address", "undefined"))) void
hovrinTestCrashSite(volatile int* target) {
    *target = 7;
    // Keeps the call from becoming a tail jump, so the caller's frame stays a frame.
    asm volatile("" ::: "memory");
}

int main(int argc, char** argv) {
    using namespace hovrin;
    if (argc < 3)
        return 2;
    QCoreApplication app(argc, argv);
    // The test's crash should leave a report, not a core file.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    QtNetworkTransport::Options options;
    options.loopbackPort = static_cast<std::uint16_t>(std::stoi(argv[2]));
    TelemetryService::Ports ports;
    ports.preferences = std::make_shared<MemoryPreferences>(
        nlohmann::json{{std::string(TelemetryService::crashOptInKey), true}});
    ports.bundle = std::make_shared<ScriptedBundle>(
        ScriptedBundle::Keys{{std::string(TelemetryService::crashDsnKey), argv[1]}});
    const auto reporter =
        std::make_shared<NativeCrashReporter>(std::make_shared<QtNetworkTransport>(options));
    ports.crashReporter = reporter;
    ports.crashCacheDirectory = crashReportCacheDirectory().string();
    TelemetryService telemetry(std::move(ports));
    telemetry.start();
    if (!telemetry.crashReporterStarted())
        return 3;
    if (argc > 3) {
        if (!dlopen(argv[3], RTLD_NOW))
            return 4;
        reporter->refreshImages();
    }
    std::puts("started");
    std::fflush(stdout);
    volatile int* nowhere = nullptr;
    hovrinTestCrashSite(nowhere);
    return 0;
}
