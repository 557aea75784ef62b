/*
 * Tests the main window by running it under Qt's event loop. RecordingMain overrides the start-up
 * steps so that each one records its name, and the MainWindow fixture builds one through Open,
 * which calls FormCreate and then show. Tests then wait on the loop with QTest::qWaitFor, or run a
 * 10 ms QTimer that finds the active modal dialog, reads it and closes it, since a clicked button
 * stays in that dialog's modal loop until it closes. The shared MessageRecorder and ShellRecorder
 * capture message boxes and started programs, and TearDown checks that no top-level widget
 * outlives a test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <map>
#include <stdexcept>

#include "Centering.h"
#include "ErrorReport.h"
#include "FMain.h"
#include "FileBait.h"
#include "HtmlView.h"
#include "MessageRecorder.h"
#include "ModalDeadline.h"
#include "PageSnippets.h"
#include "ProtectedBytes.h"
#include "QtPrinters.h"
#include "ReplaceAll.h"
#include "ShellRecorder.h"
#include "TestDir.h"

namespace {

// A main window whose start-up steps record their calls.
class RecordingMain : public TfrmMain {
  public:
    // welcome becomes the HTML that LoadBrandProfile puts in WelcomePage, and serviceOk is what
    // CheckService returns, so a test chooses whether LoadAdList follows it.
    RecordingMain(Messages& m, Shell& s, std::string welcome, bool serviceOk)
        : TfrmMain(m, s), welcome_(std::move(welcome)), serviceOk_(serviceOk) {}

    // Names of the overridden steps in the order the window called them; tests compare this with
    // kSequence or with a prefix of it.
    std::vector<std::string> calls;
    bool timerActive() const { return Timer1.isActive(); }
    const SiteSettings& settings() const { return siteSettings; }
    // Optional hook run inside CheckService before it returns, so a test can throw from the middle
    // of the timed sequence.
    std::function<void()> onCheckService;

  protected:
    // Sets WelcomePage instead of reading a profile; with the default empty text the window builds
    // no welcome tab, as the first test checks.
    void LoadBrandProfile() override {
        calls.push_back("LoadBrandProfile");
        WelcomePage = welcome_;
    }
    void CheckNewMessage() override { calls.push_back("CheckNewMessage"); }
    // The silent flag is recorded in the name, so tests can tell that the start-up check is the
    // quiet one.
    void CheckForUpdates(bool silent) override {
        calls.push_back(silent ? "CheckForUpdates(silent)" : "CheckForUpdates");
    }
    bool CheckService() override {
        calls.push_back("CheckService");
        if (onCheckService) onCheckService();
        return serviceOk_;
    }
    // Reports success, so a sequence that gets this far ends here.
    bool LoadAdList() override {
        calls.push_back("LoadAdList");
        return true;
    }

  private:
    std::string welcome_;
    bool serviceOk_;
};

using Calls = std::vector<std::string>;

class MainWindow : public ::testing::Test {
  protected:
    // FormCreate must run before show; it already calls LoadBrandProfile at once, which is why
    // tests see that call right after Open. The unique_ptr destroys the window when the test body
    // ends, before TearDown looks for leftover windows.
    std::unique_ptr<RecordingMain> Open(const std::string& welcome = "", bool serviceOk = true) {
        auto w = std::make_unique<RecordingMain>(messages_, shell_, welcome, serviceOk);
        w->FormCreate();
        w->show();
        return w;
    }
    template <class T>
    static T* Find(QWidget* w, const char* name) {
        // EXPECT rather than ASSERT: a missing child is reported under its object name and the
        // test goes on with nullptr.
        T* child = w->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Runs after the test body's locals are destroyed, so any window or dialog still open at this
    // point was leaked by the test.
    void TearDown() override { EXPECT_TRUE(QApplication::topLevelWidgets().empty()); }

    // Declared before the recorders and built before any window; tests write settings files here
    // for the window to read when it is created.
    TestDir dir_;
    MessageRecorder messages_;
    ShellRecorder shell_;
};

// The full start-up order when CheckService succeeds; only LoadBrandProfile runs from FormCreate,
// and the rest come from Timer1.
const Calls kSequence = {"LoadBrandProfile", "CheckNewMessage", "CheckForUpdates(silent)",
                         "CheckService", "LoadAdList"};

// Right after Open only LoadBrandProfile has run. The next call has to wait for Timer1, so it
// comes no sooner than 90 ms, which leaves 10 ms of slack under 100. The further 350 ms wait shows
// that the timer fired once and stopped.
TEST_F(MainWindow, WithoutWelcomePageTheSequenceRunsOnceAbout100msAfterShow) {
    QElapsedTimer clock;
    clock.start();
    auto w = Open();
    auto* pages = Find<QTabWidget>(w.get(), "pgcPrinc");
    EXPECT_EQ(pages->count(), 1);
    EXPECT_EQ(pages->currentWidget()->objectName(), "stsMain");
    EXPECT_EQ(w->findChild<QWidget*>("stsWelcome"), nullptr);
    EXPECT_EQ(w->calls, Calls{"LoadBrandProfile"});

    ASSERT_TRUE(QTest::qWaitFor([&] { return w->calls.size() > 1; }, 5000));
    EXPECT_GE(clock.elapsed(), 90);
    QTest::qWait(350);
    EXPECT_EQ(w->calls, kSequence);
    EXPECT_FALSE(w->timerActive());
    EXPECT_TRUE(messages_.shown.empty());
}

// With a welcome page the timer is not started at all; pressing bsSkinButton1 switches to stsMain
// and starts Timer1, and only then does the sequence run.
TEST_F(MainWindow, WithWelcomePageNothingRunsUntilTheButton) {
    auto w = Open("<html><body><p>Welcome, reseller</p></body></html>");
    auto* pages = Find<QTabWidget>(w.get(), "pgcPrinc");
    EXPECT_EQ(pages->currentWidget()->objectName(), "stsWelcome");
    EXPECT_TRUE(
        Find<QTextBrowser>(w.get(), "prfWelcome")->toPlainText().contains("Welcome, reseller"));
    // 400 ms is well past the 100 ms the timer would need, so an empty sequence here means it
    // never started.
    QTest::qWait(400);
    EXPECT_EQ(w->calls, Calls{"LoadBrandProfile"});
    EXPECT_FALSE(w->timerActive());

    Find<QPushButton>(w.get(), "bsSkinButton1")->click();
    EXPECT_EQ(pages->currentWidget()->objectName(), "stsMain");
    EXPECT_TRUE(w->timerActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->calls.size() == kSequence.size(); }, 5000));
    EXPECT_EQ(w->calls, kSequence);
}

// Each image points at a local resource: a FIFO, a plain file and /dev/zero. The view must read
// none of them and show each alt text in its place, so the text is "Welcome" + " to the FIFO" + ",
// the file" + " and zero". Reading /dev/zero never ends.
TEST_F(MainWindow, TheWelcomePageReadsNoLocalFileAndShowsPicturesAsTheirText) {
    FileBait bait;
    auto w = Open("<p>Welcome<img src=\"" + bait.Fifo() + "\" alt=\" to the FIFO\"><img src=\"" +
                  bait.File() + "\" alt=\", the file\"><img src=/dev/zero alt=\" and zero\"></p>");
    EXPECT_EQ(Find<HtmlView>(w.get(), "prfWelcome")->toPlainText(),
              "Welcome to the FIFO, the file and zero");
    EXPECT_FALSE(bait.FifoOpened()) << "a reader of the FIFO would have waited for ever";
}

TEST_F(MainWindow, EnterOnTheWelcomePageLeavesIt) {
    auto w = Open("<p>hello</p>");
    // The key press only reaches the focused view while the window is active, so the test waits
    // for activation first.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto* view = Find<QWidget>(w.get(), "prfWelcome");
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(Find<QTabWidget>(w.get(), "pgcPrinc")->currentWidget()->objectName(), "stsMain");
    EXPECT_TRUE(w->timerActive());
}

// serviceOk false: after four calls the sequence stops, and the extra 200 ms shows that LoadAdList
// does not come late; no message is shown.
TEST_F(MainWindow, FailedServiceCheckLoadsNoListAndSaysNothing) {
    auto w = Open("", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->calls.size() >= 4; }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(w->calls, (Calls{"LoadBrandProfile", "CheckNewMessage", "CheckForUpdates(silent)",
                               "CheckService"}));
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(MainWindow, AnErrorInTheSequenceIsReportedAndTheWindowStaysUsable) {
    // Built by hand instead of through Open, so the throwing hook and the error sink are in place
    // before FormCreate starts the timer.
    auto w = std::make_unique<RecordingMain>(messages_, shell_, "", true);
    w->onCheckService = [] { throw std::runtime_error("Unable to write to /x/y"); };
    SetErrorReportSink(&messages_);
    w->FormCreate();
    w->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.shown.empty(); }, 5000));
    // The sink is reset before the checks, so no later report goes to this fixture's recorder,
    // which dies with the test.
    SetErrorReportSink(nullptr);
    EXPECT_EQ(messages_.shown[0].text, "Unable to write to /x/y");
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->timerActive());
}

// PATH names only a folder with a stand-in for xdg-open, and $BROWSER is unset, while it lives.
class DesktopHandler {
  public:
    // Saves PATH and BROWSER, writes an executable shell script named xdg-open that only the owner
    // may read and run, and sets PATH to the test folder alone.
    explicit DesktopHandler(TestDir& dir)
        : path_(qgetenv("PATH")), browser_(qgetenv("BROWSER")), program_(dir.Path("xdg-open")) {
        dir.Write("xdg-open", "#!/bin/sh\n");
        QFile(QString::fromStdString(program_)).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        qputenv("PATH", QByteArray::fromStdString(dir.Path("")));
        qunsetenv("BROWSER");
    }
    ~DesktopHandler() {
        qputenv("PATH", path_);
        // BROWSER is put back only if it was set before; isNull tells an unset variable from a set
        // one.
        if (!browser_.isNull()) qputenv("BROWSER", browser_);
    }
    const std::string& Program() const { return program_; }

  private:
    QByteArray path_, browser_;
    std::string program_;
};

// A link of the welcome page reaches the browser only through the link rule: a host that is
// not plain ASCII, which Qt itself shows in Unicode, is asked about and opened in its ASCII
// form, and a mail link that would attach a file is refused with a message.
TEST_F(MainWindow, WelcomePageLinksPassTheLinkRule) {
    // Lives for the whole test, so each case's launch is looked up in the test folder's xdg-open.
    const DesktopHandler handler(dir_);
    auto w = Open("<p><a href=\"http://example.test/\">hi</a></p>");
    auto* page = Find<QTextBrowser>(w.get(), "prfWelcome");
    const std::string ascii = "http://xn--pple-43d.com/";
    const std::string asked = "question:Open " + ascii + "?";
    // yes is the single answer the recorder gives to a question, opened is the one argument
    // expected to reach the shell (empty means nothing starts), and message is the expected first
    // line.
    const struct {
        const char* href;
        bool yes;
        std::string opened;
        std::string message;  // the first line of the one message shown, if any
    } cases[] = {
        {"http://example.test/", false, "http://example.test/", ""},
        {"http://\xD0\xB0pple.com/", true, ascii, asked},
        {"http://\xD0\xB0pple.com/", false, "", asked},
        {"http://xn--pple-43d.com/", true, ascii, asked},
        {"mailto:a@example.test?subject=Hi", false, "mailto:a@example.test?subject=Hi", ""},
        {"mailto:a@example.test?attach=/etc/passwd", false, "",
         "warning:This address was not opened: mailto:a@example.test?attach=/etc/passwd"},
    };
    SetErrorReportSink(&messages_);
    // Each case clears both recorders and loads one answer, so counts and answers never carry over
    // from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.href) + (c.yes ? " yes" : " no"));
        messages_.shown.clear();
        messages_.answers = {c.yes};
        shell_.started.clear();
        // Emitting the signal does what a click on the link does, without placing the mouse on
        // rendered text.
        emit page->anchorClicked(QUrl(QString::fromUtf8(c.href)));
        const std::vector<std::string> shown = messages_.KindsAndTexts();
        EXPECT_EQ(shown.size(), c.message.empty() ? 0u : 1u);
        if (!shown.empty()) {
            // Only the first line is compared, since a message may carry further lines.
            EXPECT_EQ(shown[0].substr(0, shown[0].find('\n')), c.message);
        }
        // ASSERT, so started[0] is never read when nothing was started.
        ASSERT_EQ(shell_.started.size(), c.opened.empty() ? 0u : 1u);
        if (!c.opened.empty()) {
            EXPECT_EQ(shell_.started[0].program, handler.Program());
            EXPECT_EQ(shell_.started[0].arguments, std::vector<std::string>{c.opened});
        }
    }
    SetErrorReportSink(nullptr);
}

// The settings file is written before Open, since it is read during creation; webserver comes from
// the file, and actionsscript, which the file does not set, keeps the default qlspactions.php.
TEST_F(MainWindow, LoadsSiteSettingsWhenCreated) {
    dir_.Write("qlspsettings.dat", "[Settings]\nwebserver=http://mine.test\n");
    auto w = Open();
    EXPECT_EQ(w->settings().webserver, "http://mine.test");
    EXPECT_EQ(w->settings().actionsscript, "qlspactions.php");
}

// Checks the designed pixel layout: window size 921x587, each button's caption and geometry,
// tool-button hints, list columns with their widths, and panel heights.
TEST_F(MainWindow, HasTheDesignedControls) {
    auto w = Open();
    EXPECT_EQ(w->windowTitle(), "Quillspot");
    EXPECT_EQ(w->size(), QSize(921, 587));
    struct Button {
        const char* name;
        const char* caption;
        QRect geometry;
    };
    const Button buttons[] = {
        {"btnLoad", "Code To Insert", {6, 6, 139, 20}},
        {"btnPreview", "Preview Picture Ad", {149, 6, 127, 20}},
        {"bsSkinButton7", "Settings", {279, 6, 96, 20}},
        {"btnMakeMoney", "Make Money", {379, 6, 125, 20}},
        {"btnAbout", "About", {508, 6, 102, 20}},
        {"btnStats", "Statistics", {614, 6, 102, 20}},
        {"btnSelectAll", "Select All", {8, 6, 100, 20}},
        {"bsSkinButton2", "Clear Selection", {112, 6, 100, 20}},
        {"bsSkinButton5", "Add Ad", {216, 6, 100, 20}},
        {"bsSkinButton6", "Edit Ad", {320, 6, 100, 20}},
        {"bsSkinButton3", "Delete Selected", {424, 6, 100, 20}},
        {"bsSkinButton4", "Delete All", {528, 6, 100, 20}},
        {"btnRefresh", "Refresh", {632, 6, 90, 20}},
    };
    for (const Button& b : buttons) {
        auto* button = Find<QPushButton>(w.get(), b.name);
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->geometry(), b.geometry) << b.name;
    }
    // The tool buttons show pictures rather than captions, so they are identified by their
    // tooltips.
    const std::pair<const char*, const char*> hints[] = {{"btnNews", "Check News"},
                                                         {"bsSkinSpeedButton1", "Check Updates"},
                                                         {"bsSkinSpeedButton2", "Help"}};
    for (const auto& [name, hint] : hints)
        EXPECT_EQ(Find<QToolButton>(w.get(), name)->toolTip(), hint);
    EXPECT_EQ(Find<QToolButton>(w.get(), "btnNews")->geometry(), QRect(782, 1, 41, 34));

    auto* list = Find<QTreeView>(w.get(), "lvwItems");
    const QStringList columns = {"Ad Title",    "Subtitle",    "URL",    "Content", "Picture",
                                 "Rate Clicks", "Impressions", "Clicks", "Status"};
    const int widths[] = {150, 150, 150, 150, 100, 80, 110, 70, 90};
    // ASSERT on the column count before indexing widths, which holds nine entries.
    ASSERT_EQ(list->model()->columnCount(), columns.size());
    for (int i = 0; i < list->model()->columnCount(); ++i) {
        EXPECT_EQ(list->model()->headerData(i, Qt::Horizontal), columns[i]);
        EXPECT_EQ(list->columnWidth(i), widths[i]);
    }
    EXPECT_EQ(Find<QWidget>(w.get(), "panToolbar")->height(), 43);
    EXPECT_EQ(Find<QWidget>(w.get(), "pan")->height(), 38);
    // Only a brand fills the banner band and the links.
    EXPECT_TRUE(Find<QWidget>(w.get(), "panBanner")->isHidden());
    EXPECT_TRUE(Find<QWidget>(w.get(), "panLinks")->isHidden());
}

// For each width the banner pictures sit centred in the panel and the picture buttons keep fixed
// gaps from the right edge. At 1200 the help button's x is 1200 - 12 - 41 = 1147 and News is at
// 1200 - 98 - 41 = 1061.
TEST_F(MainWindow, ResizeKeepsBannersCentredAndPictureButtonsAtTheRightEdge) {
    auto w = Open();
    auto* panel = Find<QWidget>(w.get(), "panBanner");
    auto* img = Find<QLabel>(w.get(), "imgBanner");
    auto* gif = Find<QLabel>(w.get(), "gifBanner");
    auto* help = Find<QToolButton>(w.get(), "bsSkinSpeedButton2");
    EXPECT_EQ(img->geometry().size(), gif->geometry().size());
    // Without a brand the panel stays hidden, so it is shown here to get a laid-out width.
    panel->show();  // as a brand's banner shows it

    int narrowX = 0;
    for (int width : {1200, 300, 921}) {
        w->resize(width, 587);
        // Gives the resize and layout events time to reach the children.
        QTest::qWait(20);
        EXPECT_EQ(panel->width(), width);
        EXPECT_EQ(img->x(), width / 2 - img->width() / 2) << width;
        EXPECT_EQ(img->y(), panel->height() / 2 - img->height() / 2);
        EXPECT_EQ(gif->pos(), img->pos());
        EXPECT_EQ(help->x(), width - 12 - 41) << width;
        EXPECT_EQ(Find<QToolButton>(w.get(), "btnNews")->x(), width - 98 - 41);
        if (width == 300) narrowX = img->x();
    }
    EXPECT_LT(narrowX, 0) << "a banner wider than the panel starts left of it";
}

// Each dialog opens in the middle of the screen that shows the main window, not over the
// main window, wherever that stands.
TEST_F(MainWindow, DialogsOpenCentredOnTheScreen) {
    // The move puts the main window off centre, so a dialog placed over it would fail the distance
    // check.
    auto w = Open();
    w->move(300, 250);
    const QPoint middle = w->screen()->availableGeometry().center();
    for (const char* button : {"bsSkinButton7", "btnLoad", "btnAbout", "bsSkinButton5"}) {
        SCOPED_TRACE(button);
        QRect placed;
        QTimer poll;
        // Every 10 ms: records the frame of the active modal dialog, if there is one, and closes
        // it, which ends the modal loop that click() is blocked in.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                placed = dialog->frameGeometry();
                dialog->close();
            }
        });
        poll.start(10);
        ModalDeadline deadline;
        Find<QPushButton>(w.get(), button)->click();
        // A null rect means no modal dialog was seen before click() returned.
        ASSERT_FALSE(placed.isNull());
        // The frame's own margins may shift it by a few pixels.
        EXPECT_LE((placed.center() - middle).manhattanLength(), 12)
            << "at " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
            << placed.height();
    }
}

// Code To Insert shows the snippets made for the site URL the owner typed in Settings last.
TEST_F(MainWindow, CodeToInsertShowsTheSnippetsOfTheSiteUrlTypedInSettings) {
    // The poll answers the Settings dialog by typing site and pressing OK, and answers the Code To
    // Insert dialog by collecting every plain-text box under its object name. The buttons are
    // clicked in that order.
    auto w = Open();
    // The %20 escape checks that the URL reaches the snippets as typed.
    const std::string site = "https://new.test/my%20ads";
    std::map<QString, std::string> shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        if (auto* edit = dialog->findChild<QLineEdit*>("edtSite")) {
            edit->setText(QString::fromStdString(site));
            Find<QPushButton>(dialog, "btnOk")->click();
            return;
        }
        for (const auto* box : dialog->findChildren<QPlainTextEdit*>())
            shown[box->objectName()] = box->toPlainText().toStdString();
        dialog->close();
    });
    poll.start(10);
    for (const char* button : {"bsSkinButton7", "btnLoad"}) {
        ModalDeadline deadline;
        Find<QPushButton>(w.get(), button)->click();
    }
    // The snippets use CRLF but the text boxes hold LF, so the expected texts are converted before
    // comparing.
    const auto lines = [](const std::string& snippet) { return ReplaceAll(snippet, "\r\n", "\n"); };
    EXPECT_EQ(shown["memIncludeForm"], lines(IncludeHeaderSnippet(site)));
    EXPECT_EQ(shown["memIncludeAd"], lines(IncludeDisplaySnippet(site)));
    EXPECT_EQ(shown["memForm"], lines(HeaderSnippet(site)));
    EXPECT_EQ(shown["memAd"], lines(DisplaySnippet(site)));
}

// A failed request's box offers the check of the saved site, over the main window, for as
// long as the window lives.
TEST_F(MainWindow, AFailureOffersTheServerCheckWhileTheWindowLives) {
    // Filled with the dialog's parent name; the inner block destroys the window, after which the
    // offer must be gone.
    QString over;
    {
        auto w = Open();
        ASSERT_TRUE(messages_.ServerCheck());
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* check = QApplication::activeModalWidget();
            // Waits until btnClose is enabled before reading the parent and closing.
            if (!check || !check->findChild<QPushButton*>("btnClose")->isEnabled()) return;
            over = check->parentWidget()->objectName();
            check->close();
        });
        poll.start(10);
        const ModalDeadline deadline;
        messages_.ServerCheck()();
    }
    EXPECT_EQ(over, "frmMain");
    EXPECT_FALSE(messages_.ServerCheck());
}

// CenteredOffset halves each size toward zero and subtracts: 921 and 468 give 460 - 234 = 226, 101
// and 301 give 50 - 150 = -100, and 0 and 7 give 0 - 3 = -3.
TEST(Centering, RoundsEachHalfTowardZero) {
    EXPECT_EQ(CenteredOffset(921, 468), 460 - 234);
    EXPECT_EQ(CenteredOffset(65, 60), 32 - 30);
    EXPECT_EQ(CenteredOffset(101, 301), -100);
    EXPECT_EQ(CenteredOffset(100, 301), -100);
    EXPECT_EQ(CenteredOffset(101, 300), -100);
    EXPECT_EQ(CenteredOffset(0, 7), -3);
}

// A reseller's profile made as the brand tool makes it names the product in the title and in
// every message box, decides the News button, the Make Money caption, the welcome page and the
// links; without one the window stays as built, with neither banner band nor links.
TEST_F(MainWindow, TheBrandProfileNamesTheWindow) {
    // Builds a plain TfrmMain, so the real LoadBrandProfile reads dbsettings.dat from dir_.
    // Returns true when the title, the message-box title, News visibility, Make Money caption, a
    // second tab, links and banner all match what the profile or its absence calls for. The banner
    // stays hidden in both cases because the profile names no banner.
    const auto shown = [&](bool withProfile) {
        TfrmMain w(messages_, shell_);
        w.FormCreate();
        w.show();
        const std::string title = w.windowTitle().toStdString();
        const bool news = !Find<QToolButton>(&w, "btnNews")->isHidden();
        const std::string makeMoney = Find<QPushButton>(&w, "btnMakeMoney")->text().toStdString();
        const int page = Find<QTabWidget>(&w, "pgcPrinc")->count();
        const bool links = !Find<QWidget>(&w, "panLinks")->isHidden();
        const bool banner = !Find<QWidget>(&w, "panBanner")->isHidden();
        // Closes the window before returning, so TearDown finds no top-level window.
        w.close();
        return std::make_tuple(title, messages_.Title(), news, makeMoney, page == 2, links,
                               banner) ==
               std::make_tuple(withProfile ? "Ad Pro v2.01" : "Quillspot",
                               withProfile ? "Ad Pro" : "Quillspot", !withProfile,
                               withProfile ? "Earn" : "Make Money", withProfile, withProfile,
                               false);
    };
    EXPECT_TRUE(shown(false));
    // ProtectedBytes wraps the profile text in the container the program reads.
    dir_.Write("dbsettings.dat",
               ProtectedBytes("<%%ApplicationName%%>Ad Pro<%%/ApplicationName%%>\n"
                              "<%%BranderType%%>Gold<%%/BranderType%%>\n"
                              "<%%MakeMoneyButton%%>Earn<%%/MakeMoneyButton%%>\n"
                              "<%%Welcome1%%><html>hello</html><%%/Welcome1%%>\n"
                              "<%%Link1%%>Home^http://home.test/<%%/Link1%%>\n"));
    EXPECT_TRUE(shown(true));
    EXPECT_TRUE(messages_.shown.empty());
}

}  // namespace
