#pragma once

#include <string>

// What the owner is told, on a line after the usual message, of a reply whose status says the
// web server (or the host in front of it) refused or failed the request: which status, and its
// cause where the status names one. Empty below 400, where no status is to blame.
std::string StatusReason(long status);
