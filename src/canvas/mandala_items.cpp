/*
 * Repeats shapes around a centre, one copy per section, and keeps such sets in step. The add
 * functions turn the given geometry back into section 0 and from there into each section i,
 * drawing either through the tools' click handlers or on fresh copies of a shape. Items of one set
 * share a mandala ID and are stamped with their section, section count, centre and rotation.
 * updateMandalaCopies later reads that record to redraw the other sections from one changed item,
 * while mirroring sends reflected geometry through the add functions as a new set.
 */
#include "canvas/mandala_items.h"

#include "canvas/selection.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/mandala_geometry.h"
#include "model/path_data.h"
#include "model/shape_list.h"

#include <array>
#include <cmath>
#include <memory>

namespace {

// The tools' env for making copies: the window's clicked points (emptied
// before every copy) and no snap points (the line tool would gather them at
// every first click).
struct TCopyTools {
    // Works on a copy of the tools' env, so dropping the snap points below leaves env.Tools with
    // its own pointer, which finishAdd still uses.
    explicit TCopyTools(TMandalaEnv& env) : Tools(env.Tools)
    {
        // The pointer may refer to a member of this very object, so a TCopyTools must not be
        // copied or moved.
        if (!Tools.Clicked_Points)
            Tools.Clicked_Points = &OwnClicks;
        Tools.FSnapPoints = nullptr;
    }
    // Leaves no clicks of the last copy behind in the window's list. The body runs before the
    // members are destroyed, so OwnClicks still exists if the pointer refers to it.
    ~TCopyTools()
    {
        Tools.Clicked_Points->clear();
    }
    void clearClicks() { Tools.Clicked_Points->clear(); }

    TDrawToolEnv Tools;
    std::vector<TPointF> OwnClicks;
};

// The mandala fields of a copy made now.
void stampItem(THW_Path* p, int mandalaID, int section, int n, const TMandalaEnv& env)
{
    // updateMandalaCopies reads the section, the count and the centre back from these fields, not
    // from the env, so an item stamped wrongly would send its copies to the wrong place.
    p->setMandalaID(mandalaID);
    p->setMandalaCenter(env.FLastMandalaCenter);
    p->setMandalaSectionID(section);
    p->setNumMandalaSections(n);
    p->setMandalaRotation(static_cast<float>(env.Rotation));
}

void setStyle(THW_Path* p, int palletIndex, TAlphaColor color, float thickness, TStrokeDash dash)
{
    p->setPalletIndex(palletIndex);
    p->setColor(color);
    p->setThickness(thickness);
    p->setDash(dash);
}

// A copy of the shape as a new shape of the document: its own ID and GUID.
std::unique_ptr<THW_Path> freshCopyOf(THWState& st, const THW_Path& shape)
{
    std::unique_ptr<THW_Path> c = shape.createCopy();
    c->updateId(st.getNewID());
    c->setGUID(newGuid());
    return c;
}

bool skipsIntersections(const TMandalaEnv& env)
{
    return env.Tools.FSkipMandalaIntersections;
}

// The end of every add operation: the tools' leftovers cleared, a repaint
// and, when asked and something was made, one undo snapshot.
void finishAdd(TMandalaEnv& env, const std::vector<THW_Path*>& made, bool pushUndoSnapshot)
{
    // The add functions call this after their TCopyTools has gone, so the click list is already
    // empty when the repaint and the snapshot are requested. The repaint is requested even if
    // nothing was made.
    if (env.Tools.FSnapPoints)
        env.Tools.FSnapPoints->clear();
    requestRepaint(env.Tools);
    if (pushUndoSnapshot && !made.empty())
        pushUndo(env.Tools);
}

// The outline turned about `centre`, its box and centre taken anew.
void setTurnedOutline(THW_Path* p, const TPathData& outline, double degrees, const TPointF& centre)
{
    // The outline replaces what p held before the turn, so repeated calls with the same source do
    // not add up their angles.
    p->Data() = outline;
    rotatePathDataAbout(p->Data(), degrees, centre);
    // The box kept from the earlier outline has to go first; getBoundary then measures the turned
    // one.
    p->resetBoundary();
    p->getBoundary(true);
}

}  // namespace

