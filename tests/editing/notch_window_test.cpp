// The notch mode on the real window: the trimming tool with its check box,
// two clicks on the drawing area, one undo step taken back by Ctrl+Z.
#include "app/frm_hidewright.h"

#include "ui/number_box.h"
#include "canvas/canvas_test_support.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <QAbstractButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using NotchWindow = TWindowTest;

TEST_F(NotchWindow, TwoClicksMakeTheNotchAsOneUndoStep)
{
    TNumberBox* angle = w->numberBox(QStringLiteral("nbNotchAngle"));
    TNumberBox* depth = w->numberBox(QStringLiteral("nbNotchDepth1"));
    ASSERT_NE(angle, nullptr);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(angle->min(), 5.0);
    EXPECT_EQ(angle->max(), 120.0);
    EXPECT_EQ(angle->value(), 45.0);
    EXPECT_EQ(depth->min(), 0.5);
    // With the outline at y = 20, a depth of 5 puts the apex at y = 25, which the arms are checked
    // against below.
    depth->setValue(5.0);

    THW_Path* outline = line(Pt(5, 20), Pt(45, 20));
    rebuildIntersections(doc(), w->hwState().Intersections());
    // Pushed while the drawing holds nothing but the outline, and before undo steps are counted,
    // so the undo at the end has this state to return to.
    w->pushUndoSnapshot();
    const int before = undoCount();
    w->sbTrimming->click();
    auto* mode = w->findChild<QAbstractButton*>(QStringLiteral("chkTrim_NotchMode"));
    ASSERT_NE(mode, nullptr);
    mode->setChecked(true);

    mouse().click(QPoint(250, 200));
    // The first click only stores the point on the outline; no shape and no undo step come from
    // it.
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(undoCount(), before);
    EXPECT_TRUE(w->canvas().FIsNotchMode);

    // The preview follows the mouse and only draws.
    mouse().hover(QPoint(250, 400));
    const QImage img = w->pbox->grab().toImage();
    // Counts clearly blue or clearly yellow pixels in a rectangle. The thresholds leave room for
    // smoothed edges, and white or grey pixels pass neither test.
    auto count = [&img](const QRect& r, bool blue) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb c = img.pixel(x, y);
                n += blue ? (qBlue(c) > 120 && qRed(c) < 60 && qGreen(c) < 60)
                          : (qRed(c) > 120 && qGreen(c) > 120 && qBlue(c) < 60);
            }
        return n;
    };
    // The preview is sampled in two places: blue in a narrow strip from the clicked point down to
    // the apex, yellow in a wider area around the arms. A few pixels are enough, since line widths
    // may vary.
    EXPECT_GT(count(QRect(240, 195, 20, 60), true), 5);
    EXPECT_GT(count(QRect(150, 150, 200, 110), false), 5);
    EXPECT_EQ(doc().Count(), 1);
    EXPECT_EQ(undoCount(), before);
    mouse().click(QPoint(250, 400));
    ASSERT_EQ(doc().Count(), 3);
    EXPECT_EQ(undoCount(), before + 1);
    for (int i = 1; i <= 2; ++i) {
        const THW_Path* arm = doc().shapes()[size_t(i)];
        // Both arms start at the apex, 20 + 5, and are cut back to the outline at y = 20.
        EXPECT_NEAR(arm->StartPt().y, 25.0, 1e-3);
        EXPECT_NEAR(arm->EndPt().y, 20.0, 1e-3);
    }
    EXPECT_EQ(outline->StartPt().x, 5.0f);

    // One undo removes both arms, which shows that they were recorded as a single step.
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), 1);
}

} // namespace
