/*
 * Drives AdService against a scripted local HTTP server and checks, byte for byte, the multipart
 * posts each operation sends and how each reply is read as done, refused or failed. Each test
 * queues replies on the server before calling the service; the server answers in the order they
 * were queued and records every request. The fixture builds the server first, then an HttpClient
 * and an AdService aimed at the server's URL with a fixed clock, so the expected boundary stays
 * the same on every run. Part and Closing rebuild expected bodies, and OnlyPost checks the headers
 * every post shares.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AdList.h"
#include "AdListModel.h"
#include "AdService.h"
#include "HeapInUse.h"
#include "HttpClient.h"
#include "LocalPort.h"
#include "Protocol.h"
#include "RequestBytes.h"
#include "ScriptedHttpServer.h"

namespace {

using Reply = ScriptedHttpServer::Reply;

// The digits match the fixed clock given to the service below: 03 07 24 09 05 04 032 is month,
// day, two-digit year, hour, minute, second and millisecond.
const char* const kBoundary = "--------030724090504032";

// One form field as the service is expected to write it. The value is followed by CRLF, so a field
// with an empty value such as "end" ends in "\r\n\r\n\r\n" once Closing adds its own leading CRLF.
std::string Part(const std::string& name, const std::string& value) {
    return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name +
           "\"\r\n\r\n" + value + "\r\n";
}

// The leading CRLF comes on top of the one that ends the last part, which gives the blank line
// before the final boundary seen in the CheckService body.
std::string Closing() { return std::string("\r\n--") + kBoundary + "--\r\n"; }

// The title holds quotes, an ampersand and raw Latin-1 bytes, the URL holds a query string, and
// the text holds a CRLF, so any escaping or re-encoding by the service would show up in the
// expected bodies.
AdRecord SampleAd() {
    return {"17",
            "100% \"best\" & \xe9t\xe9",
            "Sub",
            "http://a.example/?x=1&y=2",
            "line one\r\nline two",
            "pic.jpg",
            "0",
            "0",
            "1"};
}

class AdServiceTest : public ::testing::Test {
  protected:
    // The site URL as the owner changed it in Settings.
    void SetSiteUrl(const std::string& webserver) {
        // Replaces the site the fixture built from the server's URL, so later operations in the
        // test go to the new address, or to none if it cannot be used.
        service.SetSite({webserver, protocol::kActionsScript, ""});
    }

    // The one post an operation sent, checked for what every post carries.
    ScriptedHttpServer::Request OnlyPost(size_t expectedRequests = 1) {
        const auto requests = server.Requests();
        EXPECT_EQ(requests.size(), expectedRequests);
        // Returns an empty request so the caller's body comparison fails cleanly instead of
        // reading past the end.
        if (requests.empty()) return {};
        const auto& post = requests.back();
        EXPECT_EQ(post.requestLine, "POST /qlspactions.php HTTP/1.0");
        // Headers are compared sorted, so their order is free, but the set has to be exactly this
        // one; Content-Length has to equal the size of the body actually received.
        EXPECT_EQ(
            SortedHeaders(post),
            Sorted({HostHeader(server), kUserAgentHeader, kAcceptHeader, kAcceptEncodingHeader,
                    std::string("Content-Type: multipart/form-data; boundary=") + kBoundary,
                    "Content-Length: " + std::to_string(post.body.size())}));
        return post;
    }

    // Declared before client and service because the service's initializer reads server.Url() and
    // takes client by reference.
    ScriptedHttpServer server;
    HttpClient client;
    // The fixed clock keeps the multipart boundary the same on every run.
    AdService service{client, {server.Url(), protocol::kActionsScript, ""}, [] {
                          return QDateTime(QDate(2024, 3, 7), QTime(9, 5, 4, 32));
                      }};
};

TEST_F(AdServiceTest, CheckServicePostsActionOneAndEnd) {
    server.PushBody("OK");
    EXPECT_TRUE(service.CheckService());
    EXPECT_EQ(OnlyPost().body,
              "----------030724090504032\r\n"
              "Content-Disposition: form-data; name=\"action\"\r\n\r\n1\r\n"
              "----------030724090504032\r\n"
              "Content-Disposition: form-data; name=\"end\"\r\n\r\n\r\n"
              "\r\n----------030724090504032--\r\n");
}

TEST_F(AdServiceTest, AddAdGetsTheScriptThenPostsEveryFieldUnchanged) {
    // Add sends a GET before its POST, so two replies are queued and the first is consumed by the
    // GET whatever it says.
    server.PushBody("whatever the script says to a GET");
    server.PushBody("OK");
    const AdRecord ad = SampleAd();
    EXPECT_EQ(service.AddAd(ad), AdService::kDone);

    const auto get = server.Requests()[0];
    // The GET uses HTTP/1.1 and a text/html Content-Type with no body, unlike the POSTs, which use
    // HTTP/1.0.
    EXPECT_EQ(get.requestLine, "GET /qlspactions.php HTTP/1.1");
    EXPECT_EQ(get.Header("Content-Type"), "text/html");
    EXPECT_EQ(get.body, "");
    // The post puts ad_enable before ad_impressions and ad_clicks, and every value is expected
    // exactly as it stands in the record.
    EXPECT_EQ(OnlyPost(2).body, Part("action", "2") + Part("ad_id", "17") +
                                    Part("ad_title", ad.ad_title) + Part("ad_subtitle", "Sub") +
                                    Part("ad_url", ad.ad_url) + Part("ad_text", ad.ad_text) +
                                    Part("ad_picture", "pic.jpg") + Part("ad_enable", "1") +
                                    Part("ad_impressions", "0") + Part("ad_clicks", "0") +
                                    Part("end", "") + Closing());
}

TEST_F(AdServiceTest, AddAdPostsNothingWhenItsGetFails) {
    Reply missing;
    missing.status = 404;
    server.Push(missing);
    // This "OK" is never taken: after a 404 on the GET, no POST goes out.
    server.PushBody("OK");
    EXPECT_EQ(service.AddAd(SampleAd()), AdService::kFailed);
    EXPECT_EQ(server.RequestCount(), 1u);
}

// Impressions and clicks are set to non-zero values so that sending them would be visible; only
// ad_enable among the last three fields goes into the post.
TEST_F(AdServiceTest, EditAdSendsNeitherImpressionsNorClicks) {
    server.PushBody("OK");
    AdRecord ad = SampleAd();
    ad.ad_impressions = "500";
    ad.ad_clicks = "20";
    ad.ad_enable = "0";
    EXPECT_EQ(service.EditAd(ad), AdService::kDone);
    EXPECT_EQ(OnlyPost().body, Part("action", "3") + Part("ad_id", "17") +
                                   Part("ad_title", ad.ad_title) + Part("ad_subtitle", "Sub") +
                                   Part("ad_url", ad.ad_url) + Part("ad_text", ad.ad_text) +
                                   Part("ad_picture", "pic.jpg") + Part("ad_enable", "0") +
                                   Part("end", "") + Closing());
}

TEST_F(AdServiceTest, DeleteAdsSendsTheIdsAsGiven) {
    server.PushBody("OK");
    server.PushBody("OK");
    // The id list is passed through as one field without being split or checked, and "all" is sent
    // in the same way.
    EXPECT_TRUE(service.DeleteAds("3,12"));
    EXPECT_TRUE(service.DeleteAds("all"));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body,
              Part("action", "4") + Part("qlspotdeleteids", "3,12") + Part("end", "") + Closing());
    EXPECT_EQ(requests[1].body,
              Part("action", "4") + Part("qlspotdeleteids", "all") + Part("end", "") + Closing());
}

TEST_F(AdServiceTest, LoadAndFetchSendTheirActions) {
    server.PushBody("OK");
    server.PushBody("OK");
    AdListModel list;
    std::string record;
    service.LoadAdList(list);
    service.FetchAd("42", record);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Loading the list sends the action and the end marker only; fetching one ad adds its ad_id.
    EXPECT_EQ(requests[0].body, Part("action", "5") + Part("end", "") + Closing());
    EXPECT_EQ(requests[1].body,
              Part("action", "9") + Part("ad_id", "42") + Part("end", "") + Closing());
}

TEST_F(AdServiceTest, UrlIsSiteAndScriptJoinedByOneSlashAsTheyStand) {
    SetSiteUrl(server.Url("/site/"));
    server.PushBody("OK");
    EXPECT_TRUE(service.CheckService());
    // The site's trailing slash and the slash added before the script both stay, so the path holds
    // "//".
    EXPECT_EQ(server.Requests()[0].requestLine, "POST /site//qlspactions.php HTTP/1.0");
}

TEST_F(AdServiceTest, UnusableSiteUrlsFailWithoutARequest) {
    // Every request would be answered "OK", so any request the service did send would succeed and
    // be counted by the final check.
    server.SetDefault([] {
        Reply ok;
        ok.body = "OK";
        return ok;
    }());
    const std::string hostPort = "127.0.0.1:" + std::to_string(server.Port());
    // An empty URL, a non-HTTP scheme, a host and port with no scheme, and a scheme with no host.
    for (const std::string& site :
         std::vector<std::string>{"", "ftp://" + hostPort, hostPort, "http://"}) {
        SetSiteUrl(site);
        std::string record = "kept";
        AdListModel list;
        EXPECT_FALSE(service.CheckService()) << site;
        EXPECT_EQ(service.AddAd(SampleAd()), AdService::kFailed) << site;
        EXPECT_EQ(service.EditAd(SampleAd()), AdService::kFailed) << site;
        EXPECT_FALSE(service.DeleteAds("all")) << site;
        EXPECT_FALSE(service.LoadAdList(list)) << site;
        EXPECT_FALSE(service.FetchAd("1", record)) << site;
        // A failed fetch leaves the caller's string as it was.
        EXPECT_EQ(record, "kept");
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(AdServiceTest, EveryOperationSetsTheSixtySecondTimeOut) {
    // The client starts with no read timeout, so seeing 60000 ms afterwards proves that the
    // operation set it.
    EXPECT_EQ(client.ReadTimeout(), HttpClient::kNoTimeout);
    SetSiteUrl("");  // even an operation that cannot send sets it
    AdListModel list;
    std::string record;
    const std::vector<std::function<void()>> operations = {
        [&] { service.CheckService(); },     [&] { service.AddAd(SampleAd()); },
        [&] { service.EditAd(SampleAd()); }, [&] { service.DeleteAds("1"); },
        [&] { service.LoadAdList(list); },   [&] { service.FetchAd("1", record); }};
    for (const auto& operation : operations) {
        // The timeout is reset before each operation so one operation's setting cannot pass for
        // the next one's.
        client.SetReadTimeout(HttpClient::kNoTimeout);
        operation();
        EXPECT_EQ(client.ReadTimeout(), 60000);
    }
}

TEST_F(AdServiceTest, CheckAndDeleteNeedExactlyOk) {
    // Neither case nor surrounding blanks are forgiven, and neither is a trailing NUL byte, which
    // is why that reply is built with an explicit length of 3.
    const std::vector<std::pair<std::string, bool>> replies = {
        {"OK", true},    {"OK\r\n", false},
        {" OK", false},  {"OK ", false},
        {"ok", false},   {"Ok", false},
        {"", false},     {"BAD", false},
        {"OKOK", false}, {std::string("OK\0", 3), false}};
    for (const auto& [reply, expected] : replies) {
        // Two replies per case, one for CheckService and one for DeleteAds.
        server.PushBody(reply);
        server.PushBody(reply);
        EXPECT_EQ(service.CheckService(), expected) << reply;
        EXPECT_EQ(service.DeleteAds("1"), expected) << reply;
    }
}

TEST_F(AdServiceTest, AddAndEditTellDoneRefusedAndFailed) {
    // Each tuple holds the reply, what AddAd should return, and what EditAd should return. "EXIST
    // RECORD" is a refusal only for an add and "DON'T EXIST RECORD" only for an edit; any other
    // text, including those with trailing blanks or CRLF, is a failure.
    const std::vector<std::tuple<std::string, int, int>> replies = {
        {"OK", AdService::kDone, AdService::kDone},
        {"EXIST RECORD", AdService::kRefused, AdService::kFailed},
        {"EXIST RECORD ", AdService::kFailed, AdService::kFailed},
        {"DON'T EXIST RECORD", AdService::kFailed, AdService::kRefused},
        {"DON'T EXIST RECORD\r\n", AdService::kFailed, AdService::kFailed},
        {"exist record", AdService::kFailed, AdService::kFailed},
        {"OK\r\n", AdService::kFailed, AdService::kFailed},
        {"ok", AdService::kFailed, AdService::kFailed}};
    for (const auto& [reply, added, edited] : replies) {
        // The first reply answers add's GET, the next two its POST and the edit's POST.
        server.PushBody("");  // the GET before an add
        server.PushBody(reply);
        server.PushBody(reply);
        EXPECT_EQ(service.AddAd(SampleAd()), added) << reply;
        EXPECT_EQ(service.EditAd(SampleAd()), edited) << reply;
    }
}

TEST_F(AdServiceTest, AFailedRequestFailsEvenWithOkInItsBody) {
    Reply error;
    error.status = 500;
    error.body = "OK";
    // The 500 status decides the outcome even though the body is the exact success text.
    server.SetDefault(error);
    AdListModel list;
    std::string record = "kept";
    EXPECT_FALSE(service.CheckService());
    EXPECT_EQ(service.EditAd(SampleAd()), AdService::kFailed);
    EXPECT_FALSE(service.DeleteAds("all"));
    EXPECT_FALSE(service.LoadAdList(list));
    EXPECT_FALSE(service.FetchAd("1", record));
    EXPECT_EQ(record, "kept");
}

TEST_F(AdServiceTest, FetchAdReturnsTheRecordWithoutItsMarkers) {
    const std::string ad = "\"7\",\"T\",\"S\",\"U\",\"X\",\"P\",\"10\",\"2\",\"1\"";
    // In each case the record receives the reply with every "^OK" removed, even when the call
    // returns false: "a^OKb^OK" becomes "ab", a reply made only of markers leaves it empty, and
    // "^ok" is not a marker, so the reply stays whole.
    const std::vector<std::tuple<std::string, bool, std::string>> replies = {
        {ad + "^OK", true, ad}, {"OK", false, "OK"},         {"^OK", false, ""},
        {"^OK^OK", false, ""},  {"a^OKb^OK", true, "ab"},    {ad + "^ok", false, ad + "^ok"},
        {"BAD", false, "BAD"},  {ad + "OK", true, ad + "OK"}};
    for (const auto& [reply, found, expected] : replies) {
        server.PushBody(reply);
        std::string record = "kept";
        EXPECT_EQ(service.FetchAd("7", record), found) << reply;
        EXPECT_EQ(record, expected) << reply;
    }
}

TEST_F(AdServiceTest, LoadAdListFillsTheListOnlyFromAReplyWithOk) {
    AdListModel list;
    // The list is filled with one row first, so the failures that follow can show that they leave
    // it untouched.
    server.PushBody("\"1\",\"A\",\"B\",\"C\",\"D\",\"E\",\"4\",\"1\",\"1\"^OK");
    EXPECT_TRUE(service.LoadAdList(list));
    ASSERT_EQ(list.rowCount(), 1);

    Reply error;
    error.status = 404;
    server.Push(error);
    server.PushBody("BAD");
    server.PushBody("\"2\",\"A\",\"B\",\"C\",\"D\",\"E\",\"4\",\"1\",\"1\"^ok");
    // Error pages that merely contain "OK", a list whose end is not "OK", and a NUL byte
    // that would hide the records after it.
    const std::vector<std::string> noLists = {
        "<html>BOOKING failed</html>", "NOT OK",
        "OK^\"5\",\"A\",\"B\",\"C\",\"D\",\"E\",\"4\",\"1\",\"1\"",
        "\"5\",\"A\",\"B\",\"C\",\"D\",\"E\",\"4\",\"1\",\"1\"^OK trailing",
        std::string("\"5\",\"A\",\"B\",\"C\",\"D\",\"E\",\"4\",\"1\",\"1\"^\0\"6\"^OK", 43)};
    for (const std::string& reply : noLists) server.PushBody(reply);
    // Three queued failures (a 404, "BAD" and a list ending in "^ok") plus the five in noLists,
    // one call each, and the one row with hidden id "1" has to survive every call.
    for (size_t i = 0; i < 3 + noLists.size(); ++i) {
        EXPECT_FALSE(service.LoadAdList(list));
        ASSERT_EQ(list.rowCount(), 1);
        EXPECT_EQ(list.HiddenId(0), "1");
    }

    // A record with two fields instead of nine fails the whole load.
    server.PushBody("\"3\",\"short\"^OK");
    EXPECT_FALSE(service.LoadAdList(list));
    // Blanks and a line break may follow the closing "OK".
    server.PushBody("\"8\",\"A\",\"B\",\"C\",\"D\",\"E\",\"4\",\"1\",\"1\"^OK \r\n");
    EXPECT_TRUE(service.LoadAdList(list));
    // A successful load replaces the rows instead of adding to them: one row, and its id is "8",
    // not "1".
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.HiddenId(0), "8");
    server.PushBody("OK\n");
    EXPECT_TRUE(service.LoadAdList(list));
    // A bare "OK" is a list with no ads and empties the model.
    EXPECT_EQ(list.rowCount(), 0);
}

// A refresh holds the new list once, as the reply arrived, and lets go of the old rows.
TEST_F(AdServiceTest, ARefreshKeepsNeitherASecondCopyOfTheReplyNorTheOldRows) {
    std::string reply;
    // Fifty thousand rows of about 100 bytes each make a reply of several megabytes, large enough
    // for an extra copy of it to stand out in the heap figures.
    for (int id = 0; id < 50000; ++id) {
        const std::string number = std::to_string(id);
        reply += "\"" + number +
                 "\",\"A title\",\"A subtitle\",\"http://example.com/landing\",\"Some text\","
                 "\"picture.gif\",\"1000\",\"10\",\"1\"^";
    }
    reply += "OK";
    AdListModel list;
    // Emptying the list with a load first means the baseline already includes whatever the service
    // and model keep between loads.
    server.PushBody("OK");
    ASSERT_TRUE(service.LoadAdList(list));
    const size_t before = HeapInUse();

    server.PushBody(reply);
    ASSERT_TRUE(service.LoadAdList(list));
    ASSERT_EQ(list.rowCount(), 50000);
    const size_t held = HeapInUse() - before;
    // Under 1.5 times the reply's size leaves room for the rows but not for a second full copy of
    // the reply.
    EXPECT_LT(held, reply.size() * 3 / 2) << "reply " << reply.size();

    server.PushBody("OK");
    ASSERT_TRUE(service.LoadAdList(list));
    // After loading an empty list, the heap may hold at most 64 KiB (65536 bytes) more than the
    // baseline.
    EXPECT_LT(HeapInUse(), before + (64 << 10)) << "the old rows are gone";
}

}  // namespace

// What a host or its web server answers in the scripts' place fails the operation, keeps the
// rows, and tells the owner its status or that a page came back; only scripts that refuse the
// daily counts in words keep none.
TEST_F(AdServiceTest, AHostsOwnPageFailsTheOperationAndSaysWhy) {
    using Outcome = DailyCountsReply::Outcome;
    using Upload = AdService::Upload;
    // Builds a reply with the given status and body.
    const auto page = [](int status, const std::string& body) {
        Reply reply;
        reply.status = status;
        reply.body = body;
        return reply;
    };
    const std::string gateway = "<html><body><h1>502 Bad Gateway</h1></body></html>";
    const struct {
        Reply reply;
        std::string says;  // what the message adds to the usual words
        Outcome counts;
        Upload::Outcome upload;
    } cases[] = {
        {page(502, gateway), "got no answer from the scripts behind it (status 502)",
         Outcome::kFailed, Upload::kFailed},
        {page(503, "<html>busy</html>"), "(status 503)", Outcome::kFailed, Upload::kFailed},
        {page(200, "\r\n<!DOCTYPE html><form action=login.php>OK</form>"), "a web page",
         Outcome::kFailed, Upload::kFailed},
        {page(400, "UNKNOWN ACTION"), "status 400: \"UNKNOWN ACTION\"", Outcome::kNoStatistics,
         Upload::kUnknownAction},
        {page(400, "<html>Bad Request</html>"), "(status 400)", Outcome::kFailed, Upload::kRefused},
        // The scripts' own refusals are told in words, with what to do.
        {page(503, "UNREADABLE SETTINGS\n"), "cannot read the qlspsettings.php", Outcome::kFailed,
         Upload::kFailed},
        {page(500, "DATABASE ERROR 42000"), "may lack a right", Outcome::kFailed, Upload::kFailed},
        {page(500, "DATABASE ERROR 42"), "status 500: \"DATABASE ERROR 42\"", Outcome::kFailed,
         Upload::kFailed},
    };
    AdListModel list;
    // Seeds one row so each case can show that a failed load keeps it.
    server.PushBody("\"1\",\"A\",\"B\",\"C\",\"D\",\"E\",\"4\",\"1\",\"1\"^OK");
    ASSERT_TRUE(service.LoadAdList(list));
    // Each case pushes its reply three times, once each for the list load, the daily counts and
    // the upload. A 400 whose body is exactly "UNKNOWN ACTION" is read as a script without the
    // action, while a 400 with a page is a refusal for the upload only.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body);
        server.Push(c.reply);
        EXPECT_FALSE(service.LoadAdList(list));
        ASSERT_EQ(list.rowCount(), 1);
        EXPECT_TRUE(service.ServerRefused());
        const std::string message = service.FailureMessage("Usual.");
        EXPECT_EQ(message.rfind("Usual.\n", 0), 0u) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        // No '<' may reach the message, so markup from the host's page is never shown to the
        // owner.
        EXPECT_EQ(message.find('<'), std::string::npos) << message;
        server.Push(c.reply);
        EXPECT_EQ(service.DailyCounts("", QDate(2026, 1, 1), QDate(2026, 1, 2)).outcome, c.counts);
        server.Push(c.reply);
        const Upload sent = service.UploadPicture("a.png", "bytes", false);
        EXPECT_EQ(sent.outcome, c.upload);
        // An upload that failed because of the server's page carries no reason of its own.
        EXPECT_EQ(sent.reason, "");
    }
    // A server that cannot be reached is the network's failure, which fails quietly.
    SetSiteUrl("http://127.0.0.1:" + std::to_string(UnusedLocalPort()));
    EXPECT_FALSE(service.LoadAdList(list));
    EXPECT_FALSE(service.ServerRefused());
    EXPECT_NE(service.FailureMessage("Usual.").find(kConnectionRefused), std::string::npos);
}
