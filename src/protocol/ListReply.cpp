#include "ListReply.h"

#include <algorithm>

#include "Ascii.h"
#include "Protocol.h"

namespace {

const std::string kEnd = std::string("^") + protocol::kOk;

// The last bytes of `before` followed by `piece`, as many as kEnd has.
std::string Tail(const std::string& before, std::string_view piece) {
    std::string tail = before;
    tail += piece.substr(piece.size() - std::min(piece.size(), kEnd.size()));
    return tail.substr(tail.size() - std::min(tail.size(), kEnd.size()));
}

}  // namespace

void ListReplyReader::Add(std::string_view piece) {
    if (first_ == 0) {
        const auto shown = std::find_if_not(piece.begin(), piece.end(), IsBlankOrControl);
        if (shown != piece.end()) first_ = *shown;
    }
    zero_ = zero_ || piece.find('\0') != std::string_view::npos;
    const std::size_t shown = piece.find_last_not_of(" \t\r\n");
    if (shown != std::string_view::npos) {
        lastShown_ = Tail(last_, piece.substr(0, shown + 1));
        end_ = size_ + shown + 1;
    }
    last_ = Tail(last_, piece);
    size_ += piece.size();
    writer_.Add(piece);
}

std::optional<ListText> ListReplyReader::Finish() {
    const bool empty = end_ == 2 && lastShown_ == protocol::kOk;
    if (zero_ || !(empty || lastShown_ == kEnd)) return std::nullopt;
    ListText text = writer_.Finish();
    // None of the trailing blanks and line breaks is part of a "^OK" or a `","`: they end the
    // text as they ended the reply.
    text.Truncate(text.Size() - (size_ - end_));
    return text;
}
