/*
 * Keeps an in-memory copy of BlueZ's adapters and devices, so reads are plain map lookups. The
 * constructor subscribes to the bus signals and then asks for a full listing, whose answer
 * replaces both maps; later signals patch them entry by entry. When BlueZ changes owner or a
 * listing fails, the copy is emptied and its objects are reported as removed. The maps are updated
 * before the matching Qt signal goes out, so a slot that reads back sees the new state. A
 * generation counter ties each listing's answer to the request that is still current.
 */
#include "app/Platform/linux/bluetooth/BluezClient.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <utility>

namespace hovrin {

namespace {

using InterfaceMap = QMap<QString, QVariantMap>;

const QString objectManagerInterface = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// Listing is cheap for BlueZ; a daemon that takes longer is treated as not answering.
constexpr int listTimeoutMs = 5000;

// Qt has no built-in conversion for a map of maps, so the value arrives as a raw QDBusArgument and
// is unpacked here.
InterfaceMap interfacesFrom(const QVariant& value) {
    InterfaceMap interfaces;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument >> interfaces;
    return interfaces;
}

} // namespace

QDBusConnection BluezClient::defaultBus() {
    return QDBusConnection::systemBus();
}

// A returned client is not answering yet: its first listing arrives later through the event loop.
// `error` is left untouched on success.
std::shared_ptr<BluezClient> BluezClient::onSystemBus(std::string& error) {
    QDBusConnection system = defaultBus();
    if (!system.isConnected()) {
        error = system.lastError().message().toStdString();
        return nullptr;
    }
    return std::make_shared<BluezClient>(system);
}

BluezClient::BluezClient(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    // Subscribed before listing, so no change between the list and the first signal is lost.
    m_bus.connect(serviceName, QStringLiteral("/"), objectManagerInterface,
                  QStringLiteral("InterfacesAdded"), this, SLOT(onInterfacesAdded(QDBusMessage)));
    m_bus.connect(serviceName, QStringLiteral("/"), objectManagerInterface,
                  QStringLiteral("InterfacesRemoved"), this,
                  SLOT(onInterfacesRemoved(QDBusMessage)));
    // The empty path matches any object, because each adapter and device sends PropertiesChanged
    // from its own path.
    m_bus.connect(serviceName, QString(), propertiesInterface, QStringLiteral("PropertiesChanged"),
                  this, SLOT(onPropertiesChanged(QDBusMessage)));
    m_watcher =
        new QDBusServiceWatcher(serviceName, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    // Runs when BlueZ stops, starts or is replaced. The old objects go in each case, and a new
    // listing is requested only if someone owns the name now.
    QObject::connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                     [this](const QString&, const QString&, const QString& newOwner) {
                         lost();
                         if (!newOwner.isEmpty()) {
                             reload();
                         }
                     });
    reload();
}

BluezClient::~BluezClient() = default;

// Each request carries its own number. The constructor's listing is 1; if BlueZ then restarts,
// lost() makes it 2 and the next reload 3, so a late answer carrying 1 is ignored.
void BluezClient::reload() {
    const quint64 generation = ++m_generation;
    call(QDBusMessage::createMethodCall(serviceName, QStringLiteral("/"), objectManagerInterface,
                                        QStringLiteral("GetManagedObjects")),
         listTimeoutMs,
         [this, generation](const QDBusMessage& reply) { loaded(reply, generation); });
}

void BluezClient::loaded(const QDBusMessage& reply, quint64 generation) {
    if (generation != m_generation) {
        return;
    }
    // An error, including a timeout, counts as BlueZ not answering. Going through lost() also
    // withdraws objects that InterfacesAdded put in the maps while the listing was pending.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        lost();
        return;
    }
    // The listing is a full snapshot, so it replaces what signals added in the meantime instead of
    // merging with it.
    m_adapters.clear();
    m_devices.clear();
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginMap();
    while (!argument.atEnd()) {
        QDBusObjectPath path;
        InterfaceMap interfaces;
        // The argument is a read cursor: path and interfaces must be taken in this order, and also
        // for objects that are then skipped, or the next entry would be misread.
        argument.beginMapEntry();
        argument >> path >> interfaces;
        argument.endMapEntry();
        if (interfaces.contains(adapterInterface)) {
            m_adapters.insert(path.path(), interfaces.value(adapterInterface));
        }
        if (interfaces.contains(deviceInterface)) {
            m_devices.insert(path.path(), interfaces.value(deviceInterface));
        }
    }
    argument.endMap();
    m_owner = reply.service();
    m_answering = true;
    // Listed objects get no deviceAdded or adapterChanged of their own. Listeners have to read the
    // whole list when this fires.
    Q_EMIT answeringChanged();
}

void BluezClient::lost() {
    // Makes the answer to a listing still under way stale, so it cannot refill the maps with
    // objects of the old owner.
    ++m_generation;
    const bool wasAnswering = m_answering;
    // The paths are copied first because the maps are emptied before the signals go out; a slot
    // that asks for a removed device then finds nothing.
    const QStringList adapters = m_adapters.keys();
    const QStringList devices = m_devices.keys();
    m_answering = false;
    m_owner.clear();
    m_adapters.clear();
    m_devices.clear();
    for (const QString& path : devices) {
        Q_EMIT deviceRemoved(path);
    }
    for (const QString& path : adapters) {
        Q_EMIT adapterRemoved(path);
    }
    // Calling lost() twice, as when BlueZ leaves and later returns, reports the change only once.
    if (wasAnswering) {
        Q_EMIT answeringChanged();
    }
}

