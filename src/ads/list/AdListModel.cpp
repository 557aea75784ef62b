#include "AdListModel.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <type_traits>

#include "Ascii.h"
#include "ClickRate.h"
#include "FoldedSearch.h"
#include "ListText.h"
#include "NaturalOrder.h"
#include "Protocol.h"
#include "Text.h"
#include "WholeNumber.h"

namespace {

constexpr std::array<const char*, kAdListColumns> kCaptions = {
    "Ad Title",    "Subtitle",    "URL",    "Content", "Picture",
    "Rate Clicks", "Impressions", "Clicks", "Status"};

// The pieces a row needs before it shows its rate.
constexpr std::size_t kPiecesForRate = 6;

// Clicks per hundred impressions; none without impressions.
std::optional<double> Rate(const RecordPieces& pieces) {
    const std::int32_t impressions = CountPiece(pieces[6]);
    if (impressions < 1) return std::nullopt;
    return static_cast<double>(CountPiece(pieces[7])) / impressions * 100.0;
}

QString RateText(const RecordPieces& pieces) {
    return ClickRateText(CountPiece(pieces[6]), CountPiece(pieces[7]));
}

// Empties a container and gives its memory back; clearing or assigning an empty one keeps it.
template <class Container>
void Release(Container& container) {
    Container().swap(container);
}

// Whether a status piece says "1" once its quotes are gone and its ends trimmed, as
// CleanedPiece would make it, without making it: one byte besides quotes and blanks, "1".
bool SaysActive(std::string_view piece) {
    int others = 0;
    bool one = false;
    for (const char c : piece) {
        if (c == '"' || IsBlankOrControl(c)) continue;
        ++others;
        one = c == '1';
    }
    return others == 1 && one;
}

const char* StatusText(std::uint8_t status) { return status ? "Active" : "No Active"; }

// The bytes that no cell shows: a piece ends at a comma and a row at a line break.
constexpr std::string_view kNoCellBytes = ",^\r\n";
// The part of a record's line that a filter's text is looked for in: the title, subtitle, URL,
// content and picture, the five pieces after the id, with the commas between them. Empty for
// a line without them; where it lies in the line.
struct Span {
    std::size_t begin = 0, end = 0;
};
Span TextColumns(std::string_view line) {
    const std::size_t idEnd = line.find(',');
    if (idEnd == std::string_view::npos) return {};
    std::size_t end = idEnd;
    for (int column = 0; column < kColumnRate && end != std::string_view::npos; ++column)
        end = line.find(',', end + 1);
    return {idEnd + 1, end == std::string_view::npos ? line.size() : end};
}

// The record piece a column shows as it is: the five texts follow the id, the impressions
// and clicks follow the rate column, which is made of them.
std::size_t ShownPiece(int column) {
    return static_cast<std::size_t>(column < kColumnRate ? column + 1 : column);
}

// The order of `count` rows by the keys `keyOf` gives them, ascending or descending; rows
// with equal keys keep the reply's order either way.
template <class KeyOf>
std::vector<std::uint32_t> KeyOrder(std::size_t count, KeyOf keyOf, bool descending) {
    std::vector<std::invoke_result_t<KeyOf, std::size_t>> keys(count);
    for (std::size_t r = 0; r < count; ++r) keys[r] = keyOf(r);
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return descending ? keys[b] < keys[a] : keys[a] < keys[b];
    });
    return order;
}

}  // namespace

bool AdListModel::Fill(ListText text) {
    beginResetModel();
    // The old rows go only now that the new text is whole, and before the new rows' lines
    // are made: the old rows and the new text are the most that live at once.
    Release(lines_);
    Release(checked_);
    Release(status_);
    Release(order_);
    Release(shown_);
    Release(textMatches_);
    matchedText_.clear();
    text_ = std::move(text);
    bool complete = true;
    if (text_.View() == protocol::kOk) {  // the server holds no ads
        text_ = {};
    } else if (text_.Size() > std::numeric_limits<std::uint32_t>::max()) {
        // No rows' offsets reach that far, and no reply within the client's limit does.
        text_ = {};
        complete = false;
    } else {
        std::size_t count = 0;
        for (std::size_t pos = 0; pos < text_.Size(); ++count) text_.NextLine(pos);
        lines_.reserve(count);
        status_.reserve(count);
        for (std::size_t pos = 0; complete && pos < text_.Size();) {
            const std::size_t start = pos;
            const std::string_view line = text_.NextLine(pos);
            lines_.push_back(
                {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(line.size())});
            const RecordPieces pieces(line);
            complete = pieces.Count() == RecordPieces::kCount;
            status_.push_back(!complete ? kNoStatus : SaysActive(*pieces[8]) ? kActive : kInactive);
        }
    }
    lastIncomplete_ = !complete;
    checked_.assign(lines_.size(), 0);
    ApplySort();
    ApplyFilter();
    endResetModel();
    return complete;
}

int AdListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(filtered_ ? shown_.size() : lines_.size());
}

int AdListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kAdListColumns;
}

std::size_t AdListModel::Record(int row) const {
    const auto at = static_cast<std::size_t>(row);
    if (filtered_) return shown_[at];
    return order_.empty() ? at : order_[at];
}

std::string_view AdListModel::LineOf(std::size_t record) const {
    return text_.View().substr(lines_[record].start, lines_[record].length);
}

QVariant AdListModel::Cell(std::size_t record, int column) const {
    const RecordPieces pieces(LineOf(record));
    // A short record's row shows its columns only as far as its pieces reach.
    if (column == kColumnRate)
        return pieces.Count() >= kPiecesForRate ? RateText(pieces) : QString();
    if (column == kColumnStatus)
        return status_[record] == kNoStatus ? QString()
                                            : QString::fromLatin1(StatusText(status_[record]));
    const std::size_t piece = ShownPiece(column);
    return pieces.Count() > piece ? ToQ(*pieces[piece]) : QString();
}

QVariant AdListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const std::size_t record = Record(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return Cell(record, index.column());
        case Qt::CheckStateRole:
            if (index.column() != kColumnTitle) return {};
            return checked_[record] ? Qt::Checked : Qt::Unchecked;
        case kHiddenIdRole:
            return HasHiddenId(index.row()) ? QByteArray::fromStdString(HiddenId(index.row()))
                                            : QVariant();
        default:
            return {};
    }
}

bool AdListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != kColumnTitle)
        return false;
    checked_[Record(index.row())] = value.value<Qt::CheckState>() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags AdListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == kColumnTitle) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant AdListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kAdListColumns)
        return {};
    return QString::fromLatin1(kCaptions[static_cast<std::size_t>(section)]);
}

bool AdListModel::HasHiddenId(int row) const {
    const std::size_t record = Record(row);
    if (lastIncomplete_ && record + 1 == lines_.size()) return false;
    return !HiddenId(row).empty();
}

std::string AdListModel::HiddenId(int row) const {
    const std::size_t record = Record(row);
    if (lastIncomplete_ && record + 1 == lines_.size()) return {};
    return CleanedPiece(*RecordPieces(LineOf(record))[0]);
}

bool AdListModel::IsChecked(int row) const { return checked_[Record(row)] != 0; }

void AdListModel::CheckAll(bool checked) {
    if (rowCount() == 0) return;
    if (filtered_)
        for (const std::uint32_t record : shown_) checked_[record] = checked ? 1 : 0;
    else
        std::fill(checked_.begin(), checked_.end(), checked ? 1 : 0);
    emit dataChanged(index(0, kColumnTitle), index(rowCount() - 1, kColumnTitle),
                     {Qt::CheckStateRole});
}

std::string AdListModel::CheckedIds() const { return IdsOf(ShownRecords(true)); }

AdListModel::Records AdListModel::ShownRecords(bool checkedOnly) const {
    Records records;
    for (int row = 0; row < rowCount(); ++row)
        if ((!checkedOnly || IsChecked(row)) && HasHiddenId(row))
            records.push_back(static_cast<std::uint32_t>(Record(row)));
    return records;
}

std::string AdListModel::IdsOf(const Records& records) const {
    std::string ids;
    for (const std::uint32_t record : records) {
        if (!ids.empty()) ids += ',';
        ids += CleanedPiece(*RecordPieces(LineOf(record))[0]);
    }
    return ids;
}

std::string AdListModel::TitleOf(std::uint32_t record) const {
    return std::string(RecordPieces(LineOf(record))[1].value_or(std::string_view()));
}

void AdListModel::SetStatus(const Records& records, bool active) {
    for (const std::uint32_t record : records) status_[record] = active ? kActive : kInactive;
    if (statusFilter_ != StatusFilter::All) {
        beginResetModel();
        ApplyFilter();
        endResetModel();
    } else if (rowCount() > 0) {
        emit dataChanged(index(0, kColumnStatus), index(rowCount() - 1, kColumnStatus),
                         {Qt::DisplayRole});
    }
}

void AdListModel::SetFilter(std::string text, StatusFilter status) {
    beginResetModel();
    filterText_ = std::move(text);
    statusFilter_ = status;
    ApplyFilter();
    endResetModel();
}

void AdListModel::MatchText() {
    if (filterText_.empty()) {
        Release(textMatches_);
        matchedText_.clear();
        return;
    }
    if (filterText_ == matchedText_ && textMatches_.size() == lines_.size()) return;
    const FoldedSearch search(filterText_);
    // Letters typed after the text before need look only in the rows that text showed; when
    // those are many, one scan through the whole text is quicker than one search a row.
    const bool narrower =
        textMatches_.size() == lines_.size() && !matchedText_.empty() &&
        filterText_.find(matchedText_) != std::string::npos && FoldedSearch(matchedText_).Valid() &&
        std::size_t(std::count(textMatches_.begin(), textMatches_.end(), 1)) * 4 < lines_.size();
    if (filterText_.find_first_of(kNoCellBytes) != std::string::npos || !search.Valid())
        textMatches_.assign(lines_.size(), 0);
    else if (narrower)
        NarrowMatches(search);
    else
        textMatches_ = TextMatches(search);
    matchedText_ = filterText_;
}

