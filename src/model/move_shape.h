#pragma once
// Translating one shape by an offset in millimetres, by its kind: lines,
// curves, ellipses, dots, arcs and stitching holes are rebuilt from their
// moved defining points; texts and free outlines have their outline moved.
// Intersections and undo are the caller's business.
#include "model/hw_types.h"

class THW_Path;

class TPrickingIron;

struct TMoveShapeOptions {
    // Outside mandala mode a mandala item's centre moves with it and becomes
    // the current mandala centre (written here when set).
    bool MandalaMode = false;
    TPointF* LastMandalaCenter = nullptr;
};

// A moved or mirrored DOT keeps its own size (its radius is half its width).
void moveShapeBy(THW_Path& path, const TPointF& offset, const TMoveShapeOptions& options = {});

// True when the hole builders draw an outline for this iron (blade D, F, L or
// R); a hole of any other iron keeps the outline it has, which must then be
// moved or mirrored with it.
bool holeIronDrawsOutline(const TPrickingIron* iron);
