// The news service against a scripted news server on loopback.
#include <gtest/gtest.h>

#include "FormPost.h"
#include "HttpClient.h"
#include "MessageRecorder.h"
#include "NewsService.h"
#include "ScriptedHttpServer.h"

namespace {

// The byte 0xAF and "OK" are split into two literals so that the hex escape ends where it should.
// Each reply in these tests ends with this pair.
const std::string kMarker =
    "\xAF"
    "OK";

// The fixture points all three news tiers of the profile at one scripted server. Each test pushes
// one reply per call, and the server answers requests in that order.
class NewsServiceTest : public ::testing::Test {
  protected:
    NewsServiceTest() {
        client.SetReadTimeout(5000);
        // The base addresses mix a trailing slash ("/master/") with none ("/platinum",
        // "/gold/news"). The first test expects each to join the script name with exactly one
        // slash.
        profile.MasterNewsBaseURL = server.Url("/master/");
        profile.PlatinumNewsBaseURL = server.Url("/platinum");
        profile.GoldNewsBaseURL = server.Url("/gold/news");
        service.SetProfile(profile);
    }
    // The form the client sent, rebuilt from the expected fields with the boundary it used.
    static std::string FormOf(const ScriptedHttpServer::Request& r, const FormFields& fields) {
        // Everything after the first '=' of the Content-Type header is taken as the boundary.
        // Rebuilding the expected form with the client's own boundary lets two bodies be compared
        // byte for byte.
        const std::string type = r.Header("Content-Type");
        return FormBody(type.substr(type.find('=') + 1), fields);
    }

