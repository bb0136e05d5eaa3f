// Deleting the selection, mandala sets, everything, and duplicate shapes.
#include "canvas/delete_shapes.h"

#include "canvas/mandala_items.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QHash>
#include <QString>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

// Only one hook runs: the one in the environment takes precedence over the undo history's.
void forgetPointers(THWState& state, const TDeleteEnv& env)
{
    if (env.forgetShapePointers)
        env.forgetShapePointers();
    else if (state.UndoHistory().FOnShapesFreed)
        state.UndoHistory().FOnShapesFreed();
}

void pushSnapshot(THWState& state)
{
    if (state.FOnPushUndoSnapshot)
        state.FOnPushUndoSnapshot();
}

void repaint(THWState& state)
{
    if (state.FOnRepaint)
        state.FOnRepaint();
}

// Runs the repaint when the scope ends, also when a step throws.
struct TRepaintAtEnd {
    // Both are references, so the guard must stay within the call that received them; the
    // environment may be a temporary default argument.
    THWState& state;
    const TDeleteEnv& env;
    bool refreshSelection = false;
    // The hooks called here must not throw: a destructor is noexcept by default, so an exception
    // would end the program.
    ~TRepaintAtEnd()
    {
        repaint(state);
        if (refreshSelection && env.refreshSelectionInfo)
            env.refreshSelectionInfo();
    }
};

// ---- the duplicate key ---------------------------------------------------------------------

enum class TDupKind : uint8_t { Line, Arc, Dot, Ellipse, Hole, Bezier, Text, Other };

// The values isIdentical compares, normalised so that equal keys are exactly
// the identical shapes of one layer: ends rounded to the hundredth and put in
// a fixed order (either order of the ends is the same shape), -0 made +0.
struct TDupKey {
    int Layer = 0;
    TDupKind Kind = TDupKind::Other;
    // Number of slots of V in use. Arcs and Beziers need the most, 8 of the 10; add() does not
    // check the limit, so a longer key needs a larger array.
    int N = 0;
    std::array<float, 10> V{};
    QString Text;

    bool operator==(const TDupKey& o) const
    {
        if (Layer != o.Layer || Kind != o.Kind || N != o.N)
            return false;
        // Only the first N values take part, in the comparison as in the hash, so that equal keys
        // hash alike.
        for (int i = 0; i < N; ++i)
            if (V[size_t(i)] != o.V[size_t(i)])
                return false;
        return Text == o.Text;
    }
};

struct TDupKeyHash {
    size_t operator()(const TDupKey& k) const
    {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](uint64_t v) {
            h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        };
        mix(uint64_t(uint32_t(k.Layer)));
        mix(uint64_t(k.Kind));
        for (int i = 0; i < k.N; ++i)
            mix(std::bit_cast<uint32_t>(k.V[size_t(i)]));
        if (!k.Text.isEmpty())
            mix(qHash(k.Text));
        return size_t(h);
    }
};

class TKeyBuilder {
public:
    explicit TKeyBuilder(TDupKey& k) : FKey(k) {}
    // False once a value is not a number: such a shape equals nothing.
    bool ok() const { return FOk; }
    void add(float v)
    {
        // NaN differs even from itself, so a key holding one could never be found again;
        // duplicateKey() drops such a key.
        if (std::isnan(v))
            FOk = false;
        // The two zeros compare equal but differ in their bits, and the hash mixes bits. Without
        // the addition equal keys could hash differently.
        FKey.V[size_t(FKey.N++)] = v + 0.0f;  // -0 becomes +0
    }
    void add(const TPointF& p)
    {
        add(p.x);
        add(p.y);
    }
    void addRounded(const TPointF& p) { add(TPointF(roundToHundredths(p.x), roundToHundredths(p.y))); }
    // The two ends to the hundredth, smaller first.
    void addEnds(const TPointF& s, const TPointF& e)
    {
        TPointF a(roundToHundredths(s.x) + 0.0f, roundToHundredths(s.y) + 0.0f);
        TPointF b(roundToHundredths(e.x) + 0.0f, roundToHundredths(e.y) + 0.0f);
        // A line from (10, 5) to (2, 7) and one from (2, 7) to (10, 5) both give (2, 7), (10, 5).
        // When x is equal, the smaller y goes first.
        if (b.x < a.x || (b.x == a.x && b.y < a.y))
            std::swap(a, b);
        add(a);
        add(b);
    }

private:
    TDupKey& FKey;
    bool FOk = true;
};

