/*
 * Builds the cap's two pieces as path text and works out where to put them. Sizes are checked,
 * tension and sag are limited, and each piece is then written as a closed chain of cubic curves
 * through one shared number format. Placement is a separate step that needs only the bounding
 * boxes of the finished pieces and the visible view. With y pointing down, the crown's apex has a
 * negative y.
 */
#include "generators/cap_pattern.h"

#include "model/drawable_place.h"
#include "model/number_format.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace {

void requireFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            throw std::invalid_argument("cap pattern: a size is not a finite number");
}

QString pt(double x, double y)
{
    return formatCapNumber(x) + QLatin1Char(',') + formatCapNumber(y);
}

}  // namespace

QString formatCapNumber(double v)
{
    QString s = formatFixed(v, 3);
    // Only digits after a point are stripped: "12.500" becomes "12.5" and "12.000" becomes "12",
    // while a text without a point, such as "100", keeps its zeros.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A small negative such as -0.0004 is first "-0.000", then "-0" after the stripping.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

void initCapPatternParams(TCapPatternParams& params)
{
    params.SeamAllowance = 7.0;
    params.CrownTension = 0.35;
    params.Sag = 0.08;
    params.BrimDepth = 70.0;
    params.BrimWidth = 190.0;
    params.BrimBackSag = 6.0;
}

TCapPatternTexts makeCapPattern(double circumference, double height, const TCapPatternParams& params)
{
    // Checked before the clamps, which would otherwise turn an infinite tension into 0.7 and hide
    // it.
    requireFinite({circumference, height, params.SeamAllowance, params.CrownTension, params.Sag, params.BrimDepth,
                   params.BrimWidth, params.BrimBackSag});
    const double tension = std::clamp(params.CrownTension, 0.0, 0.7);
    const double sag = std::clamp(params.Sag, 0.0, 0.25);
    TCapPatternTexts t;
    t.Panel = makeCapPanelPath(circumference, height, params.SeamAllowance, tension, sag);
    t.Brim = makeCapBrimPath(params.BrimWidth, params.BrimDepth, params.BrimBackSag);
    return t;
}

QString makeCapPanelPath(double circumference, double height, double allowance, double tension, double sag)
{
    requireFinite({circumference, height, allowance, tension, sag});
    // The width takes the allowance on both sides, the height only once. Circumference 570, height
    // 100 and allowance 7 give g = 109, h = 54.5 and b = 107.
    const double g = circumference / 6.0 + 2.0 * allowance;
    const double h = g / 2.0;
    const double b = height + allowance;
    // The two upper control points mirror each other about x = h, since their factors add up to 2:
    // tension 0.35 gives 0.9 h and 1.1 h. Both base control points lie at sag * g, so the base
    // curve itself dips three quarters of that.
    return QStringLiteral("M ") + pt(0, 0) + QStringLiteral(" C ") + pt(0, -0.55 * b) + QLatin1Char(' ') +
           pt(h * (tension + 0.55), -0.92 * b) + QLatin1Char(' ') + pt(h, -b) + QStringLiteral(" C ") +
           pt(h * (1.45 - tension), -0.92 * b) + QLatin1Char(' ') + pt(g, -0.55 * b) + QLatin1Char(' ') + pt(g, 0) +
           QStringLiteral(" C ") + pt(0.66 * g, sag * g) + QLatin1Char(' ') + pt(0.33 * g, sag * g) +
           QLatin1Char(' ') + pt(0, 0) + QStringLiteral(" Z");
}

QString makeCapBrimPath(double W, double D, double v)
{
    requireFinite({W, D, v});
    const double c = W / 2.0;
    // Insets the back edge's control points from the corners, by at most 25: W = 190 gives c = 95
    // and e = 23.75.
    const double e = std::min(c * 0.25, 25.0);
    return QStringLiteral("M ") + pt(-c, 0) + QStringLiteral(" C ") + pt(-c, 0.35 * D) + QLatin1Char(' ') +
           pt(-0.45 * c, 0.95 * D) + QLatin1Char(' ') + pt(0, D) + QStringLiteral(" C ") + pt(0.45 * c, 0.95 * D) +
           QLatin1Char(' ') + pt(c, 0.35 * D) + QLatin1Char(' ') + pt(c, 0) + QStringLiteral(" C ") +
           pt(c - e, -v) + QLatin1Char(' ') + pt(e - c, -v) + QLatin1Char(' ') + pt(-c, 0) + QStringLiteral(" Z");
}

TCapLayout layoutCapPieces(const TRectF& panel, const TRectF& brim, const TRectF& view, double gap)
{
    const double pw = double(panel.Right) - panel.Left, ph = double(panel.Bottom) - panel.Top;
    const double bw = double(brim.Right) - brim.Left, bh = double(brim.Bottom) - brim.Top;
    const double width = pw + gap + bw, height = std::max(ph, bh);
    const double vw = double(view.Right) - view.Left, vh = double(view.Bottom) - view.Top;
    double left = 0.0, top = 0.0;
    // An empty or non-finite view leaves the pair at (0, 0) and FitsView false.
    const bool haveView = std::isfinite(vw) && std::isfinite(vh) && vw > 0.0 && vh > 0.0;
    if (haveView) {
        left = std::round((double(view.Left) + view.Right) / 2.0 - width / 2.0);
        top = std::round((double(view.Top) + view.Bottom) / 2.0 - height / 2.0);
        // A view so far out that the pieces would lose their detail there
        // does not take them: they go where an empty view would put them.
        if (!keepsDetailAt(TRectF(0.0f, 0.0f, float(width), float(height)), TPointF(left, top)))
            left = top = 0.0;
    }
    TCapLayout l;
    // Subtracting each box's own corner allows for pieces that do not start at 0. With left = 46,
    // a panel from 0 to 109, a gap of 10 and a brim starting at -95, the brim shifts by 46 + 109 +
    // 10 + 95 = 260.
    l.PanelShift = TPointF(left - panel.Left, top - panel.Top);
    l.BrimShift = TPointF(left + pw + gap - brim.Left, top - brim.Top);
    l.FitsView = haveView && left >= view.Left && top >= view.Top && left + width <= view.Right &&
                 top + height <= view.Bottom;
    return l;
}
