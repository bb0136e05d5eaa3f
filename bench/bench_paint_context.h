#pragma once
// The paint context of the paint benchmarks: the bench document on a black
// background without grid, with the default palette and options.
#include "bench_document.h"

#include "canvas/colour_scheme.h"
#include "canvas/paint_context.h"
#include "model/line_palette.h"
#include "model/options.h"

struct TBenchPaintSetup {
    std::unique_ptr<TBenchDocument> doc = buildBenchDocument();
    TLinePalette pal;
    THW_Options options;
    float gridTick = 1.0f;
    TPointF prevScale;

    TPaintContext context(const TViewTransform& view)
    {
        TPaintContext c;
        c.PathList = &doc->doc();
        c.Intersections = &doc->state->Intersections();
        c.Pallets = &pal;
        c.Options = &options;
        c.View = view;
        c.Scheme = canvasSchemeFor(true, *pal.at(kStitchingHolePallet));
        c.GridTick = &gridTick;
        c.PrevScale = &prevScale;
        c.FShowGrid = false;
        return c;
    }
};
