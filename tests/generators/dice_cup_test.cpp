// The dice cup without a window: over a table of cups (the default, a
// cylinder, a cup narrower at the top, a shallow tray whose sector passes
// 180 degrees, with and without top stitching) the pattern must sew
// together: as many holes on the bottom line as round the disc, stitching
// lines at their offsets between the rims, a disc clear of the panel, two
// equal panel sides, and nothing of the window's settings changed. Refused
// sizes and a fault part-way leave the document as it was.
#include "generators/dice_cup.h"

#include "ui/prompts.h"
#include "canvas/command_table.h"
#include "generators/frustum.h"
#include "generators/meeting_points_one_by_one.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/path_data.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "model/hole_chains.h"
#include "support/test_editor.h"

#include <QPolygonF>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct TCupEditor : TTestEditor {
    TPrickingIron iron;

    TCupEditor()
    {
        iron.setBladeType(QStringLiteral("D"));
        iron.setPitch(4.0f);
        Iron = &iron;
        NumOfBlades = 1;
        setChecked(QStringLiteral("rbFixedPitch"), true);
        setValue(QStringLiteral("nbFixedPitchLen1"), 4.0);
        setValue(QStringLiteral("nbNumOfStitchingHoles"), 12.0);
        setValue(QStringLiteral("nbMarkingDistance1"), 7.0);
        setValue(QStringLiteral("nbMarkLen1"), 3.0);
        palette().selectPallet(palette().at(5));
        TPrompts::setScripted(true);
        TPrompts::clearScript();
    }
    ~TCupEditor() override { TPrompts::clearScript(); }

    THW_Path* byId(int id) const { return THWState::findPathByID(state().PathList().shapes(), id); }
    std::vector<THW_Path*> byIds(const std::vector<int>& ids) const
    {
        std::vector<THW_Path*> out;
        for (int id : ids)
            out.push_back(byId(id));
        return out;
    }
    int holeCount() const
    {
        return int(std::count_if(state().PathList().begin(), state().PathList().end(),
                                 [](const THW_Path* s) { return isKind(s, THW_ShapeKind::StitchHole); }));
    }
};

// The shape's outline, flattened finely.
std::vector<TPointF> outline(const THW_Path* s)
{
    TPathData d = s->Data();
    d.Flatten(0.005);
    std::vector<TPointF> out;
    for (const TPathPoint& q : d.Points())
        if (q.Kind != TPathPointKind::Close)
            out.push_back(q.Point);
    return out;
}

std::vector<TPointF> outlines(const std::vector<THW_Path*>& shapes)
{
    std::vector<TPointF> out;
    for (const THW_Path* s : shapes) {
        const std::vector<TPointF> o = outline(s);
        out.insert(out.end(), o.begin(), o.end());
    }
    return out;
}

