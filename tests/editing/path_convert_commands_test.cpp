// The join, separate and arc commands run on an editor: key repeats, the
// shift rule of the copy command, mandala copies and the equal arc pieces.
#include "editing/path_convert_commands.h"

#include "../app/driven_clock.h"
#include "canvas/command_table.h"
#include "canvas/path_convert.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/path_data.h"
#include "model/shape_list.h"
#include "support/test_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

// The tests give their coordinates in double. This short form keeps the fixtures readable and
// leaves the conversion to the TPointF constructor.
TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// An editor with shape builders. The path list owns what is added here, so a pointer handed out by
// line() or rectangle() may be used no longer once a command has removed that shape from the list.
struct TConvertEditor : TTestEditor {
    THW_Path* line(TPointF a, TPointF b)
    {
        auto p = state().createPath(0);
        p->drawLinePath(a, b);
        // The raw pointer has to be taken before add(): std::move leaves p empty, so p.get() would
        // return null afterwards.
        THW_Path* raw = p.get();
        state().PathList().add(std::move(p), 0);
        return raw;
    }
    std::vector<THW_Path*> rectangle(double w, double h)
    {
        // Each side starts where the one before it ends and the last returns to (0,0), so the four
        // lines form one closed chain in drawing order.
        return {line(P(0, 0), P(w, 0)), line(P(w, 0), P(w, h)), line(P(w, h), P(0, h)), line(P(0, h), P(0, 0))};
    }
    void selectAll()
    {
        for (THW_Path* s : state().PathList().shapes())
            s->setSelected(true);
    }
    std::map<THW_ShapeKind, int> kinds() const
    {
        // A kind that does not occur gets no entry. Comparing with a whole expected map therefore
        // also proves that no shape of another kind is left over.
        std::map<THW_ShapeKind, int> k;
        for (const THW_Path* s : state().PathList().shapes())
            ++k[s->kind()];
        return k;
    }
    // Returns the first match in list order, or null if there is none. That is why the caller
    // asserts on the pointer before it reads through it.
    THW_Path* first(THW_ShapeKind kind) const
    {
        for (THW_Path* s : state().PathList().shapes())
            if (s->kind() == kind)
                return s;
        return nullptr;
    }
};

QString letters(const THW_Path& s)
{
    QString out;
    // Coordinates and separators are dropped and letters are raised to upper case, so "M0,0 L30,0
    // z" gives "M L Z" whichever case the path text uses.
    for (QChar c : s.Data().GetPathString())
        if (c.isLetter())
            out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + c.toUpper();
    return out;
}

TEST(PathConvertCommands, ConvertCopyAndSeparateARectangle)
{
    // Time stands still until advance() is called, so the tests decide to the millisecond whether
    // a second command counts as a key repeat.
    TDrivenClockScope clock;
    TConvertEditor e;
    e.rectangle(30, 20);

    // F9: one closed outline, the lines gone, one undo step.
    e.selectAll();
    ASSERT_TRUE(runCommand(QStringLiteral("actConvertToPath"), e));
    EXPECT_EQ(e.kinds(), (std::map<THW_ShapeKind, int> {{THW_ShapeKind::Other, 1}}));
    ASSERT_NE(e.first(THW_ShapeKind::Other), nullptr);
    EXPECT_EQ(letters(*e.first(THW_ShapeKind::Other)), QStringLiteral("M L L L L Z"));
    EXPECT_TRUE(e.first(THW_ShapeKind::Other)->Selected());
    EXPECT_EQ(e.UndoPushes, 1);

    // F8: four lines again, selected.
    clock->advance(1000);
    ASSERT_TRUE(runCommand(QStringLiteral("actSeparateTemplateIntoShapes"), e));
    // The outline's entry must be gone from the map as well: separating replaces the outline and
    // does not add lines beside it.
    EXPECT_EQ(e.kinds(), (std::map<THW_ShapeKind, int> {{THW_ShapeKind::Line, 4}}));
    for (const THW_Path* s : e.state().PathList().shapes())
        EXPECT_TRUE(s->Selected());
    EXPECT_EQ(e.UndoPushes, 2);

    // F10: the lines stay beside the new outline.
    clock->advance(1000);
    ASSERT_TRUE(runCommand(QStringLiteral("actConvertACopyToPath"), e));
    EXPECT_EQ(e.kinds(), (std::map<THW_ShapeKind, int> {{THW_ShapeKind::Line, 4}, {THW_ShapeKind::Other, 1}}));
    EXPECT_EQ(e.UndoPushes, 3);
}

