// Status-bar texts and the enabling rules of the selection-dependent commands.
#include "canvas/selection_status.h"

#include "model/length_format.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/intersections.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// The palette index counts from 0 and is shown from 1, so index 4 reads Palette=5.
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
    // Width and height within 0.001 of each other make the arc circular. Its length is then the
    // unsigned sweep in radians times Width, which serves as the radius: 90 degrees at Width 10
    // gives about 15.708. Other arcs fall through to calcTotalLength.
    if (isKind(&s, THW_ShapeKind::Arc) && std::fabs(double(s.Width()) - s.Height()) <= 0.001)
        return std::fabs(double(s.SweepAngle())) * (3.14159265358979323846 / 180.0) * s.Width();
    return s.calcTotalLength();
}

} // namespace

// Works on a copy, so the caller's settings keep their own inch mode. Positions are written with
// this copy, while lengths and sizes use the settings as passed.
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
    // The 'g' format with shortest precision drops trailing zeros, so a scale of 2 reads "2" and
    // 1.5 reads "1.5".
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// A value of 0 counts as nothing pending and its part is left out. With both at 0 the result is
// empty, which cursorStatusText takes as nothing to add.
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
    // A pending rotation or scale replaces the sticky mark instead of following it, so the two are
    // not shown together.
    if (!rotateScale.isEmpty())
        mark = QStringLiteral(";  ") + rotateScale;
    const TLengthFormatSettings dec = decimalInchSettings(settings);
    return QStringLiteral("Scale ") + scaleStatusText(scaleX) + QStringLiteral(", Pos: (") +
           formatLength(pos.x, dec, true) + QStringLiteral(", ") + formatLength(pos.y, dec, true) +
           QStringLiteral(")") + mark;
}

