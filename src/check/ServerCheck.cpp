/*
 * Runs the server check against the owner's site and returns a line per part. Run takes three
 * steps in order, each only when the one before lets the check go on. They are a plain GET of the
 * actions script, one signed check post read by ReadFindings, and a real upload of the largest
 * picture, fetched back and removed. The Checker reads the shared HttpClient's last failure and
 * give-up flag after each request. Whatever part no step reached ends as not checked.
 */
#include "ServerCheck.h"

#include <random>

#include "AdForms.h"
#include "Ascii.h"
#include "CheckParts.h"
#include "HttpClient.h"
#include "HttpUrl.h"
#include "OwnerKey.h"
#include "Protocol.h"
#include "RequestSignature.h"
#include "ScriptFindings.h"
#include "ScriptRefusal.h"
#include "ServerCheckReply.h"
#include "StatusReason.h"

using namespace protocol;
using State = CheckLine::State;

namespace {

// 30,000 ms is 30 seconds, set on the shared client for the whole check.
constexpr int kReadTimeoutMs = 30000;
// A reply of the scripts' check is a few hundred bytes; a host's page may be anything.
constexpr size_t kMaxReplyBytes = 64 * 1024;

constexpr char kCheckSiteUrl[] =
    "Check the site URL in Settings, and this computer's connection to the internet.";

// A picture of the largest size an upload may have: a GIF's header, which is all the scripts
// look at, then bytes no one on the way can compress, so that the post is as large on the wire
// as the owner's largest picture.
std::string LargestPicture() {
    // The header and the 4 size bytes make 10 bytes; random bytes fill the rest up to
    // kMaxPictureBytes.
    std::string bytes = "GIF89a";
    bytes += std::string("\x01\x00\x01\x00", 4);  // 1 x 1, little-endian
    // Seeded anew on each call, so each check uploads different bytes.
    std::mt19937 random(std::random_device{}());
    bytes.reserve(size_t(kMaxPictureBytes));
    while (bytes.size() < size_t(kMaxPictureBytes)) bytes += static_cast<char>(random() & 0xFF);
    return bytes;
}

class Checker {
  public:
    Checker(HttpClient& client, const SiteAccess& site, AdService::Clock clock)
        : client_(client), site_(site), clock_(clock), service_(client, site, std::move(clock)) {}

    std::vector<CheckLine> Run() {
        client_.SetReadTimeout(kReadTimeoutMs);
        // The client's own reply limit is saved here and put back after the steps, so later
        // requests keep it.
        const size_t usual = client_.MaxReplyBytes();
        client_.SetMaxReplyBytes(kMaxReplyBytes);
        // The upload runs only when the address and the scripts let the check go on and the owner
        // has not given up.
        if (CheckAddress() && CheckScripts() && !client_.GivenUp()) CheckUpload();
        client_.SetMaxReplyBytes(usual);
        // After a give-up the untried parts read as given up, and the second SetOthers finds
        // nothing left. Otherwise it marks whatever the scripts' reply did not name.
        if (client_.GivenUp()) parts_.SetOthers(State::kNotChecked, "The check was given up.");
        parts_.SetOthers(State::kNotChecked, "The scripts did not say.");
        return parts_.Lines();
    }

  private:
    // The site answers and the actions script is there: a plain GET of it, unsigned, which
    // the script answers "OK".
    bool CheckAddress() {
        // A site URL that is no web address stops the check before any request.
        if (!IsWebUrl(site_.webserver)) {
            parts_.Set(
                Part::kAnswers, State::kFailed, "The site URL is no http:// or https:// address.",
                "Type your site's address in Settings, such as https://www.example.com/ads.");
            return false;
        }
        const std::string url = ActionsUrl(site_.webserver, site_.actionsscript);
        const std::optional<std::string> reply = client_.Get(url, false);
        // Read before the give-up test below, it describes the GET just made.
        const HttpFailure& failure = client_.LastFailure();
        if (client_.GivenUp()) return false;
        // No reply and status 0 means no HTTP answer at all. The client's reason, when it gives
        // one, is shown as it is.
        if (!reply && failure.status == 0) {
            const std::string why = failure.reason.empty()
                                        ? "No connection could be made with the site."
                                        : failure.reason;
            parts_.Set(Part::kAnswers, State::kFailed, why, kCheckSiteUrl);
            return false;
        }
        // Redirected sets the address line and decides whether the check goes on; the script line
        // is not set here.
        if (!failure.location.empty()) return Redirected(failure.location);
        parts_.Set(Part::kAnswers, State::kPassed, "The site answers at " + site_.webserver + ".");
        // The script passes only when its reply, trimmed of blanks and control characters, equals
        // kOk.
        if (reply && Trimmed(*reply, IsBlankOrControl) == kOk) {
            parts_.Set(Part::kScript, State::kPassed, "The actions script answers at " + url + ".");
            return true;
        }
        // A reply that is not kOk is some other page. No reply with an HTTP status is worded by
        // StatusReason from the status and body.
        const std::string found =
            reply ? "The address answers with a page instead of the scripts, such as a host's "
                    "login or parking page."
                  : StatusReason(failure.status, failure.body);
        parts_.Set(Part::kScript, State::kFailed, found,
                   "Upload the scripts into the folder that the site URL names, or correct the "
                   "site URL in Settings; open " +
                       url + " in a browser to see what answers.");
        return false;
    }