int currentMandalaSections(const TMandalaEnv& env)
{
    // The count may still be unusable, so the callers test it with isUsableMandalaSectionCount
    // before they draw.
    return mandalaSectionCount(env.NumSectionsValue);
}

TPointF getMandalaSectionOfPoint(const TMandalaEnv& env, int& n, int& k, const TPointF& point)
{
    // n and k are results. With an unusable count the point comes back unchanged and k is 0, which
    // looks like a valid answer, so a caller has to test n.
    n = currentMandalaSections(env);
    k = 0;
    if (!isUsableMandalaSectionCount(n))
        return point;
    return mandalaPointToSectionZero(n, env.Rotation, env.FLastMandalaCenter, point, k);
}

std::vector<THW_Path*> getMandalaItems(const std::vector<THW_Path*>& shapes, int mandalaID)
{
    // The items come in document order, which need not be section order; findMandalaItemOfSection
    // looks one up by its section.
    std::vector<THW_Path*> out;
    for (THW_Path* p : shapes)
        if (p->MandalaID() == mandalaID)
            out.push_back(p);
    return out;
}

std::vector<THW_Path*> getMandalaItems(const TShapeList& doc, int mandalaID)
{
    return getMandalaItems(doc.shapes(), mandalaID);
}

THW_Path* findMandalaItemOfSection(const std::vector<THW_Path*>& items, int k)
{
    // The first match wins, and null tells the caller that the section has no item.
    for (THW_Path* p : items)
        if (p->MandalaSectionID() == k)
            return p;
    return nullptr;
}

// ---- making items ---------------------------------------------------------------------------------

std::vector<THW_Path*> addMandalaLines(TMandalaEnv& env, const TPointF& st, const TPointF& ed, bool pushUndoSnapshot,
                                       int palletIndex, TAlphaColor color, float thickness, TStrokeDash dash,
                                       bool unselect)
{
    std::vector<THW_Path*> made;
    int n = 0, k = 0;
    const TPointF st0 = getMandalaSectionOfPoint(env, n, k, st);
    if (!isUsableMandalaSectionCount(n))
        return made;
    const TPointF c = env.FLastMandalaCenter;
    // The end is turned back by the start's section k, even if it lies in another section itself;
    // otherwise the line would change its length. With the start in section 2, both points go back
    // two sections, and the copy for i = 2 lands on the line as given.
    const TPointF ed0 = rotateFromMandalaSection(n, k, c, ed);
    const int mandalaID = env.Tools.State->getNewID();
    {
        TCopyTools tools(env);
        for (int i = 0; i < n; ++i) {
            tools.clearClicks();
            const TPointF a = rotateToMandalaSection(n, i, c, st0);
            // Raw clicks: no typed length or angle and no axis constraint.
            handleLineToolClick(tools.Tools, a, false, false, true, false, false, false);
            THW_Path* p =
                handleLineToolClick(tools.Tools, rotateToMandalaSection(n, i, c, ed0), false, false, true, false, false,
                                    false);
            // A section whose line was not made is skipped, so made can hold fewer than n items
            // and its index is not the section number.
            if (!p)
                continue;
            // The tool has drawn in the current style, which the caller's style replaces here.
            setStyle(p, palletIndex, color, thickness, dash);
            stampItem(p, mandalaID, i, n, env);
            // The copy is selected when its start coincides with the given one, which marks it as
            // the line that was drawn and not a repeat; unselect overrides this.
            p->SetSelected(!unselect && isSamePoint(a, st, 0.0f));
            made.push_back(p);
        }
    }
    finishAdd(env, made, pushUndoSnapshot);
    return made;
}

