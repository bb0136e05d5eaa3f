// The five drawing tools as tool objects, driven through an editor without a
// window: clicks in, shapes in the document, one undo step per finished
// construction, and nothing at all for a click that would make a shape of no
// size.
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/canvas_tool.h"
#include "canvas/shape_tools.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "support/test_editor.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// The kinds come back in document order, so comparing the result with an expected vector checks
// the number of shapes, their kinds and their order in one go.
std::vector<THW_ShapeKind> kindsOf(const THWState& st)
{
    std::vector<THW_ShapeKind> kinds;
    for (const THW_Path* s : st.PathList().shapes())
        kinds.push_back(s->kind());
    return kinds;
}

// GoogleTest builds a new fixture for each test and each parameter case, so documents, undo counts
// and stored clicks never carry over from one to the next. Within a test they do, which matters to
// the tests that loop over several tools.
class ShapeTools : public ::testing::Test {
protected:
    TTestEditor ed;
    TCanvasToolSet tools;

    // Returns void because ASSERT_NE needs that. The button name goes both into the editor's
    // CurrentTool and to the tool set, so the two agree before the first click.
    void choose(const char* button)
    {
        ed.CurrentTool = QLatin1String(button);
        tools.select(ed, ed.CurrentTool);
        ASSERT_NE(tools.current(), nullptr) << button;
    }
    // Passes on the tool's own answer, whether it took the click. A tool must have been chosen
    // first, since current() is dereferenced unchecked. The point is in document coordinates, not
    // screen ones.
    bool click(TPointF p, bool shift = false)
    {
        TShiftState s;
        if (shift)
            s.Keys = Qt::ShiftModifier;
        return tools.current()->click(ed, p, s);
    }
};

// One construction from first click to last. Clicks must hold at least one point, because the test
// takes the last one with back().
struct TToolCase {
    const char* Button;
    std::vector<TPointF> Clicks;
    std::vector<THW_ShapeKind> Kinds;  // of the shapes made, in order
};

class ShapeToolCases : public ShapeTools, public ::testing::WithParamInterface<TToolCase> {};

} // namespace

TEST_P(ShapeToolCases, TheLastClickMakesTheShapesInOneUndoStep)
{
    const TToolCase& c = GetParam();
    choose(c.Button);
    // Plays every click but the last. For sbBezier that is i = 0, 1, 2 of four clicks; for sbDot,
    // with a single click, the loop doesn't run and that click must finish the shape at once.
    for (size_t i = 0; i + 1 < c.Clicks.size(); ++i) {
        EXPECT_TRUE(click(c.Clicks[i])) << "every click is the tool's";
        EXPECT_EQ(ed.state().PathList().Count(), 0) << "click " << i;
        EXPECT_EQ(ed.UndoPushes, 0) << "click " << i;
        EXPECT_EQ(ed.canvas().Clicked_Points.size(), i + 1);
        EXPECT_TRUE(tools.current()->followsCursor(ed));
    }
    EXPECT_TRUE(click(c.Clicks.back()));
    EXPECT_EQ(kindsOf(ed.state()), c.Kinds);
    EXPECT_EQ(ed.UndoPushes, 1);
    EXPECT_EQ(ed.state().UndoHistory().UndoCount(), 2) << "the first snapshot and the construction";
    EXPECT_TRUE(ed.canvas().Clicked_Points.empty()) << "the next construction starts afresh";
    EXPECT_FALSE(tools.current()->followsCursor(ed));
    // Only a lower bound: a tool may repaint more often than once without failing here.
    EXPECT_GE(ed.Repaints, 1);
    for (const THW_Path* s : ed.state().PathList().shapes())
        EXPECT_TRUE(s->Selected()) << "a new shape is selected";

    // Undo takes the whole construction back.
    ASSERT_TRUE(ed.state().UndoHistory().performUndo());
    // For sbRect this means that a single undo removes all four lines.
    EXPECT_EQ(ed.state().PathList().Count(), 0);
}

// The two sbCircle cases differ in the box they span: 10 by 10 gives one Ellipse, 20 by 10 gives
// four Beziers. Test names must be unique, so the index follows the button name, as in sbCircle2
// and sbCircle3.
INSTANTIATE_TEST_SUITE_P(
    EachTool, ShapeToolCases,
    ::testing::Values(TToolCase{"sbLine", {P(0, 0), P(30, 40)}, {THW_ShapeKind::Line}},
                      TToolCase{"sbRect", {P(0, 0), P(20, 10)}, std::vector<THW_ShapeKind>(4, THW_ShapeKind::Line)},
                      TToolCase{"sbCircle", {P(5, 5), P(15, 15)}, {THW_ShapeKind::Ellipse}},
                      TToolCase{"sbCircle", {P(5, 5), P(25, 15)}, std::vector<THW_ShapeKind>(4, THW_ShapeKind::Bezier)},
                      TToolCase{"sbBezier", {P(0, 0), P(10, 20), P(30, 20), P(40, 0)}, {THW_ShapeKind::Bezier}},
                      TToolCase{"sbDot", {P(3, 4)}, {THW_ShapeKind::Dot}}),
    [](const auto& info) { return std::string(info.param.Button) + std::to_string(info.index); });

