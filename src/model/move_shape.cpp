// Translation of one shape by its kind.
#include "model/move_shape.h"

#include "model/hw_path.h"
#include "model/path_data.h"
#include "model/pricking_iron.h"

// A null iron answers false, so a hole without one has its outline translated like a hole of an
// undrawn blade. The match is exact and case-sensitive.
bool holeIronDrawsOutline(const TPrickingIron* iron)
{
    if (!iron)
        return false;
    const QString& b = iron->BladeType();
    return b == QLatin1String("D") || b == QLatin1String("F") || b == QLatin1String("L") || b == QLatin1String("R");
}

void moveShapeBy(THW_Path& path, const TPointF& d, const TMoveShapeOptions& options)
{
    const THW_ShapeKind kind = path.kind();
    if (kind == THW_ShapeKind::Line) {
        path.drawLinePath(path.StartPt() + d, path.EndPt() + d);
    } else if (kind == THW_ShapeKind::Bezier) {
        path.drawBezierPath(path.StartPt() + d, path.BezierCp1() + d, path.BezierCp2() + d, path.EndPt() + d);
        path.resetBoundary();
    } else if (kind == THW_ShapeKind::Ellipse) {
        path.drawEllipsePath(path.GetCenter() + d, path.Width(), path.Height());
    } else if (kind == THW_ShapeKind::Dot) {
        path.drawDotPath(path.StartPt() + d, path.Width() / 2.0f);
    } else if (kind == THW_ShapeKind::Arc) {
        path.drawArcPath(path.StoredCenter() + d, TPointF(path.Width(), path.Height()), path.StartPt() + d,
                         path.EndPt() + d, path.SweepAngle());
    } else if (kind == THW_ShapeKind::StitchHole) {
        // The outline is moved here only when the rebuild below will not draw a new one; without
        // this it would stay behind while the start point moved.
        if (!holeIronDrawsOutline(path.PrickingIron()))
            path.Data().Translate(d.x, d.y);
        path.createStichPath(path.StartPt() + d, path.StitchInversed(), path.PrickingIron(), path.Rotation(), 0.0f);
    } else if (kind == THW_ShapeKind::Text) {
        // The outline and the two end points are held apart, so each gets the same offset to stay
        // aligned.
        path.Data().Translate(d.x, d.y);
        path.setStartPt(path.StartPt() + d);
        path.setEndPt(path.EndPt() + d);
        path.resetBoundary();
    } else if (kind == THW_ShapeKind::Other) {
        path.Data().Translate(d.x, d.y);
        path.resetBoundary();
        path.getBoundary(true);
    } else {
        // A kind not handled above leaves early, so its mandala centre stays put too.
        return;
    }
    // A centre at (10, 10) moved by (2, 0) becomes (12, 10), and the caller's copy is taken after
    // that.
    if (!options.MandalaMode && path.MandalaID() > 0) {
        path.setMandalaCenter(path.MandalaCenter() + d);
        if (options.LastMandalaCenter)
            *options.LastMandalaCenter = path.MandalaCenter();
    }
}