TEST(PathConvertCommands, AKeyRepeatWithin400MsDoesNothing)
{
    TDrivenClockScope clock;
    TConvertEditor e;
    e.rectangle(30, 20);
    // This line touches no side of the rectangle. It still goes into the same outline as a
    // sub-path of its own, so the first run makes one shape of kind Other, not two.
    e.line(P(100, 0), P(110, 0));

    e.selectAll();
    actConvertACopyToPathExecute(e);
    // kinds() returns a fresh map by value, so indexing it gives 0 for a missing kind and leaves
    // nothing behind for the next check.
    ASSERT_EQ(e.kinds()[THW_ShapeKind::Other], 1);
    // Held key: the repeat 399 ms later is ignored, also after a further repeat.
    e.selectAll();
    clock->advance(399);
    actConvertACopyToPathExecute(e);
    // This press comes 699 ms after the run that worked but just 300 ms after the ignored one. It
    // is ignored too, so the wait is counted from the last press and not from the last conversion.
    clock->advance(300);
    actConvertACopyToPathExecute(e);
    EXPECT_EQ(e.kinds()[THW_ShapeKind::Other], 1);
    EXPECT_EQ(e.UndoPushes, 1);
    // Released and pressed again.
    clock->advance(400);
    // Exactly 400 ms have passed since the last ignored press, and that is already enough: 399 is
    // refused and 400 is accepted.
    actConvertACopyToPathExecute(e);
    EXPECT_EQ(e.kinds()[THW_ShapeKind::Other], 2);  // a free outline never goes into another
    EXPECT_EQ(e.UndoPushes, 2);
}

TEST(PathConvertCommands, ShiftKeepsTheOriginalsOnlyWhileHeld)
{
    TDrivenClockScope clock;
    TConvertEditor e;
    e.rectangle(30, 20);

    // A copy first: the shift state stays as it was.
    e.selectAll();
    actConvertACopyToPathExecute(e);
    // The copy command shares the keep-the-originals behaviour with a held Shift. If it left the
    // shift state set, the plain conversion below would keep its lines.
    EXPECT_FALSE(e.canvas().FLastShiftState.shift());
    ASSERT_EQ(e.kinds()[THW_ShapeKind::Line], 4);

    // F9 right after (another key) removes what it joins.
    for (THW_Path* s : e.state().PathList().shapes())
        s->setSelected(s->kind() == THW_ShapeKind::Line);
    // The clock has not moved since the copy command ran, so this also shows that the repeat guard
    // of one command does not block the other.
    actConvertToPathExecute(e);
    // Two outlines remain: the unselected one from the copy command and the new one. The four
    // joined lines are gone.
    EXPECT_EQ(e.kinds(), (std::map<THW_ShapeKind, int> {{THW_ShapeKind::Other, 2}}));

    // With Shift held the originals stay.
    clock->advance(500);
    TConvertEditor f;
    f.rectangle(10, 10);
    f.selectAll();
    // The command reads Shift from the canvas state, so setting it here stands for the held key.
    // The 500 ms step above keeps this run clear of the previous one's repeat window.
    f.canvas().FLastShiftState.Keys = Qt::ShiftModifier;
    actConvertToPathExecute(f);
    EXPECT_EQ(f.kinds(), (std::map<THW_ShapeKind, int> {{THW_ShapeKind::Line, 4}, {THW_ShapeKind::Other, 1}}));
}

TEST(PathConvertCommands, NothingSelectedMakesNoUndoStep)
{
    TDrivenClockScope clock;
    TConvertEditor e;
    e.rectangle(30, 20);
    // The shapes were never selected, so all three commands must return before they take an undo
    // snapshot. A snapshot taken first would give the user an undo step that changes nothing.
    actConvertToPathExecute(e);
    actSeparateTemplateIntoShapesExecute(e);
    actConvertArcToBezierExecute(e);
    EXPECT_EQ(e.kinds(), (std::map<THW_ShapeKind, int> {{THW_ShapeKind::Line, 4}}));
    EXPECT_EQ(e.UndoPushes, 0);
}

