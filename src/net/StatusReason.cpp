/*
 * Turns a failed reply's status and body into the line the owner is told after the usual message.
 * A body that, trimmed, is one line of plain words is quoted as the server's own reason. Anything
 * else gets the fixed cause listed for its status, or just the number.
 */
#include "StatusReason.h"

#include "Ascii.h"
#include "ShownText.h"

namespace {

struct Known {
    long status;
    const char* cause;  // follows "(status N)"
};

// The statuses a host's own error pages come with; any other is named by its number only.
constexpr Known kKnown[] = {
    {400, "The server refused the request (status 400)."},
    {401, "The server asks for a login (status 401), which the program cannot give."},
    {403,
     "The server refused the request (status 403); a security filter of the host may have "
     "blocked it, and the web server's error log says why."},
    {404, "The server has nothing at this address (status 404)."},
    {407, "A proxy asks for a login (status 407), which the program cannot give."},
    {413, "The server refused a request this large (status 413)."},
    {429, "The server refuses requests for a while (status 429): try again later."},
    {500, "The server's scripts failed (status 500); the web server's error log says why."},
    {502,
     "The web server got no answer from the scripts behind it (status 502): PHP (such as "
     "php-fpm) may be stopped, and the web server's error log says why."},
    {503, "The server is unavailable for now (status 503): try again later."},
    {504,
     "The web server got no answer from the scripts behind it in time (status 504): PHP "
     "(such as php-fpm) may be overloaded, and the web server's error log says why."},
};

}  // namespace

std::string StatusReason(long status, const std::string& body) {
    // A status such as 302 or 200 yields an empty line whatever the body says.
    if (status < 400) return "";
    const std::string_view said = Trimmed(body, IsBlankOrControl);
    // "NO SETTINGS" counts as words and is quoted; "<html>..." or a body over two lines does not,
    // so it falls to the table; an empty or all-blank body also falls through.
    const bool words = !said.empty() && said.find_first_of("<\r\n") == std::string_view::npos;
    if (words)
        return "The server answered with status " + std::to_string(status) + ": \"" +
               ShownCaption(std::string(said)) + "\".";
    // With a page body, 404 gets its listed cause, while 418 has no entry and reaches the bare
    // "status 418" line below.
    for (const Known& known : kKnown)
        if (known.status == status) return known.cause;
    return "The server answered with status " + std::to_string(status) + ".";
}
