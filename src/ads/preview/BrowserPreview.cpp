/*
 * Opens the ad's address in the default browser when it may be previewed, and warns the owner when
 * it is refused or no browser starts.
 */
#include "BrowserPreview.h"

#include <QUrl>

#include "Messages.h"
#include "PreviewableUrl.h"
#include "Text.h"
#include "UUtils.h"

void OpenPreviewInBrowser(const std::string& address, Messages& messages, Shell& shell) {
    if (!IsPreviewable(QUrl(ToQ(address), QUrl::StrictMode))) {
        messages.Warning(std::string("This address cannot be previewed. ") + kNotPreviewable);
        return;
    }
    // Hands the opener's questions to the owner through `messages`.
    const AskOwner ask = [&messages](const std::string& question) {
        return messages.Question(question);
    };
    if (!OpenInDefaultBrowser(shell, ask, address))
        messages.Warning("No web browser could be started to show " + address);
}
