#pragma once

#include <string>

class Messages;
class QAbstractItemView;
class QWidget;
class Shell;

// Preview Picture Ad: the highlighted row's ad in the preview window, which is loaded with
// the web engine the first time. Throws std::runtime_error when the preview module cannot be
// loaded. A build without the web engine opens the ad's page in the owner's browser through
// `shell` instead, an http or https address only.
void PreviewAd(const QAbstractItemView& lvwItems, const std::string& webserver, Messages& messages,
               Shell& shell, QWidget* parent);
