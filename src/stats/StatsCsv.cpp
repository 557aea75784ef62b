/*
 * Writes a TableText as CSV: the headings and then each row become one comma-joined line, each
 * field in UTF-8.
 */
#include "StatsCsv.h"

namespace {

void AppendField(std::string& csv, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        csv += field;
        return;
    }
    // Each inner quote is doubled, so a,"b is written as "a,""b".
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
        AppendField(csv, fields[i].toUtf8().toStdString());
    }
    csv += "\r\n";
}

}  // namespace

std::string CsvText(const TableText& table) {
    std::string csv;
    AppendLine(csv, table.headings);
    for (const QStringList& row : table.rows) AppendLine(csv, row);
    return csv;
}
