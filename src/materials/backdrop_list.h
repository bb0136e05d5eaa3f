#pragma once
// The backdrops of the open project, in drawing order (later ones on top),
// with what the window asks of them as a whole: the hit test, the right edge,
// the paint and the records of the project file.
#include "materials/backdrop.h"
#include "model/json.h"

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TViewTransform;

class TBackdropList {
public:
    int count() const { return int(FItems.size()); }
    bool empty() const { return FItems.empty(); }
    TBackdrop* at(int i) const { return i >= 0 && i < count() ? FItems[size_t(i)].get() : nullptr; }
    int indexOf(const TBackdrop* b) const;
    TBackdrop* add(std::unique_ptr<TBackdrop> b);
    // Frees the backdrop; false when it is not in the list.
    bool remove(TBackdrop* b);
    void clear() { FItems.clear(); }
    const std::vector<std::unique_ptr<TBackdrop>>& items() const { return FItems; }

    void unselectAll();
    // The first backdrop whose unrotated rectangle holds the point, else null.
    TBackdrop* findBackdropAt(const TPointF& p) const;
    // The largest right edge (mm) over all backdrops; 0 when none lies right of 0.
    float getBackdropsMaxRight() const;

    // Paints every backdrop in list order through the view, at `opacity`; the
    // selected one is outlined when `outlineSelected`.
    void paint(QPainter& painter, const TViewTransform& view, float opacity, bool outlineSelected,
               TAlphaColor outlineColor, float outlineThickness) const;

    // One record per backdrop, in list order (embedded pictures made once).
    std::vector<TJsonValue> records() const;

private:
    std::vector<std::unique_ptr<TBackdrop>> FItems;
};

// A backdrop built from a record of the project file with an embedded
// picture: named by the file-name part of "fullpath", placed as the record
// says, with that placement as its first history state. Throws TJsonError for
// a record the backdrop refuses. `room` and `pictureError` as TBackdrop::loadJson
// takes them.
std::unique_ptr<TBackdrop> backdropFromRecord(const TJsonValue& record, qint64 room = -1,
                                              QString* pictureError = nullptr);

// Checks what a backdrop record must hold, without decoding its picture;
// throws TJsonError naming the fault.
void checkBackdropRecord(const TJsonValue& record);

// Where to look for a backdrop's image file: the path itself when it exists,
// else (with a project file) the path's file name in the project's folder; a
// path written on Windows is split at "\" as well as "/". Empty when neither
// exists.
QString findBackdropImageFile(const QString& projectFile, const QString& path);