    // Posts go on only to the same address made secure; the page code's requests not at all.
    bool Redirected(const std::string& location) {
        // Only a redirect to the same actions URL made secure goes on, with a warning. Any other
        // target fails the address and stops the check.
        if (IsSecureTwin(ActionsUrl(site_.webserver, site_.actionsscript), location)) {
            parts_.Set(Part::kAnswers, State::kWarning,
                       "The site sends http:// requests on to " + location +
                           ", so that each of the program's requests goes twice and the page "
                           "code that asks over HTTP finds no ad.",
                       "Type the site URL with https:// in Settings.");
            return true;
        }
        parts_.Set(Part::kAnswers, State::kFailed,
                   "The site sends requests on to " + location + ", where a change is never sent.",
                   "If your scripts are there, type that address (without the script's name) as "
                   "the site URL in Settings.");
        return false;
    }

    // Everything the scripts try on the server, in one signed post.
    bool CheckScripts() {
        // Without a well-formed owner key no signed post is tried. Every part not yet set reads as
        // needing the key, the upload included.
        if (!IsOwnerKey(site_.ownerkey)) {
            parts_.Set(Part::kKey, State::kFailed, "The program has no owner key yet.",
                       "Press Ok in Settings, then upload the qlspsettings.php that it writes "
                       "beside this program to your server, next to qlspactions.php.");
            parts_.SetOthers(State::kNotChecked, "Needs the owner key.");
            return false;
        }
        // CheckUpload makes this same call with a picture's name to remove the test picture.
        const std::optional<std::string> reply = service_.ServerCheck(site_.webserver, "");
        if (client_.GivenUp()) return false;
        // With no reply, the refusal is worked out from the client's last failure and the
        // service's last refusal.
        if (!reply) return ScriptsRefused();
        const std::optional<ServerCheckReply> read = ReadServerCheckReply(*reply);
        // An answer that came but could not be parsed is put on the version line, with the scripts
        // to upload anew.
        if (!read) {
            parts_.Set(Part::kVersion, State::kFailed,
                       "The scripts' answer to the check could not be read.", kUploadScripts);
            parts_.SetOthers(State::kNotChecked, "Needs an answer the program can read.");
            return false;
        }
        // The server's time is compared with the clock given to the Checker, in seconds since
        // 1970.
        ReadFindings(parts_, *read, clock_().toSecsSinceEpoch());
        return true;
    }

    // What the refusal of the signed check says of the settings, the key and the scripts.
    bool ScriptsRefused() {
        const HttpFailure& failure = client_.LastFailure();
        // The scripts' words are compared after trimming blanks and control characters.
        const std::string said(Trimmed(failure.body, IsBlankOrControl));
        const std::optional<RefusalWords> words = ScriptRefusalWords(said);
        // The three settings refusals are tested first, and every other part then reads as needing
        // the settings.
        if (said == kNoSettings || said == kUnreadableSettings || said == kBrokenSettings) {
            parts_.Set(Part::kSettings, State::kFailed, words->wrong, words->remedy);
            parts_.SetOthers(State::kNotChecked, "Needs the settings.");
            return false;
        }
        // Here the service saw no refusal of its own, and the scripts refused the action as
        // unknown with kStatusRefused. So they got past their settings and the key, and both pass.
        if (service_.LastRefusal() == AdService::Refusal::kNone &&
            failure.status == kStatusRefused && said == kUnknownAction) {
            // Scripts older than the check: they read their settings and the key before they
            // looked at the action.
            parts_.Set(Part::kSettings, State::kPassed, "The scripts read their settings.");
            parts_.Set(Part::kKey, State::kPassed, "The scripts accept the program's owner key.");
            parts_.Set(Part::kVersion, State::kFailed,
                       "The scripts on your server are older than this program's, too old to "
                       "check themselves.",
                       kUploadScripts);
            parts_.SetOthers(State::kNotChecked, "Needs this program's scripts on the server.");
            return false;
        }
        // The service's own refusal tells the two key faults apart; either way the settings were
        // read.
        if (service_.LastRefusal() == AdService::Refusal::kBadSignature ||
            service_.LastRefusal() == AdService::Refusal::kNoOwnerKey) {
            parts_.Set(Part::kSettings, State::kPassed, "The scripts read their settings.");
            parts_.Set(Part::kKey, State::kFailed,
                       service_.LastRefusal() == AdService::Refusal::kNoOwnerKey
                           ? "The qlspsettings.php on your server holds no owner key."
                           : "The owner key in the qlspsettings.php on your server is not this "
                             "program's.",
                       "Press Ok in Settings, then upload the qlspsettings.php that it writes "
                       "beside this program to your server, next to qlspactions.php.");
            parts_.SetOthers(State::kNotChecked, "Needs the program's owner key on the server.");
            return false;
        }
        // Any other failure is put on the settings line with the service's message and no remedy.
        parts_.Set(Part::kSettings, State::kFailed,
                   service_.FailureMessage("The check's request failed."), "");
        parts_.SetOthers(State::kNotChecked, "Needs the scripts' answer.");
        return false;
    }

