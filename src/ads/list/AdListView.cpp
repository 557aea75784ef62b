#include "AdListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>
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

// Without a highlighted row the keys would act on none, and nothing would show where they go:
// the list highlights its first row when it takes the focus without one, or is filled anew
// while it has the focus.
void AdListView::HighlightFirstRow() {
    if (!currentIndex().isValid() && model() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
}

void AdListView::focusInEvent(QFocusEvent* event) {
    HighlightFirstRow();
    QTableView::focusInEvent(event);
}

void AdListView::reset() {
    QTableView::reset();
    // The selection model forgets the rows after the view does.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus()) HighlightFirstRow();
        },
        Qt::QueuedConnection);
}

bool AdListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QRect cell = visualRect(index);
    const QString text = index.data(Qt::DisplayRole).toString();
    // The text's own width, as the delegate lays it out with the check box and margins.
    const bool cut =
        index.isValid() && !text.isEmpty() && sizeHintForIndex(index).width() > cell.width();
    if (cut)
        QToolTip::showText(help->globalPos(), "<qt>" + text.toHtmlEscaped() + "</qt>", viewport(),
                           cell);
    else
        QToolTip::hideText();
    return true;
}
