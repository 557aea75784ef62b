// The owner's posts carry a signature the actions script can check, and the script's
// refusals of it reach the owner as a remedy.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

#include "AdListModel.h"
#include "AdService.h"
#include "HttpClient.h"
#include "OwnerSignature.h"
#include "Protocol.h"
#include "ScriptedHttpServer.h"

namespace {

using Reply = ScriptedHttpServer::Reply;

// The owner key as 64 hex digits; ReadSignature decodes it to raw bytes for the MAC, and requests
// are checked never to carry this text.
constexpr const char* kKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
// The program's clock, and the server's, an hour ahead of it.
const QDateTime kNow = QDateTime::fromString("2026-12-09T10:00:00Z", Qt::ISODate);
// The server runs 3600 seconds ahead, so a signature made with the program's clock is stale to it,
// and a retried post must carry exactly this time.
const qint64 kServerTime = kNow.toSecsSinceEpoch() + 3600;
// What someone on the way would like a request signed for.
constexpr const char* kTomorrow = "Thu, 10 Dec 2026 10:00:00 GMT";

// Builds a 403 with one refusal word and a newline as body, plus a Date header a day ahead, to
// show that a Date header alone never moves the signing time.
Reply Refusal(const std::string& text) {
    Reply reply;
    reply.status = 403;
    reply.reason = "Forbidden";
    reply.body = text + "\n";
    reply.headers = {std::string("Date: ") + kTomorrow};
    return reply;
}

// What the test reads back from a signature header; it keeps its defaults when the header is
// missing or off its form.
struct Signed {
    qint64 time = 0;
    std::string nonce;
    bool sound = false;  // the MAC matches the request's body under the key
};

// Checks a signature as the actions script would: the header must be t=seconds, n=32 hex digits,
// v1=64 hex digits, and v1 must be HMAC-SHA256 under the key over a fixed context line, the time,
// the nonce and the exact body, joined by newlines.
Signed ReadSignature(const ScriptedHttpServer::Request& request) {
    const QRegularExpression form("^t=([0-9]+),n=([0-9a-f]{32}),v1=([0-9a-f]{64})$");
    const auto match = form.match(QString::fromStdString(request.Header("X-Quillspot-Signature")));
    if (!match.hasMatch()) return {};
    // Time and nonce are kept even when the MAC fails, so tests can still compare them.
    Signed read{match.captured(1).toLongLong(), match.captured(2).toStdString()};
    const QByteArray message = "qlsp-v1\n" + match.captured(1).toLatin1() + "\n" +
                               match.captured(2).toLatin1() + "\n" +
                               QByteArray::fromStdString(request.body);
    // toHex gives lowercase digits, matching the pattern, so a sound MAC compares equal byte for
    // byte.
    read.sound = QMessageAuthenticationCode::hash(message, QByteArray::fromHex(kKey),
                                                  QCryptographicHash::Sha256)
                     .toHex() == match.captured(3).toLatin1();
    return read;
}

class SignedPostTest : public ::testing::Test {
  protected:
    // Bounds each read, so a test whose server has no reply queued fails instead of hanging.
    SignedPostTest() { client.SetReadTimeout(5000); }

    // The site as the owner changed it in Settings.
    void SetSite(const std::string& webserver, const std::string& ownerKey = kKey) {
        // Replaces the site the service posts to; the key can be set to an unsound one to check
        // that posts then go unsigned.
        service.SetSite({webserver, protocol::kActionsScript, ownerKey});
    }

