#pragma once

#include <string>
#include <vector>

// The program that opens an address with the desktop's default handler for it, and its
// arguments, the address one of them; false when the system has none. One file per
// platform.
bool DesktopOpener(const std::string& address, std::string& program,
                   std::vector<std::string>& arguments);
