// The selection's services over the document: reading it, counting it, its
// box, and the commands that change it.
#include "canvas/selection.h"

#include "canvas/hit_test.h"
#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/shape_index.h"
#include "model/shape_list.h"

#include <algorithm>
#include <deque>

namespace {

// These are the kinds chainStartShape accepts as a start; selectChainFrom does not repeat the test
// on the shapes it adds.
bool isChainKind(const THW_Path* s)
{
    return isKind(s, THW_ShapeKind::Line) || isKind(s, THW_ShapeKind::Bezier) || isKind(s, THW_ShapeKind::Arc);
}

// Without a document list no layer counts as visible, whereas palletVisibleFor answers true when
// there is no palette.
bool layerVisible(const TSelectionEnv& env, int layer)
{
    return env.PathList && env.PathList->layerVisible(layer);
}

} // namespace

std::vector<THW_Path*> getSelectedPaths(const std::vector<THW_Path*>& shapes, bool excludeDots, bool excludeHoles,
                                        int& selectionCount)
{
    std::vector<THW_Path*> result;
    getSelectedPaths(shapes, excludeDots, excludeHoles, selectionCount, result);
    return result;
}

// Folds each set of shapes sharing a positive MandalaID into its first member that is not
// excluded, while selectionCount takes in every selected shape, excluded or folded ones too. Three
// selected members of set 7 and one shape with 0 give a count of 4 and two entries in the result.
void getSelectedPaths(const std::vector<THW_Path*>& shapes, bool excludeDots, bool excludeHoles, int& selectionCount,
                      std::vector<THW_Path*>& result)
{
    // The result is emptied before the shapes are read, so it must not be the same vector as the
    // input.
    result.clear();
    std::vector<int> taken;
    selectionCount = 0;
    for (THW_Path* s : shapes) {
        if (!s->Selected())
            continue;
        ++selectionCount;
        const int mandala = s->MandalaID();
        if (mandala != 0 && std::find(taken.begin(), taken.end(), mandala) != taken.end())
            continue;
        // A dot or hole left out does not take its set's place: the next
        // selected member can still stand for the set.
        if ((excludeDots && isKind(s, THW_ShapeKind::Dot)) || (excludeHoles && isKind(s, THW_ShapeKind::StitchHole)))
            continue;
        result.push_back(s);
        // Only positive numbers are recorded, so shapes with 0 or a negative number are each kept.
        if (mandala > 0)
            taken.push_back(mandala);
    }
}

// Sets are not folded here and excluded kinds are not counted, so the number can differ from both
// the size of the getSelectedPaths result and its selectionCount.
int countSelectedPaths(const std::vector<THW_Path*>& shapes, bool excludeDots, bool excludeHoles)
{
    int n = 0;
    for (const THW_Path* s : shapes) {
        if (!s->Selected())
            continue;
        if ((excludeDots && isKind(s, THW_ShapeKind::Dot)) || (excludeHoles && isKind(s, THW_ShapeKind::StitchHole)))
            continue;
        ++n;
    }
    return n;
}

bool countSelectedShapesOfType(const std::vector<THW_Path*>& shapes, THW_ShapeKind type, int& count)
{
    count = 0;
    bool any = false;
    for (const THW_Path* s : shapes)
        if (s->Selected() && s->kind() == type) {
            any = true;
            ++count;
        }
    return any;
}

// Returns the number of selected shapes; when it is 0, the caller's bounds keep their old value.
int calcSelectionBounds(const std::vector<THW_Path*>& shapes, TRectF& bounds)
{
    int n = 0;
    TRectF box;
    for (THW_Path* s : shapes) {
        if (!s->Selected())
            continue;
        const TRectF b = s->getBoundary(false);
        // The first box starts the union, so that the default box never stretches it. Boxes
        // (2,3)-(5,6) and (4,1)-(9,5) give (2,1)-(9,6).
        if (n == 0) {
            box = b;
        } else {
            box.Left = std::min(box.Left, b.Left);
            box.Top = std::min(box.Top, b.Top);
            box.Right = std::max(box.Right, b.Right);
            box.Bottom = std::max(box.Bottom, b.Bottom);
        }
        ++n;
    }
    if (n > 0)
        bounds = box;
    return n;
}

bool palletVisibleFor(const TSelectionEnv& env, const THW_Path* path)
{
    return !env.Pallets || env.Pallets->isPathVisible(path);
}

