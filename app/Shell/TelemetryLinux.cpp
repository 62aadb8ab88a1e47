#include "app/Shell/TelemetryLinux.h"

#include "app/Platform/linux/telemetry/NativeCrashReporter.h"
#include "app/Platform/linux/telemetry/QtNetworkTransport.h"
#include "core/HttpIdentity.h"

#include <QUuid>

namespace hovrin {

std::unique_ptr<TelemetryService>
makeLinuxTelemetry(std::shared_ptr<PreferencesStore> preferences,
                   std::shared_ptr<const ApplicationBundle> bundle) {
    TelemetryService::Ports ports;
    ports.preferences = std::move(preferences);
    const std::string version =
        bundle ? bundle->string(ApplicationBundle::shortVersionKey).value_or("0") : "0";
    QtNetworkTransport::Options options;
    options.userAgent = HttpIdentity::userAgent(version);
    const auto transport = std::make_shared<QtNetworkTransport>(options);
    ports.transport = transport;
    ports.crashReporter = std::make_shared<NativeCrashReporter>(transport);
    ports.crashCacheDirectory = crashReportCacheDirectory().string();
    if (bundle)
        ports.release = "hovrin@" + version;
    ports.bundle = std::move(bundle);
    ports.newUuid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); };
    return std::make_unique<TelemetryService>(std::move(ports));
}

} // namespace hovrin
