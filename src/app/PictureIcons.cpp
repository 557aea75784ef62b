/*
 * Draws the toolbar's picture-button icons in code at 24 by 24 pixels, in the button text colour
 * of the button's current palette. A PictureButton draws its icon on construction and again on
 * each palette change. Each draw builds a fresh pixmap through MakePictureIcon, with nothing
 * cached, so the icon follows the palette in force.
 */
#include "PictureIcons.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Both the pixmap's side and the button's icon size, so the drawing coordinates below assume a
// 24-pixel square.
constexpr int kSize = 24;

// The picture of `kind` drawn in `color`.
QIcon MakePictureIcon(PictureIcon kind, const QColor& color) {
    QPixmap pixmap(kSize, kSize);
    // A new QPixmap holds undefined pixels, so it is cleared first and only the strokes show.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2));
    switch (kind) {
        case PictureIcon::News:  // an envelope
            p.drawRect(3, 6, 18, 13);
            p.drawPolyline(QPolygon({{3, 6}, {12, 13}, {21, 6}}));
            break;
        case PictureIcon::Update: {  // a circular arrow
            // Angles are in sixteenths of a degree: the arc starts at 60 degrees and sweeps 270,
            // leaving the gap where the arrowhead is filled in.
            p.drawArc(4, 4, 16, 16, 60 * 16, 270 * 16);
            QPainterPath head;
            head.addPolygon(QPolygonF({{16, 2}, {21, 6}, {15, 9}}));
            p.fillPath(head, color);
            break;
        }
        case PictureIcon::Help:  // a question mark in a circle
            p.drawEllipse(3, 3, 18, 18);
            p.drawArc(8, 6, 8, 7, -90 * 16, 270 * 16);
            p.drawLine(12, 13, 12, 15);
            p.drawPoint(12, 18);
            break;
    }
    return QIcon(pixmap);
}

}  // namespace

PictureButton::PictureButton(PictureIcon kind, QWidget* parent) : QToolButton(parent), kind_(kind) {
    setIconSize(QSize(kSize, kSize));
    Draw();
}

void PictureButton::changeEvent(QEvent* event) {
    // Only palette changes redraw; every other change goes to the base class untouched.
    if (event->type() == QEvent::PaletteChange) Draw();
    QToolButton::changeEvent(event);
}

void PictureButton::Draw() {
    setIcon(MakePictureIcon(kind_, palette().color(QPalette::ButtonText)));
}
