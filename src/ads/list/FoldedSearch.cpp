#include "FoldedSearch.h"

#include <QChar>
#include <algorithm>
#include <unordered_map>

namespace {

// Stands for a byte that begins no UTF-8 character: equal to no character.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

char32_t Folded(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return c == kNoCharacter ? c : QChar::toCaseFolded(c);
}

// The character that begins at `pos` and moves `pos` past it; an overlong form, a surrogate or
// a byte that begins no character is kNoCharacter and moves one byte.
char32_t Decoded(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || pos + length > text.size()) {
        ++pos;
        return kNoCharacter;
    }
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return kNoCharacter;
        }
        c = c << 6 | (byte(pos + i) & 0x3F);
    }
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return kNoCharacter;
    }
    pos += length;
    return c;
}

// The character that ends at `pos`, and moves `pos` to its start; bytes before `pos` that end
// no whole character are kNoCharacter, moving one byte.
char32_t DecodedBefore(std::string_view text, std::size_t& pos) {
    std::size_t start = pos - 1;
    while (start > 0 && pos - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    std::size_t end = start;
    const char32_t c = Decoded(text, end);
    if (end != pos) {
        --pos;
        return kNoCharacter;
    }
    pos = start;
    return c;
}

// How common a character is in ads' texts and addresses: the bytes most common first, as a
// letter of either case; a character not listed is rarer than every one listed.
std::size_t Rarity(char32_t c) {
    static constexpr std::string_view kCommonFirst = " etaoinsrhldcupmf/.gwybv:0k12-_3x594678,jqz";
    const std::size_t rank =
        c < 0x80 ? kCommonFirst.find(static_cast<char>(c)) : std::string_view::npos;
    return rank == std::string_view::npos ? kCommonFirst.size() : rank;
}

std::string Encoded(char32_t c) {
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | c >> 6);
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | c >> 12);
        bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | c >> 18);
        bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

// For each folded character, the other characters that fold to it; made once, in a few
// milliseconds, from the whole of Unicode.
const std::unordered_map<char32_t, std::vector<char32_t>>& OtherForms() {
    static const auto forms = [] {
        std::unordered_map<char32_t, std::vector<char32_t>> made;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c == 0xD800) c = 0xE000;
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c) made[folded].push_back(c);
        }
        return made;
    }();
    return forms;
}

}  // namespace

FoldedSearch::FoldedSearch(std::string_view needle) {
    for (std::size_t pos = 0; pos < needle.size();) folded_.push_back(Folded(Decoded(needle, pos)));
    // A needle that is no UTF-8 matches nothing; it stays a needle all the same.
    if (folded_.empty() || std::ranges::find(folded_, kNoCharacter) != folded_.end()) return;
    // The rarest character is looked for, so that the fewest places are compared further.
    for (std::size_t i = 1; i < folded_.size(); ++i)
        if (Rarity(folded_[i]) > Rarity(folded_[anchor_])) anchor_ = i;
    anchorForms_.push_back(Encoded(folded_[anchor_]));
    const auto& others = OtherForms();
    if (const auto found = others.find(folded_[anchor_]); found != others.end())
        for (const char32_t other : found->second) anchorForms_.push_back(Encoded(other));
}

bool FoldedSearch::Around(std::string_view text, std::size_t anchor, std::size_t after,
                          Match& match) const {
    std::size_t end = after;
    for (std::size_t i = anchor_ + 1; i < folded_.size(); ++i)
        if (end >= text.size() || Folded(Decoded(text, end)) != folded_[i]) return false;
    std::size_t begin = anchor;
    for (std::size_t i = anchor_; i-- > 0;)
        if (begin == 0 || Folded(DecodedBefore(text, begin)) != folded_[i]) return false;
    match = {begin, end};
    return true;
}

FoldedSearch::Scanner::Scanner(const FoldedSearch& search, std::string_view text)
    : search_(search), text_(text), next_(search.anchorForms_.size(), 0) {
    for (std::size_t i = 0; i < next_.size(); ++i) next_[i] = text_.find(search_.anchorForms_[i]);
}

FoldedSearch::Match FoldedSearch::Scanner::Next(std::size_t from) {
    // A match that begins at `from` or later has its anchor there or later too.
    for (std::size_t at = from;;) {
        std::size_t anchor = std::string_view::npos;
        std::size_t form = 0;
        for (std::size_t i = 0; i < next_.size(); ++i) {
            if (next_[i] < at) next_[i] = text_.find(search_.anchorForms_[i], at);
            if (next_[i] < anchor) {
                anchor = next_[i];
                form = i;
            }
        }
        if (anchor == std::string_view::npos) return {text_.size(), text_.size()};
        Match match{};
        if (search_.Around(text_, anchor, anchor + search_.anchorForms_[form].size(), match) &&
            match.begin >= from)
            return match;
        at = anchor + 1;
    }
}