TEST(PathConvertCommands, InMandalaModeResultsAreCopiedIntoEverySector)
{
    TDrivenClockScope clock;
    TConvertEditor e;
    e.canvas().FIsMandalaMode = true;
    e.canvas().FLastMandalaCenter = P(0, 0);
    // Six sections make each sector 60 degrees wide. The triangle below lies between about 5 and
    // 12 degrees as seen from the centre, so it crosses no sector border.
    e.setValue(QStringLiteral("nbMandala_NumSections"), 6);
    e.setValue(QStringLiteral("nbMandala_Rotation"), 0);
    // A small closed triangle well inside sector 0.
    e.line(P(50, 5), P(60, 5));
    e.line(P(60, 5), P(55, 12));
    e.line(P(55, 12), P(50, 5));

    e.selectAll();
    actConvertToPathExecute(e);
    std::vector<THW_Path*> outlines;
    for (THW_Path* s : e.state().PathList().shapes())
        outlines.push_back(s);
    // Stops the test here if the count is wrong, because outlines[0] is read in the loop below and
    // again when the separate command is set up.
    ASSERT_EQ(outlines.size(), 6u);
    std::set<int> sections;
    for (const THW_Path* s : outlines) {
        EXPECT_EQ(s->kind(), THW_ShapeKind::Other);
        EXPECT_GT(s->MandalaID(), 0);
        EXPECT_EQ(s->MandalaID(), outlines[0]->MandalaID());
        // The copies share one MandalaID and differ in their section id. Six different values in
        // the set mean one copy per sector, none doubled.
        sections.insert(s->MandalaSectionID());
    }
    EXPECT_EQ(sections.size(), 6u);
    EXPECT_EQ(e.UndoPushes, 1);

    // F8 on the item: its three edges, each an item in every sector; the
    // outline set goes whole.
    clock->advance(1000);
    for (THW_Path* s : e.state().PathList().shapes())
        s->setSelected(false);
    // One copy is selected, yet its five siblings have to go too. Any outline left behind would
    // fail the kind check below.
    outlines[0]->setSelected(true);
    actSeparateTemplateIntoShapesExecute(e);
    // Counts lines by the item they belong to: three edges with six copies each, 18 lines in
    // total.
    std::map<int, int> perItem;
    for (const THW_Path* s : e.state().PathList().shapes()) {
        EXPECT_EQ(s->kind(), THW_ShapeKind::Line);
        ++perItem[s->MandalaID()];
    }
    EXPECT_EQ(perItem.size(), 3u);
    for (const auto& [id, n] : perItem) {
        EXPECT_GT(id, 0);
        EXPECT_EQ(n, 6);
    }
    EXPECT_EQ(e.UndoPushes, 2);
}

// The sweep is in degrees and may be negative. The expected count is its size divided by 90 and
// rounded up: 100 gives 2, 270 gives 3, 300 gives 4, while exactly 90 stays a single curve.
struct TArcCase {
    double sweep;
    int curves;
};

TEST(PathConvertCommands, ArcsBecomeEqualCurvesOfAtMost90Degrees)
{
    for (const TArcCase c : {TArcCase{60, 1}, TArcCase{90, 1}, TArcCase{100, 2}, TArcCase{180, 2},
                             TArcCase{270, 3}, TArcCase{-270, 3}, TArcCase{300, 4}}) {
        SCOPED_TRACE(c.sweep);
        TConvertEditor e;
        auto arc = e.state().createPath(0);
        const TPointF centre = P(10, 10);
        const TPointF start = P(30, 10);
        const double a = c.sweep * M_PI / 180.0;
        // The end is worked out from the sweep on the circle of radius 20 about (10,10), so the
        // arc's data agree with each other: 90 degrees gives (10,30).
        const TPointF end = P(10 + 20 * std::cos(a), 10 + 20 * std::sin(a));
        arc->drawArcPath(centre, P(20, 20), start, end, float(c.sweep));
        arc->setSelected(true);
        e.state().PathList().add(std::move(arc), 0);

        actConvertArcToBezierExecute(e);
        const auto shapes = e.state().PathList().shapes();
        ASSERT_EQ(int(shapes.size()), c.curves);
        // Each piece needs an id of its own. If the pieces kept the arc's id, the set would hold
        // fewer entries than there are curves.
        std::set<int> ids;
        for (const THW_Path* s : shapes) {
            EXPECT_EQ(s->kind(), THW_ShapeKind::Bezier);
            ids.insert(s->ID());
            // Every curve runs on the circle: its ends lie 20 from the centre.
            EXPECT_NEAR(calcDistance(s->StartPt(), centre), 20.0, 1e-3);
            EXPECT_NEAR(calcDistance(s->EndPt(), centre), 20.0, 1e-3);
        }
        EXPECT_EQ(int(ids.size()), c.curves);
        // The pieces join end to end from the arc's start to its end, equal in length.
        bool startFound = false, endFound = false;
        for (const THW_Path* s : shapes) {
            // The ends are searched for among the pieces, so the test does not depend on the order
            // in which they are stored.
            startFound = startFound || isSamePoint(s->StartPt(), start, 0.0f);
            endFound = endFound || isSamePoint(s->EndPt(), end, 0.0f);
            // Equal pieces have equal chords of 2 r sin(angle / 2). A sweep of 100 in two curves
            // gives 50 degrees each and a chord of 40 sin 25, about 16.9. fabs lets the negative
            // sweep use the same formula.
            EXPECT_NEAR(calcDistance(s->StartPt(), s->EndPt()),
                        2 * 20 * std::sin(std::fabs(a) / c.curves / 2), 1e-3);
        }
        EXPECT_TRUE(startFound);
        EXPECT_TRUE(endFound);
        EXPECT_EQ(e.UndoPushes, 1);
    }
}

}  // namespace