std::vector<THW_Path*> addMandalaBeziers(TMandalaEnv& env, const TPointF& st, const TPointF& cp1, const TPointF& cp2,
                                         const TPointF& ed, bool pushUndoSnapshot, int palletIndex, TAlphaColor color,
                                         float thickness, TStrokeDash dash, bool unselect)
{
    std::vector<THW_Path*> made;
    int n = 0, k = 0;
    const TPointF st0 = getMandalaSectionOfPoint(env, n, k, st);
    if (!isUsableMandalaSectionCount(n))
        return made;
    const TPointF c = env.FLastMandalaCenter;
    // The four points go back by the same k, which keeps the curve's form. Their order is the
    // order of the clicks below: start, two control points, end.
    const std::array<TPointF, 4> pts0 = {st0, rotateFromMandalaSection(n, k, c, cp1),
                                         rotateFromMandalaSection(n, k, c, cp2), rotateFromMandalaSection(n, k, c, ed)};
    const int mandalaID = env.Tools.State->getNewID();
    {
        TCopyTools tools(env);
        for (int i = 0; i < n; ++i) {
            tools.clearClicks();
            THW_Path* p = nullptr;
            // Each pass overwrites p, so what counts is the result of the fourth click, the one
            // that completes the curve.
            for (const TPointF& q : pts0)
                p = handleBezierToolClick(tools.Tools, rotateToMandalaSection(n, i, c, q), false, false, false);
            if (!p)
                continue;
            setStyle(p, palletIndex, color, thickness, dash);
            stampItem(p, mandalaID, i, n, env);
            p->SetSelected(!unselect && isSamePoint(p->StartPt(), st, 0.0f));
            made.push_back(p);
        }
    }
    finishAdd(env, made, pushUndoSnapshot);
    return made;
}

std::vector<THW_Path*> addMandalaArcs(TMandalaEnv& env, const THW_Path& arc, bool pushUndoSnapshot, bool unselect)
{
    std::vector<THW_Path*> made;
    int n = 0, k = 0;
    const TPointF st0 = getMandalaSectionOfPoint(env, n, k, arc.StartPt());
    if (!isUsableMandalaSectionCount(n))
        return made;
    THWState& state = *env.Tools.State;
    const TPointF c = env.FLastMandalaCenter;
    const TPointF centre = arc.StoredCenter();
    const TPointF ed0 = rotateFromMandalaSection(n, k, c, arc.EndPt());
    const TPointF centre0 = rotateFromMandalaSection(n, k, c, centre);
    const int mandalaID = state.getNewID();
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<THW_Path> copy = freshCopyOf(state, arc);
        const TPointF ci = rotateToMandalaSection(n, i, c, centre0);
        // Turning about the mandala centre changes neither the size nor the direction of travel,
        // so the width, height and sweep pass through as they are and only the three points are
        // turned.
        copy->drawArcPath(ci, TPointF(arc.Width(), arc.Height()), rotateToMandalaSection(n, i, c, st0),
                          rotateToMandalaSection(n, i, c, ed0), arc.SweepAngle());
        stampItem(copy.get(), mandalaID, i, n, env);
        copy->SetSelected(!unselect && isSamePoint(centre, ci, 0.0f));
        // Ownership passes to the document here, so the pointer it returns is the one kept.
        // Meeting points are asked for unless the env says to skip them.
        made.push_back(addToDocument(env.Tools, std::move(copy), false, !skipsIntersections(env)));
    }
    finishAdd(env, made, pushUndoSnapshot);
    return made;
}