std::optional<TDupKey> duplicateKey(THW_Path& p)
{
    TDupKey k;
    k.Layer = p.LayerID();
    TKeyBuilder b(k);
    const THW_ShapeKind t = p.kind();
    if (t == THW_ShapeKind::Line) {
        k.Kind = TDupKind::Line;
        b.addEnds(p.StartPt(), p.EndPt());
    } else if (t == THW_ShapeKind::Arc) {
        k.Kind = TDupKind::Arc;
        b.addEnds(p.StartPt(), p.EndPt());
        b.addRounded(p.StoredCenter());
        b.add(p.Width());
        b.add(p.Height());
    } else if (t == THW_ShapeKind::Dot) {
        k.Kind = TDupKind::Dot;
        b.add(p.StoredCenter());
    } else if (t == THW_ShapeKind::Ellipse) {
        k.Kind = TDupKind::Ellipse;
        b.add(p.StoredCenter());
        b.add(p.Width());
        b.add(p.Height());
        b.add(p.Rotation());
    } else if (t == THW_ShapeKind::StitchHole) {
        k.Kind = TDupKind::Hole;
        b.add(p.StartPt());
    } else if (t == THW_ShapeKind::Bezier) {
        k.Kind = TDupKind::Bezier;
        b.addEnds(p.StartPt(), p.EndPt());
        b.add(p.BezierCp1());
        b.add(p.BezierCp2());
    } else if (t == THW_ShapeKind::Text || t == THW_ShapeKind::Other) {
        // These kinds are compared by their path string alone; N stays 0.
        k.Kind = t == THW_ShapeKind::Text ? TDupKind::Text : TDupKind::Other;
        k.Text = p.Data().GetPathString();  // once per shape
    } else {
        return std::nullopt;  // other kinds are never duplicates
    }
    if (!b.ok())
        return std::nullopt;
    return k;
}

// Equal shapes met so far: the first, and which sets the members belong to.
struct TEqualClass {
    THW_Path* First = nullptr;
    bool HasPlain = false;  // a member outside every mandala set
    int Set1 = 0, Set2 = 0;  // up to two distinct mandala sets of members

    // True when a member so far is not of the given set (0: of no set).
    bool hasMemberOutside(int set) const
    {
        // A class always has a member by the time this is asked, and to a shape of no set every
        // earlier member counts as outside.
        if (set <= 0)
            return true;
        return HasPlain || (Set1 != 0 && Set1 != set) || (Set2 != 0 && Set2 != set);
    }
    // Two distinct sets are enough to remember. With 5 and 7 noted, set 5 sees 7, set 7 sees 5 and
    // set 9 sees both, so a third would change no answer.
    void addMember(int set)
    {
        if (set <= 0)
            HasPlain = true;
        else if (Set1 == 0)
            Set1 = set;
        else if (Set1 != set && Set2 == 0)
            Set2 = set;
    }
};

// Zero and negative ids both become 0, the value that stands for no set.
int setOf(const THW_Path* p)
{
    return p->MandalaID() > 0 ? p->MandalaID() : 0;
}

}  // namespace

// ---- removing shapes ------------------------------------------------------------------------

