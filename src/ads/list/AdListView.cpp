#include "AdListView.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QToolTip>

void AdListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                             const QList<int>& roles) {
    const bool paintOnly =
        roles == QList<int>{Qt::CheckStateRole} || roles == QList<int>{Qt::DisplayRole};
    if (topLeft != bottomRight && paintOnly && !QAccessible::isActive()) {
        viewport()->update();
        return;
    }
    QTreeView::dataChanged(topLeft, bottomRight, roles);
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
    QTreeView::focusInEvent(event);
}

void AdListView::reset() {
    QTreeView::reset();
    // The selection model forgets the rows after the view does.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus()) HighlightFirstRow();
        },
        Qt::QueuedConnection);
}

bool AdListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTreeView::viewportEvent(event);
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
