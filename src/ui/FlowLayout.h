#pragma once

#include <QLayout>
#include <QList>

// Items side by side from the left, each a set gap after the one before, wrapping onto a new
// row where the width runs out. A bar of buttons keeps its designed places while they fit on
// one row, and moves a button down rather than clip or overlap it when they do not (a large
// font, a narrow window). Hidden items take no room.
class FlowLayout : public QLayout {
  public:
    // Rows are `rowGap` pixels apart.
    explicit FlowLayout(QWidget* parent = nullptr, int rowGap = 4);
    ~FlowLayout() override;

    // Adds `widget` `gapBefore` pixels right of the item before it in its row.
    void AddWidget(QWidget* widget, int gapBefore);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

  private:
    struct Entry {
        QLayoutItem* item;
        int gapBefore;
    };
    // Lays the items out within `rect` (placing them when `place`) and returns the height
    // they take, margins included.
    int Arrange(const QRect& rect, bool place) const;

    QList<Entry> entries_;
    int rowGap_;
};