double segDist(const TPointF& p, const TPointF& a, const TPointF& b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// The distance from p to the outlines of the shapes.
double distanceTo(const TPointF& p, const std::vector<THW_Path*>& shapes)
{
    double best = std::numeric_limits<double>::max();
    for (const THW_Path* s : shapes) {
        const std::vector<TPointF> o = outline(s);
        for (size_t i = 1; i < o.size(); ++i)
            best = std::min(best, segDist(p, o[i - 1], o[i]));
    }
    return best;
}

double lineLength(const THW_Path* s)
{
    return std::hypot(double(s->EndPt().x) - s->StartPt().x, double(s->EndPt().y) - s->StartPt().y);
}

struct TCupCase {
    const char* Name;
    TDiceCupInputs In;
    bool ShapesLeft = false;  // the drawing already holds a line far left of x = 0
};

TDiceCupInputs cup(double Dt, double Db, double h, bool top = true)
{
    TDiceCupInputs in;
    in.TopD = Dt;
    in.BottomD = Db;
    in.Height = h;
    in.StitchTopRim = top;
    return in;
}

double slantOf(const TDiceCupInputs& in)
{
    const double f = in.CompensationPercent / 100.0;
    const double a = (in.TopD + 2 * f * in.LeatherThickness) / 2, b = (in.BottomD + 2 * f * in.LeatherThickness) / 2;
    return std::sqrt(in.Height * in.Height + (a - b) * (a - b));
}

class DiceCupCases : public ::testing::TestWithParam<TCupCase> {};

TEST_P(DiceCupCases, PatternSewsTogether)
{
    const TCupCase c = GetParam();
    TCupEditor e;
    double existingRight = 0;
    if (c.ShapesLeft) {
        auto l = e.state().createPath(0);
        l->drawLinePath(TPointF(-900.0, -40.0), TPointF(-700.0, 30.0));
        e.state().PathList().add(std::move(l), 0);
        e.pushUndoSnapshot();
        existingRight = -700;
    }
    const int shapesBefore = e.state().PathList().Count();
    const int undoBefore = e.UndoPushes;
    const int snapshotsBefore = e.state().UndoHistory().UndoCount();
    const int palletBefore = e.getSelectedPalletIndex();
    e.canvas().Clicked_Points.push_back(TPointF(1.0f, 1.0f));
    e.canvas().FStickyExists = true;

    TDiceCupShapes made;
    ASSERT_TRUE(makeDiceCup(e, c.In, &made)) << TPrompts::messages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    const double Db = c.In.BottomD, slant = slantOf(c.In);

    // Bottom line and disc sew hole for hole.
    THW_Path* discLine = e.byId(made.DiscLine);
    ASSERT_TRUE(discLine);
    const int n = int(getHolesOnPaths(e.state().PathList(), {discLine}).size());
    EXPECT_GT(n, 10);
    EXPECT_EQ(made.DiscHoles, n);
    const std::vector<THW_Path*> bottomLine = e.byIds(made.BottomLine), topLine = e.byIds(made.TopLine);
    EXPECT_EQ(int(getHolesOnPaths(e.state().PathList(), bottomLine).size()), n);
    const int topHoles = int(getHolesOnPaths(e.state().PathList(), topLine).size());
    if (c.In.StitchTopRim) {
        EXPECT_GT(topHoles, 10);
    } else {
        EXPECT_LE(topHoles, 2);  // only the ends of the seams
    }
    for (THW_Path* seam : e.byIds(made.SeamLines))
        EXPECT_GE(getHolesOnPaths(e.state().PathList(), {seam}).size(), size_t(std::floor((slant - 6) / 4.0)));

    // Where two rows meet they share a hole: no two holes lie within a
    // quarter of the pitch.
    std::vector<TPointF> centres;
    for (const THW_Path* s : e.state().PathList().shapes())
        if (isKind(s, THW_ShapeKind::StitchHole))
            centres.push_back(s->StoredCenter());
    int crowded = 0;
    for (size_t i = 0; i < centres.size(); ++i)
        for (size_t j = i + 1; j < centres.size(); ++j)
            crowded += std::hypot(double(centres[i].x) - centres[j].x, double(centres[i].y) - centres[j].y) < 1.0;
    EXPECT_EQ(crowded, 0);

    // The stitching lines lie between the rims at their offsets, to a
    // hundredth of a millimetre along their whole length.
    const std::vector<THW_Path*> bottomRim = e.byIds(made.BottomRim), topRim = e.byIds(made.TopRim);
    double worst = 0;
    for (const TPointF& p : outlines(bottomLine))
        worst = std::max(worst, std::fabs(distanceTo(p, bottomRim) - c.In.OffsetLower));
    for (const TPointF& p : outlines(topLine))
        worst = std::max(worst, std::fabs(distanceTo(p, topRim) - c.In.OffsetUpper));
    EXPECT_LT(worst, 0.01);
    for (const TPointF& p : outlines(bottomLine)) {
        ASSERT_NEAR(distanceTo(p, bottomRim), c.In.OffsetLower, 0.01);
        ASSERT_NEAR(distanceTo(p, topRim), slant - c.In.OffsetLower, 0.02);
    }
    for (const TPointF& p : outlines(topLine)) {
        ASSERT_NEAR(distanceTo(p, topRim), c.In.OffsetUpper, 0.01);
        ASSERT_NEAR(distanceTo(p, bottomRim), slant - c.In.OffsetUpper, 0.02);
    }
    // Each rim rolls into its end circle.
    double bottomLen = 0, topLen = 0;
    for (const THW_Path* s : bottomRim) {
        const auto o = outline(s);
        for (size_t i = 1; i < o.size(); ++i)
            bottomLen += std::hypot(double(o[i].x) - o[i - 1].x, double(o[i].y) - o[i - 1].y);
    }
    for (const THW_Path* s : topRim) {
        const auto o = outline(s);
        for (size_t i = 1; i < o.size(); ++i)
            topLen += std::hypot(double(o[i].x) - o[i - 1].x, double(o[i].y) - o[i - 1].y);
    }
    const double f = c.In.CompensationPercent / 100.0;
    EXPECT_NEAR(bottomLen, kPi * (c.In.BottomD + 2 * f * c.In.LeatherThickness), 0.05);
    EXPECT_NEAR(topLen, kPi * (c.In.TopD + 2 * f * c.In.LeatherThickness), 0.05);

    // The panel: its outline in drawing order closes on itself.
    THW_Path* side = e.byId(made.Side);
    THW_Path* closing = e.byId(made.Closing);
    ASSERT_TRUE(side && closing);
    EXPECT_TRUE(isKind(side, THW_ShapeKind::Line));
    EXPECT_TRUE(isKind(closing, THW_ShapeKind::Line));
    EXPECT_NEAR(lineLength(side), slant, 0.01);
    EXPECT_NEAR(lineLength(closing), slant, 0.01);
    std::vector<THW_Path*> ring;
    for (THW_Path* s : e.state().PathList().shapes())
        if (std::count(made.BottomRim.begin(), made.BottomRim.end(), s->ID()) ||
            std::count(made.TopRim.begin(), made.TopRim.end(), s->ID()) || s == side)
            ring.push_back(s);
    ring.push_back(closing);
    QPolygonF poly;
    double left = 1e9, top = 1e9;
    for (const TPointF& p : outlines(ring)) {
        poly << QPointF(p.x, p.y);
        left = std::min(left, double(p.x));
        top = std::min(top, double(p.y));
    }
    EXPECT_NEAR(left, existingRight + 1.5 * Db, 0.02);
    EXPECT_NEAR(top, 0.0, 0.02);

    // The disc clears the panel by 4 mm, outside it.
    THW_Path* disc = e.byId(made.Disc);
    ASSERT_TRUE(disc);
    EXPECT_TRUE(isKind(disc, THW_ShapeKind::Ellipse));
    const TPointF centre = disc->StoredCenter();
    EXPECT_NEAR(disc->Width(), Db, 1e-4);
    EXPECT_NEAR(discLine->Width(), Db - 2 * c.In.OffsetBottomPiece, 1e-4);
    EXPECT_FALSE(poly.containsPoint(QPointF(centre.x, centre.y), Qt::OddEvenFill));
    EXPECT_GE(distanceTo(centre, ring) - Db / 2, 4.0 - 0.02);
    // Where it clears from the first place, it stays there: touching y = 0.
    if (distanceTo(TPointF(closing->EndPt().x - Db / 2 - 4, closing->EndPt().y + Db / 2), ring) - Db / 2 >= 4.0) {
        EXPECT_NEAR(centre.x, closing->EndPt().x - Db / 2 - 4, 1e-3);
    }
    EXPECT_NEAR(centre.y, closing->EndPt().y + Db / 2, 1e-3);

    // Stitch-line style for the lines, ticks and circle.
    for (int id : made.BottomLine)
        EXPECT_EQ(e.byId(id)->PalletIndex(), 3);
    for (int id : made.SeamLines)
        EXPECT_EQ(e.byId(id)->PalletIndex(), 3);
    EXPECT_EQ(discLine->PalletIndex(), 3);
    EXPECT_EQ(made.Marks.size(), 4u);
    EXPECT_EQ(disc->PalletIndex(), palletBefore);

    // Nothing of the window's settings changed; one undo step.
    EXPECT_TRUE(e.isChecked(QStringLiteral("rbFixedPitch")));
    EXPECT_FALSE(e.isChecked(QStringLiteral("rbSetNumOfHoles")));
    EXPECT_FALSE(e.isChecked(QStringLiteral("rbAutoPitchAdjust")));
    EXPECT_EQ(e.valueOf(QStringLiteral("nbNumOfStitchingHoles")), 12.0);
    EXPECT_EQ(e.valueOf(QStringLiteral("nbMarkingDistance1")), 7.0);
    EXPECT_EQ(e.getSelectedPalletIndex(), palletBefore);
    EXPECT_TRUE(e.canvas().Clicked_Points.empty());
    EXPECT_FALSE(e.canvas().FStickyExists);
    EXPECT_EQ(e.UndoPushes, undoBefore + 1);
    EXPECT_EQ(e.state().UndoHistory().UndoCount(), snapshotsBefore + 1);
    ASSERT_TRUE(runCommand(QStringLiteral("actUndo"), e));
    EXPECT_EQ(e.state().PathList().Count(), shapesBefore);
}

TDiceCupInputs sized(TDiceCupInputs in, double sd, double st, double ss)
{
    in.OffsetLower = sd;
    in.OffsetUpper = st;
    in.OffsetSideSeam = ss;
    return in;
}

INSTANTIATE_TEST_SUITE_P(
    Cups, DiceCupCases,
    ::testing::Values(TCupCase{"Defaults", cup(60, 50, 90)}, TCupCase{"Cylinder", cup(50, 50, 90)},
                      TCupCase{"NarrowTop", cup(50, 60, 90)}, TCupCase{"Tray281", cup(100, 50, 20)},
                      TCupCase{"NoTopStitching", cup(60, 50, 90, false)},
                      // Past 90 degrees, and a disc that would overlap the inner rim.
                      TCupCase{"Sector161", cup(100, 50, 50)}, TCupCase{"WideCup", cup(140, 100, 90)},
                      TCupCase{"OtherOffsets", sized(cup(60, 50, 90), 5, 4, 6)},
                      TCupCase{"LeftOfEverything", cup(60, 50, 90), true},
                      TCupCase{"TrayLeftOfEverything", cup(100, 50, 20), true}),
    [](const ::testing::TestParamInfo<TCupCase>& i) { return std::string(i.param.Name); });

struct TMeetingCase {
    const char* Name;
    TDiceCupInputs In;
    int ActiveLayer = 0;  // the cup's layer, independent unless 0; the drawing's lines are on layer 0
};

class DiceCupMeetingPoints : public ::testing::TestWithParam<TMeetingCase> {};

// Looks at the document as the cup leaves it, before its undo step rounds the
// lines to the ten-thousandth of a millimetre.
struct TCupAtUndoStep : TCupEditor {
    int Checks = 0;
    std::vector<std::pair<TPointF, TPointF>> Ends;  // each shape's, in list order

    void pushUndoSnapshot() override
    {
        ++Checks;
        expectMeetingPointsAsAddedOneByOne(state().PathList(), state().Intersections());
        Ends.clear();
        for (const THW_Path* s : state().PathList().shapes())
            Ends.push_back({s->StartPt(), s->EndPt()});
        TCupEditor::pushUndoSnapshot();
    }
};

// The cup's shapes take their meeting points in one pass: the same points in
// the same order as giving each shape its points as it comes in, after the
// meeting points the drawing already had. Each seam line starts exactly on
// the meeting point of its tick and the stitching line, as the document
// holds it.
TEST_P(DiceCupMeetingPoints, SameAsAddingTheShapesOneByOne)
{
    const TMeetingCase c = GetParam();
    TCupAtUndoStep e;
    THWState& st = e.state();
    // Lines already drawn, two of them crossing, and a circle they cut.
    auto drawn = [&](std::unique_ptr<THW_Path> s) {
        THW_Path* raw = s.get();
        st.PathList().add(std::move(s), 0);
        st.addPathIntersections(st.PathList().shapes(), st.Intersections(), raw);
    };
    auto line = [&](double x1, double y1, double x2, double y2) {
        auto l = st.createPath(0);
        l->drawLinePath(TPointF(x1, y1), TPointF(x2, y2));
        drawn(std::move(l));
    };
    line(-200, -20, -100, 60);
    line(-200, 60, -100, -20);
    auto ring = st.createPath(0);
    ring->drawEllipsePath(TPointF(-150.0, 20.0), 60.0f, 60.0f);
    drawn(std::move(ring));
    const int before = st.Intersections().Count();
    ASSERT_GE(before, 5);
    if (c.ActiveLayer != 0) {
        st.PathList().addLayer(c.ActiveLayer, QStringLiteral("Cup"), true);
        st.PathList().setIsIndependentLayer(c.ActiveLayer, true);
        st.FActiveLayer = c.ActiveLayer;
    }

    TDiceCupShapes made;
    ASSERT_TRUE(makeDiceCup(e, c.In, &made)) << TPrompts::messages().join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(e.Checks, 1);
    ASSERT_EQ(e.Ends.size(), size_t(st.PathList().Count()));
    // The cup's own lines meet: rims and sides at the corners, ticks and
    // seams on the stitching lines.
    EXPECT_GT(st.Intersections().Count(), before + 16);

    std::vector<const THW_Path*> lines;
    for (THW_Path* s : e.byIds(made.BottomLine))
        lines.push_back(s);
    for (THW_Path* s : e.byIds(made.TopLine))
        lines.push_back(s);
    const std::vector<THW_Path*> marks = e.byIds(made.Marks);
    ASSERT_EQ(marks.size(), 4u);
    auto onTickMeeting = [&](const TPointF& p) {
        for (const TIntersection* it : st.Intersections()) {
            const bool tick = std::count(marks.begin(), marks.end(), it->Path1()) ||
                              std::count(marks.begin(), marks.end(), it->Path2());
            const bool onLine = std::count(lines.begin(), lines.end(), it->Path1()) ||
                                std::count(lines.begin(), lines.end(), it->Path2());
            if (tick && onLine && it->Point().exactlyEquals(p))
                return true;
        }
        return false;
    };
    ASSERT_EQ(made.SeamLines.size(), 2u);
    for (THW_Path* seam : e.byIds(made.SeamLines)) {
        const auto at = std::find(st.PathList().begin(), st.PathList().end(), seam);
        ASSERT_NE(at, st.PathList().end());
        const auto& [from, to] = e.Ends[size_t(at - st.PathList().begin())];
        EXPECT_TRUE(onTickMeeting(from)) << seam->ID();
        EXPECT_TRUE(onTickMeeting(to)) << seam->ID();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cups, DiceCupMeetingPoints,
    ::testing::Values(TMeetingCase{"Defaults", cup(60, 50, 90)}, TMeetingCase{"Cylinder", cup(50, 50, 90)},
                      TMeetingCase{"NarrowTop", cup(50, 60, 90)}, TMeetingCase{"Tray281", cup(100, 50, 20)},
                      TMeetingCase{"NoTopStitching", cup(60, 50, 90, false)},
                      TMeetingCase{"OtherOffsets", sized(cup(60, 50, 90), 5, 4, 6)},
                      TMeetingCase{"BigCup", cup(600, 500, 900)},
                      TMeetingCase{"OnAnotherLayer", cup(100, 50, 50), 1}),
    [](const ::testing::TestParamInfo<TMeetingCase>& i) { return std::string(i.param.Name); });

// A cylinder unrolls into the rectangle h x pi Db' with its second side
// along y = 0.
TEST(DiceCup, CylinderIsARectangle)
{
    TCupEditor e;
    TDiceCupShapes made;
    ASSERT_TRUE(makeDiceCup(e, cup(50, 50, 90), &made));
    EXPECT_TRUE(made.IsRectangle);
    const double L = kPi * (50 + 2 * 0.58 * 2);
    EXPECT_NEAR(L, 164.37, 0.005);
    THW_Path* closing = e.byId(made.Closing);
    EXPECT_NEAR(closing->StartPt().x, 75 + 90, 1e-3);
    EXPECT_NEAR(closing->EndPt().x, 75, 1e-3);
    EXPECT_EQ(closing->StartPt().y, 0.0f);
    EXPECT_EQ(closing->EndPt().y, 0.0f);
    THW_Path* side = e.byId(made.Side);
    EXPECT_NEAR(side->StartPt().y, L, 1e-3);
    EXPECT_NEAR(side->EndPt().y, L, 1e-3);
    // The bottom rim is the edge at x = 0 (75 in the drawing), the top at x = h.
    for (THW_Path* s : e.byIds(made.BottomRim))
        EXPECT_NEAR(s->StartPt().x, 75, 1e-3);
    for (THW_Path* s : e.byIds(made.TopRim))
        EXPECT_NEAR(s->StartPt().x, 165, 1e-3);
}

// The same shapes and holes whatever the view's zoom.
TEST(DiceCup, SameResultAtEveryZoom)
{
    auto snapshot = [](float scale) {
        TCupEditor e;
        e.canvas().View.FScale = TPointF(scale, scale);
        e.canvas().View.FOffset = TPointF(37.0f, -12.0f);
        EXPECT_TRUE(makeDiceCup(e, cup(60, 50, 90)));
        std::vector<std::pair<QString, std::vector<float>>> out;
        for (const THW_Path* s : e.state().PathList().shapes())
            out.push_back({s->kindText(), {s->StartPt().x, s->StartPt().y, s->EndPt().x, s->EndPt().y}});
        return out;
    };
    const auto a = snapshot(0.5f), b = snapshot(20.0f);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
}

struct TRefusedCase {
    const char* Name;
    TDiceCupInputs In;
    const char* Message;  // the start of the text shown
};

TDiceCupInputs withFactor(TDiceCupInputs in, double f)
{
    in.CompensationPercent = f;
    return in;
}

TDiceCupInputs withDisc(TDiceCupInputs in, double sb)
{
    in.OffsetBottomPiece = sb;
    return in;
}

class DiceCupRefusals : public ::testing::TestWithParam<TRefusedCase> {};

// Refused sizes: the message, and the drawing, its ids and its undo
// history as they were.
TEST_P(DiceCupRefusals, ShowsWhyAndAddsNothing)
{
    const TRefusedCase c = GetParam();
    TCupEditor e;
    auto l = e.state().createPath(0);
    l->drawLinePath(TPointF(0.0, 0.0), TPointF(10.0, 0.0));
    e.state().PathList().add(std::move(l), 0);
    const int lastID = e.state().FLastID;
    const int pushes = e.UndoPushes;
    EXPECT_FALSE(makeDiceCup(e, c.In));
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(TPrompts::messages().front().startsWith(QString::fromUtf8(c.Message)))
        << TPrompts::messages().front().toStdString();
    EXPECT_EQ(e.state().PathList().Count(), 1);
    EXPECT_EQ(e.state().Intersections().Count(), 0);
    EXPECT_EQ(e.state().FLastID, lastID);
    EXPECT_EQ(e.UndoPushes, pushes);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DiceCupRefusals,
    ::testing::Values(
        // At -2000 % and t 2, Dt' and Db' are far below 0.
        TRefusedCase{"NegativeFactor", withFactor(cup(60, 50, 90), -2000),
                     "TopDiameter, BottomDiameter, Height は正の値を指定してください。"},
        TRefusedCase{"NegativeFactorCylinder", withFactor(cup(50, 50, 90), -2000),
                     "TopDiameter, BottomDiameter, Height は正の値を指定してください。"},
        // Corrected diameters that meet although the given ones differ.
        TRefusedCase{"DiscWithoutRoom", withDisc(cup(60, 6, 90), 3), "The bottom's stitching line leaves no room"},
        TRefusedCase{"SideWithoutRoom", sized(cup(60, 50, 90), 50, 45, 2.5),
                     "The side panel's stitching lines leave no room"},
        TRefusedCase{"CylinderWithoutRoom", sized(cup(50, 50, 20), 10, 10, 2.5),
                     "The side panel's stitching lines leave no room"},
        // Found once the panel and its stitching lines are in the drawing.
        TRefusedCase{"SeamOffsetLongerThanALine", sized(cup(60, 50, 90), 3, 3, 500),
                     "The side seam's offset (ss) is longer than a stitching line."}),
    [](const ::testing::TestParamInfo<TRefusedCase>& i) { return std::string(i.param.Name); });

// A fault after the panel, lines and disc were added (no pitch to prick
// with) takes every one of them out again, and an existing hole keeps its
// links.
TEST(DiceCup, FaultPartWayPutsTheDocumentBack)
{
    TCupEditor e;
    e.setValue(QStringLiteral("nbFixedPitchLen1"), 0.0);
    auto h = e.state().createPath(36);
    h->createStichPath(TPointF(-50.0, -50.0), false, &e.iron, 0, 0);
    h->setKind(THW_ShapeKind::StitchHole);
    h->setNextStitchID(-1);
    h->setPrevStitchID(-1);
    THW_Path* hole = h.get();
    e.state().PathList().add(std::move(h), 0);
    e.canvas().FLastStitchID = hole->ID();
    const int lastID = e.state().FLastID;
    EXPECT_FALSE(makeDiceCup(e, cup(60, 50, 90)));
    EXPECT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(e.state().PathList().Count(), 1);
    EXPECT_EQ(e.state().Intersections().Count(), 0);
    EXPECT_EQ(e.state().FLastID, lastID);
    EXPECT_EQ(hole->NextStitchID(), -1);
    EXPECT_EQ(e.canvas().FLastStitchID, hole->ID());
    EXPECT_EQ(e.UndoPushes, 0);
    EXPECT_TRUE(e.canvas().Clicked_Points.empty());
}

}  // namespace
