#pragma once
// The drawing the split-import benchmarks import: many drawings of a few
// short strokes each, laid on a grid so that no two meet.
#include <QByteArray>

// `drawings` drawings of `pieces` strokes each, `perRow` drawings to a row.
inline QByteArray splitDrawingsSvg(int drawings, int pieces, int perRow)
{
    QByteArray out = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n";
    for (int i = 0; i < drawings; ++i) {
        const double x = (i % perRow) * 20.0;
        const double y = (i / perRow) * 20.0;
        out += "<path d=\"";
        for (int k = 0; k < pieces; ++k) {
            const double px = x + k * 2.0 + 0.123;
            out += "M" + QByteArray::number(px, 'f', 3) + "," + QByteArray::number(y + 0.456, 'f', 3) + " L" +
                   QByteArray::number(px + 1.0, 'f', 3) + "," + QByteArray::number(y + 7.5, 'f', 3) + " ";
        }
        out += "\"/>\n";
    }
    out += "</svg>\n";
    return out;
}
