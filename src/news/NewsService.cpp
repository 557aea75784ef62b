/*
 * Asks the reseller's news scripts. Each Fetch names its caller and one question, and Ask posts
 * them as a form through FormPost to the script under the tier's news address, returning the
 * trimmed reply. The Fetch accepts the reply only when IsSuccessReply holds, then parses it with
 * the NewsReplies readers. Otherwise Warn maps the known error words to a message, adds the
 * client's explanation of the failure, and stays quiet for a wait the owner gave up; FetchLastCode
 * never warns.
 */
#include "NewsService.h"

#include <QDateTime>

#include "FormPost.h"
#include "HttpClient.h"
#include "Messages.h"
#include "NewsReplies.h"

namespace {

std::string ScriptUrl(const std::string& base, const char* script) {
    return base + (!base.empty() && base.back() == '/' ? "" : "/") + script;
}

}  // namespace

NewsService::NewsService(HttpClient& client, Messages& messages, BrandProfile profile)
    : client_(client), messages_(messages), profile_(std::move(profile)) {}

std::string NewsService::Ask(const char* script, const Caller& caller,
                             std::pair<std::string, std::string> question) {
    // Fields go out in list order: the caller's three fields, the question, then the target and an
    // empty "something" field.
    const FormFields fields = {
        {"memusername", caller.publisherId}, {"prodcode", caller.productCode},
        {"prodtype", caller.productType},    std::move(question),
        {"newstarget", caller.target},       {"something", ""}};
    const std::string url = ScriptUrl(NewsBaseUrl(profile_, caller.productType), script);
    const auto reply = FormPost(client_, url, BuildForm(fields, QDateTime::currentDateTime()));
    // A failed post and an empty trimmed reply both come back empty, which Warn treats alike.
    return reply ? TrimmedReply(*reply) : std::string();
}

void NewsService::Warn(const std::string& reply, Asker asker) {
    // A wait the owner gave up (Escape, Cancel, closing the window) is no trouble of the site.
    if (client_.GivenUp()) return;
    const char* text = nullptr;
    if (reply.empty())
        text = "There is a trouble accessing the news site. Contact your provider.";
    else if (reply == "CONNECTIONFAIL")
        text = "There is a trouble in the settings file on the news site.";
    else if (reply == "INVALIDUSER")
        text = "There is a trouble with the Publisher Id. Contact your provider.";
    else if (reply == "INVALIDPRODUCT")
        text = "There is a trouble with the product validation. Contact your provider.";
    else if (reply == "INVALIDNEWS" && asker == Asker::Details)
        text = "There is a trouble with this news. Contact your provider.";
    // Explained adds the client's latest failure reason on its own line when there is one.
    if (text) messages_.Warning(client_.Explained(text));
}

bool NewsService::FetchNewsList(const std::string& publisherId, const std::string& productCode,
                                const std::string& productType, const std::string& target,
                                std::vector<std::string>& list) {
    const std::string reply = Ask(
        "getlastnews.php", {publisherId, productCode, productType, target}, {"conttype", "all"});
    if (!IsSuccessReply(reply)) {
        Warn(reply, Asker::List);
        return false;
    }
    // The list is appended to, not cleared, so a caller reusing it must empty it first.
    ReadNewsList(reply, list);
    return true;
}

bool NewsService::FetchLastCode(const std::string& publisherId, const std::string& productCode,
                                const std::string& productType, const std::string& target,
                                std::string& lastCode, std::string& lastTitle) {
    // Cleared first, so a failed call leaves no stale code behind.
    lastCode.clear();
    const std::string reply =
        Ask("getlastnews.php", {publisherId, productCode, productType, target},
            {"conttype", "lastcode"});
    // A failed reply returns false without Warn, so this check can run unseen.
    if (!IsSuccessReply(reply)) return false;
    ReadLastCode(reply, lastCode, lastTitle);
    return true;
}

bool NewsService::FetchNewsDetails(const std::string& publisherId, const std::string& productCode,
                                   const std::string& productType, const std::string& target,
                                   const std::string& newsId, std::string& content) {
    // Cleared first, so a failed call never hands back an earlier item's content.
    content.clear();
    const std::string reply = Ask(
        "getnewsdetails.php", {publisherId, productCode, productType, target}, {"newsid", newsId});
    if (!IsSuccessReply(reply)) {
        Warn(reply, Asker::Details);
        return false;
    }
    content = ReadNewsDetails(reply);
    return true;
}
