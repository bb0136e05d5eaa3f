/*
 * Finds the first value of a shape that lies beyond the coordinate range or is not finite, and
 * words it for a message. The check walks the shape's members in a fixed order and stops at the
 * first that fails, handing back the member's name, the value and the kind of fault. The kind then
 * picks the sentence, and the shape's id and kind are put before it. The shape is only read, and
 * nothing is kept between calls.
 */
#include "model/shape_range.h"

#include "model/hw_path.h"
#include "model/path_data.h"
#include "model/path_sink.h"

#include <cmath>

QString TShapeRangeFault::text() const
{
    const QString member = QStringLiteral("\"%1\": ").arg(QLatin1String(this->member));
    switch (kind) {
    case TKind::Point:
        // The arguments fill this literal alone, as .arg binds before the +, so the member's name
        // is never searched for place markers.
        return member + QStringLiteral("[%1,%2] is beyond the coordinate range of \u00B1%3")
                            .arg(double(value.x), 0, 'g', 6)
                            .arg(double(value.y), 0, 'g', 6)
                            .arg(kMaxPathCoordinate, 0, 'g', 6);
    case TKind::Size:
        return member + QStringLiteral("%1 is beyond the coordinate range of \u00B1%2")
                            .arg(double(value.x), 0, 'g', 6)
                            .arg(kMaxPathCoordinate, 0, 'g', 6);
    case TKind::Number:
        break;
    }
    return member + QStringLiteral("%1 is not a finite number").arg(double(value.x));
}

std::optional<TShapeRangeFault> shapeRangeFault(const THW_Path& p)
{
    using TKind = TShapeRangeFault::TKind;
    auto point = [](const char* member, const TPointF& v) -> std::optional<TShapeRangeFault> {
        if (isCoordinateInRange(v))
            return std::nullopt;
        return TShapeRangeFault{member, v, TKind::Point};
    };
    // A size travels in x with y left at 0; the wording for this kind reads x alone.
    auto size = [](const char* member, float v) -> std::optional<TShapeRangeFault> {
        if (isCoordinateInRange(double(v)))
            return std::nullopt;
        return TShapeRangeFault{member, TPointF(v, 0.0f), TKind::Size};
    };
    auto number = [](const char* member, float v) -> std::optional<TShapeRangeFault> {
        if (std::isfinite(v))
            return std::nullopt;
        return TShapeRangeFault{member, TPointF(v, 0.0f), TKind::Number};
    };
    // The members in the order of the record.
    if (auto f = point("sp", p.StartPt()))
        return f;
    if (auto f = point("ep", p.EndPt()))
        return f;
    if (auto f = point("ct", p.StoredCenter()))
        return f;
    if (auto f = size("w", p.Width()))
        return f;
    if (auto f = size("h", p.Height()))
        return f;
    if (auto f = number("opc", p.Opacity()))
        return f;
    for (const TPathPoint& q : p.Data().Points())
        if (!isCoordinateInRange(q.Point))
            return TShapeRangeFault{"path", q.Point, TKind::Point};
    if (auto f = number("rt", p.Rotation()))
        return f;
    if (auto f = point("bz1", p.BezierCp1()))
        return f;
    if (auto f = point("bz2", p.BezierCp2()))
        return f;
    // These need only be finite, with no coordinate limit: a thickness of 1e35 passes here, while
    // a width of 1e35 is a fault.
    for (const auto& [member, v] : {std::pair{"thk", p.Thickness()}, std::pair{"la", p.Line_param_a()},
                                    std::pair{"lb", p.Line_param_b()}, std::pair{"sta", p.StartAngle()},
                                    std::pair{"swa", p.SweepAngle()}, std::pair{"fs", p.FontSize()},
                                    std::pair{"txst", p.TextStretch()}, std::pair{"txrd", p.TextRadius()}})
        if (auto f = number(member, v))
            return f;
    // Other kinds of shape skip these two points, so a bad value left in them is not reported.
    if (p.kind() == THW_ShapeKind::StitchHole) {
        if (auto f = point("StcIn", p.StitchIn()))
            return f;
        if (auto f = point("StcOut", p.StitchOut()))
            return f;
    }
    // With an id of 0 or less the centre and rotation are not looked at.
    if (p.MandalaID() > 0) {
        if (auto f = point("mdrctr", p.MandalaCenter()))
            return f;
        if (auto f = number("mdrrtt", p.MandalaRotation()))
            return f;
    }
    if (auto f = number("ctlgrt", p.CatalogRotation()))
        return f;
    const TPointF scale = p.CatalogScale();
    if (!std::isfinite(scale.x) || !std::isfinite(scale.y))
        return TShapeRangeFault{"ctlgscl", scale, TKind::Number};
    return std::nullopt;
}

QString shapeRangeFaultText(const THW_Path& p)
{
    const auto fault = shapeRangeFault(p);
    // The last two texts go in with one call, so a percent sign inside the first is not taken for
    // the place of the second.
    return fault ? QStringLiteral("shape %1 (%2): %3").arg(p.ID()).arg(p.kindText(), fault->text()) : QString();
}
