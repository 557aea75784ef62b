#include "AdListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <algorithm>

AdListView::AdListView(QWidget* parent) : QTableView(parent) {
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    // The item delegate draws the grid lines.
    setShowGrid(false);
    setWordWrap(false);
    FitRowHeight();
}

void AdListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) FitRowHeight();
}

void AdListView::FitRowHeight() {
    // The tallest of a line of text and a check box, with the margins a delegate paints
    // around a cell's contents and the grid line below.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this) + 1;
    const int contents =
        std::max(fontMetrics().height(), style()->pixelMetric(QStyle::PM_IndicatorHeight));
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(contents + 2 * margin);
}
