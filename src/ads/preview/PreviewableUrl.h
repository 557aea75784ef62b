#pragma once

#include <QLatin1String>
#include <QUrl>

// The preview goes to http and https addresses only: a site URL that names a local file or a
// script must not turn the preview into a window on the owner's disk.
inline bool IsPreviewable(const QUrl& url) {
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// What the owner is told of an address that is not previewable.
inline constexpr const char* kNotPreviewable =
    "Only http and https addresses are opened here. Please check the Site URL in Settings.";
