// Dimension lines over an editor without a window.
#include "canvas/dimension_tool.h"

#include "ui/length_units.h"
#include "model/options.h"
#include "canvas_test_support.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "support/test_editor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Feeds model-point clicks to the dimension tool and checks the lines and text it adds to the
// shape list. Three clicks make a linear dimension: two measured points, then the place of the
// dimension line. A first click on an arc away from its ends makes a radius dimension with the
// second click instead. The editor's canvas carries the state between clicks, namely the clicked
// points and the id of the arc, and both are expected to be cleared once a dimension is finished.
constexpr double kPi = 3.14159265358979323846;

class Dimension : public ::testing::Test {
protected:
    TTestEditor ed;
    void SetUp() override
    {
        // Values the tests count on later: pallet 7 on the lines, one decimal in the text and a
        // gap of 0.5 at the measured points.
        ed.setValue(QStringLiteral("cmbDim_Pallet"), 7);
        ed.setValue(QStringLiteral("nbDMS_FontSize"), 2);
        ed.setValue(QStringLiteral("nbDMS_Precision"), 1);
        ed.setValue(QStringLiteral("nbDim_Gap1"), 0.5);
    }
    TShapeList& doc() { return ed.state().PathList(); }
    // The cursor at a model point (the third click reads it).
    void cursorAt(TPointF p) { ed.canvas().FLastMousePos = ed.canvas().View.realToScreenPt(p); }
    void click(TPointF p)
    {
        // The cursor has to be placed before the handler runs, or a third click would use the
        // position left by the click before.
        cursorAt(p);
        handleDimensionToolClick(ed, p);
    }
    // Keeps the list's order, which the tests rely on when they index the lines. The pointers are
    // borrowed from the list and end with their shapes.
    std::vector<THW_Path*> ofKind(THW_ShapeKind kind)
    {
        std::vector<THW_Path*> r;
        for (THW_Path* s : doc().shapes())
            if (s->kind() == kind)
                r.push_back(s);
        return r;
    }
};

TEST_F(Dimension, ThreeClicksMakeFourGroupedLinesAndAnUngroupedText)
{
    click(Pt(0, 0));
    click(Pt(100, 0));
    EXPECT_EQ(doc().Count(), 0);
    click(Pt(50, -10));
    ASSERT_EQ(ofKind(THW_ShapeKind::Line).size(), 4u);
    ASSERT_EQ(ofKind(THW_ShapeKind::Text).size(), 1u);
    EXPECT_EQ(doc().shapes().front()->kind(), THW_ShapeKind::Text);  // the text first
    // Group 0 stands for no group, so the lines must share some other number while the text stays
    // at 0.
    const int group = ofKind(THW_ShapeKind::Line).front()->GroupID();
    EXPECT_NE(group, 0);
    for (THW_Path* l : ofKind(THW_ShapeKind::Line)) {
        EXPECT_EQ(l->GroupID(), group);
        EXPECT_TRUE(l->IsDimensionLine());
        EXPECT_EQ(l->PalletIndex(), 7);
        EXPECT_FALSE(l->Selected());
    }
    THW_Path* text = ofKind(THW_ShapeKind::Text).front();
    EXPECT_EQ(text->GroupID(), 0);
    EXPECT_TRUE(text->IsDimensionLine());
    EXPECT_EQ(text->FontFamily(), QStringLiteral("Yu Gothic UI"));
    // The expected text comes from a copy of the options with one decimal, showing that the
    // precision box decides the digits and not the options' own setting.
    TLengthFormatSettings oneDecimal = ed.options().LengthFormatSettings();
    oneDecimal.MmDecimalDigits = 1;
    EXPECT_EQ(text->Text(), formatLength(100.0, oneDecimal, true, true));
    EXPECT_TRUE(text->Text().startsWith(QStringLiteral("100.0"))) << text->Text().toStdString();
    // "100.0" also begins "100.00", so this second check is what rules out an extra digit.
    EXPECT_FALSE(text->Text().startsWith(QStringLiteral("100.00")));
    EXPECT_EQ(ed.UndoPushes, 1);
    EXPECT_TRUE(ed.canvas().Clicked_Points.empty());
    // The dimension line through the third point, arrows at its ends.
    const std::vector<THW_Path*> lines = ofKind(THW_ShapeKind::Line);
    // The first two lines are the pieces of the dimension line. Each ends at its outer end,
    // straight across from a measured point and level with the third click at y = -10.
    EXPECT_EQ(lines[0]->EndPt(), Pt(0, -10));
    EXPECT_EQ(lines[1]->EndPt(), Pt(100, -10));
    EXPECT_TRUE(lines[0]->ShowArrowEd());
    EXPECT_TRUE(lines[1]->ShowArrowEd());
    // Extension lines from a gap off the measured points.
    EXPECT_NEAR(lines[2]->StartPt().y, -0.5, 1e-5);
    EXPECT_EQ(lines[2]->EndPt(), Pt(0, -10));
    const TPointF c = text->getMinMaxRect().CenterPoint();
    EXPECT_NEAR(c.x, 50.0, 1e-3);
    EXPECT_NEAR(c.y, -10.0, 1e-3);
}

