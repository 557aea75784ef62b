#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ListReply.h"
#include "ListText.h"

namespace {

// `reply` handed over as it may arrive: whole, cut in two at `cut`, or a byte at a time
// (cut npos).
std::vector<std::string_view> Pieces(std::string_view reply, std::size_t cut) {
    if (cut != std::string_view::npos) return {reply.substr(0, cut), reply.substr(cut)};
    std::vector<std::string_view> pieces;
    for (std::size_t i = 0; i < reply.size(); ++i) pieces.push_back(reply.substr(i, 1));
    return pieces;
}

// Every way of cutting `reply` checked by `check`, which gets the pieces.
template <class Check>
void EveryCut(std::string_view reply, Check check) {
    for (std::size_t cut = 0; cut <= reply.size(); ++cut) check(Pieces(reply, cut), cut);
    check(Pieces(reply, std::string_view::npos), std::string_view::npos);
}

// Wherever a piece ends, even inside a "^OK" or a `","`, the text is that of the whole reply.
TEST(ListText, PiecesCutAnywhereMakeTheTextOfTheWholeReply) {
    const struct {
        std::string reply;
        std::string text;
    } cases[] = {
        {"\"1\",\"A\"^\"2\",\"B\"^OK", "\"1,A\"^\"2,B\""},
        {"\"a\",\"\",\"\",\"b\"", "\"a,,,b\""},
        // Taking out a "^OK" may join a `","`, and what is left of a match stays.
        {"\"x\"^OK,\"y\"", "\"x,y\""},
        {"^O^OK\",", "^O\","},
        {"OK", "OK"},
        // Nothing after a zero byte.
        {std::string("\"a\",\"b\0\",\"c\"^OK", 15), "\"a,b"},
    };
    for (const auto& c : cases) {
        EveryCut(c.reply, [&](const std::vector<std::string_view>& pieces, std::size_t cut) {
            ListTextWriter writer;
            for (std::string_view piece : pieces) writer.Add(piece);
            const ListText text = writer.Finish();
            EXPECT_EQ(text.View(), c.text) << c.reply << " cut at " << cut;
            EXPECT_EQ(text.View().data()[text.Size()], '\0');
        });
    }
}

// A reply is a list only with its closing "OK", blanks after it left out of the text, and
// without a zero byte; markup first is a web page.
TEST(ListText, AReplyIsAListOnlyWithItsClosingOk) {
    const struct {
        std::string reply;
        bool list;
        std::string text;
        bool page;
    } cases[] = {
        {"\"1\",\"A\"^OK \r\n", true, "\"1,A\"", false},
        {"OK\n", true, "OK", false},
        {"\"1\",\"A\"^", false, "", false},
        {" OK", false, "", false},
        {"NOT OK", false, "", false},
        {"\"1\"^OK trailing", false, "", false},
        {"\r\n<html>\"1\"^OK</html>", false, "", true},
        {"\r\n<p>\"1\"^OK", true, "\r\n<p>\"1\"", true},
        {std::string("\"1\"^\0^OK", 8), false, "", false},
    };
    for (const auto& c : cases) {
        EveryCut(c.reply, [&](const std::vector<std::string_view>& pieces, std::size_t cut) {
            ListReplyReader reader;
            for (std::string_view piece : pieces) reader.Add(piece);
            EXPECT_EQ(reader.WebPage(), c.page) << c.reply << " cut at " << cut;
            const std::optional<ListText> text = reader.Finish();
            ASSERT_EQ(text.has_value(), c.list) << c.reply << " cut at " << cut;
            EXPECT_EQ(text ? text->View() : "", c.text) << c.reply << " cut at " << cut;
        });
    }
}

// A text larger than its first room grows with every byte in place.
TEST(ListText, AGrowingTextKeepsEveryByte) {
    std::string reply;
    for (int i = 0; reply.size() < (1u << 20); ++i) reply += "\"" + std::to_string(i) + "\",\"T\"^";
    ListTextWriter writer;
    for (std::size_t at = 0; at < reply.size(); at += 1000) writer.Add(reply.substr(at, 1000));
    ListText moved;
    moved = writer.Finish();
    std::size_t pos = 0;
    int lines = 0;
    for (; pos < moved.Size(); ++lines) {
        const std::string_view line = moved.NextLine(pos);
        ASSERT_EQ(line, "\"" + std::to_string(lines) + ",T\"") << lines;
    }
    EXPECT_EQ(pos, moved.Size());
}

}  // namespace
