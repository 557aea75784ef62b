#pragma once

#include <QTableView>

// The view of the ad list: a table shown as a report list, rows of one line with no row
// header, each row as high as its text or its check box needs in the view's font. A table
// view keeps nothing per row but a row's height, where a tree view keeps a 40-byte item for
// every row: with a million ads that is the difference between 8 and 40 megabytes, held all
// the time and twice over while a Refresh reads the new list beside the old rows.
class AdListView : public QTableView {
  public:
    explicit AdListView(QWidget* parent = nullptr);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void FitRowHeight();
};
