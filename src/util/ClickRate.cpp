/*
 * Formats clicks per hundred impressions to two decimals; ClickRateText reuses ClickRateNumber's
 * text, swapping in the locale's separator and adding "%".
 */
#include "ClickRate.h"

#include <QLocale>
#include <charconv>

QString ClickRateNumber(std::int64_t impressions, std::int64_t clicks) {
    if (impressions < 1) return QStringLiteral("0");
    const double rate = static_cast<double>(clicks) / static_cast<double>(impressions) * 100.0;
    char digits[400];
    // Fixed notation with precision 2 rounds: 1 click in 15 impressions is 6.666…, written "6.67".
    const char* end =
        std::to_chars(digits, digits + sizeof digits, rate, std::chars_format::fixed, 2).ptr;
    return QString::fromLatin1(digits, end - digits);
}

QString ClickRateText(std::int64_t impressions, std::int64_t clicks) {
    QString text = ClickRateNumber(impressions, clicks);
    if (impressions < 1) return text;
    const QString decimalPoint = QLocale().decimalPoint();
    if (decimalPoint != u'.') text.replace(u'.', decimalPoint);
    return text + u'%';
}