int removeShapesWhere(THWState& state, const std::function<bool(const THW_Path*)>& doomed, const TDeleteEnv& env)
{
    // The predicate is asked about every shape before anything changes, so it may rely on the
    // complete document.
    std::unordered_set<const THW_Path*> gone;
    for (const THW_Path* p : state.PathList().shapes())
        if (doomed(p))
            gone.insert(p);
    if (gone.empty())
        return 0;
    // Has to come before the removal, while the pointers held elsewhere still refer to living
    // shapes.
    forgetPointers(state, env);
    THW_Path* edited = env.editingText ? env.editingText() : nullptr;
    const auto isGone = [&gone](const THW_Path* p) { return p && gone.count(p) > 0; };
    for (const THW_Path* p : gone) {
        state.Intersections().removeOf(p);
        state.StitchIntersections().removeOf(p);
    }
    // Holds the removed shapes until the function returns, so they stay alive while links to them
    // are cut and the edited text is handed over.
    std::vector<std::unique_ptr<THW_Path>> removed;
    TShapeList& doc = state.PathList();
    // Runs backwards because taking out an entry moves the later ones down; the indexes still to
    // be visited stay valid.
    for (int i = doc.Count() - 1; i >= 0; --i)
        if (isGone(doc[i]))
            removed.push_back(doc.takeAt(i));
    // Scratch links of the shapes that stay must not point at the ones that go.
    for (THW_Path* p : doc.shapes())
        if (isGone(p->Temp_OnPath()))
            p->setTemp_OnPath(nullptr);
    const int n = static_cast<int>(removed.size());
    for (std::unique_ptr<THW_Path>& r : removed) {
        // Handing over leaves a null entry, so the edited text is not freed here, yet it is
        // included in the returned count. Without a leave routine it is freed like the others.
        if (edited && r.get() == edited && env.leaveTextEditing)
            env.leaveTextEditing(std::move(r));
    }
    return n;  // the rest is freed here
}

int deleteSelectedShapes(THWState& state, const TDeleteEnv& env)
{
    // Declared first, so the repaint and the refresh also happen when nothing is deleted.
    TRepaintAtEnd atEnd{state, env, true};
    if (env.leaveTextEditing)
        env.leaveTextEditing(nullptr);
    std::unordered_set<int> sets;
    // Sets are collected across all layers, but only members on the active layer go. With layer 1
    // active and a selected member of set 7 on layer 2, the members of set 7 on layer 1 are
    // deleted and the selected one stays.
    for (const THW_Path* p : state.PathList().shapes())
        if (p->Selected() && p->MandalaID() > 0)
            sets.insert(p->MandalaID());
    const int layer = state.FActiveLayer;
    const int n = removeShapesWhere(
        state,
        [&](const THW_Path* p) {
            return p->LayerID() == layer && (p->Selected() || (p->MandalaID() > 0 && sets.count(p->MandalaID())));
        },
        env);
    // The guard is still alive here, so this snapshot precedes the repaint.
    // countOrDeleteDuplicates() and clearAllShapes() close the guard's scope first and take theirs
    // afterwards.
    if (n > 0)
        pushSnapshot(state);
    return n;
}

int deleteMandalaSet(THWState& state, int mandalaId, const TDeleteEnv& env)
{
    // Ids of 0 and below mean no set; without this test they could match shapes that belong to
    // none.
    if (mandalaId <= 0)
        return 0;
    const std::vector<THW_Path*> items = getMandalaItems(state.PathList(), mandalaId);
    const std::unordered_set<const THW_Path*> members(items.begin(), items.end());
    return removeShapesWhere(state, [&members](const THW_Path* p) { return members.count(p) > 0; }, env);
}

// ---- duplicates --------------------------------------------------------------------------------

