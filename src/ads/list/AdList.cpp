/*
 * Connects the ad list's table view to its model. SetUpAdListView leaves Qt's own sorting off and
 * lets header clicks drive the model's sort cycle. FillAdList hands a reply to the model whole,
 * and HighlightedAdId maps the view's selection back to an ad's id.
 */
#include "AdList.h"

#include <QHeaderView>
#include <QTableView>
#include <array>

#include "GridLineDelegate.h"

void SetUpAdListView(QTableView& lvwItems, AdListModel& model) {
    // One width per column, in pixels; the array's size is the column count, so a column added
    // without a width gets width 0.
    static constexpr std::array<int, kAdListColumns> kWidths = {150, 150, 150, 150, 100,
                                                                80,  110, 70,  90};
    lvwItems.setModel(&model);
    for (int column = 0; column < kAdListColumns; ++column)
        lvwItems.setColumnWidth(column, kWidths[static_cast<std::size_t>(column)]);
    // Turned off so that the view never sorts on its own; the click handler below sorts through
    // the model.
    lvwItems.setSortingEnabled(false);
    lvwItems.setSelectionMode(QAbstractItemView::SingleSelection);
    lvwItems.setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwItems.setItemDelegate(new GridLineDelegate(&lvwItems));

    QHeaderView* header = lvwItems.horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    // The model is the connection's context, so the handler goes away with it; the indicator shows
    // only while the sort is not the reply's order.
    QObject::connect(header, &QHeaderView::sectionClicked, &model, [header, &model](int column) {
        model.CycleSort(column);
        const bool sorted = model.SortState() != AdListModel::Sort::ReplyOrder;
        header->setSortIndicatorShown(sorted);
        if (sorted)
            header->setSortIndicator(column, model.SortState() == AdListModel::Sort::Ascending
                                                 ? Qt::AscendingOrder
                                                 : Qt::DescendingOrder);
    });
}

bool FillAdList(AdListModel& lvwItems, std::string_view reply) {
    ListTextWriter writer;
    writer.Add(reply);
    return lvwItems.Fill(writer.Finish());
}

bool HighlightedAdId(const QAbstractItemView& lvwItems, std::string& id) {
    const auto* model = qobject_cast<const AdListModel*>(lvwItems.model());
    if (!model || !lvwItems.selectionModel()) return false;
    const QModelIndexList rows = lvwItems.selectionModel()->selectedRows();
    // Single selection leaves at most one row; the model maps that view row to its record.
    if (rows.isEmpty() || !model->HasHiddenId(rows.front().row())) return false;
    id = model->HiddenId(rows.front().row());
    return true;
}
