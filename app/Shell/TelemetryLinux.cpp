/*
 * Assembles the telemetry service by filling its ports and handing them over in one move. The
 * bundle's version, or "0" when it has none, goes into the user agent that both transports share
 * and into the release name. Events and crash reports each get a transport of their own.
 */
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
    // Built before oneConnection is set below, since that setting is meant for the crash
    // reporter's transport.
    ports.transport = std::make_shared<QtNetworkTransport>(options);
    // Pending crash reports go one after another through one connection.
    options.oneConnection = true;
    ports.crashReporter =
        std::make_shared<NativeCrashReporter>(std::make_shared<QtNetworkTransport>(options));
    ports.crashCacheDirectory = crashReportCacheDirectory().string();
    if (bundle)
        ports.release = "hovrin@" + version;
    // Moved last: the version and the release check above still read the pointer, which is null
    // afterwards.
    ports.bundle = std::move(bundle);
    ports.newUuid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); };
    return std::make_unique<TelemetryService>(std::move(ports));
}

} // namespace hovrin
