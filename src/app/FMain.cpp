#include "FMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

#include "AdEditing.h"
#include "AdList.h"
#include "AdListButtons.h"
#include "AdListView.h"
#include "AdPreview.h"
#include "AppDir.h"
#include "BrandDisplay.h"
#include "Centering.h"
#include "ClickableLabel.h"
#include "DialogLayout.h"
#include "ErrorReport.h"
#include "FAbout.h"
#include "FFormCode.h"
#include "FNews.h"
#include "FServerCheck.h"
#include "FSettings.h"
#include "FStats.h"
#include "FlowLayout.h"
#include "HtmlView.h"
#include "LastNewsId.h"
#include "MessageBalloon.h"
#include "Messages.h"
#include "PictureIcons.h"
#include "ProtectFile.h"
#include "ServerCheck.h"
#include "ServerWait.h"
#include "ShownText.h"
#include "SiteTimeZone.h"
#include "SizedButton.h"
#include "TagText.h"
#include "Text.h"
#include "UUtils.h"
#include "UpdateCheck.h"
#include "WholeNumber.h"

namespace {

// The main page's bars at the font they were designed for; they grow where a larger font
// needs room.
constexpr int kToolbarHeight = 43;
constexpr int kBannerPanelHeight = 65;
constexpr int kFilterPanelHeight = 30;
constexpr int kFilterBoxWidth = 300;
constexpr int kFilterBoxMinWidth = 60;
constexpr int kListBarHeight = 38;
constexpr int kLinksHeight = 33;
constexpr int kWelcomeBarHeight = 39;
constexpr int kButtonTop = 6;
constexpr int kButtonHeight = 20;
constexpr int kPictureButtonTop = 1;
constexpr int kPictureButtonWidth = 41;
constexpr int kPictureButtonHeight = 34;
constexpr int kPictureButtonGap = 2;
constexpr int kPictureButtonsRight = 12;
// The banner's place at design time, before a picture gives it its own size.
constexpr int kDesignBannerWidth = 468;
constexpr int kDesignBannerHeight = 60;

// A bar of the main page: at least its designed height, as high as its buttons need.
QWidget* Bar(const char* name, int height) {
    auto* bar = new QWidget;
    bar->setObjectName(name);
    bar->setMinimumHeight(height);
    return bar;
}

// A row of buttons starting `left` pixels in, `kButtonTop` from the top of its bar.
FlowLayout* ButtonRow(int left) {
    auto* row = new FlowLayout;
    row->setContentsMargins(left, kButtonTop, left, kButtonTop);
    return row;
}

}  // namespace

TfrmMain::TfrmMain(Messages& messages, Shell& shellRef, QWidget* parent)
    : QWidget(parent),
      msgMain(messages),
      shell(shellRef),
      askOwner([&messages](const std::string& question) { return messages.Question(question); }) {
    setObjectName("frmMain");
    setWindowTitle(kProgramName);
    msgMain.SetTitle(kProgramName);
    resize(kDesignWidth, kDesignHeight);
    CenterOnScreen(*this);

    Timer1.setObjectName("Timer1");
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, [this] { Guarded([this] { Timer1Timer(); }); });

    pgcPrinc = new QTabWidget(this);
    pgcPrinc->setObjectName("pgcPrinc");
    pgcPrinc->setDocumentMode(true);
    pgcPrinc->tabBar()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcPrinc);

    BuildWelcomePage();
    BuildMainPage();

    new ServerWait(IdHTTP1, this);
    connect(&IdHTTP1, &HttpClient::busyChanged, this, &TfrmMain::ShowClientBusy);
    // A failed request offers to check the site the settings name.
    msgMain.SetServerCheck([this] { ShowServerCheck(SiteAccessOf(siteSettings)); });
}

void TfrmMain::ShowClientBusy(bool busy) {
    // The client serves one request at a time: while one waits, every button that would send
    // another is visibly unavailable.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             btnNews, bsSkinSpeedButton1, bsSkinButton5, bsSkinButton6, bsSkinButton3,
             bsSkinButton4, btnRefresh, btnStats, btnActivate, btnPause})
        button->setEnabled(!busy);
}

