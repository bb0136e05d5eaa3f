#pragma once
// A window-free document for the editing tests: a state whose undo pushes go
// to its own history, with small shape factories and the check that every
// meeting point names shapes of the document.
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <gtest/gtest.h>

#include <memory>

struct TEditingDoc {
    THWState state;
    int repaints = 0;

    TEditingDoc()
    {
        state.FOnPushUndoSnapshot = [this] { state.UndoHistory().pushUndoSnapshot(); };
        state.FOnRepaint = [this] { ++repaints; };
    }

    TShapeList& doc() { return state.PathList(); }
    int undoCount() const { return state.UndoHistory().UndoCount(); }

    // Adds the shape on `layer` (made a layer when missing) without meeting points.
    THW_Path* add(std::unique_ptr<THW_Path> p, int layer = 0)
    {
        if (!doc().isLayer(layer))
            doc().addLayer(layer, QStringLiteral("Layer %1").arg(layer + 1), true);
        THW_Path* raw = p.get();
        doc().add(std::move(p), layer);
        return raw;
    }
    THW_Path* line(float x1, float y1, float x2, float y2, int layer = 0)
    {
        auto p = state.createPath(0);
        p->drawLinePath(TPointF(x1, y1), TPointF(x2, y2));
        return add(std::move(p), layer);
    }
    THW_Path* circle(float cx, float cy, float d, int layer = 0)
    {
        auto p = state.createPath(0);
        p->drawEllipsePath(TPointF(cx, cy), d, d);
        return add(std::move(p), layer);
    }
    THW_Path* text(float x, float y, int layer = 0)
    {
        auto p = state.createPath(0);
        p->setKind(THW_ShapeKind::Text);
        p->Data().SetPathString(QStringLiteral("M%1,%2 L%3,%2 L%3,%4 Z").arg(x).arg(y).arg(x + 5).arg(y + 3));
        p->setStartPt(TPointF(x, y));
        p->setEndPt(TPointF(x + 5, y));
        return add(std::move(p), layer);
    }
    // Rebuilds every meeting point and records the first snapshot.
    void settle()
    {
        rebuildIntersections(doc(), state.Intersections());
        state.UndoHistory().pushUndoSnapshot();
    }
    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (const THW_Path* p : state.PathList().shapes())
            out.push_back(p->ID());
        return out;
    }
};

// Every meeting point of the document's list and of the stitch tool's list
// names two shapes that are in the document.
inline ::testing::AssertionResult meetingPointsNameLiveShapes(const THWState& s)
{
    const TShapeList& doc = s.PathList();
    int i = 0;
    for (const TIntersection* it : s.Intersections()) {
        if (!doc.contains(it->Path1()) || !doc.contains(it->Path2()))
            return ::testing::AssertionFailure() << "meeting point " << i << " names a shape not in the document";
        ++i;
    }
    i = 0;
    for (const TIntersection* it : const_cast<THWState&>(s).StitchIntersections()) {
        if ((it->Path1() && !doc.contains(it->Path1())) || (it->Path2() && !doc.contains(it->Path2())))
            return ::testing::AssertionFailure() << "stitch crossing " << i << " names a shape not in the document";
        ++i;
    }
    return ::testing::AssertionSuccess();
}
