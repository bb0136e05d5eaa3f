// The option bar's rows: controls keep their order and widths and move to the
// next row when the room ends; a gap never starts a row.
#include "ui/wrap_row_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks the row-breaking rule twice, first as arithmetic on lists of widths and then on real
// labels and buttons in a layout. A table case gives the item widths, marks which items are gaps
// and sets the room; `rows` holds the row index expected for each item. The widget test takes its
// widths from the layout's own size hint, so it does not depend on the font in use.
struct WrapCase {
    const char* what;
    std::vector<int> widths;
    std::vector<bool> gaps;
    int width;
    std::vector<int> rows;
};

TEST(WrapRows, ItemsMoveToTheNextRowWhenTheRoomEnds)
{
    const int spacing = 6;
    // Three items of 100 and two spacings of 6 need exactly 312, so 311 sends the last one to row
    // 1. A gap of 12 costs one spacing, not two: 100 + 12 + 6 + 100 = 218.
    const WrapCase cases[] = {
        {"all fit", {100, 100, 100}, {}, 312, {0, 0, 0}},
        {"one pixel short", {100, 100, 100}, {}, 311, {0, 0, 1}},
        {"one per row", {100, 100, 100}, {}, 150, {0, 1, 2}},
        {"too wide alone keeps its own row", {400, 50, 50}, {}, 300, {0, 1, 1}},
        {"gap counts inside a row", {100, 12, 100}, {false, true, false}, 218, {0, 0, 0}},
        {"gap pushes the next item over", {100, 12, 100}, {false, true, false}, 217, {0, 0, 1}},
        {"gap at a row start takes no room", {12, 100}, {true, false}, 100, {0, 0}},
        {"nothing", {}, {}, 100, {}},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(wrapRows(c.widths, c.gaps, c.width, spacing), c.rows) << c.what;
}

TEST(WrapRowLayout, GroupsStayTogetherAndNothingLeavesTheRow)
{
    QWidget row;
    auto* flow = new TWrapRowLayout(&row, 6, 2);
    flow->setContentsMargins(0, 0, 0, 0);
    QList<QWidget*> all;
    for (int i = 0; i < 6; ++i) {
        auto* group = new QHBoxLayout;
        group->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QStringLiteral("Label %1:").arg(i), &row);
        auto* button = new QPushButton(QStringLiteral("Button %1").arg(i), &row);
        group->addWidget(label);
        group->addWidget(button);
        flow->addGroup(group);
        // Labels land on even indexes and their buttons on the odd ones after them; the loop in
        // steps of two below relies on this.
        all << label << button;
    }
    const int oneRow = flow->sizeHint().width();
    for (const int width : {oneRow, oneRow / 2, oneRow / 3}) {
        // The height is the layout's own answer for this width, so an answer too small for the
        // rows fails the containment check below.
        row.resize(width, flow->heightForWidth(width));
        row.show();
        flow->setGeometry(row.rect());
        const int rows = flow->rowCount(width);
        EXPECT_EQ(rows == 1, width == oneRow) << width;
        for (QWidget* c : all)
            EXPECT_TRUE(row.rect().contains(c->geometry())) << width << " " << c->metaObject()->className();
        // A label and its button share a row.
        for (int i = 0; i + 1 < all.size(); i += 2)
            EXPECT_EQ(all[i]->geometry().center().y(), all[i + 1]->geometry().center().y()) << width;
        // Starting j at i + 1 compares each pair once and no widget with itself.
        for (int i = 0; i < all.size(); ++i)
            for (int j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(all[i]->geometry().intersects(all[j]->geometry())) << width;
    }
}

} // namespace