std::vector<THW_Path*> addMandalaEllipses(TMandalaEnv& env, const THW_Path& ellipse, bool pushUndoSnapshot,
                                          bool unselect)
{
    std::vector<THW_Path*> made;
    const int n = currentMandalaSections(env);
    if (!isUsableMandalaSectionCount(n))
        return made;
    const TPointF c = env.FLastMandalaCenter;
    const TPointF centre = ellipse.StoredCenter();
    // Copies of an ellipse this close to the mandala centre would lie on top of each other, so the
    // circle is split into arcs. The arcs are drawn about c itself: a centre 0.05 away is moved
    // onto it.
    if (isSamePoint(centre, c, 0.0f) || calcDistance(centre, c) < 0.1f) {
        // A circle about the mandala centre: one arc per sector.
        THW_Path arc(ellipse.PalletIndex(), ellipse.Color(), ellipse.Thickness(), ellipse.Dash(), -1);
        // Width is the full diameter, while the arc is given radii: a width of 40 makes r = 20.
        const double r = ellipse.Width() / 2.0;
        auto onCircle = [&](int k) {
            // The angle is turned from degrees to radians for cos and sin; at 90 degrees and r =
            // 20 the point is (c.x, c.y + 20).
            const double a = getMandalaSectionAngle(n, k, env.Rotation) * 3.14159265358979323846 / 180.0;
            return TPointF(c.x + r * std::cos(a), c.y + r * std::sin(a));
        };
        // This one arc spans from the line of section 0 to that of section 1. addMandalaArcs
        // repeats it in the n sections, where the pieces join into the circle.
        arc.drawArcPath(c, TPointF(r, r), onCircle(0), onCircle(1), mandalaSectionStep(n));
        return addMandalaArcs(env, arc, pushUndoSnapshot, unselect);
    }
    THWState& state = *env.Tools.State;
    int k = 0;
    // k is filled by the call but not needed, since the centre is the one point that is turned.
    const TPointF centre0 = mandalaPointToSectionZero(n, env.Rotation, c, centre, k);
    const int mandalaID = state.getNewID();
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<THW_Path> copy = freshCopyOf(state, ellipse);
        const TPointF ci = rotateToMandalaSection(n, i, c, centre0);
        copy->drawEllipsePath(ci, ellipse.Width(), ellipse.Height());
        stampItem(copy.get(), mandalaID, i, n, env);
        copy->SetSelected(!unselect && isSamePoint(centre, ci, 0.0f));
        made.push_back(addToDocument(env.Tools, std::move(copy), false, !skipsIntersections(env)));
    }
    finishAdd(env, made, pushUndoSnapshot);
    return made;
}

std::vector<THW_Path*> addMandalaPaths(TMandalaEnv& env, const THW_Path& path, bool pushUndoSnapshot, bool unselect)
{
    std::vector<THW_Path*> made;
    const int n = currentMandalaSections(env);
    // An empty outline has no centre to turn, so it makes nothing.
    if (!isUsableMandalaSectionCount(n) || path.Data().IsEmpty())
        return made;
    THWState& state = *env.Tools.State;
    const TPointF c = env.FLastMandalaCenter;
    // The outline's centre, taken on a copy (the path is only read).
    std::unique_ptr<THW_Path> probe = path.createCopy();
    // Without this the centre could come from a box kept from an earlier outline.
    probe->resetBoundary();
    const TPointF centre = probe->GetCenter();
    int k = 0;
    const TPointF centre0 = mandalaPointToSectionZero(n, env.Rotation, c, centre, k);
    const int mandalaID = state.getNewID();
    const float step = mandalaSectionStep(n);
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<THW_Path> copy = freshCopyOf(state, path);
        // The outline still lies in section k, so the angle counts from there: with k = 2 the copy
        // for i = 2 is turned by 0 and its ci is the old centre, the one for i = 3 by one step,
        // and the one for i = 0 by two steps back.
        const TPointF ci = rotateToMandalaSection(n, i, c, centre0);
        // Turned about its own centre, then moved onto the turned centre.
        setTurnedOutline(copy.get(), path.Data(), double(step) * (i - k), centre);
        copy->Data().Translate(double(ci.x) - centre.x, double(ci.y) - centre.y);
        // setTurnedOutline measured the box before the shift, so it is taken once more.
        copy->resetBoundary();
        copy->getBoundary(true);
        stampItem(copy.get(), mandalaID, i, n, env);
        copy->SetSelected(!unselect && isSamePoint(centre, ci, 0.0f));
        // Unlike the arcs and ellipses, these copies ask for no meeting points, whatever the env
        // says.
        made.push_back(addToDocument(env.Tools, std::move(copy), false, false));
    }
    finishAdd(env, made, pushUndoSnapshot);
    return made;
}

