/*
 * Turns a Qt network error into one of a few failure reasons, and a reason into the sentence the
 * user reads. The two steps are separate because notHttps and tookTooLong match no Qt error here:
 * a caller has to choose them itself before asking for the message.
 */
#include "app/Services/TransportFailure.h"

namespace hovrin {

TransportFailure transportFailureOf(QNetworkReply::NetworkError error) {
    using Error = QNetworkReply::NetworkError;
    switch (error) {
    case Error::OperationCanceledError:
    case Error::TimeoutError:
        return TransportFailure::timedOut;
    case Error::RemoteHostClosedError:
        return TransportFailure::cutShort;
    case Error::HostNotFoundError:
    case Error::ProxyNotFoundError:
        return TransportFailure::noServer;
    // Proxy trouble is grouped by what the user can do about it, so ProxyTimeoutError ends here as
    // a failed connection, while a plain TimeoutError is reported as a server that stopped
    // responding.
    case Error::ConnectionRefusedError:
    case Error::TemporaryNetworkFailureError:
    case Error::NetworkSessionFailedError:
    case Error::BackgroundRequestNotAllowedError:
    case Error::ProxyConnectionRefusedError:
    case Error::ProxyConnectionClosedError:
    case Error::ProxyTimeoutError:
    case Error::ProxyAuthenticationRequiredError:
    case Error::UnknownProxyError:
        return TransportFailure::noConnection;
    case Error::SslHandshakeFailedError:
        return TransportFailure::untrusted;
    case Error::InsecureRedirectError:
        return TransportFailure::leftHttps;
    case Error::TooManyRedirectsError:
    case Error::ProtocolUnknownError:
    case Error::ProtocolInvalidOperationError:
    case Error::ProtocolFailure:
        return TransportFailure::unreadable;
    // Also takes the errors Qt derives from an HTTP status, such as ContentNotFoundError for a
    // 404, and NoError.
    default:
        return TransportFailure::other;
    }
}

// The views point at string literals, so they stay valid for the whole run and may be kept.
std::string_view transportMessage(TransportFailure failure) {
    switch (failure) {
    case TransportFailure::notHttps:
        return "The update address isn’t secure (HTTPS), so Hovrin didn’t use it.";
    case TransportFailure::leftHttps:
        return "The server sent Hovrin to an address that isn’t secure (HTTPS), so it stopped.";
    case TransportFailure::timedOut:
        return "The server stopped responding. Check your internet connection and try again.";
    case TransportFailure::tookTooLong:
        return "The download took too long. Try again later.";
    case TransportFailure::cutShort:
        return "The connection closed before the download was complete. Try again.";
    case TransportFailure::noServer:
        return "Hovrin couldn’t find the update server. Check your internet connection.";
    case TransportFailure::noConnection:
        return "Hovrin couldn’t connect to the update server. Check your internet connection.";
    case TransportFailure::untrusted:
        return "Hovrin couldn’t confirm the update server’s identity, so it didn’t connect.";
    case TransportFailure::unreadable:
        return "The update server’s answer couldn’t be read. Try again later.";
    case TransportFailure::other:
        break;
    }
    // Reached for `other` and for a value outside the enumeration, so the caller gets a sentence
    // in either case.
    return "Hovrin couldn’t reach the update server. Try again later.";
}

} // namespace hovrin
