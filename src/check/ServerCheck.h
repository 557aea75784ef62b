#pragma once

#include <vector>

#include "AdService.h"
#include "CheckLine.h"
#include "SiteAccess.h"

class HttpClient;

// Checks the owner's site from end to end, each check by itself, so that one failure does
// not hide the others: the address answers, the actions script is there, it reads its
// settings with the program's owner key, the clocks agree, the database connects and takes a
// write, the pictures' folder is writable and guarded, PHP's limits and a real upload of a
// picture of the largest size, the page code, and the scripts' version. Nothing is saved and
// nothing stays on the server. A request the owner gives up ends the check: the checks not
// run yet are listed as not checked.
std::vector<CheckLine> CheckServer(
    HttpClient& client, const SiteAccess& site,
    AdService::Clock clock = [] { return QDateTime::currentDateTime(); });