// Adds to the selection without clearing it first: shapes selected on other layers stay selected
// but are not in the returned list.
std::vector<THW_Path*> selectAllShapes(const TSelectionEnv& env)
{
    std::vector<THW_Path*> picked;
    if (!env.PathList)
        return picked;
    for (THW_Path* s : env.PathList->shapes()) {
        if (palletVisibleFor(env, s) && layerVisible(env, s->LayerID()) && s->LayerID() == env.FActiveLayer) {
            s->SetSelected(true);
            picked.push_back(s);
        }
    }
    return picked;
}

std::vector<THW_Path*> selectShapesInRange(const TSelectionEnv& env, const TPointF& p, const TPointF& q, bool shift,
                                           bool alt)
{
    std::vector<THW_Path*> picked;
    if (!env.PathList)
        return picked;
    const std::vector<THW_Path*>& shapes = env.PathList->shapes();
    auto visit = [&](THW_Path* s) {
        if (!s->inRange(p, q, false))
            return;
        const bool visibleLayer = layerVisible(env, s->LayerID());
        // Shift keeps stitch holes out of this step, though Alt can still take them below. On the
        // active layer a catalog GUID lets a shape in even when its palette entry is hidden.
        if (!(shift && isKind(s, THW_ShapeKind::StitchHole))) {
            if (s->LayerID() == env.FActiveLayer && visibleLayer &&
                (palletVisibleFor(env, s) || !s->CatalogGUID().isNull()))
                s->SetSelected(true);
        }
        // Alt reaches every visible layer, whatever the palette entry, holes included.
        if (!s->Selected() && alt && visibleLayer)
            s->SetSelected(true);
        // This reads the state, not what this call changed, so shapes in range that were already
        // selected are returned too.
        if (s->Selected())
            picked.push_back(s);
    };
    // A shape wholly inside the rectangle has its box meeting it.
    const TRectF range(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
    std::vector<int> near;
    // The index only narrows the candidates, and visit still tests each with inRange; when the
    // lookup returns false, every shape is visited instead.
    if (documentShapesNear(env.PathList, shapes, range, near)) {
        for (int id : near)
            visit(shapes[size_t(id)]);
    } else {
        for (THW_Path* s : shapes)
            visit(s);
    }
    return picked;
}

THW_Path* chainStartShape(const std::vector<THW_Path*>& hits)
{
    for (THW_Path* h : hits)
        if (isChainKind(h))
            return h;
    return nullptr;
}

// Walks outwards from both ends of the start, selecting shapes that share an end point. The start
// itself is not selected here, and the result is true only when another shape was added.
bool selectChainFrom(const TSelectionEnv& env, THW_Path* start, bool anyLayer)
{
    if (!start || !env.PathList)
        return false;
    // The chain doubles as the visited list: a shape joins once, so a closed loop ends the walk.
    std::vector<THW_Path*> chain{start};
    std::deque<TPointF> queue{start->StartPt(), start->EndPt()};
    bool selected = false;
    while (!queue.empty()) {
        const TPointF pt = queue.front();
        queue.pop_front();
        for (THW_Path* s : getPathsEndingAt(env.PathList->shapes(), pt)) {
            if (!anyLayer && s->LayerID() != start->LayerID())
                continue;
            // The entry is read by the shape's palette index; an index that
            // names no entry is looked up the way the rest of the program does.
            if (!palletVisibleFor(env, s))
                continue;
            if (std::find(chain.begin(), chain.end(), s) != chain.end())
                continue;
            s->SetSelected(true);
            selected = true;
            chain.push_back(s);
            // Queues the end away from the meeting point: a line from (0,0) to (10,0) met at (0,0)
            // continues at (10,0).
            queue.push_back(isSamePoint(s->StartPt(), pt, 0.0f) ? s->EndPt() : s->StartPt());
            // Each queued point yields at most one new shape, so where several meet, the first
            // eligible one is followed.
            break;
        }
    }
    return selected;
}

// Returns whether editingText is in the list, by comparing pointers only; that shape is deselected
// like the others.
bool deselectShapes(const std::vector<THW_Path*>& shapes, const THW_Path* editingText)
{
    bool editingFound = false;
    for (THW_Path* s : shapes) {
        s->setIsManuallyClicked(false);
        if (s->Selected()) {
            s->SetSelected(false);
            s->clearTempParams();
        }
        if (editingText && s == editingText)
            editingFound = true;
    }
    return editingFound;
}
