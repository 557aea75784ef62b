#pragma once

#include <string>

// The owner's site as the ad service speaks to it. The service keeps its own copy: whoever
// changes the site settings hands the service the new one.
struct SiteAccess {
    std::string webserver;      // the site URL
    std::string actionsscript;  // the actions script's name under it
    std::string ownerkey;       // signs every post; without a sound key the posts go unsigned
};
