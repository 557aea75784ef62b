#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ListText.h"

// A list reply read as it arrives, into its list text. A list reply ends with "OK": alone
// when the server holds no ads, otherwise right after the last record's "^"; blanks and line
// breaks may follow. Anything else, such as a host's or proxy's error page that merely
// contains "OK", is no list. A zero byte would hide every record after it, so a reply
// holding one is no list either.
class ListReplyReader {
  public:
    void Add(std::string_view piece);
    // The text of the list, without the blanks and line breaks after its "OK"; nullopt when
    // the reply is no list.
    std::optional<ListText> Finish();
    // Whether the reply is a web page: markup comes from something other than the scripts.
    bool WebPage() const { return first_ == '<'; }

  private:
    ListTextWriter writer_;
    std::size_t size_ = 0;
    // Where the reply's blanks and line breaks at its end begin, as far as it has come.
    std::size_t end_ = 0;
    // The last bytes before `end_`, and the last bytes of all, as many as "^OK" has.
    std::string last_;
    std::string lastShown_;
    bool zero_ = false;
    char first_ = 0;  // the first byte that is no blank or control byte
};
