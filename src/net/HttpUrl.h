#pragma once

#include <string>

// The client speaks HTTP and HTTPS only. True when `url` is an absolute http:// or https:// URL
// with a host; anything else (another scheme, no scheme, no host, a NUL byte) must never be
// handed to the transfer library, which would otherwise guess a scheme or try another protocol.
bool IsWebUrl(const std::string& url);

// True when `url` starts with the https scheme, in any letter case.
bool IsHttpsUrl(const std::string& url);

// True when `to` is the plain `from` made secure: the same host, path and query, with https
// for http (a port may differ, as the secure one has its own).
bool IsSecureTwin(const std::string& from, const std::string& to);
