/*
 * Turns the parsed answer of the scripts' check into check lines in the owner's words.
 * ReadFindings hands the reply to one reader per part. Each reader sets its part from named values
 * of the reply, and leaves it unset when a value it needs is absent, so the caller can mark it
 * later. After all readers, the schema and write lines are overwritten as not checked when the
 * step they rest on did not answer kOk.
 */
#include "ScriptFindings.h"

#include <cstdlib>

#include "Protocol.h"
#include "ScriptRefusal.h"

using namespace protocol;
using State = CheckLine::State;

namespace {

// An upload's post holds the picture and a few fields; the scripts hold a few copies of it.
constexpr long long kNeededPostBytes = kMaxPictureBytes + (1 << 20);
// 32 << 20 is 33,554,432 bytes, that is 32 MB; a memory_limit below it fails the limits line.
constexpr long long kNeededMemoryBytes = 32 << 20;
// Clocks up to 300 seconds apart pass; a larger difference is only a warning.
constexpr long long kClockSlackSeconds = 300;

std::string Size(long long bytes) {
    // ReadLimits passes -1 for a post_max_size of zero or less, so that such a limit reads the
    // same.
    if (bytes < 0) return "no limit";
    // Only whole megabytes show in MB: 8,388,608 gives "8 MB", while 8,388,609 stays in bytes.
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

// A part the scripts answer QLSP_OK or with a refusal line.
void ReadRefusable(CheckParts& parts, Part part, const ServerCheckReply& reply, const char* name,
                   const std::string& passed) {
    // An absent value leaves the part unset, to be marked later as not checked.
    const std::optional<std::string> value = reply.Part(name);
    if (!value) return;
    if (*value == kOk) return parts.Set(part, State::kPassed, passed);
    // A refusal the program knows gets its own finding and remedy; any other answer is quoted as
    // it came, with the log to look in.
    const std::optional<RefusalWords> words = ScriptRefusalWords(*value);
    if (words) return parts.Set(part, State::kFailed, words->wrong, words->remedy);
    parts.Set(part, State::kFailed, "The scripts found: " + *value + ".",
              "PHP's error log on your server says more, on a line that starts with \"qlsp:\".");
}

void ReadSettings(CheckParts& parts, const ServerCheckReply& reply) {
    // The key passes without a value of its own, since this reader only runs on a reply the
    // scripts gave to the signed check.
    parts.Set(Part::kKey, State::kPassed, "The scripts accept the program's owner key.");
    // Only "1" counts as shared; an absent value or any other value passes.
    if (reply.Part("settings_shared") == "1")
        return parts.Set(Part::kSettings, State::kWarning,
                         "The scripts read their settings, but every user of your server may read "
                         "them too, the database password with them.",
                         "Give qlspsettings.php mode 640 and the web server's group (or mode 600 "
                         "where PHP runs as your own user).");
    parts.Set(Part::kSettings, State::kPassed, "The scripts read their settings.");
}

void ReadClock(CheckParts& parts, const ServerCheckReply& reply, std::int64_t localNow) {
    const std::optional<long long> server = reply.Number("server_time");
    // A time past the year 36,000 is no clock's, and would overflow the difference.
    if (!server || *server < 0 || *server > (1LL << 40)) return;
    // Both times are seconds since 1970; the bounds above keep the subtraction in range.
    const long long apart = std::llabs(*server - localNow);
    if (apart <= kClockSlackSeconds)
        return parts.Set(
            Part::kClock, State::kPassed,
            "The server's clock and this computer's are " + std::to_string(apart) + " s apart.");
    // The minutes round down: 400 s apart warns of 6 minutes, and 301 to 359 s warn of 5.
    parts.Set(Part::kClock, State::kWarning,
              "The server's clock and this computer's are " + std::to_string(apart / 60) +
                  " minutes apart; the program makes up for it, but the days of the statistics "
                  "may differ.",
              "Set the date, time and time zone of this computer right, or ask your host to set "
              "the server's clock.");
}

void ReadGuard(CheckParts& parts, const ServerCheckReply& reply) {
    const std::optional<std::string> guard = reply.Part("pictures_guard");
    if (!guard) return;
    // Anything but kOk is a warning here, not a failure.
    if (*guard == kOk)
        return parts.Set(Part::kGuard, State::kPassed,
                         "The Pictures folder holds the scripts' .htaccess, which keeps Apache "
                         "from running anything there.");
    parts.Set(Part::kGuard, State::kWarning,
              "The Pictures folder holds no .htaccess of the scripts'.",
              "Let the web server write into the Pictures folder, so that the scripts write it; on "
              "nginx, the server's own configuration must keep Pictures from running PHP.");
}

void ReadLimits(CheckParts& parts, const ServerCheckReply& reply) {
    const std::optional<long long> post = reply.Number("post_max_size");
    const std::optional<long long> files = reply.Number("upload_max_filesize");
    const std::optional<long long> memory = reply.Number("memory_limit");
    // All three values must be present, else the limits line stays unset.
    if (!post || !files || !memory) return;
    // The PHP version shows as "?" when the reply has none.
    const std::string found = "PHP " + reply.Part("php").value_or("?") + ": post_max_size " +
                              Size(*post <= 0 ? -1 : *post) + ", upload_max_filesize " +
                              Size(*files) + ", memory_limit " + Size(*memory) + ".";
    // A post_max_size of zero or less counts as no limit. Only a negative memory_limit counts as
    // none, so a memory_limit of 0 fails.
    const bool postFits = *post <= 0 || *post >= kNeededPostBytes;
    const bool memoryFits = *memory < 0 || *memory >= kNeededMemoryBytes;
    if (postFits && memoryFits) return parts.Set(Part::kLimits, State::kPassed, found);
    parts.Set(Part::kLimits, State::kFailed, found + " A picture of 5 MB does not fit.",
              "Raise post_max_size to at least 8M and memory_limit to at least 64M in PHP's "
              "settings, or ask your host to.");
}

// Why the server cannot ask its own scripts over HTTP, as the scripts said it.
std::string PageHttpFailure(const std::string& value) {
    // Each failure word the scripts may send gets a phrase for the owner.
    if (value == "NO CURL") return "PHP on your server has no curl extension";
    if (value == "UNREACHABLE NAME") return "the server does not find the site's name";
    if (value == "UNREACHABLE CONNECTION") return "the server cannot connect to the site URL";
    if (value == "UNREACHABLE TIME") return "the site URL does not answer the server in time";
    if (value == "UNREACHABLE TLS") return "the server does not trust the site's certificate";
    if (value == "NOT THE SCRIPTS") return "a page answers there instead of the scripts";
    // Any other word is quoted as it came.
    return "its request ends in " + value;
}

void ReadPageCode(CheckParts& parts, const ServerCheckReply& reply) {
    const std::optional<std::string> http = reply.Part("page_http");
    const std::optional<std::string> include = reply.Part("page_include");
    if (!http || !include) return;
    // A working HTTP path is enough; the include answer is then not looked at.
    if (*http == kOk)
        return parts.Set(Part::kPageCode, State::kPassed,
                         "The server reaches its own scripts at the site URL, so both kinds of "
                         "page code work.");
    const std::string why =
        "The server cannot ask its own scripts at the site URL: " + PageHttpFailure(*http) + ".";
    // Without HTTP, the line warns when the include path works and fails when that is missing too.
    if (*include == kOk)
        return parts.Set(Part::kPageCode, State::kWarning,
                         why + " The page code that includes the scripts works.",
                         "On pages of this server, use the page code that includes the scripts "
                         "(Code To Insert).");
    parts.Set(Part::kPageCode, State::kFailed, why + " qlsppage.php is missing too.",
              "Upload every script that came with this program, qlsppage.php with them.");
}

// The actions this program posts that the scripts do not list, joined by ", ".
std::string UnknownActions(const std::string& known) {
    // Commas around both the list and each name make a match a whole entry, so an entry that
    // merely contains an action's name does not count.
    const std::string listed = "," + known + ",";
    std::string missing;
    // Missing actions keep this list's order.
    for (const char* action :
         {kActionCheck, kActionAdd, kActionEdit, kActionDelete, kActionList, kActionUploadPicture,
          kActionDailyCounts, kActionServerCheck, kActionFetch, kActionSetStatus})
        if (listed.find("," + std::string(action) + ",") == std::string::npos)
            missing += (missing.empty() ? "" : ", ") + std::string(action);
    return missing;
}

void ReadVersion(CheckParts& parts, const ServerCheckReply& reply) {
    // An absent version compares false with >= and ==, so it skips the first two branches and
    // lands on the last.
    const std::optional<long long> version = reply.Number("version");
    const std::string mine = std::to_string(kScriptsVersion);
    const std::string unknown = UnknownActions(reply.Part("actions").value_or(""));
    // Scripts as new as the program or newer still fail first when they lack one of its actions; a
    // matching number alone does not pass.
    if (version >= kScriptsVersion && !unknown.empty())
        return parts.Set(
            Part::kVersion, State::kFailed,
            "The scripts on your server do not know this program's actions " + unknown + ".",
            kUploadScripts);
    if (version == kScriptsVersion)
        return parts.Set(Part::kVersion, State::kPassed, "The scripts are version " + mine + ".");
    if (version && *version > kScriptsVersion)
        return parts.Set(Part::kVersion, State::kWarning,
                         "The scripts are version " + std::to_string(*version) +
                             ", newer than this program's " + mine + ".",
                         "Update this program.");
    // Reached for an older version and for a reply without a version number.
    parts.Set(Part::kVersion, State::kFailed,
              "The scripts on your server are older than this program's (version " + mine + ").",
              kUploadScripts);
}

}  // namespace

void ReadFindings(CheckParts& parts, const ServerCheckReply& reply, std::int64_t localNow) {
    // Each reader sets only its own parts, so the order below matters only for the two overrides
    // at the end.
    ReadSettings(parts, reply);
    ReadClock(parts, reply, localNow);
    ReadRefusable(parts, Part::kDatabase, reply, "database", "The database connects.");
    ReadRefusable(parts, Part::kSchema, reply, "schema", "The database's tables are current.");
    ReadRefusable(parts, Part::kWrite, reply, "write",
                  "The database took a write, and gave it back.");
    ReadRefusable(parts, Part::kPictures, reply, "pictures",
                  "The Pictures folder is there and the web server may write into it.");
    ReadGuard(parts, reply);
    ReadLimits(parts, reply);
    ReadPageCode(parts, reply);
    ReadVersion(parts, reply);
    // An absent database value also differs from kOk, so the schema line reads as not checked
    // unless the database connected. This replaces whatever the schema reader set.
    if (reply.Part("database") != kOk)
        parts.Set(Part::kSchema, State::kNotChecked, "Needs the database.");
    // In the same way, the write line is overwritten unless the tables were current.
    if (reply.Part("schema") != kOk)
        parts.Set(Part::kWrite, State::kNotChecked, "Needs the database's tables.");
}
