#include "core/CrashServiceDsn.h"

#include <gtest/gtest.h>
#include <string>

namespace hovrin {
namespace {

TEST(CrashServiceDsn, AcceptsOnlyHttpsAddressesUnderTheIngestionDomains) {
    struct Case {
        const char* dsn;
        bool valid;
    };
    const Case cases[] = {
        {"https://abc123@o42.ingest.sentry.io/7", true},
        {"https://abc123@o42.ingest.us.sentry.io/7", true},
        {"https://abc123@o42.ingest.de.sentry.io/7", true},
        {"https://abc123@ingest.sentry.io/7", true},
        {"http://abc123@o42.ingest.sentry.io/7", false},
        {"HTTPS://abc123@o42.ingest.sentry.io/7", false},
        {"https://abc123@o42.ingest.sentry.io:443/7", false},
        {"https://abc123:secret@o42.ingest.sentry.io/7", false},
        {"https://o42.ingest.sentry.io/7", false},
        {"https://@o42.ingest.sentry.io/7", false},
        {"https://abc123@o42.ingest.sentry.io/7?x=1", false},
        {"https://abc123@o42.ingest.sentry.io/7#x", false},
        // Dot boundary: a host that only ends with the same letters is someone else's.
        {"https://abc123@o42evilingest.sentry.io/7", false},
        {"https://abc123@ingest.sentry.io.example.com/7", false},
        {"https://abc123@sentry.io/7", false},
        {"https://abc123@o42.ingest.sentry.io", false},
        {"https://abc123@o42.ingest.sentry.io/", false},
        {"https://abc123@o42.ingest.sentry.io/seven", false},
        {" https://abc123@o42.ingest.sentry.io/7", false},
        {"https://abc 123@o42.ingest.sentry.io/7", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dsn);
        const auto dsn = CrashServiceDsn::parse(c.dsn);
        EXPECT_EQ(dsn.has_value(), c.valid);
        if (dsn) {
            EXPECT_EQ(dsn->text, c.dsn) << "kept as found";
        }
    }
}

TEST(CrashServiceDsn, NamesTheEnvelopeEndpointAndThePublicKey) {
    const struct {
        const char* dsn;
        const char* url;
    } cases[] = {
        {"https://k1@o42.ingest.sentry.io/7", "https://o42.ingest.sentry.io/api/7/envelope/"},
        {"https://k1@o42.ingest.de.sentry.io/relay/path/123/",
         "https://o42.ingest.de.sentry.io/relay/path/api/123/envelope/"},
    };
    for (const auto& c : cases) {
        const auto dsn = CrashServiceDsn::parse(c.dsn);
        ASSERT_TRUE(dsn.has_value()) << c.dsn;
        EXPECT_EQ(dsn->envelopeUrl(), c.url);
        EXPECT_EQ(dsn->publicKey, "k1");
        EXPECT_EQ(dsn->authHeader("hovrin-linux/1.0"),
                  "Sentry sentry_version=7, sentry_key=k1, sentry_client=hovrin-linux/1.0");
    }
}

} // namespace
} // namespace hovrin
