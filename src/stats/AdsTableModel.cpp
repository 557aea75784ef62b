/*
 * Table model of the ads' figures, with one row per ad kept sorted by id, each holding a title and
 * the totals of this period and the one before. Reset merges the names and both periods by id.
 * data shows each cell as text and gives, under Qt::UserRole, the number a sort compares. Table
 * renders chosen rows in a chosen order. Counts change in per cent of the earlier count, and the
 * click rate in points.
 */
#include "AdsTableModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "ClickRate.h"
#include "CountFields.h"
#include "ShownText.h"
#include "Text.h"

namespace {

// Column order, shared by Cells, the headings and data; kColumns counts them, seven.
enum Column {
    kAd,
    kImpressions,
    kClicks,
    kRate,
    kImpressionsChange,
    kClicksChange,
    kRateChange,
    kColumns
};

// Per cent of impressions that were clicked, or 0 without impressions: 3 clicks on 200 impressions
// give 1.5.
double Rate(const DayTotals& sums) {
    return sums.impressions < 1
               ? 0.0
               : static_cast<double>(sums.clicks) / static_cast<double>(sums.impressions) * 100.0;
}

// How much a count grew, in per cent of what it was: infinite for a count that starts from
// nothing, and not a number when there is nothing either side to compare.
double Change(std::int64_t now, std::int64_t before) {
    if (before == 0)
        return now == 0 ? std::numeric_limits<double>::quiet_NaN()
                        : std::numeric_limits<double>::infinity();
    // For example, 150 after 100 gives 50, and 50 after 100 gives -50.
    return (static_cast<double>(now) - static_cast<double>(before)) / static_cast<double>(before) *
           100.0;
}

// How many points the click rate moved; not a number unless both periods had impressions.
double RateChange(const DayTotals& now, const DayTotals& before) {
    if (now.impressions < 1 || before.impressions < 1)
        return std::numeric_limits<double>::quiet_NaN();
    // A rate of 2.0 after 1.5 gives 0.5 points.
    return Rate(now) - Rate(before);
}

QString Signed(double value, RateForm form, const char* unit) {
    if (std::isnan(value)) return {};
    if (std::isinf(value)) return form == RateForm::kShown ? QStringLiteral("new") : QString();
    const QString number = QString::number(value, 'f', 1);
    if (form == RateForm::kNumber) return number;
    return (value > 0 ? "+" : "") + QLocale().toString(value, 'f', 1) + unit;
}

// Sorting puts what has nothing to compare below every change.
double SortValue(double value) {
    // Infinity, a count that starts from nothing, therefore sorts above every change.
    return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
}

}  // namespace

void AdsTableModel::Reset(const std::vector<AdName>& names, const AdCounts& now,
                          const AdCounts& before) {
    beginResetModel();
    rows_.clear();
    // Holds the index of each id's row in rows_ during the merge; the first mention of an id adds
    // its row, titled "#id" until a name arrives.
    std::unordered_map<std::int64_t, std::size_t> rowOf;
    const auto row = [&](std::int64_t id) -> Row& {
        const auto [at, added] = rowOf.try_emplace(id, rows_.size());
        if (added) rows_.push_back({id, "#" + std::to_string(id), {}, {}});
        return rows_[at->second];
    };
    for (const AdName& name : names) row(name.id).title = name.title;
    for (const AdTotals& ad : now.ads) row(ad.ad).now = ad.totals;
    for (const AdTotals& ad : before.ads) row(ad.ad).before = ad.totals;
    // RowOf searches by halves and relies on this order.
    std::sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
    endResetModel();
}

void AdsTableModel::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

DayTotals AdsTableModel::Total(const std::vector<int>& rows) const {
    // Sums the server sent fit apart; a total that would not fit is of no site there is.
    DayTotals total;
    const auto add = [&total](const DayTotals& sums) { AddUp(total, sums); };
    // No rows given means every row; otherwise each listed index is counted as often as it is
    // listed.
    if (rows.empty())
        for (const Row& row : rows_) add(row.now);
    for (const int row : rows) add(rows_[static_cast<std::size_t>(row)].now);
    return total;
}

int AdsTableModel::RowOf(std::int64_t id) const {
    // Binary search over the rows sorted by id; returns -1 when the id has no row.
    const auto at =
        std::lower_bound(rows_.begin(), rows_.end(), id,
                         [](const Row& row, std::int64_t value) { return row.id < value; });
    return at != rows_.end() && at->id == id ? static_cast<int>(at - rows_.begin()) : -1;
}

// Gives one row's cells in column order; kShown passes the title through ShownCaption and the rate
// through ClickRateText, while other forms give the stored title and ClickRateNumber.
QStringList AdsTableModel::Cells(const Row& row, RateForm form) {
    return {form == RateForm::kShown ? ToQ(ShownCaption(row.title)) : ToQ(row.title),
            QString::number(row.now.impressions),
            QString::number(row.now.clicks),
            form == RateForm::kShown ? ClickRateText(row.now.impressions, row.now.clicks)
                                     : ClickRateNumber(row.now.impressions, row.now.clicks),
            Signed(Change(row.now.impressions, row.before.impressions), form, "%"),
            Signed(Change(row.now.clicks, row.before.clicks), form, "%"),
            Signed(RateChange(row.now, row.before), form, " pt")};
}

TableText AdsTableModel::Table(const std::vector<int>& order, RateForm form) const {
    // The headings carry the units, since cells in kNumber form have none; `order` lists row
    // indices in the order wanted.
    TableText table{{"Ad", "Impressions", "Clicks", "Click Rate (%)", "Impressions Change (%)",
                     "Clicks Change (%)", "Click Rate Change (points)"},
                    {}};
    for (const int row : order)
        table.rows.push_back(Cells(rows_[static_cast<std::size_t>(row)], form));
    return table;
}

int AdsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int AdsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant AdsTableModel::data(const QModelIndex& index, int role) const {
    // There is no range check here, so index must lie within rowCount.
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return Cells(row, RateForm::kShown)[index.column()];
        case Qt::TextAlignmentRole:
            return QVariant::fromValue((index.column() == kAd ? Qt::AlignLeft : Qt::AlignRight) |
                                       Qt::AlignVCenter);
        // Sort keys are the case-folded title, the raw counts, the rate as a number, and the
        // changes with NaN lowered by SortValue; default serves kRateChange.
        case Qt::UserRole:
            switch (index.column()) {
                case kAd:
                    return ToQ(row.title).toCaseFolded();
                case kImpressions:
                    return QVariant::fromValue<qint64>(row.now.impressions);
                case kClicks:
                    return QVariant::fromValue<qint64>(row.now.clicks);
                case kRate:
                    return Rate(row.now);
                case kImpressionsChange:
                    return SortValue(Change(row.now.impressions, row.before.impressions));
                case kClicksChange:
                    return SortValue(Change(row.now.clicks, row.before.clicks));
                default:
                    return SortValue(RateChange(row.now, row.before));
            }
        default:
            return {};
    }
}

QVariant AdsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display headings are given; the vertical header gets none.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const headings[kColumns] = {
        "Ad",         "Impressions", "Clicks", "Click Rate", "Impressions Change", "Clicks Change",
        "Rate Change"};
    return headings[section];
}
