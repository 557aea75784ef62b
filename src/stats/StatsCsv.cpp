#include "StatsCsv.h"

#include "DayCells.h"

namespace {

void AppendField(std::string& csv, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        csv += field;
        return;
    }
    csv += '"';
    for (const char c : field) {
        if (c == '"') csv += '"';
        csv += c;
    }
    csv += '"';
}

void AppendLine(std::string& csv, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) csv += ',';
        AppendField(csv, fields[i].toStdString());
    }
    csv += "\r\n";
}

}  // namespace

std::string StatsCsv(const DailySeries& series) {
    std::string csv;
    QStringList header = {"Day", "Impressions", "Clicks", "Click rate"};
    if (series.filtered)
        header << "Filtered impressions"
               << "Filtered clicks";
    AppendLine(csv, header);
    // A locale's decimal comma makes the rate a quoted field.
    for (std::size_t i = 0; i < series.days.size(); ++i) AppendLine(csv, DayCells(series, i));
    return csv;
}