    ScriptedHttpServer server;
    HttpClient client;
    MessageRecorder messages;
    BrandProfile profile;
    // This is declared after `client` and `messages` because members are built in declaration
    // order, and the service is handed both.
    NewsService service{client, messages};
};

TEST_F(NewsServiceTest, EachTierAsksItsOwnAddressWithItsFieldsInOrder) {
    const struct {
        const char* type;
        const char* listPath;
        const char* detailsPath;
    } tiers[] = {{"BM", "/master/getlastnews.php", "/master/getnewsdetails.php"},
                 {"BP", "/platinum/getlastnews.php", "/platinum/getnewsdetails.php"},
                 {"BG", "/gold/news/getlastnews.php", "/gold/news/getnewsdetails.php"}};
    for (const auto& tier : tiers) {
        SCOPED_TRACE(tier.type);
        // The server keeps every request across tiers, so only those after `before` belong to this
        // tier.
        const size_t before = server.RequestCount();
        for (int i = 0; i < 3; ++i) server.PushBody(kMarker);
        std::vector<std::string> list;
        std::string code, title, content;
        EXPECT_TRUE(service.FetchNewsList("pub", "BC1", tier.type, "UA", list));
        EXPECT_TRUE(service.FetchLastCode("pub", "BC1", tier.type, "UA", code, title));
        EXPECT_TRUE(service.FetchNewsDetails("pub", "BC1", tier.type, "UA", "42", content));
        const auto all = server.Requests();
        ASSERT_EQ(all.size(), before + 3);
        // The cast turns the unsigned count into a signed iterator offset.
        const std::vector requests(all.begin() + static_cast<long>(before), all.end());
        const std::string listLine = std::string("POST ") + tier.listPath + " HTTP/1.0";
        // The list and the last code both post to getlastnews.php and differ only in `conttype`.
        // The details go to getnewsdetails.php with `newsid` in that slot.
        EXPECT_EQ(requests[0].requestLine, listLine);
        EXPECT_EQ(requests[1].requestLine, listLine);
        EXPECT_EQ(requests[2].requestLine, std::string("POST ") + tier.detailsPath + " HTTP/1.0");
        const auto fields = [&](const char* name, const char* value) {
            // The field order is part of what is checked: the fourth field varies, and `something`
            // is always sent empty.
            return FormFields{{"memusername", "pub"}, {"prodcode", "BC1"},  {"prodtype", tier.type},
                              {name, value},          {"newstarget", "UA"}, {"something", ""}};
        };
        EXPECT_EQ(requests[0].body, FormOf(requests[0], fields("conttype", "all")));
        EXPECT_EQ(requests[1].body, FormOf(requests[1], fields("conttype", "lastcode")));
        EXPECT_EQ(requests[2].body, FormOf(requests[2], fields("newsid", "42")));
    }
}

TEST_F(NewsServiceTest, RepliesAndTheirOutcomes) {
    enum Op { List, Last, Details };
    const char* const kAccess =
        "There is a trouble accessing the news site. Contact your provider.";
    // A refusal is named by its status and its words.
    const std::string kMissing =
        std::string(kAccess) + "\nThe server answered with status 404: \"OK\".";
    const struct {
        Op op;
        // A 404 whose body is "OK" shows that a refusal fails even when its words look like the
        // success marker.
        std::string reply;  // "<none>": the server answers 404
        bool ok;
        std::string result;   // the records joined by "|", "code|title", or the content
        std::string warning;  // empty: no message
    } cases[] = {
        {List,
         "1^A^d1\xAF"
         "2^B^d2" +
             kMarker,
         true, "1^A^d1|2^B^d2", ""},
        {List, " \r\n\tOK \r\n", true, "", ""},
        {List,
         "\xAF\xAF"
         "1^OK^d\xAF"
         "OK\xAF" +
             kMarker + "\xAF",
         true, "1^OK^d", ""},
        {List,
         "1^A^d\xC2\xAF"
         "OK",
         true, "1^A^d\xC2", ""},
        {List, "ok", false, "", ""},
        {List, "<none>", false, "", kMissing},
        {List, "CONNECTIONFAIL", false, "",
         "There is a trouble in the settings file on the news site."},
        {List, "INVALIDUSER", false, "",
         "There is a trouble with the Publisher Id. Contact your provider."},
        {List, "INVALIDPRODUCT", false, "",
         "There is a trouble with the product validation. Contact your provider."},
        {List, "INVALIDNEWS", false, "", ""},
        {Details, "INVALIDNEWS", false, "",
         "There is a trouble with this news. Contact your provider."},
        {Details, "\r\n<p>$41$42" + kMarker + "C" + kMarker + "\r\n", true, "<p>ABC", ""},
        {Details, std::string(10 << 20, '$') + kMarker, true, "", ""},
        {Details, "<none>", false, "", kMissing},
        {Last, "12^Title^x" + kMarker, true, "12|Title", ""},
        {Last, "\r\nOK\r\n", true, "|", ""},
        {Last, "12" + kMarker, true, "|", ""},
        {Last, "<none>", false, "|", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 40));
        if (c.reply == "<none>")
            server.Push({.status = 404, .reason = "Not Found", .body = "OK"});
        else
            server.PushBody(c.reply);
        messages.shown.clear();
        std::vector<std::string> list;
        // `first` starts as "stale" so the expected results prove the service overwrites its
        // outputs.
        std::string first = "stale", second, joined;
        bool ok = false;
        if (c.op == List) {
            ok = service.FetchNewsList("p", "c", "BM", "UA", list);
            for (const std::string& record : list) joined += (joined.empty() ? "" : "|") + record;
        } else if (c.op == Last) {
            ok = service.FetchLastCode("p", "c", "BM", "UA", first, second);
            joined = first + "|" + second;
        } else {
            ok = service.FetchNewsDetails("p", "c", "BM", "UA", "1", first);
            joined = first;
        }
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(joined, c.result);
        if (c.warning.empty()) {
            EXPECT_TRUE(messages.shown.empty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].kind, "warning");
            EXPECT_EQ(messages.shown[0].text, c.warning);
        }
    }
}

}  // namespace
