/*
 * Turns the scripts' refusals about the server's own setup into words for the owner. Exact refusal
 * lines are looked up in a table of what is wrong and what to do. A "DATABASE ERROR" line with a
 * well-formed SQLSTATE gets words chosen by the state's two-character class. ScriptRefusalReason
 * wraps either result in a sentence that quotes the server, and yields an empty string for a
 * status below 400 or for an unknown line.
 */
#include "ScriptRefusal.h"

#include "Ascii.h"
#include "Protocol.h"

using namespace protocol;

namespace {

// One refusal line, what it means, and its remedy; several entries share the same remedy text.
struct Known {
    const char* line;
    const char* wrong;
    const char* remedy;
};

constexpr char kUploadSettings[] =
    "Press Ok in Settings, then upload the qlspsettings.php that it writes beside this program "
    "to your server, next to qlspactions.php.";
constexpr char kErrorLog[] =
    "PHP's error log on your server says why, on a line that starts with \"qlsp:\".";

// Searched for an exact match of the trimmed reply; every line constant here is distinct, so the
// order of the entries does not matter.
constexpr Known kKnown[] = {
    {kNoSettings, "There is no qlspsettings.php beside the scripts on your server.",
     kUploadSettings},
    {kUnreadableSettings,
     "The web server cannot read the qlspsettings.php on your server: its permissions shut the "
     "web server's user out.",
     "Give the file to the web server's group with mode 640 (or the mode your host's "
     "instructions name for PHP files)."},
    {kBrokenSettings,
     "The qlspsettings.php on your server is damaged or incomplete, or names its SQLite "
     "database by a relative path or inside the site.",
     kUploadSettings},
    {kDatabaseUnavailable,
     "The scripts cannot connect to the database with the values of the qlspsettings.php on "
     "your server.",
     "Check the database values in Settings and that the database server runs, press Ok, and "
     "upload the qlspsettings.php again; PHP's error log on your server says why the "
     "connection failed."},
    {kDatabaseFolderNotWritable,
     "The web server cannot write into the folder of the SQLite database, where SQLite keeps "
     "its journal.",
     "Give that folder to the web server's user or group with write permission."},
    {kDatabaseOutsideOpenBasedir,
     "PHP's open_basedir setting hides the folder of the SQLite database from the scripts.",
     "Put the database in a folder outside the site that open_basedir allows, or ask your host "
     "to add its folder to open_basedir."},
    {kPicturesNotWritable,
     "The web server cannot make or write the Pictures folder beside the scripts.",
     "Make the folder Pictures next to qlspactions.php and give it to the web server's user or "
     "group with write permission."},
    {kServerError, "The scripts failed on your server.", kErrorLog},
    {kTooLarge, "The request was larger than PHP on your server accepts (its post_max_size).",
     "Raise post_max_size to at least 8M in PHP's settings, or ask your host to."},
    {kBadForm, "The request reached your server changed.",
     "Something between this computer and your server (a proxy, or a security filter of your "
     "host) alters the program's requests: use an https site URL, or ask your host."},
    {kIncompleteForm, "The request reached your server cut short.",
     "Something between this computer and your server (a proxy, or a limit of your host) cuts "
     "the program's requests: use an https site URL, or ask your host."},
    {kNotPosted, "Your server turned the program's request into a plain one, with nothing sent.",
     "Your server sends the site URL on to another address: type that address as the site URL "
     "in Settings."},
};

// What a failed statement's SQLSTATE class says, and what to do.
RefusalWords DatabaseErrorWords(std::string_view state) {
    const std::string said =
        "The database refused a statement of the scripts (SQLSTATE " + std::string(state) + ")";
    // SQLSTATE class 42 covers syntax errors and access rule violations; a state such as "42000"
    // gets the advice about the user's rights.
    if (state.starts_with("42"))
        return {said +
                    ": its user may lack a right the scripts need, such as CREATE, ALTER or "
                    "INDEX.",
                "Give the database user every right on its database, then try again."};
    // Class 08 is a connection exception; its sentence is built afresh rather than from said.
    if (state.starts_with("08"))
        return {"The connection to the database broke off (SQLSTATE " + std::string(state) + ").",
                "Try again; if it goes on, ask your host about the database server."};
    // Class 40 is a transaction rollback, such as a deadlock, which a second try can clear.
    if (state.starts_with("40"))
        return {said + ": it collided with another request.", "Try again."};
    // Any other class points the owner to PHP's error log.
    return {said + ".", kErrorLog};
}

bool IsSqlState(std::string_view state) {
    // A SQLSTATE is exactly five digits or uppercase letters, such as "42000" or "HY000".
    if (state.size() != 5) return false;
    for (const char c : state)
        if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z')) return false;
    return true;
}

}  // namespace

std::optional<RefusalWords> ScriptRefusalWords(std::string_view line) {
    for (const Known& known : kKnown)
        if (line == known.line) return RefusalWords{known.wrong, known.remedy};
    const std::string_view prefix = kDatabaseError;
    // The prefix has 14 characters, so "DATABASE ERROR 42000" has 20: the prefix, one space and
    // five state characters; any other length is no known refusal.
    if (line.starts_with(prefix) && line.size() == prefix.size() + 6 &&
        line[prefix.size()] == ' ' && IsSqlState(line.substr(prefix.size() + 1)))
        return DatabaseErrorWords(line.substr(prefix.size() + 1));
    return std::nullopt;
}

std::string ScriptRefusalReason(long status, const std::string& body) {
    // Only error statuses can carry a refusal; a 2xx or 3xx reply adds nothing.
    if (status < 400) return "";
    // The body is trimmed with IsBlankOrControl, so the line is compared without what surrounds
    // it.
    const std::string_view said = Trimmed(body, IsBlankOrControl);
    const std::optional<RefusalWords> words = ScriptRefusalWords(said);
    if (!words) return "";
    return "Your server answered \"" + std::string(said) + "\": " + words->wrong + " " +
           words->remedy;
}
