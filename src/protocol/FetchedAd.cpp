/*
 * Turns each `","` into a comma and cuts the record into RecordPieces, refusing too many or too
 * few pieces. It then fills a FetchedAd from pieces 0 to 5 and 8.
 */
#include "FetchedAd.h"

#include "ListText.h"
#include "ReplaceAll.h"

std::variant<FetchedAd, UnreadableAd> ReadFetchedAd(const std::string& record) {
    const std::string text = ReplaceAll(record, "\",\"", ",");
    const RecordPieces pieces(text);
    if (pieces.More()) return UnreadableAd::ExtraPieces;
    if (pieces.Count() != RecordPieces::kCount) return UnreadableAd::MissingPieces;
    FetchedAd ad;
    ad.id = ReplaceAll(*pieces[0], "\"", "");
    ad.title = *pieces[1];
    ad.subtitle = *pieces[2];
    ad.url = *pieces[3];
    ad.content = *pieces[4];
    ad.picture = *pieces[5];
    ad.active = ReplaceAll(*pieces[8], "\"", "") == "1";
    return ad;
}
