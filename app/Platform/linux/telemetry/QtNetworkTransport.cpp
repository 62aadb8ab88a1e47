#include "app/Platform/linux/telemetry/QtNetworkTransport.h"

#include "core/HttpIdentity.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace hovrin {

namespace {

class QtNetworkCall : public HttpCall {
public:
    void abort() override {
        m_aborted = true;
        if (m_reply)
            m_reply->abort();
    }
    bool aborted() const { return m_aborted; }
    void setReply(QNetworkReply* reply) { m_reply = reply; }

private:
    QPointer<QNetworkReply> m_reply;
    bool m_aborted = false;
};

HttpResult resultOf(const QNetworkReply& reply) {
    HttpResult result;
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.answered = status.isValid();
    result.status = status.toInt();
    if (reply.error() != QNetworkReply::NoError && !result.answered)
        result.error = reply.errorString().toStdString();
    return result;
}

} // namespace

QtNetworkTransport::QtNetworkTransport() = default;

QtNetworkTransport::QtNetworkTransport(Options options) : m_options(std::move(options)) {}

// Replies still in flight go with the shared manager; their completions are never called.
QtNetworkTransport::~QtNetworkTransport() = default;

std::shared_ptr<HttpCall> QtNetworkTransport::post(HttpRequest request,
                                                   std::function<void(HttpResult)> done) {
    auto call = std::make_shared<QtNetworkCall>();
    QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        // Never inside post(), so the caller has its handle first.
        QTimer::singleShot(0, [call, done = std::move(done)] {
            if (!call->aborted())
                done({false, 0, "only https URLs are sent"});
        });
        return call;
    }
    if (m_options.loopbackPort) {
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(*m_options.loopbackPort);
        url.setUserInfo({});
    }

    QNetworkAccessManager* manager = m_shared.get();
    const bool fresh = !m_options.oneConnection;
    if (!manager) {
        manager = new QNetworkAccessManager;
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        if (!fresh)
            m_shared.reset(manager);
    }
    QNetworkRequest networkRequest(url);
    networkRequest.setTransferTimeout(static_cast<int>(request.timeout.count() * 1000));
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute,
                                QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute,
                                QNetworkRequest::Manual);
    // Last, so that no caller's header can speak for the sender instead.
    const auto identity = HttpIdentity::headers(m_options.userAgent);
    request.headers.insert(request.headers.end(), identity.begin(), identity.end());
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(QByteArray::fromStdString(name),
                                    QByteArray::fromStdString(value));

    QNetworkReply* reply = manager->post(networkRequest, QByteArray::fromStdString(request.body));
    call->setReply(reply);
    QObject::connect(reply, &QNetworkReply::finished, manager,
                     [reply, manager, fresh, call, done = std::move(done)] {
                         const HttpResult result = resultOf(*reply);
                         reply->deleteLater();
                         if (fresh)
                             manager->deleteLater();
                         if (!call->aborted())
                             done(result);
                     });
    return call;
}

} // namespace hovrin
