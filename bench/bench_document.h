#pragma once
// A large drawing for the benchmarks: 2,000 outlines on a 1 m square (500
// lines, 500 Bezier curves, 500 arcs and 500 circles, placed at random with a
// fixed seed so that many cross) and 20,000 stitching holes along them (ten
// per outline). Every benchmark that needs "a big document" builds this one,
// so their figures compare.
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/pricking_iron.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

struct TBenchDocument {
    // The iron the holes refer to (declared first: it outlives the holes).
    std::unique_ptr<TPrickingIron> iron = std::make_unique<TPrickingIron>();
    // The window state holding the document; shapes are on layer 0.
    std::unique_ptr<THWState> state = std::make_unique<THWState>();
    // The outlines in document order: lines, then curves, arcs and circles
    // interleaved (index % 4 gives the kind in that order).
    std::vector<THW_Path*> outlines;
    std::vector<THW_Path*> holes;

    TShapeList& doc() { return state->PathList(); }
};

namespace bench_detail {

// Uniform in [lo, hi) from the raw generator output, so that the document is
// the same with every standard library.
inline float uniform(std::mt19937& rng, float lo, float hi)
{
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(rng()) / 4294967296.0);
}

inline TPointF pointAt(const TPointF& c, double r, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    return TPointF(c.x + r * std::cos(a), c.y + r * std::sin(a));
}

}  // namespace bench_detail

// Builds the document. `perKind` outlines of each of the four kinds and
// `holesPerOutline` stitching holes along each, spread over a square sheet of
// `side` mm.
inline std::unique_ptr<TBenchDocument> buildBenchDocument(int perKind = 500, int holesPerOutline = 10,
                                                          uint32_t seed = 20240611u, float side = 1000.0f)
{
    using bench_detail::pointAt;
    using bench_detail::uniform;
    auto bd = std::make_unique<TBenchDocument>();
    THWState& s = *bd->state;
    std::mt19937 rng(seed);

    for (int i = 0; i < 4 * perKind; ++i) {
        auto p = s.createPath(0);
        // One draw after the other: the order of a call's arguments differs
        // between compilers, and every build must place the same drawing.
        const float cy = uniform(rng, 0.0f, side);
        const float cx = uniform(rng, 0.0f, side);
        const TPointF c(cx, cy);
        switch (i % 4) {
        case 0: {
            const float len = uniform(rng, 20.0f, 200.0f);
            const float dir = uniform(rng, 0.0f, 360.0f);
            p->drawLinePath(c, pointAt(c, len, dir));
            break;
        }
        case 1: {
            const float span = uniform(rng, 20.0f, 150.0f);
            const float dir = uniform(rng, 0.0f, 360.0f);
            const TPointF e = pointAt(c, span, dir);
            const TPointF c1 = pointAt(c, span * 0.5, dir + uniform(rng, -80.0f, 80.0f));
            const TPointF c2 = pointAt(e, span * 0.5, dir + 180.0 + uniform(rng, -80.0f, 80.0f));
            p->drawBezierPath(c, c1, c2, e);
            break;
        }
        case 2: {
            const float r = uniform(rng, 10.0f, 80.0f);
            const float start = uniform(rng, 0.0f, 360.0f);
            const float size = uniform(rng, 30.0f, 300.0f);
            const float sweep = size * (rng() % 2 ? 1.0f : -1.0f);
            p->drawArcPath(c, TPointF(r, r), pointAt(c, r, start), pointAt(c, r, start + sweep), sweep);
            break;
        }
        default: {
            const float d = uniform(rng, 10.0f, 150.0f);
            p->drawEllipsePath(c, d, d);
            break;
        }
        }
        THW_Path* outline = p.get();
        s.PathList().add(std::move(p), 0);
        bd->outlines.push_back(outline);

        // Holes on the outline's own points, evenly spread along its point list.
        const auto& pts = outline->Data().Points();
        const int n = static_cast<int>(pts.size());
        for (int k = 0; k < holesPerOutline && n > 1; ++k) {
            const int at = 1 + static_cast<int>((static_cast<long long>(n - 1) * k) / holesPerOutline);
            const TPointF here = pts[static_cast<size_t>(at)].Point;
            const TPointF before = pts[static_cast<size_t>(at - 1)].Point;
            const float rotation = static_cast<float>(
                std::atan2(double(here.y) - before.y, double(here.x) - before.x) * 180.0 / M_PI);
            auto h = s.createPath(36);
            h->createStichPath(here, false, bd->iron.get(), rotation, 0.0f);
            bd->holes.push_back(h.get());
            s.PathList().add(std::move(h), 0);
        }
    }
    return bd;
}

// Moves one outline by `d` through its own builder (as the move command does).
inline void moveOutlineBy(THW_Path* p, const TPointF& d)
{
    const THW_ShapeKind kind = p->kind();
    if (kind == THW_ShapeKind::Line) {
        p->drawLinePath(p->StartPt() + d, p->EndPt() + d);
    } else if (kind == THW_ShapeKind::Bezier) {
        p->drawBezierPath(p->StartPt() + d, p->BezierCp1() + d, p->BezierCp2() + d, p->EndPt() + d);
    } else if (kind == THW_ShapeKind::Arc) {
        p->drawArcPath(p->StoredCenter() + d, TPointF(p->Width(), p->Height()), p->StartPt() + d, p->EndPt() + d,
                       p->SweepAngle());
    } else if (kind == THW_ShapeKind::Ellipse) {
        p->drawEllipsePath(p->StoredCenter() + d, p->Width(), p->Height());
    }
}

// Takes the shapes after the first `count` out of the document, with their
// meeting points, so that the next iteration starts from the same document.
inline void dropShapesAfter(THWState& st, int count)
{
    std::vector<const THW_Path*> gone;
    for (int i = count; i < st.PathList().Count(); ++i)
        gone.push_back(st.PathList()[i]);
    st.Intersections().removeOf(gone);
    while (st.PathList().Count() > count)
        st.PathList().takeAt(st.PathList().Count() - 1);
}

// Moves the bench document's shapes, in order, onto layer 0 of `st` (an
// editor's state). The returned iron is the one the holes refer to: keep it
// alive as long as they are.
inline std::unique_ptr<TPrickingIron> moveBenchDocumentInto(THWState& st)
{
    auto bd = buildBenchDocument();
    std::vector<std::unique_ptr<THW_Path>> moved;
    while (bd->doc().Count() > 0)
        moved.push_back(bd->doc().takeAt(bd->doc().Count() - 1));
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        st.PathList().add(std::move(*it), 0);
    bd->state.reset();
    return std::move(bd->iron);
}