TfrmMain::~TfrmMain() { msgMain.SetServerCheck({}); }

void TfrmMain::ShowServerCheck(const SiteAccess& site) {
    QWidget* over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    TfrmServerCheck check([&] { return CheckServer(IdHTTP1, site); }, over);
    check.exec();
}

template <class Sender, class Signal>
void TfrmMain::Wire(Sender* sender, Signal signal, Handler handler) {
    connect(sender, signal, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
}

void TfrmMain::BuildWelcomePage() {
    stsWelcome = new QWidget;
    stsWelcome->setObjectName("stsWelcome");
    prfWelcome = new HtmlView;
    prfWelcome->setObjectName("prfWelcome");
    // Links in the welcome page open in the owner's browser.
    connect(prfWelcome, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        Guarded([this, &url] { OpenInDefaultBrowser(shell, askOwner, FromQ(url.toString())); });
    });
    QWidget* bar = Bar("panWelcomeButtons", kWelcomeBarHeight);
    bsSkinButton1 = MakeButton("bsSkinButton1", "Thanks, just show me the main application", 265,
                               &TfrmMain::bsSkinButton1Click);
    bsSkinButton1->setAutoDefault(true);
    bsSkinButton1->setDefault(true);
    // 256 pixels in where the window is wide enough, less where it is not.
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    barLayout->addSpacerItem(new QSpacerItem(256, 0, QSizePolicy::Maximum, QSizePolicy::Minimum));
    barLayout->addWidget(bsSkinButton1, 0, Qt::AlignVCenter);
    barLayout->addStretch(1);
    // Enter anywhere on the page presses the button, as a dialog's default button would.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), stsWelcome);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, bsSkinButton1, &QPushButton::click);
    }
    auto* layout = new QVBoxLayout(stsWelcome);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(prfWelcome, 1);
    layout->addWidget(bar);
    pgcPrinc->addTab(stsWelcome, QString());
}

void TfrmMain::BuildMainPage() {
    stsMain = new QWidget;
    stsMain->setObjectName("stsMain");
    auto* layout = new QVBoxLayout(stsMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildToolbar());
    layout->addWidget(BuildBannerPanel());
    layout->addWidget(BuildFilterPanel());

    lvwItems = new AdListView;
    lvwItems->setObjectName("lvwItems");
    SetUpAdListView(*lvwItems, adList);
    layout->addWidget(lvwItems, 1);
    connect(&adList, &QAbstractItemModel::modelReset, this, &TfrmMain::ShowAdCount);
    ShowAdCount();

    layout->addWidget(BuildListButtonBar());
    layout->addWidget(BuildLinksPanel());
    pgcPrinc->addTab(stsMain, QString());
    AddShortcuts();
}

// The text and the status that narrow the list, and how many rows they show.
QWidget* TfrmMain::BuildFilterPanel() {
    panFilter = Bar("panFilter", kFilterPanelHeight);
    lblFilter = new QLabel("Filter:");
    lblFilter->setObjectName("lblFilter");
    edtFilter = new QLineEdit;
    edtFilter->setObjectName("edtFilter");
    edtFilter->setPlaceholderText("Title, subtitle, URL, content or picture");
    edtFilter->setClearButtonEnabled(true);
    // As wide as designed where there is room; narrower, down to a few letters, in a narrow
    // window.
    edtFilter->setMinimumWidth(kFilterBoxMinWidth);
    edtFilter->setMaximumWidth(kFilterBoxWidth);
    lblFilter->setBuddy(edtFilter);
    cbxStatusFilter = new QComboBox;
    cbxStatusFilter->setObjectName("cbxStatusFilter");
    cbxStatusFilter->addItems({"All", "Active", "No Active"});
    cbxStatusFilter->setToolTip("Show all the ads, the active ones or the others");
    lblCount = new QLabel;
    lblCount->setObjectName("lblCount");
    lblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* row = new QHBoxLayout(panFilter);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(lblFilter);
    row->addWidget(edtFilter, 1);
    row->addWidget(cbxStatusFilter);
    row->addStretch(0);
    row->addWidget(lblCount);
    Wire(edtFilter, &QLineEdit::textChanged, &TfrmMain::edtFilterChange);
    Wire(cbxStatusFilter, &QComboBox::currentIndexChanged, &TfrmMain::edtFilterChange);
    return panFilter;
}

