#pragma once

#include <QTreeView>

// The view of the ad list. Check marks and texts change neither a row's height (every row has
// one) nor anything but what the view paints, and the rows open no editors in place. So a
// change of many rows' check marks or texts alone (Select All, Clear Selection, a status set
// for many ads) only repaints what shows, where the tree view would first walk every row of
// the change for its height and place, which a million rows make a user wait for. With an
// assistive technology listening, it still hears of each change.
//
// Once the list has the focus, a row is highlighted and shows it, so the keys always act on a
// row the owner sees; a cell too narrow for its text shows the whole of it as a tooltip.
class AdListView : public QTreeView {
  public:
    using QTreeView::QTreeView;
    void reset() override;

  protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles) override;
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    void HighlightFirstRow();
};