void BluezClient::onInterfacesAdded(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2) {
        return;
    }
    addInterfaces(arguments.at(0).value<QDBusObjectPath>().path(), interfacesFrom(arguments.at(1)));
}

void BluezClient::addInterfaces(const QString& path, const InterfaceMap& interfaces) {
    if (interfaces.contains(adapterInterface)) {
        const QVariantMap properties = interfaces.value(adapterInterface);
        m_adapters.insert(path, properties);
        // There is no separate signal for a new adapter: it is announced as changed, with all its
        // property names.
        Q_EMIT adapterChanged(path, properties.keys());
    }
    if (interfaces.contains(deviceInterface)) {
        m_devices.insert(path, interfaces.value(deviceInterface));
        Q_EMIT deviceAdded(path);
    }
}

void BluezClient::onInterfacesRemoved(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2) {
        return;
    }
    const QString path = arguments.at(0).value<QDBusObjectPath>().path();
    const QStringList interfaces = arguments.at(1).toStringList();
    // The remove count keeps an object that is not in the map from being announced as removed.
    if (interfaces.contains(deviceInterface) && m_devices.remove(path) > 0) {
        Q_EMIT deviceRemoved(path);
    }
    if (interfaces.contains(adapterInterface) && m_adapters.remove(path) > 0) {
        Q_EMIT adapterRemoved(path);
    }
}

void BluezClient::onPropertiesChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 3) {
        return;
    }
    const QString interface = arguments.at(0).toString();
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
    const QStringList invalidated = arguments.at(2).toStringList();
    // Changes on other interfaces of the same objects select no map and are ignored below.
    QMap<QString, QVariantMap>* objects = interface == deviceInterface    ? &m_devices
                                          : interface == adapterInterface ? &m_adapters
                                                                          : nullptr;
    // Changes to objects we have not listed yet are in the listing's answer still to come.
    if (!objects || !objects->contains(message.path())) {
        return;
    }
    // operator[] would insert a missing path, so this relies on the contains() check above.
    QVariantMap& properties = (*objects)[message.path()];
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        properties.insert(it.key(), it.value());
    }
    // An invalidated property changed without its new value being sent. Dropping it makes readers
    // fall back to their default instead of an outdated value; listeners still get its name.
    for (const QString& name : invalidated) {
        properties.remove(name);
    }
    const QStringList names = changed.keys() + invalidated;
    if (objects == &m_devices) {
        Q_EMIT deviceChanged(message.path(), names);
    } else {
        Q_EMIT adapterChanged(message.path(), names);
    }
}

std::optional<BluetoothDeviceRecord> BluezClient::device(const QString& path) const {
    const auto it = m_devices.constFind(path);
    if (it == m_devices.cend()) {
        return std::nullopt;
    }
    return record(it.value());
}

// A linear scan in path order that ignores letter case. If two adapters both know the address, the
// device with the lower path wins.
QString BluezClient::devicePath(const std::string& address) const {
    const QString wanted = QString::fromStdString(address);
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it) {
        if (it.value()
                .value(QStringLiteral("Address"))
                .toString()
                .compare(wanted, Qt::CaseInsensitive) == 0) {
            return it.key();
        }
    }
    return {};
}

// An unknown device or a missing property falls through default values to an empty path.
QString BluezClient::deviceAdapter(const QString& path) const {
    return m_devices.value(path).value(QStringLiteral("Adapter")).value<QDBusObjectPath>().path();
}

QString BluezClient::defaultAdapter() const {
    return m_adapters.isEmpty() ? QString() : m_adapters.firstKey();
}

// Counts as powered unless BlueZ says otherwise: an unknown adapter or a missing property gives
// true.
bool BluezClient::adapterPowered(const QString& path) const {
    return m_adapters.value(path).value(QStringLiteral("Powered"), true).toBool();
}

void BluezClient::call(const QDBusMessage& message, int timeoutMs, ReplyHandler done) {
    // The client is the watcher's parent, so destroying the client destroys the watcher and its
    // handler with it.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, timeoutMs), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         // Deferred because the watcher is still emitting the signal that runs
                         // this handler, and the handler itself lives in that connection.
                         finished->deleteLater();
                         if (done) {
                             done(finished->reply());
                         }
                     });
}

void BluezClient::send(const QDBusMessage& message) {
    m_bus.send(message);
}

BluetoothDeviceRecord BluezClient::record(const QVariantMap& properties) {
    BluetoothDeviceRecord result;
    const QString address = properties.value(QStringLiteral("Address")).toString();
    if (!address.isEmpty()) {
        result.address = address.toStdString();
    }
    // Without a name BlueZ makes the alias up from the address ("AA-BB-..."): that is no name.
    QString placeholder = address;
    // "AA:BB" becomes "AA-BB" here, so an alias "aa-bb" is recognised as made up and the Name
    // property is tried next. With neither, the name stays unset.
    placeholder.replace(QLatin1Char(':'), QLatin1Char('-'));
    const QString alias = properties.value(QStringLiteral("Alias")).toString();
    const QString name = properties.value(QStringLiteral("Name")).toString();
    if (!alias.isEmpty() && alias.compare(placeholder, Qt::CaseInsensitive) != 0) {
        result.name = alias.toStdString();
    } else if (!name.isEmpty()) {
        result.name = name.toStdString();
    }
    // Missing properties read as false, and the class as 0.
    result.isPaired = properties.value(QStringLiteral("Paired")).toBool();
    result.isConnected = properties.value(QStringLiteral("Connected")).toBool();
    result.classOfDevice = properties.value(QStringLiteral("Class")).toUInt();
    return result;
}

} // namespace hovrin
