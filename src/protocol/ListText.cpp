#include "ListText.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "Ascii.h"
#include "ReplaceAll.h"
#include "WholeNumber.h"
#include "ZeroedPages.h"

namespace {

// The most bytes a piece is worked on at once, so that the writer's own room stays small
// however large a piece is handed over.
constexpr std::size_t kPartBytes = std::size_t{1} << 16;
constexpr std::size_t kFirstCapacity = std::size_t{1} << 16;

constexpr std::string_view kOkMark = "^OK";
constexpr std::string_view kQuotedComma = "\",\"";

// Replaces every non-overlapping `pattern` (first match wins, left to right) by
// `replacement`, in place, and returns how many bytes at the end could still begin a match
// with the bytes that follow: those are left as they are, for the next piece. `replacement`
// is never longer than `pattern`, so the text written never reaches the text still to be
// read; the text between matches moves in whole runs.
std::size_t ReplaceInPlace(std::string& text, std::string_view pattern,
                           std::string_view replacement) {
    const std::string_view view(text);
    size_t write = 0;
    size_t read = 0;
    for (size_t match = view.find(pattern); match != std::string_view::npos;
         match = view.find(pattern, read)) {
        if (write != read) std::memmove(text.data() + write, text.data() + read, match - read);
        write += match - read;
        std::memcpy(text.data() + write, replacement.data(), replacement.size());
        write += replacement.size();
        read = match + pattern.size();
    }
    if (write != read) std::memmove(text.data() + write, text.data() + read, text.size() - read);
    text.resize(write + text.size() - read);
    const std::size_t unmatched = text.size() - write;
    for (std::size_t held = std::min(unmatched, pattern.size() - 1); held > 0; --held)
        if (pattern.starts_with(std::string_view(text).substr(text.size() - held))) return held;
    return 0;
}

}  // namespace

ListText::ListText(ListText&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ListText& ListText::operator=(ListText&& other) noexcept {
    if (this != &other) {
        ListText gone(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

ListText::~ListText() {
    if (data_) FreeZeroedPages(data_, capacity_);
}

void ListText::Append(std::string_view bytes) {
    // Always a byte of room past the end: a fresh mapping is all zeros.
    if (size_ + bytes.size() >= capacity_) {
        std::size_t capacity = std::max(capacity_, kFirstCapacity);
        while (capacity <= size_ + bytes.size()) capacity *= 2;
        char* grown = GrowZeroedPages(data_, capacity_, capacity);
        if (!grown) throw std::bad_alloc();
        data_ = grown;
        capacity_ = capacity;
    }
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

void ListText::Truncate(std::size_t size) {
    if (size >= size_) return;
    std::memset(data_ + size, 0, size_ - size);
    size_ = size;
}

std::string_view ListText::NextLine(std::size_t& pos) const {
    // strcspn stops at the zero byte past the end too; it scans many bytes at a time.
    const std::string_view line(Data() + pos, std::strcspn(Data() + pos, "\r\n^"));
    pos += line.size();
    if (pos < size_)
        pos += (data_[pos] == '\r' && pos + 1 < size_ && data_[pos + 1] == '\n') ? 2 : 1;
    return line;
}

void ListTextWriter::Add(std::string_view piece) {
    for (std::size_t at = 0; at < piece.size() && !ended_; at += kPartBytes)
        AddPart(piece.substr(at, kPartBytes));
}

void ListTextWriter::AddPart(std::string_view part) {
    const std::size_t zero = part.find('\0');
    ended_ = zero != std::string_view::npos;
    removing_.append(part.substr(0, zero));
    // Neither a "^" nor a CR LF in its place can be part of `","`, so the matches are the
    // same whichever of the two stands there. After a zero byte nothing follows: whatever
    // was held back goes through as it is.
    const std::size_t unfinished = ReplaceInPlace(removing_, kOkMark, "");
    const std::size_t removed = removing_.size() - (ended_ ? 0 : unfinished);
    joining_.append(removing_, 0, removed);
    removing_.erase(0, removed);
    const std::size_t held = ReplaceInPlace(joining_, kQuotedComma, ",");
    const std::size_t through = joining_.size() - (ended_ ? 0 : held);
    text_.Append(std::string_view(joining_).substr(0, through));
    joining_.erase(0, through);
}

ListText ListTextWriter::Finish() {
    if (!ended_) AddPart(std::string_view("\0", 1));
    removing_.clear();
    joining_.clear();
    ended_ = false;
    return std::move(text_);
}

RecordPieces::RecordPieces(std::string_view line) {
    size_t start = 0;
    while (count_ < kCount) {
        const size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            if (start < line.size()) pieces_[count_++] = line.substr(start);
            return;
        }
        pieces_[count_++] = line.substr(start, comma - start);
        start = comma + 1;
    }
    more_ = start < line.size();
}

std::string CleanedPiece(std::string_view piece) {
    return std::string(Trimmed(ReplaceAll(piece, "\"", ""), IsBlankOrControl));
}

std::int32_t CountPiece(std::optional<std::string_view> piece) {
    if (!piece) return 0;
    return ParseInt32(*piece).value_or(0);
}
