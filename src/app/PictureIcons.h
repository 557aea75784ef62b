#pragma once

#include <QToolButton>

// The pictures of the toolbar's three picture buttons, drawn in code: looking them up in the
// desktop's icon theme would cost more start-up time than the whole rest of the window.
enum class PictureIcon { News, Update, Help };

// A tool button showing a picture in its palette's button text colour, drawn anew whenever
// the palette changes, so that it stands out on a light desktop and on a dark one alike.
class PictureButton : public QToolButton {
    Q_OBJECT
  public:
    explicit PictureButton(PictureIcon kind, QWidget* parent = nullptr);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void Draw();

    PictureIcon kind_;
};
