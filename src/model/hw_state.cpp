#include "model/hw_state.h"

#include "model/geometry.h"
#include "model/segment_distance.h"
#include "model/hw_path.h"
#include "model/path_data.h"
#include "model/shape_kind.h"
#include "model/place_shape.h"
#include "model/undo_history.h"

#include <algorithm>
#include <cmath>

THWState::THWState(TTranslateFunc translate, const QString& langId)
    : FTranslate(std::move(translate)), FPathList(std::make_unique<TShapeList>(FTranslate, langId)),
      FUndoHistory(std::make_unique<TUndoHistory>(*this))
{
    // The window's document starts with its first print page.
    FPathList->clearPrintPagesInfo();
}

THWState::~THWState()
{
    FUndoHistory.reset();
    FStitchIntersections.clear();
    FIntersections.clear();
}

void THWState::repaint() const
{
    if (FOnRepaint)
        FOnRepaint();
}

// ---- shape ids ---------------------------------------------------------------------

int THWState::getNewID()
{
    return ++FLastID;
}

void THWState::updateLastId()
{
    int last = 0;
    for (const THW_Path* p : FPathList->shapes())
        last = std::max({last, p->ID(), p->GroupID()});
    FLastID = last;
}

// ---- model services -------------------------------------------------------------------

THW_Path* THWState::findPathByID(const std::vector<THW_Path*>& paths, int id)
{
    for (THW_Path* p : paths)
        if (p && p->ID() == id)
            return p;
    return nullptr;
}

void THWState::roundLinePoints(THW_Path* path)
{
    if (!path || path->kind() != THW_ShapeKind::Line)
        return;
    const TPointF st = roundPointTo4Decimals(path->StartPt());
    const TPointF ep = roundPointTo4Decimals(path->EndPt());
    const TPointF ct = roundPointTo4Decimals(path->GetCenter());
    // A line already rounded and drawn from its ends is left as it is (every
    // undo snapshot passes here for every line).
    const TPathData& d = path->Data();
    if (st.exactlyEquals(path->StartPt()) && ep.exactlyEquals(path->EndPt()) &&
        ct.exactlyEquals(path->StoredCenter()) && d.Count() == 2 &&
        d.Point(0).Kind == TPathPointKind::MoveTo && d.Point(0).Point.exactlyEquals(st) &&
        d.Point(1).Kind == TPathPointKind::LineTo && d.Point(1).Point.exactlyEquals(ep))
        return;
    path->setCenter(ct);
    path->setStartPt(st);
    path->setEndPt(ep);
    path->drawLinePath(st, ep);
}

void TPathsBoundary::widen(const TPointF& p)
{
    if (!FStarted) {
        FMinX = FMaxX = p.x;
        FMinY = FMaxY = p.y;
        FStarted = true;
        return;
    }
    FMinX = std::min(FMinX, double(p.x));
    FMinY = std::min(FMinY, double(p.y));
    FMaxX = std::max(FMaxX, double(p.x));
    FMaxY = std::max(FMaxY, double(p.y));
}

void TPathsBoundary::add(THW_Path& p)
{
    // The shape's control points (getControlPoints(false, false, false)),
    // in their order, read in place where they are the shape's own values.
    switch (p.kind()) {
    case THW_ShapeKind::Line: {
        // A line's box is its control points only.
        TPointF line[5];
        p.lineControlPoints(line);
        for (const TPointF& q : line)
            widen(q);
        return;
    }
    case THW_ShapeKind::Bezier:
        widen(p.StartPt());
        widen(p.EndPt());
        break;
    case THW_ShapeKind::Dot:
    case THW_ShapeKind::StitchHole:
        widen(p.StoredCenter());
        break;
    case THW_ShapeKind::Ellipse:
    case THW_ShapeKind::Arc: {
        const TPointFArray cps = p.getControlPoints(false, false, false);
        if (cps.empty())
            return;
        for (const TPointF& q : cps)
            widen(q);
        break;
    }
    default: {
        const TRectF b = p.getBoundary(false);
        widen(TPointF(b.Left, b.Top));
        widen(TPointF(b.Right, b.Top));
        widen(TPointF(b.Right, b.Bottom));
        widen(TPointF(b.Left, b.Bottom));
        break;
    }
    }
    for (const TPathPoint& q : p.Data().Points())
        if (q.Kind == TPathPointKind::LineTo || q.Kind == TPathPointKind::CurveTo)
            widen(q.Point);
}

TRectF TPathsBoundary::box() const
{
    if (!FStarted)
        return TRectF(0, 0, 0, 0);
    return TRectF(TPointF(FMinX, FMinY), TPointF(FMaxX, FMaxY));
}

TRectF THWState::calcBoundaryOfPaths(const std::vector<THW_Path*>& paths)
{
    TPathsBoundary box;
    for (THW_Path* p : paths)
        if (p)
            box.add(*p);
    return box.box();
}