TEST_F(Dimension, ThirdClickOnTheMeasuredLineGivesExtensionLinesOfNothing)
{
    click(Pt(10, 10));
    click(Pt(40, 50));
    // (25, 30) is the midpoint of (10, 10) and (40, 50), so the offset is zero. The extension
    // lines are still made, with no length, and end on the measured points without the gap.
    click(Pt(25, 30));  // on the line through both
    const std::vector<THW_Path*> lines = ofKind(THW_ShapeKind::Line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NEAR(calcDistance(lines[2]->StartPt(), lines[2]->EndPt()), 0.0, 1e-5);
    EXPECT_NEAR(calcDistance(lines[3]->StartPt(), lines[3]->EndPt()), 0.0, 1e-5);
    EXPECT_EQ(lines[2]->EndPt(), Pt(10, 10));
}

TEST_F(Dimension, ATextWiderThanTheSpanPutsBothPiecesOutside)
{
    // At this font size the text does not fit a span of 2, so each piece starts outside the span
    // and runs inward to end at 0 or at 2.
    ed.setValue(QStringLiteral("nbDMS_FontSize"), 10);
    click(Pt(0, 0));
    click(Pt(2, 0));
    click(Pt(1, -5));
    const std::vector<THW_Path*> lines = ofKind(THW_ShapeKind::Line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_LT(lines[0]->StartPt().x, 0.0f);
    EXPECT_NEAR(lines[0]->EndPt().x, 0.0, 1e-6);
    EXPECT_GT(lines[1]->StartPt().x, 2.0f);
    EXPECT_NEAR(lines[1]->EndPt().x, 2.0, 1e-6);
}

TEST_F(Dimension, SingleLineArrowOnlyAndReverse)
{
    ed.setChecked(QStringLiteral("chkDms_SingleLine"), true);
    ed.setChecked(QStringLiteral("chkDms_ArrowOnly"), true);
    ed.setChecked(QStringLiteral("chkDms_TextReverse"), true);
    click(Pt(0, 0));
    click(Pt(100, 0));
    click(Pt(50, 10));
    const std::vector<THW_Path*> lines = ofKind(THW_ShapeKind::Line);
    // With these options one line stands in for the usual four, so it has to carry an arrow at
    // both ends.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->ShowArrowSt());
    EXPECT_TRUE(lines[0]->ShowArrowEd());
    THW_Path* text = ofKind(THW_ShapeKind::Text).front();
    EXPECT_NEAR(text->Rotation(), 180.0, 1e-3);  // reads from B back to A
    // Beside the line, on the side away from the measured points.
    EXPECT_GT(text->getMinMaxRect().CenterPoint().y, 10.0f);
}

TEST_F(Dimension, InchesWriteTheHybridFormWithThePrecision)
{
    // The unit has to be switched before the options are gathered, since the inch format is
    // expected in what they return.
    ed.options().SetUnitMode(umIN);
    ed.setValue(QStringLiteral("nbDMS_Precision"), 4);
    TDimensionOptions o = dimensionOptionsOf(ed);
    EXPECT_EQ(o.Format.InchDisplayMode, idmHybrid);
    EXPECT_EQ(o.Format.InchDecimalDigits, 4);
    // 25.4 mm is one inch. Both sides go through the same formatter, so this checks that the
    // gathered format is the one used, not the wording of the result.
    EXPECT_EQ(dimensionText(25.4, o), formatLength(25.4, o.Format, true, true));
}

TEST_F(Dimension, FirstClickOnAnArcOffItsEndsMakesARadiusDimension)
{
    // The arc needs a real id, because the canvas holds the measured arc by id and 0 there means
    // none.
    auto arc = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, ed.state().getNewID());
    arc->drawArcPath(Pt(50, 50), Pt(20, 20), Pt(70, 50), Pt(50, 70), 90.0f);
    doc().add(std::move(arc), 0);
    // Halfway along the quarter circle of radius 20 around (50, 50), about (64.14, 64.14), well
    // away from both ends.
    const TPointF on = Pt(50 + 20 * std::cos(kPi / 4), 50 + 20 * std::sin(kPi / 4));
    click(on);
    EXPECT_NE(ed.canvas().FDimensionShapeID, 0);
    // A radius needs no second measured point, so this click already places the text and finishes
    // the dimension.
    click(Pt(90, 90));
    ASSERT_EQ(ofKind(THW_ShapeKind::Text).size(), 1u);
    THW_Path* text = ofKind(THW_ShapeKind::Text).front();
    EXPECT_TRUE(text->Text().startsWith(QStringLiteral("R=20.0")));
    EXPECT_EQ(text->FontFamily(), QStringLiteral("Arial"));
    EXPECT_EQ(text->GroupID(), 0);
    const std::vector<THW_Path*> lines = ofKind(THW_ShapeKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->ShowArrowSt());
    EXPECT_EQ(lines[0]->GroupID(), 0);
    EXPECT_TRUE(lines[0]->IsDimensionLine());
    EXPECT_NEAR(calcDistance(lines[0]->StartPt(), on), 1.0, 1e-4);  // two gaps off the arc
    EXPECT_EQ(ed.canvas().FDimensionShapeID, 0);
    EXPECT_TRUE(ed.canvas().Clicked_Points.empty());
}

TEST_F(Dimension, AnArcGoneBetweenTheClicksStartsTheDimensionOver)
{
    auto arc = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, ed.state().getNewID());
    arc->drawArcPath(Pt(50, 50), Pt(20, 20), Pt(70, 50), Pt(50, 70), 90.0f);
    THW_Path* raw = arc.get();
    doc().add(std::move(arc), 0);
    click(Pt(50 + 20 * std::cos(kPi / 4), 50 + 20 * std::sin(kPi / 4)));
    // Removing the arc leaves the canvas with the id of a shape no longer in the list. The next
    // click must then drop the stored point and add neither a shape nor an undo step.
    doc().remove(raw);
    click(Pt(90, 90));
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_TRUE(ed.canvas().Clicked_Points.empty());
    EXPECT_EQ(ed.UndoPushes, 0);
}

TEST_F(Dimension, AClickOnAnArcsEndMakesALinearDimension)
{
    auto arc = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, ed.state().getNewID());
    arc->drawArcPath(Pt(50, 50), Pt(20, 20), Pt(70, 50), Pt(50, 70), 90.0f);
    doc().add(std::move(arc), 0);
    // This is the arc's start point, so it counts as a measured point and no arc id is stored.
    click(Pt(70, 50));
    EXPECT_EQ(ed.canvas().FDimensionShapeID, 0);
    click(Pt(90, 90));
    // The one shape is the arc itself: a linear dimension still waits for its third click here,
    // where a radius dimension would be finished.
    EXPECT_EQ(doc().Count(), 1);
    click(Pt(90, 100));
    EXPECT_EQ(ofKind(THW_ShapeKind::Line).size(), 4u);
}

} // namespace
