#pragma once
// Small documents of stitching holes for the chain, command and paint tests:
// holes by centre with a diamond iron, links set by hand, and a lookup by ID.
#include "model/hw_path.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"

#include <QLatin1String>
#include <memory>
#include <vector>

struct THoleDoc {
    std::unique_ptr<TShapeList> doc = std::make_unique<TShapeList>();
    TPrickingIron iron;
    int nextId = 1;

    THoleDoc()
    {
        iron.setBladeType(QStringLiteral("D"));
        doc->addLayer(1, QStringLiteral("Layer 2"), true);
    }

    // A hole at (x, y) with thread points half a millimetre either side in x.
    THW_Path* hole(double x, double y, int layer = 0)
    {
        auto p = std::make_unique<THW_Path>(36, 0xFFFF0000u, 1.0f, TStrokeDash::Dot, nextId++);
        p->createStichPath(TPointF(x, y), false, &iron, 0.0f, 0.0f);
        p->setStitchIn(TPointF(x - 0.5, y));
        p->setStitchOut(TPointF(x + 0.5, y));
        THW_Path* raw = p.get();
        doc->add(std::move(p), layer);
        return raw;
    }
    THW_Path* line(double x1, double y1, double x2, double y2, int layer = 0)
    {
        auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, nextId++);
        p->drawLinePath(TPointF(x1, y1), TPointF(x2, y2));
        THW_Path* raw = p.get();
        doc->add(std::move(p), layer);
        return raw;
    }
    // a -> b both ways.
    static void link(THW_Path* a, THW_Path* b)
    {
        a->setNextStitchID(b->ID());
        b->setPrevStitchID(a->ID());
    }
    static void chain(const std::vector<THW_Path*>& holes)
    {
        for (size_t i = 0; i + 1 < holes.size(); ++i)
            link(holes[i], holes[i + 1]);
    }
};
