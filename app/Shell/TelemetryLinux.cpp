#include "app/Shell/TelemetryLinux.h"

#include "app/Platform/linux/telemetry/NativeCrashReporter.h"
#include "app/Platform/linux/telemetry/QtNetworkTransport.h"

#include <QUuid>

namespace hovrin {

std::unique_ptr<TelemetryService>
makeLinuxTelemetry(std::shared_ptr<PreferencesStore> preferences,
                   std::shared_ptr<const ApplicationBundle> bundle) {
    TelemetryService::Ports ports;
    ports.preferences = std::move(preferences);
    const auto transport = std::make_shared<QtNetworkTransport>();
    ports.transport = transport;
    ports.crashReporter = std::make_shared<NativeCrashReporter>(transport);
    ports.crashCacheDirectory = crashReportCacheDirectory().string();
    if (bundle) {
        ports.release =
            "hovrin@" + bundle->string(ApplicationBundle::shortVersionKey).value_or("0");
    }
    ports.bundle = std::move(bundle);
    ports.newUuid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); };
    return std::make_unique<TelemetryService>(std::move(ports));
}

} // namespace hovrin
