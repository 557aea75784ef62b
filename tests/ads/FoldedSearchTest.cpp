#include <gtest/gtest.h>

#include "FoldedSearch.h"

namespace {

// Every match of `needle` in `text`, each as "begin-end", the search going on after each.
std::string Matches(const std::string& needle, const std::string& text) {
    const FoldedSearch search(needle);
    FoldedSearch::Scanner scanner = search.Over(text);
    std::string found;
    for (std::size_t from = 0;;) {
        const FoldedSearch::Match match = scanner.Next(from);
        if (match.begin >= text.size()) return found;
        found += (found.empty() ? "" : " ") + std::to_string(match.begin) + "-" +
                 std::to_string(match.end);
        from = match.begin + 1;
    }
}

TEST(FoldedSearch, FindsEveryCaseOfTheNeedleAndNothingElse) {
    const struct {
        const char* needle;
        const char* text;
        const char* matches;
    } cases[] = {
        {"ab", "xAbyaBzab", "1-3 4-6 7-9"},
        {"AB", "ab", "0-2"},
        {"aa", "aaa", "0-2 1-3"},
        {"b", "", ""},
        {"abc", "ab", ""},
        {"été", "L'ÉTÉ", "2-7"},
        {"k", "\u212A k K", "0-3 4-5 6-7"},  // the Kelvin sign folds to k
        {"\u212A", "k", "0-1"},
        {"ß", "SS ß ẞ", "3-5 6-9"},     // one character for one: "SS" is two
        {"\xCE\xA3", "σς", "0-2 2-4"},  // capital sigma, small sigma and final sigma
        {"a",
         "\xFF"
         "a\xC3",
         "1-2"},                   // bytes that are no UTF-8 are skipped
        {"\xC3", "\xC3\xC3", ""},  // a needle that is no UTF-8 matches nowhere
        {"1,2", "1,2", "0-3"},
        {"kÉk", "\u212AéK kék", "0-6 7-11"},  // characters of other lengths before the rarest
        {"xé", "\x80\xA9é", ""},              // a byte that ends no character before it
    };
    for (const auto& c : cases) EXPECT_EQ(Matches(c.needle, c.text), c.matches) << c.needle;
}

}  // namespace
