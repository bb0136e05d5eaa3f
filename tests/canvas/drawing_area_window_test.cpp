// The drawing area tried as a new user tries it: real mouse and key events
// on the real main window (offscreen), read back from the document, the
// view, the status labels and the painted picture.
#include "app/frm_hidewright.h"

#include "app/frm_options.h"
#include "ui/number_box.h"
#include "model/options.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "canvas_test_support.h"
#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class DrawingAreaWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        w->sbSelect->click();
        // Qt sends no move to the point the cursor already stands on.
        hover(QPoint(w->pbox->width() - 2, w->pbox->height() - 2));
    }
    void TearDown() override
    {
        for (const char* name : {"pmForSelectedItems", "pmForBezierControlPoints"})
            if (auto* m = menu(name))
                m->hide();
        TWindowTest::TearDown();
    }

    void clearDocument()
    {
        w->hwState().Intersections().clear();
        doc().clearAll();
    }
    QMenu* menu(const char* name) { return w ? w->findChild<QMenu*>(QString::fromLatin1(name)) : nullptr; }
    void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        mouse().send(type, p, button, buttons);
    }
    void hover(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) { mouse().hover(p, mods); }
    void drag(const std::vector<QPoint>& path) { mouse().drag(path); }
    void click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) { mouse().click(p, mods); }
    void rightClick(QPoint p) { mouse().drag({p}, Qt::NoModifier, Qt::RightButton); }
    void doubleClick(QPoint p) { mouse().doubleClick(p); }
    // The drawing area as painted now.
    QImage picture() { return w->pbox->grab().toImage(); }
};

// ---- context menus --------------------------------------------------------------------------

TEST_F(DrawingAreaWindow, RightClickOnTheSelectionOpensItsMenuAndItsCommandsUseTheClick)
{
    line(Pt(10, 10), Pt(30, 10));
    click(QPoint(150, 100));
    ASSERT_EQ(selected().size(), 1u);
    QMenu* pm = menu("pmForSelectedItems");
    ASSERT_NE(pm, nullptr);
    EXPECT_FALSE(pm->isVisible());

    hover(QPoint(201, 101));  // the line's middle (20, 10) is caught under the cursor
    rightClick(QPoint(201, 101));
    EXPECT_TRUE(pm->isVisible());
    EXPECT_FALSE(menu("pmForBezierControlPoints")->isVisible());
    // The menu's rotation centre is the point clicked, not wherever the cursor was before.
    QAction* centre = w->action(QStringLiteral("actSetAsRotationCenter"));
    ASSERT_TRUE(pm->actions().contains(centre));
    pm->hide();
    centre->trigger();
    EXPECT_TRUE(w->canvas().FIsRotationCenterSpecified);
    EXPECT_TRUE(w->canvas().FRotationCenter.exactlyEquals(Pt(20, 10)));
}

TEST_F(DrawingAreaWindow, RightClickOnABezierHandleOpensTheHandleMenu)
{
    THW_Path* curve = addBezier(doc(), Pt(10, 30), Pt(15, 40), Pt(25, 40), Pt(30, 30));
    curve->SetSelected(true);
    rightClick(QPoint(250, 400));  // control point 2, (25, 40)
    EXPECT_TRUE(menu("pmForBezierControlPoints")->isVisible());
    EXPECT_FALSE(menu("pmForSelectedItems")->isVisible());
    EXPECT_TRUE(w->canvas().FBezierEditInfo.IsBezierEditing);
    EXPECT_EQ(w->canvas().FBezierEditInfo.p, curve);
}

TEST_F(DrawingAreaWindow, RightClickWithNothingSelectedOpensNoMenu)
{
    line(Pt(10, 10), Pt(30, 10));
    rightClick(QPoint(200, 100));
    EXPECT_FALSE(menu("pmForSelectedItems")->isVisible());
    EXPECT_FALSE(menu("pmForBezierControlPoints")->isVisible());
}

// ---- meeting points while a handle is grabbed ----------------------------------------------------

