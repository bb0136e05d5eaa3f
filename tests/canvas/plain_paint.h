#pragma once
// A paint context over a document with the default palette and options, on
// the black background, for the tests that paint a drawing into an image and
// compare pictures.
#include "canvas/colour_scheme.h"
#include "canvas/paint_context.h"
#include "canvas/paint_pipeline.h"
#include "model/line_palette.h"
#include "model/options.h"
#include "model/shape_list.h"

#include <QImage>
#include <QPainter>

struct TPlainPaint {
    TLinePalette pal;
    THW_Options options;
    float tick = 1.0f;
    TPointF prev;

    TPaintContext context(TShapeList& doc, const TViewTransform& view)
    {
        TPaintContext c;
        c.PathList = &doc;
        c.Pallets = &pal;
        c.Options = &options;
        c.View = view;
        c.Scheme = canvasSchemeFor(true, *pal.at(kStitchingHolePallet));
        c.GridTick = &tick;
        c.PrevScale = &prev;
        c.FIsBlackBackgroundMode = true;
        c.FShowGrid = false;
        return c;
    }

    static QImage paint(TPaintContext c, int width, int height)
    {
        QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::magenta);
        QPainter p(&img);
        paintDrawingArea(p, width, height, c);
        p.end();
        return img;
    }
};
