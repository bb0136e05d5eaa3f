// The stitch line a few millimetres inside (or outside) a pattern's edge:
// the offset tool's copy measured from the document (every point at the
// distance, the copy closed), Auto Pitch round the copy (every stitch the
// pitch), and what the tool says when a copy cannot be made.
#include "editing/offset_boundary.h"

#include "ui/prompts.h"
#include "canvas/path_convert.h"
#include "model/auto_pricking.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/offset_curves.h"
#include "model/offset_shapes.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "support/test_editor.h"
#include "test_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kD = 3.0;

struct StitchDoc {
    TTestEditor e;
    std::vector<THW_Path*> sources;

    explicit StitchDoc(double d = kD)
    {
        e.Values.insert(QStringLiteral("nbOffsetDist1"), d);
        e.canvas().View.FScale = Pt(10.0f, 10.0f);
        e.canvas().View.FOffset = Pt(0.0f, 0.0f);
        e.canvas().FIsOffsetMode = true;
        TPrompts::setScripted(true);
        TPrompts::clearScript();
    }
    ~StitchDoc() { TPrompts::clearScript(); }
    TShapeList& doc() { return e.state().PathList(); }
    THW_Path* add(std::unique_ptr<THW_Path> p)
    {
        p->setSelected(true);
        THW_Path* raw = p.get();
        doc().add(std::move(p), 0);
        sources.push_back(raw);
        return raw;
    }
    void line(TPointF a, TPointF b)
    {
        auto p = e.state().createPath(0);
        p->drawLinePath(a, b);
        add(std::move(p));
    }
    void polygon(const std::vector<TPointF>& corners)
    {
        for (size_t i = 0; i < corners.size(); ++i)
            line(corners[i], corners[(i + 1) % corners.size()]);
    }
    void arc(TPointF c, float r, TPointF from, TPointF to, float sweep)
    {
        auto p = e.state().createPath(0);
        p->drawArcPath(c, Pt(r, r), from, to, sweep);
        add(std::move(p));
    }
    void bezier(TPointF a, TPointF b, TPointF c, TPointF d)
    {
        auto p = e.state().createPath(0);
        p->drawBezierPath(a, b, c, d);
        add(std::move(p));
    }
    void ellipse(TPointF c, float w, float h)
    {
        auto p = e.state().createPath(0);
        p->drawEllipsePath(c, w, h);
        add(std::move(p));
    }
    // The offset tool's click with the mouse over m: the shapes it made.
    std::vector<THW_Path*> offsetTowards(TPointF m)
    {
        rebuildIntersections(doc(), e.state().Intersections());
        e.canvas().FLastMousePos = e.canvas().View.realToScreenPt(m);
        const size_t before = doc().shapes().size();
        offsetSelectedShapes(e);
        return std::vector<THW_Path*>(doc().shapes().begin() + before, doc().shapes().end());
    }
};

// ---- the outlines ---------------------------------------------------------------------------

void roundedRectangle(StitchDoc& d)
{
    // 95 x 65 from (10, 10), corners rounded at 5 mm.
    d.line(Pt(15, 10), Pt(100, 10));
    d.arc(Pt(100, 15), 5, Pt(100, 10), Pt(105, 15), 90);
    d.line(Pt(105, 15), Pt(105, 70));
    d.arc(Pt(100, 70), 5, Pt(105, 70), Pt(100, 75), 90);
    d.line(Pt(100, 75), Pt(15, 75));
    d.arc(Pt(15, 70), 5, Pt(15, 75), Pt(10, 70), 90);
    d.line(Pt(10, 70), Pt(10, 15));
    d.arc(Pt(15, 15), 5, Pt(10, 15), Pt(15, 10), 90);
}

void sharpRectangle(StitchDoc& d)
{
    d.polygon({Pt(10, 10), Pt(105, 10), Pt(105, 75), Pt(10, 75)});
}

void triangle(StitchDoc& d)
{
    d.polygon({Pt(20, 80), Pt(60, 20), Pt(100, 80)});
}

