#pragma once

#include <string>

class Messages;
class Shell;

// The preview of a build without the web engine: the ad's page `address` in the owner's
// browser, started through `shell`, under the preview window's rule (http and https only).
// The owner is told when the address is refused or no browser starts.
void OpenPreviewInBrowser(const std::string& address, Messages& messages, Shell& shell);
