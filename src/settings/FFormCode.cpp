#include "FFormCode.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "DialogLayout.h"
#include "PageSnippets.h"
#include "Protocol.h"
#include "SiteSettings.h"
#include "Text.h"
#include "WrappedLabel.h"

namespace {

QLabel* Wrapped(const std::string& text) { return new WrappedLabel(ToQ(text), 72); }

constexpr const char* kCopyCaption = "Copy To Clipboard";
constexpr const char* kCopiedCaption = "Copied";
// How long a copy button says that it copied.
constexpr int kCopiedMs = 1500;

// Code shows as code: in the fixed-width font, each line as the page will hold it.
QPlainTextEdit* SnippetBox(const char* name, const std::string& snippet) {
    auto* box = new QPlainTextEdit(ToQ(snippet));
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    fixed.setPointSizeF(std::max(fixed.pointSizeF(), box->font().pointSizeF()));
    box->setFont(fixed);
    return box;
}

// Enter presses a focused button, and Close otherwise.
QPushButton* Button(const char* name, const char* caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

std::string SameServerIntro(const std::string& webserver) {
    const std::string page = "$_SERVER[\"DOCUMENT_ROOT\"] . \"" + SiteFolder(webserver) + "/" +
                             protocol::kPageScript + "\"";
    return "For pages that the server holding the scripts serves itself, the usual case. The "
           "page reads the ads from the scripts' folder, with no request over the network, and "
           "shows without its ad whenever they cannot be read. The code looks for the scripts "
           "in the site URL's folder under the web site's root folder; if they lie elsewhere on "
           "the server's disk, replace " +
           page + " in its third line with the full path of " + protocol::kPageScript +
           ", such as \"/home/me/ads/" + protocol::kPageScript + "\".";
}

// A tab's content, which fills its scroll area and scrolls only where the area is smaller than
// its controls' minimum sizes. Its wrapped texts ask for the room they need themselves; asked
// for a height for its width, it would answer with what the snippet boxes would like, and the
// area would scroll whenever they are smaller than that.
class TabContent : public QWidget {
  public:
    int heightForWidth(int) const override { return -1; }
};

const char kOtherServerIntro[] =
    "For pages that another server serves, one that cannot read the scripts' folder. The page "
    "asks the scripts at the site URL over the network (its server needs PHP's curl) and waits "
    "at most 3 seconds for each answer; without one it shows no ad. The ad's links lead from "
    "the root of the page's own host, so the page must be on the site URL's host name.";

}  // namespace

TfrmFormCode::TfrmFormCode(const SiteSettings& settings, QWidget* parent)
    : QDialog(parent, kTitleOnlyDialog) {
    setObjectName("frmFormCode");
    setWindowTitle("Code To Insert");
    // Its designed size, smaller where the screen is, larger where the owner's font needs it.
    resize(600, 620);
    const std::string& site = settings.webserver;
    auto* tabs = new QTabWidget;
    tabs->setObjectName("tabVariants");
    tabs->addTab(
        VariantTab(SameServerIntro(site), IncludeHeaderSnippet(site), IncludeDisplaySnippet(site),
                   {"memIncludeForm", "btnIncludeForm", "memIncludeAd", "btnIncludeAd"}),
        "Scripts On This Server");
    tabs->addTab(VariantTab(kOtherServerIntro, HeaderSnippet(site), DisplaySnippet(site),
                            {"memForm", "bsSkinButton1", "memAd", "btnOk"}),
                 "Scripts On Another Server");
    btnCancel = Button("btnCancel", "Close");
    btnCancel->setDefault(true);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmFormCode::btnCancelClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(btnCancel, 0, Qt::AlignRight);
    CenterOnScreen(*this);
}

QWidget* TfrmFormCode::VariantTab(const std::string& intro, const std::string& header,
                                  const std::string& display, const char* const (&names)[4]) {
    auto* tab = new TabContent;
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(Wrapped(intro));
    layout->addWidget(
        Wrapped("Please insert the following code at the TOP on any web page where "
                "you want that your Ad to appear. Be sure that there is nothing "
                "before (even an empty line)."));
    layout->addWidget(SnippetBox(names[0], header), 3);
    QPushButton* copyHeader = Button(names[1], kCopyCaption);
    layout->addWidget(copyHeader, 0, Qt::AlignLeft);
    layout->addWidget(
        Wrapped("To display the Picture Ad on any web page, copy the following code "
                "and paste it on that page, wherever you'd like the Picture Ad to "
                "appear."));
    layout->addWidget(SnippetBox(names[2], display), 1);
    QPushButton* copyDisplay = Button(names[3], kCopyCaption);
    layout->addWidget(copyDisplay, 0, Qt::AlignLeft);
    for (const auto& [button, snippet] : {std::pair{copyHeader, header}, {copyDisplay, display}}) {
        // The button says that the copy happened, then offers it again.
        auto* restore = new QTimer(button);
        restore->setSingleShot(true);
        restore->setInterval(kCopiedMs);
        connect(restore, &QTimer::timeout, button, [button] { button->setText(kCopyCaption); });
        connect(button, &QPushButton::clicked, this, [text = ToQ(snippet), button, restore] {
            QGuiApplication::clipboard()->setText(text);
            button->setText(kCopiedCaption);
            restore->start();
        });
    }
    // On a screen too small for the whole tab, at a large font, the tab scrolls rather than
    // squeezing its texts.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(tab);
    return scroll;
}

void TfrmFormCode::btnCancelClick() { reject(); }
