/*
 * Checks that ReadFetchedAd gives a FetchedAd only for a record of exactly nine quoted pieces, and
 * otherwise an UnreadableAd saying whether pieces were extra or missing; the last piece decides
 * whether the ad is active.
 */
#include <gtest/gtest.h>

#include "FetchedAd.h"

namespace {

const std::string kRecord =
    "\"12\",\"Title\",\"Sub\",\"http://u/\",\"Line one\r\nline two\",\"p.gif\",\"4\",\"1\",\"1\"";

TEST(FetchedAd, ARecordOpensOnlyWithNinePieces) {
    // The content keeps its CRLF, so a line break inside quotes does not split the record into
    // two.
    const auto read = ReadFetchedAd(kRecord);
    const FetchedAd* ad = std::get_if<FetchedAd>(&read);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->id, "12");
    EXPECT_EQ(ad->content, "Line one\r\nline two");
    EXPECT_EQ(ad->picture, "p.gif");
    EXPECT_TRUE(ad->active);
    // A megabyte title, with a zero byte later in the content, still reads as an active ad:
    // neither its size nor an embedded zero ends the record early.
    const std::string big(1 << 20, 'x');
    // What the record gives: an ad, active or not, or the reason it opens none.
    enum Outcome { Active, Inactive, Extra, Missing };
    const struct {
        std::string record;
        Outcome outcome;
    } cases[] = {
        {"\"1\",\"T\",\"S\",\"U\",\"C\",\"P\",\"0\",\"0\",\" 1\"", Inactive},
        {"\"1\",\"T\",\"S\",\"U\",\"C\",\"P\",\"0\",\"0\",\"0\"", Inactive},
        {"\"1\",\"Fast, cheap\",\"S\",\"U\",\"C\",\"P\",\"0\",\"0\",\"1\"", Extra},
        {"\"1\",\"T\",\"S\",\"U\",\"C\",\"P\",\"0\",\"1\"", Missing},
        {"\"1\",\"T\",\"S\",\"U\",\"C\",\"P\",\"0\",\"1\",", Missing},
        {"\"1\",\"" + big + "\",\"S\",\"U\",\"C" + std::string(1, '\0') +
             "\",\"P\",\"0\",\"0\",\"1\"",
         Active},
    };
    // A comma inside a quoted title still counts as a separator and gives extra pieces, and a last
    // piece of " 1" with a leading blank reads as inactive.
    for (const auto& c : cases) {
        const auto result = ReadFetchedAd(c.record);
        Outcome outcome;
        if (const FetchedAd* fetched = std::get_if<FetchedAd>(&result))
            outcome = fetched->active ? Active : Inactive;
        else
            outcome = std::get<UnreadableAd>(result) == UnreadableAd::ExtraPieces ? Extra : Missing;
        // Only the first 40 characters are printed, so the megabyte case's failure message stays
        // short.
        EXPECT_EQ(outcome, c.outcome) << c.record.substr(0, 40);
    }
}

}  // namespace
