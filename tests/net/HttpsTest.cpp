// The client over https, against the test's own certificate authority: what it trusts, what
// it refuses and says why, and that nothing reaches a server it refuses.
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <QElapsedTimer>
#include <cstdlib>
#include <memory>

#include "HttpClient.h"
#include "HttpUrl.h"
#include "ScriptedHttpServer.h"
#include "TestCertificates.h"
#include "TlsRelay.h"
#include "TransferFailure.h"

namespace {

using Reply = ScriptedHttpServer::Reply;

// Where the client finds the test authority: the file SSL_CERT_FILE names, the hashed folder
// SSL_CERT_DIR names, or nowhere, the system's own store lacking it.
enum class Store { File, Folder, System };

// Well under the client's read time-out, which a broken client would wait out instead.
constexpr qint64 kPromptMs = 2000;

class HttpsTest : public ::testing::Test {
  protected:
    // Made once: every test serves the same certificates.
    static void SetUpTestSuite() { certificates = std::make_unique<TestCertificates>(); }
    static void TearDownTestSuite() { certificates.reset(); }

    // Every test starts out trusting the authority through SSL_CERT_FILE.
    void SetUp() override {
        client.SetReadTimeout(5000);
        Trust(Store::File);
    }
    // Clears both variables, so later tests see only the system's own store.
    void TearDown() override { Trust(Store::System); }

    // Both variables are cleared first, so only the chosen store is visible; System sets neither
    // variable.
    static void Trust(Store store) {
        unsetenv("SSL_CERT_FILE");
        unsetenv("SSL_CERT_DIR");
        if (store == Store::File) setenv("SSL_CERT_FILE", certificates->AuthorityFile().c_str(), 1);
        if (store == Store::Folder)
            setenv("SSL_CERT_DIR", certificates->AuthorityFolder().c_str(), 1);
    }

    // The client's Post, timed.
    std::optional<std::string> TimedPost(const std::string& url, const std::string& body,
                                         qint64& ms) {
        QElapsedTimer timer;
        timer.start();
        auto reply = client.Post(url, "multipart/form-data; boundary=xyz", body,
                                 {"X-Test-Signature: 0123abcd"});
        ms = timer.elapsed();
        return reply;
    }

    // Shared by every test in the suite and freed in TearDownTestSuite.
    static inline std::unique_ptr<TestCertificates> certificates;
    ScriptedHttpServer backend;
    HttpClient client;
};

TEST_F(HttpsTest, ATrustedSiteGetsTheRequestsAndRepliesByteForByte) {
    const struct {
        Store store;
        std::string host;
    } cases[] = {{Store::File, "127.0.0.1"}, {Store::Folder, "localhost"}};
    // Longer than one TLS record, with every byte value.
    std::string large;
    // Multiplying by 7, an odd number, steps through all 256 byte values, and 100000 bytes is more
    // than a TLS record's 16 KiB.
    for (int i = 0; i < 100000; ++i) large += static_cast<char>(i * 7);
    const std::string form = std::string("a\0b\xff\r\n--xyz", 12);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        Trust(c.store);
        // The relay ends TLS with the site's certificate and passes the traffic to the plain
        // backend, whose recorded requests show what arrived.
        const TlsRelay relay(certificates->Site(), backend.Port());
        const std::string site = "https://" + c.host + ":" + std::to_string(relay.Port());
        // The backend outlives the loop, so its requests are counted from where this case starts.
        const size_t before = backend.RequestCount();
        backend.PushBody(large);
        backend.PushBody("posted");

        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(client.Get(site + "/dir/page.php"), large);
        EXPECT_LT(timer.elapsed(), kPromptMs);
        qint64 ms = 0;
        EXPECT_EQ(TimedPost(site + "/qlspactions.php", form, ms), "posted");
        EXPECT_LT(ms, kPromptMs);
        EXPECT_EQ(client.LastFailure().reason, "");

        const auto requests = backend.Requests();
        ASSERT_EQ(requests.size(), before + 2);
        const auto& get = requests[before];
        const auto& post = requests[before + 1];
        EXPECT_EQ(get.requestLine, "GET /dir/page.php HTTP/1.1");
        EXPECT_EQ(get.Header("Host"), c.host + ":" + std::to_string(relay.Port()));
        EXPECT_EQ(post.requestLine, "POST /qlspactions.php HTTP/1.0");
        EXPECT_EQ(post.Header("X-Test-Signature"), "0123abcd");
        EXPECT_EQ(post.Header("Content-Type"), "multipart/form-data; boundary=xyz");
        EXPECT_EQ(post.body, form);
    }

    // A refusal comes through whole, for the caller to tell the owner.
    const TlsRelay relay(certificates->Site(), backend.Port());
    Reply refused;
    refused.status = 403;
    refused.reason = "Forbidden";
    refused.headers = {"X-Server-Time: 1733824800"};
    refused.body = "UNSIGNED";
    backend.Push(refused);
    EXPECT_EQ(client.Get(relay.Url("/qlspactions.php")), std::nullopt);
    EXPECT_EQ(client.LastFailure().status, 403);
    EXPECT_EQ(client.LastFailure().body, "UNSIGNED");
    // The header is found under a lower-case name.
    EXPECT_EQ(client.LastFailure().Header("x-server-time"), "1733824800");
    // Its reason is the status's, not the secure connection's.
    EXPECT_EQ(client.LastFailure().reason, "The server answered with status 403: \"UNSIGNED\".");
}

