#pragma once
// A window-free document for the pricking tests: a state, a diamond iron of
// 4 mm pitch, the last hole's id, and small shape factories.
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/auto_pricking.h"

#include <memory>
#include <vector>

struct TPrickDoc {
    THWState state;
    TPrickingIron iron;
    int lastStitch = -1;

    TPrickDoc() { iron.setBladeType(QStringLiteral("D")); }

    THW_Path* line(double x1, double y1, double x2, double y2)
    {
        auto p = state.createPath(0);
        p->drawLinePath(TPointF(x1, y1), TPointF(x2, y2));
        THW_Path* raw = p.get();
        state.PathList().add(std::move(p), 0);
        return raw;
    }
    std::vector<THW_Path*> polygon(const std::vector<TPointF>& corners)
    {
        std::vector<THW_Path*> out;
        for (size_t i = 0; i < corners.size(); ++i) {
            const TPointF& a = corners[i];
            const TPointF& b = corners[(i + 1) % corners.size()];
            out.push_back(line(a.x, a.y, b.x, b.y));
        }
        return out;
    }
    THoleMaker maker()
    {
        THoleMaker m;
        m.State = &state;
        m.Iron = &iron;
        m.LastStitchID = &lastStitch;
        return m;
    }
    // The holes in the order they were placed.
    std::vector<THW_Path*> holes() const
    {
        std::vector<THW_Path*> out;
        for (THW_Path* s : state.PathList().shapes())
            if (s->kind() == THW_ShapeKind::StitchHole)
                out.push_back(s);
        return out;
    }
};
