#include "DialogLayout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {

// Room for a frame the window system has not told yet: it adds the frame only once the window
// is on the screen, and a title bar is rarely higher than this.
constexpr QMargins kFrameEstimate(8, 40, 8, 8);

QMargins FrameOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const QMargins known = handle ? handle->frameMargins() : QMargins();
    return known.isNull() ? kFrameEstimate : known;
}

void PlaceOnScreen(QWidget& window) {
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

}  // namespace

void CenterOnScreen(QWidget& window) { new PlaceWhenShown(window); }
