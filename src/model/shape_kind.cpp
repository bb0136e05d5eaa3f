/*
 * Translates between a shape kind and its stored text by searching one table in either direction,
 * so a row added there serves both functions.
 */
#include "model/shape_kind.h"

#include <array>
#include <utility>

namespace {

// Every known kind with its stored text; Unknown has none.
constexpr std::array<std::pair<THW_ShapeKind, const char*>, 8> kKindTexts{{
    {THW_ShapeKind::Line, "LINE"},
    {THW_ShapeKind::Bezier, "BEZIER"},
    {THW_ShapeKind::Ellipse, "ELLIPSE"},
    {THW_ShapeKind::Arc, "ARC"},
    {THW_ShapeKind::Text, "TEXT"},
    {THW_ShapeKind::Dot, "DOT"},
    {THW_ShapeKind::StitchHole, "S_HOLE"},
    {THW_ShapeKind::Other, "OTHER"},
}};

}  // namespace

QString shapeKindText(THW_ShapeKind kind)
{
    for (const auto& [k, text] : kKindTexts)
        if (k == kind)
            return QString::fromLatin1(text);
    // Unknown has no row and ends here; its text has to come from the shape itself.
    return {};
}

THW_ShapeKind shapeKindFromText(const QString& text)
{
    for (const auto& [k, t] : kKindTexts)
        if (text == QLatin1String(t))
            return k;
    return THW_ShapeKind::Unknown;
}
