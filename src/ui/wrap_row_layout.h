#pragma once
// A row of controls that wraps onto further rows when it is wider than the
// room it has, so that every control of an option bar stays on screen at its
// full width whatever the window size and the length of the translated texts.
// Items keep the order they were added in and their preferred widths; an item
// that does not fit on the current row starts the next one. A spacing item
// (a gap between groups) that falls at the start of a row takes no room there.
#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>
#include <vector>

// Places items of the given widths on rows of at most `width` pixels:
// returns, per item, the index of its row. `isGap` marks items that vanish at
// the start of a row. An item wider than `width` gets a row of its own.
std::vector<int> wrapRows(const std::vector<int>& itemWidths, const std::vector<bool>& isGap, int width,
                          int spacing);

class TWrapRowLayout : public QLayout {
public:
    explicit TWrapRowLayout(QWidget* parent = nullptr, int hSpacing = 6, int vSpacing = 2);
    ~TWrapRowLayout() override;

    void addItem(QLayoutItem* item) override;
    // A gap of `px` pixels between two groups of controls.
    void addGap(int px);
    // A group of controls that always stays on one row (a label, its box and
    // the box's unit). The layout takes the group over.
    void addGroup(QLayout* group);
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // Number of rows the items take at the given width.
    int rowCount(int width) const;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> FItems;
    int FHSpacing;
    int FVSpacing;
};
