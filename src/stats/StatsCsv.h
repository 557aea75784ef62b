#pragma once

#include <QStringList>
#include <string>
#include <vector>

// A table as the statistics window shows it or writes it out: its headings, then its rows.
struct TableText {
    QStringList headings;
    std::vector<QStringList> rows;
};

// How a table writes click rates: as the window shows them ("6,67%" in the user's language)
// or as numbers every spreadsheet reads ("6.67", the heading saying "%").
enum class RateForm { kShown, kNumber };

// The table as CSV in UTF-8: one line per row, CR LF ended, a field quoted only when it holds
// a comma, a quote or a line break.
std::string CsvText(const TableText& table);