std::vector<THW_Path*> addMandalaRectangles(TMandalaEnv& env, const TPointF& corner1, const TPointF& corner2,
                                            bool pushUndoSnapshot, bool unselect)
{
    std::vector<THW_Path*> made;
    int n = 0, k = 0;
    const TPointF p1 = getMandalaSectionOfPoint(env, n, k, corner1);
    if (!isUsableMandalaSectionCount(n))
        return made;
    THWState& state = *env.Tools.State;
    const TPointF c = env.FLastMandalaCenter;
    const TPointF p2 = rotateFromMandalaSection(n, k, c, corner2);
    // The sides follow the axes in section 0, and the other sections get that rectangle turned.
    // Corners (10, 5) and (30, 15) give (10, 5) to (30, 5) to (30, 15) to (10, 15) and back to
    // (10, 5).
    const std::array<std::pair<TPointF, TPointF>, 4> sides = {{
        {TPointF(p1.x, p1.y), TPointF(p2.x, p1.y)},
        {TPointF(p2.x, p1.y), TPointF(p2.x, p2.y)},
        {TPointF(p2.x, p2.y), TPointF(p1.x, p2.y)},
        {TPointF(p1.x, p2.y), TPointF(p1.x, p1.y)},
    }};
    // Every side is a set of its own: six sections give 24 lines in four sets. Under one shared ID
    // findMandalaItemOfSection would find just one of the four sides in a section.
    std::array<int, 4> ids{};
    for (int& id : ids)
        id = state.getNewID();
    {
        TCopyTools tools(env);
        for (int i = 0; i < n; ++i) {
            // Decided once per section by the first corner, so the four sides of a rectangle are
            // selected or left unselected together.
            const bool drawnHere = !unselect && isSamePoint(rotateToMandalaSection(n, i, c, p1), corner1, 0.0f);
            for (size_t j = 0; j < sides.size(); ++j) {
                tools.clearClicks();
                handleLineToolClick(tools.Tools, rotateToMandalaSection(n, i, c, sides[j].first), false, false, true,
                                    false, false, false);
                THW_Path* p = handleLineToolClick(tools.Tools, rotateToMandalaSection(n, i, c, sides[j].second), false,
                                                  false, true, false, false, false);
                if (!p)
                    continue;
                // No style is set here, so the sides keep the current style they were drawn in.
                stampItem(p, ids[j], i, n, env);
                p->SetSelected(drawnHere);
                made.push_back(p);
            }
        }
    }
    finishAdd(env, made, pushUndoSnapshot);
    return made;
}

// ---- keeping copies in step ------------------------------------------------------------------

