#pragma once
// The range a shape must keep for its project record to be read again: every
// point and size the record holds and every point of its outline lies within
// the coordinate range (kMaxPathCoordinate), and every other number of the
// record is finite. The project reader refuses a record that breaks it; the
// project writer and the undo history's commit of an edit keep a shape that
// breaks it out of files and out of the document.
#include "model/hw_types.h"

#include <QString>
#include <optional>

class THW_Path;

struct TShapeRangeFault {
    // The record member at fault ("sp", "w", "path", "la", ...).
    const char* member = "";
    // The value at fault (a size or a plain number in x).
    TPointF value;
    enum class TKind { Point, Size, Number } kind = TKind::Point;

    // "\"sp\": [-1.05e+30,-1.05e+30] is beyond the coordinate range of ±1e+30"
    QString text() const;
};

// The first value of the shape its record could not hold, in the order the
// record is written; none when the whole shape is within the range.
std::optional<TShapeRangeFault> shapeRangeFault(const THW_Path& shape);

// The shape and its first fault ("shape 12 (LINE): \"sp\": [...] is beyond
// the coordinate range of ±1e+30"); empty when it is within the range.
QString shapeRangeFaultText(const THW_Path& shape);
