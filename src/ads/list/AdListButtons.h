#pragma once

#include <cstddef>
#include <string>
#include <vector>

class AdService;
class Messages;
class AdListModel;

// What the buttons under the ad list do. Each main-window handler calls one of these. They
// act on the rows shown: a filter hides the others from them.

// Checks (or clears) the box of every row shown; nothing is sent.
void SelectAllAds(AdListModel& lvwItems);
void ClearAdSelection(AdListModel& lvwItems);

// Deletes the checked rows' ads after the owner's OK, then reloads the list. The ids go in
// the order the rows are shown; rows without a hidden id are never part of it; with nothing
// to delete nothing is asked.
void DeleteSelectedAds(AdListModel& lvwItems, AdService& service, Messages& messages);
// Deletes every ad on the server after the owner's OK; an empty list asks nothing. While a
// filter hides rows, only the ads of the rows shown go.
void DeleteAllAds(AdListModel& lvwItems, AdService& service, Messages& messages);
// Reloads the list, warning the owner when that fails.
void RefreshAdList(AdListModel& lvwItems, AdService& service, Messages& messages);
// Activates (or pauses) the checked rows' ads in one request, all or none; the rows then show
// their new status without a reload. Nothing checked sends nothing.
void SetCheckedAdsStatus(AdListModel& lvwItems, AdService& service, Messages& messages,
                         bool active);

// The question before a delete: `question`, then how many ads go and, when they are five at
// most, their titles, one a line. `every` says that every ad on the server goes, of which the
// list shows `count`.
std::string DeletionQuestion(const std::string& question, std::size_t count,
                             const std::vector<std::string>& titles, bool every);