// A point of 8 degrees: 100 mm long, 2 tan(4°) x 100 wide at its base.
void thinTriangle(StitchDoc& d)
{
    const double h = 100.0 * std::tan(4.0 * kPi / 180.0);
    d.polygon({Pt(20, 50), Pt(120, 50 - h), Pt(120, 50 + h)});
}

void star(StitchDoc& d)
{
    std::vector<TPointF> c;
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5, r = i % 2 == 0 ? 40.0 : 16.0;
        c.push_back(Pt(60 + r * std::cos(a), 60 + r * std::sin(a)));
    }
    d.polygon(c);
}

void dShape(StitchDoc& d)
{
    d.line(Pt(20, 20), Pt(20, 80));
    d.arc(Pt(20, 50), 30, Pt(20, 80), Pt(20, 20), -180);
}

// A flap: three lines and the curve (100,40)(90,5)(30,5)(20,40).
void bezierFlap(StitchDoc& d)
{
    d.line(Pt(20, 40), Pt(20, 80));
    d.line(Pt(20, 80), Pt(100, 80));
    d.line(Pt(100, 80), Pt(100, 40));
    d.bezier(Pt(100, 40), Pt(90, 5), Pt(30, 5), Pt(20, 40));
}

void ellipse(StitchDoc& d)
{
    d.ellipse(Pt(60, 50), 80, 50);
}

struct Outline {
    const char* name;
    std::function<void(StitchDoc&)> draw;
    TPointF inside, outside;
};

const std::vector<Outline>& outlines()
{
    static const std::vector<Outline> all = {
        {"rectangle with R5 corners", roundedRectangle, {50, 40}, {0, 0}},
        {"sharp rectangle", sharpRectangle, {50, 40}, {0, 0}},
        {"triangle", triangle, {60, 60}, {0, 0}},
        {"thin triangle", thinTriangle, {90, 50}, {0, 0}},
        {"5-point star", star, {60, 60}, {0, 0}},
        {"D shape", dShape, {30, 50}, {0, 0}},
        {"Bezier flap", bezierFlap, {60, 60}, {0, 0}},
        {"ellipse", ellipse, {60, 50}, {0, 0}},
    };
    return all;
}

// ---- measuring ------------------------------------------------------------------------------

// The exact distance from q to the source outline.
double distanceToOutline(const TVec2& q, const std::vector<THW_Path*>& sources)
{
    double best = std::numeric_limits<double>::infinity();
    for (const THW_Path* s : sources) {
        TPieceCurve c;
        if (!TPieceCurve::ofShape(*s, c))
            continue;
        best = std::min(best, (q - c.point(c.nearestParameter(q, 0.0, 1.0))).length());
    }
    return best;
}

// The distance from q to the straight line through a source line.
double distanceToLine(const TVec2& q, const THW_Path& line)
{
    const TVec2 a(line.StartPt()), b(line.EndPt());
    return std::fabs((b - a).cross(q - a)) / (b - a).length();
}

// Points of a shape as the document holds it: its own curve sampled, and the
// flattened outline that pricking and printing use.
std::vector<TVec2> samplesOf(const THW_Path& s)
{
    std::vector<TVec2> out;
    TPieceCurve c;
    if (TPieceCurve::ofShape(s, c))
        for (int i = 0; i <= 40; ++i)
            out.push_back(c.point(i / 40.0));
    for (const TRectF& seg : s.getIntervals(false))
        out.push_back(TVec2(seg.TopLeft()));
    return out;
}

// Every sampled point of the copy lies the distance from the outline. A
// line's copy may run on past its line's end to meet the next line's copy
// (a sharp corner stays sharp): there it lies the distance from its own
// line's straight continuation, and never nearer the outline.
::testing::AssertionResult everyPointAtTheDistance(const std::vector<THW_Path*>& copies,
                                                  const std::vector<THW_Path*>& sources, double d)
{
    for (const THW_Path* c : copies) {
        const THW_Path* ownLine = nullptr;
        if (c->kind() == THW_ShapeKind::Line)
            for (const THW_Path* s : sources)
                if (s->kind() == THW_ShapeKind::Line &&
                    std::fabs(distanceToLine(TVec2(c->StartPt()), *s) - d) <= 0.01 &&
                    std::fabs(distanceToLine(TVec2(c->EndPt()), *s) - d) <= 0.01)
                    ownLine = s;
        if (c->kind() == THW_ShapeKind::Line && !ownLine)
            return ::testing::AssertionFailure() << "a line of the copy runs along no line of the outline";
        for (const TVec2& q : samplesOf(*c)) {
            const double toOutline = distanceToOutline(q, sources);
            const double dist = ownLine ? distanceToLine(q, *ownLine) : toOutline;
            if (std::fabs(dist - d) > 0.01 || toOutline < d - 0.01)
                return ::testing::AssertionFailure() << c->kindText().toStdString() << " point " << q.x << ", "
                                                     << q.y << " lies " << toOutline << " from the outline";
        }
    }
    return ::testing::AssertionSuccess();
}