TDuplicateSearch findDuplicateShapes(const TShapeList& doc)
{
    TDuplicateSearch out;
    std::unordered_map<TDupKey, size_t, TDupKeyHash> classOfKey;
    classOfKey.reserve(size_t(doc.Count()));
    std::vector<TEqualClass> classes;
    std::vector<THW_Path*> mandalaDuplicates;
    // Sets holding a shape equal to no earlier one: deleting them would lose it.
    std::unordered_set<int> spared;
    for (THW_Path* p : doc.shapes()) {
        const int set = setOf(p);
        std::optional<TDupKey> key = duplicateKey(*p);
        // A shape without a key equals nothing, so its set would lose it for good and must stay.
        if (!key) {
            if (set > 0)
                spared.insert(set);
            continue;
        }
        // The map stores an index into classes rather than a pointer, since push_back may move the
        // elements.
        const auto [it, isNew] = classOfKey.try_emplace(std::move(*key), classes.size());
        if (isNew) {
            classes.push_back(TEqualClass{p});
            classes.back().addMember(set);
            if (set > 0)
                spared.insert(set);
            continue;
        }
        TEqualClass& c = classes[it->second];
        // False when every earlier equal shape is in this shape's own set. That set is already
        // spared then, because it holds the first of them.
        const bool duplicate = c.hasMemberOutside(set);
        c.addMember(set);
        if (!duplicate)
            continue;
        // A shape of no set can go by itself; one in a set only makes the whole set a candidate.
        if (set == 0)
            out.Shapes.push_back(p);
        else
            mandalaDuplicates.push_back(p);
    }
    // Judged only after the full pass, because a later member can still spare a set. If set 3
    // repeats a plain line but also holds a circle found nowhere earlier, it stays whole. The
    // noted ids keep a set with several duplicates from being listed twice.
    std::unordered_set<int> noted;
    for (const THW_Path* p : mandalaDuplicates) {
        const int set = setOf(p);
        if (!spared.count(set) && noted.insert(set).second)
            out.MandalaSets.push_back(set);
    }
    return out;
}

int countOrDeleteDuplicates(THWState& state, bool countOnly, const TDeleteEnv& env)
{
    const TDuplicateSearch found = findDuplicateShapes(state.PathList());
    const int count = found.count();
    if (countOnly || count == 0)
        return count;
    {
        TRepaintAtEnd atEnd{state, env};
        const std::unordered_set<const THW_Path*> listed(found.Shapes.begin(), found.Shapes.end());
        const std::unordered_set<int> sets(found.MandalaSets.begin(), found.MandalaSets.end());
        // The number removed is not used: two listed shapes and one set of 12 count as 3, although
        // 14 shapes go.
        removeShapesWhere(
            state,
            [&](const THW_Path* p) { return listed.count(p) > 0 || (p->MandalaID() > 0 && sets.count(p->MandalaID())); },
            env);
    }
    pushSnapshot(state);
    return count;
}

// ---- meeting points at a point ---------------------------------------------------------------------

void getIntersectionsAt(const TIntersections& intersections, const TPointF& point, std::vector<TIntersection*>& out)
{
    out.clear();
    for (TIntersection* it : intersections)
        if (isSamePoint(it->Point(), point, 0.0f))
            out.push_back(it);
}

// ---- clear all -----------------------------------------------------------------------------------------

void clearAllShapes(THWState& state, const TDeleteEnv& env)
{
    {
        TRepaintAtEnd atEnd{state, env};
        if (env.leaveTextEditing)
            env.leaveTextEditing(nullptr);
        // Emptied up front, so the removal below finds no meeting points left to look for shape by
        // shape.
        state.Intersections().clear();
        state.StitchIntersections().clear();
        removeShapesWhere(state, [](const THW_Path*) { return true; }, env);
        TShapeList& doc = state.PathList();
        // The loop needs its own copy of the ids, as deleteLayer() changes the layers it goes
        // through.
        const std::vector<int> layers = doc.Layers();
        for (int id : layers)
            doc.deleteLayer(id);
        // Added after the old layers are gone, so exactly one remains and the active id does not
        // name a deleted layer.
        state.FActiveLayer = doc.addLayer(-1, QString(), true);
    }
    // Taken even when the document held no shapes, since the layers are replaced in any case.
    pushSnapshot(state);
}
