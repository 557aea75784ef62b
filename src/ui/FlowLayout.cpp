/*
 * Lays widgets out from left to right, each a set gap after the one before, wrapping onto a new
 * row when the next one would pass the right edge. Arrange does the work in both cases:
 * heightForWidth runs it only to measure, and setGeometry runs it to place the items. sizeHint
 * assumes a single row, and minimumSize assumes one item per row. Each entry pairs a layout item,
 * which the layout deletes, with its gap. Items that report empty, such as hidden widgets, are
 * skipped everywhere.
 */
#include "FlowLayout.h"

#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int rowGap) : QLayout(parent), rowGap_(rowGap) {}

// takeAt removes from the front until it returns null, so every item left is deleted.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::AddWidget(QWidget* widget, int gapBefore) {
    addChildWidget(widget);
    entries_.append({new QWidgetItem(widget), gapBefore});
    invalidate();
}

// Items added through QLayout's own calls get the layout's spacing as their gap.
void FlowLayout::addItem(QLayoutItem* item) { entries_.append({item, spacing()}); }

int FlowLayout::count() const { return static_cast<int>(entries_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= entries_.size()) return nullptr;
    return entries_.takeAt(index).item;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
    // One item to a row: the widest item decides the width.
    QSize size;
    for (const Entry& entry : entries_)
        if (!entry.item->isEmpty()) size = size.expandedTo(entry.item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
    // Every item on one row.
    int width = 0, height = 0;
    for (const Entry& entry : entries_) {
        if (entry.item->isEmpty()) continue;
        const QSize hint = entry.item->sizeHint();
        // The first visible item has no gap before it.
        width += (width ? entry.gapBefore : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int FlowLayout::Arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x(), y = area.y(), rowHeight = 0;
    bool rowStarted = false;
    for (const Entry& entry : entries_) {
        if (entry.item->isEmpty()) continue;
        const QSize hint = entry.item->sizeHint();
        // Only a row that already holds an item wraps, so an item wider than the area sits alone
        // on its row. right() + 1 is the edge: with the area at x 0 and 100 wide, x 60 plus a gap
        // of 6 plus a width of 34 makes 100, which still fits.
        if (rowStarted && x + entry.gapBefore + hint.width() > area.right() + 1) {
            y += rowHeight + rowGap_;
            x = area.x();
            rowHeight = 0;
            rowStarted = false;
        }
        if (rowStarted) x += entry.gapBefore;
        if (place) entry.item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width();
        rowHeight = std::max(rowHeight, hint.height());
        rowStarted = true;
    }
    // The height is measured from rect's top, so the top margin is already counted in y.
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}
