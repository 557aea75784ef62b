#pragma once

#include <string>

class Messages;
class QAbstractItemView;
class QWidget;

// Preview Picture Ad: the highlighted row's ad in the preview window, which is loaded with
// the web engine the first time. Throws std::runtime_error when the preview module cannot be
// loaded.
void PreviewAd(const QAbstractItemView& lvwItems, const std::string& webserver, Messages& messages,
               QWidget* parent);
