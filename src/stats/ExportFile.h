#pragma once

#include <QDate>
#include <QString>
#include <string>

// Where an export of the statistics is offered to go: the folder the latest export of this
// run went to, or the user's documents folder; named after the site, the range and what the
// file holds ("days", "weeks", "months" or "ads"), such as
// "www.example.com-2026-11-14-to-2026-12-13-days.csv".
QString SuggestedExportPath(const std::string& site, QDate first, QDate last, const QString& what);

// Remembers the folder of `path` for the next export of this run.
void RememberExportPath(const QString& path);