struct Pricked {
    TPrickResult result;
    std::vector<THW_Path*> holes;
};

// Auto Pitch round the closed loop the first copy belongs to, as the stitch
// tool pricks it, at 4 mm.
Pricked prickAutoPitch(StitchDoc& d, THW_Path* on)
{
    Pricked p;
    std::vector<THW_Path*> chain =
        on->kind() == THW_ShapeKind::Ellipse ? std::vector<THW_Path*>{on} : getClosedLoopOf(d.doc().shapes(), on, &d.doc());
    if (chain.empty())
        return p;
    TPrickingIron iron;
    iron.setBladeType(QStringLiteral("D"));
    int last = -1;
    THoleMaker maker;
    maker.State = &d.e.state();
    maker.Iron = &iron;
    maker.LastStitchID = &last;
    TPrickSettings s;
    s.Mode = TPitchMode::Auto;
    s.FixedPitch = 4.0f;
    TPointF start = on->StartPt();
    if (on->kind() == THW_ShapeKind::Ellipse) {
        TPointF second;
        on->getFirstTwoPoints(start, second);
    }
    p.result = autoPrickChain(maker, chain, start, s);
    for (THW_Path* h : d.doc().shapes())
        if (h->kind() == THW_ShapeKind::StitchHole)
            p.holes.push_back(h);
    return p;
}

double gap(const THW_Path* a, const THW_Path* b)
{
    return std::hypot(double(a->StoredCenter().x) - b->StoredCenter().x,
                      double(a->StoredCenter().y) - b->StoredCenter().y);
}

// ---- the table ------------------------------------------------------------------------------

TEST(StitchLineOffset, EveryOutlineInAndOutAtThreeMillimetresIsAtTheDistanceClosedAndPrickedEvenly)
{
    for (const Outline& o : outlines())
        for (bool inwards : {true, false}) {
            SCOPED_TRACE(testing::Message() << o.name << (inwards ? ", inwards" : ", outwards"));
            StitchDoc d;
            o.draw(d);
            const std::vector<THW_Path*> sources = d.sources;
            const std::vector<THW_Path*> copies = d.offsetTowards(inwards ? o.inside : o.outside);
            ASSERT_FALSE(copies.empty());
            EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join(' ').toStdString();
            // Every point at the distance...
            EXPECT_TRUE(everyPointAtTheDistance(copies, sources, kD));
            // ...the copy closed, all of it in one loop...
            THW_Path* first = copies.front();
            if (copies.size() > 1) {
                const std::vector<TClosedOutline> closed = closedOutlinesAmong(copies);
                ASSERT_EQ(closed.size(), 1u);
                EXPECT_EQ(closed[0].Shapes.size(), copies.size());
                EXPECT_EQ(getClosedLoopOf(d.doc().shapes(), first, &d.doc()).size(), copies.size());
            } else {
                EXPECT_EQ(first->kind(), THW_ShapeKind::Ellipse);
            }
            // ...and Auto Pitch spreads the holes evenly round it.
            const Pricked p = prickAutoPitch(d, first);
            ASSERT_GT(p.holes.size(), 20u);
            EXPECT_EQ(int(p.holes.size()), p.result.Placed);
            const double pitch = p.result.Pitch;
            EXPECT_NEAR(pitch, 4.0, 0.25);
            // Every hole on the copy (and so at the distance from the edge).
            for (const THW_Path* h : p.holes)
                EXPECT_LE(distanceToOutline(TVec2(h->StoredCenter()), copies), 0.01);
            // Holes left out at a needle-sharp point (the thin triangle's
            // inner copy) are told; every other stitch is the pitch.
            int longStitches = 0;
            for (size_t i = 0; i < p.holes.size(); ++i) {
                const double g = gap(p.holes[i], p.holes[(i + 1) % p.holes.size()]);
                if (p.result.LeftOut > 0 && g > 1.5 * pitch) {
                    ++longStitches;
                    continue;
                }
                EXPECT_NEAR(g, pitch, 0.01) << "stitch " << i << " of " << p.holes.size();
            }
            EXPECT_LE(longStitches, p.result.LeftOut > 0 ? 1 : 0);
            // One closed row.
            for (size_t i = 0; i < p.holes.size(); ++i)
                EXPECT_EQ(p.holes[i]->NextStitchID(), p.holes[(i + 1) % p.holes.size()]->ID()) << i;
        }
}