    ScriptedHttpServer server;
    HttpClient client;
    // Declared after server and client, which it uses and which are built first; its clock is
    // fixed at kNow, so every first signature carries kNow's seconds.
    AdService service{client, {server.Url(), protocol::kActionsScript, kKey}, [] { return kNow; }};
};

TEST_F(SignedPostTest, EveryPostIsSignedOverItsExactBodyWithAFreshNonce) {
    // Three replies in order: the check's OK, the reply to the GET that AddAd sends before its
    // post, and the add's OK.
    server.PushBody("OK");
    server.PushBody("reply to the GET");
    server.PushBody("OK");
    ASSERT_TRUE(service.CheckService());
    // The title holds a non-ASCII byte and quotes and the content a CRLF, so the MAC must cover
    // the encoded body exactly as sent.
    AdRecord ad{"", "T\xe9 \"x\"", "", "", "a\r\nb", "", "0", "0", "1"};
    ASSERT_EQ(service.AddAd(ad), AdService::kDone);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    const Signed check = ReadSignature(requests[0]), add = ReadSignature(requests[2]);
    EXPECT_TRUE(check.sound);
    EXPECT_TRUE(add.sound);
    EXPECT_EQ(check.time, kNow.toSecsSinceEpoch());
    // Both posts are signed at the same fixed time, so only a fresh nonce per post tells them
    // apart.
    EXPECT_NE(check.nonce, add.nonce);
    // The GET before an add carries no form, so nothing to sign.
    EXPECT_FALSE(requests[1].HasHeader("X-Quillspot-Signature"));
    // No request head, signed or not, may carry the key's text.
    for (const auto& request : requests) EXPECT_EQ(request.head.find(kKey), std::string::npos);
}

TEST_F(SignedPostTest, WithoutASoundKeyPostsGoUnsigned) {
    // An empty key, a short one and 64 non-hex characters are each unsound, so each check still
    // succeeds but posts with no signature header.
    for (const std::string& key : {std::string(), std::string("00112233"), std::string(64, 'g')}) {
        SetSite(server.Url(), key);
        server.PushBody("OK");
        EXPECT_TRUE(service.CheckService());
        EXPECT_FALSE(server.Requests().back().HasHeader("X-Quillspot-Signature")) << key;
    }
}

// The header lines a stale refusal gives, made from the nonce of the request it refuses.
using Vouch = std::function<std::vector<std::string>(const QByteArray& nonce)>;

std::string TimeHeader(const QByteArray& value) {
    return "X-Quillspot-Server-Time: " + value.toStdString();
}

// The server's time as the scripts give it, or as someone without the key would like to.
Vouch Vouched(const std::string& key = kKey, qint64 time = kServerTime) {
    // Captures key and time by value so the Vouch outlives this call, and binds the vouched time
    // to the nonce of the request being refused.
    return [=](const QByteArray& nonce) {
        return std::vector{TimeHeader(ServerTimeVouch(key, time, nonce))};
    };
}

Reply Stale(const Vouch& vouch) {
    Reply reply = Refusal("STALE SIGNATURE");
    // headersFor is called with the request being answered, so the time header is built from that
    // request's own nonce.
    reply.headersFor = [vouch](const ScriptedHttpServer::Request& request) {
        return vouch(QByteArray::fromStdString(ReadSignature(request).nonce));
    };
    return reply;
}

// With no time header, or a time a day on under a wrong key, deleting every ad posts once, reports
// a stale signature with the five-minute remedy, and signs nothing at another time.
TEST_F(SignedPostTest, AForgedStaleReplyToDeletingEveryAdGetsNoRequestSignedForItsTime) {
    for (const Vouch& forged : {Vouch([](const QByteArray&) { return std::vector<std::string>(); }),
                                Vouched(std::string(64, '7'), kServerTime + 86400)}) {
        ScriptedHttpServer site;
        SetSite(site.Url());
        site.Push(Stale(forged));
        EXPECT_FALSE(service.DeleteAds("all"));
        EXPECT_EQ(service.LastRefusal(), AdService::Refusal::kStaleSignature);
        EXPECT_NE(service.FailureMessage("").find("differ by more than five minutes"),
                  std::string::npos);
        const auto requests = site.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(ReadSignature(requests[0]).time, kNow.toSecsSinceEpoch());
    }
}

TEST_F(SignedPostTest, AStaleSignatureIsMadeOnceMoreByTheTimeTheServerVouchesFor) {
    const auto sameTimeOtherNonce = [](const QByteArray&) {
        return std::vector{TimeHeader(ServerTimeVouch(kKey, kServerTime, RandomHex(16)))};
    };
    // Keeps the vouch's MAC but puts a time a day later before it, so the time no longer matches
    // what was signed.
    const auto timeMovedOn = [](const QByteArray& nonce) {
        const QByteArray value = ServerTimeVouch(kKey, kServerTime, nonce);
        return std::vector{TimeHeader("t=" + QByteArray::number(kServerTime + 86400) +
                                      value.mid(value.indexOf(',')))};
    };
    const auto unsignedTime = [](const QByteArray&) {
        return std::vector{TimeHeader("t=" + QByteArray::number(kServerTime))};
    };
    // Only a vouch made with the key for this request's nonce leads to a second post signed at
    // kServerTime; a second stale reply after it is reported rather than retried.
    const struct {
        const char* what;
        std::vector<Reply> replies;
        size_t posts;
        AdService::Refusal refusal;  // kNone: the check passed
    } cases[] = {
        {"vouched", {Stale(Vouched()), Reply{200, "OK", {}, "OK"}}, 2, AdService::Refusal::kNone},
        {"stale twice",
         {Stale(Vouched()), Stale(Vouched())},
         2,
         AdService::Refusal::kStaleSignature},
        {"with its Date only",
         {Refusal("STALE SIGNATURE")},
         1,
         AdService::Refusal::kStaleSignature},
        {"with another key",
         {Stale(Vouched(std::string(64, '7')))},
         1,
         AdService::Refusal::kStaleSignature},
        {"for another post", {Stale(sameTimeOtherNonce)}, 1, AdService::Refusal::kStaleSignature},
        {"a day on", {Stale(timeMovedOn)}, 1, AdService::Refusal::kStaleSignature},
        {"unsigned", {Stale(unsignedTime)}, 1, AdService::Refusal::kStaleSignature},
        {"bad signature", {Refusal("BAD SIGNATURE")}, 1, AdService::Refusal::kBadSignature},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHttpServer site;
        // A fresh service per case, so a time vouched in an earlier case cannot carry over.
        AdService fresh(client, {site.Url(), protocol::kActionsScript, kKey}, [] { return kNow; });
        for (const Reply& reply : c.replies) site.Push(reply);
        EXPECT_EQ(fresh.CheckService(), c.refusal == AdService::Refusal::kNone);
        EXPECT_EQ(fresh.LastRefusal(), c.refusal);
        const auto requests = site.Requests();
        ASSERT_EQ(requests.size(), c.posts);
        // The last post must be sound in every case; after a retry it has a new nonce and the
        // server's time.
        const Signed first = ReadSignature(requests[0]), last = ReadSignature(requests.back());
        EXPECT_TRUE(last.sound);
        EXPECT_EQ(first.time, kNow.toSecsSinceEpoch());
        if (c.posts == 2) {
            EXPECT_NE(first.nonce, last.nonce);
            EXPECT_EQ(last.time, kServerTime);
        }
        // A vouched time stays for the rest of the run; any other changes nothing.
        site.PushBody("OK");
        EXPECT_TRUE(fresh.CheckService());
        // A later check shows whether the vouched time was kept: kServerTime after a followed
        // vouch, otherwise the program's own clock.
        EXPECT_EQ(ReadSignature(site.Requests().back()).time,
                  c.posts == 2 ? kServerTime : kNow.toSecsSinceEpoch());
    }
}

// Each script refusal word maps to a Refusal whose message names a remedy; an unknown word, or a
// known word under status 500, gives kNone and the caller's usual text.
TEST_F(SignedPostTest, OnlyTheScriptsFourRefusalsTellTheOwnerARemedy) {
    const std::string usual = "There is a trouble loading polls.";
    Reply elsewhere = Refusal("BAD SIGNATURE");
    elsewhere.status = 500;
    const struct {
        Reply reply;
        AdService::Refusal refusal;
        const char* names;  // words the message must hold
    } cases[] = {
        {Refusal("BAD SIGNATURE"), AdService::Refusal::kBadSignature, "is not this program's"},
        {Refusal("REPLAYED SIGNATURE"), AdService::Refusal::kReplayedSignature, "already received"},
        {Refusal("NO OWNER KEY"), AdService::Refusal::kNoOwnerKey, "holds no owner key"},
        {Refusal("FORBIDDEN"), AdService::Refusal::kNone, usual.c_str()},
        {elsewhere, AdService::Refusal::kNone, usual.c_str()},
    };
    for (const auto& c : cases) {
        server.Push(c.reply);
        // A fresh model per case; the failed load is what records the refusal.
        AdListModel list;
        EXPECT_FALSE(service.LoadAdList(list));
        EXPECT_EQ(service.LastRefusal(), c.refusal);
        EXPECT_NE(service.FailureMessage(usual).find(c.names), std::string::npos)
            << service.FailureMessage(usual);
    }
    // A later success leaves no refusal behind.
    server.PushBody("OK");
    EXPECT_TRUE(service.CheckService());
    // Once a success clears the refusal, FailureMessage returns the caller's text unchanged.
    EXPECT_EQ(service.FailureMessage(usual), usual);
}

}  // namespace
