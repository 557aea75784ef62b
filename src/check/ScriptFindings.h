#pragma once

#include <cstdint>

#include "CheckParts.h"
#include "ServerCheckReply.h"

// What to do about scripts on the server that are not this program's.
inline constexpr char kUploadScripts[] =
    "Upload the scripts that came with this program to your server, next to qlspactions.php, "
    "replacing the old ones.";

// What the scripts found of the parts only they can see (the settings, the key, the clocks,
// the database, the Pictures folder, PHP's limits, the page code and their version), told in
// the owner's words. `localNow` is this computer's clock, in seconds since 1970.
void ReadFindings(CheckParts& parts, const ServerCheckReply& reply, std::int64_t localNow);
