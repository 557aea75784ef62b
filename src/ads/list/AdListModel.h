#pragma once

#include <QAbstractTableModel>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "AdListSink.h"
#include "FoldedSearch.h"
#include "ListText.h"

// The ad list's columns, left to right. Each row also carries its ad's id, hidden.
enum AdListColumn {
    kColumnTitle,
    kColumnSubtitle,
    kColumnUrl,
    kColumnContent,
    kColumnPicture,
    kColumnRate,
    kColumnImpressions,
    kColumnClicks,
    kColumnStatus,
    kAdListColumns
};

// The ad list over the text of the list reply. The reply's bytes are kept once, and a cell's
// text is made only when a view asks for it, so a list of many thousand ads costs little more
// than its reply. Each row carries a check box in its title column and its ad's id as a
// hidden value (kHiddenIdRole). Rows keep the reply's order until the owner sorts them, and
// show every ad until the owner filters them.
//
// A record is one ad of the reply, numbered in the reply's order from 0: it keeps its number
// however the rows are sorted or filtered, until the next fill.
class AdListModel : public QAbstractTableModel, public AdListSink {
    Q_OBJECT
  public:
    static constexpr int kHiddenIdRole = Qt::UserRole;

    enum class Sort { ReplyOrder, Ascending, Descending };
    // Which ads the status filter shows: every one, the active ones, the others.
    enum class StatusFilter { All, Active, Inactive };

    using Records = std::vector<std::uint32_t>;

    using QAbstractTableModel::QAbstractTableModel;

    // Rebuilds the rows from the list text, in one model reset: unchecked, and then in the
    // order the owner chose. False when a record is too short: the rows before it stay, and
    // so does the row of that record as far as it was filled, but without a hidden id. A
    // text past 4 GiB makes no rows.
    bool Fill(ListText text) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Shows only the rows whose title, subtitle, URL, content or picture holds `text` (UTF-8,
    // letters in either case alike; empty for every row) and whose status `status` shows.
    // The filter holds for later fills and sorts.
    void SetFilter(std::string text, StatusFilter status);
    bool Filtered() const { return filtered_; }
    // Every row, shown or not.
    int TotalCount() const { return static_cast<int>(lines_.size()); }

    // Rows are counted as shown. Only a row with a hidden id may be acted on.
    bool HasHiddenId(int row) const;
    std::string HiddenId(int row) const;
    bool IsChecked(int row) const;
    // The check box of every row shown, in one signal.
    void CheckAll(bool checked);
    // The hidden ids of the checked rows shown that have one, in the order shown, joined by
    // ",".
    std::string CheckedIds() const;

    // The records of the rows shown that have a hidden id, in the order shown: the checked
    // ones only, or all.
    Records ShownRecords(bool checkedOnly) const;
    // Their hidden ids joined by ",", and the title of one.
    std::string IdsOf(const Records& records) const;
    std::string TitleOf(std::uint32_t record) const;
    // Shows the ads of `records` as active or not, as the server now has them; a status
    // filter then shows the rows that now match it.
    void SetStatus(const Records& records, bool active);

    // A header click: sorts by `column`, then the other way, then back to the reply's order.
    // The choice holds for later fills.
    void CycleSort(int column);
    Sort SortState() const { return sort_; }

  private:
    // Half the size of two full offsets: a million rows save 8 MB, while the old rows wait
    // beside the new text during a refresh too.
    struct Line {
        std::uint32_t start;
        std::uint32_t length;
    };

    // A record's status: what its last piece says, or none for a record too short to say.
    enum Status : std::uint8_t { kInactive, kActive, kNoStatus };

    std::size_t Record(int row) const;
    std::string_view LineOf(std::size_t record) const;
    QVariant Cell(std::size_t record, int column) const;
    void ApplySort();
    // The rows shown, from the sort's order and the filter; after ApplySort.
    void ApplyFilter();
    // Brings textMatches_ to the filter's text.
    void MatchText();
    // Whether each record's text columns hold `search`'s text: all of them, or those that
    // held the text before, which the new text holds.
    std::vector<std::uint8_t> TextMatches(const FoldedSearch& search) const;
    void NarrowMatches(const FoldedSearch& search);

    // The list text and where each row's line lies in it.
    ListText text_;
    std::vector<Line> lines_;
    // Whether the last row's record was too short; it then has no hidden id.
    bool lastIncomplete_ = false;
    std::vector<std::uint8_t> checked_;  // by record
    std::vector<Status> status_;         // by record
    // Row -> record in the sort's order; empty in the reply's order.
    std::vector<std::uint32_t> order_;
    int sortColumn_ = -1;
    Sort sort_ = Sort::ReplyOrder;
    // Row shown -> record while a filter is set.
    std::vector<std::uint32_t> shown_;
    std::string filterText_;
    // Whether each record's text columns hold matchedText_, the filter's latest text.
    std::vector<std::uint8_t> textMatches_;
    std::string matchedText_;
    StatusFilter statusFilter_ = StatusFilter::All;
    bool filtered_ = false;
};
