#pragma once

#include <string>
#include <vector>

// What the program's own check of an https site makes of the site's certificates: the
// check its HTTP client has libcurl and OpenSSL run for every request.
enum class SiteTrust { Trusted, Untrusted, NamesAnotherHost };

// Verifies `chain` (DER certificates: the site's own first, then whatever intermediates the
// site sent, none of them trusted for being there) for `host` (a name or an IP address, as
// the address names it) the way the program's client does: against the store any OpenSSL
// program trusts, the system's or the file and folder SSL_CERT_FILE and SSL_CERT_DIR name,
// read afresh at each call as the client reads it at each request; for a server's use; with
// the host name and the dates checked. Bad bytes are Untrusted.
SiteTrust VerifySiteCertificate(const std::vector<std::string>& chain, const std::string& host);
