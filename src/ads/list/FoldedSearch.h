#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Finds a text in UTF-8 bytes with letters in either case alike: each character is compared
// by its simple case folding, one character for one ("ÉTÉ" finds "été", "K" the Kelvin sign).
// Bytes that are no UTF-8 match nothing, and a needle holding such bytes matches nowhere.
//
// It looks for the needle's rarest character (by how common each is in ads) in each of its
// forms (such as "k", "K" and the Kelvin sign) with the C library's fast byte search, and only
// there compares the rest, before and after it, so a search through a list of hundreds of
// megabytes costs little more than a plain scan of it.
class FoldedSearch {
  public:
    explicit FoldedSearch(std::string_view needle);

    bool Empty() const { return folded_.empty(); }
    // False for a needle that is no UTF-8, which matches nowhere.
    bool Valid() const { return !anchorForms_.empty(); }

    struct Match {
        std::size_t begin;
        std::size_t end;
    };

    // The matches in one text, from its start to its end.
    class Scanner {
      public:
        // The first match that begins at or after `from`, which never goes back from one call
        // to the next; begin is the text's size when there is none.
        Match Next(std::size_t from);

      private:
        friend class FoldedSearch;
        Scanner(const FoldedSearch& search, std::string_view text);

        const FoldedSearch& search_;
        std::string_view text_;
        // Where each of the first character's forms is next found, from the latest `from`.
        std::vector<std::size_t> next_;
    };

    // The needle must not be empty.
    Scanner Over(std::string_view text) const { return Scanner(*this, text); }

  private:
    // Whether the needle's characters before its anchor end at `anchor` and those after it
    // follow from `after`; `match` is then the whole match.
    bool Around(std::string_view text, std::size_t anchor, std::size_t after, Match& match) const;

    std::vector<char32_t> folded_;
    // The character looked for, and the UTF-8 bytes of every character that folds to it.
    std::size_t anchor_ = 0;
    std::vector<std::string> anchorForms_;
};
