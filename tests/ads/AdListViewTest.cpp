// The ad list's view repaints the rows it shows whenever their check marks change, however
// many rows the change covers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "AdList.h"
#include "AdListButtons.h"
#include "AdListView.h"

namespace {

// Counts the paint events that reach the object it is installed on, so a test can tell whether a
// change caused any repaint at all.
class PaintCounter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Every event is passed on unchanged: the filter only counts paints and never swallows
        // one.
        return QObject::eventFilter(watched, event);
    }
    int paints = 0;
};

// The cases run in the order listed, so "one mark" checks row 1 after Clear Selection has just
// unchecked it, and each case is compared against the picture the case before it left.
TEST(AdListView, EveryChangeOfCheckMarksRepaintsTheShownRows) {
    AdListModel list;
    AdListView view;
    SetUpAdListView(view, list);
    std::string reply;
    // Each record is nine quoted fields ended by "^", and "OK" closes the reply; the three ids
    // differ, so the list gets three rows.
    for (const char* id : {"1", "2", "3"})
        reply += std::string("\"") + id + "\",\"T\",\"S\",\"U\",\"C\",\"P\",\"0\",\"0\",\"1\"^";
    ASSERT_TRUE(FillAdList(list, reply + "OK"));
    ASSERT_EQ(list.rowCount(), 3);
    view.resize(400, 200);
    view.show();
    // The first layout and paint finish here, before the counter is installed, so those paints are
    // not counted against any case.
    QApplication::processEvents();
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    const struct {
        const char* what;
        std::function<void()> change;
        bool checked;  // the second row's mark afterwards
    } cases[] = {
        {"Select All", [&] { SelectAllAds(list); }, true},
        {"Clear Selection", [&] { ClearAdSelection(list); }, false},
        {"one mark", [&] { list.setData(list.index(1, 0), Qt::Checked, Qt::CheckStateRole); },
         true},
    };
    for (const auto& c : cases) {
        const QImage before = view.viewport()->grab().toImage();
        // The count starts from zero for each case, so a paint that one case caused cannot pass
        // for the next.
        counter.paints = 0;
        c.change();
        // Repaints are queued, so they only happen, and are only counted, once pending events are
        // run.
        QApplication::processEvents();
        EXPECT_GT(counter.paints, 0) << c.what;
        EXPECT_NE(view.viewport()->grab().toImage(), before) << c.what;
        EXPECT_EQ(list.IsChecked(1), c.checked) << c.what;
    }
}

// A line edit sits above the view (the view starts at y 30) so that focus can begin outside the
// list and come to it by Tab.
TEST(AdListView, TheFocusedRowShowsAndACutCellShowsItsWholeText) {
    AdListModel list;
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* view = new AdListView(&window);
    view->setGeometry(0, 30, 600, 200);
    SetUpAdListView(*view, list);
    const std::string longTitle = "A title far too long for the column it is shown in";
    const std::string reply =
        "\"1\",\"" + longTitle + "\",\"S\",\"U\",\"C\",\"P\",\"0\",\"0\",\"1\"^OK";
    ASSERT_TRUE(FillAdList(list, reply));
    window.resize(600, 230);
    window.show();
    window.activateWindow();
    // Focus and Tab only take effect in the active window, so the test waits until the window
    // really is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QApplication::processEvents();
    const QImage unfocused = view->viewport()->grab().toImage();
    // No row is current before the list has focus, which is what makes the focused state below
    // visibly different.
    EXPECT_FALSE(view->currentIndex().isValid());
    // The focus comes to the list by the keyboard, and stays there as it is filled anew.
    for (const char* step : {"focused", "filled anew"}) {
        // For "focused", Tab moves focus from the line edit to the view; for "filled anew", the
        // same reply refills the list and the view must keep its focus, current row and selection.
        if (std::string(step) == "focused")
            QTest::keyClick(other, Qt::Key_Tab);
        else
            ASSERT_TRUE(FillAdList(list, reply));
        QApplication::processEvents();
        ASSERT_TRUE(view->hasFocus()) << step;
        EXPECT_EQ(view->currentIndex().row(), 0) << step;
        EXPECT_EQ(view->selectionModel()->selectedRows().value(0).row(), 0) << step;
        // Compared with the grab taken before focus arrived, the focused row must draw
        // differently.
        EXPECT_NE(view->viewport()->grab().toImage(), unfocused) << step;
    }

    const struct {
        int column;
        const char* tip;  // empty: no tooltip
    } cells[] = {{kColumnSubtitle, ""}, {kColumnTitle, longTitle.c_str()}};
    for (const auto& cell : cells) {
        // Any tooltip left by the previous cell is hidden first, so isVisible reflects only this
        // cell's event.
        QToolTip::hideText();
        const QPoint at = view->visualRect(list.index(0, cell.column)).center();
        // A tooltip help event at the cell's centre, carrying both the viewport position and the
        // global one.
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &help);
        // The subtitle "S" fits its column, so no tooltip appears; the long title is cut, so a
        // tooltip must appear and hold the whole title.
        EXPECT_EQ(QToolTip::isVisible(), *cell.tip != '\0') << cell.column;
        EXPECT_EQ(QToolTip::isVisible() && QToolTip::text().contains(cell.tip), *cell.tip != '\0')
            << cell.column;
    }
    // No tooltip is left open for whatever runs after this test.
    QToolTip::hideText();
}

}  // namespace
