/*
 * Tests how a brand profile is read and what is derived from it. Each profile case writes plain
 * tag text as a protected file, decrypts it, rejoins its lines with CRLF and parses it with a
 * seeded random index, then checks the resulting BrandProfile fields. The news button cases
 * instead fill BrandProfile fields directly. Cases cover marker case, repeated and unclosed tags,
 * affiliate ID substitution, numbered lists, seeded choices, failed decryption, and large, nested
 * and NUL-holding input.
 */
#include <gtest/gtest.h>

#include <set>

#include "BrandProfile.h"
#include "ProtectFile.h"
#include "ProtectedBytes.h"
#include "TagText.h"
#include "TestDir.h"

namespace {

// Builds one tag line: Tag("AffiliateID", "77") gives "<%%AffiliateID%%>77<%%/AffiliateID%%>\n".
std::string Tag(const std::string& name, const std::string& value) {
    return "<%%" + name + "%%>" + value + "<%%/" + name + "%%>\n";
}

// The profile as the program reads it: protected with its own pass phrase, then loaded.
BrandProfile Loaded(const std::string& plain, unsigned seed = 1) {
    TestDir dir;
    dir.Write(kBrandProfileFile, ProtectedBytes(plain));
    // Rejoining the decrypted lines with CRLF is why AboutText's "one\ntwo\nthree" reads back with
    // "\r\n" separators.
    return ReadBrandProfile(JoinLinesCrLf(DecryptProtectedFile(dir.Path(kBrandProfileFile)).bytes),
                            MakeRandomIndex(seed));
}

TEST(BrandProfile, ReadsTagsInOrderWhateverTheMarkersCase) {
    const BrandProfile p =
        Loaded("<%%applicationname%%>Ad Pro<%%/APPLICATIONNAME%%>\n" + Tag("BranderType", "Gold ") +
               Tag("AffiliateURL",
                   "http://a/?id=%%AFFILIATEID%%&again=%%AFFILIATEID%%&x=%%affiliateid%%") +
               Tag("AffiliateID", "77") + "<%%AppHelpURL%%>no closing marker\n" +
               Tag("CopyrightYears", "2001") + Tag("AboutText", "one\ntwo\nthree") +
               Tag("ApplicationName", "read too late"));
    EXPECT_EQ(p.ApplicationName, "Ad Pro");
    EXPECT_EQ(BrandCaption(p), "Ad Pro v2.01");
    // Every exact-case %%AFFILIATEID%% is replaced by the ID read later in the text; the
    // lower-case one is left as written.
    EXPECT_EQ(p.AffiliateURL, "http://a/?id=77&again=77&x=%%affiliateid%%");
    // An opening marker with no closing marker leaves the field empty.
    EXPECT_EQ(p.AppHelpURL, "");
    EXPECT_EQ(p.CopyrightYears, "2001");
    EXPECT_EQ(p.AboutText, "one\r\ntwo\r\nthree");
    EXPECT_EQ(p.MakeMoneyCaption, "Make Money");
    EXPECT_FALSE(NewsButtonShown(p)) << "\"Gold \" is no tier";
}

TEST(BrandProfile, NewsButtonFollowsTheTierAndItsValues) {
    const struct {
        const char* type;
        const char* master;
        const char* platinum;
        const char* gold;
        bool shown;
    } cases[] = {
        {"Master", "m", "", "", true},   {"master", "m", "", "", false},
        {"Free", "m", "", "", true},     {"Free", "", "p", "g", false},
        {"Platinum", "", "p", "", true}, {"Platinum", "m", "", "g", false},
        {"Gold", "", "", "g", true},     {"", "m", "p", "g", false},
    };
    // The button shows only when BranderType names a tier in its exact case and that tier's ID and
    // URL are set; "Free" uses the master values, and an empty type never shows it.
    for (const auto& c : cases) {
        BrandProfile p;
        p.BranderType = c.type;
        p.MasterPublID = p.MasterNewsBaseURL = c.master;
        p.PlatinumPublID = p.PlatinumNewsBaseURL = c.platinum;
        p.GoldPublID = p.GoldNewsBaseURL = c.gold;
        EXPECT_EQ(NewsButtonShown(p), c.shown) << c.type << c.master << c.platinum << c.gold;
    }
}

TEST(BrandProfile, ListsEndAtTheirFirstGapAndAtSixteen) {
    std::string banners;
    // Seventeen banners are written; over 200 seeds the chosen numbers span 1 to 16 only, so
    // reading stops at sixteen.
    for (int n = 1; n <= 17; ++n) {
        const std::string number = std::to_string(n);
        banners += Tag("Banner" + number, "b" + number + ".dat^http://u/");
    }
    std::set<int> chosen;
    for (unsigned seed = 0; seed < 200; ++seed) chosen.insert(Loaded(banners, seed).BannerNumber);
    EXPECT_EQ(*chosen.begin(), 1);
    EXPECT_EQ(*chosen.rbegin(), 16) << "the seventeenth is never read";

    // Welcome2 without Welcome1 gives no welcome pages, while a lone Link1 fills the first link
    // and leaves the second empty.
    const BrandProfile gap =
        Loaded(Tag("Welcome2", "<html>two</html>") + Tag("Link1", "Only^http://o/"));
    EXPECT_EQ(gap.WelcomePage, "") << "entry 2 without entry 1 is no list";
    EXPECT_EQ(gap.Link1Caption, "Only");
    EXPECT_EQ(gap.Link2Caption, "");

    // A value without a caret is all file name with an empty URL; with two carets the URL is the
    // middle part only.
    const BrandProfile noCaret = Loaded(Tag("Banner1", "banner1.gif") + Tag("Link1", "a^b^c"));
    EXPECT_EQ(noCaret.BannerFile, "banner1.gif");
    EXPECT_EQ(noCaret.BannerURL, "");
    EXPECT_EQ(noCaret.Link1URL, "b");
}

TEST(BrandProfile, SeededChoicesRepeatAndTheTwoLinksDiffer) {
    const std::string plain = Tag("Welcome1", "w1") + Tag("Welcome2", "w2") + Tag("Link1", "A^a") +
                              Tag("Link2", "B^b") + Tag("Link3", "C^c");
    std::set<std::string> welcomes;
    for (unsigned seed = 0; seed < 50; ++seed) {
        const BrandProfile p = Loaded(plain, seed);
        const BrandProfile again = Loaded(plain, seed);
        EXPECT_EQ(p.WelcomePage, again.WelcomePage);
        EXPECT_EQ(p.Link1Caption + p.Link2Caption, again.Link1Caption + again.Link2Caption);
        // Two links are drawn from three without repeating one, and the same seed always draws the
        // same pair.
        EXPECT_NE(p.Link1Caption, p.Link2Caption);
        EXPECT_FALSE(p.Link2Caption.empty());
        welcomes.insert(p.WelcomePage);
    }
    EXPECT_EQ(welcomes, (std::set<std::string>{"w1", "w2"}));
}

TEST(BrandProfile, AnotherPassPhraseGivesAnEmptyTextAndABadCodeStillReads) {
    TestDir dir;
    // Forty 'x' bytes decrypt to empty text rather than throwing; only the missing file below
    // throws.
    dir.Write("other.dat", std::string(40, 'x'));  // no container of ours
    EXPECT_EQ(DecryptProtectedFile(dir.Path("other.dat")).bytes, "");
    std::string bytes = ProtectedBytes(Tag("ApplicationName", "Kept"));
    bytes.back() ^= 1;  // the authentication code no longer matches
    dir.Write("p.dat", bytes);
    // A mismatched code still gives back the decrypted text.
    EXPECT_EQ(DecryptProtectedFile(dir.Path("p.dat")).bytes, Tag("ApplicationName", "Kept"));
    EXPECT_THROW(DecryptProtectedFile(dir.Path("missing.dat")), std::runtime_error);
}

TEST(BrandProfile, LargeNestedAndNulProfilesReadWhatTheyCan) {
    // 10 << 20 puts ten megabytes of filler between the tags; the tag after it is still found.
    const std::string big = Tag("ApplicationName", "Big") + std::string(10 << 20, 'x') +
                            Tag("AboutText", "after ten megabytes");
    EXPECT_EQ(Loaded(big).AboutText, "after ten megabytes");
    const BrandProfile nested =
        Loaded("<%%ApplicationName%%>a<%%ApplicationName%%>b<%%/ApplicationName%%>\n" +
               Tag("ApplicationName", "again") + Tag("BranderCode", "QS"));
    // The inner opening marker stays as text, the first closing marker ends the value, and the
    // later ApplicationName is ignored.
    EXPECT_EQ(nested.ApplicationName, "a<%%ApplicationName%%>b");
    EXPECT_EQ(nested.BranderCode, "QS");
    // Text after a NUL byte is not read, so BranderCode stays empty.
    EXPECT_EQ(
        Loaded(Tag("ApplicationName", "Kept") + std::string(1, '\0') + Tag("BranderCode", "lost"))
            .BranderCode,
        "");
}

}  // namespace
