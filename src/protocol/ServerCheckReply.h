#pragma once

#include <map>
#include <optional>
#include <string>

// The scripts' answer to the server check: one line "name=value" for each part of the site
// they tried, then "OK". A part's value is "OK", a figure, or the refusal line a script
// would answer for it.
struct ServerCheckReply {
    std::map<std::string, std::string> parts;

    // The value of the part `name`; nullopt when the scripts did not say.
    std::optional<std::string> Part(const std::string& name) const;
    // The part `name` as a whole number; nullopt when it is none.
    std::optional<long long> Number(const std::string& name) const;
};

// The reply read; nullopt when it is no check reply: no closing "OK", a line that is no
// "name=value", a name given twice, or a value longer than a part's ever is.
std::optional<ServerCheckReply> ReadServerCheckReply(const std::string& reply);