void AdListModel::NarrowMatches(const FoldedSearch& search) {
    for (std::size_t record = 0; record < lines_.size(); ++record) {
        if (!textMatches_[record]) continue;
        const std::string_view line = LineOf(record);
        const Span span = TextColumns(line);
        const std::string_view columns = line.substr(span.begin, span.end - span.begin);
        textMatches_[record] = search.Over(columns).Next(0).begin < columns.size();
    }
}

std::vector<std::uint8_t> AdListModel::TextMatches(const FoldedSearch& search) const {
    std::vector<std::uint8_t> matches(lines_.size(), 0);
    const std::string_view text = text_.View();
    FoldedSearch::Scanner scanner = search.Over(text);
    // The matches come in the text's order, and so do the records: each match is taken to its
    // record, which is done with at its first match in its text columns.
    std::size_t record = 0;
    for (std::size_t from = 0; record < lines_.size();) {
        const FoldedSearch::Match match = scanner.Next(from);
        if (match.begin >= text.size()) break;
        while (record < lines_.size() &&
               std::size_t{lines_[record].start} + lines_[record].length <= match.begin)
            ++record;
        if (record == lines_.size()) break;
        const std::size_t start = lines_[record].start;
        const Span span = TextColumns(LineOf(record));
        if (match.begin < start + span.begin) {
            from = start + span.begin;
            continue;
        }
        // A match holds no comma, so one that starts in the text columns ends there too.
        matches[record] = match.begin < start + span.end;
        from = start + lines_[record].length;
        ++record;
    }
    return matches;
}

void AdListModel::ApplyFilter() {
    Release(shown_);
    filtered_ = !filterText_.empty() || statusFilter_ != StatusFilter::All;
    if (!filtered_) return;
    MatchText();
    const auto shows = [&](std::size_t record) {
        if (!filterText_.empty() && !textMatches_[record]) return false;
        switch (statusFilter_) {
            case StatusFilter::Active:
                return status_[record] == kActive;
            case StatusFilter::Inactive:
                return status_[record] == kInactive;
            default:
                return true;
        }
    };
    for (std::size_t row = 0; row < lines_.size(); ++row) {
        const std::size_t record = order_.empty() ? row : order_[row];
        if (shows(record)) shown_.push_back(static_cast<std::uint32_t>(record));
    }
}

void AdListModel::CycleSort(int column) {
    if (column < 0 || column >= kAdListColumns) return;
    if (column != sortColumn_ || sort_ == Sort::ReplyOrder) {
        sortColumn_ = column;
        sort_ = Sort::Ascending;
    } else if (sort_ == Sort::Ascending) {
        sort_ = Sort::Descending;
    } else {
        sortColumn_ = -1;
        sort_ = Sort::ReplyOrder;
    }
    beginResetModel();
    ApplySort();
    ApplyFilter();
    endResetModel();
}

void AdListModel::ApplySort() {
    Release(order_);
    if (sort_ == Sort::ReplyOrder) return;
    const std::size_t count = lines_.size();
    // Rows without the sort column's value sort as the lowest value: first when ascending,
    // last when descending. Rows that compare equal keep the reply's order either way.
    const bool descending = sort_ == Sort::Descending;
    if (sortColumn_ == kColumnRate) {
        order_ = KeyOrder(
            count,
            [&](std::size_t r) {
                const RecordPieces pieces(LineOf(r));
                return pieces.Count() < kPiecesForRate ? -std::numeric_limits<double>::infinity()
                                                       : Rate(pieces).value_or(0.0);
            },
            descending);
        return;
    }
    if (sortColumn_ == kColumnImpressions || sortColumn_ == kColumnClicks) {
        // Exactly, as the server's BIGINT counts are; a piece that is no number counts as 0,
        // as it does in the rate.
        order_ = KeyOrder(
            count,
            [&](std::size_t r) {
                const auto piece = RecordPieces(LineOf(r))[ShownPiece(sortColumn_)];
                return piece ? ParseInt64(*piece).value_or(0)
                             : std::numeric_limits<std::int64_t>::min();
            },
            descending);
        return;
    }
    order_ = NaturalSortOrder(
        count,
        [&](std::size_t r) {
            const RecordPieces pieces(LineOf(r));
            if (sortColumn_ != kColumnStatus)
                return pieces[ShownPiece(sortColumn_)].value_or(std::string_view());
            return status_[r] == kNoStatus ? std::string_view() : StatusText(status_[r]);
        },
        descending);
}
