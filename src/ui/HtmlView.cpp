#include "HtmlView.h"

#include <QImage>

#include "SafeHtml.h"
#include "Text.h"

HtmlView::HtmlView(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void HtmlView::ShowGuarded(const std::string& html) { setHtml(ToQ(SafeHtml(html))); }

// Never a null answer, on which QTextDocument would open the file itself; for a picture, a
// blank one, since Qt's picture handler loads the file by its name when it gets no picture.
QVariant HtmlView::loadResource(int type, const QUrl&) {
    if (type != QTextDocument::ImageResource) return QByteArray();
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

void HtmlView::doSetSource(const QUrl&, QTextDocument::ResourceType) {}
