/*
 * Checks that SafeHtml turns hostile HTML into a copy that Qt's text layout handles quickly while
 * keeping its visible text. Inputs are built by repeating and nesting tag strings. Results are
 * judged by counting substrings against the kMaxTableDepth, kMaxHtmlDepth and kMaxHtmlBytes
 * limits, by timing and measuring a real layout, and by the exact expected output for single tags.
 * An ordinary page must come back unchanged, so the guard may alter only what breaks its limits or
 * its rules for attributes.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTextBrowser>
#include <QTextDocument>
#include <functional>

#include "SafeHtml.h"

namespace {

// Concatenates the piece the given number of times; zero or fewer gives an empty string.
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// For example Nested("<b>", "</b>", 2) gives "<b><b>x</b></b>".
std::string Nested(const std::string& open, const std::string& close, int depth,
                   const std::string& inner = "x") {
    return Repeat(open, depth) + inner + Repeat(close, depth);
}

// Counts overlapping matches, since each search resumes one byte after the last hit: Count("aaa",
// "aa") is 2.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// What a hostile news server or brand may send: each must lay out quickly once guarded, and
// keep its text.
TEST(SafeHtml, HostileDocumentsLayOutQuicklyAndKeepTheirText) {
    // An empty check means the case is judged only by the loop's timing, size and text
    // expectations.
    const struct {
        const char* name;
        std::string html;
        std::function<void(const std::string&)> check;
    } cases[] = {
        {"tables 4000 deep", Nested("<table><tr><td>", "</td></tr></table>", 4000, "deep"),
         [](const std::string& safe) {
             // Opening and closing tags are both capped at the limit, so the cut document stays
             // balanced.
             EXPECT_EQ(Count(safe, "<table>"), kMaxTableDepth);
             EXPECT_EQ(Count(safe, "</table>"), kMaxTableDepth);
         }},
        {"tables 25 deep", Nested("<table><tr><td>", "</td></tr></table>", 25, "deep"), {}},
        {"divs 100000 deep", Nested("<div>", "</div>", 100000, "deep"),
         [](const std::string& safe) { EXPECT_EQ(Count(safe, "<div>"), kMaxHtmlDepth); }},
        {"unclosed", Repeat("<div><table><tr><td><ul><li><b>", 20000) + "deep", {}},
        {"stray end tags", Repeat("<span>", 30000) + Repeat("</div>", 30000) + "deep", {}},
        {"10 MB in one word", "<p>deep " + std::string(10 << 20, 'a') + "</p>",
         [](const std::string& safe) {
             // The 10 MB word is cut to about kMaxHtmlBytes, never more than 100 bytes below it
             // and only a small margin above it, and a notice stands for the rest.
             EXPECT_LE(safe.size(), kMaxHtmlBytes + kMaxHtmlBytes / 300 + 100);
             EXPECT_GT(safe.size(), kMaxHtmlBytes - 100) << "the text is cut, not dropped";
             EXPECT_NE(safe.find("more bytes of this text are not shown"), std::string::npos);
         }},
        {"an entity split by no break",
         "<p>" + std::string(999, 'a') + "&amp;&" + std::string(2000, 'b') + " deep</p>",
         [](const std::string& safe) {
             // The guard puts that byte sequence into the run of 3000 letters exactly three times,
             // yet the entity &amp; survives whole and is not split by it.
             EXPECT_NE(safe.find("&amp;"), std::string::npos);
             EXPECT_EQ(Count(safe, "\xE2\x80\x8B"), 3u);
         }},
        {"NUL bytes", std::string("<b>de\0e\0p</b>", 13),
         [](const std::string& safe) { EXPECT_EQ(safe, "<b>deep</b>"); }},
        {"quotes and comments",
         "<a href=\"x>y\" name='<table>'>d</a><!-- <table> -->e<3 <p class=x/>ep</p>",
         [](const std::string& safe) {
             // A quoted '>' stays inside its value, single quotes become double, every '<' outside
             // a tag is escaped, and class and the self-closing slash are dropped.
             EXPECT_EQ(safe,
                       "<a href=\"x>y\" name=\"&lt;table>\">d</a><!-- &lt;table> -->e&lt;3 "
                       "<p>ep</p>");
         }},
        // A view may read an unclosed quote as running on to the end; the guard counts the
        // tables either way, and hides nothing it does not count.
        {"unclosed quotes", Nested("<table><tr><td title=\"x>", "</td></tr></table>", 500, "deep"),
         [](const std::string& safe) { EXPECT_EQ(Count(safe, "<table>"), kMaxTableDepth); }},
        {"a quote in a name",
         "<ta\"le>" + Nested("<table><tr><td>", "</td></tr></table>", 500, "deep"),
         [](const std::string& safe) { EXPECT_EQ(Count(safe, "<table>"), kMaxTableDepth); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock covers the guard, setHtml and the layout, any of which a hostile document
        // could slow.
        QElapsedTimer clock;
        clock.start();
        const std::string safe = SafeHtml(c.html);
        QTextBrowser view;
        view.resize(600, 400);
        view.setHtml(QString::fromUtf8(safe.data(), static_cast<qsizetype>(safe.size())));
        view.document()->setTextWidth(580);
        // Asking the document for its size forces the layout at the width just set.
        const QSizeF size = view.document()->size();
        EXPECT_LT(clock.elapsed(), 2000) << "a guard against hangs; the benchmark gives figures";
        EXPECT_GT(size.height(), 0);
        // The quotes-and-comments case splits its text into "d", "e<3" and "ep", so it is found by
        // "e<3" instead.
        EXPECT_TRUE(view.toPlainText().contains("deep") || view.toPlainText().contains("e<3"))
            << "the text itself stays";
        if (c.check) c.check(safe);
    }
}

// Small documents whose attributes ask Qt's layout for minutes or gigabytes unguarded: 8 KB of
// 2000-pixel fonts, 100 KB of cells a million columns wide. Guarded, the attributes are gone or
// bounded and the document lays out to a page of ordinary size.
TEST(SafeHtml, AttributesThatAskForHugeLayoutsAreDroppedOrBounded) {
    // kept is a substring the guard must leave exactly count times; most bounds the laid-out width
    // and height.
    const struct {
        const char* name;
        std::string html;
        std::string kept;
        std::size_t count;
        QSizeF most;
    } cases[] = {
        {"huge fonts",
         Repeat("<span style=\"font-size:2000px\">deep </span>", 200),
         "<span>",
         200,
         {600, 2000}},
        // 500 rows of 5 cells: 4 cells of 16 columns fill a row's 64, the fifth keeps its text.
        {"huge spans",
         "<table>" +
             Repeat("<tr>" + Repeat("<td colspan=1000000 rowspan=99>deep</td>", 5) + "</tr>", 500),
         "<td colspan=\"16\">",
         2000,
         {20000, 100000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string safe = SafeHtml(c.html);
        // For huge fonts each span loses its style and is left bare; for huge spans the count is
        // 500 rows times the four cells bounded to 16 columns.
        EXPECT_EQ(Count(safe, c.kept), c.count);
        EXPECT_EQ(Count(safe, "deep"), Count(c.html, "deep")) << "the text itself stays";
        QTextDocument document;
        document.setHtml(QString::fromUtf8(safe.data(), static_cast<qsizetype>(safe.size())));
        document.setTextWidth(580);
        const QSizeF size = document.size();
        EXPECT_LE(size.width(), c.most.width());
        EXPECT_LE(size.height(), c.most.height());
    }
}

// A page within every limit, with nested tables, entities, an aligned paragraph, a link with a
// query and unclosed list items, comes back byte for byte.
TEST(SafeHtml, AnOrdinaryPageKeepsItsTextAndLinks) {
    const std::string page =
        "<html><body><h1>News</h1>"
        "<table border=\"1\"><tr><td><table><tr><td>two deep</td></tr></table></td></tr></table>"
        "<p align=\"center\">A &amp; B<br>next <a href=\"https://a.example/?x=1&amp;y=2\">"
        "link</a></p><ul type=\"square\"><li>one<li>two</ul></body></html>";
    EXPECT_EQ(SafeHtml(page), page);
}

// What the guard keeps of each start tag, and how.
TEST(SafeHtml, StartTagsKeepOnlyAttributesThatLoadNothingAndAskForNoHugeSize) {
    const struct {
        std::string html;
        std::string safe;
    } cases[] = {
        {"<img src=/dev/zero alt=\"a <b>cat</b> &amp; co\">", "a &lt;b>cat&lt;/b> &amp; co"},
        {"<img src=/dev/zero>", ""},
        {"<p style=\"font-size:2000px\" class=big id=p1>x", "<p id=\"p1\">x"},
        {"<style>p { font-size: 2000px }</style>x<script>if (a) b();</script>y", "xy"},
        {"<link rel=stylesheet href=/etc/passwd><base href=file:///>x", "x"},
        {"<table><tr><td colspan=0 rowspan=2 width=99999 height=9 nowrap>",
         "<table><tr><td colspan=\"1\" nowrap>"},
        {"<table border=999 cellpadding=7 cellspacing=x background=/dev/zero>",
         "<table border=\"16\" cellpadding=\"7\">"},
        {"<font size=7 color=red face='A \"B\"'>",
         "<font size=\"7\" color=\"red\" face=\"A &quot;B&quot;\">"},
        {"<font size=+4><font size=-1><font size=2000><font size=+9>",
         "<font size=\"+4\"><font size=\"-1\"><font><font>"},
        {"<span size=3 title=\"&lt;img src=/dev/zero&gt;\">", "<span>"},
        {"<BR/><Div ALIGN=Right />", "<br><div align=\"Right\">"},
    };
    // Among the rules shown: an image becomes its escaped alt text or nothing, style, class,
    // script and loading attributes go, colspan 0 becomes 1, border 999 is capped at 16, bad sizes
    // are dropped, and names are lowercased while values keep their case.
    for (const auto& c : cases) EXPECT_EQ(SafeHtml(c.html), c.safe) << c.html;
}

}  // namespace
