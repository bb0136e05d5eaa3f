#pragma once
// Translating one shape by an offset in millimetres, by its kind: lines,
// curves, ellipses, dots, arcs and stitching holes are rebuilt from their
// moved defining points; texts and free outlines have their outline moved.
// Intersections and undo are the caller's business.
#include "model/hw_types.h"

class THW_Path;

struct TMoveShapeOptions {
    // The radius a moved dot is rebuilt with (the drawing colours' dot radius).
    float DotRadius = 0.45f;
    // Outside mandala mode a mandala item's centre moves with it and becomes
    // the current mandala centre (written here when set).
    bool MandalaMode = false;
    TPointF* LastMandalaCenter = nullptr;
};

void moveShapeBy(THW_Path& path, const TPointF& offset, const TMoveShapeOptions& options = {});
