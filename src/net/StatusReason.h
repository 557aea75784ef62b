#pragma once

#include <string>

// What the owner is told, on a line after the usual message, of a reply whose status says the
// server refused or failed the request. A reply of one line of words (the scripts' own
// refusals, such as "NO SETTINGS") is quoted, since it names the cause better than any guess;
// a page (a host's or web server's own, markup that is for no one to read) gets the status's
// likely cause where it has one. Empty below 400, where no status is to blame.
std::string StatusReason(long status, const std::string& body);