TEST_F(ShapeTools, AClickThatWouldMakeAShapeOfNoSizeChangesNothing)
{
    struct TCase {
        const char* Button;
        TPointF First, Second;
    };
    const TCase cases[] = {
        {"sbLine", P(5, 5), P(5, 5)},     // no length
        {"sbRect", P(5, 5), P(5, 5)},     // no width and no height
        {"sbCircle", P(5, 5), P(5, 20)},  // no width
        {"sbCircle", P(5, 5), P(20, 5)},  // no height
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Button);
        choose(c.Button);
        click(c.First);
        click(c.Second);
        EXPECT_EQ(ed.state().PathList().Count(), 0);
        EXPECT_EQ(ed.UndoPushes, 0);
        // The construction keeps its first point: the next click may finish it.
        ASSERT_EQ(ed.canvas().Clicked_Points.size(), 1u);
        EXPECT_TRUE(ed.canvas().Clicked_Points[0].exactlyEquals(c.First));
    }
    // A box of 10 by 10 is accepted and gives one shape. The totals of 1 cover the whole test, so
    // they also show that the refused clicks added nothing.
    choose("sbCircle");
    click(P(5, 5));
    click(P(15, 15));
    EXPECT_EQ(ed.state().PathList().Count(), 1);
    EXPECT_EQ(ed.UndoPushes, 1);
}

TEST_F(ShapeTools, ShapesTakeTheCurrentLineTypeTheSelectedEntryAndTheActiveLayer)
{
    ed.state().FActiveLayer = 2;
    ed.palette().selectPallet(ed.palette().at(5));
    choose("sbLine");
    click(P(0, 0));
    click(P(10, 0));
    ASSERT_EQ(ed.state().PathList().Count(), 1);
    const THW_Path* line = ed.state().PathList().shapes().front();
    EXPECT_EQ(line->LayerID(), 2);
    EXPECT_EQ(line->PalletIndex(), 5);
    EXPECT_EQ(line->Color(), ed.palette().currentColor());
    EXPECT_FLOAT_EQ(line->Thickness(), ed.palette().currentThickness());
    // Exactly one report, and by pointer the very shape that is in the document.
    ASSERT_EQ(ed.PathInfoShown.size(), 1u);
    EXPECT_EQ(ed.PathInfoShown[0], line);
}

TEST_F(ShapeTools, TheOptionBoxesAreReadInMillimetresWhateverTheUnit)
{
    // Changes a copy of the current settings and hands it back, so only the unit differs.
    ed.options().setLengthFormatSettings([&] {
        TLengthFormatSettings s = ed.options().LengthFormatSettings();
        s.UnitMode = umIN;
        return s;
    }());
    ed.setChecked(QStringLiteral("chkLineLength"), true);
    ed.setLength(QStringLiteral("nbLineLength1"), 25.4);  // shown as 1 inch
    choose("sbLine");
    click(P(0, 0));
    // With the fixed length on, this click only gives the direction: the line stops at x = 25.4
    // instead of 100. Reading the displayed number as millimetres would end it at 1.
    click(P(100, 0));
    ASSERT_EQ(ed.state().PathList().Count(), 1);
    EXPECT_NEAR(ed.state().PathList().shapes().front()->EndPt().x, 25.4, 1e-4);
}

