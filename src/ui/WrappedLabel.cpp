/*
 * Gives a word-wrapped plain-text label a minimum size as tall as its wrapped text at a capped
 * width.
 */
#include "WrappedLabel.h"

#include <algorithm>

WrappedLabel::WrappedLabel(const QString& text, int columns, QWidget* parent)
    : QLabel(text, parent), columns_(columns) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

QSize WrappedLabel::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const QMargins margins = contentsMargins();
    const int oneLine =
        metrics.horizontalAdvance(text()) + 2 * margin() + margins.left() + margins.right();
    // For example, with 40 columns and an average width of 7 pixels the cap is 280, and a text 150
    // pixels long on one line gives 150.
    const int width = std::min(oneLine, columns_ * metrics.averageCharWidth());
    return {width, heightForWidth(width)};
}
