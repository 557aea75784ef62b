#include "AdService.h"

#include <charconv>

#include "AdForms.h"
#include "AdListSink.h"
#include "Ascii.h"
#include "HttpClient.h"
#include "ListReply.h"
#include "OwnerKey.h"
#include "Protocol.h"
#include "ReplaceAll.h"
#include "RequestSignature.h"
#include "ScriptRefusal.h"
#include "ServerTime.h"

using namespace protocol;

namespace {

constexpr const char* kBad = "BAD";
constexpr const char* kPageReply =
    "The site answered with a web page instead of the scripts' reply, such as its host's login "
    "or error page: open the site URL in a browser to see it.";

// The scripts' replies are words, records and "OK"; markup comes from something else.
bool IsWebPage(const std::optional<std::string>& reply) {
    return reply && Trimmed(*reply, IsBlankOrControl).starts_with('<');
}

bool Contains(const std::string& text, const char* what) {
    return text.find(what) != std::string::npos;
}

// The script's answer to an upload. It names what is wrong with a picture in one line, with
// a refusal's status; scripts older than the upload answer kUnknownAction, or, older still,
// nothing at all. Any kStatusTooLarge is a limit on the post's size, whether PHP's (the
// script then says kTooLarge) or the web server's own (with a page of its own): both are
// kTooLarge. A refusal that is no line of a script's, such as a host's error page, has no
// reason: its markup is for no one to read.
AdService::Upload UploadOutcome(const std::optional<std::string>& reply,
                                const HttpFailure& failure) {
    using Upload = AdService::Upload;
    if (reply) {
        const std::string_view said = Trimmed(*reply, IsBlankOrControl);
        if (said == kOk) return {Upload::kDone, ""};
        if (said == kExistPicture) return {Upload::kExists, ""};
        if (said.empty()) return {Upload::kUnknownAction, ""};
        return {Upload::kRefused, std::string(said)};
    }
    if (failure.status == kStatusTooLarge) return {Upload::kRefused, kTooLarge};
    if (failure.status != kStatusRefused) return {};
    const std::string said(Trimmed(failure.body, IsBlankOrControl));
    if (said == kUnknownAction) return {Upload::kUnknownAction, ""};
    const bool line = said.find_first_of("<\r\n") == std::string::npos;
    return {Upload::kRefused, line ? said : ""};
}

int Outcome(const std::string& reply, const char* refusal) {
    if (reply == kOk) return AdService::kDone;
    if (reply == refusal) return AdService::kRefused;
    return AdService::kFailed;
}

// The ad an id names, or none for every ad: the daily counts of one ad must all be its own.
std::optional<std::int64_t> AdOfId(const std::string& id) {
    std::int64_t ad = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), ad);
    if (id.empty() || error != std::errc() || end != id.data() + id.size()) return std::nullopt;
    return ad;
}

}  // namespace

AdService::AdService(HttpClient& client, SiteAccess site, Clock clock)
    : client_(client), site_(std::move(site)), clock_(std::move(clock)) {}

std::string AdService::Url() const { return ActionsUrl(site_.webserver, site_.actionsscript); }

std::optional<std::string> AdService::PostSigned(const MultipartForm& form,
                                                 const HttpClient::Receiver& receive) {
    std::vector<std::string> headers;
    nonce_.clear();
    if (IsOwnerKey(site_.ownerkey)) {
        const qint64 now = clock_().toSecsSinceEpoch() + clockOffset_;
        nonce_ = RandomHex(kNonceBytes);
        headers.push_back(SignatureHeader(site_.ownerkey, now, nonce_, form.body));
    }
    std::optional<std::string> reply =
        client_.Post(Url(), form.contentType, form.body, headers, receive);
    refusal_ = reply ? Refusal::kNone : RefusalOf(client_.LastFailure());
    pageReply_ = IsWebPage(reply);
    return reply;
}

std::optional<std::string> AdService::Post(const FormFields& fields,
                                           const HttpClient::Receiver& receive) {
    client_.SetReadTimeout(kReadTimeoutMs);
    const MultipartForm form = BuildForm(fields, clock_());
    std::optional<std::string> reply = PostSigned(form, receive);
    if (refusal_ != Refusal::kStaleSignature || nonce_.empty()) return reply;
    // A wrong clock here or there must not lock the owner out: the server's own time, from
    // its refusal, signs the request once more, and only once. That time is believed only
    // when the owner key vouches for it as the answer to the nonce just sent; a time anyone
    // could write, such as the reply's Date, would let someone on the way have a request
    // signed for a time of their choosing, held back and sent when its time comes. A vouched
    // time is believed however far it is from this computer's clock: the server's clock is
    // the one every signature is checked by, however wrong it may be, and the server made
    // the time after the post left, so a reply held back on its way only makes the new
    // signature older, never one valid later than the server's own five minutes.
    const std::optional<std::string> header = client_.LastFailure().Header(kServerTimeHeader);
    const std::optional<std::int64_t> server =
        header ? VouchedServerTime(site_.ownerkey, nonce_, *header) : std::nullopt;
    if (!server) return reply;
    clockOffset_ = *server - clock_().toSecsSinceEpoch();
    return PostSigned(form, receive);
}

bool AdService::ServerRefused() const {
    return refusal_ != Refusal::kNone || pageReply_ || client_.LastFailure().status >= 400;
}

std::string AdService::FailureMessage(const std::string& usual) const {
    if (refusal_ != Refusal::kNone) return RefusalMessage(refusal_);
    if (pageReply_) return usual.empty() ? kPageReply : usual + "\n" + kPageReply;
    const HttpFailure& failure = client_.LastFailure();
    const std::string refused = ScriptRefusalReason(failure.status, failure.body);
    if (!refused.empty()) return usual.empty() ? refused : usual + "\n" + refused;
    return client_.Explained(usual);
}

