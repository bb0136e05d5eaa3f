// The work a selection command and a held key do, counted rather than timed:
// every showing of a shape's facts in the status bar counts the selection
// over the whole document, and so does every walk of the Escape key, so a
// command shows them once whatever it selects, and a repeat of a held Escape
// with nothing to clear walks nothing.
#include "app/frm_hidewright.h"

#include "canvas_test_support.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

class SelectionWork : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        w->sbSelect->click();
    }
    // `n` short lines in rows of 25, 1.5 mm apart, in the top left of the area.
    void addLines(int n)
    {
        for (int i = 0; i < n; ++i) {
            const float x = 5.0f + float(i % 25) * 1.5f;
            const float y = 5.0f + float(i / 25) * 1.5f;
            line(Pt(x, y), Pt(x + 1.0f, y + 1.0f));
        }
    }
    void freshWindow()
    {
        w.reset();
        w = std::make_unique<TfrmHidewright>();
        ASSERT_TRUE(showWithPlainView(*w));
        w->sbSelect->click();
    }
    void key(int k, bool autoRepeat = false)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(w.get(), &press);
    }
    void release(int k)
    {
        QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &up);
    }
};

struct TSelectionGesture {
    const char* name;
    std::function<void(const TAreaMouse&, TfrmHidewright&)> run;
    bool namesLast;
};

}  // namespace

// Ctrl+A, a range drag over everything and the drop of a dragged selection
// write the status labels a fixed number of times, the same for 20 shapes as
// for 400: before, each wrote them once per shape, and each writing counted
// the selection over the whole document (12 minutes after a large import).
TEST_F(SelectionWork, SelectionCommandsShowTheSelectionInfoOnceWhateverTheyPick)
{
    const TSelectionGesture gestures[] = {
        {"select all", [](const TAreaMouse&, TfrmHidewright& w) { w.action(QStringLiteral("actSelectAll"))->trigger(); }, true},
        {"range drag over everything",
         [](const TAreaMouse& m, TfrmHidewright&) { m.drag({QPoint(10, 10), QPoint(300, 200), QPoint(500, 400)}); }, true},
        {"drag and drop of the whole selection",
         [](const TAreaMouse& m, TfrmHidewright& w) {
             w.action(QStringLiteral("actSelectAll"))->trigger();
             // From the middle of the first line, 3 mm to the right.
             m.drag({QPoint(55, 55), QPoint(70, 55), QPoint(85, 55)});
         },
         false},
    };
    for (const TSelectionGesture& g : gestures) {
        SCOPED_TRACE(g.name);
        long long shown[2] = {0, 0};
        const int sizes[2] = {20, 400};
        for (int i = 0; i < 2; ++i) {
            freshWindow();
            addLines(sizes[i]);
            const long long before = w->FPathInfoShown;
            g.run(mouse(), *w);
            ASSERT_EQ(int(selected().size()), sizes[i]);
            shown[i] = w->FPathInfoShown - before;
            // The labels count the selection, and name the last shape picked
            // (after a drag, the shape the drag held).
            const QString counted = QStringLiteral("(Sel=%1) ID=").arg(sizes[i]);
            EXPECT_TRUE(w->lblID->text().contains(counted)) << w->lblID->text().toStdString();
            if (g.namesLast) {
                EXPECT_TRUE(w->lblID->text().contains(counted + QString::number(doc().Last()->ID()) + QLatin1Char(';')))
                    << w->lblID->text().toStdString();
            }
        }
        EXPECT_EQ(shown[1], shown[0]);
        EXPECT_LE(shown[1], 2);
    }
}

// The first press of Escape clears what there is to clear and walks the
// document once; its repeats while the key is held walk nothing, also with
// nothing selected, and do not switch the tool back and forth.
TEST_F(SelectionWork, AHeldEscapeRepeatsWithoutWalkingTheDocument)
{
    addLines(400);
    // The line tool was the last drawing tool: Escape in the select tool with
    // nothing selected goes back to it.
    w->sbLine->click();
    w->sbSelect->click();
    ASSERT_EQ(w->FLastUsedTool, w->sbLine);

    struct TCase {
        const char* name;
        bool selectFirst;
        QToolButton* toolAfter;
    } cases[] = {
        {"something selected", true, w->sbSelect},
        {"nothing selected", false, w->sbLine},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        w->sbSelect->click();
        if (c.selectFirst)
            w->action(QStringLiteral("actSelectAll"))->trigger();
        const long long before = w->FEscapeDocumentWalks;
        key(Qt::Key_Escape);
        EXPECT_EQ(w->FEscapeDocumentWalks - before, 1);
        EXPECT_TRUE(selected().empty());
        EXPECT_TRUE(c.toolAfter->isChecked());
        for (int i = 0; i < 25; ++i)
            key(Qt::Key_Escape, true);
        release(Qt::Key_Escape);
        EXPECT_EQ(w->FEscapeDocumentWalks - before, 1);
        EXPECT_TRUE(selected().empty());
        EXPECT_TRUE(c.toolAfter->isChecked());
    }
}

// A repeat still clears what the pointer may have started meanwhile: a line
// begun with a click while the key is held loses its first point.
TEST_F(SelectionWork, AHeldEscapeRepeatStillDropsAClickedPoint)
{
    w->sbLine->click();
    mouse().click(QPoint(100, 100));
    ASSERT_FALSE(w->canvas().Clicked_Points.empty());
    key(Qt::Key_Escape, true);
    EXPECT_TRUE(w->canvas().Clicked_Points.empty());
    release(Qt::Key_Escape);
}
