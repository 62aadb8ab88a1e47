#include "core/detail/UrlParts.h"

#include <gtest/gtest.h>
#include <string>

namespace hovrin::detail {
namespace {

// The telemetry rule (parseUrl: "scheme://host" with a DNS-like host) and the release rule
// (isAbsoluteURL: any RFC 3986 absolute URL) side by side, so neither drifts into the other.
TEST(UrlParts, TheTwoRulesAcceptWhatTheirCallersNeed) {
    struct Case {
        std::string text;
        bool parses;
        bool absolute;
        bool https;
    };
    const Case cases[] = {
        {"https://ingest.example/api?k=v#f", true, true, true},
        {"HTTPS://Ingest.Example", true, true, true},
        {"http://ingest.example", true, true, false},
        {"mailto:someone@example.org", false, true, false},
        {"urn:isbn:0451450523", false, true, false},
        {"https:relative/path", false, true, true},
        {"https://", false, true, true},
        {"https://a..b", false, true, true},
        {"https://under_score.example", false, true, true},
        {"https://x.org/%zz", true, false, false},
        {"https://x.org/a b", false, false, false},
        {"https://x.org/\x7f", false, false, false},
        {"https://h\xe9st.example", false, false, false},
        {"1https://x.org", false, false, false},
        {"a:b://x.org", false, true, false},
        {"://x.org", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseUrl(c.text).has_value(), c.parses);
        EXPECT_EQ(isAbsoluteURL(c.text), c.absolute);
        EXPECT_EQ(isHttpsURL(c.text), c.https);
    }
}

TEST(UrlParts, SplitsEveryPartAndKeepsEmptyDelimitedOnes) {
    const auto url = parseUrl("HTTPS://key:secret@Sentry.Example:8443/1?#");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->user, "key");
    EXPECT_EQ(url->password, "secret");
    EXPECT_EQ(url->host, "sentry.example");
    EXPECT_EQ(url->port, "8443");
    EXPECT_EQ(url->path, "/1");
    EXPECT_EQ(url->query, "");
    EXPECT_EQ(url->fragment, "");
    EXPECT_EQ(urlScheme("Https://x"), "Https");
    EXPECT_EQ(urlScheme("no scheme"), "");
}

} // namespace
} // namespace hovrin::detail