void updateMandalaCopies(TMandalaEnv& env, THW_Path* shape, bool recalcIntersections)
{
    if (!shape || shape->MandalaID() < 1 || !hasUsableMandalaRecord(*shape))
        return;
    THWState& state = *env.Tools.State;
    THW_Path& S = *shape;
    // The set's own record is used, not the env, so a set made with another count or centre keeps
    // its layout when the current settings differ.
    const int n = S.NumMandalaSections();
    const int s = S.MandalaSectionID();
    const TPointF c = S.MandalaCenter();
    const bool meet = recalcIntersections && !skipsIntersections(env);
    auto back = [&](const TPointF& p) { return rotateFromMandalaSection(n, s, c, p); };
    const TPointF st0 = back(S.StartPt());
    const TPointF ed0 = back(S.EndPt());
    const TPointF centre0 = back(S.GetCenter());
    const TPointF cp10 = back(S.BezierCp1());
    const TPointF cp20 = back(S.BezierCp2());
    const float step = mandalaSectionStep(n);
    // This is a separate list of pointers, so adding missing copies to the document below does not
    // disturb the search in it.
    const std::vector<THW_Path*> items = getMandalaItems(state.PathList(), S.MandalaID());

    // Every other sector's copy, made when missing, in sector order.
    std::vector<std::pair<int, THW_Path*>> copies;
    for (int i = 0; i < n; ++i) {
        if (i == s)
            continue;
        THW_Path* copy = findMandalaItemOfSection(items, i);
        if (!copy) {
            std::unique_ptr<THW_Path> fresh = freshCopyOf(state, S);
            fresh->setMandalaSectionID(i);
            fresh->SetSelected(false);
            // The raw pointer is taken before the list becomes the owner and fresh is left empty.
            copy = fresh.get();
            // The active layer is provisional: setLayerID below gives the copy the layer of S.
            state.PathList().add(std::move(fresh), state.FActiveLayer);
        }
        copies.emplace_back(i, copy);
    }

    // Their meeting points go in one pass (and S's, which are taken anew).
    std::vector<const THW_Path*> gone;
    gone.reserve(copies.size() + 1);
    // The points of S go only if they will be found again below. Those of the copies go in either
    // case, since the copies are about to be redrawn and their old points would no longer fit.
    if (meet)
        gone.push_back(shape);
    for (const auto& [i, copy] : copies)
        gone.push_back(copy);
    state.Intersections().removeOf(gone);

    for (const auto& [i, copy] : copies) {
        copy->setThickness(S.Thickness());
        copy->setColor(S.Color());
        copy->setDash(S.Dash());
        copy->setOpacity(S.Opacity());
        copy->setLayerID(S.LayerID());
        copy->setPalletIndex(S.PalletIndex());
        // The init-capture i = i is needed because C++17 does not let a lambda capture a
        // structured binding directly.
        auto to = [&, i = i](const TPointF& p) { return rotateToMandalaSection(n, i, c, p); };
        bool rebuilt = true;
        if (isKind(S, THW_ShapeKind::Line)) {
            copy->drawLinePath(to(st0), to(ed0));
        } else if (isKind(S, THW_ShapeKind::Arc)) {
            copy->drawArcPath(to(centre0), TPointF(S.Width(), S.Height()), to(st0), to(ed0), S.SweepAngle());
        } else if (isKind(S, THW_ShapeKind::Ellipse)) {
            copy->drawEllipsePath(to(centre0), S.Width(), S.Height());
        } else if (isKind(S, THW_ShapeKind::Bezier)) {
            copy->drawBezierPath(to(st0), to(cp10), to(cp20), to(ed0));
        } else if (isKind(S, THW_ShapeKind::Other)) {
            // Always S's own outline turned into the sector: no turn is kept
            // on the copy that a later update could add to again.
            copy->setKind(THW_ShapeKind::Other);
            // The outline of S lies in section s, so the turn is the difference: from s = 4 to i =
            // 1 it is three steps back. It goes about the mandala centre, so no separate shift is
            // needed, unlike in addMandalaPaths.
            setTurnedOutline(copy, S.Data(), double(step) * (i - s), c);
            copy->setRotation(S.Rotation());
        } else {
            // Other kinds take over the style and layer set above but keep their outline and their
            // recorded centre.
            rebuilt = false;
        }
        if (rebuilt)
            copy->setMandalaCenter(c);
    }

    // With every copy in place, the meeting points of S and the copies; a
    // pair found from both sides is listed once.
    if (meet) {
        state.addPathIntersections(state.PathList().shapes(), state.Intersections(), shape);
        for (const auto& [i, copy] : copies)
            state.addPathIntersections(state.PathList().shapes(), state.Intersections(), copy);
    }
}

