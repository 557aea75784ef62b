/*
 * Gives googletest PrintTo overloads, so failed assertions on QString, QRect and QSize print their
 * values.
 */
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <ostream>

// Readable failure output for Qt values.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Prints position, then size, e.g. QRect(0, 0, 1920, 1080).
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
inline void PrintTo(const QSize& s, std::ostream* os) {
    *os << "QSize(" << s.width() << ", " << s.height() << ")";
}
