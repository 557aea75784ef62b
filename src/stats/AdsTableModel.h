#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <string>
#include <vector>

#include "PeriodCounts.h"
#include "StatsCsv.h"

// An ad as the main list names it.
struct AdName {
    std::int64_t id = 0;
    std::string title;
};

// Every ad over a period beside the period of the same length before it: its impressions,
// clicks and click rate, and how each changed. The rows sort by Qt::UserRole, which holds
// numbers for the numeric columns.
class AdsTableModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // The ads of the list, each with its sums of `now` and of `before`, and the ads that
    // have sums but are not in the list (named by their ids), in the order of ids.
    void Reset(const std::vector<AdName>& names, const AdCounts& now, const AdCounts& before);
    void Clear();

    std::int64_t AdAt(int row) const { return rows_[static_cast<std::size_t>(row)].id; }
    const std::string& TitleAt(int row) const { return rows_[static_cast<std::size_t>(row)].title; }
    // The sums of the period over the rows `rows`, or over every row when it is empty.
    DayTotals Total(const std::vector<int>& rows) const;
    // The row of the ad `id`, or -1.
    int RowOf(std::int64_t id) const;

    // The rows `order` as a table, for export.
    TableText Table(const std::vector<int>& order, RateForm form) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    struct Row {
        std::int64_t id = 0;
        std::string title;
        DayTotals now;
        DayTotals before;
    };
    static QStringList Cells(const Row& row, RateForm form);

    std::vector<Row> rows_;
};