// ---- mirroring ----------------------------------------------------------------------------------

std::vector<THW_Path*> mirrorMandalaItem(TMandalaEnv& env, THW_Path* shape)
{
    std::vector<THW_Path*> made;
    if (!shape || shape->MandalaID() < 1 || !hasUsableMandalaRecord(*shape))
        return made;
    THW_Path& S = *shape;
    const bool line = isKind(S, THW_ShapeKind::Line), bezier = isKind(S, THW_ShapeKind::Bezier),
               ellipse = isKind(S, THW_ShapeKind::Ellipse), arc = isKind(S, THW_ShapeKind::Arc);
    // Shapes of other kinds are left alone, and the empty result tells the caller that nothing was
    // mirrored.
    if (!(line || bezier || ellipse || arc))
        return made;
    const TPointF axis = mandalaMirrorAxis(S.NumMandalaSections(), S.MandalaSectionID(), env.Rotation);
    const TPointF c = S.MandalaCenter();
    auto m = [&](const TPointF& p) { return mirrorPointAcrossLine(p, c, axis); };

    THWState& state = *env.Tools.State;
    // The tools draw in the current style: S's while the mirror is made.
    const float oldThickness = state.FCurrentThickness;
    const TAlphaColor oldColor = state.FCurrentColor;
    const TStrokeDash oldDash = state.FCurrentDash;
    state.FCurrentThickness = S.Thickness();
    state.FCurrentColor = S.Color();
    state.FCurrentDash = S.Dash();

    if (line) {
        // No branch pushes an undo snapshot; mirrorSelectedMandalaItems pushes one for the whole
        // selection, and a direct caller has to see to its own.
        made = addMandalaLines(env, m(S.StartPt()), m(S.EndPt()), false, S.PalletIndex(), S.Color(), S.Thickness(),
                               S.Dash(), false);
    } else if (bezier) {
        made = addMandalaBeziers(env, m(S.StartPt()), m(S.BezierCp1()), m(S.BezierCp2()), m(S.EndPt()), false,
                                 S.PalletIndex(), S.Color(), S.Thickness(), S.Dash(), false);
    } else if (ellipse) {
        std::unique_ptr<THW_Path> e = S.createCopy();
        e->SetSelected(false);
        e->drawEllipsePath(m(S.StoredCenter()), S.Width(), S.Height());
        made = addMandalaEllipses(env, *e, false, false);
    } else {
        std::unique_ptr<THW_Path> a = S.createCopy();
        a->SetSelected(false);
        // A reflection reverses the direction of travel, so the sweep changes sign: an arc of 60
        // degrees runs -60 between the mirrored ends. With the old sign it would not follow the
        // mirrored curve.
        a->drawArcPath(m(S.StoredCenter()), TPointF(S.Width(), S.Height()), m(S.StartPt()), m(S.EndPt()),
                       -S.SweepAngle());
        made = addMandalaArcs(env, *a, false, false);
    }

    // A return added above this point would leave the style of S behind as the user's current one.
    state.FCurrentThickness = oldThickness;
    state.FCurrentColor = oldColor;
    state.FCurrentDash = oldDash;
    return made;
}

int mirrorSelectedMandalaItems(TMandalaEnv& env)
{
    int count = 0;
    // The list is complete before the loop starts, so the mirrored items that are added and
    // selected on the way are not mirrored in turn.
    const std::vector<THW_Path*> selected =
        getSelectedPaths(env.Tools.State->PathList().shapes(), false, true, count);
    int mirrored = 0;
    for (THW_Path* p : selected)
        if (p->MandalaID() > 0 && !mirrorMandalaItem(env, p).empty())
            ++mirrored;
    // One snapshot covers the whole selection, so a single undo takes back the mirroring of
    // several items.
    if (mirrored > 0)
        pushUndo(env.Tools);
    return mirrored;
}
