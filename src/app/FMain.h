#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "AdListModel.h"
#include "AdService.h"
#include "BrandProfile.h"
#include "HttpClient.h"
#include "NewsService.h"
#include "PictureChooser.h"
#include "PictureIcons.h"
#include "SiteSettings.h"
#include "UUtils.h"
#include "UpdateCheck.h"

class AdListView;
class ClickableLabel;
class FlowLayout;
class QBoxLayout;
class Messages;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class MessageBalloon;
class QLabel;
class QPushButton;
class QTabWidget;
class HtmlView;
class QToolButton;
class Shell;

// The main window: the welcome page or the main page with the toolbar, the banner, the ad
// list, the list buttons and the links. It lives as long as the program and owns everything
// that lasts; every other window is a dialog that one of its buttons opens.
class TfrmMain : public QWidget {
    Q_OBJECT
  public:
    TfrmMain(Messages& messages, Shell& shell, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Applies the brand profile and loads the site settings. Runs once, right after
    // construction and before the window is first shown; it is separate from the constructor
    // so that the steps it calls can be replaced.
    void FormCreate();

    // Design size of the client area.
    static constexpr int kDesignWidth = 921;
    static constexpr int kDesignHeight = 587;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Start-up steps that other parts of the program supply.
    virtual void LoadBrandProfile();
    virtual void CheckNewMessage();
    virtual void CheckForUpdates(bool Silent);
    virtual bool CheckService();
    virtual bool LoadAdList();

    Messages& msgMain;
    Shell& shell;
    // Asks before a link whose host is not plain ASCII opens.
    const AskOwner askOwner;
    QtPictureChooser pictureChooser;
    SiteSettings siteSettings;
    HttpClient IdHTTP1;
    // Speaks to the site that siteSettings name, whenever they change.
    AdService adService{IdHTTP1};
    // The ad list's rows, shown by lvwItems.
    AdListModel adList;
    // The reseller's brand, and the source of its random choices, which tests seed.
    BrandProfile brandProfile;
    RandomIndex randomIndex = MakeRandomIndex();
    // The HTML of the chosen welcome page; empty when the brand has none.
    std::string WelcomePage;
    // Asks for the news of brandProfile, once it is loaded.
    NewsService newsService{IdHTTP1, msgMain};
    // The news records of the latest News click, "id^title^date" each.
    std::vector<std::string> NewsList;
    // Where the update check asks; tests point it at a local server.
    std::string UpdateBaseURL = kUpdateBaseURL;

    // The id of the news item opened last, kept in the brand profile.
    std::string ReadLastNewsId();
    void WriteLastNewsId(const std::string& id);
    // Shows `text` in a balloon pointing at the News button, replacing one still shown.
    void ShowMessageBalloon(const std::string& text);

    QTimer Timer1;

  public slots:
    void bsSkinButton1Click();
    void Timer1Timer();

    void btnLoadClick();
    void btnPreviewClick();
    void bsSkinButton7Click();
    void btnMakeMoneyClick();
    void btnAboutClick();
    void btnStatsClick();
    void btnNewsClick();
    void btnUpdateClick();
    void btnHelpClick();
    void imgBannerClick();
    void gifBannerClick();

    void btnSelectAllClick();
    void bsSkinButton2Click();
    void bsSkinButton5Click();
    void bsSkinButton6Click();
    void bsSkinButton3Click();
    void bsSkinButton4Click();
    void btnRefreshClick();
    void btnActivateClick();
    void btnPauseClick();
    void edtFilterChange();

  private:
    using Handler = void (TfrmMain::*)();

    void FormShow();
    void FormResize();
    void BuildWelcomePage();
    void BuildMainPage();
    QWidget* BuildToolbar();
    QWidget* BuildBannerPanel();
    QWidget* BuildFilterPanel();
    QWidget* BuildListButtonBar();
    QWidget* BuildLinksPanel();
    // A button of the designed `width` and the bars' button height, wider and higher where
    // its caption needs it.
    QPushButton* MakeButton(const char* name, const char* caption, int width, Handler handler);
    // Such a button in `row`, `gapBefore` pixels right of the one before it.
    QPushButton* AddButton(FlowLayout* row, const char* name, const char* caption, int gapBefore,
                           int width, Handler handler);
    QToolButton* AddPictureButton(QBoxLayout* row, const char* name, const char* hint,
                                  PictureIcon icon, Handler handler);
    // The main page's keys, each named in its button's tooltip.
    void AddShortcuts();
    void AddShortcut(const QKeySequence& keys, QWidget* scope, Qt::ShortcutContext context,
                     QAbstractButton* button);
    // "N of M ads": the rows shown of the list's.
    void ShowAdCount();
    void ShowClientBusy(bool busy);
    // Checks `site` in the server check's window, over whichever window the owner is using.
    void ShowServerCheck(const SiteAccess& site);
    void OpenLinkTarget(const QLabel* label);
    template <class Sender, class Signal>
    void Wire(Sender* sender, Signal signal, Handler handler);

    bool shown_ = false;
    QPointer<MessageBalloon> balloon_;

    QTabWidget* pgcPrinc = nullptr;
    QWidget* stsWelcome = nullptr;
    HtmlView* prfWelcome = nullptr;
    QPushButton* bsSkinButton1 = nullptr;
    QWidget* stsMain = nullptr;

    QWidget* panToolbar = nullptr;
    QPushButton* btnLoad = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* bsSkinButton7 = nullptr;
    QPushButton* btnMakeMoney = nullptr;
    QPushButton* btnAbout = nullptr;
    QPushButton* btnStats = nullptr;
    QToolButton* btnNews = nullptr;
    QToolButton* bsSkinSpeedButton1 = nullptr;
    QToolButton* bsSkinSpeedButton2 = nullptr;

    QWidget* panBanner = nullptr;
    ClickableLabel* imgBanner = nullptr;
    ClickableLabel* gifBanner = nullptr;

    QWidget* panFilter = nullptr;
    QLabel* lblFilter = nullptr;
    QLineEdit* edtFilter = nullptr;
    QComboBox* cbxStatusFilter = nullptr;
    QLabel* lblCount = nullptr;

    AdListView* lvwItems = nullptr;

    QWidget* pan = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* bsSkinButton2 = nullptr;
    QPushButton* bsSkinButton5 = nullptr;
    QPushButton* bsSkinButton6 = nullptr;
    QPushButton* bsSkinButton3 = nullptr;
    QPushButton* bsSkinButton4 = nullptr;
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnActivate = nullptr;
    QPushButton* btnPause = nullptr;

    QWidget* panLinks = nullptr;
    ClickableLabel* lblLink1URL = nullptr;
    ClickableLabel* lblLink2URL = nullptr;
};
