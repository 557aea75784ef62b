/*
 * Checks how FillAdList turns a reply into AdListModel rows and what each cell shows: the rate and
 * how it is formatted, which records get an id, and how header clicks, the filter and status
 * changes reorder or hide rows. The fixture attaches the model to an AdListView in SetUp. It
 * restores the default locale in TearDown, because some tests switch it to format numbers. A
 * record is split at commas into pieces, and its first piece is the hidden id. A record that is
 * too short, or cut by a break or a zero byte, leaves a row without an id and makes FillAdList
 * return false.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTest>
#include <algorithm>

#include "AdList.h"
#include "AdListView.h"
#include "Text.h"

namespace {

// A well-formed reply record: each value in double quotes, joined by commas.
std::string Record(const std::vector<std::string>& values) {
    std::string record;
    for (const std::string& value : values)
        record += (record.empty() ? "\"" : ",\"") + value + "\"";
    return record;
}

// A complete nine-piece record: id, title "Title <id>", four fixed texts, impressions, clicks and
// the enable flag, which defaults to 1 for Active.
std::string Ad(const std::string& id, const std::string& impressions, const std::string& clicks,
               const std::string& enable = "1") {
    return Record(
        {id, "Title " + id, "Sub", "http://u/", "Text", "p.gif", impressions, clicks, enable});
}

class AdListTest : public ::testing::Test {
  protected:
    void SetUp() override { SetUpAdListView(view, list); }
    // savedLocale was the default when the fixture was built, so a test that changes the default
    // cannot leak into the next.
    void TearDown() override { QLocale::setDefault(savedLocale); }

    std::string Text(int row, int column) {
        return FromQ(list.index(row, column).data().toString());
    }
    std::vector<std::string> RowTexts(int row) {
        std::vector<std::string> texts;
        for (int column = 0; column < kAdListColumns; ++column) texts.push_back(Text(row, column));
        return texts;
    }
    // Loads a single ad and returns its rate cell; the fill must succeed.
    std::string Rate(const std::string& impressions, const std::string& clicks) {
        EXPECT_TRUE(FillAdList(list, Ad("1", impressions, clicks) + "^OK"));
        return Text(0, kColumnRate);
    }

    QLocale savedLocale;
    AdListModel list;
    AdListView view;
};

TEST_F(AdListTest, ViewHasTheNineColumnsAndSingleRowSelection) {
    const std::vector<std::pair<QString, int>> columns = {
        {"Ad Title", 150},    {"Subtitle", 150}, {"URL", 150},
        {"Content", 150},     {"Picture", 100},  {"Rate Clicks", 80},
        {"Impressions", 110}, {"Clicks", 70},    {"Status", 90}};
    ASSERT_EQ(list.columnCount(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(list.headerData(i, Qt::Horizontal, Qt::DisplayRole),
                  columns[static_cast<size_t>(i)].first);
        EXPECT_EQ(view.columnWidth(i), columns[static_cast<size_t>(i)].second);
    }
    EXPECT_TRUE(view.verticalHeader()->isHidden());
    // Each row holds a line of text and a check box, in whatever font the view has.
    for (const int points : {9, 16}) {
        QFont font = view.font();
        font.setPointSize(points);
        view.setFont(font);
        const int row = view.verticalHeader()->defaultSectionSize();
        EXPECT_GE(row, QFontMetrics(font).height()) << points;
        EXPECT_GE(row, view.style()->pixelMetric(QStyle::PM_IndicatorHeight)) << points;
    }
    // The view's own sorting is off; header clicks still reorder the rows, as the header test
    // below shows.
    EXPECT_FALSE(view.isSortingEnabled());
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(AdListTest, TwoRecordsGiveTwoUncheckedRowsInReplyOrder) {
    // Ids 31 then 7 stay in reply order. Ad 31's rate is 5 / 200 * 100 = 2.50%. Ad 7 has no
    // impressions, so its rate is a bare 0, and its flag 0 reads No Active.
    ASSERT_TRUE(FillAdList(list, Ad("31", "200", "5") + "^" + Ad("7", "0", "0", "0") + "^OK"));
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"Title 31", "Sub", "http://u/", "Text",
                                                     "p.gif", "2.50%", "200", "5", "Active"}));
    EXPECT_EQ(RowTexts(1), (std::vector<std::string>{"Title 7", "Sub", "http://u/", "Text", "p.gif",
                                                     "0", "0", "0", "No Active"}));
    EXPECT_EQ(list.HiddenId(0), "31");
    EXPECT_EQ(list.HiddenId(1), "7");
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(list.HasHiddenId(i));
        EXPECT_EQ(list.index(i, kColumnTitle).data(Qt::CheckStateRole), Qt::Unchecked);
    }
    // Loading selects no row.
    EXPECT_TRUE(view.selectionModel()->selectedRows().isEmpty());
}

TEST_F(AdListTest, RateIsClicksPerHundredImpressionsWithTwoDecimals) {
    // 1 click over 3 impressions is 33.333..., shown as 33.33%. A leading + is accepted, and
    // negative clicks give a negative rate.
    EXPECT_EQ(Rate("200", "5"), "2.50%");
    EXPECT_EQ(Rate("3", "1"), "33.33%");
    EXPECT_EQ(Rate("1", "3"), "300.00%");
    EXPECT_EQ(Rate("10", "0"), "0.00%");
    EXPECT_EQ(Rate("8", "1"), "12.50%");
    EXPECT_EQ(Rate("1", "123456"), "12345600.00%");  // no group separators
    EXPECT_EQ(Rate("+4", "1"), "25.00%");
    EXPECT_EQ(Rate("4", "-1"), "-25.00%");
}

TEST_F(AdListTest, RateIsZeroWithoutImpressions) {
    // Impressions that are not a whole number above zero within int range give 0: empty, letters,
    // a sign alone or doubled, a negative, a leading blank, hex, or 2147483648, one past INT_MAX.
    for (const std::string impressions :
         {"0", "", "abc", "-5", "12x", " 3", "2147483648", "+", "+-3", "0x10"})
        EXPECT_EQ(Rate(impressions, "5"), "0") << impressions;
    // Clicks that are no number count as none.
    EXPECT_EQ(Rate("10", "many"), "0.00%");
    // Both at INT_MAX still give 100.00%, so the largest accepted values do not overflow.
    EXPECT_EQ(Rate("2147483647", "2147483647"), "100.00%");
}

TEST_F(AdListTest, RateUsesTheUsersDecimalSeparator) {
    // A German default locale makes the comma the decimal separator, still with no group
    // separators.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Rate("200", "5"), "2,50%");
    EXPECT_EQ(Rate("1", "123456"), "12345600,00%");
}

TEST_F(AdListTest, StatusAndIdLoseQuotesAndBlanks) {
    // Quotes are optional, and blanks or a tab inside them are dropped from the id and the status.
    // A 1 followed by a stray quote still reads Active; 11 and 0 read No Active.
    const std::string reply =
        "\" 12 \",A,B,C,D,E,1,1, 1 \"^"  // blanks inside the quotes
        "\"\t13\",A,B,C,D,E,1,1,\"1\"\"^"
        "14,A,B,C,D,E,1,1,11^"
        "15,A,B,C,D,E,1,1,0^OK";
    ASSERT_TRUE(FillAdList(list, reply));
    ASSERT_EQ(list.rowCount(), 4);
    const std::vector<std::pair<std::string, QString>> expected = {
        {"12", "Active"}, {"13", "Active"}, {"14", "No Active"}, {"15", "No Active"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.HiddenId(i), expected[static_cast<size_t>(i)].first);
        EXPECT_EQ(list.index(i, kColumnStatus).data(), expected[static_cast<size_t>(i)].second);
    }
}

TEST_F(AdListTest, OkAloneEmptiesTheList) {
    ASSERT_TRUE(FillAdList(list, Ad("1", "1", "1") + "^OK"));
    ASSERT_EQ(list.rowCount(), 1);
    // OK alone is a successful, empty reply.
    EXPECT_TRUE(FillAdList(list, "OK"));
    EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(AdListTest, CommaInATitleShiftsTheColumnsButKeepsTheId) {
    // The comma makes ten pieces, and each column takes the piece at its fixed place. Picture gets
    // Text; impressions get p.gif, which is no number, so the rate is 0; clicks get 200; the
    // status piece 5 reads No Active. The id is still piece 0, which is 9.
    ASSERT_TRUE(FillAdList(
        list,
        Record({"9", "Big, cheap", "Sub", "http://u/", "Text", "p.gif", "200", "5", "1"}) + "^OK"));
    EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"Big", " cheap", "Sub", "http://u/", "Text",
                                                     "0", "p.gif", "200", "No Active"}));
    EXPECT_EQ(list.HiddenId(0), "9");
}

TEST_F(AdListTest, LineBreakInATextLeavesAnIncompleteRowWithoutId) {
    // The line break inside the content ends the record after "first", leaving five pieces. The
    // row shows them without an id, the parse stops there, and FillAdList returns false.
    const std::string broken =
        Record({"2", "T", "S", "http://u/", "first\r\nsecond", "p.gif", "4", "1", "1"});
    EXPECT_FALSE(
        FillAdList(list, Ad("1", "4", "1") + "^" + broken + "^" + Ad("3", "4", "1") + "^OK"));
    ASSERT_EQ(list.rowCount(), 2);  // the third record is never read
    EXPECT_EQ(list.HiddenId(0), "1");
    EXPECT_EQ(RowTexts(1),
              (std::vector<std::string>{"T", "S", "http://u/", "first", "", "", "", "", ""}));
    EXPECT_FALSE(list.HasHiddenId(1));
}

TEST_F(AdListTest, RecordsOfZeroToTwentyPieces) {
    // Each round's first record holds the numbers 1 to count, then a complete ad 99 follows. Fewer
    // than nine pieces make the first row incomplete and stop the parse before ad 99.
    for (size_t count = 0; count <= 20; ++count) {
        std::string line;
        for (size_t i = 0; i < count; ++i) {
            if (i) line += ',';
            line += std::to_string(i + 1);
        }
        const bool complete = count >= 9;
        EXPECT_EQ(FillAdList(list, line + "^" + Ad("99", "1", "1") + "^OK"), complete) << count;
        ASSERT_EQ(list.rowCount(), complete ? 2 : 1) << count;
        EXPECT_EQ(list.HasHiddenId(0), complete) << count;
        // Pieces 1 to 5 fill the first five columns as far as they exist.
        for (size_t column = 0; column < 5; ++column)
            EXPECT_EQ(Text(0, static_cast<int>(column)),
                      column + 1 < count ? std::to_string(column + 2) : "")
                << count;
        // Impressions are piece 6 ("7"), clicks piece 7 ("8").
        const char* rate = count < 6 ? "" : count == 6 ? "0" : count == 7 ? "0.00%" : "114.29%";
        EXPECT_EQ(Text(0, kColumnRate), rate) << count;
    }
}

TEST_F(AdListTest, LinesEndAtAnyBreakAndEmptyLinesAreTooShort) {
    const std::string a = "1,A,B,C,D,E,1,1,1";
    // \r, \n and \r\n each end a record; four complete lines load here even without a closing OK.
    EXPECT_TRUE(FillAdList(list, a + "\r" + a + "\n" + a + "\r\n" + a + "\n"));
    EXPECT_EQ(list.rowCount(), 4);
    // The empty line between the records has too few pieces. It becomes row 2 without an id, and
    // the last line is not read.
    EXPECT_FALSE(FillAdList(list, a + "\n\n" + a));
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_FALSE(list.HasHiddenId(1));
    // A trailing break after "OK" makes "OK" a record of its own, which is too short.
    EXPECT_FALSE(FillAdList(list, "OK\r\n"));
}

TEST_F(AdListTest, BinaryAndNulBytes) {
    std::string binary;
    // Every byte value except the zero byte and the four separators; such a title loads, and the
    // row keeps its id.
    for (int c = 1; c < 256; ++c)
        if (c != ',' && c != '\r' && c != '\n' && c != '^') binary += static_cast<char>(c);
    ASSERT_TRUE(FillAdList(list, Record({"5", binary, "S", "U", "T", "P", "1", "1", "1"}) + "^OK"));
    EXPECT_EQ(list.HiddenId(0), "5");
    EXPECT_FALSE(Text(0, kColumnTitle).empty());

    // A zero byte ends the text: here inside the title of the second record.
    const std::string withNul = Ad("1", "1", "1") + "^" + Record({"2", "A"}) +
                                std::string(1, '\0') +
                                "B\",\"S\",\"U\",\"T\",\"P\",\"1\",\"1\",\"1\"^OK";
    // Cut at the zero byte, the second record keeps two pieces; it shows A followed by a quote as
    // its title and gets no id.
    EXPECT_FALSE(FillAdList(list, withNul));
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(Text(1, kColumnTitle), "A\"");
    EXPECT_FALSE(list.HasHiddenId(1));
}

TEST_F(AdListTest, TenMegabytesOfCommasMakeOneRowWithoutId) {
    // 10 MiB of commas is one record of 10485761 empty pieces. That is long enough, so the fill
    // succeeds, but the id is empty. Empty impressions give a rate of 0, and the empty status
    // reads No Active.
    EXPECT_TRUE(FillAdList(list, std::string(10 << 20, ',') + "^OK"));
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(RowTexts(0),
              (std::vector<std::string>{"", "", "", "", "", "0", "", "", "No Active"}));
    // Its id is empty: such a row is not acted on.
    EXPECT_FALSE(list.HasHiddenId(0));
}

TEST_F(AdListTest, AMillionAdsEachGetTheirOwnRow) {
    // The C locale fixes the decimal point for the rates below.
    QLocale::setDefault(QLocale::c());
    constexpr int kAds = 1000000;
    std::string reply;
    reply.reserve(size_t{kAds} * 64);
    for (int ad = 1; ad <= kAds; ++ad)
        reply += Ad(std::to_string(ad), "200", std::to_string(ad % 7), ad % 2 ? "1" : "0") + "^";
    ASSERT_TRUE(FillAdList(list, reply + "OK"));
    ASSERT_EQ(list.rowCount(), kAds);
    const struct {
        int ad;
        const char* rate;
    } cases[] = {{1, "0.50%"}, {2, "1.00%"}, {500000, "2.00%"}, {999999, "0.00%"}, {kAds, "0.50%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ad);
        const int row = c.ad - 1;
        EXPECT_EQ(list.HiddenId(row), std::to_string(c.ad));
        EXPECT_EQ(Text(row, kColumnTitle), "Title " + std::to_string(c.ad));
        EXPECT_EQ(Text(row, kColumnRate), c.rate);
        EXPECT_EQ(Text(row, kColumnStatus), c.ad % 2 ? "Active" : "No Active");
    }
    // Checking a million rows still yields every id, in row order, joined by commas.
    list.CheckAll(true);
    const std::string ids = list.CheckedIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ','), kAds - 1);
    EXPECT_TRUE(ids.ends_with(",999999,1000000"));
}

TEST_F(AdListTest, HighlightedAdIdNeedsAHighlightedRowWithAnId) {
    // The second record is a single piece, so row 1 has no id and the fill returns false.
    ASSERT_FALSE(FillAdList(list, Ad("8", "1", "1") + "^short^OK"));
    std::string id = "untouched";
    // No row is highlighted yet, and a failed call leaves id as it was.
    EXPECT_FALSE(HighlightedAdId(view, id));
    view.setCurrentIndex(list.index(1, 0));
    EXPECT_FALSE(HighlightedAdId(view, id));
    EXPECT_EQ(id, "untouched");
    view.setCurrentIndex(list.index(0, 0));
    EXPECT_TRUE(HighlightedAdId(view, id));
    EXPECT_EQ(id, "8");
}

TEST_F(AdListTest, HeaderClicksSortNumbersAsNumbersThenRestoreTheReplyOrder) {
    const auto reply = [](const std::vector<std::vector<std::string>>& ads) {
        std::string text;
        for (const auto& ad : ads)
            text += Record({ad[0], ad[1], "S", "U", "T", "P", ad[2], ad[3], "1"}) + "^";
        return text + "OK";
    };
    // Rates 9.00%, 100.00%, "0", 10.00% and "0", impressions and clicks that sort otherwise as
    // text, and clicks that a double could not tell apart.
    const std::vector<std::vector<std::string>> ads = {{"1", "ad10", "100", "9"},
                                                       {"2", "Ad9", "10", "10"},
                                                       {"3", "beta", "0", "999999999999999999"},
                                                       {"4", "Alpha", "40", "4"},
                                                       {"5", "gamma", "0", "999999999999999998"}};
    ASSERT_TRUE(FillAdList(list, reply(ads)));
    view.resize(1200, 300);
    view.show();
    const auto click = [&](int column) {
        QHeaderView* header = view.horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    };
    const auto shownIds = [&] {
        std::string ids;
        for (int row = 0; row < list.rowCount(); ++row) ids += list.HiddenId(row);
        return ids;
    };
    const struct {
        int column;
        const char* ids;
        bool indicator;
    } steps[] = {
        {kColumnRate, "35142", true},        {kColumnRate, "24135", true},
        {kColumnRate, "12345", false},       {kColumnImpressions, "35241", true},
        {kColumnImpressions, "14235", true}, {kColumnClicks, "41253", true},
        {kColumnClicks, "35214", true},      {kColumnClicks, "12345", false},
        {kColumnTitle, "21435", true},
    };
    // The first click on a column sorts ascending, the second descending, and the third restores
    // reply order and hides the indicator; a new column starts ascending again. Equal rates keep
    // reply order, 3 before 5 both ways. Clicks 999999999999999998 sort before ...999, though both
    // round to the same double. On the title, Ad9 comes before ad10 and Alpha after both: case is
    // ignored and digits compare by value.
    for (const auto& step : steps) {
        click(step.column);
        EXPECT_EQ(shownIds(), step.ids) << step.column;
        EXPECT_EQ(view.horizontalHeader()->isSortIndicatorShown(), step.indicator) << step.column;
    }
    // A refresh keeps the owner's choice, and the check marks follow their rows.
    ASSERT_TRUE(FillAdList(list, reply({ads.rbegin(), ads.rend()})));
    EXPECT_EQ(shownIds(), "21435");
    list.setData(list.index(0, kColumnTitle), Qt::Checked, Qt::CheckStateRole);
    click(kColumnTitle);
    // The title sort was ascending, so this click makes it descending: gamma, beta, Alpha, ad10,
    // Ad9. The checked ad 2 follows its row to the end.
    EXPECT_EQ(shownIds(), "53412");
    EXPECT_TRUE(list.IsChecked(4));
}

}  // namespace

TEST_F(AdListTest, TheFilterShowsTheRowsWhoseTextsHoldItInEitherCase) {
    const auto ad = [](const char* id, const char* title, const char* url, const char* enable) {
        return Record({id, title, "Sub", url, "Some text", "pic.gif", "10", "99", enable});
    };
    // Ids, counts and the status hold "1" and "9" too; only the five texts count. The last
    // record is too short: its row shows, without an id.
    ASSERT_FALSE(FillAdList(list, ad("1", "Été à Paris", "http://a/", "1") + "^" +
                                      ad("2", "WINTER SALE", "http://b/été", "0") + "^" +
                                      ad("3", "Kelvin \u212A", "http://c/", "1") + "^" +
                                      "\"4\",\"short\"^OK"));
    using Status = AdListModel::StatusFilter;
    const auto shownIds = [&] {
        std::string ids;
        for (int row = 0; row < list.rowCount(); ++row)
            ids += list.HasHiddenId(row) ? list.HiddenId(row) : "-";
        return ids;
    };
    const struct {
        const char* text;
        Status status;
        const char* ids;
    } cases[] = {
        {"", Status::All, "123-"},
        {"ÉTÉ", Status::All, "12"},
        {"été", Status::Active, "1"},
        {"", Status::Inactive, "2"},
        {"", Status::Active, "13"},
        {"winter", Status::All, "2"},
        // Looked for only in the rows "winter" showed.
        {"winter sa", Status::All, "2"},
        {"winter saw", Status::All, ""},
        {"s", Status::All, "123-"},
        {"sale", Status::Active, ""},
        {"kelvin k", Status::All, "3"},
        {"PIC.GIF", Status::All, "123"},
        {"some text", Status::All, "123"},
        {"sub,http", Status::All, ""},  // a cell never holds a comma
        {"9", Status::All, ""},
        {"short", Status::All, "-"},
        {"\xFF", Status::All, ""},
    };
    // Matching ignores case across accents and the Kelvin sign, which matches k. Digits in ids and
    // counts are never searched, and a byte that is not valid UTF-8 matches nothing. TotalCount
    // keeps counting all four rows whatever is shown.
    for (const auto& c : cases) {
        list.SetFilter(c.text, c.status);
        EXPECT_EQ(shownIds(), c.ids) << c.text;
        EXPECT_EQ(list.TotalCount(), 4);
        // Filtered is true whenever the text or the status narrows the rows, even when every row
        // still shows, as with "s".
        EXPECT_EQ(list.Filtered(), *c.text != '\0' || c.status != Status::All);
    }

    // Select All and the ids to delete take the rows shown; a sort and a refresh keep the filter.
    list.SetFilter("a", Status::All);
    list.CycleSort(kColumnTitle);
    // Only WINTER SALE and Été à Paris hold an a. Check All marks just those two, and CheckedIds
    // keeps their sorted order once the filter is lifted.
    EXPECT_EQ(shownIds(), "21");
    list.CheckAll(true);
    EXPECT_EQ(list.CheckedIds(), "2,1");
    list.SetFilter("", Status::All);
    EXPECT_EQ(list.CheckedIds(), "2,1");
    ASSERT_TRUE(FillAdList(list, ad("5", "Paris", "http://e/", "0") + "^" +
                                     ad("6", "Lyon", "http://f/", "1") + "^OK"));
    list.SetFilter("PARIS", Status::All);
    EXPECT_EQ(shownIds(), "5");
    // TotalCount now counts the two ads of the new reply.
    EXPECT_EQ(list.TotalCount(), 2);

    // A status set for many ads shows at once, and a status filter follows it.
    list.SetFilter("", Status::Inactive);
    // Ad 5, the only inactive one, is set Active. It drops out of the Inactive view at once and
    // shows under Active, after Lyon, because the title sort survived the refresh.
    list.SetStatus(list.ShownRecords(false), true);
    EXPECT_EQ(shownIds(), "");
    list.SetFilter("", Status::Active);
    EXPECT_EQ(shownIds(), "65");
    EXPECT_EQ(Text(0, kColumnStatus), "Active");
}