TPointF THWState::calcCenterOfPaths(const std::vector<THW_Path*>& paths)
{
    const TRectF r = calcBoundaryOfPaths(paths);
    return (r.TopLeft() + r.BottomRight()) / 2.0;
}

TPointF THWState::calcDirectionAndAngle(const TPointF& p1, const TPointF& p2, float& angle)
{
    const double dx = double(p2.x) - p1.x;
    const double dy = double(p2.y) - p1.y;
    if (dx != 0.0) {
        const double theta = std::atan2(dy, dx);
        angle = static_cast<float>((theta - M_PI / 2.0) * 57.29577951308232);
        return TPointF(std::cos(theta), std::sin(theta));
    }
    if (dy >= 0.0) {
        angle = 0.0f;
        return TPointF(0.0f, 1.0f);
    }
    angle = 180.0f;
    return TPointF(0.0f, -1.0f);
}

void THWState::calcCrossPointOfLines(const TPointF& pt1, const TPointF& dir1, const TPointF& dir2, const TPointF& pt2,
                                     TPointF& crossPt)
{
    for (const double k : {1000.0, 10000.0, 100000.0}) {
        const TPointF a1(pt1.x + dir1.x * k, pt1.y + dir1.y * k);
        const TPointF a2(pt1.x - dir1.x * k, pt1.y - dir1.y * k);
        const TPointF b1(pt2.x + dir2.x * k, pt2.y + dir2.y * k);
        const TPointF b2(pt2.x - dir2.x * k, pt2.y - dir2.y * k);
        if (calcSegmentCrossPoint(a1, a2, b1, b2, crossPt))
            return;
    }
}

bool THWState::findLineSegmentAt(const std::vector<THW_Path*>& paths, const TPointF& point, TPointF& direction,
                                 THW_Path*& path)
{
    THW_Path* hitPath = nullptr;
    TPointF hitStart, hitEnd;
    for (THW_Path* p : paths) {
        if (!p)
            continue;
        TPointF prev(0.0f, 0.0f);
        for (const TPathPoint& q : p->Data().Points()) {
            if (q.Kind == TPathPointKind::MoveTo) {
                prev = q.Point;
            } else if (q.Kind == TPathPointKind::LineTo && !isSamePoint(prev, q.Point, 0.0f)) {
                if (isPointNearSegment(prev, q.Point, point, 0.01)) {
                    hitPath = p;
                    hitStart = prev;
                    hitEnd = q.Point;
                    break;
                }
                prev = q.Point;
            }
        }
    }
    if (!hitPath)
        return false;
    const float len = calcDistance(hitStart, hitEnd);
    direction = TPointF((double(hitEnd.x) - hitStart.x) / len, (double(hitEnd.y) - hitStart.y) / len);
    path = hitPath;
    return true;
}

// ---- meeting points -------------------------------------------------------------------------

void THWState::addPathIntersections(const std::vector<THW_Path*>& paths, TIntersections& intersections,
                                    THW_Path* path)
{
    if (FIsGeometryBeingDragged && FIsGeometryBeingDragged())
        return;
    addPathIntersectionsOf(*FPathList, paths, intersections, path);
}

void THWState::removeIntersectionsOf(TIntersections& intersections, const THW_Path* path)
{
    intersections.removeOf(path);
}

void THWState::freeIntersectionList(TIntersections& intersections)
{
    intersections.clear();
}

std::vector<TIntersection*> THWState::getIntersectionsOfPath(const THW_Path* path) const
{
    std::vector<TIntersection*> out;
    for (TIntersection* it : FIntersections)
        if (it->Path1() == path || it->Path2() == path)
            out.push_back(it);
    return out;
}

bool THWState::isPointNearPathOutline(const THW_Path* path, const TPointF& point)
{
    return ::isPointNearPathOutline(path, point);
}

void THWState::recalcIntersections()
{
    if (FOnBusy)
        FOnBusy(true);
    struct Restore {
        const THWState* s;
        ~Restore()
        {
            if (s->FOnBusy)
                s->FOnBusy(false);
        }
    } restore{this};
    rebuildIntersections(*FPathList, FIntersections);
    if (FOnShowIntersections)
        FOnShowIntersections();
    repaint();
    if (FOnPushUndoSnapshot)
        FOnPushUndoSnapshot();
}

// ---- the drawing tools' sequence ------------------------------------------------------------

std::unique_ptr<THW_Path> THWState::createPath(int palletIndex)
{
    return std::make_unique<THW_Path>(palletIndex, FCurrentColor, FCurrentThickness, FCurrentDash, getNewID());
}

THW_Path* THWState::addNewShape(std::unique_ptr<THW_Path> shape)
{
    THW_Path* p = placeNewShape(*this, std::move(shape));
    if (FOnPushUndoSnapshot)
        FOnPushUndoSnapshot();
    repaint();
    return p;
}

std::unique_ptr<TShapeList> THWState::createShapeList() const
{
    return std::make_unique<TShapeList>(FTranslate, FPathList->LangID());
}