    // A real upload of the largest picture through the web server, fetched back and removed.
    void CheckUpload() {
        // RandomHex(8) gives each check's test picture its own name under the check prefix.
        const std::string name = std::string(kCheckPicturePrefix) + RandomHex(8) + ".gif";
        const std::string bytes = LargestPicture();
        const AdService::Upload upload = service_.UploadPicture(name, bytes, true);
        // On a give-up no line is set here; Run marks the upload as given up.
        if (client_.GivenUp()) return;
        if (upload.outcome != AdService::Upload::kDone) {
            RefusalWords why = UploadFailure(upload);
            parts_.Set(Part::kUpload, State::kFailed, std::move(why.wrong), std::move(why.remedy));
            return;
        }
        // The fetch back must hold the whole picture, so the limit rises to its size for this one
        // GET and drops back after.
        client_.SetMaxReplyBytes(size_t(kMaxPictureBytes));
        const std::optional<std::string> served = client_.Get(PictureUrl(site_.webserver, name));
        client_.SetMaxReplyBytes(kMaxReplyBytes);
        // Removal is tried even when the fetch went wrong, but not after a give-up.
        const bool removed = !client_.GivenUp() && service_.ServerCheck(site_.webserver, name);
        // A failed fetch also compares unequal, and a bad fetch outranks a failed removal.
        if (served != bytes)
            parts_.Set(Part::kUpload, State::kFailed,
                       "A picture of 5 MB went up, but the site does not hand it back whole from "
                       "the Pictures folder.",
                       "Open the Pictures folder's address in a browser to see what answers; the "
                       "web server must hand its files out as they are.");
        else if (!removed)
            parts_.Set(Part::kUpload, State::kWarning,
                       "A picture of 5 MB went up and came back whole, but could not be removed.",
                       "Delete " + name + " from the Pictures folder on your server.");
        else
            parts_.Set(Part::kUpload, State::kPassed,
                       "A picture of 5 MB went up, came back whole and was removed.");
    }

    // What went wrong with the upload, and what to do.
    RefusalWords UploadFailure(const AdService::Upload& upload) const {
        const HttpFailure& failure = client_.LastFailure();
        // A body without '<' is taken for PHP's refusal; one with '<' for the web server's own
        // page.
        if (upload.outcome == AdService::Upload::kRefused && upload.reason == kTooLarge)
            return {failure.body.find('<') == std::string::npos
                        ? "PHP on your server refused a post of 5 MB (its post_max_size)."
                        : "The web server refused a post of 5 MB before PHP saw it.",
                    "Raise the limits on a request's body to at least 8 MB: PHP's "
                    "post_max_size, and the web server's own (nginx's client_max_body_size, "
                    "Apache's LimitRequestBody)."};
        // For a refusal, the scripts' reason is looked up; for any other outcome, the trimmed body
        // of the last failure.
        const std::string said = upload.outcome == AdService::Upload::kRefused
                                     ? upload.reason
                                     : std::string(Trimmed(failure.body, IsBlankOrControl));
        if (std::optional<RefusalWords> words = ScriptRefusalWords(said)) return *words;
        // Words the program does not know fall back to the service's message.
        return {service_.FailureMessage("A picture of 5 MB did not go up."),
                "The error logs of the web server and of PHP on your server say why."};
    }

    HttpClient& client_;
    SiteAccess site_;
    AdService::Clock clock_;
    // Built on the same client and clock as the Checker's own members.
    AdService service_;
    CheckParts parts_;
};

}  // namespace

std::vector<CheckLine> CheckServer(HttpClient& client, const SiteAccess& site,
                                   AdService::Clock clock) {
    // Each call builds its own Checker, so no finding carries over from an earlier check.
    return Checker(client, site, std::move(clock)).Run();
}
