// Third parties' HTML that names local files, through the guard and the view the news and the
// welcome page use: nothing is read, and a picture shows as its alternative text.
#include <gtest/gtest.h>

#include <QTextDocument>
#include <vector>

#include "FileBait.h"
#include "HtmlView.h"
#include "Text.h"

namespace {

// A view that records what its document asks it to load.
class SpyView : public HtmlView {
  public:
    QVariant loadResource(int type, const QUrl& name) override {
        asked.push_back(name);
        return HtmlView::loadResource(type, name);
    }
    std::vector<QUrl> asked;
};

// The view's text once its document is laid out at a fixed width.
std::string LaidOut(HtmlView& view) {
    view.document()->setTextWidth(580);
    view.document()->size();
    return FromQ(view.toPlainText().trimmed());
}

TEST(HtmlView, ThirdPartyHtmlNamingLocalFilesReadsNone) {
    FileBait bait;
    for (const std::string& path : {std::string("/dev/zero"), bait.Fifo(), bait.File()}) {
        const struct {
            std::string html;
            std::string shown;
        } cases[] = {
            {"<p>a<img src=\"" + path + "\" alt=\"the <b>picture</b>\">b</p>",
             "athe <b>picture</b>b"},
            {"<img src='file://" + path + "' width=9999 alt=pic>", "pic"},
            {"<link rel=stylesheet href=\"" + path + "\"><p>text</p>", "text"},
            {"<style>@import url(" + path + ");</style><p>text</p>", "text"},
            {"<body background=\"" + path + "\"><table background=\"" + path +
                 "\"><tr><td>cell</td></tr></table>",
             "cell"},
            {"<p style=\"background-image: url(" + path + ")\">text</p>", "text"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.html);
            SpyView guarded;
            guarded.ShowGuarded(c.html);
            EXPECT_EQ(LaidOut(guarded), c.shown);
            EXPECT_TRUE(guarded.asked.empty()) << "the guard leaves nothing to load";
            // Were the guard to let a name through, the view would still load nothing.
            SpyView raw;
            raw.setHtml(ToQ(c.html));
            LaidOut(raw);
            for (const QUrl& url : raw.asked)
                for (int type : {QTextDocument::ImageResource, QTextDocument::StyleSheetResource})
                    EXPECT_FALSE(
                        raw.document()->resource(type, url).toByteArray().contains("secret"));
        }
    }
    EXPECT_FALSE(bait.FifoOpened()) << "a reader of the FIFO would have waited for ever";
}

TEST(HtmlView, NeitherTheDocumentNorNavigationOpensALocalFile) {
    FileBait bait;
    HtmlView view;
    view.ShowGuarded("<p>shown</p>");
    for (const std::string& path : {bait.File(), bait.Fifo()}) {
        const QUrl url = QUrl::fromLocalFile(ToQ(path));
        for (int type : {QTextDocument::HtmlResource, QTextDocument::ImageResource,
                         QTextDocument::StyleSheetResource, QTextDocument::MarkdownResource})
            EXPECT_TRUE(view.document()->resource(type, url).toByteArray().isEmpty()) << type;
        view.setSource(url);
        EXPECT_EQ(LaidOut(view), "shown");
    }
    EXPECT_FALSE(bait.FifoOpened());
}

}  // namespace
