// Status-bar texts and the enabling rules of the selection-dependent commands.
#include "canvas/selection_status.h"

#include "model/length_format.h"
#include "canvas/selection.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/intersections.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

QString paletteText(const THW_Path& s)
{
    return QStringLiteral(" Palette=") + QString::number(s.PalletIndex() + 1) + QStringLiteral("; Color=") +
           alphaColorToHex(s.Color()) + QStringLiteral("; ");
}

// The length the status bar reports. Circles, ellipses and circular arcs are
// measured on the curve itself: their painted outline is a chain of Bezier
// pieces that runs a little long.
double reportedLength(const THW_Path& s)
{
    if (isKind(&s, THW_ShapeKind::Ellipse))
        return ellipseCircumference(s.Width(), s.Height());
    if (isKind(&s, THW_ShapeKind::Arc) && std::fabs(double(s.Width()) - s.Height()) <= 0.001)
        return std::fabs(double(s.SweepAngle())) * (3.14159265358979323846 / 180.0) * s.Width();
    return s.calcTotalLength();
}

} // namespace

TLengthFormatSettings decimalInchSettings(const TLengthFormatSettings& settings)
{
    TLengthFormatSettings s = settings;
    s.InchDisplayMode = idmDecimal;
    return s;
}

QString scaleStatusText(float scaleX)
{
    // In double: the single 23.4 is 23.3999996..., which must read 23.39.
    const double v = std::trunc(double(scaleX) * 100.0) / 100.0;
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString getRotateScaleStatus(int pendingRotate, int pendingScale)
{
    QString r;
    if (pendingRotate != 0)
        r = QStringLiteral("Rotate: ") + QString::number(pendingRotate);
    if (pendingScale != 0) {
        if (!r.isEmpty())
            r += QStringLiteral("; ");
        r += QStringLiteral("Scale: ") + QString::number(pendingScale);
    }
    return r;
}

QString cursorStatusText(const TPointF& pos, bool sticky, const QString& rotateScale, float scaleX,
                         const TLengthFormatSettings& settings)
{
    QString mark = sticky ? QStringLiteral("<Sticky>") : QString();
    if (!rotateScale.isEmpty())
        mark = QStringLiteral(";  ") + rotateScale;
    const TLengthFormatSettings dec = decimalInchSettings(settings);
    return QStringLiteral("Scale ") + scaleStatusText(scaleX) + QStringLiteral(", Pos: (") +
           formatLength(pos.x, dec, true) + QStringLiteral(", ") + formatLength(pos.y, dec, true) +
           QStringLiteral(")") + mark;
}

TPathInfoTexts pathInfoTexts(THW_Path& s, int selectionCount, const TLengthFormatSettings& settings,
                             const TMessageFunc& tr)
{
    auto message = [&](const char* key) { return tr ? tr(QString::fromLatin1(key)) : QString(); };
    auto len = [&](double mm) { return formatLength(mm, settings, true); };
    TPathInfoTexts t;
    if (selectionCount >= 1)
        t.ID = QStringLiteral("(Sel=") + QString::number(selectionCount + 1) + QStringLiteral(") ");
    t.ID += QStringLiteral("ID=") + QString::number(s.ID()) + QStringLiteral("; ");

    const TLengthFormatSettings dec = decimalInchSettings(settings);
    if (isKind(&s, THW_ShapeKind::Ellipse)) {
        QString size;
        if (std::fabs(double(s.Width()) - s.Height()) <= 0.01)
            size = len(s.Width());
        else
            size = QStringLiteral("dx=") + len(s.Width()) + QStringLiteral(";dy=") + len(s.Height()) +
                   QStringLiteral("; ");
        t.Length = message("diameter") + size + QStringLiteral("; ") + message("rounddist") + len(reportedLength(s)) +
                   QStringLiteral(" ");
        // An ellipse has no start and end to show: its centre stands in front
        // of the palette text.
        const TPointF c = s.StoredCenter();
        t.Range = QStringLiteral("Center=(") + formatLength(c.x, dec, false) + QStringLiteral(", ") +
                  formatLength(c.y, dec, false) + QStringLiteral("); ");
    } else {
        const TPointF a = s.StartPt();
        const TPointF b = s.EndPt();
        t.Range = QStringLiteral("Range=(") + formatLength(a.x, dec, false) + QStringLiteral(", ") +
                  formatLength(a.y, dec, false) + QStringLiteral(")-(") + formatLength(b.x, dec, false) +
                  QStringLiteral(", ") + formatLength(b.y, dec, false) + QStringLiteral("); ");
        if (isKind(&s, THW_ShapeKind::Arc)) {
            const double arcLen = reportedLength(s);
            t.Length = QStringLiteral("R=") + len(s.Width()) + QStringLiteral(", ") +
                       QString::number(std::fabs(double(s.SweepAngle())), 'f', 1) + QStringLiteral("deg, ") +
                       message("rounddist") + len(arcLen) + QStringLiteral(" ");
        } else {
            t.Length = QStringLiteral("Length=") + len(s.calcTotalLength()) + QStringLiteral("; ");
        }
    }
    t.Range += paletteText(s);
    return t;
}

std::vector<float> anglesBetweenSelectedLines(const std::vector<THW_Path*>& shapes,
                                              const TIntersections& intersections)
{
    std::vector<float> angles;
    int selected = 0;
    int lines = 0;
    for (const THW_Path* s : shapes)
        if (s->Selected()) {
            ++selected;
            lines += isKind(s, THW_ShapeKind::Line) ? 1 : 0;
        }
    if (selected != 2 || lines != 2)
        return angles;
    auto away = [](const THW_Path* line, const TPointF& p) {
        if (isSamePoint(p, line->EndPt(), 0.0f))
            return line->StartPt() - line->EndPt();
        return line->EndPt() - line->StartPt();
    };
    for (const TIntersection* it : intersections) {
        const THW_Path* a = it->Path1();
        const THW_Path* b = it->Path2();
        if (!a || !b || !a->Selected() || !b->Selected())
            continue;
        angles.push_back(angleBetweenVectors(away(a, it->Point()), away(b, it->Point())));
    }
    return angles;
}

QString angleStatusText(float degrees)
{
    return QStringLiteral("Angle=") + QString::number(double(degrees), 'f', 2) + QStringLiteral(" degree, ");
}

QString withAngleStatus(const QString& idText, const std::vector<float>& angles)
{
    static const QRegularExpression shown(QStringLiteral("^(Angle=[^ ,]* degree, )+"));
    QString text = idText;
    text.remove(shown);
    for (float a : angles)
        text = angleStatusText(a) + text;
    return text;
}

std::vector<TEnableRule> selectionEnableRules(const std::vector<THW_Path*>& shapes, const TSelectionFacts& facts)
{
    int count = 0;
    const std::vector<THW_Path*> sel = getSelectedPaths(shapes, false, false, count);
    const int n = static_cast<int>(sel.size());
    std::vector<TEnableRule> rules;
    auto rule = [&](const char* name, bool enabled) { rules.push_back({QString::fromLatin1(name), enabled, true}); };
    // The selected shapes of each kind (every mandala item counted), in one
    // walk: a walk of the whole document per kind costs a large drawing more
    // than the rules.
    int arcs = 0, others = 0, holes = 0;
    for (const THW_Path* s : shapes) {
        if (!s->Selected())
            continue;
        arcs += isKind(s, THW_ShapeKind::Arc) ? 1 : 0;
        others += isKind(s, THW_ShapeKind::Other) ? 1 : 0;
        holes += isKind(s, THW_ShapeKind::StitchHole) ? 1 : 0;
    }

    for (const char* name : {"actConvertToPath", "actCountNumOfStitchingHolesOnSelectedPaths", "actCopyToClipboard",
                             "actCutToClipboard", "actFlipHorizontally", "actFlipVertically",
                             "actDeleteSelectedShapes"})
        rule(name, n >= 1);
    for (const char* name :
         {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actAlignMiddleH", "actAlignMiddleV"})
        rule(name, n >= 2);
    rule("actDeleteStitchingHolesOnSelectedPaths", true);
    rule("actPasteFromClipboard", true);
    rule("actConvertArcToBezier", arcs > 0);
    rule("actSeparateTemplateIntoShapes", others > 0);
    rule("actChangeStitchingHoleShape", holes > 0 || facts.PrickingIronTabActive);
    rule("actSelectNextStitchingHole", holes == 1);
    rule("actEndsStitchHere", holes == 1);
    rule("actUndo", facts.UndoCount > 1 || facts.BackdropToolActive);
    rule("actRedo", facts.RedoCount >= 1 || facts.BackdropToolActive);
    rule("btnLineSymmetry", n >= 1 && shapes.size() > 1);

    bool grouped = false, leather = false, bezier = false, mandala = false;
    int outside = 0;
    // Whether the selection touches one group or more: the first group met,
    // and whether another one was met.
    int firstGroup = 0;
    bool twoGroups = false;
    for (const THW_Path* s : sel) {
        if (s->GroupID() >= 1) {
            if (!grouped)
                firstGroup = s->GroupID();
            else if (s->GroupID() != firstGroup)
                twoGroups = true;
            grouped = true;
        } else {
            ++outside;
        }
        leather = leather || !s->CatalogGUID().isNull();
        bezier = bezier || isKind(s, THW_ShapeKind::Bezier);
        mandala = mandala || s->MandalaID() > 0;
    }
    rule("actUngroup", grouped);
    rule("actCreateGroup", outside > 1 || twoGroups || (grouped && outside >= 1));
    rule("actLeatherSim_RotateImage", leather);
    rule("actShowHideBeizerOffsetSupportLInes", bezier);
    const bool twoLines = n == 2 && isKind(sel[0], THW_ShapeKind::Line) && isKind(sel[1], THW_ShapeKind::Line);
    rule("actExtendOrTrimLines", twoLines);
    rule("actEditLineAngle", twoLines);
    rule("actMirrorMandalaItem", mandala);
    rule("actLayer_ActivateLayerOfSelectedShape", facts.OtherLayerShapeUnderCursor);
    rule("actLayer_MoveSelectedShapesToTheLayerBelow", n >= 1 && facts.LayerRowNotLast);
    rule("actLayer_DuplicateSelectedShapesOnBelowLayer", n >= 1 && facts.LayerRowNotLast);
    TEnableRule sim{QStringLiteral("actSimulateWithLeatherPicture"), false, n >= 1};
    if (n >= 1)
        sim.Enabled = facts.OnClosedLoop && facts.OnClosedLoop(sel[0]);
    rules.push_back(sim);
    return rules;
}

TSelectionSummary selectionSummary(const std::vector<THW_Path*>& shapes, const TLengthFormatSettings& settings)
{
    int count = 0;
    const std::vector<THW_Path*> sel = getSelectedPaths(shapes, false, false, count);
    TSelectionSummary r;
    // In double: single precision drifts by a millimetre or more over
    // thousands of shapes.
    double total = 0.0;
    for (const THW_Path* s : sel)
        if (isKind(s, THW_ShapeKind::Line) || isKind(s, THW_ShapeKind::Bezier) || isKind(s, THW_ShapeKind::Ellipse) ||
            isKind(s, THW_ShapeKind::Arc)) {
            ++r.OutlineCount;
            total += reportedLength(*s);
        }
    if (r.OutlineCount >= 2) {
        r.TotalLength = QStringLiteral("Total Length=") + formatLength(total, settings, true) + QStringLiteral("  ");
    } else if (r.OutlineCount == 0) {
        r.ClearLabels = true;
        if (!sel.empty() && sel.back()->PalletIndex() >= 0) {
            const THW_Path* last = sel.back();
            r.Range = QStringLiteral("ID=") + QString::number(last->ID()) + QStringLiteral("; Palette=") +
                      QString::number(last->PalletIndex() + 1) + QStringLiteral("; Color=") +
                      alphaColorToHex(last->Color()) + QStringLiteral("; ");
        }
    }
    return r;
}
