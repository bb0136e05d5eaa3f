// The drawing area's mouse input over an editor without a window: clicks go
// to the tool of the pressed button, a drag with the select tool is a rubber
// band, the right button pans, and switching tools drops what was half built.
#include "canvas/canvas_services.h"
#include "canvas_test_shapes.h"
#include "canvas/canvas_state.h"
#include "canvas/canvas_tool.h"
#include "canvas/drawing_area_input.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "support/test_editor.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own editor, tool set and input. pressTool picks a tool the way its button
// would, then click and drag feed mouse events straight into the input in pixel coordinates. The
// tests read the result back from the editor: collected points and flags on the canvas, shapes in
// the document, and the count of undo pushes.
class DrawingAreaInput : public ::testing::Test {
protected:
    TTestEditor ed;
    TCanvasToolSet tools;
    // Stays below ed and tools: members are built in declaration order, and this one is built from
    // both.
    TDrawingAreaInput input{ed, tools, TDrawingAreaWindow()};

    void SetUp() override
    {
        // 10 pixels a millimetre, the model origin at the top left.
        ed.canvas().View.FScale = TPointF(10.0f, 10.0f);
        ed.canvas().View.FOffset = TPointF(0.0f, 0.0f);
    }
    void pressTool(const char* button)
    {
        // Unchecks the four buttons used by these tests, so that one alone is checked afterwards.
        // A test that presses another button must add it here, or it stays checked after the next
        // press.
        for (const QString& b : {QStringLiteral("sbSelect"), QStringLiteral("sbLine"), QStringLiteral("sbRect"),
                                 QStringLiteral("sbMandala")})
            ed.Checked.insert(b, false);
        ed.Checked.insert(QLatin1String(button), true);
        ed.CurrentTool = QLatin1String(button);
        // toolsClick takes no argument, so the checked button and CurrentTool have to be set
        // before the call.
        input.toolsClick();
    }
    // Buttons holds the buttons that are down during the event; the button that caused it is
    // passed separately to mouseDown and mouseUp.
    static TShiftState buttons(Qt::MouseButtons b, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        TShiftState s;
        s.Buttons = b;
        s.Keys = keys;
        return s;
    }
    void click(float x, float y)
    {
        // The move without a button brings the cursor to the point before the press, as a real
        // mouse would.
        input.mouseMove(buttons(Qt::NoButton), x, y);
        input.mouseDown(Qt::LeftButton, buttons(Qt::LeftButton), x, y);
        input.mouseUp(Qt::LeftButton, buttons(Qt::LeftButton), x, y);
    }
    void drag(Qt::MouseButton b, TPointF from, TPointF to)
    {
        input.mouseMove(buttons(Qt::NoButton), from.x, from.y);
        input.mouseDown(b, buttons(b), from.x, from.y);
        // A stop halfway gives two moves with the button down. From (10, 20) to (150, 120) it lies
        // at (80, 70).
        input.mouseMove(buttons(b), (from.x + to.x) / 2, (from.y + to.y) / 2);
        input.mouseMove(buttons(b), to.x, to.y);
        input.mouseUp(b, buttons(b), to.x, to.y);
    }
};

} // namespace

TEST_F(DrawingAreaInput, ClicksGoToTheToolOfThePressedButton)
{
    pressTool("sbLine");
    EXPECT_TRUE(ed.PagesShown.contains(QStringLiteral("tabTop_Line")));
    click(100, 200);
    EXPECT_EQ(ed.state().PathList().Count(), 0);
    // The first click only stores its point, in millimetres: pixel (100, 200) at 10 pixels a
    // millimetre is (10, 20).
    ASSERT_EQ(ed.canvas().Clicked_Points.size(), 1u);
    EXPECT_TRUE(ed.canvas().Clicked_Points[0].exactlyEquals(TPointF(10.0f, 20.0f)));
    click(400, 200);
    ASSERT_EQ(ed.state().PathList().Count(), 1);
    const THW_Path* line = ed.state().PathList().shapes().front();
    EXPECT_EQ(line->kind(), THW_ShapeKind::Line);
    EXPECT_TRUE(line->StartPt().exactlyEquals(TPointF(10.0f, 20.0f)));
    EXPECT_TRUE(line->EndPt().exactlyEquals(TPointF(40.0f, 20.0f)));
    // Two clicks make one line and one undo step.
    EXPECT_EQ(ed.UndoPushes, 1);
}

TEST_F(DrawingAreaInput, SwitchingToolsDropsTheHalfBuiltConstruction)
{
    pressTool("sbRect");
    click(100, 100);
    ASSERT_EQ(ed.canvas().Clicked_Points.size(), 1u);
    pressTool("sbLine");
    // The line tool collects its points in the same list, so a corner left over from the rectangle
    // would pass for the line's first point.
    EXPECT_TRUE(ed.canvas().Clicked_Points.empty());
    click(100, 100);
    click(100, 300);
    EXPECT_EQ(ed.state().PathList().Count(), 1) << "a line, not a rectangle";
}

