#pragma once
// Stitching holes linked into chains: each hole names the hole before it and
// the hole after it by shape ID (-1 for none), and the thread passes them in
// that order. These routines keep both directions of every link in step, find
// the holes that lie on given paths, and turn the chains into the stitches one
// paint of the thread draws. They work on the document alone, without a window.
#include "model/hw_types.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <vector>

class THW_Path;
class TShapeList;

bool isStitchingHole(const THW_Path* shape);

// Shapes by ID, built once per operation so that following links never
// searches the document. The first shape of the list with an ID wins, as
// the document's own lookup does.
class TShapeIdIndex {
public:
    explicit TShapeIdIndex(const std::vector<THW_Path*>& shapes);
    THW_Path* find(int id) const;
    // The shape of the ID when it is a stitching hole, else null: a link that
    // names a line (an ID reused after a reload) leads nowhere.
    THW_Path* hole(int id) const;

private:
    QHash<int, THW_Path*> FById;
};

// Every stitching hole of the document, in document order.
std::vector<THW_Path*> getAllHoles(const TShapeList& doc);

// ---- holes on paths ------------------------------------------------------------------

// How far (mm) a hole's centre may lie from a path and still be on it.
inline constexpr double kHoleOnPathTolerance = 0.01;

// Whether the point `c` lies on one of the paths, which are marked
// (Temp_HasStichingHole) as found: a LINE, BEZIER or ARC whose start or end is
// the point (to 0.01 mm) takes it alone and ends the search; otherwise every
// path with a straight piece of its flattened outline within `tolerance` mm
// of the point is marked. The distance is measured in double, so long pieces
// and pieces far from the origin hold their holes as short ones do.
bool isHoleOnPaths(const std::vector<THW_Path*>& paths, const TPointF& c, double tolerance);

// The holes on visible layers that lie on any of the paths (tolerance 0.01 mm),
// in document order; the paths that carry one are marked. The paths are
// indexed by area once, so a large document is searched hole by hole without
// walking every path.
std::vector<THW_Path*> getHolesOnPaths(const TShapeList& doc, const std::vector<THW_Path*>& paths);

// ---- links ---------------------------------------------------------------------------------

// Sets a hole's next (previous) link; the hole it named before loses its back
// link to this hole, so no link is left one-sided.
void setNextLink(const TShapeIdIndex& index, THW_Path& hole, int nextId);
void setPrevLink(const TShapeIdIndex& index, THW_Path& hole, int prevId);

// Links the clicked hole `h` to the last hole `last`: after it when `last`
// has no next hole, before it when it has no previous one, else after it in
// place of its old next hole (whose previous link is cleared).
void linkNextHole(const TShapeIdIndex& index, THW_Path& last, THW_Path& h);

// Cuts the chains after the holes: each loses its next link, and the hole it
// named loses its previous link when that named it. True when any hole was given.
bool endStitchesAt(const TShapeIdIndex& index, const std::vector<THW_Path*>& holes);

// Chains the holes by nearest neighbours from the one nearest `from`
// (by start point; ties keep the earlier). The first hole loses its previous
// link, the last its next link; holes outside the list that named a reordered
// hole which no longer names them back lose that link. False when `holes` is empty.
bool fixStitchingOrder(const TShapeList& doc, std::vector<THW_Path*> holes, const TPointF& from);

// After a load: every hole's previous link decides. A previous link naming a
// hole makes that hole's next link point back; one naming no hole is cleared.
void repairStitchLinks(TShapeList& doc);

// Clears every link of the document's holes that names one of the IDs.
void clearLinksTo(const TShapeList& doc, const QSet<int>& ids);

// True when every link of every hole names a hole that names it back.
bool stitchLinksConsistent(const TShapeList& doc);

// ---- stitches of one paint -------------------------------------------------------------

struct TStitchPaintSettings {
    bool ShowAll = false;        // the simulation is switched on
    bool ShowOdd = true;         // 1st, 3rd ... stitch of a chain
    bool ShowEven = true;        // 2nd, 4th ...
    bool Arrows = false;         // the linking mode is on
};

struct TStitchLine {
    TPointF From;  // mm
    TPointF To;
    TAlphaColor Color = 0xFFFFFFFFu;
    bool Arrow = false;
};

// The stitches the thread simulation draws: each chain of the holes that are
// shown (all linked holes with ShowAll, else those with always-show) walked
// once from its first hole. A link naming no hole ends a chain; a hole met
// twice ends it too, so damaged links cannot hold the paint.
std::vector<TStitchLine> collectStitches(const TShapeList& doc, const TStitchPaintSettings& settings);
// The same stitches handed one by one to `visit`, in the same order, without
// keeping them (what a paint needs).
void forEachStitch(const TShapeList& doc, const TStitchPaintSettings& settings,
                   const std::function<void(const TStitchLine&)>& visit);
