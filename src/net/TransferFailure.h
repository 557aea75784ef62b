#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the owner is told, on a line of its own after the usual message, when a request failed
// for a reason a network failure would not explain.
inline constexpr const char* kUntrustedCertificate = "The site's certificate is not trusted.";
inline constexpr const char* kCertificateNamesAnotherHost =
    "The site's certificate does not name the host.";
inline constexpr const char* kNoSecureConnection =
    "No secure connection could be made with the site.";
inline constexpr const char* kInsecureRedirect =
    "The site sent the program on to an address that is not secure, which it refuses.";
inline constexpr const char* kNameNotFound =
    "The site's name was not found: check the site URL in Settings, and this computer's "
    "connection to the internet.";
inline constexpr const char* kConnectionRefused =
    "The site could not be reached or refused the connection: check the site URL in Settings, "
    "and whether the site is up.";
inline constexpr const char* kTimedOut = "The site did not answer in time.";
inline constexpr const char* kDamagedReply =
    "The site's compressed reply was damaged or cut short on its way.";
inline constexpr const char* kReplyTooLarge =
    "The site's reply was larger than the program accepts.";

// Why the latest request failed, as far as the server or the transfer said.
struct HttpFailure {
    long status = 0;       // the status of a reply outside 200 to 299; 0 when none came
    std::string body;      // that reply's body
    std::string location;  // where a redirect that was not followed pointed, as an address
    std::string reason;    // one of the lines above, or empty
    // That reply's headers as name and value, the value without blanks at either end.
    std::vector<std::pair<std::string, std::string>> headers;

    // The value of the reply's header `name` (any letter case); nullopt when the reply has
    // none, or more than one, so that a header given twice is believed in neither form.
    std::optional<std::string> Header(std::string_view name) const;
};
