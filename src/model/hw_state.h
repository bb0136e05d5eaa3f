#pragma once
// THWState: the run-time state of one drawing window that is not about
// widgets. The main window owns one; commands and model services work on it,
// so they run in tests without a window. Where the window has to react
// (repaint, undo snapshot, busy cursor), the state calls a hook.
#include "model/hw_types.h"
#include "model/intersections.h"
#include "model/shape_list.h"

#include <QHash>

#include <functional>
#include <memory>
#include <vector>

class THW_Path;
class TUndoHistory;

// The box THWState::calcBoundaryOfPaths gives, taken one shape at a time
// without a list of points for each: shapes added in the same order give
// the very same box, so that the boxes of many groups can be taken in one
// walk of the document.
class TPathsBoundary {
public:
    void add(THW_Path& path);
    // (0, 0, 0, 0) while no shape gave a point.
    TRectF box() const;

private:
    void widen(const TPointF& p);

    bool FStarted = false;
    double FMinX = 0.0, FMinY = 0.0, FMaxX = 0.0, FMaxY = 0.0;
};

class THWState {
public:
    // `translate` serves the default layer names of the document (and of every
    // undo snapshot made from it); without one they are English.
    explicit THWState(TTranslateFunc translate = {}, const QString& langId = QStringLiteral("en"));
    ~THWState();
    THWState(const THWState&) = delete;
    THWState& operator=(const THWState&) = delete;

    // ---- document and meeting points ------------------------------------------
    TShapeList& PathList() { return *FPathList; }
    const TShapeList& PathList() const { return *FPathList; }
    TIntersections& Intersections() { return FIntersections; }
    const TIntersections& Intersections() const { return FIntersections; }
    // The stitch tool's working crossings (snap candidates only).
    TIntersections& StitchIntersections() { return FStitchIntersections; }

    // The layer new shapes go to.
    int FActiveLayer = 0;

    // ---- current line type (set by the palette selection) ------------------------
    TAlphaColor FCurrentColor = 0xFF000000u;
    float FCurrentThickness = 1.0f;
    TStrokeDash FCurrentDash = TStrokeDash::Solid;

    // ---- shape ids ---------------------------------------------------------------
    // The last id handed out; 0 after a fresh start.
    int FLastID = 0;
    // FLastID + 1, stored and returned: the id of every new shape, group and
    // mandala set.
    int getNewID();
    // FLastID := the largest shape id or group id of the document (0 when empty).
    void updateLastId();

    // ---- groups -------------------------------------------------------------------
    // The bounding box of each group by group id, kept from the first time it
    // is asked for. Every change of the document ends in an undo snapshot, and
    // pushing, restoring or clearing snapshots empties it (as does clearing the
    // drawing), so a box never outlives the positions it was taken from.
    QHash<int, TRectF> FGroupBoundary;

    // ---- hooks to the window ------------------------------------------------------
    // Repaint the drawing area and the rulers.
    std::function<void()> FOnRepaint;
    // Push an undo snapshot of the document and its meeting points.
    std::function<void()> FOnPushUndoSnapshot;
    // Show or restore the busy cursor around long work.
    std::function<void(bool busy)> FOnBusy;
    // Switch the meeting-point markers on (after a full rebuild).
    std::function<void()> FOnShowIntersections;
    // True while shapes are dragged or a Bezier handle is edited: meeting
    // points are then not added (they are redone when the drag ends).
    std::function<bool()> FIsGeometryBeingDragged;

    // ---- undo and redo --------------------------------------------------------------
    // The snapshots of the document (model/undo_history.h).
    TUndoHistory& UndoHistory() { return *FUndoHistory; }
    const TUndoHistory& UndoHistory() const { return *FUndoHistory; }

    // Later parts of the window state join here: the palette entries, the
    // pricking-iron groups, the options and the translator.

    // ---- model services ------------------------------------------------------------
    // The first shape of the list with this id, or null.
    static THW_Path* findPathByID(const std::vector<THW_Path*>& paths, int id);
    // LINE only: ends and centre rounded to 0.0001 mm, outline rebuilt.
    static void roundLinePoints(THW_Path* path);
    // Box of the shapes' control points and, for shapes other than lines, of
    // their outline points; (0, 0, 0, 0) when no shape has control points.
    static TRectF calcBoundaryOfPaths(const std::vector<THW_Path*>& paths);
    static TPointF calcCenterOfPaths(const std::vector<THW_Path*>& paths);
    // Unit direction from p1 to p2; `angle` receives its angle in degrees minus 90.
    static TPointF calcDirectionAndAngle(const TPointF& p1, const TPointF& p2, float& angle);
    // Crossing of two infinite lines; `crossPt` untouched for parallel lines.
    static void calcCrossPointOfLines(const TPointF& pt1, const TPointF& dir1, const TPointF& dir2,
                                      const TPointF& pt2, TPointF& crossPt);
    // A straight outline segment on which the point lies (0.01 tolerance);
    // the last shape of the list with one wins. Out values untouched on false.
    static bool findLineSegmentAt(const std::vector<THW_Path*>& paths, const TPointF& point, TPointF& direction,
                                  THW_Path*& path);

    // ---- meeting points -----------------------------------------------------------------
    // Adds the meeting points of `path` with the other shapes of `paths`
    // (visible layers of the document, independence honoured). Nothing while a
    // drag is in progress.
    void addPathIntersections(const std::vector<THW_Path*>& paths, TIntersections& intersections, THW_Path* path);
    // Removes and frees every meeting point of `path`.
    static void removeIntersectionsOf(TIntersections& intersections, const THW_Path* path);
    // Frees every item of the list and empties it.
    static void freeIntersectionList(TIntersections& intersections);
    // The meeting points of `path` in the document's list (not owned).
    std::vector<TIntersection*> getIntersectionsOfPath(const THW_Path* path) const;
    static bool isPointNearPathOutline(const THW_Path* path, const TPointF& point);
    // Rebuilds the document's meeting points from scratch, switches their
    // markers on, repaints and pushes an undo snapshot.
    void recalcIntersections();

    // ---- the sequence every drawing tool follows ----------------------------------------
    // A new shape with the next id, the palette index and the current line type.
    std::unique_ptr<THW_Path> createPath(int palletIndex);
    // Adds the shape on the active layer, adds its meeting points, pushes an
    // undo snapshot and repaints. Returns the shape (owned by the document).
    THW_Path* addNewShape(std::unique_ptr<THW_Path> shape);

    // A new empty document like the window's (same translator and language),
    // e.g. for undo snapshots.
    std::unique_ptr<TShapeList> createShapeList() const;

private:
    void repaint() const;

    TTranslateFunc FTranslate;
    std::unique_ptr<TShapeList> FPathList;
    TIntersections FIntersections;
    TIntersections FStitchIntersections;
    std::unique_ptr<TUndoHistory> FUndoHistory;
};
