/*
 * Downloads one https address with Qt, into memory or into a file, under a byte limit and two time
 * limits. start() creates a Transfer that nobody else holds, and the signals of its reply drive it
 * from there: take() collects the body and finish() turns the outcome into a single Result. A
 * refusal along the way does not report by itself; it sets m_refused or m_tooLarge and aborts the
 * reply, which makes Qt emit finished and so leads to finish(). The calling thread needs a running
 * Qt event loop.
 */
#include "app/Services/HttpsFetch.h"

#include "app/Platform/Diagnostics.h"
#include "app/Services/TransportFailure.h"
#include "core/HttpIdentity.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace hovrin {

namespace {

// Takes no cookie and offers none.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// Drops any fraction of a millisecond, so 0.0025 seconds give 2. The product must fit an int,
// which holds up to about 2.1 million seconds.
int milliseconds(double seconds) {
    return static_cast<int>(seconds * 1000.0);
}

// One transfer: owns its session and, for a file, the open file; deletes itself when done.
class Transfer : public QObject {
public:
    Transfer(HttpsFetch::Request request, QObject* context,
             std::function<void(HttpsFetch::Result)> done)
        : m_request(std::move(request)), m_context(context), m_done(std::move(done)) {
        m_manager.setCookieJar(new NoCookies(&m_manager));
        // Under this policy Qt holds a redirect until redirectAllowed is emitted, which lets the
        // handler in begin() look at the target's scheme first.
        m_manager.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
        // Qt deletes the reply some time after finished is emitted, so m_reply must not be used
        // once finish() has returned.
        m_manager.setAutoDeleteReplies(true);
    }

    void begin() {
        if (m_request.url.scheme() != QLatin1String("https")) {
            fail(std::string(transportMessage(TransportFailure::notHttps)));
            return;
        }
        // The file is opened and emptied before the request goes out, so its earlier contents are
        // lost even if the transfer then fails.
        if (m_request.file) {
            m_file.setFileName(QString::fromStdString(m_request.file->string()));
            if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                fail(cannotSave());
                return;
            }
        }
        QNetworkRequest request(m_request.url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute,
                             QNetworkRequest::Manual);
        request.setMaximumRedirectsAllowed(10);
        // This limit catches a transfer on which no bytes move, while m_deadline caps the whole
        // duration, so a slow trickle that never stalls still comes to an end.
        request.setTransferTimeout(milliseconds(m_request.timeout));
        for (const auto& [name, value] : HttpIdentity::headers(m_request.userAgent.toStdString())) {
            request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
        }
        // These come after the identity headers because setRawHeader replaces a header of the same
        // name: the caller's value wins.
        for (const auto& [name, value] : m_request.headers) {
            request.setRawHeader(name, value);
        }
        m_reply = m_manager.get(request);
        connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& to) {
            if (to.scheme() == QLatin1String("https")) {
                Q_EMIT m_reply->redirectAllowed();
            } else {
                m_refused = std::string(transportMessage(TransportFailure::leftHttps));
                m_reply->abort();
            }
        });
        // A declared length over the limit ends the transfer before the body is collected. The
        // header may be absent, so take() also counts what really arrives.
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            if (isOk() && length.isValid() && length.toLongLong() > m_request.maxBytes) {
                m_tooLarge = true;
                m_reply->abort();
            }
        });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { take(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finish(); });
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            m_refused = std::string(transportMessage(TransportFailure::tookTooLong));
            m_reply->abort();
        });
        m_deadline.start(milliseconds(m_request.resourceTimeout));
    }

private:
    bool isOk() const {
        return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    }

    std::string cannotSave() const {
        return std::string(cannotSaveMessage) + m_file.errorString().toStdString();
    }

    void take() {
        const QByteArray chunk = m_reply->readAll();
        if (!isOk() || m_tooLarge) {
            return; // an error page is not kept
        }
        // With a limit of 100, chunks of 60 and 40 bytes are accepted, while 60 and 41 make 101
        // and abort. The chunk that crosses the limit is not stored.
        m_received += chunk.size();
        if (m_received > m_request.maxBytes) {
            m_tooLarge = true;
            m_reply->abort();
            return;
        }
        if (m_request.file) {
            if (m_file.write(chunk) != chunk.size()) {
                m_refused = cannotSave();
                m_reply->abort();
            }
        } else {
            m_body += chunk;
        }
    }

    void finish() {
        m_deadline.stop();
        // Picks up bytes not yet read when the reply finished. This call can itself set m_tooLarge
        // or m_refused, so the result is filled in only afterwards.
        if (!m_tooLarge && !m_refused) {
            take();
        }
        HttpsFetch::Result result;
        result.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.tooLarge = m_tooLarge;
        // A 200 whose body stopped coming or was cut off is no reply at all: what arrived is
        // only part of the file. Another status is reported as such, whole body or not.
        const bool failed = m_reply->error() != QNetworkReply::NoError &&
                            (result.status == 0 || result.status == 200);
        // The stored refusal goes first because abort() leaves Qt's own cancellation error on the
        // reply, which would hide the real reason. Qt also treats a 404 as an error, but here it
        // leaves `error` empty and the caller sees the status.
        if (m_refused) {
            result.error = m_refused;
        } else if (!m_tooLarge && failed) {
            result.error = transportMessage(transportFailureOf(m_reply->error()));
            Diagnostics::log().notice("Request for " +
                                      m_request.url.toDisplayString().toStdString() +
                                      " failed: " + m_reply->errorString().toStdString());
        }
        // Buffered bytes may reach the disk only now, so a write can still fail here. The check
        // has to precede the success test below, which then removes the incomplete file.
        if (m_file.isOpen() && !m_file.flush()) {
            result.error = cannotSave();
        }
        m_file.close();
        if (result.status == 200 && !result.error && !result.tooLarge) {
            result.body = std::move(m_body);
        } else if (m_request.file) {
            m_file.remove();
        }
        deliver(std::move(result));
    }

    // Used before any request exists, while m_reply is still null, so deliver() must not touch the
    // reply.
    void fail(std::string message) {
        HttpsFetch::Result result;
        result.error = std::move(message);
        // Reported from the loop, never from inside start().
        QTimer::singleShot(0, this, [this, result] { deliver(result); });
    }

    // A context that was null or has been destroyed means the callback is skipped, but the
    // transfer still frees itself. deleteLater() rather than delete matters because finish() can
    // run inside an abort() call made by this object's own methods, which still have to return.
    void deliver(HttpsFetch::Result result) {
        if (m_context && m_done) {
            auto done = std::move(m_done);
            done(std::move(result));
        }
        deleteLater();
    }

    HttpsFetch::Request m_request;
    QPointer<QObject> m_context;
    std::function<void(HttpsFetch::Result)> m_done;
    QNetworkAccessManager m_manager;
    QNetworkReply* m_reply = nullptr;
    QFile m_file;
    QTimer m_deadline;
    QByteArray m_body;
    std::int64_t m_received = 0;
    bool m_tooLarge = false;
    // The reason when this object ended the transfer itself; it is empty when the network failed
    // or nothing went wrong.
    std::optional<std::string> m_refused;
};

} // namespace

void HttpsFetch::start(Request request, QObject* context, std::function<void(Result)> done) {
    // No pointer is kept, so each path out of begin() has to end in deliver(), or the object would
    // never be freed.
    auto* transfer = new Transfer(std::move(request), context, std::move(done));
    transfer->begin();
}

} // namespace hovrin
