#pragma once

#include <QTextBrowser>
#include <string>

// The view of third parties' HTML (a news item, the brand's welcome page). It loads nothing
// the document names: no picture, style sheet or page, from a file, a device or the network.
// QTextBrowser would read any local path it is given (/dev/zero for ever, a FIFO that never
// answers, a private file), and QTextDocument reads the file itself when the view gives no
// answer, so every request gets an empty answer. It never follows a link either: a click only
// reports the address (anchorClicked), for the program's link rule to open or refuse.
class HtmlView : public QTextBrowser {
    Q_OBJECT
  public:
    explicit HtmlView(QWidget* parent = nullptr);

    // Shows `html` as the guard on third parties' HTML (SafeHtml.h) passes it.
    void ShowGuarded(const std::string& html);

    QVariant loadResource(int type, const QUrl& name) override;

  protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
};
