#pragma once

#include <string>
#include <variant>

// A fetched ad as the editor shows it: the id without its quotes, the five texts, and
// whether it is active.
struct FetchedAd {
    std::string id, title, subtitle, url, content, picture;
    bool active = false;
};

// Why a fetched record opens no editor: more than nine pieces (a field holds a comma, so the
// fields cannot be told apart) or fewer (the reply lacks fields).
enum class UnreadableAd { ExtraPieces, MissingPieces };

// The fetch reply's record cut into its fields; only a record of exactly nine pieces can be
// edited.
std::variant<FetchedAd, UnreadableAd> ReadFetchedAd(const std::string& record);
