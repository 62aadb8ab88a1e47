/*
 * Presents the pairing service to QML as strings, variant maps and signals. The model caches
 * nothing: the service's callbacks become signals, and the property getters then read the service
 * afresh. Commands pass straight to the service, so their results come back through those same
 * signals.
 */
#include "app/Views/Settings/PairingModel.h"

#include "app/Services/PairingService.h"

#include <QVariantMap>

namespace hovrin {

namespace {

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

PairingModel::PairingModel(PairingService& service, QObject* parent)
    : QObject(parent), m_service(service) {
    // The service calls back on the main thread, inside our own calls too.
    m_service.setOnStateChanged([this] { Q_EMIT stateChanged(); });
    m_service.setOnDiscoveredChanged([this] { Q_EMIT discoveredChanged(); });
}

// The callbacks capture this model, and the service outlives it, so they are replaced by empty
// ones; otherwise the next change would call into a destroyed object.
PairingModel::~PairingModel() {
    m_service.setOnStateChanged({});
    m_service.setOnDiscoveredChanged({});
}

QString PairingModel::state() const {
    using Kind = PairingService::State::Kind;
    switch (m_service.state().kind()) {
    case Kind::pairing:
        return QStringLiteral("pairing");
    case Kind::paired:
        return QStringLiteral("paired");
    case Kind::failed:
        return QStringLiteral("failed");
    case Kind::searching:
        return QStringLiteral("searching");
    case Kind::idle:
        break;
    }
    return QStringLiteral("idle");
}

QString PairingModel::stateText() const {
    return qText(m_service.state().text());
}

QVariantList PairingModel::discovered() const {
    QVariantList list;
    for (const HeadphoneDevice& device : m_service.discovered()) {
        // A device the service marks as paired is left out the next time the list is read.
        if (device.isPaired) {
            continue;
        }
        list.push_back(QVariantMap{{QStringLiteral("id"), qText(device.id)},
                                   {QStringLiteral("name"), qText(device.name)},
                                   {QStringLiteral("symbol"), qText(device.symbol())}});
    }
    return list;
}

void PairingModel::startSearch() {
    m_service.startSearch();
}

void PairingModel::stopSearch() {
    m_service.stopSearch();
}

void PairingModel::toggleSearch() {
    // A state such as pairing or failed counts as not searching and starts a search.
    if (m_service.state().kind() == PairingService::State::Kind::searching) {
        m_service.stopSearch();
    } else {
        m_service.startSearch();
    }
}

void PairingModel::pair(const QString& id) {
    m_service.pair(id.toStdString());
}

} // namespace hovrin
