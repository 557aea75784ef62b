#pragma once

#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "AdRecord.h"
#include "DailyCounts.h"
#include "FormPost.h"
#include "HttpClient.h"
#include "PeriodCounts.h"
#include "SignatureRefusal.h"
#include "SiteAccess.h"

class AdListSink;

// The client side of the actions script on the owner's site. Every operation is one
// multipart form post to the site URL + "/" + the script name; the reply is tested as the
// script answers. Each post is signed with the owner key, so the script can tell its owner
// from a stranger. No message is shown: the callers tell the owner, with FailureMessage.
class AdService {
  public:
    // Add and edit results.
    enum Result { kFailed = 0, kDone = 1, kRefused = 2 };

    // What became of a picture's upload. kRefused carries the script's one line on what is
    // wrong with the picture (protocol::kTooLarge for any limit on the post's size, empty
    // for a refusal that is no script's); kUnknownAction is a server whose scripts cannot receive
    // pictures; kFailed is every other failure, a web page answered in the scripts' place
    // included, told with FailureMessage.
    struct Upload {
        enum Outcome { kFailed, kDone, kExists, kRefused, kUnknownAction };
        Outcome outcome = kFailed;
        std::string reason;
    };

    // What became of setting many ads' status at once. kMissing: an id named no ad on the
    // server, which then changed none; kUnknownAction: the scripts are older than the action.
    enum class StatusResult { kFailed, kDone, kMissing, kUnknownAction };

    static constexpr int kReadTimeoutMs = 60000;

    using Clock = std::function<QDateTime()>;

    using Refusal = SignatureRefusal;

    // `clock` stamps each form's boundary and signature.
    explicit AdService(
        HttpClient& client, SiteAccess site = {},
        Clock clock = [] { return QDateTime::currentDateTime(); });

    // The site every later operation speaks to.
    void SetSite(SiteAccess site) { site_ = std::move(site); }

    // True exactly when the script answers "OK".
    bool CheckService();
    // kRefused when the server already holds an ad with that title. A plain GET of the
    // script comes first; when it fails nothing is posted.
    int AddAd(const AdRecord& ad);
    // The record's impressions and clicks are not sent. kRefused when the ad is gone.
    int EditAd(const AdRecord& ad);
    // `ids` joined by ",", or "all".
    bool DeleteAds(const std::string& ids);
    // Hands the list reply's text to `lvwItems`, read as the reply arrives. A failed request,
    // or a reply that is no list, leaves the rows as they are.
    bool LoadAdList(AdListSink& lvwItems);
    // On a reply, `record` becomes the reply without its "^OK" markers; after a failed
    // request it is left alone. True when the server sent a record.
    bool FetchAd(const std::string& ad_id, std::string& record);
    // Activates (`active`) or pauses the ads of `ids`, joined by ",", in one request: all of
    // them or, when the server lacks one, none.
    StatusResult SetAdsStatus(const std::string& ids, bool active);
    // Sends `bytes` as they are to be stored under `name` in the scripts' Pictures folder;
    // kExists when a picture of that name is there already and `replace` is false.
    Upload UploadPicture(const std::string& name, const std::string& bytes, bool replace);
    // The site's own copy of the picture `name`, with a plain GET of the Pictures folder (no
    // signature: the web server hands the folder out to everyone); nullopt when it fails or
    // weighs more than a picture may.
    std::optional<std::string> FetchPicture(const std::string& name);
    // The impressions and clicks per day of the ad `ad_id`, or of every ad when it is empty,
    // from `first` to `last`. Scripts that refuse the request as an action they do not know
    // keep no daily counts.
    DailyCountsReply DailyCounts(const std::string& ad_id, QDate first, QDate last);
    // The same counts summed by the server per period of `grouping`.
    PeriodCountsReply PeriodCounts(const std::string& ad_id, QDate first, QDate last,
                                   Grouping grouping);
    // The counts of every ad from `first` to `last`, summed per ad.
    AdCountsReply AdCounts(QDate first, QDate last);
    // The scripts' own check of the site `site` (ServerCheckReply reads it), first removing
    // the check's picture `removePicture` when it is not empty; nullopt when the post failed.
    std::optional<std::string> ServerCheck(const std::string& site,
                                           const std::string& removePicture);

    // Why the script refused the latest operation's signature, when it did.
    Refusal LastRefusal() const { return refusal_; }
    // True when the latest operation failed by the server's own doing rather than the
    // network's: a refused signature, an error status (a host's error or login page), or a
    // web page where a reply of the scripts belongs. Only the owner can mend those, so even
    // an operation that fails quietly says why.
    bool ServerRefused() const;
    // What the owner is told when the latest operation failed: what the server's refusal of
    // its signature means and how to mend it; otherwise `usual`, followed by a line on why:
    // the scripts' refusal in words, a secure connection failed, the server's status, or a
    // web page came back.
    std::string FailureMessage(const std::string& usual) const;

  private:
    // The reply, or nullopt when the post failed in any way; with `receive`, the reply's
    // bytes go there as they arrive instead (HttpClient::Post). A signature the server finds
    // stale is made once more by the server's clock, when the server vouched for it with the
    // owner key.
    std::optional<std::string> Post(const FormFields& fields,
                                    const HttpClient::Receiver& receive = nullptr);
    std::optional<std::string> PostSigned(const MultipartForm& form,
                                          const HttpClient::Receiver& receive);
    // The reply, or "BAD" when the post failed: "BAD" fails every test.
    std::string Send(const FormFields& fields);
    // The reply to a request of an action older scripts lack; nullopt when the post failed,
    // with `unknown` telling whether the scripts refused it as an action they do not know.
    std::optional<std::string> PostNewerAction(const FormFields& fields, bool& unknown);
    std::string Url() const;

    HttpClient& client_;
    SiteAccess site_;
    Clock clock_;
    // How far the server's clock is ahead of ours, in seconds, once the server's refusal of a
    // stale signature has vouched for its time with the owner key; kept for the rest of the run.
    qint64 clockOffset_ = 0;
    // The nonce of the latest post's signature; empty when it went unsigned.
    std::string nonce_;
    Refusal refusal_ = Refusal::kNone;
    // The latest post's reply was a web page, not the scripts' words.
    bool pageReply_ = false;
};
