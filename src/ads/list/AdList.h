#pragma once

#include <string>
#include <string_view>

#include "AdListModel.h"

class QAbstractItemView;
class QTableView;

// Shows `model` in `lvwItems` with the ad list's columns and behaviour: a check box in front
// of each row, one highlighted row selected as a whole, grid lines, no row header. A
// click on a column header sorts by it, the next the other way, the third restores the
// reply's order.
void SetUpAdListView(QTableView& lvwItems, AdListModel& model);

// Rebuilds the rows from the whole list reply, with no check of its form; see
// AdListModel::Fill.
bool FillAdList(AdListModel& lvwItems, std::string_view reply);

// The hidden id of the highlighted row. False, leaving `id` alone, when no row is
// highlighted or the highlighted row has no hidden id.
bool HighlightedAdId(const QAbstractItemView& lvwItems, std::string& id);
