/*
 * Runs the list's buttons against the model and the server. A delete collects the records to act
 * on, builds its question with DeletionQuestion, asks, sends the ids, and reloads the list only
 * when the server took them. A status change instead updates the rows in place. Records are taken
 * from the rows shown, so a filter narrows each action.
 */
#include "AdListButtons.h"

#include <QString>
#include <string>

#include "AdListModel.h"
#include "AdService.h"
#include "Messages.h"
#include "Protocol.h"
#include "Text.h"

namespace {

// How many ads a question names; more are only counted.
constexpr std::size_t kNamedAds = 5;
// The characters of a title a question shows; a longer one is cut.
constexpr qsizetype kTitleLength = 80;

// A count of one gives "1 ad"; any other count, zero included, gives "N ads".
std::string Ads(std::size_t count) { return std::to_string(count) + (count == 1 ? " ad" : " ads"); }

std::string ShownTitle(const std::string& title) {
    const QString text = ToQ(title);
    // Lengths count UTF-16 units: a longer title keeps 79 of them and ends in an ellipsis, 80 in
    // all.
    if (text.size() <= kTitleLength) return title;
    return FromQ(text.left(kTitleLength - 1) + QChar(0x2026));
}

void Delete(AdListModel& lvwItems, AdService& service, Messages& messages, const std::string& ids,
            const std::string& question) {
    // Cancel sends nothing; the list reloads only after a delete the server took.
    if (!messages.Question(question)) return;
    if (service.DeleteAds(ids))
        service.LoadAdList(lvwItems);
    else
        messages.ServerFailure(service.FailureMessage(
            "There is a trouble deleting ads, please check your settings and your internet "
            "connection."));
}

std::vector<std::string> Titles(const AdListModel& lvwItems, const AdListModel::Records& records) {
    std::vector<std::string> titles;
    // More than five records give no titles, so the question only counts them.
    if (records.size() <= kNamedAds)
        for (const std::uint32_t record : records) titles.push_back(lvwItems.TitleOf(record));
    return titles;
}

// Deletes the ads of `records` after `question`, told how many and which.
void DeleteRecords(AdListModel& lvwItems, AdService& service, Messages& messages,
                   const AdListModel::Records& records, const char* question) {
    if (records.empty()) return;
    Delete(lvwItems, service, messages, lvwItems.IdsOf(records),
           DeletionQuestion(question, records.size(), Titles(lvwItems, records), false));
}

}  // namespace

std::string DeletionQuestion(const std::string& question, std::size_t count,
                             const std::vector<std::string>& titles, bool every) {
    std::string text = question + "\n\n";
    text += every ? "This deletes every ad on the server; the list shows " + Ads(count)
                  : "This deletes " + Ads(count);
    // For 2 ads titled A and B the text is the question, a blank line, "This deletes 2 ads:", then
    // "A" and "B" on lines of their own; with no titles or too many, the count ends with a period.
    if (titles.empty() || titles.size() > kNamedAds) return text + ".";
    text += ":";
    for (const std::string& title : titles) text += "\n" + ShownTitle(title);
    return text;
}

void SelectAllAds(AdListModel& lvwItems) { lvwItems.CheckAll(true); }

void ClearAdSelection(AdListModel& lvwItems) { lvwItems.CheckAll(false); }

void DeleteSelectedAds(AdListModel& lvwItems, AdService& service, Messages& messages) {
    DeleteRecords(lvwItems, service, messages, lvwItems.ShownRecords(true),
                  "Are you sure do you want to delete the selected ads?");
}

void DeleteAllAds(AdListModel& lvwItems, AdService& service, Messages& messages) {
    // While a filter hides rows, only the ids of the rows shown are sent, not the word for all
    // ads.
    if (lvwItems.Filtered()) {
        DeleteRecords(lvwItems, service, messages, lvwItems.ShownRecords(false),
                      "Are you sure do you want to delete all the ads shown?");
        return;
    }
    if (lvwItems.rowCount() == 0) return;
    const AdListModel::Records records = lvwItems.ShownRecords(false);
    // The count is every row, rows without an id included, since the server deletes all; the
    // titles come only from rows that have an id.
    Delete(lvwItems, service, messages, protocol::kAllAds,
           DeletionQuestion("Are you sure do you want to delete all?",
                            static_cast<std::size_t>(lvwItems.rowCount()),
                            Titles(lvwItems, records), true));
}

void RefreshAdList(AdListModel& lvwItems, AdService& service, Messages& messages) {
    if (!service.LoadAdList(lvwItems))
        messages.ServerFailure(service.FailureMessage(
            "There is a trouble loading polls, please check your settings and your internet "
            "connection."));
}

void SetCheckedAdsStatus(AdListModel& lvwItems, AdService& service, Messages& messages,
                         bool active) {
    // The rows are taken now: the owner may check others while the request waits.
    const AdListModel::Records records = lvwItems.ShownRecords(true);
    if (records.empty()) return;
    switch (service.SetAdsStatus(lvwItems.IdsOf(records), active)) {
        case AdService::StatusResult::kDone:
            // Only a request the server completed changes the rows, and the records taken before
            // it are the ones updated.
            lvwItems.SetStatus(records, active);
            return;
        // All or none: one missing ad leaves every status as it was, so the rows stay unchanged.
        case AdService::StatusResult::kMissing:
            messages.Warning(
                "Some of the checked ads are no longer on the server, so no ad was changed. "
                "Press Refresh to see the ads the server has, and try again.");
            return;
        case AdService::StatusResult::kUnknownAction:
            messages.Warning(
                "The scripts on your server are older than this program and cannot activate or "
                "pause ads. Upload this program's server scripts to your server, or edit each ad "
                "and set its Active box.");
            return;
        // The request itself failed; the text below comes from the service's failure message.
        case AdService::StatusResult::kFailed:
            break;
    }
    messages.ServerFailure(service.FailureMessage(
        "There is a trouble changing the status of the ads, please check your settings and your "
        "internet connection."));
}
