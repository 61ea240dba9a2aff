/*
 * Tests that HttpTransport routes a remote URL through the proxy named in the environment while a
 * loopback URL goes straight to its server, and checks which host names count as loopback.
 * ProxyEnvironment sets the proxy before the transport is made and restores the user's variables
 * after each test.
 */
#include "cloud/http_transport.h"

#include <gtest/gtest.h>

#include "cloud/await.h"
#include "cloud/fake_http_server.h"

namespace lumaplan {
namespace {

using Reply = testing::FakeHttpServer::Reply;

// The proxy variables of the environment for one test, restored afterwards.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const QString& proxy) {
        // Every proxy variable is saved and unset first, so a no_proxy or other proxy variable
        // from the user's shell cannot change where either request goes.
        for (const char* name : kNames) {
            m_saved.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        qputenv("http_proxy", ("http://" + proxy).toUtf8());
    }
    ~ProxyEnvironment() {
        for (const auto& [name, value] : m_saved) {
            // A null saved value means the variable was absent, so it is removed again rather than
            // set to an empty string.
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

private:
    static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                             "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

// A user behind a company proxy reaches the cloud through it; the emulators on this machine are reached
// directly whatever the proxy settings say.
TEST(HttpTransportTest, TheCloudGoesThroughTheSystemProxyAndThisMachineNever) {
    testing::FakeHttpServer proxy;
    testing::FakeHttpServer emulator;
    ProxyEnvironment environment(proxy.hostPort());
    HttpTransport transport(std::chrono::milliseconds(3000));

    proxy.enqueue(Reply::json(200, R"({"via":"proxy"})"));
    HttpRequest remote;
    remote.url = QUrl(QStringLiteral("http://firestore.cloud.invalid/v1/projects/p"));
    const HttpResponse viaProxy = testing::await(transport.send(remote));
    ASSERT_TRUE(viaProxy.isSuccess()) << viaProxy.failureText.toStdString();
    ASSERT_EQ(proxy.requests().size(), 1);
    // A proxy receives the full URL as the request target; the .invalid host cannot resolve, so
    // success means the proxy answered.
    EXPECT_EQ(proxy.requests()[0].target, "http://firestore.cloud.invalid/v1/projects/p");

    emulator.enqueue(Reply::json(200, R"({"via":"direct"})"));
    HttpRequest local;
    local.url = QUrl(QStringLiteral("http://%1/emulator").arg(emulator.hostPort()));
    const HttpResponse direct = testing::await(transport.send(local));
    ASSERT_TRUE(direct.isSuccess()) << direct.failureText.toStdString();
    EXPECT_EQ(emulator.requests().size(), 1);
    // The proxy count staying at 1 shows the loopback request skipped the proxy.
    EXPECT_EQ(proxy.requests().size(), 1);
}

TEST(HttpTransportTest, LoopbackHostsAreThoseOfThisMachineOnly) {
    // Case does not matter, and any 127.x.y.z address counts, not just 127.0.0.1.
    for (const char* host : {"localhost", "LOCALHOST", "127.0.0.1", "127.8.9.10", "::1"})
        EXPECT_TRUE(HttpTransport::isLoopbackHost(QString::fromLatin1(host))) << host;
    // Near misses such as a name that only starts with localhost, or ::2, are not loopback.
    for (const char* host : {"", "10.0.0.1", "localhost.example.com", "firestore.googleapis.com", "::2"})
        EXPECT_FALSE(HttpTransport::isLoopbackHost(QString::fromLatin1(host))) << host;
}

}  // namespace
}  // namespace lumaplan
