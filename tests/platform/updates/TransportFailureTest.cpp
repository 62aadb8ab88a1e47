/*
 * Pins down the sentences a user reads when a transfer fails. Qt's network error is first reduced
 * to a TransportFailure by transportFailureOf, and transportMessage then gives the sentence for
 * it. One test follows that path for a table of Qt errors, the other walks through the failures
 * themselves and checks the form and uniqueness of their texts.
 */
#include "app/Services/TransportFailure.h"

#include <gtest/gtest.h>

namespace hovrin::test {
namespace {

using Error = QNetworkReply::NetworkError;

TEST(TransportFailure, EachNetworkErrorReadsAsTheWindowsOwnSentence) {
    struct Case {
        Error error;
        std::string_view expected;
    };
    const Case cases[] = {
        // What the inactivity time-out leaves behind, and the socket's own time-out.
        {Error::OperationCanceledError,
         "The server stopped responding. Check your internet connection and try again."},
        {Error::TimeoutError,
         "The server stopped responding. Check your internet connection and try again."},
        {Error::RemoteHostClosedError,
         "The connection closed before the download was complete. Try again."},
        {Error::HostNotFoundError,
         "Hovrin couldn’t find the update server. Check your internet connection."},
        {Error::ConnectionRefusedError,
         "Hovrin couldn’t connect to the update server. Check your internet connection."},
        {Error::TemporaryNetworkFailureError,
         "Hovrin couldn’t connect to the update server. Check your internet connection."},
        {Error::ProxyConnectionRefusedError,
         "Hovrin couldn’t connect to the update server. Check your internet connection."},
        {Error::SslHandshakeFailedError,
         "Hovrin couldn’t confirm the update server’s identity, so it didn’t connect."},
        {Error::InsecureRedirectError,
         "The server sent Hovrin to an address that isn’t secure (HTTPS), so it stopped."},
        {Error::TooManyRedirectsError,
         "The update server’s answer couldn’t be read. Try again later."},
        {Error::ProtocolFailure, "The update server’s answer couldn’t be read. Try again later."},
        {Error::UnknownNetworkError, "Hovrin couldn’t reach the update server. Try again later."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.error));
        // Several Qt errors may share a failure: TooManyRedirectsError and ProtocolFailure give
        // the same sentence.
        EXPECT_EQ(transportMessage(transportFailureOf(c.error)), c.expected);
    }
    // The failures the fetch names itself.
    EXPECT_EQ(transportMessage(TransportFailure::notHttps),
              "The update address isn’t secure (HTTPS), so Hovrin didn’t use it.");
    EXPECT_EQ(transportMessage(TransportFailure::tookTooLong),
              "The download took too long. Try again later.");
}

TEST(TransportFailure, EveryFailureHasAWholeSentence) {
    std::vector<std::string_view> seen;
    // Relies on the enumerators running from 0 without gaps and on `other` being the last; one
    // placed after it would not be visited.
    for (int kind = 0; kind <= static_cast<int>(TransportFailure::other); ++kind) {
        const std::string_view text = transportMessage(static_cast<TransportFailure>(kind));
        SCOPED_TRACE(text);
        // Has to stop the test when it fails, because front() and back() are undefined on an empty
        // view.
        ASSERT_GT(text.size(), 2U);
        EXPECT_TRUE(text.front() >= 'A' && text.front() <= 'Z');
        EXPECT_EQ(text.back(), '.');
        // The typographic apostrophe is several bytes in UTF-8, none of which equals the straight
        // one, so a search by byte is enough.
        EXPECT_EQ(text.find('\''), std::string_view::npos) << "the typographic apostrophe";
        // Looks back only, which still compares each pair once: the third text meets the first and
        // the second.
        for (const std::string_view other : seen) {
            EXPECT_NE(text, other) << "two failures, one sentence";
        }
        seen.push_back(text);
    }
}

} // namespace
} // namespace hovrin::test
