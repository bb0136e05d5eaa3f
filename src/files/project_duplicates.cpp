/*
 * Finds shapes that repeat an earlier one in document order and, on request, deletes them. One
 * pass sorts shapes into buckets by key, so isIdentical runs only within a bucket; deletion
 * follows as a second pass, once the whole list has been walked.
 */
#include "files/project_duplicates.h"

#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/undo_history.h"

#include <QHash>
#include <cstring>
#include <vector>

namespace {

// Shapes that can be identical share a layer and a kind; holes and dots are
// identical only at exactly the same point, which narrows their buckets.
QString bucketKey(const THW_Path* p)
{
    QString key = QString::number(p->LayerID()) + QLatin1Char('|') + p->ShapeType();
    const QString& kind = p->ShapeType();
    if (kind == QLatin1String("S_HOLE") || kind == QLatin1String("DOT")) {
        const TPointF s = p->StartPt();
        // The key takes the floats' raw bits, not rounded text: a hole on layer 2 at (1, 0) gives
        // "2|S_HOLE|1065353216,0".
        uint32_t bits[2];
        std::memcpy(&bits[0], &s.x, 4);
        std::memcpy(&bits[1], &s.y, 4);
        key += QLatin1Char('|') + QString::number(bits[0]) + QLatin1Char(',') + QString::number(bits[1]);
    }
    return key;
}

}  // namespace

int countOrDeleteProjectDuplicates(THWState& state, bool countOnly)
{
    TShapeList& doc = state.PathList();
    QHash<QString, std::vector<THW_Path*>> buckets;
    std::vector<THW_Path*> doomed;
    QHash<int, bool> countedSets;
    int count = 0;
    for (THW_Path* p : doc.shapes()) {
        std::vector<THW_Path*>& earlier = buckets[bucketKey(p)];
        bool duplicate = false;
        for (THW_Path* a : earlier)
            if (a->isIdentical(*p)) {
                duplicate = true;
                break;
            }
        // Only kept shapes enter the bucket, so the first of three equal shapes stays and the
        // count is 2.
        if (!duplicate) {
            earlier.push_back(p);
            continue;
        }
        // Duplicates sharing a positive MandalaID count once; later ones are not put in doomed
        // either.
        if (p->MandalaID() > 0) {
            if (countedSets.contains(p->MandalaID()))
                continue;
            countedSets.insert(p->MandalaID(), true);
        }
        ++count;
        doomed.push_back(p);
    }
    if (countOnly || count == 0)
        return count;
    if (state.UndoHistory().FOnShapesFreed)
        state.UndoHistory().FOnShapesFreed();
    // Meeting points go first, while p is still in the document.
    for (THW_Path* p : doomed) {
        THWState::removeIntersectionsOf(state.Intersections(), p);
        doc.remove(p);
    }
    if (state.FOnRepaint)
        state.FOnRepaint();
    if (state.FOnPushUndoSnapshot)
        state.FOnPushUndoSnapshot();
    return count;
}
