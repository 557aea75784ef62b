#pragma once

#include <cstdint>

#include "CheckParts.h"
#include "ServerCheckReply.h"

// What the scripts found of the parts only they can see (the settings, the key, the clocks,
// the database, the Pictures folder, PHP's limits, the page code and their version), told in
// the owner's words. `localNow` is this computer's clock, in seconds since 1970.
void ReadFindings(CheckParts& parts, const ServerCheckReply& reply, std::int64_t localNow);
