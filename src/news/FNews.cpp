/*
 * The news window fills its list once, on first show, from the records handed in. Selecting an
 * item fetches that item's content through NewsService, which blocks while the shared HttpClient
 * runs the event loop. The window then shows the content and records the item's id. During the
 * fetch, ShowBusy sets the list's busy flag, so NewsItemsView refuses selection changes and a wait
 * cursor shows. Closing the dialog while busy cancels the request through the client.
 */
#include "FNews.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "DialogLayout.h"
#include "ErrorReport.h"
#include "HtmlView.h"
#include "HttpClient.h"
#include "NewsService.h"
#include "SizedButton.h"
#include "Text.h"
#include "UUtils.h"

namespace {

constexpr int kListHeight = 105;
constexpr int kSplitterHeight = 10;
constexpr int kBottomHeight = 41;
constexpr int kPublishedWidth = 160;

}  // namespace

QItemSelectionModel::SelectionFlags NewsItemsView::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
    // While busy, NoUpdate makes every click or key leave the selection as it is; otherwise the
    // tree's own rule applies.
    return busy ? QItemSelectionModel::NoUpdate : QTreeWidget::selectionCommand(index, event);
}

TfrmNews::TfrmNews(const std::vector<std::string>& newsList, NewsService& service,
                   HttpClient& client, const BrandProfile& profile, LastNewsWriter writeLastNewsId,
                   Shell& shell, const AskOwner& ask, QWidget* parent)
    : QDialog(parent),
      newsList_(newsList),
      service_(service),
      client_(client),
      profile_(profile),
      writeLastNewsId_(std::move(writeLastNewsId)) {
    setObjectName("frmNews");
    setWindowTitle("News");
    resize(kDesignWidth, kDesignHeight);

    lvwItems = new NewsItemsView;
    lvwItems->setObjectName("lvwItems");
    lvwItems->setRootIsDecorated(false);
    lvwItems->setUniformRowHeights(true);
    lvwItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwItems->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwItems->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lvwItems->setHeaderLabels({"News Title", "Published"});
    // The title takes whatever the date leaves; sizing it to its contents would measure
    // every item of a long list.
    lvwItems->header()->setStretchLastSection(false);
    lvwItems->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvwItems->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    lvwItems->header()->resizeSection(1, kPublishedWidth);
    lvwItems->setMinimumHeight(kSplitterHeight);
    connect(lvwItems, &QTreeWidget::itemSelectionChanged, this,
            [this] { Guarded([this] { lvwItemsChange(); }); });

    prfEditorNews = new HtmlView;
    prfEditorNews->setObjectName("prfEditorNews");
    prfEditorNews->setMinimumHeight(kSplitterHeight);
    // Links in the news open in the owner's browser.
    connect(prfEditorNews, &QTextBrowser::anchorClicked, this, [&shell, ask](const QUrl& url) {
        Guarded([&] { OpenInDefaultBrowser(shell, ask, FromQ(url.toString())); });
    });

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setHandleWidth(kSplitterHeight);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(lvwItems);
    splitter->addWidget(prfEditorNews);
    splitter->setStretchFactor(1, 1);
    // The viewer takes the rest of the design height: 411 - 105 - 10 - 41 = 255 pixels.
    splitter->setSizes(
        {kListHeight, kDesignHeight - kListHeight - kSplitterHeight - kBottomHeight});

    // Close at its designed place and size while the window is wide enough and the font
    // small enough, moved left and grown where they are not.
    auto* bottom = new QWidget;
    bottom->setObjectName("panBottom");
    bottom->setMinimumHeight(kBottomHeight);
    btnExit = new SizedButton("Close", QSize(97, 20));
    btnExit->setObjectName("btnExit");
    btnExit->setDefault(true);
    connect(btnExit, &QPushButton::clicked, this, &TfrmNews::btnExitClick);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 7, 0, 7);
    // A Maximum policy lets the spacer shrink below 304 but never grow past it. The button
    // therefore sits 304 pixels in while there is room and moves left when there is not; the
    // stretch after it takes any surplus.
    bottomRow->addSpacerItem(new QSpacerItem(304, 0, QSizePolicy::Maximum, QSizePolicy::Minimum));
    bottomRow->addWidget(btnExit, 0, Qt::AlignTop);
    bottomRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(bottom);
    CenterOnScreen(*this);
}

void TfrmNews::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog can be shown again after being hidden; without this flag, every show would append
    // the whole list a second time.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TfrmNews::FormShow() {
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(newsList_.size()));
    for (const std::string& record : newsList_) {
        // A record cut short shows its missing fields empty.
        std::vector<std::string> fields;
        SplitByChar('^', record, fields);
        // "7^Title" splits into two fields, and resizing to three adds an empty date; fields past
        // the third are kept but never shown.
        fields.resize(std::max<size_t>(fields.size(), 3));
        auto* item = new QTreeWidgetItem({ToQ(fields[1]), ToQ(fields[2])});
        item->setData(0, kIdRole, QByteArray::fromStdString(fields[0]));
        items.append(item);
    }
    lvwItems->addTopLevelItems(items);
}

void TfrmNews::ShowBusy(bool busy) {
    lvwItems->busy = busy;
    for (QWidget* widget :
         {static_cast<QWidget*>(this), lvwItems->viewport(), prfEditorNews->viewport()}) {
        if (busy)
            widget->setCursor(Qt::WaitCursor);
        else
            widget->unsetCursor();
    }
}

void TfrmNews::lvwItemsChange() {
    const QList<QTreeWidgetItem*> selected = lvwItems->selectedItems();
    const NewsTier* tier = ActiveNewsTier(profile_);
    // A cleared selection or a profile without an active news tier fetches nothing and leaves the
    // shown content as it was.
    if (selected.isEmpty() || !tier) return;
    const std::string id = selected.front()->data(0, kIdRole).toByteArray().toStdString();
    // Whatever happens below, the window is usable again afterwards.
    struct BusyScope {
        TfrmNews& window;
        ~BusyScope() { window.ShowBusy(false); }
    } scope{*this};
    ShowBusy(true);
    std::string content;
    // The call blocks until the reply arrives or the wait is given up. On failure the service has
    // already warned, unless the wait was given up, so the window just keeps showing the previous
    // content.
    if (!service_.FetchNewsDetails(profile_.*tier->publisherId, profile_.BranderCode,
                                   tier->productType, kNewsTarget, id, content))
        return;
    prfEditorNews->ShowGuarded(content);
    // Remembering the id may throw. Only the first such failure is reported, and the content stays
    // shown either way.
    try {
        writeLastNewsId_(id);
    } catch (const std::exception& e) {
        if (!toldWriteFailure_) ReportError(e);
        toldWriteFailure_ = true;
    }
}

// For a dialog, close() ends up in done() as a rejection, so the Close button also gives up a
// waiting fetch.
void TfrmNews::btnExitClick() { close(); }

void TfrmNews::done(int result) {
    // Closing gives up a wait for an item's content.
    if (lvwItems->busy) client_.Cancel();
    QDialog::done(result);
}