// ---- a curved edge's copy -------------------------------------------------------------------

TEST(StitchLineOffset, ACurvedEdgesCopyLiesAtTheDistanceEverywhereBothWays)
{
    struct Case {
        const char* name;
        std::function<void(StitchDoc&)> draw;
        TPointF inside, outside;
    };
    const Case cases[] = {
        // One cubic copy of this curve came 2.456 mm near it.
        {"the flap's curve", [](StitchDoc& d) { d.bezier(Pt(100, 40), Pt(90, 5), Pt(30, 5), Pt(20, 40)); },
         Pt(60, 30), Pt(60, 0)},
        {"an ellipse", [](StitchDoc& d) { d.ellipse(Pt(60, 50), 80, 50); }, Pt(60, 50), Pt(0, 0)},
        {"an elliptical arc", [](StitchDoc& d) { d.arc(Pt(60, 50), 30, Pt(90, 50), Pt(60, 80), 90); },
         Pt(62, 52), Pt(100, 100)},
    };
    for (const Case& c : cases)
        for (bool inwards : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (inwards ? ", inwards" : ", outwards"));
            StitchDoc d;
            c.draw(d);
            if (std::string(c.name) == "an elliptical arc") {
                // Radii 30 and 18.
                THW_Path* a = d.sources.front();
                a->drawArcPath(Pt(60, 50), Pt(30, 18), Pt(90, 50), Pt(60, 68), 90);
            }
            const std::vector<THW_Path*> copies = d.offsetTowards(inwards ? c.inside : c.outside);
            ASSERT_FALSE(copies.empty());
            EXPECT_TRUE(everyPointAtTheDistance(copies, d.sources, kD));
            // Cubics meeting end on end, on the mouse's side.
            for (size_t i = 0; i < copies.size(); ++i) {
                EXPECT_EQ(copies[i]->kind(), THW_ShapeKind::Bezier);
                if (i > 0) {
                    EXPECT_TRUE(copies[i]->StartPt().exactlyEquals(copies[i - 1]->EndPt()));
                }
            }
        }
}

// Pieces of an outline whose ends were left a hair's breadth apart (within
// the 0.1 mm that joins them) still get their copy, closed.
TEST(StitchLineOffset, AnOutlineWhosePiecesEndAHairsBreadthApartStillGetsItsCopy)
{
    StitchDoc d;
    d.line(Pt(20, 40.05f), Pt(20, 80));
    d.line(Pt(20, 80), Pt(100, 80));
    d.line(Pt(100, 80), Pt(100, 40));
    d.bezier(Pt(100, 40), Pt(90, 5), Pt(30, 5), Pt(20, 40));
    const std::vector<THW_Path*> copies = d.offsetTowards(Pt(60, 60));
    ASSERT_FALSE(copies.empty());
    EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join(' ').toStdString();
    ASSERT_EQ(closedOutlinesAmong(copies).size(), 1u);
    EXPECT_EQ(closedOutlinesAmong(copies)[0].Shapes.size(), copies.size());
    for (const THW_Path* c : copies)
        for (const TVec2& q : samplesOf(*c))
            EXPECT_NEAR(distanceToOutline(q, d.sources), kD, 0.06);
}

} // namespace
