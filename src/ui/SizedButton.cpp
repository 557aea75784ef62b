#include "SizedButton.h"

#include <QStyle>
#include <QStyleOptionButton>

SizedButton::SizedButton(const QString& caption, QSize design, QWidget* parent)
    : QPushButton(caption, parent), design_(design) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SizedButton::sizeHint() const {
    ensurePolished();
    // The style draws the caption within the button's contents, inside its frame; the frame
    // stays as wide at any size.
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(), design_);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QSize frame = design_ - contents.size();
    const QFontMetrics metrics = fontMetrics();
    const QSize caption(metrics.horizontalAdvance(text()), metrics.height());
    return design_.expandedTo(caption + frame);
}

QSize SizedButton::minimumSizeHint() const { return sizeHint(); }