std::string AdService::Send(const FormFields& fields) { return Post(fields).value_or(kBad); }

bool AdService::CheckService() { return Send(ActionForm(kActionCheck)) == kOk; }

int AdService::AddAd(const AdRecord& ad) {
    client_.SetReadTimeout(kReadTimeoutMs);
    // The script is asked for once before the post; when even that fails, nothing is added.
    refusal_ = Refusal::kNone;
    if (!client_.Get(Url())) return kFailed;
    return Outcome(Send(AddAdForm(ad)), kExistRecord);
}

int AdService::EditAd(const AdRecord& ad) {
    return Outcome(Send(EditAdForm(ad)), kDontExistRecord);
}

bool AdService::DeleteAds(const std::string& ids) { return Send(DeleteAdsForm(ids)) == kOk; }

bool AdService::LoadAdList(AdListSink& lvwItems) {
    // The reply is read into the list's text as it arrives: it is never held whole beside
    // the rows the list still shows, which stay until the new text is whole and sound.
    ListReplyReader reader;
    if (!Post(ActionForm(kActionList), [&](std::string_view piece) { reader.Add(piece); }))
        return false;
    pageReply_ = reader.WebPage();
    std::optional<ListText> list = reader.Finish();
    if (!list) {
        client_.ReplyIncomplete();
        return false;
    }
    return lvwItems.Fill(std::move(*list));
}

bool AdService::FetchAd(const std::string& ad_id, std::string& record) {
    const std::optional<std::string> reply = Post(FetchAdForm(ad_id));
    if (!reply) return false;
    record = ReplaceAll(*reply, std::string("^") + kOk, "");
    // "OK" alone means the server has no such ad; "^OK" alone carries no record either.
    if (record == kOk || record.empty()) return false;
    return Contains(*reply, kOk);
}

AdService::StatusResult AdService::SetAdsStatus(const std::string& ids, bool active) {
    bool unknown = false;
    const std::optional<std::string> reply =
        PostNewerAction(SetAdsStatusForm(ids, active), unknown);
    if (!reply) return unknown ? StatusResult::kUnknownAction : StatusResult::kFailed;
    if (*reply == kOk) return StatusResult::kDone;
    if (*reply == kDontExistRecord) return StatusResult::kMissing;
    // The first scripts answered an action they did not know with nothing at all.
    return reply->empty() ? StatusResult::kUnknownAction : StatusResult::kFailed;
}

AdService::Upload AdService::UploadPicture(const std::string& name, const std::string& bytes,
                                           bool replace) {
    const std::optional<std::string> reply = Post(UploadPictureForm(name, bytes, replace));
    if (refusal_ != Refusal::kNone || pageReply_) return {};
    return UploadOutcome(reply, client_.LastFailure());
}

std::optional<std::string> AdService::FetchPicture(const std::string& name) {
    client_.SetReadTimeout(kReadTimeoutMs);
    const size_t usual = client_.MaxReplyBytes();
    client_.SetMaxReplyBytes(size_t(kMaxPictureBytes));
    std::optional<std::string> picture = client_.Get(PictureUrl(site_.webserver, name));
    client_.SetMaxReplyBytes(usual);
    return picture;
}

std::optional<std::string> AdService::PostNewerAction(const FormFields& fields, bool& unknown) {
    std::optional<std::string> reply = Post(fields);
    if (reply && !pageReply_) return reply;
    // Scripts older than the action refuse it as a request they do not know, in words; any
    // other error status (a host's error page, a failed script) is a failure like
    // the network's.
    const HttpFailure& failure = client_.LastFailure();
    unknown =
        refusal_ == Refusal::kNone && failure.status == kStatusRefused && !IsWebPage(failure.body);
    return std::nullopt;
}

DailyCountsReply AdService::DailyCounts(const std::string& ad_id, QDate first, QDate last) {
    bool unknown = false;
    const std::optional<std::string> reply =
        PostNewerAction(DailyCountsForm(ad_id, first, last), unknown);
    if (reply) return ReadDailyCounts(*reply, first, last, AdOfId(ad_id));
    return {unknown ? DailyCountsReply::Outcome::kNoStatistics
                    : DailyCountsReply::Outcome::kFailed};
}

PeriodCountsReply AdService::PeriodCounts(const std::string& ad_id, QDate first, QDate last,
                                          Grouping grouping) {
    bool unknown = false;
    const std::optional<std::string> reply =
        PostNewerAction(SummedCountsForm(ad_id, first, last, GroupWord(grouping)), unknown);
    if (reply) return ReadPeriodCounts(*reply, first, last, grouping);
    return {unknown ? PeriodCountsReply::Outcome::kNoStatistics
                    : PeriodCountsReply::Outcome::kFailed};
}

AdCountsReply AdService::AdCounts(QDate first, QDate last) {
    bool unknown = false;
    const std::optional<std::string> reply =
        PostNewerAction(SummedCountsForm({}, first, last, kGroupAd), unknown);
    if (reply) return ReadAdCounts(*reply);
    return {unknown ? AdCountsReply::Outcome::kNoStatistics : AdCountsReply::Outcome::kFailed};
}

std::optional<std::string> AdService::ServerCheck(const std::string& site,
                                                  const std::string& removePicture) {
    std::optional<std::string> reply = Post(ServerCheckForm(site, removePicture));
    return pageReply_ ? std::nullopt : reply;
}