void TfrmMain::ShowAdCount() {
    lblCount->setText(QString("%1 of %2 ads").arg(adList.rowCount()).arg(adList.TotalCount()));
}

void TfrmMain::AddShortcuts() {
    const struct {
        QAbstractButton* button;
        const char* hint;
        std::vector<QKeySequence> anywhere;  // on the main page
        // In the list only: elsewhere these keys type, delete text or press the focused button.
        std::vector<QKeySequence> inList;
    } keys[] = {
        {btnRefresh, "Refresh (F5)", {Qt::Key_F5}, {}},
        {bsSkinButton5, "Add Ad (Ctrl+N)", {QKeySequence(Qt::CTRL | Qt::Key_N)}, {}},
        {bsSkinButton6, "Edit Ad (Enter or F2)", {Qt::Key_F2}, {Qt::Key_Return, Qt::Key_Enter}},
        {bsSkinButton3, "Delete Selected (Delete)", {}, {Qt::Key_Delete}},
        {btnSelectAll, "Select All (Ctrl+A)", {QKeySequence(Qt::CTRL | Qt::Key_A)}, {}},
        {btnPreview, "Preview Picture Ad (Ctrl+P)", {QKeySequence(Qt::CTRL | Qt::Key_P)}, {}},
    };
    for (const auto& key : keys) {
        key.button->setToolTip(key.hint);
        for (const QKeySequence& sequence : key.anywhere)
            AddShortcut(sequence, stsMain, Qt::WindowShortcut, key.button);
        for (const QKeySequence& sequence : key.inList)
            AddShortcut(sequence, lvwItems, Qt::WidgetShortcut, key.button);
    }
    edtFilter->setToolTip("Show only the ads whose texts hold this, in either case (Ctrl+F)");
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), stsMain);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        edtFilter->setFocus(Qt::ShortcutFocusReason);
        edtFilter->selectAll();
    });
}

// A key that presses `button`, which does nothing while the button is unavailable.
void TfrmMain::AddShortcut(const QKeySequence& keys, QWidget* scope, Qt::ShortcutContext context,
                           QAbstractButton* button) {
    auto* shortcut = new QShortcut(keys, scope);
    shortcut->setContext(context);
    connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
}

QWidget* TfrmMain::BuildToolbar() {
    panToolbar = Bar("panToolbar", kToolbarHeight);
    FlowLayout* buttons = ButtonRow(6);
    btnLoad = AddButton(buttons, "btnLoad", "Code To Insert", 0, 139, &TfrmMain::btnLoadClick);
    btnPreview =
        AddButton(buttons, "btnPreview", "Preview Picture Ad", 4, 127, &TfrmMain::btnPreviewClick);
    bsSkinButton7 =
        AddButton(buttons, "bsSkinButton7", "Settings", 3, 96, &TfrmMain::bsSkinButton7Click);
    btnMakeMoney =
        AddButton(buttons, "btnMakeMoney", "Make Money", 4, 125, &TfrmMain::btnMakeMoneyClick);
    btnAbout = AddButton(buttons, "btnAbout", "About", 4, 102, &TfrmMain::btnAboutClick);
    btnStats = AddButton(buttons, "btnStats", "Statistics", 4, 102, &TfrmMain::btnStatsClick);
    // The picture buttons keep their distance to the right edge.
    auto* pictures = new QHBoxLayout;
    pictures->setContentsMargins(0, kPictureButtonTop, kPictureButtonsRight, 0);
    pictures->setSpacing(kPictureButtonGap);
    btnNews = AddPictureButton(pictures, "btnNews", "Check News", PictureIcon::News,
                               &TfrmMain::btnNewsClick);
    bsSkinSpeedButton1 = AddPictureButton(pictures, "bsSkinSpeedButton1", "Check Updates",
                                          PictureIcon::Update, &TfrmMain::btnUpdateClick);
    // A build without an update server offers no update to check for.
    bsSkinSpeedButton1->setVisible(!UpdateBaseURL.empty());
    bsSkinSpeedButton2 = AddPictureButton(pictures, "bsSkinSpeedButton2", "Help", PictureIcon::Help,
                                          &TfrmMain::btnHelpClick);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons, 1);
    layout->addLayout(pictures);
    layout->setAlignment(pictures, Qt::AlignTop);
    panToolbar->setLayout(layout);
    return panToolbar;
}

