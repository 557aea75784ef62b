/*
 * Builds the field lists of every post the owner's client sends to the actions script, plus the
 * plain addresses it fetches. Each builder gathers its own fields, and Form then adds the action
 * in front and the empty end field at the back. The lists go to FormPost's form building; no
 * request is sent here. The last three functions only join strings into URLs.
 */
#include "AdForms.h"

#include <QByteArray>

#include "Protocol.h"

using namespace protocol;

namespace {

// Takes the fields by value so callers can move theirs in. For example, FetchAdForm("7") yields
// the action field, then the ad id "7", then the empty end field.
FormFields Form(const char* action, FormFields fields) {
    fields.insert(fields.begin(), {kFieldAction, action});
    fields.emplace_back(kFieldEnd, "");
    return fields;
}

// EditAdForm sends exactly these fields, so an edit never carries the impressions or clicks.
FormFields AdFields(const AdRecord& ad) {
    return {{kFieldAdId, ad.ad_id},
            {kFieldAdTitle, ad.ad_title},
            {kFieldAdSubtitle, ad.ad_subtitle},
            {kFieldAdUrl, ad.ad_url},
            {kFieldAdText, ad.ad_text},
            {kFieldAdPicture, ad.ad_picture},
            {kFieldAdEnable, ad.ad_enable}};
}

// Gives yyyy-MM-dd whatever the locale, e.g. "2024-03-05".
std::string Day(QDate day) { return day.toString(Qt::ISODate).toStdString(); }

}  // namespace

FormFields ActionForm(const char* action) { return Form(action, {}); }

FormFields AddAdForm(const AdRecord& ad) {
    FormFields fields = AdFields(ad);
    // The counts follow the descriptive fields, after the enable flag and before the end field.
    fields.emplace_back(kFieldAdImpressions, ad.ad_impressions);
    fields.emplace_back(kFieldAdClicks, ad.ad_clicks);
    return Form(kActionAdd, std::move(fields));
}

FormFields EditAdForm(const AdRecord& ad) { return Form(kActionEdit, AdFields(ad)); }

FormFields DeleteAdsForm(const std::string& ids) {
    return Form(kActionDelete, {{kFieldDeleteIds, ids}});
}

FormFields FetchAdForm(const std::string& id) { return Form(kActionFetch, {{kFieldAdId, id}}); }

FormFields SetAdsStatusForm(const std::string& ids, bool active) {
    return Form(kActionSetStatus, {{kFieldAdIds, ids}, {kFieldAdEnable, active ? "1" : "0"}});
}

FormFields UploadPictureForm(const std::string& name, const std::string& bytes, bool replace) {
    FormFields fields = {{kFieldAdPicture, name}, {kFieldPictureData, bytes}};
    if (replace) fields.emplace_back(kFieldReplace, "1");
    return Form(kActionUploadPicture, std::move(fields));
}

FormFields DailyCountsForm(const std::string& id, QDate first, QDate last) {
    return Form(kActionDailyCounts, {{kFieldAdId, id.empty() ? std::string(kAllAds) : id},
                                     {kFieldFirstDay, Day(first)},
                                     {kFieldLastDay, Day(last)},
                                     {kFieldWithFiltered, "1"}});
}

FormFields SummedCountsForm(const std::string& id, QDate first, QDate last, const char* group) {
    // Uses the same action as DailyCountsForm; only the group field, in place of the filtered
    // flag, asks for sums.
    return Form(kActionDailyCounts, {{kFieldAdId, id.empty() ? std::string(kAllAds) : id},
                                     {kFieldFirstDay, Day(first)},
                                     {kFieldLastDay, Day(last)},
                                     {kFieldGroup, group}});
}

FormFields ServerCheckForm(const std::string& site, const std::string& remove) {
    return Form(kActionServerCheck, {{kFieldCheckSite, site}, {kFieldCheckRemove, remove}});
}

std::string ActionsUrl(const std::string& webserver, const std::string& script) {
    return webserver + "/" + script;
}

std::string PictureUrl(const std::string& webserver, const std::string& name) {
    // Only the name is escaped, "/" included, so "my ad.png" becomes "my%20ad.png" and stays
    // inside the Pictures folder.
    return webserver + "/" + kPicturesFolder + "/" +
           QByteArray::fromStdString(name).toPercentEncoding().toStdString();
}

std::string PreviewAddress(const std::string& webserver, const std::string& id) {
    return webserver + "/" + kDisplayScript + "?" + kFieldAdId + "=" + id;
}
