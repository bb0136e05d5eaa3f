// Text fitting gives a narrow button the room its row has to spare before it
// makes its type smaller than its neighbours'; only a full row shrinks type.
#include "ui/fit_texts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct Row {
    QWidget window;
    QWidget* strip = nullptr;
    QPushButton* undo = nullptr;
    QPushButton* redo = nullptr;
    QPushButton* other = nullptr;

    // Three buttons of design width 60 in a strip of `stripWidth` pixels
    // (or as wide as the window when 0); `grouped`: inside a group of the
    // strip's layout, as the option bar keeps controls that belong together.
    explicit Row(int stripWidth, bool grouped = false)
    {
        window.resize(700, 80);
        auto* outer = new QHBoxLayout(&window);
        strip = new QWidget(&window);
        if (stripWidth > 0)
            strip->setFixedWidth(stripWidth);
        outer->addWidget(strip);
        if (stripWidth > 0)
            outer->addStretch(1);
        auto* outerRow = new QHBoxLayout(strip);
        outerRow->setContentsMargins(0, 0, 0, 0);
        QHBoxLayout* row = outerRow;
        if (grouped) {
            row = new QHBoxLayout;
            outerRow->addLayout(row);
        }
        undo = new QPushButton(QStringLiteral("Rückgängig"), strip);
        redo = new QPushButton(QStringLiteral("Wiederholen"), strip);
        other = new QPushButton(QStringLiteral("OK"), strip);
        for (QPushButton* b : {undo, redo, other}) {
            setDesignWidth(b, 60);
            row->addWidget(b);
        }
        undo->setEnabled(false);
        redo->setEnabled(false);
        outerRow->addStretch(1);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST(WidenBeforeShrink, NarrowButtonsInARowWithRoomAreWidenedAndKeepTheirType)
{
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "in a group" : "in the row");
        Row r(0, grouped);
        const QFont design = r.other->font();
        ASSERT_GT(textWidthNeeded(r.undo), 60) << "the fixture's texts must not fit their design width";
        fitWindowTexts(&r.window);
        for (QPushButton* b : {r.undo, r.redo}) {
            EXPECT_EQ(b->font(), design) << b->text().toStdString() << " was set in smaller type";
            EXPECT_GE(b->width(), textWidthNeeded(b)) << b->text().toStdString();
            EXPECT_TRUE(r.strip->rect().contains(b->geometry())) << b->text().toStdString();
        }
        EXPECT_EQ(r.window.width(), 700);
    }
}

TEST(WidenBeforeShrink, AFullRowStillShrinksTypeRatherThanGrowingItsPanel)
{
    Row r(200);
    const QFont design = r.other->font();
    fitWindowTexts(&r.window);
    // Widening both would not fit the strip: the first text either fits in
    // the room left or is set smaller, and the strip keeps its width.
    const bool smaller = r.redo->font() != design || r.undo->font() != design;
    EXPECT_TRUE(smaller) << "a row with no room widened its buttons out of its strip";
    for (QPushButton* b : {r.undo, r.redo, r.other})
        EXPECT_LE(b->geometry().right(), r.strip->width() - 1) << b->text().toStdString();
}

} // namespace
