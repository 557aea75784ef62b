#pragma once

#include <QTableView>

// The view of the ad list: a table shown as a report list, rows of one line with no row
// header, each row as high as its text or its check box needs in the view's font. A table
// view keeps nothing per row but a row's height, where a tree view keeps a 40-byte item for
// every row: with a million ads that is the difference between 8 and 40 megabytes, held all
// the time and twice over while a Refresh reads the new list beside the old rows. A change of
// many rows' check marks or texts (Select All, a status set for many ads) only repaints what
// shows.
//
// Once the list has the focus, a row is highlighted and shows it, so the keys always act on a
// row the owner sees; a cell too narrow for its text shows the whole of it as a tooltip.
class AdListView : public QTableView {
  public:
    explicit AdListView(QWidget* parent = nullptr);
    void reset() override;

  protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    void FitRowHeight();
    void HighlightFirstRow();
};