// What a command run on a grabbed handle does: it adds a shape that crosses
// the curve and asks for its meeting points.
int addCrossingLineWithMeetingPoints(TfrmHidewright& w)
{
    THWState& st = w.hwState();
    THW_Path* cross = addLine(st.PathList(), Pt(20, 20), Pt(20, 50), 0, st.getNewID());
    st.addPathIntersections(st.PathList().shapes(), st.Intersections(), cross);
    return st.Intersections().Count();
}

TEST_F(DrawingAreaWindow, AHandleOnlyGrabbedDoesNotHoldBackMeetingPoints)
{
    // A click on the handle that does not move, and a right click on it,
    // leave it grabbed with the button up.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        SCOPED_TRACE(button == Qt::LeftButton ? "left click" : "right click");
        clearDocument();
        THW_Path* curve = addBezier(doc(), Pt(10, 30), Pt(15, 40), Pt(25, 40), Pt(30, 30));
        curve->SetSelected(true);
        mouse().drag({QPoint(250, 400)}, Qt::NoModifier, button);
        ASSERT_TRUE(w->canvas().FBezierEditInfo.IsBezierEditing);
        EXPECT_EQ(addCrossingLineWithMeetingPoints(*w), 1);
    }
}

TEST_F(DrawingAreaWindow, TheDoubleClickMirrorOfAHandleGetsItsMeetingPoints)
{
    THW_Path* curve = addBezier(doc(), Pt(10, 30), Pt(15, 40), Pt(25, 40), Pt(30, 30));
    curve->SetSelected(true);
    int meetingPoints = -1;
    w->canvasServices.actBezierCp_makeOpponentSymmetric = [&] { meetingPoints = addCrossingLineWithMeetingPoints(*w); };
    doubleClick(QPoint(250, 400));
    EXPECT_EQ(meetingPoints, 1);
}

