// A drag of the selection in the window: the frames laid down from the
// picture of the moving shapes are those of a paint from scratch.
#include "app/drawing_area.h"
#include "app/frm_hidewright.h"
#include "canvas/paint_context.h"
#include "canvas/paint_pipeline.h"
#include "canvas/shape_paint_cache.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "ui/paint_box.h"

#include "canvas_test_shapes.h"
#include "canvas_test_support.h"
#include "picture_difference.h"

#include <QImage>
#include <QPainter>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class MovingPictureWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        w->sbSelect->click();
    }

    // The drawing area as the window paints it (through its kept pictures).
    QImage painted()
    {
        QImage img(w->pbox->width(), w->pbox->height(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        w->drawingArea().paintDrawingAreaTo(p, img.width(), img.height());
        return img;
    }

    // The same paint from scratch, with no kept picture.
    QImage paintedFromScratch()
    {
        QImage img(w->pbox->width(), w->pbox->height(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        TPaintContext c = w->drawingArea().makePaintContext();
        c.ShapeCache = nullptr;
        paintDrawingArea(p, img.width(), img.height(), c);
        return img;
    }
};

TEST_F(MovingPictureWindow, ADragOfTheSelectionPaintsWhatAPaintFromScratchPaints)
{
    // Unchanged lines well away from the dragged ones (nothing to snap to),
    // the dragged ones last in the document.
    for (int i = 0; i < 6; ++i)
        line(Pt(5.0f + 3.0f * float(i), 5.0f), Pt(8.0f + 3.0f * float(i), 30.0f));
    THW_Path* a = line(Pt(40, 10), Pt(55, 12));
    THW_Path* b = line(Pt(42, 20), Pt(58, 26));
    a->setSelected(true);
    b->setSelected(true);
    const TAreaMouse m = mouse();
    const QPoint press(475, 110);  // on the first dragged line (10 pixels a millimetre)
    m.hover(press);
    m.send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    int fromPicture = 0;
    for (const QPoint to : {QPoint(485, 115), QPoint(497, 121), QPoint(510, 130), QPoint(530, 90)}) {
        m.send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        ASSERT_TRUE(w->canvas().FIsShapeDragging);
        const QImage frame = painted();
        ASSERT_TRUE(w->services().shapePaintCache);
        fromPicture += w->services().shapePaintCache->lastPaintMovedPicture() ? 1 : 0;
        EXPECT_LE(largestChannelDifference(frame, paintedFromScratch()), 6) << to.x() << "," << to.y();
    }
    // The first frame of the drag paints the picture; the next ones lay it down.
    EXPECT_GE(fromPicture, 3);
    m.send(QEvent::MouseButtonRelease, QPoint(530, 90), Qt::LeftButton, Qt::NoButton);
    EXPECT_FLOAT_EQ(a->StartPt().x, 45.5f);
    EXPECT_FLOAT_EQ(a->StartPt().y, 8.0f);
}

}  // namespace
