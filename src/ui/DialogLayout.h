#pragma once

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <initializer_list>
#include <limits>

// The owner's dialogs have a title but no buttons in the title bar.
inline constexpr Qt::WindowFlags kTitleOnlyDialog =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// `buttons` side by side in the middle of a row.
inline QHBoxLayout* CentredButtons(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* button : buttons) row->addWidget(button);
    row->addStretch(1);
    return row;
}

// Lets `box` take a value of any length. A QLineEdit cuts what is typed, pasted or set to
// 32,767 characters by default, which would shorten a long value without a word.
inline void RemoveLengthLimit(QLineEdit& box) { box.setMaxLength(std::numeric_limits<int>::max()); }

namespace dialog_layout {

// Room for a frame the window system has not told yet: it adds the frame only once the window
// is on the screen, and a title bar is rarely higher than this.
inline constexpr QMargins kFrameEstimate(8, 40, 8, 8);

inline QMargins FrameOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const QMargins known = handle ? handle->frameMargins() : QMargins();
    return known.isNull() ? kFrameEstimate : known;
}

inline void PlaceOnScreen(QWidget& window) {
    const QWidget* parent = window.parentWidget();
    const QScreen* screen = parent ? parent->window()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameOf(window);
    const QSize size =
        window.size().boundedTo(area.size().shrunkBy(frame)).expandedTo(window.minimumSize());
    if (size != window.size()) window.resize(size);
    // A window's position is its frame's; the title bar must stay reachable, so the top left
    // wins where the window cannot fit whole.
    const QSize outer = size.grownBy(frame);
    const QPoint centred = area.center() - QRect(QPoint(), size).center();
    const int x =
        std::max(area.left(), std::min(centred.x(), area.x() + area.width() - outer.width()));
    const int y =
        std::max(area.top(), std::min(centred.y(), area.y() + area.height() - outer.height()));
    window.move(x, y);
}

// Places its window when the window first shows.
class PlaceWhenShown : public QObject {
  public:
    explicit PlaceWhenShown(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            PlaceOnScreen(static_cast<QWidget&>(*watched));
            deleteLater();
        }
        return false;
    }
};

}  // namespace dialog_layout

// Places `window` in the middle of the free area of the screen that shows its parent's window
// (the primary screen for a window without a parent), once it shows and its layout has given
// it its size. A window larger than that area is made smaller, down to its minimum size, and
// kept on it, its title bar and frame included. Called before the window is first shown, it
// also keeps Qt from placing a dialog over its parent instead.
inline void CenterOnScreen(QWidget& window) { new dialog_layout::PlaceWhenShown(window); }
