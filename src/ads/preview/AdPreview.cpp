#include "AdPreview.h"

#include <QCoreApplication>

#include "AdForms.h"
#include "AdList.h"
#include "BrowserPreview.h"
#include "Messages.h"
#include "ModuleFunction.h"
#include "Text.h"

namespace {

using ShowPreview = void (*)(const QString& address, QWidget* parent);

#ifdef QUILLSPOT_PREVIEW_NAME
// The preview module beside the program (a copied folder), where the package installs it,
// or, for a program run from its build folder's tests and benchmarks, where the build put it.
ShowPreview LoadPreview() {
    static const auto show = reinterpret_cast<ShowPreview>(ModuleFunction(
        {QCoreApplication::applicationDirPath() + "/" + QUILLSPOT_PREVIEW_NAME,
         QStringLiteral(QUILLSPOT_PREVIEW_INSTALLED), QStringLiteral(QUILLSPOT_PREVIEW_BUILT)},
        "QuillspotShowPreview", "The preview cannot be shown: "));
    return show;
}
#endif

}  // namespace

void PreviewAd(const QAbstractItemView& lvwItems, const std::string& webserver, Messages& messages,
               [[maybe_unused]] Shell& shell, [[maybe_unused]] QWidget* parent) {
    std::string id;
    if (!HighlightedAdId(lvwItems, id)) {
        messages.Warning("You need to select first a Picture Ad.");
        return;
    }
    const std::string address = PreviewAddress(webserver, id);
#ifdef QUILLSPOT_PREVIEW_NAME
    LoadPreview()(ToQ(address), parent);
#else
    OpenPreviewInBrowser(address, messages, shell);
#endif
}