TEST_F(HttpsTest, ASiteThatCannotProveItselfGetsNothingAndTheOwnerLearnsWhy) {
    const struct {
        const char* what;
        const CertificateFiles& certificate;
        Store store;
        int newestVersion;
        std::string reason;
    } cases[] = {
        {"self-signed", certificates->SelfSigned(), Store::File, 0, kUntrustedCertificate},
        {"an authority the system does not know", certificates->Site(), Store::System, 0,
         kUntrustedCertificate},
        {"another host's", certificates->OtherHost(), Store::File, 0, kCertificateNamesAnotherHost},
        {"another host's, the authority in a folder", certificates->OtherHost(), Store::Folder, 0,
         kCertificateNamesAnotherHost},
        {"TLS 1.1 at most", certificates->Site(), Store::File, TLS1_1_VERSION, kNoSecureConnection},
    };
    // A relay with the good certificate, used after each case to show that a later request
    // succeeds.
    const TlsRelay trusted(certificates->Site(), backend.Port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Trust(c.store);
        // Only the last case limits the relay's newest TLS version, to TLS 1.1, which the client
        // refuses.
        const TlsRelay relay(c.certificate, backend.Port(), c.newestVersion);
        const size_t before = backend.RequestCount();
        qint64 ms = 0;
        EXPECT_EQ(TimedPost(relay.Url("/qlspactions.php"), "action=2", ms), std::nullopt);
        EXPECT_LT(ms, kPromptMs);
        EXPECT_EQ(client.LastFailure().reason, c.reason);
        // Status 0: no HTTP reply was read, since the secure connection never came up.
        EXPECT_EQ(client.LastFailure().status, 0);
        EXPECT_EQ(client.Get(relay.Url("/")), std::nullopt);
        EXPECT_EQ(client.LastFailure().reason, c.reason);
        // Neither the post nor the get reached the backend.
        EXPECT_EQ(backend.RequestCount(), before);

        // The reason belongs to that request alone.
        Trust(Store::File);
        backend.PushBody("OK");
        EXPECT_EQ(client.Get(trusted.Url("/")), "OK");
        EXPECT_EQ(client.LastFailure().reason, "");
        EXPECT_EQ(backend.RequestCount(), before + 1);
    }
}

// A post goes on only to its own address made secure, as the same post; any other redirect
// (another path or host, back from https to http) sends nothing on, and the owner learns where
// the site pointed, with no markup of the server's left in it.
TEST_F(HttpsTest, APostGoesOnOnlyToItsOwnAddressMadeSecure) {
    ScriptedHttpServer plain;
    const TlsRelay relay(certificates->Site(), backend.Port());
    // The relay's own port under the name localhost, which the client treats as another host.
    const std::string otherHost = "https://localhost:" + std::to_string(relay.Port()) + "/form";
    const struct {
        const char* what;
        std::string start;
        ScriptedHttpServer& origin;
        std::string moved;
        int status;
        ScriptedHttpServer& target;
        bool arrives;
    } cases[] = {
        {"made secure, 301", plain.Url("/form?a=1"), plain, relay.Url("/form?a=1"), 301, backend,
         true},
        {"made secure, 307", plain.Url("/form"), plain, relay.Url("/form"), 307, backend, true},
        {"another path", plain.Url("/form"), plain, relay.Url("/moved"), 307, backend, false},
        {"another host", plain.Url("/form"), plain, otherHost, 308, backend, false},
        {"plain again", plain.Url("/form"), plain, plain.Url("/form"), 302, plain, false},
        {"https to http", relay.Url("/form"), backend, plain.Url("/form"), 307, plain, false},
        {"markup", plain.Url("/form"), plain, "http://evil.example/<img src=/dev/zero>", 301, plain,
         false},
    };
    const std::string form = "--xyz\r\nfields\r\n--xyz--";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = c.target.RequestCount();
        c.origin.Push(ScriptedHttpServer::Redirect(c.moved, c.status));
        if (c.arrives) c.target.PushBody("arrived");
        qint64 ms = 0;
        const auto reply = TimedPost(c.start, form, ms);
        EXPECT_LT(ms, kPromptMs);
        EXPECT_EQ(reply, c.arrives ? std::optional<std::string>("arrived") : std::nullopt);
        const std::string& reason = client.LastFailure().reason;
        const auto requests = c.target.Requests();
        if (c.arrives) {
            EXPECT_EQ(reason, "");
            ASSERT_EQ(requests.size(), before + 1);
            EXPECT_EQ(requests.back().requestLine,
                      "POST " + c.moved.substr(c.moved.find("/form")) + " HTTP/1.0");
            EXPECT_EQ(requests.back().body, form);
            EXPECT_EQ(requests.back().Header("X-Test-Signature"), "0123abcd");
            continue;
        }
        // When the redirect points back at its own origin, the target's one new request is the
        // original post itself; a different target receives nothing.
        EXPECT_EQ(c.target.RequestCount(), before + (&c.origin == &c.target ? 1 : 0));
        // A refused redirect from https gives the fixed insecure-redirect reason. From http, the
        // reason quotes the target up to any '<'.
        if (IsHttpsUrl(c.start))
            EXPECT_EQ(reason, kInsecureRedirect);
        else
            EXPECT_NE(reason.find(c.moved.substr(0, c.moved.find('<'))), std::string::npos)
                << reason;
        // No '<' from the server's text may appear in the reason.
        EXPECT_EQ(reason.find('<'), std::string::npos) << reason;
    }
}

}  // namespace
