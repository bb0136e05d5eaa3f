/*
 * Draws the dotted preview of a rectangle, circle, line or curve between the points already
 * clicked and the cursor, with its measurements as text. The moving point is first constrained by
 * the same construction rules the tool environment describes, and the shape is then built from
 * that point rather than from the raw cursor. Lengths are taken in model units while positions are
 * converted to pixels, so labels do not change with the zoom.
 */
#include "canvas/tool_previews.h"

#include "canvas/draw_helpers.h"
#include "canvas/view_transform.h"
#include "model/geometry.h"

#include <QPainterPath>
#include <cmath>

namespace {

QString lengthText(const TToolPreview& p, float mm)
{
    // The caller's formatter decides the unit when there is one; otherwise 12.5 becomes "12.50mm".
    if (p.formatLength)
        return p.formatLength(mm);
    return QString::number(double(mm), 'f', 2) + QStringLiteral("mm");
}

TDrawToolEnv envOf(const TToolPreview& p)
{
    // The environment holds non-const pointers while the preview has const ones, hence the casts.
    // It only borrows the document and the clicks, which have to outlive it.
    TDrawToolEnv env;
    env.State = const_cast<THWState*>(p.State);
    env.Clicked_Points = const_cast<std::vector<TPointF>*>(p.Clicked);
    env.Options = p.Options;
    env.LineToolActive = p.Tool == TPreviewTool::Line;
    return env;
}

} // namespace

TPointF previewMovingPoint(const TToolPreview& p, TPointF* referenceDirection, TPointF* direction, float* angle,
                           bool* isRelative)
{
    // Needs at least one clicked point; paintToolPreview checks this before calling.
    const TPointF first = p.Clicked->front();
    // On this path the optional outputs are not written, so callers have to initialise them. A
    // line's second and later pieces come through here, held to an axis or left free.
    if (p.Tool == TPreviewTool::Line && (!p.State || p.Clicked->size() != 1)) {
        // Without the document the fixed angle has no reference line.
        const bool axis = p.ShiftHeld || p.Options.rbLineHorizontal;
        return axis ? constrainToAxis(first, p.Moving, true) : p.Moving;
    }
    TLineAngleInfo info;
    const TPointF m = constructionPoint(envOf(p), p.Tool, first, p.Moving, p.ShiftHeld, &info);
    if (referenceDirection)
        *referenceDirection = info.ReferenceDirection;
    if (direction)
        *direction = info.Direction;
    if (angle)
        *angle = info.Angle;
    if (isRelative)
        *isRelative = info.IsRelative;
    return m;
}

void paintToolPreview(TCanvas& canvas, const TViewTransform& view, const TToolPreview& p)
{
    if (!p.Clicked || p.Clicked->empty())
        return;
    TPointF ref, dir;
    float angle = 0.0f;
    bool relative = false;
    // The starting values above matter: with relative left false, no angle arc is drawn for a line
    // that skipped the angle calculation.
    const TPointF m = previewMovingPoint(p, &ref, &dir, &angle, &relative);
    const TPointF first = p.Clicked->front();
    canvas.setStroke(p.DrawingColor, 1.5f * p.CurrentThickness, TStrokeDash::Dot);
    canvas.FillColor = p.LabelColor;
    const int fontSize = 20;
    auto scr = [&view](const TPointF& q) { return view.realToScreenPt(q); };

    switch (p.Tool) {
    case TPreviewTool::Rect: {
        // The cursor may lie on any side of the first point, so the corners are sorted before a
        // rectangle is made from them.
        const TPointF a = scr(first), b = scr(m);
        canvas.drawRect(TRectF(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)), 1.0f);
        const QString w = lengthText(p, std::fabs(m.x - first.x));
        const QString h = lengthText(p, std::fabs(m.y - first.y));
        const float midX = (a.x + b.x) / 2.0f, midY = (a.y + b.y) / 2.0f;
        drawRotatedText(canvas, TPointF(midX, std::min(a.y, b.y) - fontSize), w, fontSize, true, 1.0f, false);
        drawRotatedText(canvas, TPointF(midX, std::max(a.y, b.y) + 4.0f), w, fontSize, true, 1.0f, false);
        // Moved left by the text's own width, so that the label ends 4 pixels short of the edge
        // instead of running across it.
        drawRotatedText(canvas, TPointF(std::min(a.x, b.x) - canvas.textWidth(h) - 4.0f, midY), h, fontSize, false,
                        1.0f, false);
        drawRotatedText(canvas, TPointF(std::max(a.x, b.x) + 4.0f, midY), h, fontSize, false, 1.0f, false);
        break;
    }
    case TPreviewTool::Circle: {
        // The first click is the centre and the cursor gives the half sizes: from (10, 10) to (14,
        // 13) they are 4 and 3, and the labels show 8 and 6.
        const float rx = std::fabs(m.x - first.x), ry = std::fabs(m.y - first.y);
        const TPointF c = scr(first);
        const float sx = rx * view.FScale.x, sy = ry * view.FScale.y;
        canvas.drawEllipse(TRectF(c.x - sx, c.y - sy, c.x + sx, c.y + sy), 1.0f);
        drawRotatedText(canvas, TPointF(c.x, c.y - 30.0f), p.WidthCaption + lengthText(p, 2.0f * rx), fontSize, true,
                        1.0f, false);
        drawRotatedText(canvas, c, p.HeightCaption + lengthText(p, 2.0f * ry), fontSize, true, 1.0f, false);
        // The centre dot needs the drawing colour, while the labels use the fill colour, so the
        // latter is put back afterwards.
        const TAlphaColor fill = canvas.FillColor;
        canvas.FillColor = p.DrawingColor;
        canvas.fillEllipse(TRectF(c.x - 3.0f, c.y - 3.0f, c.x + 3.0f, c.y + 3.0f), 1.0f);
        canvas.FillColor = fill;
        break;
    }
    case TPreviewTool::Line:
    case TPreviewTool::Bezier: {
        // From the moving point back through every clicked point; each piece
        // labelled with its length beside its later end.
        std::vector<TPointF> pts(p.Clicked->begin(), p.Clicked->end());
        pts.push_back(m);
        // With the moving point added there are at least two points, so the unsigned index starts
        // at 1 or more and i - 1 stays valid.
        for (size_t i = pts.size() - 1; i > 0; --i) {
            const TPointF later = pts[i], earlier = pts[i - 1];
            canvas.drawLine(scr(later), scr(earlier), 1.0f);
            drawRotatedText(canvas, scr(later) + TPointF(20.0f, 0.0f), lengthText(p, calcDistance(earlier, later)),
                            fontSize, false, 1.0f, false);
        }
        // Relative is set only for a line with one clicked point and a document, so the arc always
        // sits at the start of the first piece.
        if (p.Tool == TPreviewTool::Line && relative) {
            // The angle from the reference line to the new line, 3 mm about the first point.
            const TPointF c = scr(first);
            const double r = 3.0 * view.FScale.x;
            const double a0 = vectorAngle(ref) * 180.0 / M_PI;
            QPainterPath arc;
            const QRectF box(c.x - r, c.y - r, 2 * r, 2 * r);
            // Qt counts arc angles counterclockwise, whereas the angles here grow clockwise on a
            // screen whose y runs down, so both are negated. A reference at 30 degrees and an
            // angle of 45 start at -30 and sweep -45. Moving to the start first keeps a stray line
            // from the path's origin out of the arc.
            arc.arcMoveTo(box, -a0);
            arc.arcTo(box, -a0, -double(angle));
            canvas.drawPath(arc, 1.0f);
        }
        break;
    }
    }
}
