#include "ServerCheck.h"

std::vector<CheckLine> CheckServer(HttpClient&, const SiteAccess&, AdService::Clock) { return {}; }
