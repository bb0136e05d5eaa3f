/*
 * Arranges widgets, gaps and nested groups from left to right and breaks to a further row when the
 * next item would pass the available width. wrapRows does the break arithmetic on plain numbers;
 * rowCount and arrange feed it the size hints of the shown items, with the side margins taken off.
 * arrange serves both heightForWidth, which only measures, and setGeometry, which also moves the
 * items, so both follow the same breaks.
 */
#include "ui/wrap_row_layout.h"

#include <QSpacerItem>
#include <QWidget>
#include <algorithm>

// With width 110 and spacing 6, a control of 50, a gap of 10 and controls of 40 and 30 give rows
// 0, 0, 0, 1: the 40 ends at 50 + 10 + 6 + 40 = 106, the 30 would end at 142. A gap never opens a
// row, so one before a break stays at the end of the old row.
std::vector<int> wrapRows(const std::vector<int>& itemWidths, const std::vector<bool>& isGap, int width,
                          int spacing)
{
    std::vector<int> rows(itemWidths.size(), 0);
    int row = 0;
    int x = 0;          // right end of the last item on the row, 0 on an empty row
    bool empty = true;  // no visible item on the row yet
    for (size_t i = 0; i < itemWidths.size(); ++i) {
        // isGap may be shorter than itemWidths; items past its end count as controls.
        const bool gap = i < isGap.size() && isGap[i];
        const int w = itemWidths[i];
        if (gap) {
            rows[i] = row;
            if (!empty)
                x += w;
            continue;
        }
        const int start = empty ? 0 : x + spacing;
        // The test for an empty row keeps a too wide first item on row 0 instead of leaving a
        // blank row above it.
        if (!empty && start + w > width) {
            ++row;
            x = w;
        } else {
            x = start + w;
        }
        empty = false;
        rows[i] = row;
    }
    return rows;
}

namespace {

bool isGapItem(QLayoutItem* item)
{
    return item->spacerItem() != nullptr;
}

bool isShown(QLayoutItem* item)
{
    // isHidden, not isVisible: children of a window not yet shown are not visible, and the row
    // would be measured as empty.
    if (QWidget* w = item->widget())
        return !w->isHidden();
    // A spacer reports itself as empty, so gaps need their own test. A nested group drops out once
    // everything in it is hidden.
    return !item->isEmpty() || isGapItem(item);
}

} // namespace

TWrapRowLayout::TWrapRowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), FHSpacing(hSpacing), FVSpacing(vSpacing)
{
}

TWrapRowLayout::~TWrapRowLayout()
{
    // takeAt returns null on an empty list, which ends the loop. Deleting an item does not delete
    // the widget it holds.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TWrapRowLayout::addItem(QLayoutItem* item)
{
    FItems.append(item);
    invalidate();
}

void TWrapRowLayout::addGap(int px)
{
    addItem(new QSpacerItem(px, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void TWrapRowLayout::addGroup(QLayout* group)
{
    // Makes the group a child of this layout first, so that its widgets get the right parent
    // widget.
    addChildLayout(group);
    addItem(group);
}

int TWrapRowLayout::count() const
{
    return int(FItems.size());
}

QLayoutItem* TWrapRowLayout::itemAt(int index) const
{
    return index >= 0 && index < FItems.size() ? FItems.at(index) : nullptr;
}

QLayoutItem* TWrapRowLayout::takeAt(int index)
{
    if (index < 0 || index >= FItems.size())
        return nullptr;
    QLayoutItem* item = FItems.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations TWrapRowLayout::expandingDirections() const
{
    return {};
}

bool TWrapRowLayout::hasHeightForWidth() const
{
    return true;
}

int TWrapRowLayout::heightForWidth(int width) const
{
    // The zero height does no harm: measuring uses only the width of the rectangle.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize TWrapRowLayout::minimumSize() const
{
    // The widest single item: narrower than that, an item would be cut.
    QSize size;
    // Width and height grow separately: 80 by 20 and 40 by 30 give 80 by 30.
    for (QLayoutItem* item : FItems)
        if (isShown(item) && !isGapItem(item))
            size = size.expandedTo(item->sizeHint());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TWrapRowLayout::sizeHint() const
{
    // All items on one row.
    int width = 0;
    int height = 0;
    bool first = true;
    for (QLayoutItem* item : FItems) {
        if (!isShown(item))
            continue;
        const QSize s = item->sizeHint();
        if (isGapItem(item)) {
            width += s.width();
            continue;
        }
        // Spacing goes before each control but the first, as in wrapRows: 50, a gap of 10 and 40
        // at spacing 6 make 106.
        width += (first ? 0 : FHSpacing) + s.width();
        height = std::max(height, s.height());
        first = false;
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TWrapRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TWrapRowLayout::rowCount(int width) const
{
    const QMargins m = contentsMargins();
    std::vector<int> widths;
    std::vector<bool> gaps;
    for (QLayoutItem* item : FItems) {
        if (!isShown(item))
            continue;
        widths.push_back(item->sizeHint().width());
        gaps.push_back(isGapItem(item));
    }
    if (widths.empty())
        return 0;
    const std::vector<int> rows = wrapRows(widths, gaps, width - m.left() - m.right(), FHSpacing);
    // Row indexes never go down, so the last one is the highest. Gaps alone still count as one
    // row.
    return rows.back() + 1;
}

// Lays the items out in `rect` (when `apply`) and returns the height they take.
int TWrapRowLayout::arrange(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    std::vector<QLayoutItem*> items;
    std::vector<int> widths;
    std::vector<bool> gaps;
    for (QLayoutItem* item : FItems) {
        if (!isShown(item))
            continue;
        items.push_back(item);
        widths.push_back(item->sizeHint().width());
        gaps.push_back(isGapItem(item));
    }
    if (items.empty())
        return m.top() + m.bottom();
    const std::vector<int> rows = wrapRows(widths, gaps, area.width(), FHSpacing);
    const int rowTotal = rows.back() + 1;
    // Only controls set a row's height. Rows of 24 and 30 with a vertical spacing of 2 take 56,
    // before margins.
    std::vector<int> rowHeight(size_t(rowTotal), 0);
    for (size_t i = 0; i < items.size(); ++i)
        if (!gaps[i])
            rowHeight[size_t(rows[i])] = std::max(rowHeight[size_t(rows[i])], items[i]->sizeHint().height());
    int height = 0;
    for (int h : rowHeight)
        height += h;
    height += FVSpacing * (rowTotal - 1);
    if (apply) {
        int y = area.top();
        int x = area.left();
        int row = 0;
        bool empty = true;
        for (size_t i = 0; i < items.size(); ++i) {
            // The index rises by at most one between neighbours, so stepping down a single row is
            // enough.
            if (rows[i] != row) {
                y += rowHeight[size_t(row)] + FVSpacing;
                row = rows[i];
                x = area.left();
                empty = true;
            }
            const QSize s = items[i]->sizeHint();
            // Gaps and spacing must advance x just as wrapRows does, or controls could end past
            // the width it allowed for.
            if (gaps[i]) {
                if (!empty)
                    x += s.width();
                continue;
            }
            if (!empty)
                x += FHSpacing;
            // Each control keeps its own height, centred on its row.
            const int h = std::min(s.height(), rowHeight[size_t(row)]);
            // A control 20 high on a row of 30 starts 5 below the row's top.
            const int top = y + (rowHeight[size_t(row)] - h) / 2;
            items[i]->setGeometry(QRect(x, top, s.width(), h));
            x += s.width();
            empty = false;
        }
    }
    return height + m.top() + m.bottom();
}