QWidget* TfrmMain::BuildBannerPanel() {
    panBanner = Bar("panBanner", kBannerPanelHeight);
    // Only a brand's banner shows in it (see ShowBanner).
    panBanner->hide();
    imgBanner = new ClickableLabel(panBanner);
    imgBanner->setObjectName("imgBanner");
    imgBanner->resize(kDesignBannerWidth, kDesignBannerHeight);
    gifBanner = new ClickableLabel(panBanner);
    gifBanner->setObjectName("gifBanner");
    gifBanner->hide();
    Wire(imgBanner, &ClickableLabel::clicked, &TfrmMain::imgBannerClick);
    Wire(gifBanner, &ClickableLabel::clicked, &TfrmMain::gifBannerClick);
    panBanner->installEventFilter(this);
    return panBanner;
}

QWidget* TfrmMain::BuildListButtonBar() {
    pan = Bar("pan", kListBarHeight);
    FlowLayout* buttons = ButtonRow(8);
    pan->setLayout(buttons);
    btnSelectAll =
        AddButton(buttons, "btnSelectAll", "Select All", 0, 100, &TfrmMain::btnSelectAllClick);
    bsSkinButton2 = AddButton(buttons, "bsSkinButton2", "Clear Selection", 4, 100,
                              &TfrmMain::bsSkinButton2Click);
    bsSkinButton5 =
        AddButton(buttons, "bsSkinButton5", "Add Ad", 4, 100, &TfrmMain::bsSkinButton5Click);
    bsSkinButton6 =
        AddButton(buttons, "bsSkinButton6", "Edit Ad", 4, 100, &TfrmMain::bsSkinButton6Click);
    bsSkinButton3 = AddButton(buttons, "bsSkinButton3", "Delete Selected", 4, 100,
                              &TfrmMain::bsSkinButton3Click);
    bsSkinButton4 =
        AddButton(buttons, "bsSkinButton4", "Delete All", 4, 100, &TfrmMain::bsSkinButton4Click);
    btnRefresh = AddButton(buttons, "btnRefresh", "Refresh", 4, 90, &TfrmMain::btnRefreshClick);
    btnActivate = AddButton(buttons, "btnActivate", "Activate", 4, 90, &TfrmMain::btnActivateClick);
    btnActivate->setToolTip("Activate the checked ads");
    btnPause = AddButton(buttons, "btnPause", "Pause", 4, 90, &TfrmMain::btnPauseClick);
    btnPause->setToolTip("Pause the checked ads");
    return pan;
}

QWidget* TfrmMain::BuildLinksPanel() {
    panLinks = Bar("panLinks", kLinksHeight);
    // Only a brand's links show in it (see ShowLinks).
    panLinks->hide();
    lblLink1URL = new ClickableLabel;
    lblLink1URL->setObjectName("lblLink1URL");
    lblLink2URL = new ClickableLabel;
    lblLink2URL->setObjectName("lblLink2URL");
    lblLink2URL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (ClickableLabel* link : {lblLink1URL, lblLink2URL}) {
        link->setText("Google");
        link->setProperty("target", QStringLiteral("http://www.google.com/"));
        link->setCursor(Qt::PointingHandCursor);
        QFont underlined = link->font();
        underlined.setUnderline(true);
        link->setFont(underlined);
        connect(link, &ClickableLabel::clicked, this,
                [this, link] { Guarded([this, link] { OpenLinkTarget(link); }); });
    }
    auto* layout = new QHBoxLayout(panLinks);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblLink1URL);
    layout->addStretch(1);
    layout->addWidget(lblLink2URL);
    return panLinks;
}

