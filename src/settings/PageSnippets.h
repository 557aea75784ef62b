#pragma once

#include <string>

// The PHP snippets that put an ad on a page of the owner's site, each line ended by CR LF:
// a header snippet that goes before the page's output and picks the ad, and a display snippet
// that prints the ad where it stands. Neither sets a cookie or keeps anything of the visitor.
// Neither ever stops the page: what keeps it from showing an ad goes to PHP's error log. Every
// value from the settings stands as stored, escaped only so that PHP reads it as typed.

// For pages on the server that holds the scripts: they include the scripts' qlsppage.php,
// looked for in the site URL's folder under the web server's document root, and ask nothing
// over HTTP.
std::string IncludeHeaderSnippet(const std::string& webserver);
std::string IncludeDisplaySnippet(const std::string& webserver);

// For pages on another server: they ask the site URL's scripts over HTTP with PHP's curl,
// waiting at most 2 s to connect and 3 s in all for each answer, with the visitor's user
// agent and prefetch headers. The answer is read as a whole number, and the display script's
// output is printed, never run.
std::string HeaderSnippet(const std::string& webserver);
std::string DisplaySnippet(const std::string& webserver);

// The folder of the site URL as a path from the host's root, decoded as a file system names
// it ("/my ads" for "https://example.com/my%20ads/"); empty for the root itself.
std::string SiteFolder(const std::string& webserver);
