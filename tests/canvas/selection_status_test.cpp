/*
 * Checks the status texts and action enabling rules worked out from the drawing and its selection.
 * A typical test builds its own TShapeList, keeps raw pointers to shapes the list owns, sets their
 * selected flags and passes doc.shapes() to the function under test. The length format is an
 * argument too, so one shape can be read in millimetres and in inches. Most expected strings are
 * exact, which fixes decimals, separators and trailing spaces as well as values. The last test
 * compares the single pass of scanSelection with the separate selection functions.
 */
#include "canvas/selection_status.h"

#include "canvas_test_shapes.h"
#include "canvas/selection.h"
#include "model/hw_path.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>

namespace {

TLengthFormatSettings mm()
{
    return lengthFormatForUnitMode(umMM);
}

// Takes the ordinary inch settings and changes the display mode alone, so cases using different
// modes differ in nothing else.
TLengthFormatSettings inches(TInchDisplayMode mode)
{
    TLengthFormatSettings s = lengthFormatForUnitMode(umIN);
    s.InchDisplayMode = mode;
    return s;
}

// Serves as the label lookup handed to pathInfoTexts. The labels bring their own equals sign, so
// the "=" in "Diameter=20.00 mm" comes from here. Any other key gives an empty string.
QString english(const QString& key)
{
    if (key == QLatin1String("diameter"))
        return QStringLiteral("Diameter=");
    if (key == QLatin1String("rounddist"))
        return QStringLiteral("Circumference=");
    return QString();
}

TEST(SelectionStatus, ScaleTextDropsTheFractionBeyondTwoDecimals)
{
    // The value is cut, not rounded: 2.999 gives 2.99. The nearest float to 23.4 lies slightly
    // below it, so it reads 23.39. Trailing zeros go as well, hence "10" and "0.5".
    const std::pair<float, const char*> cases[] = {
        {10.0f, "10"}, {1.18099f, "1.18"}, {23.4f, "23.39"}, {0.5f, "0.5"}, {200.0f, "200"}, {2.999f, "2.99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaleStatusText(c.first), QString::fromLatin1(c.second)) << c.first;
}

TEST(SelectionStatus, PendingRotateAndScale)
{
    // A count of zero drops its part together with the separator, so two zeros leave an empty
    // text. Negative steps keep their sign.
    EXPECT_EQ(getRotateScaleStatus(0, 0), QString());
    EXPECT_EQ(getRotateScaleStatus(-3, 2), QStringLiteral("Rotate: -3; Scale: 2"));
    EXPECT_EQ(getRotateScaleStatus(2, 0), QStringLiteral("Rotate: 2"));
    EXPECT_EQ(getRotateScaleStatus(0, -1), QStringLiteral("Scale: -1"));
}

TEST(SelectionStatus, CursorLineInMillimetresAndDecimalInches)
{
    // Positions are held in millimetres and shown with two decimals; inches get six. The next case
    // divides by 25.4: 25.4 becomes 1.000000 and 12.7 becomes 0.500000.
    EXPECT_EQ(cursorStatusText(Pt(12.35, 40), false, QString(), 10.0f, mm()),
              QStringLiteral("Scale 10, Pos: (12.35 mm, 40.00 mm)"));
    // Fractions chosen: the position is still written in decimal inches.
    EXPECT_EQ(cursorStatusText(Pt(25.4, 12.7), false, QString(), 10.0f, inches(idmFraction)),
              QStringLiteral("Scale 10, Pos: (1.000000 in, 0.500000 in)"));
    // The scale is cut here just as in scaleStatusText, so 23.4f reads 23.39. The sticky mark
    // follows the bracket with no space between.
    EXPECT_EQ(cursorStatusText(Pt(0, 0), true, QString(), 23.4f, mm()),
              QStringLiteral("Scale 23.39, Pos: (0.00 mm, 0.00 mm)<Sticky>"));
    // Pending steps replace the sticky mark.
    EXPECT_EQ(cursorStatusText(Pt(0, 0), true, QStringLiteral("Rotate: 2"), 10.0f, mm()),
              QStringLiteral("Scale 10, Pos: (0.00 mm, 0.00 mm);  Rotate: 2"));
}

TEST(SelectionStatus, FactsOfALine)
{
    TShapeList doc;
    // The line runs 30 across and 40 down, so its length is exactly 50. The last argument is the
    // ID that the text must show.
    THW_Path* line = addLine(doc, Pt(10, 20), Pt(40, 60), 0, 17);
    line->setPalletIndex(4);
    line->setColor(0xFF12AB00u);
    // The second argument is how many shapes were already selected. With 0 the "(Sel=...)" prefix
    // is left out altogether.
    TPathInfoTexts t = pathInfoTexts(*line, 0, mm(), english);
    EXPECT_EQ(t.ID, QStringLiteral("ID=17; "));
    EXPECT_EQ(t.Length, QStringLiteral("Length=50.00 mm; "));
    // The palette is shown counting from one, so index 4 reads 5. The colour is eight hex digits
    // with alpha first.
    EXPECT_EQ(t.Range, QStringLiteral("Range=(10.00, 20.00)-(40.00, 60.00);  Palette=5; Color=FF12AB00; "));
    // Two already selected: this one is the third.
    t = pathInfoTexts(*line, 2, mm(), english);
    EXPECT_EQ(t.ID, QStringLiteral("(Sel=3) ID=17; "));
    // Inches: lengths in the user's form, ranges in decimals without unit.
    t = pathInfoTexts(*line, 0, inches(idmHybrid), english);
    // 50 mm / 25.4 = 1.968504 in. The range below converts the same way, for example 10 / 25.4 =
    // 0.393701.
    EXPECT_EQ(t.Length, QStringLiteral("Length=1.968504 in; "));
    EXPECT_TRUE(t.Range.startsWith(QStringLiteral("Range=(0.393701, 0.787402)-(1.574803, 2.362205); "))) << t.Range.toStdString();
}

TEST(SelectionStatus, FactsOfCirclesEllipsesAndArcs)
{
    TShapeList doc;
    // The last argument is the diameter, not the radius: 20 has to come back as "Diameter=20.00
    // mm".
    THW_Path* circle = addCircle(doc, Pt(0, 0), 20);
    TPathInfoTexts t = pathInfoTexts(*circle, 0, mm(), english);
    EXPECT_TRUE(t.Length.startsWith(QStringLiteral("Diameter=20.00 mm; Circumference=62.8"))) << t.Length.toStdString();
    EXPECT_TRUE(t.Length.endsWith(QStringLiteral(" mm ")));
    EXPECT_TRUE(t.Range.contains(QStringLiteral("Palette=1; Color=FF000000; ")));

    // This path is never added to a document. pathInfoTexts works from the path alone, and the
    // unique_ptr keeps ownership.
    auto e = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    e->drawEllipsePath(Pt(0, 0), 30, 20);
    t = pathInfoTexts(*e, 0, mm(), english);
    // Unequal width and height are both listed. The dy part ends in its own semicolon and the
    // separator follows it, which is why "; ; " is expected here.
    EXPECT_TRUE(t.Length.startsWith(QStringLiteral("Diameter=dx=30.00 mm;dy=20.00 mm; ; Circumference=")))
        << t.Length.toStdString();

    auto arc = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 3);
    // Start (10, 0) and end (0, -10) both lie 10 from the centre (0, 0). A quarter turn of that
    // radius is 10 * pi / 2 = 15.71 mm. The sweep of -90 is shown without its sign.
    arc->drawArcPath(Pt(0, 0), Pt(10, 10), Pt(10, 0), Pt(0, -10), -90.0f);
    t = pathInfoTexts(*arc, 0, mm(), english);
    EXPECT_EQ(t.Length, QStringLiteral("R=10.00 mm, 90.0deg, Circumference=15.71 mm "));
    EXPECT_TRUE(t.Range.startsWith(QStringLiteral("Range=(10.00, 0.00)-(0.00, -10.00); ")));
}

TEST(SelectionStatus, CirclesAndEllipsesReportTheirTrueCircumference)
{
    // The painted outline of a circle is four Bezier pieces and runs long:
    // 62.84 mm for a 20 mm circle, 80.91 mm for a 25.75 mm coin.
    struct Case {
        float width, height;
        const char* circumference;
    };
    // For the circles the figure is pi times the diameter: 20 gives 62.83 and 25.75 gives 80.90.
    // The two ellipses make sure the width and height both enter the result.
    const Case cases[] = {
        {20, 20, "Circumference=62.83 mm "},
        {25.75f, 25.75f, "Circumference=80.90 mm "},
        {30, 20, "Circumference=79.33 mm "},
        {100, 50, "Circumference=242.21 mm "},
    };
    TShapeList doc;
    for (const Case& c : cases) {
        auto e = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
        e->drawEllipsePath(Pt(5, 5), c.width, c.height);
        const TPathInfoTexts t = pathInfoTexts(*e, 0, mm(), english);
        EXPECT_TRUE(t.Length.endsWith(QString::fromLatin1(c.circumference))) << t.Length.toStdString();
    }

    // Two circles selected together add up their true circumferences.
    THW_Path* a = addCircle(doc, Pt(0, 0), 20);
    THW_Path* b = addCircle(doc, Pt(50, 0), 25.75f);
    a->SetSelected(true);
    b->SetSelected(true);
    // 62.832 + 80.896 = 143.728, shown as 143.73. Adding the painted outlines would give 62.84 +
    // 80.91 = 143.75, so this total shows which lengths are summed.
    EXPECT_EQ(selectionSummary(doc.shapes(), mm()).TotalLength, QStringLiteral("Total Length=143.73 mm  "));
}

TEST(SelectionStatus, AngleBetweenTwoSelectedLines)
{
    TShapeList doc;
    TIntersections its;
    // A corner at (10, 0): directions away from it are (-1, 0) and (0, 1).
    THW_Path* a = addLine(doc, Pt(0, 0), Pt(10, 0));
    THW_Path* b = addLine(doc, Pt(10, 0), Pt(10, 10));
    its.Add(std::make_unique<TIntersection>(Pt(10, 0), a, b));
    // A recorded intersection is not enough by itself: both of its lines must be selected before
    // an angle is reported.
    EXPECT_TRUE(anglesBetweenSelectedLines(doc.shapes(), its).empty());
    a->SetSelected(true);
    b->SetSelected(true);
    auto angles = anglesBetweenSelectedLines(doc.shapes(), its);
    ASSERT_EQ(angles.size(), 1u);
    EXPECT_NEAR(angles[0], 90.0f, 1e-4);
    EXPECT_EQ(angleStatusText(angles[0]), QStringLiteral("Angle=90.00 degree, "));

    // A 60-degree corner where the first line ends at the point.
    THW_Path* c = addLine(doc, Pt(20, 0), Pt(30, 0));
    // Seen from (30, 0) the first line leaves along (-1, 0) and this one along (-0.5, 0.866).
    // Their dot product is 0.5, which is 60 degrees. Using the first line's start-to-end direction
    // (1, 0) instead would give -0.5 and 120 degrees.
    THW_Path* d = addLine(doc, Pt(30, 0), Pt(25, 8.660254));
    TIntersections its2;
    its2.Add(std::make_unique<TIntersection>(Pt(30, 0), c, d));
    // The earlier pair has to be deselected, because an angle is given only while exactly two
    // shapes are selected.
    a->SetSelected(false);
    b->SetSelected(false);
    c->SetSelected(true);
    d->SetSelected(true);
    angles = anglesBetweenSelectedLines(doc.shapes(), its2);
    ASSERT_EQ(angles.size(), 1u);
    EXPECT_NEAR(angles[0], 60.0f, 1e-3);

    // Crossing in their middles: the angle of the start-to-end directions.
    THW_Path* e = addLine(doc, Pt(0, 50), Pt(10, 50));
    THW_Path* f = addLine(doc, Pt(5, 45), Pt(5, 55));
    TIntersections its3;
    its3.Add(std::make_unique<TIntersection>(Pt(5, 50), e, f));
    c->SetSelected(false);
    d->SetSelected(false);
    e->SetSelected(true);
    f->SetSelected(true);
    angles = anglesBetweenSelectedLines(doc.shapes(), its3);
    ASSERT_EQ(angles.size(), 1u);
    EXPECT_NEAR(angles[0], 90.0f, 1e-4);

    // A third selected shape: no angle.
    addDot(doc, Pt(99, 99))->SetSelected(true);
    EXPECT_TRUE(anglesBetweenSelectedLines(doc.shapes(), its3).empty());
}

TEST(SelectionStatus, TheAngleTextReplacesTheOneShownBefore)
{
    const QString id = QStringLiteral("(Sel=2) ID=4; ");
    // The new angle goes in front of the ID text after angle prefixes already there are removed,
    // so repeated updates do not pile up. The third case starts with two prefixes and both must
    // go. An empty angle list only strips, and "nan" is recognised as an old value like any
    // number.
    struct Case {
        QString before;
        std::vector<float> angles;
        QString after;
    } cases[] = {
        {id, {90.0f}, QStringLiteral("Angle=90.00 degree, ") + id},
        {QStringLiteral("Angle=90.00 degree, ") + id, {90.0f}, QStringLiteral("Angle=90.00 degree, ") + id},
        {QStringLiteral("Angle=45.00 degree, Angle=90.00 degree, ") + id, {30.0f},
         QStringLiteral("Angle=30.00 degree, ") + id},
        {QStringLiteral("Angle=90.00 degree, ") + id, {}, id},
        {QStringLiteral("Angle=nan degree, ") + id, {}, id},
        {id, {}, id},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withAngleStatus(c.before, c.angles), c.after) << c.before.toStdString();
}

// Indexes the rules by name so that a test can ask for one action. If a name came twice, the later
// rule would win. Looking up an absent name with [] inserts a default rule instead of failing, so
// names in the tests must match exactly.
std::map<QString, TEnableRule> rulesOf(const std::vector<THW_Path*>& shapes, const TSelectionFacts& f)
{
    std::map<QString, TEnableRule> m;
    for (const TEnableRule& r : selectionEnableRules(shapes, f))
        m[r.Name] = r;
    return m;
}

TEST(SelectionStatus, EnablingWithNothingSelected)
{
    TShapeList doc;
    // The line stays unselected, so the disabled actions below follow from the empty selection and
    // not from an empty document.
    addLine(doc, Pt(0, 0), Pt(10, 0));
    TSelectionFacts f;
    f.UndoCount = 1;
    auto r = rulesOf(doc.shapes(), f);
    EXPECT_TRUE(r["actPasteFromClipboard"].Enabled);
    // These two actions are enabled even though nothing is selected; the loop below holds the ones
    // that are not.
    EXPECT_TRUE(r["actDeleteStitchingHolesOnSelectedPaths"].Enabled);
    for (const char* name : {"actConvertToPath", "actCopyToClipboard", "actDeleteSelectedShapes", "actAlignLeft",
                             "actUndo", "actRedo", "btnLineSymmetry", "actCreateGroup", "actUngroup",
                             "actExtendOrTrimLines", "actSelectNextStitchingHole"})
        EXPECT_FALSE(r[QString::fromLatin1(name)].Enabled) << name;
    // Decided tells whether the rules give an answer for this action at all. They give none here,
    // so Enabled is not looked at; with a selection in the next test they do.
    EXPECT_FALSE(r["actSimulateWithLeatherPicture"].Decided);
    // Undo from the second snapshot on; the backdrop tool enables both.
    f.UndoCount = 2;
    EXPECT_TRUE(rulesOf(doc.shapes(), f)["actUndo"].Enabled);
    // With no snapshots at all, the undo count cannot be what enables the two actions.
    f.UndoCount = 0;
    f.BackdropToolActive = true;
    r = rulesOf(doc.shapes(), f);
    EXPECT_TRUE(r["actUndo"].Enabled);
    EXPECT_TRUE(r["actRedo"].Enabled);
}

TEST(SelectionStatus, EnablingFollowsTheSelection)
{
    TShapeList doc;
    std::vector<THW_Path*> set;
    // All eight lines share one mandala ID, so the selection list holds a single entry for them
    // even though eight shapes are selected.
    for (int i = 0; i < 8; ++i) {
        THW_Path* s = addLine(doc, Pt(i, 0), Pt(i, 5));
        s->setMandalaID(4);
        s->SetSelected(true);
    }
    TSelectionFacts f;
    auto r = rulesOf(doc.shapes(), f);
    // One mandala set alone counts once: no alignment.
    EXPECT_TRUE(r["actDeleteSelectedShapes"].Enabled);
    EXPECT_FALSE(r["actAlignLeft"].Enabled);
    EXPECT_TRUE(r["actMirrorMandalaItem"].Enabled);
    EXPECT_TRUE(r["btnLineSymmetry"].Enabled);

    // This line belongs to no mandala set, so the list now has two entries, the set and the line,
    // and alignment becomes possible.
    THW_Path* l2 = addLine(doc, Pt(20, 0), Pt(30, 0));
    l2->SetSelected(true);
    r = rulesOf(doc.shapes(), f);
    EXPECT_TRUE(r["actAlignMiddleV"].Enabled);
    EXPECT_TRUE(r["actExtendOrTrimLines"].Enabled);  // two LINEs in the list
    EXPECT_TRUE(r["actEditLineAngle"].Enabled);
    EXPECT_TRUE(r["actCreateGroup"].Enabled);         // two outside groups
    EXPECT_FALSE(r["actUngroup"].Enabled);

    for (THW_Path* s : doc.shapes())
        s->SetSelected(false);
    // The raw pointer is kept for drawing and for the checks below. The unique_ptr built for
    // doc.add takes ownership again, and from then on the list owns the arc.
    THW_Path* arc = std::make_unique<THW_Path>(0, 0, 1.0f, TStrokeDash::Solid, 0).release();
    arc->drawArcPath(Pt(0, 0), Pt(5, 5), Pt(5, 0), Pt(0, 5), 90.0f);
    doc.add(std::unique_ptr<THW_Path>(arc), 0);
    arc->SetSelected(true);
    arc->setGroupID(3);
    THW_Path* curve = addBezier(doc, Pt(0, 0), Pt(1, 1), Pt(2, 1), Pt(3, 0));
    curve->SetSelected(true);
    curve->setGroupID(3);
    // The loop question comes in as a callback, so the test can answer it directly: only the arc
    // counts as lying on a closed loop.
    f.OnClosedLoop = [&](THW_Path* s) { return s == arc; };
    f.LayerRowNotLast = true;
    r = rulesOf(doc.shapes(), f);
    EXPECT_TRUE(r["actConvertArcToBezier"].Enabled);
    EXPECT_TRUE(r["actShowHideBeizerOffsetSupportLInes"].Enabled);
    EXPECT_TRUE(r["actUngroup"].Enabled);
    EXPECT_FALSE(r["actCreateGroup"].Enabled);  // one group and nothing outside
    // The selection is now an arc and a curve, with no straight line among them, so the command
    // that was on for two lines is off again.
    EXPECT_FALSE(r["actExtendOrTrimLines"].Enabled);
    EXPECT_TRUE(r["actSimulateWithLeatherPicture"].Decided);
    EXPECT_TRUE(r["actSimulateWithLeatherPicture"].Enabled);
    EXPECT_TRUE(r["actLayer_MoveSelectedShapesToTheLayerBelow"].Enabled);
    l2->SetSelected(true);  // one group plus one outside
    EXPECT_TRUE(rulesOf(doc.shapes(), f)["actCreateGroup"].Enabled);
    l2->SetSelected(false);
    // The regrouping leaves the arc in group 3 and the curve in group 5. Both may be joined into a
    // new group, and either can still be ungrouped.
    curve->setGroupID(5);  // two groups and nothing outside
    EXPECT_TRUE(rulesOf(doc.shapes(), f)["actCreateGroup"].Enabled);
    EXPECT_TRUE(rulesOf(doc.shapes(), f)["actUngroup"].Enabled);
}

TEST(SelectionStatus, HoleCommandsNeedExactlyOneHole)
{
    TShapeList doc;
    // A hole is drawn as a dot and then given the StitchHole kind; the commands below go by that
    // kind.
    auto hole = [&](TPointF c) {
        THW_Path* h = addDot(doc, c);
        h->setKind(THW_ShapeKind::StitchHole);
        return h;
    };
    THW_Path* h1 = hole(Pt(0, 0));
    THW_Path* h2 = hole(Pt(1, 0));
    TSelectionFacts f;
    // No hole is selected at this point. The active pricking iron tab is enough to enable the
    // shape change on the next check.
    EXPECT_FALSE(rulesOf(doc.shapes(), f)["actChangeStitchingHoleShape"].Enabled);
    f.PrickingIronTabActive = true;
    EXPECT_TRUE(rulesOf(doc.shapes(), f)["actChangeStitchingHoleShape"].Enabled);
    h1->SetSelected(true);
    auto r = rulesOf(doc.shapes(), f);
    EXPECT_TRUE(r["actSelectNextStitchingHole"].Enabled);
    EXPECT_TRUE(r["actEndsStitchHere"].Enabled);
    h2->SetSelected(true);
    // The step to the next hole needs one starting point, so a second selected hole turns it off.
    EXPECT_FALSE(rulesOf(doc.shapes(), f)["actSelectNextStitchingHole"].Enabled);
}

TEST(SelectionStatus, SummaryLabels)
{
    TShapeList doc;
    THW_Path* a = addLine(doc, Pt(0, 0), Pt(10, 0));
    THW_Path* b = addLine(doc, Pt(0, 0), Pt(0, 2.5));
    THW_Path* dot = addDot(doc, Pt(5, 5), 0);
    dot->setPalletIndex(6);
    dot->setColor(0xFF0000FFu);

    TSelectionSummary s = selectionSummary(doc.shapes(), mm());
    // ClearLabels stays true until a shape with an outline length is selected; the dot alone,
    // further down, does not change it.
    EXPECT_TRUE(s.ClearLabels);
    EXPECT_TRUE(s.Range.isEmpty());

    dot->SetSelected(true);
    s = selectionSummary(doc.shapes(), mm());
    EXPECT_TRUE(s.ClearLabels);
    // For a lone dot the text gives ID, palette and colour but no coordinates. Index 6 reads 7,
    // counting from one.
    EXPECT_EQ(s.Range, QStringLiteral("ID=") + QString::number(dot->ID()) +
                           QStringLiteral("; Palette=7; Color=FF0000FF; "));

    a->SetSelected(true);
    s = selectionSummary(doc.shapes(), mm());
    EXPECT_EQ(s.OutlineCount, 1);
    EXPECT_FALSE(s.ClearLabels);
    // One outline gives no total; the text appears from the second outline on.
    EXPECT_TRUE(s.TotalLength.isEmpty());

    b->SetSelected(true);
    s = selectionSummary(doc.shapes(), mm());
    // 10 + 2.5 = 12.50 mm. The dot is still selected and adds nothing. In inches the same sum is
    // 12.5 / 25.4 = 0.492126.
    EXPECT_EQ(s.TotalLength, QStringLiteral("Total Length=12.50 mm  "));
    s = selectionSummary(doc.shapes(), inches(idmHybrid));
    EXPECT_EQ(s.TotalLength, QStringLiteral("Total Length=0.492126 in  "));
}

} // namespace

namespace {

// 5,000 lines of 6.708 mm each (3 by 6): the total a user reads is the true
// 33,541.02 mm, not the 33,542.45 a sum in single precision gives.
TEST(SelectionStatus, TotalLengthOfThousandsOfLinesIsSummedInDouble)
{
    TShapeList doc;
    for (int i = 0; i < 5000; ++i) {
        // Lays the lines out 100 to a row, 10 mm apart. The coordinates are whole numbers below
        // 1000, which float holds exactly, so every line has the same length sqrt(45) and any
        // drift could come only from the adding.
        const float x = float(i % 100) * 10.0f, y = float(i / 100) * 10.0f;
        addLine(doc, Pt(x, y), Pt(x + 3.0f, y + 6.0f))->SetSelected(true);
    }
    const TSelectionSummary s = selectionSummary(doc.shapes(), mm());
    EXPECT_EQ(s.OutlineCount, 5000);
    EXPECT_EQ(s.TotalLength, QStringLiteral("Total Length=33541.02 mm  "));
}

} // namespace

namespace {

// The one walk that gathers the selection's facts agrees with the selection's
// own services on every selection of a mixed drawing: mandala sets (standing
// once in the list, every member in the count and box), groups, holes, arcs,
// templates and dots, in every combination chosen by a bit mask.
TEST(SelectionStatus, OneWalkAgreesWithTheSelectionServicesOnMixedSelections)
{
    TShapeList doc;
    // The position in this vector is the shape's bit in the mask. The mandala lines must stay at
    // bits 0 to 2 and the curve must stay last, because the checks at the end read those bits
    // directly.
    std::vector<THW_Path*> all;
    for (int i = 0; i < 3; ++i) {
        THW_Path* s = addLine(doc, Pt(i, 40), Pt(i + 2, 45));
        s->setMandalaID(7);
        all.push_back(s);
    }
    THW_Path* grouped = addLine(doc, Pt(-5, 3), Pt(4, 1));
    grouped->setGroupID(2);
    all.push_back(grouped);
    THW_Path* hole = addDot(doc, Pt(60, -8));
    hole->setKind(THW_ShapeKind::StitchHole);
    all.push_back(hole);
    THW_Path* arc = std::make_unique<THW_Path>(0, 0, 1.0f, TStrokeDash::Solid, 0).release();
    arc->drawArcPath(Pt(0, 0), Pt(5, 5), Pt(5, 0), Pt(0, 5), 90.0f);
    doc.add(std::unique_ptr<THW_Path>(arc), 0);
    // The arc's group differs from that of the line above, so selecting both gives two groups.
    // Mask 42, bits 1, 3 and 5, does this.
    arc->setGroupID(3);
    all.push_back(arc);
    all.push_back(addOtherRect(doc, 10, 10, 30, 20));
    all.push_back(addCircle(doc, Pt(-20, 70), 12));
    THW_Path* dot = addDot(doc, Pt(90, 90));
    dot->setPalletIndex(2);
    all.push_back(dot);
    all.push_back(addBezier(doc, Pt(0, 0), Pt(1, 9), Pt(2, 9), Pt(3, 0)));

    const unsigned combinations = 1u << all.size();
    // Ten shapes give 1024 masks, and the step of 7 visits 147 of them. Mask 7 selects the whole
    // mandala set; mask 14 selects two of its members and the grouped line.
    for (unsigned mask = 0; mask < combinations; mask += 7) {
        for (size_t i = 0; i < all.size(); ++i)
            all[i]->SetSelected((mask >> i) & 1u);
        const TSelectionScan scan = scanSelection(doc.shapes());
        int listedCount = 0;
        // Both filters are off, so dots and holes stay in the list and it can be compared entry by
        // entry with the scan.
        const std::vector<THW_Path*> listed = getSelectedPaths(doc.shapes(), false, false, listedCount);
        SCOPED_TRACE(mask);
        EXPECT_EQ(scan.DocumentSize, doc.shapes().size());
        EXPECT_EQ(scan.Count, countSelectedPaths(doc.shapes(), false, false));
        EXPECT_EQ(scan.Count, listedCount);
        TRectF box;
        ASSERT_EQ(calcSelectionBounds(doc.shapes(), box), scan.Count);
        // calcSelectionBounds leaves the box alone when nothing is selected, so there is no box to
        // compare for mask 0.
        if (scan.Count > 0) {
            EXPECT_EQ(scan.Bounds.Left, box.Left);
            EXPECT_EQ(scan.Bounds.Top, box.Top);
            EXPECT_EQ(scan.Bounds.Right, box.Right);
            EXPECT_EQ(scan.Bounds.Bottom, box.Bottom);
        }
        ASSERT_EQ(scan.Listed, int(listed.size()));
        // First and Last are null for an empty selection, and Second is null below two entries.
        // With one entry, First and Last are the same shape.
        EXPECT_EQ(scan.First, listed.empty() ? nullptr : listed[0]);
        EXPECT_EQ(scan.Second, listed.size() < 2 ? nullptr : listed[1]);
        EXPECT_EQ(scan.Last, listed.empty() ? nullptr : listed.back());
        int kindCount = 0;
        countSelectedShapesOfType(doc.shapes(), THW_ShapeKind::Arc, kindCount);
        EXPECT_EQ(scan.Arcs, kindCount);
        countSelectedShapesOfType(doc.shapes(), THW_ShapeKind::StitchHole, kindCount);
        EXPECT_EQ(scan.Holes, kindCount);
        countSelectedShapesOfType(doc.shapes(), THW_ShapeKind::Other, kindCount);
        EXPECT_EQ(scan.Others, kindCount);
        int outlines = 0, outside = 0;
        std::vector<int> groups;
        // Recounts from the listed shapes rather than all selected ones, so a mandala set adds one
        // outline. For mask 7 that means Count is 3 but OutlineCount is 1.
        for (const THW_Path* s : listed) {
            outlines += isKind(s, THW_ShapeKind::Line) || isKind(s, THW_ShapeKind::Bezier) ||
                                isKind(s, THW_ShapeKind::Ellipse) || isKind(s, THW_ShapeKind::Arc)
                            ? 1
                            : 0;
            // Group IDs start at 1; anything lower counts as outside every group.
            if (s->GroupID() >= 1) {
                if (std::find(groups.begin(), groups.end(), s->GroupID()) == groups.end())
                    groups.push_back(s->GroupID());
            } else {
                ++outside;
            }
        }
        EXPECT_EQ(scan.OutlineCount, outlines);
        EXPECT_EQ(scan.Outside, outside);
        EXPECT_EQ(scan.Grouped, !groups.empty());
        EXPECT_EQ(scan.TwoGroups, groups.size() >= 2);
        // One selected member is enough for the mandala flag, so any of the three lowest bits sets
        // it.
        EXPECT_EQ(scan.Mandala, (mask & 7u) != 0);
        EXPECT_EQ(scan.Bezier, ((mask >> (all.size() - 1)) & 1u) != 0);
    }
}

} // namespace
