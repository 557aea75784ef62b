#pragma once

#include <QLabel>

// A word-wrapped label that never gets less room than its text needs: at its narrowest it is
// `columns` average characters wide (or as wide as its text on one line, when that is less)
// and as high as its text is at that width. A window holding it therefore never squeezes its
// lines together, at any font; Qt's own wrapped label asks for a single line's height only.
class WrappedLabel : public QLabel {
    Q_OBJECT
  public:
    WrappedLabel(const QString& text, int columns, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

  private:
    int columns_;
};