// Fills three separate label texts: ID, Length and Range. Range also carries the palette text,
// which is appended last because both branches assign Range afresh.
TPathInfoTexts pathInfoTexts(THW_Path& s, int selectionCount, const TLengthFormatSettings& settings,
                             const TMessageFunc& tr)
{
    // Without a translation function the looked-up words are empty, but the numbers around them
    // are still written.
    auto message = [&](const char* key) { return tr ? tr(QString::fromLatin1(key)) : QString(); };
    auto len = [&](double mm) { return formatLength(mm, settings, true); };
    TPathInfoTexts t;
    // The number shown is one more than the count passed in: 1 reads "(Sel=2)", and 0 gives no
    // prefix.
    if (selectionCount >= 1)
        t.ID = QStringLiteral("(Sel=") + QString::number(selectionCount + 1) + QStringLiteral(") ");
    t.ID += QStringLiteral("ID=") + QString::number(s.ID()) + QStringLiteral("; ");

    const TLengthFormatSettings dec = decimalInchSettings(settings);
    if (isKind(&s, THW_ShapeKind::Ellipse)) {
        QString size;
        // Axes within 0.01 of each other are shown as a single diameter. This is looser than the
        // 0.001 that reportedLength allows for circular arcs.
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
            // The sweep loses its sign and keeps one decimal, so -90 reads "90.0deg" whichever way
            // the arc runs.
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

// Gives one angle for each recorded intersection between the two selected lines. The result is
// empty unless exactly two shapes are selected and both are lines, and also when no intersection
// of them is recorded.
std::vector<float> anglesBetweenSelectedLines(const std::vector<THW_Path*>& shapes,
                                              const TIntersections& intersections)
{
    std::vector<float> angles;
    int selected = 0;
    int lines = 0;
    // A third selected shape settles it: the rest of a large drawing is not read.
    for (const THW_Path* s : shapes)
        if (s->Selected()) {
            if (++selected > 2)
                return angles;
            lines += isKind(s, THW_ShapeKind::Line) ? 1 : 0;
        }
    if (selected != 2 || lines != 2)
        return angles;
    // Direction of a line as seen from the meeting point p. When p is the line's end the vector is
    // turned round to lead back to the start; otherwise it runs from start to end. Lines
    // (0,0)-(10,0) and (10,0)-(10,10) meeting at (10,0) give (-10,0) and (0,10), both leading away
    // from the corner.
    auto away = [](const THW_Path* line, const TPointF& p) {
        if (isSamePoint(p, line->EndPt(), 0.0f))
            return line->StartPt() - line->EndPt();
        return line->EndPt() - line->StartPt();
    };
    for (const TIntersection* it : intersections) {
        const THW_Path* a = it->Path1();
        const THW_Path* b = it->Path2();
        // An intersection may lack a path, so the null tests must come before Selected() is read.
        if (!a || !b || !a->Selected() || !b->Selected())
            continue;
        angles.push_back(angleBetweenVectors(away(a, it->Point()), away(b, it->Point())));
    }
    return angles;
}

QString angleStatusText(float degrees)
{
    // withAngleStatus finds old angles by this exact wording, so a change here needs the same
    // change in its pattern.
    return QStringLiteral("Angle=") + QString::number(double(degrees), 'f', 2) + QStringLiteral(" degree, ");
}

QString withAngleStatus(const QString& idText, const std::vector<float>& angles)
{
    // Matches the whole row of angle texts at the front. Stripping it first lets a text that
    // already carries angles be passed in again without piling them up; an empty angle list just
    // removes them.
    static const QRegularExpression shown(QStringLiteral("^(Angle=[^ ,]* degree, )+"));
    QString text = idText;
    text.remove(shown);
    // Each angle is put in front of the text so far, so the last one stands first: 30 and 150 read
    // "Angle=150.00 degree, Angle=30.00 degree, ".
    for (float a : angles)
        text = angleStatusText(a) + text;
    return text;
}

// Collects in one pass what the enabling rules and the summary need. Count, Bounds, Arcs, Others
// and Holes take in every selected shape; the fields after the mandala test take one member per
// set. Three selected items of one set give Count 3 but Listed 1. The list must hold no null
// pointers.
TSelectionScan scanSelection(const std::vector<THW_Path*>& shapes)
{
    TSelectionScan r;
    r.DocumentSize = shapes.size();
    // The mandala sets already listed (a set stands once, by its first
    // selected member that is listed).
    std::vector<int> taken;
    int firstGroup = 0;
    for (THW_Path* s : shapes) {
        if (!s->Selected())
            continue;
        const TRectF b = s->getBoundary(false);
        // The first selected shape supplies the starting box, so the default rectangle never
        // widens the bounds. Count must therefore be raised after this test.
        if (r.Count == 0) {
            r.Bounds = b;
        } else {
            r.Bounds.Left = std::min(r.Bounds.Left, b.Left);
            r.Bounds.Top = std::min(r.Bounds.Top, b.Top);
            r.Bounds.Right = std::max(r.Bounds.Right, b.Right);
            r.Bounds.Bottom = std::max(r.Bounds.Bottom, b.Bottom);
        }
        ++r.Count;
        const THW_ShapeKind kind = s->kind();
        r.Arcs += kind == THW_ShapeKind::Arc ? 1 : 0;
        r.Others += kind == THW_ShapeKind::Other ? 1 : 0;
        r.Holes += kind == THW_ShapeKind::StitchHole ? 1 : 0;

        const int mandala = s->MandalaID();
        // Only ids above 0 are remembered below, so shapes with other ids are never taken for
        // repeats and each is listed.
        if (mandala != 0 && std::find(taken.begin(), taken.end(), mandala) != taken.end())
            continue;
        if (mandala > 0)
            taken.push_back(mandala);
        ++r.Listed;
        if (!r.First)
            r.First = s;
        else if (!r.Second)
            r.Second = s;
        r.Last = s;
        // The first grouped shape fixes the id that later ones are compared with: groups 4, 4, 7
        // set TwoGroups at the third shape. Listed shapes with an id below 1 count as Outside.
        if (s->GroupID() >= 1) {
            if (!r.Grouped)
                firstGroup = s->GroupID();
            else if (s->GroupID() != firstGroup)
                r.TwoGroups = true;
            r.Grouped = true;
        } else {
            ++r.Outside;
        }
        r.Leather = r.Leather || !s->CatalogGUID().isNull();
        r.Bezier = r.Bezier || kind == THW_ShapeKind::Bezier;
        r.Mandala = r.Mandala || mandala > 0;
        if (kind == THW_ShapeKind::Line || kind == THW_ShapeKind::Bezier || kind == THW_ShapeKind::Ellipse ||
            kind == THW_ShapeKind::Arc) {
            // Being past the mandala test, a set adds the length of its first selected member
            // alone, not of all its copies.
            ++r.OutlineCount;
            r.OutlineLength += reportedLength(*s);
        }
    }
    return r;
}

// Scans for this call alone; a caller that also wants the summary can scan once and pass the
// result to both.
std::vector<TEnableRule> selectionEnableRules(const std::vector<THW_Path*>& shapes, const TSelectionFacts& facts)
{
    return selectionEnableRules(scanSelection(shapes), facts);
}

std::vector<TEnableRule> selectionEnableRules(const TSelectionScan& scan, const TSelectionFacts& facts)
{
    // A mandala set counts as one here, so a set selected by itself does not enable the align
    // commands.
    const int n = scan.Listed;
    std::vector<TEnableRule> rules;
    auto rule = [&](const char* name, bool enabled) { rules.push_back({QString::fromLatin1(name), enabled, true}); };

    for (const char* name : {"actConvertToPath", "actCountNumOfStitchingHolesOnSelectedPaths", "actCopyToClipboard",
                             "actCutToClipboard", "actFlipHorizontally", "actFlipVertically",
                             "actDeleteSelectedShapes"})
        rule(name, n >= 1);
    for (const char* name :
         {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actAlignMiddleH", "actAlignMiddleV"})
        rule(name, n >= 2);
    rule("actDeleteStitchingHolesOnSelectedPaths", true);
    rule("actPasteFromClipboard", true);
    rule("actConvertArcToBezier", scan.Arcs > 0);
    rule("actSeparateTemplateIntoShapes", scan.Others > 0);
    rule("actChangeStitchingHoleShape", scan.Holes > 0 || facts.PrickingIronTabActive);
    // Holes counts each selected hole, mandala copies included, and other kinds may be selected
    // beside the single hole.
    rule("actSelectNextStitchingHole", scan.Holes == 1);
    rule("actEndsStitchHere", scan.Holes == 1);
    // Undo needs a count of at least 2 where redo needs 1; an active backdrop tool enables both
    // whatever the counts.
    rule("actUndo", facts.UndoCount > 1 || facts.BackdropToolActive);
    rule("actRedo", facts.RedoCount >= 1 || facts.BackdropToolActive);
    rule("btnLineSymmetry", n >= 1 && scan.DocumentSize > 1);

    rule("actUngroup", scan.Grouped);
    // Grouping needs two separate things to join: two ungrouped shapes, two different groups, or a
    // group and an ungrouped shape. One whole group by itself does not qualify.
    rule("actCreateGroup", scan.Outside > 1 || scan.TwoGroups || (scan.Grouped && scan.Outside >= 1));
    rule("actLeatherSim_RotateImage", scan.Leather);
    rule("actShowHideBeizerOffsetSupportLInes", scan.Bezier);
    // Two listed shapes guarantee that First and Second are set. Two lines of the same mandala set
    // are listed once and so do not pass.
    const bool twoLines =
        n == 2 && isKind(scan.First, THW_ShapeKind::Line) && isKind(scan.Second, THW_ShapeKind::Line);
    rule("actExtendOrTrimLines", twoLines);
    rule("actEditLineAngle", twoLines);
    rule("actMirrorMandalaItem", scan.Mandala);
    rule("actLayer_ActivateLayerOfSelectedShape", facts.OtherLayerShapeUnderCursor);
    rule("actLayer_MoveSelectedShapesToTheLayerBelow", n >= 1 && facts.LayerRowNotLast);
    rule("actLayer_DuplicateSelectedShapesOnBelowLayer", n >= 1 && facts.LayerRowNotLast);
    // Unlike the rules above, whose last member is true, this one has it false when nothing is
    // selected.
    TEnableRule sim{QStringLiteral("actSimulateWithLeatherPicture"), false, n >= 1};
    // The closed-loop test is asked about the first listed shape, which exists only when n is at
    // least 1. Without a test function the command stays disabled.
    if (n >= 1)
        sim.Enabled = facts.OnClosedLoop && facts.OnClosedLoop(scan.First);
    rules.push_back(sim);
    return rules;
}

TSelectionSummary selectionSummary(const std::vector<THW_Path*>& shapes, const TLengthFormatSettings& settings)
{
    return selectionSummary(scanSelection(shapes), settings);
}

// Two or more outlines give a total length. Exactly one gives neither a total nor a request to
// clear the labels. With none, the labels are to be cleared.
TSelectionSummary selectionSummary(const TSelectionScan& scan, const TLengthFormatSettings& settings)
{
    TSelectionSummary r;
    r.OutlineCount = scan.OutlineCount;
    if (r.OutlineCount >= 2) {
        r.TotalLength =
            QStringLiteral("Total Length=") + formatLength(scan.OutlineLength, settings, true) + QStringLiteral("  ");
    } else if (r.OutlineCount == 0) {
        r.ClearLabels = true;
        // Last is null when nothing is selected, and then only the clearing is asked for.
        // Otherwise the last listed shape, such as a stitching hole, is described if it has a
        // palette index of 0 or more.
        if (scan.Last && scan.Last->PalletIndex() >= 0) {
            const THW_Path* last = scan.Last;
            r.Range = QStringLiteral("ID=") + QString::number(last->ID()) + QStringLiteral("; Palette=") +
                      QString::number(last->PalletIndex() + 1) + QStringLiteral("; Color=") +
                      alphaColorToHex(last->Color()) + QStringLiteral("; ");
        }
    }
    return r;
}
