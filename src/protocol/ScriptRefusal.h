#pragma once

#include <optional>
#include <string>
#include <string_view>

// What one of the scripts' refusals on the server's side means to the owner: what is wrong,
// and the one thing to do about it.
struct RefusalWords {
    std::string wrong;
    std::string remedy;
};

// The words for the scripts' refusal `line` (such as "BROKEN SETTINGS", or "DATABASE ERROR"
// with a SQLSTATE); nullopt for any other text.
std::optional<RefusalWords> ScriptRefusalWords(std::string_view line);

// What the owner is told, on a line after the usual message, of a failed request whose reply
// was one of the scripts' refusals: the refusal as the server said it, what it means and what
// to do; empty for any other reply.
std::string ScriptRefusalReason(long status, const std::string& body);