TEST_F(DrawingAreaWindow, ARunningHandleDragStillDefersMeetingPoints)
{
    THW_Path* curve = addBezier(doc(), Pt(10, 30), Pt(15, 40), Pt(25, 40), Pt(30, 30));
    curve->SetSelected(true);
    hover(QPoint(250, 400));
    send(QEvent::MouseButtonPress, QPoint(250, 400), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(260, 420), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(w->canvas().FBezierEditInfo.IsBezierEditing);
    EXPECT_EQ(addCrossingLineWithMeetingPoints(*w), 0);
    send(QEvent::MouseButtonRelease, QPoint(260, 420), Qt::LeftButton, Qt::NoButton);
}

// ---- selection drags -----------------------------------------------------------------------------

// The same 6 mm of mouse travel (60 pixels) in steps of 1, 2, 3, 4 and 20
// pixels, with the grid (1 mm at this scale) shown and hidden: every drag
// ends in one place, on the grid when it is shown.
TEST_F(DrawingAreaWindow, SlowAndFastDragsEndInOnePlace)
{
    struct Case {
        TPointF a, b;     // the line
        bool grid;
        TPointF start;    // where its start ends up
    } cases[] = {
        {Pt(10, 10), Pt(30, 10), true, Pt(16, 10)},
        {Pt(10, 10), Pt(30, 10), false, Pt(16, 10)},
        // Off the grid: the grid takes the anchor (the line's middle) onto (26, 10).
        {Pt(10.05, 10.05), Pt(30.05, 10.05), true, Pt(16, 10)},
        {Pt(10.05, 10.05), Pt(30.05, 10.05), false, Pt(16.05, 10.05)},
    };
    for (const Case& c : cases) {
        for (int step : {1, 2, 3, 4, 20}) {
            SCOPED_TRACE(testing::Message() << "grid " << c.grid << ", step " << step << ", line at " << c.a.x);
            clearDocument();
            THW_Path* a = line(c.a, c.b);
            w->canvas().FShowGrid = c.grid;
            click(QPoint(150, 100));
            ASSERT_EQ(selected(), std::vector<THW_Path*>{a});
            std::vector<QPoint> path{QPoint(200, 100)};
            for (int x = step; x <= 60; x += step)
                path.push_back(QPoint(200 + x, 100));
            drag(path);
            EXPECT_NEAR(a->StartPt().x, c.start.x, 1e-3);
            EXPECT_NEAR(a->StartPt().y, c.start.y, 1e-3);
            EXPECT_NEAR(a->EndPt().x, c.start.x + 20.0f, 1e-3);
        }
    }
}

TEST_F(DrawingAreaWindow, ADragFollowsTheCursorBetweenGridPoints)
{
    // Halfway through a slow drag the line is where the cursor put it (or on
    // the grid point next to it), never held back at its start.
    THW_Path* a = line(Pt(10, 10), Pt(30, 10));
    w->canvas().FShowGrid = true;
    click(QPoint(150, 100));
    hover(QPoint(200, 100));
    send(QEvent::MouseButtonPress, QPoint(200, 100), Qt::LeftButton, Qt::LeftButton);
    for (int x = 201; x <= 235; ++x)
        send(QEvent::MouseMove, QPoint(x, 100), Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(a->StartPt().x, 13.5f, 0.3f + 1e-3);
    send(QEvent::MouseButtonRelease, QPoint(235, 100), Qt::LeftButton, Qt::NoButton);
}

// ---- zoom to fit ----------------------------------------------------------------------------------

// Sets the drawing area to `size` by resizing the window around it.
bool resizeDrawingArea(TfrmHidewright& w, QSize size)
{
    for (int i = 0; i < 4 && w.pbox->size() != size; ++i) {
        const QSize d = size - w.pbox->size();
        w.resize(w.size() + d);
        QApplication::processEvents();
    }
    return w.pbox->size() == size;
}

TEST_F(DrawingAreaWindow, ResetViewShowsTheWholeDrawing)
{
    QPushButton* reset = w->findChild<QPushButton*>(QStringLiteral("btnResetView"));
    ASSERT_NE(reset, nullptr);
    const QSize areas[] = {QSize(928, 595), QSize(1100, 520), QSize(1400, 880)};
    const TPointF sizes[] = {Pt(20, 10), Pt(20, 300), Pt(150, 80), Pt(600, 300), Pt(927, 411), Pt(2000, 1000),
                             Pt(1500, 2000)};
    for (const QSize& area : areas) {
        if (!resizeDrawingArea(*w, area)) {
            ADD_FAILURE() << "the drawing area could not be made " << area.width() << " x " << area.height();
            continue;
        }
        for (const TPointF& size : sizes) {
            SCOPED_TRACE(testing::Message() << area.width() << " x " << area.height() << " area, " << size.x << " x "
                                            << size.y << " mm drawing");
            clearDocument();
            const TPointF tl = Pt(-37.5, 12.25);
            const TPointF br = tl + size;
            line(tl, Pt(br.x, tl.y));
            line(Pt(br.x, tl.y), br);
            line(br, Pt(tl.x, br.y));
            QTest::mouseClick(reset, Qt::LeftButton);
            // The drawing and its 5 mm margin lie wholly inside the area.
            const TPointF a = w->view().realToScreenPt(tl - Pt(5, 5));
            const TPointF b = w->view().realToScreenPt(br + Pt(5, 5));
            EXPECT_GE(a.x, 0.0f);
            EXPECT_GE(a.y, 0.0f);
            EXPECT_LE(b.x, float(area.width()));
            EXPECT_LE(b.y, float(area.height()));
            // And fills it along one side, within a tenth of the scale.
            const double fill = std::max((double(b.x) - a.x) / area.width(), (double(b.y) - a.y) / area.height());
            EXPECT_GT(fill, 0.9) << w->view().FScale.x;
        }
    }
    // Ctrl+R does the same as the button.
    const TViewTransform fitted = w->view();
    w->view().FScale = Pt(1, 1);
    w->pbox->setFocus();
    QTest::keyClick(w->pbox, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(w->view() == fitted);
}

// ---- the grid in inches ----------------------------------------------------------------------------

TEST_F(DrawingAreaWindow, TheGridAndItsSnapFollowAChangeToInches)
{
    w->canvas().FShowGrid = true;
    picture();  // painted in millimetres: a 1 mm grid
    EXPECT_FLOAT_EQ(w->canvas().GridTick, 1.0f);

    w->createDialogs();
    TfrmOptions* dlg = w->optionsDialog();
    ASSERT_NE(dlg, nullptr);
    QTimer::singleShot(0, [dlg] {
        dlg->rbUnitModeImperial->click();
        dlg->Button1->click();
    });
    w->action(QStringLiteral("actOpenOptions"))->trigger();
    ASSERT_EQ(w->optionsRecord()->UnitMode(), umIN);

    // A 1/16 inch grid (15.9 pixels at this scale): (30.1, 10.4) mm lies near
    // no grid point and is taken as it is; (30.2, 11.1) mm goes to the grid
    // point (19/16, 7/16) inch.
    w->sbLine->click();
    click(QPoint(301, 104));
    ASSERT_EQ(w->canvas().Clicked_Points.size(), 1u);
    EXPECT_EQ(w->canvas().Clicked_Points[0], Pt(30.1, 10.4));
    click(QPoint(302, 111));
    ASSERT_EQ(doc().Count(), 1);
    EXPECT_NEAR(doc().Last()->EndPt().x, 19.0 / 16.0 * 25.4, 1e-4);
    EXPECT_NEAR(doc().Last()->EndPt().y, 7.0 / 16.0 * 25.4, 1e-4);
    // The painted grid takes the inch step too.
    picture();
    EXPECT_FLOAT_EQ(w->canvas().GridTick, float(25.4 / 16.0));
}

// ---- tool letters ----------------------------------------------------------------------------------

TEST_F(DrawingAreaWindow, ToolLettersWorkAfterAClickInTheLayerList)
{
    ASSERT_NE(w->lbLayers, nullptr);
    w->lbLayers->addItems({QStringLiteral("Layer 1"), QStringLiteral("Layer 2"), QStringLiteral("Back")});
    const QRect row = w->lbLayers->visualItemRect(w->lbLayers->item(0));
    QTest::mouseClick(w->lbLayers->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_TRUE(w->lbLayers->hasFocus());

    QTest::keyClick(w->lbLayers, Qt::Key_L);
    EXPECT_TRUE(w->sbLine->isChecked());
    QTest::keyClick(w->lbLayers, Qt::Key_B);
    EXPECT_TRUE(w->sbBezier->isChecked());
    EXPECT_EQ(w->lbLayers->currentRow(), 0);  // the list did not search for the letters
    // '#' (Shift+3 on most keyboards) reaches the window too.
    QTest::keyClick(w->lbLayers, '#', Qt::ShiftModifier);
    EXPECT_TRUE(w->sbDimensionLine->isChecked());

    // A text entry keeps its letters.
    TNumberBox* box = w->numberBox(QStringLiteral("nbLineLength1"));
    ASSERT_NE(box, nullptr);
    w->sbLine->click();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_E);
    EXPECT_TRUE(w->sbLine->isChecked());
    // A key with Ctrl is no tool letter.
    w->lbLayers->setFocus();
    QTest::keyClick(w->lbLayers, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(w->sbLine->isChecked());
}

// ---- status labels ----------------------------------------------------------------------------------

TEST_F(DrawingAreaWindow, TheSelectionCountIsTheNumberOfSelectedShapes)
{
    THW_Path* circle = addCircle(doc(), Pt(50, 30), 20);
    click(QPoint(500, 300));  // on the circle's centre
    ASSERT_EQ(selected(), std::vector<THW_Path*>{circle});
    EXPECT_FALSE(w->lblID->text().contains(QStringLiteral("Sel="))) << w->lblID->text().toStdString();

    // Eight shapes, a circle among them: Ctrl+A shows eight.
    for (int i = 0; i < 7; ++i)
        line(Pt(5 + 10 * i, 45), Pt(10 + 10 * i, 55));
    w->pbox->setFocus();
    QTest::keyClick(w->pbox, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(selected().size(), 8u);
    EXPECT_TRUE(w->lblID->text().startsWith(QStringLiteral("(Sel=8) "))) << w->lblID->text().toStdString();

    // A circle drawn with its tool: one shape selected.
    w->sbCircle->click();
    click(QPoint(100, 300));
    click(QPoint(150, 350));
    ASSERT_EQ(selected().size(), 1u);
    EXPECT_EQ(selected()[0]->kind(), THW_ShapeKind::Ellipse);
    EXPECT_FALSE(w->lblID->text().contains(QStringLiteral("Sel="))) << w->lblID->text().toStdString();
}

TEST_F(DrawingAreaWindow, TheAngleOfTwoLinesIsShownOnce)
{
    line(Pt(10, 10), Pt(30, 10));
    line(Pt(30, 10), Pt(30, 40));
    // The meeting point of the two lines.
    w->hwState().addPathIntersections(doc().shapes(), w->hwState().Intersections(), doc()[1]);
    click(QPoint(200, 100));
    click(QPoint(300, 250), Qt::ShiftModifier);
    ASSERT_EQ(selected().size(), 2u);
    const QString prefix = QStringLiteral("Angle=90.00 degree, ");
    EXPECT_TRUE(w->lblID->text().startsWith(prefix)) << w->lblID->text().toStdString();
    for (int i = 0; i < 3; ++i)
        click(QPoint(600, 500 - 20 * i), Qt::ControlModifier);
    ASSERT_EQ(selected().size(), 2u);
    EXPECT_EQ(w->lblID->text().count(QStringLiteral("Angle=")), 1) << w->lblID->text().toStdString();
    EXPECT_TRUE(w->lblID->text().startsWith(prefix));
}

// ---- mandala mode -----------------------------------------------------------------------------------

TEST_F(DrawingAreaWindow, MandalaModeDisablesTheToolsThatCannotWorkInIt)
{
    const std::vector<QToolButton*> disabled{w->sbText,         w->sbStitch,   w->sbMentori,
                                             w->sbCenterLine,   w->sbDistMarkLine, w->sbDimensionLine};
    w->sbText->click();
    ASSERT_TRUE(w->sbText->isChecked());
    w->pbox->setFocus();
    // Q chooses the mandala tool and turns mandala mode on.
    QTest::keyClick(w->pbox, Qt::Key_Q);
    ASSERT_TRUE(w->sbMandala->isChecked());
    EXPECT_TRUE(w->canvas().FIsMandalaMode);
    for (QToolButton* b : disabled)
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Neither their letters nor their buttons choose them.
    QTest::keyClick(w->pbox, Qt::Key_T);
    QTest::keyClick(w->pbox, Qt::Key_P);
    QTest::mouseClick(w->sbCenterLine, Qt::LeftButton);
    EXPECT_TRUE(w->sbMandala->isChecked());
    // The drawing tools stay.
    QTest::keyClick(w->pbox, Qt::Key_L);
    EXPECT_TRUE(w->sbLine->isChecked());

    // Leaving mandala mode gives them back and the select tool.
    auto* sw = w->findChild<QAbstractButton*>(QStringLiteral("swMandalaMode"));
    ASSERT_NE(sw, nullptr);
    sw->click();
    EXPECT_FALSE(w->canvas().FIsMandalaMode);
    EXPECT_TRUE(w->sbSelect->isChecked());
    for (QToolButton* b : disabled)
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(DrawingAreaWindow, TurningMandalaModeOnLeavesADisabledTool)
{
    w->sbDimensionLine->click();
    auto* sw = w->findChild<QAbstractButton*>(QStringLiteral("swMandalaMode"));
    ASSERT_NE(sw, nullptr);
    sw->click();
    EXPECT_TRUE(w->canvas().FIsMandalaMode);
    EXPECT_FALSE(w->sbDimensionLine->isEnabled());
    EXPECT_TRUE(w->sbSelect->isChecked());
}

// ---- snapping to what is seen ----------------------------------------------------------------------

TEST_F(DrawingAreaWindow, HiddenShapesAreNoSnapTargets)
{
    const int hiddenLayer = doc().addLayer(-1, QString(), true);
    line(Pt(30, 10), Pt(50, 10), hiddenLayer);   // ends at (30, 10)
    THW_Path* byPalette = line(Pt(30, 30), Pt(50, 30));
    byPalette->setPalletIndex(3);
    THW_Path* shown = line(Pt(70, 0), Pt(70, 30));  // its middle (70, 15), quarters at 7.5 and 22.5
    THW_Path* crossing = line(Pt(60, 20), Pt(80, 20));
    crossing->setPalletIndex(3);
    w->hwState().addPathIntersections(doc().shapes(), w->hwState().Intersections(), crossing);
    ASSERT_EQ(w->hwState().Intersections().Count(), 1);  // (70, 20)
    doc().setLayerVisible(hiddenLayer, false);
    w->palettePanel().togglePalletVisibility(w->pallets()->at(3));
    ASSERT_FALSE(w->pallets()->at(3)->IsVisible());

    w->sbLine->click();
    click(QPoint(302, 102));  // 0.28 mm from the hidden line's end
    ASSERT_EQ(w->canvas().Clicked_Points.size(), 1u);
    EXPECT_EQ(w->canvas().Clicked_Points[0], Pt(30.2, 10.2));
    click(QPoint(302, 302));  // near the end of the shape whose palette entry is hidden
    ASSERT_EQ(doc().Count(), 5);
    EXPECT_EQ(doc().Last()->EndPt(), Pt(30.2, 30.2));
    click(QPoint(702, 202));  // near the meeting point with the hidden shape, on the shown line
    ASSERT_EQ(w->canvas().Clicked_Points.size(), 1u);
    EXPECT_NE(w->canvas().Clicked_Points[0], Pt(70, 20));
    // What is seen still snaps.
    w->sbLine->click();
    click(QPoint(702, 3));
    ASSERT_EQ(w->canvas().Clicked_Points.size(), 1u);
    EXPECT_EQ(w->canvas().Clicked_Points[0], shown->StartPt());
}

// ---- circle tool -------------------------------------------------------------------------------------

TEST_F(DrawingAreaWindow, CirclePreviewWithFixedSizesAndShiftShowsTheShapeTheClickMakes)
{
    w->view().FScale = Pt(5, 5);
    w->sbCircle->click();
    auto check = [&](const char* name) {
        auto* b = w->findChild<QCheckBox*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->setChecked(true);
    };
    check("chkEllipseXlen");
    check("chkEllipseYlen");
    w->numberBox(QStringLiteral("nbEllipseXlen1"))->setValue(40);
    w->numberBox(QStringLiteral("nbEllipseYlen1"))->setValue(20);

    click(QPoint(400, 250));  // centre (80, 50) mm
    ASSERT_EQ(w->canvas().Clicked_Points.size(), 1u);
    hover(QPoint(450, 260), Qt::ShiftModifier);
    const QImage img = picture();
    // At 5 px/mm a circle of 40 mm reaches 100 px above the centre, the
    // 40 x 20 ellipse only 50 px: the preview is the circle.
    const QRgb drawing = w->canvas().Scheme.FColor_Drawing;
    EXPECT_GT(countColour(img, drawing, QRect(385, 147, 30, 7)), 3);
    EXPECT_EQ(countColour(img, drawing, QRect(385, 197, 30, 7)), 0);

    click(QPoint(450, 260), Qt::ShiftModifier);
    ASSERT_EQ(doc().Count(), 1);
    EXPECT_EQ(doc().Last()->kind(), THW_ShapeKind::Ellipse);
    EXPECT_FLOAT_EQ(doc().Last()->Width(), 40.0f);
    EXPECT_FLOAT_EQ(doc().Last()->Height(), 40.0f);
}

} // namespace