TEST_F(DrawingAreaInput, ADragWithTheSelectToolIsARubberBand)
{
    pressTool("sbSelect");
    TPointF first, last;
    int bands = 0;
    // Stands in for the range selection, recording the corners it is handed and how often it is
    // called.
    ed.services().finishRangeSelection = [&](const TPointF& a, const TPointF& b, const TShiftState&) {
        first = a;
        last = b;
        ++bands;
    };
    drag(Qt::LeftButton, TPointF(10.0f, 20.0f), TPointF(150.0f, 120.0f));
    EXPECT_EQ(bands, 1);
    // The corners arrive in pixels, not divided by the scale.
    EXPECT_TRUE(first.exactlyEquals(TPointF(10.0f, 20.0f)));
    EXPECT_TRUE(last.exactlyEquals(TPointF(150.0f, 120.0f)));
    EXPECT_FALSE(ed.canvas().FIsRangeSelecting);
    EXPECT_FALSE(ed.canvas().FIsMouseDown);
    EXPECT_EQ(ed.UndoPushes, 0);
}

TEST_F(DrawingAreaInput, TheRightButtonPansTheView)
{
    pressTool("sbSelect");
    drag(Qt::RightButton, TPointF(10.0f, 10.0f), TPointF(30.0f, 40.0f));
    // The offset is in pixels and follows the cursor one to one: 30 - 10 = 20 across and 40 - 10 =
    // 30 down, whatever the scale. The halfway move must not be counted twice.
    EXPECT_TRUE(ed.canvas().View.FOffset.exactlyEquals(TPointF(20.0f, 30.0f)));
    EXPECT_FALSE(ed.canvas().FIsScreenDragging);
}

TEST_F(DrawingAreaInput, TheReleaseOfADoubleClickDoesNothingMore)
{
    pressTool("sbLine");
    input.mouseDown(Qt::LeftButton, buttons(Qt::LeftButton), 100, 100);
    // The double click comes between press and release, so the release that follows belongs to it.
    input.dblClick();
    input.mouseUp(Qt::LeftButton, buttons(Qt::LeftButton), 100, 100);
    EXPECT_TRUE(ed.canvas().Clicked_Points.empty()) << "no click reached the tool";
    EXPECT_FALSE(ed.canvas().FDoubleClicked);
}

TEST_F(DrawingAreaInput, TheMandalaToolBringsItsCentreIntoSightTheFirstTimeOnly)
{
    int centred = 0;
    ed.services().centerViewOnMandala = [&centred] { ++centred; };
    pressTool("sbMandala");
    EXPECT_EQ(centred, 1);
    EXPECT_TRUE(ed.isChecked(QStringLiteral("swMandalaMode")));
    // The tag on the button remembers that the view has been centred, which is why choosing the
    // tool again below leaves the count at 1.
    EXPECT_EQ(ed.tagOf(QStringLiteral("sbMandala")), 1);
    pressTool("sbLine");
    pressTool("sbMandala");
    EXPECT_EQ(centred, 1);
    // Clear All puts the tag back (see the shape commands): the next choice centres again.
    ed.setTag(QStringLiteral("sbMandala"), 0);
    pressTool("sbMandala");
    EXPECT_EQ(centred, 2);
}

TEST_F(DrawingAreaInput, APlainClickReachesOtherLayersOnlyWithAltOrInLayerIgnoreMode)
{
    struct Case {
        bool ignoreLayer;
        Qt::KeyboardModifiers keys;
        bool selectsOther;
    };
    // The other layer's shape is selected when either the mode or Alt is on; both together change
    // nothing further.
    const Case cases[] = {
        {false, Qt::NoModifier, false},
        {true, Qt::NoModifier, true},
        {false, Qt::AltModifier, true},
        {true, Qt::AltModifier, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "ignore " << k.ignoreLayer << " keys " << int(k.keys));
        // A new editor for each case, so that no selection or layer carries over from the one
        // before.
        TTestEditor e;
        TCanvasToolSet set;
        TDrawingAreaInput in{e, set, TDrawingAreaWindow()};
        e.canvas().View.FScale = TPointF(10.0f, 10.0f);
        e.canvas().View.FOffset = TPointF(0.0f, 0.0f);
        TShapeList& doc = e.state().PathList();
        const int other = doc.addLayer(-1, QString(), true);
        // If the new layer were the active one, a plain click would select its line and the first
        // case would prove nothing.
        ASSERT_NE(other, e.state().FActiveLayer);
        // A line on the other layer, and one on the active layer away from the click.
        THW_Path* own = addLine(doc, Pt(0, 40), Pt(50, 40), e.state().FActiveLayer, e.state().getNewID());
        THW_Path* onOther = addLine(doc, Pt(0, 10), Pt(50, 10), other, e.state().getNewID());
        ASSERT_EQ(onOther->LayerID(), other);
        e.Checked.insert(QStringLiteral("sbSelect"), true);
        e.CurrentTool = QStringLiteral("sbSelect");
        in.toolsClick();
        e.canvas().FIgnoreLayer = k.ignoreLayer;

        // The click at (25, 10.1) mm is 0.1 mm, one pixel, from the other layer's line and 29.9 mm
        // from the active layer's. The keys go with all three events, as if Alt were held
        // throughout.
        in.mouseMove(buttons(Qt::NoButton, k.keys), 250, 101);
        in.mouseDown(Qt::LeftButton, buttons(Qt::LeftButton, k.keys), 250, 101);
        in.mouseUp(Qt::LeftButton, buttons(Qt::LeftButton, k.keys), 250, 101);

        EXPECT_EQ(onOther->Selected(), k.selectsOther);
        EXPECT_FALSE(own->Selected());
        EXPECT_EQ(onOther->LayerID(), other) << "selecting never moves a shape";
        EXPECT_EQ(e.UndoPushes, 0);
    }
}
