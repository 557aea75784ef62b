/*
 * Tests HttpClient against a scripted local HTTP server that replays queued replies in order and
 * records every request it receives. Each test queues replies with Push or PushBody, makes
 * requests through the client, then checks the recorded request lines, headers and bodies, or the
 * client's LastFailure. The fixture gives each test a fresh server and a fresh client with a 5 s
 * read time-out. The last tests build the client from a CurlSession factory, one that throws and
 * one over a CurlLibrary whose easy_setopt refuses a chosen option, to show that a session that
 * cannot be set up fails the request before anything reaches the server.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <cstdarg>
#include <cstdlib>

#include "CurlLibrary.h"
#include "CurlSession.h"
#include "Gzip.h"
#include "HttpClient.h"
#include "LocalPort.h"
#include "RequestBytes.h"
#include "ScriptedHttpServer.h"

namespace {

using Reply = ScriptedHttpServer::Reply;

class HttpClientTest : public ::testing::Test {
  protected:
    // No test may hang for long even when the client is broken.
    void SetUp() override { client.SetReadTimeout(5000); }

    ScriptedHttpServer server;
    HttpClient client;
};

// A GET goes out as HTTP/1.1 with exactly the client's fixed header set. Content-Type is text/html
// even with no body.
TEST_F(HttpClientTest, GetSendsTheClientHeadersOverHttp11) {
    server.PushBody("hello");
    EXPECT_EQ(client.Get(server.Url("/dir/page.php")), "hello");
    ASSERT_EQ(server.RequestCount(), 1u);
    const auto request = server.Requests()[0];
    EXPECT_EQ(request.requestLine, "GET /dir/page.php HTTP/1.1");
    // Both lists are sorted, so header order does not matter, but any extra or missing header
    // fails the test.
    EXPECT_EQ(SortedHeaders(request), Sorted({HostHeader(server), kUserAgentHeader, kAcceptHeader,
                                              kAcceptEncodingHeader, "Content-Type: text/html"}));
    EXPECT_EQ(request.body, "");
}

TEST_F(HttpClientTest, PostIsHttp10AndItsContentTypeSticksToLaterRequests) {
    // Ten bytes holding a NUL, 0xff, CR LF and form-special characters, built with an explicit
    // length so the NUL does not end the string.
    const std::string body = std::string("a\0b\xff\r\n%\"&", 10);
    server.PushBody("posted");
    server.PushBody("got");
    EXPECT_EQ(client.Post(server.Url("/p"), "multipart/form-data; boundary=xyz", body,
                          {"X-Signed: t=1,n=2"}),
              "posted");
    // The post's content type stays as the client's ContentType after the post returns.
    EXPECT_EQ(client.ContentType(), "multipart/form-data; boundary=xyz");
    EXPECT_EQ(client.Get(server.Url("/g")), "got");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].requestLine, "POST /p HTTP/1.0");
    EXPECT_EQ(SortedHeaders(requests[0]),
              Sorted({HostHeader(server), kUserAgentHeader, kAcceptHeader, kAcceptEncodingHeader,
                      "Content-Type: multipart/form-data; boundary=xyz", "Content-Length: 10",
                      "X-Signed: t=1,n=2"}));
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[1].requestLine, "GET /g HTTP/1.1");
    // The extra header went only with the post, while the post's Content-Type carried over to the
    // later GET.
    EXPECT_FALSE(requests[1].HasHeader("X-Signed"));
    EXPECT_EQ(requests[1].Header("Content-Type"), "multipart/form-data; boundary=xyz");
}

TEST_F(HttpClientTest, RepliesComeBackByteForByte) {
    // Nine bytes with a NUL and high bytes, built with an explicit length; the body must come back
    // unchanged.
    const std::string body = std::string("\0\x01\x80\xff OK\r\n", 9);
    server.PushBody(body);
    EXPECT_EQ(client.Get(server.Url("/")), body);
}

// 15 redirects plus the final page make 16 requests. With 16 redirects, the client follows 15 and
// then stops at the 16th redirect reply, so each run makes 16 requests and "never reached" stays
// queued.
TEST_F(HttpClientTest, FollowsFifteenRedirectsButNotSixteen) {
    for (int i = 0; i < 15; ++i)
        server.Push(ScriptedHttpServer::Redirect("/r" + std::to_string(i)));
    server.PushBody("arrived");
    EXPECT_EQ(client.Get(server.Url("/start")), "arrived");
    const auto followed = server.Requests();
    ASSERT_EQ(followed.size(), 16u);
    // The last request goes to the 15th redirect's target, /r14, which got "arrived".
    EXPECT_EQ(followed.back().requestLine, "GET /r14 HTTP/1.1");

    for (int i = 0; i < 16; ++i)
        server.Push(ScriptedHttpServer::Redirect("/s" + std::to_string(i)));
    server.PushBody("never reached");
    EXPECT_EQ(client.Get(server.Url("/start")), std::nullopt);
    EXPECT_EQ(server.RequestCount(), 16u + 16u);
}

TEST_F(HttpClientTest, KeepsCookiesInMemoryForTheRun) {
    Reply withCookie;
    withCookie.headers = {"Set-Cookie: session=abc123; Path=/"};
    server.Push(withCookie);
    server.PushBody("second");
    server.PushBody("other client");
    ASSERT_TRUE(client.Get(server.Url("/login")));
    // The post still sends the cookie from the earlier GET, so the cookie holds across methods
    // within one client.
    ASSERT_TRUE(client.Post(server.Url("/next"), "text/plain", "x"));
    // A second client starts with no cookies: each client keeps its cookies in its own memory
    // only.
    HttpClient fresh;
    ASSERT_TRUE(fresh.Get(server.Url("/next")));

    const auto requests = server.Requests();
    EXPECT_FALSE(requests[0].HasHeader("Cookie"));
    EXPECT_EQ(requests[1].Header("Cookie"), "session=abc123");
    EXPECT_FALSE(requests[2].HasHeader("Cookie"));
}

TEST_F(HttpClientTest, OnlyStatusesFrom200To299Succeed) {
    // A refusal in words is quoted; a page (a host's own) is named by its status, and its
    // likely cause where known.
    const std::string page = "<html><h1>Oops</h1>\r\n</html>";
    const struct {
        int status;
        bool succeeds;
        std::string body, reason;
    } cases[] = {
        {200, true, "OK", ""},
        {204, true, "", ""},
        {299, true, "OK", ""},
        {300, false, "OK", ""},
        {302, false, page, ""},
        {199, false, "OK", ""},
        {404, false, page, "The server has nothing at this address (status 404)."},
        {418, false, "", "The server answered with status 418."},
        {502, false, page, "The web server got no answer from the scripts behind it (status 502)"},
        {503, false, " NO SETTINGS\r\n", "The server answered with status 503: \"NO SETTINGS\"."},
        {599, false, page, "The server answered with status 599."}};
    for (const auto& [status, succeeds, body, reason] : cases) {
        Reply reply;
        reply.status = status;
        reply.body = body;
        // Blanks around the value are trimmed and header names match regardless of case, so
        // X-Server-Time reads as 1796810400. Because "Twice" comes twice, differing only in case,
        // it reads as absent.
        reply.headers = {"x-server-time:  1796810400 ", "Twice: 1", "twice: 2"};
        server.Push(reply);
        EXPECT_EQ(client.Get(server.Url("/")).has_value(), succeeds) << status;
        // A refusal's words and headers reach the caller, a header given twice as none
        // (libcurl takes a 1xx status for no reply at all).
        const HttpFailure& failure = client.LastFailure();
        // Below 300 no failure is recorded even when the request failed. For 199, libcurl sees no
        // reply, so status is 0, body is empty and X-Server-Time is absent.
        const bool refused = status >= 300;
        EXPECT_EQ(failure.status, refused ? status : 0);
        EXPECT_EQ(failure.body, refused ? body : "");
        EXPECT_EQ(failure.Header("X-Server-Time"),
                  refused ? std::optional<std::string>("1796810400") : std::nullopt);
        EXPECT_EQ(failure.Header("Twice"), std::nullopt);
        // Only the start of the reason is fixed, so the 502 reason may carry more text after
        // "(status 502)".
        EXPECT_EQ(failure.reason.substr(0, reason.size()), reason) << status;
        // The reason is empty exactly for the cases listed with none: 200, 204 and 299 succeed,
        // while 300, 302 and 199 fail with no reason.
        EXPECT_EQ(failure.reason.empty(), reason.empty()) << status;
        // Explained with an empty argument gives back the failure's reason unchanged.
        EXPECT_EQ(client.Explained(""), failure.reason) << status;
    }
    // Only the last response of a redirect chain speaks for the request.
    Reply moved = ScriptedHttpServer::Redirect(server.Url("/there"));
    moved.headers.push_back("X-Server-Time: 1796630400");
    server.Push(moved);
    Reply refused;
    refused.status = 403;
    refused.body = "NO";
    server.Push(refused);
    EXPECT_EQ(client.Get(server.Url("/")), std::nullopt);
    EXPECT_EQ(client.LastFailure().status, 403);
    // X-Server-Time came with the redirect, not with the final 403, so the failure does not carry
    // it.
    EXPECT_EQ(client.LastFailure().Header("X-Server-Time"), std::nullopt);
}

TEST_F(HttpClientTest, BrokenRepliesFail) {
    Reply dropped;  // the connection closes without a byte
    dropped.sendAtMost = 0;
    Reply cut;  // closed in the middle of the body
    cut.body = std::string(1000, 'x');
    cut.sendAtMost = 600;
    Reply cutStatusLine;
    // Ten bytes end the reply inside its status line, before any header.
    cutStatusLine.sendAtMost = 10;
    for (const Reply& reply : {dropped, cut, cutStatusLine}) {
        server.Push(reply);
        EXPECT_EQ(client.Get(server.Url("/")), std::nullopt);
    }
}

TEST_F(HttpClientTest, RefusedConnectionFails) {
    // Nothing listens on an unused local port, so the connection is refused and the request fails.
    EXPECT_EQ(client.Get("http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/"),
              std::nullopt);
}

TEST_F(HttpClientTest, ReadTimeOutEndsASilentServer) {
    // A 300 ms read time-out: both replies stop sending while the connection stays open, so only
    // the time-out can end them.
    client.SetReadTimeout(300);
    Reply silent;  // accepts and never answers
    silent.sendAtMost = 0;
    silent.holdOpen = true;
    Reply stalled;  // stops in the middle of the body
    stalled.body = std::string(100, 'x');
    stalled.sendAtMost = 90;
    stalled.holdOpen = true;
    for (const Reply& reply : {silent, stalled}) {
        server.Push(reply);
        EXPECT_EQ(client.Get(server.Url("/")), std::nullopt);
    }
}

TEST_F(HttpClientTest, WithoutTimeOutASlowReplyIsAwaited) {
    // A new client has no read time-out by default.
    EXPECT_EQ(HttpClient().ReadTimeout(), HttpClient::kNoTimeout);
    client.SetReadTimeout(HttpClient::kNoTimeout);
    Reply slow;
    slow.delayMs = 400;
    slow.body = "late";
    server.Push(slow);
    EXPECT_EQ(client.Get(server.Url("/")), "late");
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsUrlsReachAServer) {
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.Port());
    for (const std::string& url : std::vector<std::string>{
             "file:///etc/hostname", "https:///" + hostPort + "/x", hostPort + "/x",
             "//" + hostPort + "/x", "http:///x",
             // libcurl would take what follows a third slash for the host.
             "http:///" + hostPort + "/x", "http://", "ftp://" + hostPort + "/", std::string(),
             std::string("/qlspactions.php"), server.Url("/a") + std::string(1, '\0') + "b"}) {
        // Both methods refuse each URL without connecting, as the request count of zero below
        // shows.
        EXPECT_EQ(client.Get(url), std::nullopt) << url;
        EXPECT_EQ(client.Post(url, "text/plain", "x"), std::nullopt) << url;
    }
    EXPECT_EQ(server.RequestCount(), 0u);
    server.PushBody("upper case scheme");
    // The scheme is matched regardless of case.
    EXPECT_EQ(client.Get("HTTP://" + hostPort + "/"), "upper case scheme");
}

TEST_F(HttpClientTest, RedirectToAnotherSchemeFails) {
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.Port());
    server.Push(ScriptedHttpServer::Redirect("file:///etc/hostname"));
    server.Push(ScriptedHttpServer::Redirect("ftp://" + hostPort + "/file"));
    server.PushBody("not to be reached");
    // Each Get gets one redirect to a scheme other than http or https and stops there, so only two
    // requests reach the server and "not to be reached" stays queued.
    EXPECT_EQ(client.Get(server.Url("/a")), std::nullopt);
    EXPECT_EQ(client.Get(server.Url("/b")), std::nullopt);
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(HttpClientTest, ProxyVariablesAreIgnored) {
    const std::string proxy = "http://127.0.0.1:" + std::to_string(UnusedLocalPort());
    setenv("http_proxy", proxy.c_str(), 1);
    setenv("ALL_PROXY", proxy.c_str(), 1);
    server.PushBody("direct");
    // Both proxy variables point at an unused port, so a client that followed them would fail.
    // They are unset right after the request so later tests run without them.
    const auto reply = client.Get(server.Url("/"));
    unsetenv("http_proxy");
    unsetenv("ALL_PROXY");
    EXPECT_EQ(reply, "direct");
}

// A reply over the limit fails and leaves nothing held; one that says beforehand it is too
// long fails before its body, though the server would send none.
TEST_F(HttpClientTest, ReplyOverTheSizeLimitFailsAndIsLetGo) {
    // The default limit is 1 GiB.
    EXPECT_EQ(client.MaxReplyBytes(), size_t{1} << 30);
    constexpr size_t kLimit = 4 << 20;
    client.SetMaxReplyBytes(kLimit);
    Reply unknownLength;
    // Three times the limit with no length given, so only counting the received bytes can stop it.
    unknownLength.body = std::string(3 * kLimit, 'b');
    unknownLength.unknownLength = true;
    Reply announced;
    // Announces one byte over the limit but sends only 200 bytes and keeps the connection open, so
    // only a refusal based on the announced length ends it before the time-out.
    announced.body = std::string(kLimit + 1, 'd');
    announced.sendAtMost = 200;
    announced.holdOpen = true;
    server.PushBody(std::string(kLimit, 'a'));
    server.Push(unknownLength);
    server.Push(announced);
    // A reply of exactly the limit, 4 MiB, is accepted, so a reply fails only when it goes over.
    EXPECT_EQ(client.Get(server.Url("/")), std::string(kLimit, 'a'));
    // Held bytes under 1 KiB after the reply is returned show that the client does not keep the
    // body's buffer.
    EXPECT_LT(client.HeldReplyBytes(), 1024u);
    EXPECT_EQ(client.Get(server.Url("/")), std::nullopt);
    EXPECT_EQ(client.LastFailure().reason, kReplyTooLarge);
    EXPECT_LT(client.HeldReplyBytes(), 1024u);
    client.SetReadTimeout(5000);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(client.Get(server.Url("/")), std::nullopt);
    // Under 2 s, well short of the 5 s time-out, shows that the announced length caused the
    // refusal.
    EXPECT_LT(waited.elapsed(), 2000);
    EXPECT_EQ(client.LastFailure().reason, kReplyTooLarge);
    EXPECT_EQ(server.RequestCount(), 3u);
}

// A compressed reply comes back decoded, and the size limit holds for its decoded bytes: a
// small reply that inflates past it fails without ever being held. One damaged on its way
// fails with its reason.
TEST_F(HttpClientTest, CompressedRepliesAreDecodedWithinTheSizeLimit) {
    constexpr size_t kLimit = 4 << 20;
    client.SetMaxReplyBytes(kLimit);
    const std::string text = "1^first^^2^second^OK";
    // The expected decoded text below is text repeated 1000 times, matching the 1000 given to
    // Gzipped.
    const std::string gzipped = Gzipped(text, 1000);
    // The first block after the 10 bytes of gzip header, of a type deflate does not have.
    std::string corrupt = gzipped;
    // Sets both block-type bits of the first deflate block's header, a type value that deflate
    // reserves, so inflating fails at once.
    corrupt[10] |= 0x06;
    // A megabyte that inflates to a gigabyte.
    const std::string bomb = Gzipped(std::string(1 << 20, '\0'), 1024);
    struct Case {
        const char* name;
        std::string body;
        bool unknownLength;
        std::optional<std::string> reply;
        const char* reason;
    };
    std::string decoded;
    for (int i = 0; i < 1000; ++i) decoded += text;
    const std::vector<Case> cases = {
        {"whole", gzipped, false, decoded, ""},
        {"whole, ended by the closing connection", gzipped, true, decoded, ""},
        {"corrupt", corrupt, false, std::nullopt, kDamagedReply},
        {"inflating past the limit", bomb, false, std::nullopt, kReplyTooLarge},
    };
    for (const Case& c : cases) {
        Reply reply;
        reply.headers = {"Content-Encoding: gzip"};
        reply.body = c.body;
        reply.unknownLength = c.unknownLength;
        server.Push(reply);
        // A plain equality of optionals, so the failing cases must return nullopt.
        EXPECT_TRUE(client.Get(server.Url("/")) == c.reply) << c.name;
        EXPECT_EQ(client.LastFailure().reason, c.reason) << c.name;
        // The reply's Content-Encoding is recorded even when decoding fails.
        EXPECT_EQ(client.LastEncoding(), "gzip") << c.name;
        EXPECT_LT(client.HeldReplyBytes(), 1024u) << c.name;
    }
    // The compressed body is under 2 MiB, so the too-large failure came from the decoded size, not
    // from the bytes sent.
    EXPECT_LT(bomb.size(), size_t{2} << 20);
    EXPECT_EQ(server.RequestCount(), cases.size());
    server.PushBody("plain");
    EXPECT_EQ(client.Get(server.Url("/")), "plain");
    // A reply with no encoding resets LastEncoding to empty.
    EXPECT_EQ(client.LastEncoding(), "");
}

TEST_F(HttpClientTest, WhileARequestWaitsTheEventLoopRunsAndASecondRequestIsRefused) {
    Reply slow;
    slow.delayMs = 600;
    slow.body = "first";
    server.Push(slow);
    server.PushBody("must not be sent");

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // A 50 ms ticker counts turns of the event loop during the 600 ms wait; at least 3 ticks show
    // the loop kept running.
    ticker.start(50);
    bool checked = false;
    // At 100 ms the first request is still waiting. A second Get or Post made from inside the loop
    // must fail at once without reaching the server.
    QTimer::singleShot(100, [&] {
        checked = true;
        EXPECT_TRUE(client.Busy());
        EXPECT_EQ(client.Get(server.Url("/second")), std::nullopt);
        EXPECT_EQ(client.Post(server.Url("/second"), "text/plain", "x"), std::nullopt);
    });
    EXPECT_EQ(client.Get(server.Url("/first")), "first");

    EXPECT_TRUE(checked);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(client.ContentType(), "text/html");  // the refused post changed nothing
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_FALSE(client.Busy());
}

TEST_F(HttpClientTest, CancelEndsAWaitingRequestAndDisconnectRefusesLaterOnes) {
    // Long enough to tell a cancelled request from one the time-out ended, short enough that
    // a broken Cancel fails the test instead of hanging it.
    client.SetReadTimeout(3000);
    Reply hanging;
    hanging.sendAtMost = 0;
    hanging.holdOpen = true;
    // Cancel ends only the waiting request, so the next Get succeeds; after Disconnect the client
    // refuses the next request.
    const std::vector<std::pair<void (HttpClient::*)(), bool>> cases = {
        {&HttpClient::Cancel, true}, {&HttpClient::Disconnect, false}};
    for (const auto& [end, usableAfter] : cases) {
        server.Push(hanging);
        server.PushBody("after");
        const size_t before = server.RequestCount();
        // Ended once the server holds the request: ended before, on a busy machine, the
        // request never reached it, and the next request took the hanging reply instead.
        QTimer ender;
        QObject::connect(&ender, &QTimer::timeout, [&, end = end] {
            if (server.RequestCount() > before) (client.*end)();
        });
        ender.start(10);
        QElapsedTimer waited;
        waited.start();
        EXPECT_EQ(client.Get(server.Url("/")), std::nullopt);
        ender.stop();
        EXPECT_LT(waited.elapsed(), 1500) << "the read time-out ended it, not the client";
        EXPECT_EQ(client.Get(server.Url("/")).has_value(), usableAfter);
        // After Cancel, both the hanging request and the "after" request reached the server (two).
        // After Disconnect, only the hanging one did, and "after" stays queued.
        EXPECT_EQ(server.RequestCount(), before + (usableAfter ? 2 : 1));
    }
}

TEST_F(HttpClientTest, ASessionThatCannotStartFailsTheRequest) {
    int attempts = 0;
    // The factory throws on every call. Each Get or Post calls it again, so two requests make two
    // attempts, and the client is left not busy.
    HttpClient broken([&]() -> std::unique_ptr<CurlSession> {
        ++attempts;
        throw std::runtime_error("curl_global_init failed");
    });
    EXPECT_EQ(broken.Get(server.Url("/")), std::nullopt);
    EXPECT_EQ(broken.Post(server.Url("/"), "text/plain", "x"), std::nullopt);
    EXPECT_EQ(attempts, 2) << "each request tries again";
    EXPECT_FALSE(broken.Busy());
    EXPECT_EQ(server.RequestCount(), 0u);
}

// libcurl as an older or differently built one behaves: one option refused, every other passed
// on to the real library with its argument of the option's type.
CURLoption refusedOption;
// Refuses the chosen option as unknown and forwards any other option to the real easy_setopt. It
// reads the variadic argument as the type that the option number's range calls for.
CURLcode RefusingSetopt(CURL* easy, CURLoption option, ...) {
    if (option == refusedOption) return CURLE_UNKNOWN_OPTION;
    const auto real = CurlLibrary::Get().easy_setopt;
    std::va_list args;
    va_start(args, option);
    CURLcode result;
    // Options below CURLOPTTYPE_OBJECTPOINT take a long, those in the off_t range take a
    // curl_off_t, and every other option takes a pointer.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = real(easy, option, va_arg(args, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        result = real(easy, option, va_arg(args, curl_off_t));
    else
        result = real(easy, option, va_arg(args, void*));
    va_end(args);
    return result;
}

TEST_F(HttpClientTest, AnOptionLibcurlRefusesFailsTheRequestBeforeAnythingIsSent) {
    // A copy of the library's function table, with only easy_setopt replaced.
    CurlLibrary refusing = CurlLibrary::Get();
    refusing.easy_setopt = &RefusingSetopt;
    // The protocol lists keep the client to http and https, the certificate checks keep https
    // sound; the cookie engine is set with the session.
    for (const CURLoption option : {CURLOPT_PROTOCOLS_STR, CURLOPT_REDIR_PROTOCOLS_STR,
                                    CURLOPT_SSL_VERIFYPEER, CURLOPT_CAINFO, CURLOPT_COOKIEFILE}) {
        // Set before the client is built, since each session is made from the refusing table when
        // a request starts.
        refusedOption = option;
        HttpClient doctored([&] { return std::make_unique<CurlSession>(refusing); });
        doctored.SetReadTimeout(5000);
        EXPECT_EQ(doctored.Get(server.Url("/")), std::nullopt) << option;
        EXPECT_EQ(doctored.Post(server.Url("/"), "text/plain", "x"), std::nullopt) << option;
        // A request that fails this way still leaves the client not busy.
        EXPECT_FALSE(doctored.Busy());
    }
    EXPECT_EQ(server.RequestCount(), 0u);
    // With refusedOption reset, the same wrapper lets this client's request through, showing that
    // the failures above came from the refused option.
    refusedOption = CURLoption{};
    HttpClient sound([&] { return std::make_unique<CurlSession>(refusing); });
    server.PushBody("sent");
    EXPECT_EQ(sound.Get(server.Url("/")), "sent");
}

}  // namespace
