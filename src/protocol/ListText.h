#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Protocol.h"

// The list text of a reply: the reply up to its first zero byte, with every "^OK" removed,
// then every `","` made a single comma. The "^" that remain count as line breaks, which cuts
// the lines exactly as a CR LF in their place would.
//
// Its bytes lie in memory mapped for them alone, which grows without its bytes ever being
// copied (the kernel moves their pages to a larger place) and goes back to the system as soon
// as the text goes: a text of hundreds of megabytes never needs room for twice its size while
// it arrives. The byte past its end is always zero.
class ListText {
  public:
    ListText() = default;
    ListText(ListText&& other) noexcept;
    ListText& operator=(ListText&& other) noexcept;
    ~ListText();

    // Throws std::bad_alloc when the system refuses the memory.
    void Append(std::string_view bytes);
    // Drops the bytes from `size` on.
    void Truncate(std::size_t size);
    std::string_view View() const { return {Data(), size_}; }
    std::size_t Size() const { return size_; }

    // The next line from `pos`, which moves past the line's break: CR LF, a lone CR, a lone
    // LF or a "^".
    std::string_view NextLine(std::size_t& pos) const;

  private:
    const char* Data() const { return data_ ? data_ : ""; }

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Makes the list text of a reply handed over in pieces, as they arrive; the pieces may be cut
// anywhere, even inside a "^OK" or a `","`.
class ListTextWriter {
  public:
    void Add(std::string_view piece);
    // The text of every piece added; the writer starts afresh.
    ListText Finish();

  private:
    void AddPart(std::string_view part);

    // The bytes not yet through the removal of "^OK", and those not yet through the joining
    // of `","`: never more than a part of a piece and the start of a match.
    std::string removing_;
    std::string joining_;
    ListText text_;
    bool ended_ = false;  // a zero byte came
};

// The pieces of one record, cut at commas: the text before a comma is a piece even when
// empty, the text after the last comma only when it is not. A record has nine pieces;
// whatever follows the ninth is never cut, so a line of millions of commas costs no more
// than a short one.
class RecordPieces {
  public:
    static constexpr std::size_t kCount = protocol::kAdFieldCount;

    explicit RecordPieces(std::string_view line);

    std::size_t Count() const { return count_; }
    // Whether more pieces follow the ninth: the record holds a comma in a field.
    bool More() const { return more_; }
    std::optional<std::string_view> operator[](std::size_t index) const {
        if (index >= count_) return std::nullopt;
        return pieces_[index];
    }

  private:
    std::array<std::string_view, kCount> pieces_;
    std::size_t count_ = 0;
    bool more_ = false;
};

// A piece with its double quotes removed and the bytes up to 0x20 trimmed at both ends.
std::string CleanedPiece(std::string_view piece);

// A signed 32-bit decimal number; anything else, or a missing piece, counts as 0.
std::int32_t CountPiece(std::optional<std::string_view> piece);