QPushButton* TfrmMain::MakeButton(const char* name, const char* caption, int width,
                                  Handler handler) {
    auto* button = new SizedButton(caption, QSize(width, kButtonHeight));
    button->setObjectName(name);
    button->setAutoDefault(false);
    Wire(button, &QPushButton::clicked, handler);
    return button;
}

QPushButton* TfrmMain::AddButton(FlowLayout* row, const char* name, const char* caption,
                                 int gapBefore, int width, Handler handler) {
    QPushButton* button = MakeButton(name, caption, width, handler);
    row->AddWidget(button, gapBefore);
    return button;
}

QToolButton* TfrmMain::AddPictureButton(QBoxLayout* row, const char* name, const char* hint,
                                        PictureIcon icon, Handler handler) {
    auto* button = new PictureButton(icon);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFixedSize(kPictureButtonWidth, kPictureButtonHeight);
    // A hidden picture button keeps its place, so the others do not move.
    QSizePolicy policy = button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    Wire(button, &QToolButton::clicked, handler);
    row->addWidget(button);
    return button;
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == panBanner) FormResize();
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::FormCreate() {
    gifBanner->setGeometry(imgBanner->geometry());
    // Whatever the brand profile load reports, the window must still become usable.
    Guarded([this] { LoadBrandProfile(); });
    newsService.SetProfile(brandProfile);
    if (WelcomePage.empty()) Timer1.start();
    LoadSiteSettings(siteSettings);
    adService.SetSite(SiteAccessOf(siteSettings));
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TfrmMain::FormShow() {
    // Visiting every page once lets each lay itself out before the owner sees it. No events
    // are processed meanwhile: the start-up timer must not fire inside the show.
    for (int i = 0; i < pgcPrinc->count(); ++i) pgcPrinc->setCurrentIndex(i);
    pgcPrinc->setCurrentIndex(0);
    if (!WelcomePage.empty()) {
        prfWelcome->ShowGuarded(WelcomePage);
        bsSkinButton1->setFocus();
    } else {
        delete stsWelcome;
        stsWelcome = nullptr;
        prfWelcome = nullptr;
        bsSkinButton1 = nullptr;
    }
    pgcPrinc->setCurrentIndex(0);
    FormResize();
}

void TfrmMain::FormResize() {
    for (QWidget* banner : {static_cast<QWidget*>(imgBanner), static_cast<QWidget*>(gifBanner)}) {
        banner->move(CenteredOffset(panBanner->width(), banner->width()),
                     CenteredOffset(panBanner->height(), banner->height()));
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A request still waiting ends here and fails like a network error; none starts after.
    IdHTTP1.Disconnect();
    QWidget::closeEvent(event);
}

void TfrmMain::bsSkinButton1Click() {
    pgcPrinc->setCurrentWidget(stsMain);
    if (!WelcomePage.empty()) Timer1.start();
}

void TfrmMain::Timer1Timer() {
    Timer1.stop();
    CheckNewMessage();
    CheckForUpdates(true);
    // The sequence shows no message of its own, but a server that refuses the owner, or a
    // host that answers for it, would otherwise leave an empty list and no reason.
    if (!(CheckService() && LoadAdList()) && adService.ServerRefused())
        msgMain.ServerFailure(adService.FailureMessage(""));
}

// The reseller's profile names the product, its tier's News button, the Make Money caption
// and the welcome page. Without the file the window keeps its own captions.
void TfrmMain::LoadBrandProfile() {
    const std::string path = BrandFilePath(kBrandProfileFile);
    if (!QFileInfo::exists(ToQ(path))) return;
    // A profile whose authentication code does not match is read all the same.
    brandProfile = ReadBrandProfile(JoinLinesCrLf(DecryptProtectedFile(path).bytes), randomIndex);
    setWindowTitle(ToQ(BrandCaption(brandProfile)));
    msgMain.SetTitle(ProductName(brandProfile));
    btnNews->setVisible(NewsButtonShown(brandProfile));
    btnMakeMoney->setText(ToQ(ShownCaption(brandProfile.MakeMoneyCaption)));
    WelcomePage = brandProfile.WelcomePage;
    ShowBanner(brandProfile, panBanner, imgBanner, gifBanner);
    ShowLinks(brandProfile, panLinks, lblLink1URL, lblLink2URL);
    ApplySkinAndIcon();
}

void TfrmMain::btnMakeMoneyClick() {
    OpenInDefaultBrowser(shell, askOwner, brandProfile.AffiliateURL);
}
void TfrmMain::btnHelpClick() { OpenInDefaultBrowser(shell, askOwner, brandProfile.AppHelpURL); }

void TfrmMain::imgBannerClick() {
    if (!brandProfile.BannerURL.empty())
        OpenInDefaultBrowser(shell, askOwner, brandProfile.BannerURL);
}
void TfrmMain::gifBannerClick() { imgBannerClick(); }

void TfrmMain::btnAboutClick() {
    TfrmAbout about(brandProfile, this);
    about.exec();
}

// The highlighted ad's statistics, or every ad's when no row is highlighted, with every ad
// of the list named in the window's table.
void TfrmMain::btnStatsClick() {
    TfrmStats::Scope scope;
    // The server counts the site's days: today is the site's, whatever the owner's clock says.
    const QTimeZone zone(QByteArray::fromStdString(SiteTimeZoneOrSystem(siteSettings.timezone)));
    scope.today = QDateTime::currentDateTime()
                      .toTimeZone(zone.isValid() ? zone : QTimeZone::systemTimeZone())
                      .date();
    scope.site = siteSettings.webserver;
    for (int row = 0; row < adList.rowCount(); ++row) {
        if (!adList.HasHiddenId(row)) continue;
        const std::optional<std::int64_t> id = ParseInt64(adList.HiddenId(row));
        if (!id) continue;
        scope.ads.push_back({*id, FromQ(adList.index(row, kColumnTitle).data().toString())});
    }
    std::string id;
    if (HighlightedAdId(*lvwItems, id)) {
        const QModelIndex highlighted = lvwItems->selectionModel()->selectedRows().front();
        scope.ad = ParseInt64(id).value_or(0);
        scope.title = FromQ(highlighted.siblingAtColumn(kColumnTitle).data().toString());
    }
    TfrmStats stats(adService, IdHTTP1, msgMain, std::move(scope), &TfrmStats::AskForFile, this);
    stats.exec();
}

// A link label opens its target with the desktop's handler for the address.
void TfrmMain::OpenLinkTarget(const QLabel* label) {
    OpenWithDesktopHandler(shell, askOwner, FromQ(label->property("target").toString()));
}

bool TfrmMain::CheckService() { return adService.CheckService(); }
bool TfrmMain::LoadAdList() { return adService.LoadAdList(adList); }

void TfrmMain::btnSelectAllClick() { SelectAllAds(adList); }
void TfrmMain::bsSkinButton2Click() { ClearAdSelection(adList); }
void TfrmMain::bsSkinButton3Click() { DeleteSelectedAds(adList, adService, msgMain); }
void TfrmMain::bsSkinButton4Click() { DeleteAllAds(adList, adService, msgMain); }
void TfrmMain::btnRefreshClick() { RefreshAdList(adList, adService, msgMain); }
void TfrmMain::btnActivateClick() { SetCheckedAdsStatus(adList, adService, msgMain, true); }
void TfrmMain::btnPauseClick() { SetCheckedAdsStatus(adList, adService, msgMain, false); }

void TfrmMain::edtFilterChange() {
    static constexpr AdListModel::StatusFilter kStatuses[] = {AdListModel::StatusFilter::All,
                                                              AdListModel::StatusFilter::Active,
                                                              AdListModel::StatusFilter::Inactive};
    adList.SetFilter(FromQ(edtFilter->text()),
                     kStatuses[std::clamp(cbxStatusFilter->currentIndex(), 0, 2)]);
}

void TfrmMain::bsSkinButton5Click() {
    AddPictureAd(adList, adService, IdHTTP1, msgMain, pictureChooser, this);
}

void TfrmMain::bsSkinButton6Click() {
    EditPictureAd(*lvwItems, adList, adService, IdHTTP1, msgMain, pictureChooser, this);
}

void TfrmMain::btnPreviewClick() {
    PreviewAd(*lvwItems, siteSettings.webserver, msgMain, shell, this);
}

void TfrmMain::btnLoadClick() {
    TfrmFormCode dialog(siteSettings, this);
    dialog.exec();
}

void TfrmMain::bsSkinButton7Click() {
    // Check Server tries the site as typed, before anything is saved.
    TfrmSettings dialog(siteSettings, this,
                        [this](const SiteAccess& site) { ShowServerCheck(site); });
    dialog.exec();
    // Whichever button closed it, the settings are saved, and the next request goes where
    // they now say.
    adService.SetSite(SiteAccessOf(siteSettings));
    SaveSiteSettings(siteSettings);
}

// The reseller's newest news item, announced at start-up until the owner has opened it.
void TfrmMain::CheckNewMessage() {
    const NewsTier* tier = ActiveNewsTier(brandProfile);
    std::string lastCode, lastTitle;
    if (!tier ||
        !newsService.FetchLastCode(brandProfile.*tier->publisherId, brandProfile.BranderCode,
                                   tier->productType, kNewsTarget, lastCode, lastTitle))
        return;
    std::string stored;
    // The start-up sequence shows no message: a profile that cannot be read has no id stored.
    try {
        stored = ReadLastNewsId();
    } catch (const std::exception&) {
    }
    if (NewerNewsWaiting(lastCode, stored))
        ShowMessageBalloon("You've Got A Message!\r\n" + lastTitle);
}

std::string TfrmMain::ReadLastNewsId() {
    return ::ReadLastNewsId(BrandFilePath(kBrandProfileFile));
}

void TfrmMain::WriteLastNewsId(const std::string& id) {
    // A brand installed with the package is read there; the rewritten profile is the
    // owner's, in the program's folder.
    ::WriteLastNewsId(BrandFilePath(kBrandProfileFile), AppFilePath(kBrandProfileFile), id);
}

void TfrmMain::ShowMessageBalloon(const std::string& text) {
    delete balloon_;
    const QPoint centre = btnNews->geometry().center();
    balloon_ = new MessageBalloon(text, btnNews->parentWidget()->mapToGlobal(centre), this);
    balloon_->show();
}

void TfrmMain::btnNewsClick() {
    NewsList.clear();
    bool fetched = false;
    if (const NewsTier* tier = ActiveNewsTier(brandProfile))
        fetched =
            newsService.FetchNewsList(brandProfile.*tier->publisherId, brandProfile.BranderCode,
                                      tier->productType, kNewsTarget, NewsList);
    if (!fetched || NewsList.empty()) {
        msgMain.Information("There's no news for this application!");
        return;
    }
    TfrmNews news(
        NewsList, newsService, IdHTTP1, brandProfile,
        [this](const std::string& id) { WriteLastNewsId(id); }, shell, askOwner, this);
    news.exec();
}

void TfrmMain::CheckForUpdates(bool Silent) {
    // Once the updater runs, this program closes so the updater can replace its files.
    if (::CheckForUpdates(IdHTTP1, msgMain, shell, UpdateBaseURL, Silent)) close();
}

void TfrmMain::btnUpdateClick() { CheckForUpdates(false); }
