/*
 * Opens every window of the program at 9, 12 and 16 pt and checks its layout. Each visible
 * control's text must fit, no two unrelated controls may overlap in what shows of them, and the
 * frame must lie within the screen's available area. At 9 pt on scale 1 a window with a design
 * size must also have exactly that size. Windows supplies one factory per window, all sharing one
 * set of services. ExpectLaidOut picks the controls with IsControl, checks each with TextFits,
 * clips it by its ancestors and compares every pair.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <functional>
#include <memory>

#include "AdService.h"
#include "BrandProfile.h"
#include "FAbout.h"
#include "FFormCode.h"
#include "FMain.h"
#include "FNews.h"
#include "FPictureAd.h"
#include "FServerCheck.h"
#include "FSettings.h"
#include "FStats.h"
#include "HttpClient.h"
#include "MessageRecorder.h"
#include "NewsService.h"
#include "PictureChooser.h"
#include "ProtectedBytes.h"
#include "QtPrinters.h"
#include "ShellRecorder.h"
#include "SiteSettings.h"
#include "TestDir.h"
#include "TestPictures.h"

namespace {

// Class name and object name, e.g. "QPushButton btnOk", for failure messages.
std::string Describe(const QWidget& widget) {
    return (widget.metaObject()->className() + (" " + widget.objectName())).toStdString();
}

// Where the style draws a push button's caption, within its frame.
bool CaptionFits(const QPushButton& button) {
    // The option is filled as for painting the button. The style receives the default flags with
    // it, so the contents rectangle is computed for the button as it is drawn.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (button.isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    if (button.autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const QFontMetrics metrics = button.fontMetrics();
    // The caption is measured as one line: its advance must fit the contents width and one line
    // height its height.
    return metrics.horizontalAdvance(button.text()) <= contents.width() &&
           metrics.height() <= contents.height();
}

// A label's or a button's text shows whole: the widget is as large as its text asks.
bool TextFits(const QWidget& widget) {
    // Push buttons are judged by their caption rectangle and empty labels always pass. A
    // word-wrapped label passes if the height it needs at its current width fits. Widgets that are
    // neither labels nor buttons, such as line edits, pass here. Any other label or button needs
    // its size hint in both directions: a label hinting 120x16 in a 110x20 widget fails on width.
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) return CaptionFits(*button);
    const auto* label = qobject_cast<const QLabel*>(&widget);
    if (label && label->text().isEmpty()) return true;
    if (label && label->wordWrap()) return label->heightForWidth(label->width()) <= label->height();
    if (!label && !qobject_cast<const QAbstractButton*>(&widget)) return true;
    const QSize hint = widget.sizeHint();
    return hint.width() <= widget.width() && hint.height() <= widget.height();
}

// The controls the owner sees, not the parts that make up a control; a scroll area's content
// is made of controls.
bool IsControl(const QWidget& widget, const QWidget& window) {
    // The widget classes counted as controls at all.
    const auto kind = [](const QWidget* w) {
        return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
               qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QAbstractSpinBox*>(w) ||
               qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabWidget*>(w);
    };
    if (!kind(&widget) || !widget.isVisibleTo(&window)) return false;
    // Walks up to the window. A widget inside a combo box, a spin box or a scroll area other than
    // QScrollArea (such as a table's viewport or header) is part of that control and is skipped. A
    // QScrollArea is let through, so its content's widgets count as controls.
    for (const QWidget* up = widget.parentWidget(); up && up != &window; up = up->parentWidget())
        if ((qobject_cast<const QAbstractScrollArea*>(up) &&
             !qobject_cast<const QScrollArea*>(up)) ||
            qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up))
            return false;
    return true;
}

void ExpectLaidOut(QWidget& window, const std::string& where) {
    // availableGeometry leaves out space the desktop reserves, and frameGeometry includes the
    // title bar and frame.
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window.frameGeometry()))
        << where << ": at " << window.frameGeometry().x() << "," << window.frameGeometry().y()
        << " " << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " on "
        << screen.width() << "x" << screen.height();
    // Each control paired with the rectangle of it that shows, in window coordinates.
    std::vector<std::pair<QWidget*, QRect>> controls;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!IsControl(*widget, window)) continue;
        EXPECT_TRUE(TextFits(*widget)) << where << ": " << Describe(*widget) << " \""
                                       << widget->property("text").toString().toStdString() << "\" "
                                       << widget->width() << "x" << widget->height();
        // What shows of it: a scroll area shows only the part of its content in view.
        QRect shown(widget->mapTo(&window, QPoint()), widget->size());
        // Cuts the rectangle by every ancestor. A control at y 300 inside a viewport ending at y
        // 200 gets an empty rectangle, and an empty rectangle intersects nothing, so content
        // scrolled out of view cannot overlap.
        for (const QWidget* up = widget->parentWidget(); up != &window; up = up->parentWidget())
            shown &= QRect(up->mapTo(&window, QPoint()), up->size());
        controls.emplace_back(widget, shown);
    }
    // Each pair is compared once. A control and its own ancestor, such as a tab widget and a label
    // on it, are expected to overlap and are skipped.
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (!controls[i].first->isAncestorOf(controls[j].first) &&
                !controls[j].first->isAncestorOf(controls[i].first)) {
                EXPECT_FALSE(controls[i].second.intersects(controls[j].second))
                    << where << ": " << Describe(*controls[i].first) << " overlaps "
                    << Describe(*controls[j].first);
            }
}

// Every window the program opens, as the owner sees it first.
class Windows {
  public:
    // A name for messages, the design size (invalid where none is fixed, which skips the size
    // check), and a factory that builds a fresh window.
    struct Window {
        const char* name;
        // Its size at the font it was designed for, where the design fixes one.
        QSize design;
        std::function<std::unique_ptr<QWidget>()> make;
    };

    // Gives the settings and about windows texts of realistic length, an about text of two
    // CRLF-separated lines among them.
    Windows() {
        site.webserver = "https://www.example.com/ads";
        brand.ApplicationName = "Ad Pro";
        brand.CopyrightYears = "2024";
        brand.CopyrightCompany = "Maker";
        brand.AboutText = "Made for the owners of small sites.\r\nAsk us anything.";
    }

    // The factories capture this, so Windows must outlive every window they make.
    std::vector<Window> All() {
        return {
            {"main window", {921, 587}, [this] { return Main(); }},
            {"main window with a brand",
             {921, 587},
             [this] {
                 // A banner picture and a protected brand profile go into the test folder just
                 // before the window is made. The profile is removed right after, so the plain
                 // main window, built first on the next font size's pass, opens without a brand
                 // again.
                 dir.Write("banner1.dat", PictureBytes("PNG", 468, 60));
                 dir.Write(
                     "dbsettings.dat",
                     ProtectedBytes("<%%ApplicationName%%>Ad Pro<%%/ApplicationName%%>\n"
                                    "<%%BranderType%%>Gold<%%/BranderType%%>\n"
                                    "<%%Banner1%%>top.png^http://ad.test/<%%/Banner1%%>\n"
                                    "<%%Link1%%>Our home page^http://home.test/<%%/Link1%%>\n"
                                    "<%%Link2%%>Help for owners^http://help.test/<%%/Link2%%>\n"));
                 auto main = Main();
                 QFile::remove(QString::fromStdString(dir.Path("dbsettings.dat")));
                 return main;
             }},
            {"ad editor",
             {514, 341},
             [this] { return std::make_unique<TfrmPictureAd>(ads, client, messages, chooser); }},
            {"settings",
             {},
             [this] {
                 // The settings window with no parent and a callback that ignores what it is
                 // given.
                 return std::make_unique<TfrmSettings>(site, nullptr, [](const SiteAccess&) {});
             }},
            {"code to insert", {600, 620}, [this] { return std::make_unique<TfrmFormCode>(site); }},
            {"about", {368, 211}, [this] { return std::make_unique<TfrmAbout>(brand); }},
            {"news",
             {682, 411},
             [this] {
                 // The news window over two stored items, with callbacks that do nothing and a
                 // predicate that always answers false.
                 return std::make_unique<TfrmNews>(
                     news, newsService, client, brand, [](const std::string&) {}, shell,
                     [](const std::string&) { return false; });
             }},
            {"statistics",
             {},
             [this] {
                 // A fixed today keeps what the statistics window shows independent of the day the
                 // test runs.
                 TfrmStats::Scope scope;
                 scope.today = QDate(2026, 12, 13);
                 scope.site = site.webserver;
                 return std::make_unique<TfrmStats>(
                     ads, client, messages, scope,
                     [](QWidget*, const QString&) { return std::string(); });
             }},
            {"server check",
             {},
             [] {
                 // A server check whose line source yields no lines.
                 return std::make_unique<TfrmServerCheck>([] { return std::vector<CheckLine>(); });
             }},
        };
    }

  private:
    // FormCreate runs after construction, as in the other tests of the main window, before the
    // window is shown.
    std::unique_ptr<QWidget> Main() {
        auto main = std::make_unique<TfrmMain>(messages, shell);
        main->FormCreate();
        return main;
    }

    TestDir dir;
    MessageRecorder messages;
    ShellRecorder shell;
    HttpClient client;
    AdService ads{client};
    NewsService newsService{client, messages};
    QtPictureChooser chooser;
    SiteSettings site;
    BrandProfile brand;
    // Two news lines, each with fields separated by '^'.
    std::vector<std::string> news = {"1^A new version of the program is out^2026-12-01",
                                     "2^Three ways to more clicks^2026-11-20"};
};

// At the font they were designed for the windows keep their sizes; at larger fonts and
// scales they grow, and at every one of them each text shows whole, no control covers
// another, and each window lies on the screen, title bar and frame included.
TEST(Layout, EveryWindowFitsItsTextsAndTheScreen) {
    // The original font is restored at the end. The scale is read once, from the primary screen,
    // and only named in messages and used to gate the design-size check.
    const QFont original = QApplication::font();
    const qreal scale = QApplication::primaryScreen()->devicePixelRatio();
    Windows windows;
    for (const int points : {9, 12, 16}) {
        QFont font = original;
        font.setPointSize(points);
        QApplication::setFont(font);
        for (const Windows::Window& w : windows.All()) {
            const std::string where = std::string(w.name) + " at " + std::to_string(points) +
                                      " pt, scale " + std::to_string(scale);
            std::unique_ptr<QWidget> window = w.make();
            window->show();
            ExpectLaidOut(*window, where);
            // Design sizes hold only at the design font and scale 1. An invalid design size skips
            // the check.
            if (points == 9 && scale == 1 && w.design.isValid()) {
                EXPECT_EQ(window->size(), w.design) << where;
            }
            // Closed before the next window opens. The unique_ptr then destroys it at the end of
            // the iteration.
            window->close();
        }
    }
    // Restores the application font for any test that runs later. The checks above are EXPECTs, so
    // this line is always reached.
    QApplication::setFont(original);
}

}  // namespace
