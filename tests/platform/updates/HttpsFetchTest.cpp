/*
 * Checks that HttpsFetch turns down addresses without the HTTPS scheme before it connects
 * anywhere. Each address is tried twice, once with the body kept in memory and once with a target
 * file, and the failure has to come through the callback on a later turn of the loop. Four of the
 * five addresses name the port of a local listener, which would notice a connection.
 */
#include "app/Services/HttpsFetch.h"

#include "app/Services/TransportFailure.h"
#include "support/RunUntil.h"
#include "support/ScratchDirectory.h"

#include <QTcpServer>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace hovrin::test {
namespace {

// The fetch itself refuses an address that is not HTTPS, whoever calls it: the failure comes
// from the loop, no connection is tried, and no file is made.
TEST(HttpsFetch, AnAddressThatIsNotHttpsIsRefusedWithoutAConnection) {
    QTcpServer listener;
    // Port 0 lets the system choose a free port, so the addresses are built only after this call.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const QString listening = "127.0.0.1:" + QString::number(listener.serverPort());
    const ScratchDirectory scratch("hovrin-fetch");
    const QString addresses[] = {"http://127.0.0.1:9/Hovrin-1.4.0.zip",
                                 "http://" + listening + "/Hovrin-1.4.0.zip",
                                 "HTTP://" + listening + "/feed.json", "ftp://" + listening + "/x",
                                 "//" + listening + "/no-scheme"};
    QObject context;
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        for (const bool toFile : {false, true}) {
            HttpsFetch::Request request;
            request.url = QUrl(address);
            request.timeout = 2;
            request.maxBytes = 1024;
            const auto file = scratch.path() / "download";
            if (toFile) {
                request.file = file;
            }
            std::optional<HttpsFetch::Result> result;
            HttpsFetch::start(request, &context,
                              [&](HttpsFetch::Result r) { result = std::move(r); });
            EXPECT_FALSE(result.has_value()) << "results come later, from the loop";
            ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
            EXPECT_EQ(result->error, transportMessage(TransportFailure::notHttps));
            // Zero stands for no HTTP answer at all.
            EXPECT_EQ(result->status, 0);
            EXPECT_TRUE(result->body.isEmpty());
            EXPECT_FALSE(std::filesystem::exists(file));
        }
    }
    // A connection would be waiting by now.
    runUntil([&] { return listener.hasPendingConnections(); }, 200);
    // The wait above ends early on a connection or runs out without one; this line is what
    // decides.
    EXPECT_FALSE(listener.hasPendingConnections());
}

} // namespace
} // namespace hovrin::test
