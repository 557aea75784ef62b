#pragma once

#include <QPushButton>
#include <QSize>

// A push button of a designed size that grows where its caption needs more room, with a
// larger font or a longer caption, so that the caption is never cut. At the font it was
// designed for it keeps its size exactly.
class SizedButton : public QPushButton {
    Q_OBJECT
  public:
    SizedButton(const QString& caption, QSize design, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    QSize design_;
};
