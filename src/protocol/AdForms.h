#pragma once

#include <QDate>
#include <string>

#include "AdRecord.h"
#include "FormPost.h"

// The forms the owner's client posts to the actions script, and the addresses it asks.
// Every form starts with the field "action" and ends with the empty field "end".

// An action that takes no more fields than these two.
FormFields ActionForm(const char* action);
// The fields that describe an ad, in the order the script reads them; an add also sends the
// counts, which start at "0".
FormFields AddAdForm(const AdRecord& ad);
FormFields EditAdForm(const AdRecord& ad);
// `ids` joined by ",", or kAllAds.
FormFields DeleteAdsForm(const std::string& ids);
FormFields FetchAdForm(const std::string& id);
// Activates (`active`) or pauses the ads of `ids`, joined by ",", all in one go.
FormFields SetAdsStatusForm(const std::string& ids, bool active);
FormFields UploadPictureForm(const std::string& name, const std::string& bytes, bool replace);
// The daily counts of the ad `id` (empty for every ad) from `first` to `last`, with the
// filtered counts where the scripts keep them.
FormFields DailyCountsForm(const std::string& id, QDate first, QDate last);
// The same counts summed by the server as `group` names: per day, week or month, or per ad.
FormFields SummedCountsForm(const std::string& id, QDate first, QDate last, const char* group);
// The server check of the site `site`; `remove` names the check's own picture to remove, or
// is empty.
FormFields ServerCheckForm(const std::string& site, const std::string& remove);

// The site URL and the script joined by one "/", as they stand.
std::string ActionsUrl(const std::string& webserver, const std::string& script);
// The site's own copy of a picture: the Pictures folder beside the scripts, `name` escaped.
std::string PictureUrl(const std::string& webserver, const std::string& name);
// The ad as the display script renders it.
std::string PreviewAddress(const std::string& webserver, const std::string& id);
