#pragma once
// The kind of a shape. The program works with the enum alone; the stored
// text ("LINE", "S_HOLE", ...) is met only where shapes are read from or
// written to a file, the copy buffer or an undo snapshot.
#include <QString>

#include <cstdint>

enum class THW_ShapeKind : std::uint8_t {
    Line,
    Bezier,
    Ellipse,
    Arc,
    Text,
    Dot,
    StitchHole,
    Other,
    // A kind this version does not know (a file from a newer version); the
    // shape keeps its stored text so it is written back unchanged.
    Unknown,
};

// The stored text of a kind, in the case files use; empty for Unknown.
QString shapeKindText(THW_ShapeKind kind);
// The kind of a stored text. The match is exact (case included): any other
// text, the empty one too, is Unknown.
THW_ShapeKind shapeKindFromText(const QString& text);