TEST_F(ShapeTools, ThePreviewShowsThePointTheClickTakes)
{
    // Fixed length and Shift on the line; fixed width on the rectangle;
    // Shift evens the ellipse: the preview's moving point is the shape's.
    ed.setChecked(QStringLiteral("chkLineLength"), true);
    ed.setValue(QStringLiteral("nbLineLength1"), 12.5);
    ed.setChecked(QStringLiteral("chkRectWidth"), true);
    ed.setValue(QStringLiteral("nbRectWidth1"), 7.0);
    struct TCase {
        const char* Button;
        TDrawToolKind Kind;
        bool Shift;
    };
    for (const TCase& c : {TCase{"sbLine", TDrawToolKind::Line, true}, TCase{"sbRect", TDrawToolKind::Rect, true},
                           TCase{"sbCircle", TDrawToolKind::Circle, true}}) {
        SCOPED_TRACE(c.Button);
        choose(c.Button);
        click(P(0, 0));
        // The sides differ on purpose, so Shift has a visible effect. The line drops to the x axis
        // and takes length 12.5; the rectangle first becomes 21 by 21, the larger side winning,
        // and then gets width 7, ending at (7, 21).
        const TPointF cursor = P(21.0, 13.0);
        ed.canvas().View.FScale = TPointF(1.0f, 1.0f);
        ed.canvas().View.FOffset = TPointF(0.0f, 0.0f);
        // The preview is given only the editor and the kind, so cursor and Shift state have to be
        // put on the canvas, the cursor in screen coordinates.
        ed.canvas().FLastMousePos = ed.canvas().View.realToScreenPt(cursor);
        ed.canvas().FStickyExists = false;
        ed.canvas().FLastShiftState.Keys = c.Shift ? Qt::ShiftModifier : Qt::NoModifier;
        // Must be taken before the second click, which finishes the construction and clears the
        // stored first point.
        const TPointF previewed = previewMovingPoint(toolPreviewOf(ed, c.Kind));

        // Shapes pile up over the loop. The line leaves one, so for the rectangle before is 1, its
        // lines are at 1 to 4, and before + 1 is the second of them.
        const int before = ed.state().PathList().Count();
        click(ed.canvas().View.screenToRealPt(ed.canvas().FLastMousePos), c.Shift);
        ASSERT_GT(ed.state().PathList().Count(), before);
        const std::vector<THW_Path*>& shapes = ed.state().PathList().shapes();
        if (c.Kind == TDrawToolKind::Line) {
            EXPECT_NEAR(shapes.back()->EndPt().x, previewed.x, 1e-4);
            EXPECT_NEAR(shapes.back()->EndPt().y, previewed.y, 1e-4);
            EXPECT_NEAR(previewed.x, 12.5, 1e-4);  // Shift: on the x axis, at the fixed length
        } else if (c.Kind == TDrawToolKind::Rect) {
            // The third corner of the four lines is the far corner.
            EXPECT_NEAR(shapes[before + 1]->EndPt().x, previewed.x, 1e-4);
            EXPECT_NEAR(shapes[before + 1]->EndPt().y, previewed.y, 1e-4);
            EXPECT_NEAR(previewed.x, 7.0, 1e-4);
            EXPECT_NEAR(previewed.y, 21.0, 1e-4) << "Shift: a square's corner before the fixed width";
        } else {
            // The box of the last shape alone is enough, because equal width and height give a
            // single Ellipse. Dragging from the origin towards positive x and y makes Right and
            // Bottom the moving corner.
            const TRectF box = THWState::calcBoundaryOfPaths({shapes.back()});
            EXPECT_NEAR(box.Right, previewed.x, 1e-3);
            EXPECT_NEAR(box.Bottom, previewed.y, 1e-3);
            EXPECT_NEAR(previewed.x, previewed.y, 1e-4) << "Shift: a circle";
        }
    }
}

TEST_F(ShapeTools, InMandalaModeTheLastClickIsHandedToTheMandala)
{
    QStringList seen;
    // The clicked list holds just the first point: the hook runs before the finishing click is
    // stored. Returning true tells the tool that the click was dealt with.
    ed.services().mandalaToolClick = [&](const QString& tool, const std::vector<TPointF>& clicked, const TPointF&,
                                         const TShiftState&) {
        seen << tool;
        EXPECT_EQ(clicked.size(), 1u);
        return true;
    };
    ed.canvas().FIsMandalaMode = true;
    choose("sbLine");
    click(P(0, 0));
    EXPECT_TRUE(seen.isEmpty()) << "the first point is the tool's own";
    click(P(10, 0));
    EXPECT_EQ(seen, QStringList{QStringLiteral("sbLine")});
    EXPECT_EQ(ed.state().PathList().Count(), 0) << "the mandala makes the shapes";
    EXPECT_EQ(ed.UndoPushes, 0) << "and their undo step";
    // One busy call on and one off, in that order, so the editor isn't left busy.
    EXPECT_EQ(ed.BusyCalls, (std::vector<bool>{true, false}));
}

TEST_F(ShapeTools, AStampedRepositoryPartMakesItsOwnUndoStep)
{
    THW_Path* stamped = nullptr;
    // Stands in for the repository: it adds a dot and reports it through made. It pushes no undo
    // step itself, so the one counted below comes from its caller.
    ed.services().stampRepositoryPart = [&](const TPointF& p, THW_Path*& made) {
        auto shape = ed.state().createPath(0);
        shape->drawDotPath(p, 1.0f);
        // The document takes ownership through the move; stamped and made only point to the shape
        // it now holds.
        made = stamped = ed.state().addNewShape(std::move(shape));
        return true;
    };
    choose("sbDot");
    click(P(7, 7));
    ASSERT_NE(stamped, nullptr);
    EXPECT_EQ(ed.state().PathList().Count(), 1);
    EXPECT_EQ(ed.UndoPushes, 1) << "the stamp's own step only";
    EXPECT_TRUE(stamped->Selected());
}

TEST_F(ShapeTools, ChoosingAnotherToolDropsTheHalfBuiltConstruction)
{
    // A Bezier needs four clicks, so two leave it half built.
    choose("sbBezier");
    click(P(0, 0));
    click(P(5, 5));
    ed.canvas().FSnapPoints.push_back(P(1, 1));
    choose("sbLine");
    EXPECT_TRUE(ed.canvas().Clicked_Points.empty());
    EXPECT_TRUE(ed.canvas().FSnapPoints.empty());
    click(P(0, 0));
    click(P(0, 8));
    // Exactly one line: a leftover Bezier point would have let the first click above finish a line
    // of its own.
    EXPECT_EQ(kindsOf(ed.state()), std::vector<THW_ShapeKind>{THW_ShapeKind::Line});
}
