/*
 * Runs the Linux telemetry transport against a local capture server and checks both what is sent
 * and what is reported back. The fixture hands the server's port to the transport as its loopback
 * option, so requests addressed to public HTTPS hosts end up at the local server, which records
 * them. Completions come through callbacks, so the tests turn the loop with runUntil before they
 * look at results or recorded requests.
 */
#include "app/Platform/linux/telemetry/QtNetworkTransport.h"

#include "support/CaptureServer.h"
#include "support/RunUntil.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace hovrin::test {
namespace {

struct LoopbackTransport : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(server.listen());
        QtNetworkTransport::Options options;
        options.userAgent = "Hovrin/2.5.1";
        // Read only after listen() has succeeded; a failed ASSERT_TRUE leaves SetUp before this
        // point.
        options.loopbackPort = server.port();
        transport = std::make_unique<QtNetworkTransport>(options);
    }
    CaptureServer server;
    // Declared after the server, so it is destroyed first and the server outlives it.
    std::unique_ptr<QtNetworkTransport> transport;
};

TEST_F(LoopbackTransport, PostsTheBodyAndHeadersAndReportsTheAnswer) {
    server.setStatus(400);
    std::optional<HttpResult> result;
    transport->post(
        {"https://eu.i.posthog.com/batch/", {{"content-type", "application/json"}}, R"({"a":1})"},
        [&](const HttpResult& r) { result = r; });
    ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->answered) << "any answer counts as one";
    EXPECT_EQ(result->status, 400);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].path, "/batch/");
    EXPECT_EQ(server.requests()[0].headers.value("content-type"), "application/json");
    EXPECT_EQ(server.requests()[0].body, R"({"a":1})");
    EXPECT_FALSE(server.requests()[0].headers.contains("cookie"));
}

TEST_F(LoopbackTransport, RequestsNameOnlyHovrinAndItsVersion) {
    // QtNetwork's own defaults would say "Mozilla/5.0" and the user's locale; a caller's header
    // cannot take the place of ours either.
    QtNetworkTransport unversioned(
        QtNetworkTransport::Options{.userAgent = {}, .loopbackPort = server.port()});
    int ended = 0;
    const auto count = [&](const HttpResult&) { ++ended; };
    transport->post({"https://eu.i.posthog.com/batch/", {{"User-Agent", "Mozilla/5.0"}}, "{}"},
                    count);
    unversioned.post({"https://o7.ingest.sentry.io/api/1/envelope/", {}, "{}"}, count);
    ASSERT_TRUE(runUntil([&] { return ended == 2; }));
    ASSERT_EQ(server.requests().size(), 2u);
    // Keyed by path, since the two transports may reach the server in either order.
    std::map<QByteArray, QByteArray> agents;
    for (const CaptureServer::Request& request : server.requests()) {
        agents[request.path] = request.headers.value("user-agent");
        EXPECT_EQ(request.headers.value("accept-language"), "*")
            << "every language, none of the user's";
    }
    EXPECT_EQ(agents["/batch/"], "Hovrin/2.5.1");
    EXPECT_EQ(agents["/api/1/envelope/"], "Hovrin/0");
}

TEST_F(LoopbackTransport, OnlyHttpsUrlsAreSent) {
    // Two wrong schemes, a text without a scheme, and an HTTPS address without a host.
    const char* refused[] = {"http://eu.i.posthog.com/batch/", "ftp://x/", "not a url", "https://"};
    int ended = 0;
    for (const char* url : refused) {
        transport->post({url, {}, "{}"}, [&](const HttpResult& r) {
            EXPECT_FALSE(r.answered) << url;
            ++ended;
        });
    }
    ASSERT_TRUE(runUntil([&] { return ended == 4; }));
    // The condition never holds, so this only turns the loop for a while and gives a request sent
    // by mistake time to arrive.
    runUntil([] { return false; }, 100);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LoopbackTransport, AbortClosesTheConnectionAndNeverCompletes) {
    // While the answer is held back the call stays open; otherwise it could complete before
    // abort() is reached.
    server.setHolding(true);
    bool completed = false;
    auto call = transport->post(
        {"https://eu.i.posthog.com/batch/", {{"content-type", "application/json"}}, "{}"},
        [&](const HttpResult&) { completed = true; });
    // The request has to be at the server first, so that abort() meets an open connection.
    ASSERT_TRUE(runUntil([&] { return server.requests().size() == 1; }));
    call->abort();
    EXPECT_TRUE(runUntil([&] { return server.abandoned() == 1; })) << "the request ended for real";
    runUntil([] { return false; }, 100);
    EXPECT_FALSE(completed);
}

} // namespace
} // namespace hovrin::test
