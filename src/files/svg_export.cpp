/*
 * Turns the shapes of a drawing into SVG or DXF bytes and saves them to a file. The shapes that
 * pass the options are copied and sorted into lists by group, and each list is walked into chains
 * of pieces whose ends meet and into single shapes. The walk hands them to a target that writes
 * one format: for SVG a chain becomes one path element, for DXF each piece is added by itself. The
 * walk turns pieces around in place, so it works on the copies, which must live until the target
 * has given its bytes. The number returned counts shapes written, not elements.
 */
#include "files/svg_export.h"

#include "files/dxf_writers.h"
#include "files/project_file.h"
#include "model/line_palette.h"
#include "model/color_names.h"
#include "model/draw_pallet.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/number_format.h"
#include "model/path_sink.h"
#include "model/save_file.h"
#include "model/shape_list.h"

#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace {

// Also the cell size of TEndGrid: cells smaller than the gap would let a meeting end lie outside
// the nine cells searched.
constexpr float kChainGap = 0.2f; // ends closer than this (mm) meet

// These are the kinds toSvgChainPath writes segments for; another kind let in here would add no
// segment to its chain.
bool isChainPiece(const THW_Path& p)
{
    return isKind(p, THW_ShapeKind::Line) || isKind(p, THW_ShapeKind::Bezier) || isKind(p, THW_ShapeKind::Arc);
}

QString f3(double v)
{
    return formatFixed(v, 3);
}

QString f4(double v)
{
    return formatFixed(v, 4);
}

QString xy3(const TPointF& p)
{
    return f3(p.x) + QLatin1Char(',') + f3(p.y);
}

// Four decimals, used for the curves an arc is turned into within a chain; lines and Bezier pieces
// there use the three of xy3.
QString xy4(const TPointF& p)
{
    return f4(p.x) + QLatin1Char(',') + f4(p.y);
}

// The mask drops the alpha byte and the padding keeps six digits, so 0xFF000A0B gives #000A0B.
// Alpha has to be written apart, as stroke-opacity.
QString rgbHex(TAlphaColor c)
{
    return QStringLiteral("#%1").arg(c & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// Lengths are in user units, which buildExport makes millimetres: "3 1" is 3 mm drawn and 1 mm
// blank. SVG repeats a list of odd length, so "1" alone means 1 mm on, 1 mm off. Null stands for a
// stroke without dashes, and callers then write no attribute.
const char* dashArray(TStrokeDash dash)
{
    switch (dash) {
    case TStrokeDash::Dash:
        return "3 1";
    case TStrokeDash::Dot:
        return "1";
    case TStrokeDash::DashDot:
        return "3 1 1 1";
    case TStrokeDash::DashDotDot:
        return "3 1 1 1 1 1";
    default:
        return nullptr;
    }
}

// The flag on the shape comes from exportedCopies, which sets it from the noStrokeDash option, so
// the options need not be asked again here.
void writeDash(QXmlStreamWriter& xml, const THW_Path& shape)
{
    if (!shape.ExportStrokeDashToSVG())
        return;
    if (const char* d = dashArray(shape.Dash()))
        xml.writeAttribute(QStringLiteral("stroke-dasharray"), QLatin1String(d));
}

void writeOpacity(QXmlStreamWriter& xml, double opacity)
{
    // Full opacity is SVG's default and is left out.
    if (opacity < 1.0)
        xml.writeAttribute(QStringLiteral("stroke-opacity"), f3(opacity));
}

// Adds attributes to the path element the caller has just opened, so it must run before any
// content is written. SVG would fill an open curve in black by default, hence the fill of none.
void writeBezier(QXmlStreamWriter& xml, const THW_Path& s)
{
    xml.writeAttribute(QStringLiteral("d"), QLatin1Char('M') + xy3(s.StartPt()) + QStringLiteral(" C") +
                                                xy3(s.BezierCp1()) + QLatin1Char(' ') + xy3(s.BezierCp2()) +
                                                QLatin1Char(' ') + xy3(s.EndPt()));
    xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
}

// ---- the chain search -----------------------------------------------------------------

// The ends of the shapes of one list in a grid of cells as large as the gap,
// so that the shapes near a point are found among nine cells. Reversing a
// shape swaps its ends and keeps the set of cells it lies in.
class TEndGrid {
public:
    // A shape is added once for each end, so a visitor may meet the same index twice and must bear
    // it.
    void add(int index, const TPointF& p) { FCells[key(cellOf(p.x), cellOf(p.y))].push_back(index); }
    template <typename F>
    void near(const TPointF& p, F&& visit) const
    {
        // Two points closer than a cell's side differ by at most one cell on each axis, so the
        // cell of the point and its eight neighbours hold each end that can be within the gap.
        const int64_t cx = cellOf(p.x), cy = cellOf(p.y);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = FCells.find(key(cx + dx, cy + dy));
                if (it != FCells.end())
                    for (int i : it->second)
                        visit(i);
            }
    }

private:
    static int64_t cellOf(float v)
    {
        // Floor, not a plain cast, keeps the cells around zero one width each: -0.1 falls in cell
        // -1 and 0.1 in cell 0, where a cast would put both in 0.
        const double c = std::floor(double(v) / kChainGap);
        // Casting NaN or infinity to an integer is undefined, so such coordinates share cell 0;
        // the distance test of the caller decides about them.
        if (!std::isfinite(c))
            return 0;
        // The bounds stay far inside int64, so neither the cast nor the step of one cell in near
        // can overflow.
        return static_cast<int64_t>(std::clamp(c, -1e15, 1e15));
    }
    static uint64_t key(int64_t x, int64_t y)
    {
        // Different cells may share a key. That costs a few extra visits but no wrong match, since
        // firstNear measures the real distance. The unsigned arithmetic wraps for negative cells
        // without harm.
        return (static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(y);
    }
    std::unordered_map<uint64_t, std::vector<int>> FCells;
};

// The colours are compared with their alpha, and all three values must be exactly equal.
bool sameStroke(const THW_Path& a, const THW_Path& b)
{
    return a.Color() == b.Color() && a.Thickness() == b.Thickness() && a.Dash() == b.Dash();
}

// What the writers of one format do with single shapes and finished chains.
class TExportTarget {
public:
    virtual ~TExportTarget() = default;
    // Called for a shape that is no chain piece, or for a piece with no neighbour at either end.
    virtual void writeAlone(THW_Path& shape) = 0;
    // A chain member reached by the walk (already turned the way it runs).
    virtual void chainPiece(THW_Path& shape, bool first) = 0;
    // Called once per chain, right after chainPiece was given the same shape.
    virtual void chainEnd(THW_Path& last) = 0;
};

// One group's list walked into chains and single shapes, in the order of
// the list; written shapes leave the list.
class TChainWalk {
public:
    // The options are kept by reference and must outlive the walk. Each pointer may stand in the
    // list only once, as FIndex maps it to a single position. The grid takes the ends as they are
    // now, so the walk may reverse shapes but must not move them.
    TChainWalk(std::vector<THW_Path*> list, const TExportOptions& o) : FList(std::move(list)), FOpt(o)
    {
        FRemoved.assign(FList.size(), 0);
        FStamp.assign(FList.size(), 0);
        for (size_t i = 0; i < FList.size(); ++i) {
            FIndex.emplace(FList[i], static_cast<int>(i));
            if (isCandidate(*FList[i])) {
                FGrid.add(static_cast<int>(i), FList[i]->StartPt());
                FGrid.add(static_cast<int>(i), FList[i]->EndPt());
            }
        }
    }

    // Each turn either drops one shape or writes and removes one, so the loop ends. A set `next`
    // means a chain is being followed; without it the earliest shape left is taken. Dropped shapes
    // are not counted.
    int run(TExportTarget& out)
    {
        int count = 0;
        THW_Path* next = nullptr;
        THW_Path* prev = nullptr;
        for (;;) {
            THW_Path* cur = next;
            if (!cur) {
                // Removal is final, so the head only moves forward and the skipping costs one pass
                // over the list in total.
                while (FHead < FList.size() && FRemoved[FHead])
                    ++FHead;
                if (FHead >= FList.size())
                    break;
                THW_Path* first = FList[FHead];
                if (isKind(*first, THW_ShapeKind::Other) && !FOpt.withTemplates) {
                    remove(first);
                    continue;
                }
                if ((isKind(*first, THW_ShapeKind::Text) || first->IsDimensionLine()) && !FOpt.withText) {
                    remove(first);
                    continue;
                }
                // The shape at the head may lie in the middle of its chain. With A from (0,0) to
                // (10,0) listed before B from (-5,0) to (0,0) in the same stroke, the search
                // returns B, so B is written first and A continues it.
                cur = findChainStart(first);
            }
            // Looked up before the current shape is written, because a piece without `prev` and
            // without `next` goes out alone and not as a chain. The grid holds chain pieces only,
            // so whatever is found here can be passed to chainPiece.
            next = findNext(cur);
            if ((!prev && !next) || !isChainPiece(*cur)) {
                out.writeAlone(*cur);
                ++count;
                remove(cur);
                prev = nullptr;
                next = nullptr;
                continue;
            }
            out.chainPiece(*cur, prev == nullptr);
            ++count;
            // Once removed, a piece is not found again, so a closed ring ends at its last piece
            // instead of going round for ever.
            remove(cur);
            if (next) {
                // Only whether `prev` is set matters: it tells that a chain is open and that the
                // next piece is not its first.
                prev = cur;
            } else {
                out.chainEnd(*cur);
                prev = nullptr;
            }
        }
        return count;
    }

private:
    // A piece that may join a chain: a line, curve or arc that is written at
    // all (a dimension line stays out while texts are not wanted).
    bool isCandidate(const THW_Path& p) const { return isChainPiece(p) && (FOpt.withText || !p.IsDimensionLine()); }

    // Only marks the shape: its entries stay in the grid, and firstNear passes over them.
    void remove(THW_Path* p) { FRemoved[static_cast<size_t>(FIndex.at(p))] = 1; }

    // The index of the first piece left in the list, in list order, with an
    // end closer than the gap to `at` that `accept` takes; -1 when none.
    template <typename F>
    int firstNear(const TPointF& at, F&& accept) const
    {
        int best = -1;
        FGrid.near(at, [&](int i) {
            // The grid visits in no useful order, so the lowest index is kept. An index not below
            // the best cannot win, which also drops second visits and saves their distance tests.
            if (FRemoved[static_cast<size_t>(i)] || (best >= 0 && i >= best))
                return;
            const THW_Path& q = *FList[static_cast<size_t>(i)];
            if (accept(i, q) && (calcDistance(q.StartPt(), at) < kChainGap || calcDistance(q.EndPt(), at) < kChainGap))
                best = i;
        });
        return best;
    }

    // Walks back over pieces of the same stroke and palette entry whose start
    // or end lies within the gap of the current start, turning each so that
    // it ends there.
    THW_Path* findChainStart(THW_Path* p)
    {
        if (!isChainPiece(*p))
            return p;
        // A new number makes all older stamps stale without clearing the vector. It rises before
        // use, so the stamps of 0 set at the start do not count as seen.
        ++FSearch;
        FStamp[static_cast<size_t>(FIndex.at(p))] = FSearch;
        for (;;) {
            const TPointF at = p->StartPt();
            // Stamped pieces are refused, which ends the walk in a closed ring: from one side of a
            // square it goes back over the other three, finds nothing new and starts the chain at
            // the last one reached.
            const int best = firstNear(at, [&](int i, const THW_Path& q) {
                return FStamp[static_cast<size_t>(i)] != FSearch && sameStroke(q, *p) &&
                       q.PalletIndex() == p->PalletIndex();
            });
            if (best < 0)
                return p;
            THW_Path* q = FList[static_cast<size_t>(best)];
            // The piece is turned only if its start is the nearer end; on a tie it keeps its
            // direction.
            if (calcDistance(q->EndPt(), at) > calcDistance(q->StartPt(), at))
                q->reversePath();
            FStamp[static_cast<size_t>(best)] = FSearch;
            p = q;
        }
    }

    // The first other piece of the same palette entry with an end within the
    // gap of the shape's end, turned so that it continues from there.
    THW_Path* findNext(THW_Path* p)
    {
        if (!isChainPiece(*p))
            return nullptr;
        const TPointF at = p->EndPt();
        // A piece shorter than the gap, or one whose ends meet, lies near its own end and would
        // otherwise be chosen to follow itself.
        const int self = FIndex.at(p);
        const int best = firstNear(
            at, [&](int i, const THW_Path& q) { return i != self && q.PalletIndex() == p->PalletIndex(); });
        if (best < 0)
            return nullptr;
        THW_Path* q = FList[static_cast<size_t>(best)];
        // For an end at (10,0), a line from (20,0) to (10.1,0) has its start 10 away and its end
        // 0.1 away, so it is reversed and runs from (10.1,0) to (20,0).
        if (calcDistance(q->StartPt(), at) > calcDistance(q->EndPt(), at))
            q->reversePath();
        return q;
    }

    // Borrowed pointers: the shapes belong to the vector of copies in buildExport.
    std::vector<THW_Path*> FList;
    const TExportOptions& FOpt;
    std::vector<char> FRemoved;
    std::vector<unsigned> FStamp;
    unsigned FSearch = 0;
    // Everything before this index has been removed.
    size_t FHead = 0;
    std::unordered_map<const THW_Path*, int> FIndex;
    TEndGrid FGrid;
};

// ---- SVG ------------------------------------------------------------------------------------

class TSvgTarget : public TExportTarget {
public:
    TSvgTarget(QXmlStreamWriter& xml, const TExportOptions& o) : FXml(xml), FOpt(o) {}
    void writeAlone(THW_Path& s) override
    {
        addShapeToSvg(FXml, s, FOpt.holesAsDots, FOpt.dotRadius, !FOpt.noStrokeDash);
    }
    // Only the first piece writes a move. Each later one draws on from where the text stands, so a
    // gap between two ends is bridged and the path stays unbroken.
    void chainPiece(THW_Path& s, bool first) override { FText += toSvgChainPath(s, !first); }
    // The whole chain becomes one element and can carry one stroke, which is taken from its last
    // piece.
    void chainEnd(THW_Path& last) override
    {
        FXml.writeStartElement(QStringLiteral("path"));
        FXml.writeAttribute(QStringLiteral("d"), FText);
        FXml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        writeDash(FXml, last);
        FXml.writeAttribute(QStringLiteral("stroke"), rgbHex(last.Color()));
        FXml.writeAttribute(QStringLiteral("stroke-width"), f3(double(last.Thickness()) * 0.1));
        // The top byte is the alpha: 255 gives 1.0 and no attribute, 128 gives about 0.502.
        const int alpha = int(last.Color() >> 24);
        writeOpacity(FXml, alpha / 255.0);
        FXml.writeEndElement();
        // One target serves the walks of all groups, so the text must be empty before the next
        // chain begins.
        FText.clear();
    }

private:
    QXmlStreamWriter& FXml;
    const TExportOptions& FOpt;
    QString FText;
};

// ---- DXF ------------------------------------------------------------------------------------

const QString kR12Layer = QStringLiteral("Layer1");

// Chains leave no mark in the DXF: their pieces are added one by one, yet in chain order and
// turned to run on from each other. Both writers are members, but the useDxfR14 option decides
// which one is filled, and bytes must ask the same option.
class TDxfTarget : public TExportTarget {
public:
    TDxfTarget(const TExportOptions& o) : FOpt(o), FR12(o.dxfInvertY) {}
    void writeAlone(THW_Path& s) override { add(s); }
    void chainPiece(THW_Path& s, bool) override { add(s); }
    void chainEnd(THW_Path&) override {}
    QByteArray bytes() const { return FOpt.useDxfR14 ? FR14.toBytes() : FR12.toBytes(); }

private:
    void add(THW_Path& s)
    {
        if (FOpt.useDxfR14)
            addR14(s);
        else
            addR12(s);
    }
    void addR12(THW_Path& s)
    {
        // A stitch hole counts as a dot only when the options ask for it. Otherwise it falls
        // through to the last branch and goes out as its outline, so the dot test has to stand
        // before that branch.
        const bool asDot = isKind(s, THW_ShapeKind::Dot) || (isKind(s, THW_ShapeKind::StitchHole) && FOpt.holesAsDots);
        if (isKind(s, THW_ShapeKind::Line))
            FR12.addLine(s.StartPt(), s.EndPt(), kR12Layer);
        else if (isKind(s, THW_ShapeKind::Ellipse) && std::fabs(double(s.Width()) - s.Height()) <= 1e-12)
            FR12.addCircle(s.StoredCenter(), double(s.Width()) / 2.0, kR12Layer);
        else if (asDot)
            FR12.addCircle(s.StoredCenter(), FOpt.dotRadius, kR12Layer);
        else if (isKind(s, THW_ShapeKind::Bezier) || isKind(s, THW_ShapeKind::Ellipse) ||
                 isKind(s, THW_ShapeKind::Arc) || isKind(s, THW_ShapeKind::StitchHole) ||
                 isKind(s, THW_ShapeKind::Other) || isKind(s, THW_ShapeKind::Text))
            FR12.addPathData(s.Data(), kR12Layer);
    }
    // Curves, ellipses and arcs have calls of their own here, where addR12 passes their path data.
    // The layer is named by the palette index, so the shapes of one palette entry share a layer.
    void addR14(THW_Path& s)
    {
        const QString layer = QString::number(s.PalletIndex());
        const TStrokeDash dash = s.Dash();
        const bool asDot = isKind(s, THW_ShapeKind::Dot) || (isKind(s, THW_ShapeKind::StitchHole) && FOpt.holesAsDots);
        if (isKind(s, THW_ShapeKind::Line))
            FR14.AddLine(s.StartPt(), s.EndPt(), layer, 256, dash);
        else if (isKind(s, THW_ShapeKind::Bezier))
            FR14.AddBezierSpline(s.StartPt(), s.BezierCp1(), s.BezierCp2(), s.EndPt(), layer, 256, dash);
        else if (isKind(s, THW_ShapeKind::Ellipse) && std::fabs(double(s.Width()) - s.Height()) <= 1e-12)
            FR14.AddCircle(s.StoredCenter(), double(s.Width()) / 2.0, layer, 256, dash);
        else if (isKind(s, THW_ShapeKind::Ellipse))
            FR14.AddEllipse(s.StoredCenter(), double(s.Width()) / 2.0, double(s.Height()) / 2.0, s.Rotation(),
                            layer, 256, dash);
        else if (isKind(s, THW_ShapeKind::Arc))
            FR14.AddArcCenterTwoPointsAbsSweep(s.StoredCenter(), s.StartPt(), s.EndPt(),
                                               std::fabs(double(s.SweepAngle())), layer, 256, dash, 0.00001,
                                               0.0001);
        else if (asDot)
            FR14.AddCircle(s.StoredCenter(), FOpt.dotRadius, layer, 256, dash);
        else if (isKind(s, THW_ShapeKind::StitchHole) || isKind(s, THW_ShapeKind::Other) ||
                 isKind(s, THW_ShapeKind::Text))
            FR14.AddPathData(&s.Data(), layer, 256, dash);
    }

    const TExportOptions& FOpt;
    TDXFR14Writer FR14;
    TDXFR12List FR12;
};

// The shapes of the document that go out, as copies in document order.
std::vector<std::unique_ptr<THW_Path>> exportedCopies(const TShapeList& doc, const TLinePalette* palette,
                                                      const TExportOptions& o)
{
    std::vector<std::unique_ptr<THW_Path>> out;
    for (const THW_Path* p : doc.shapes()) {
        if (p->IsDimensionLine() && !o.showDimensionShapes)
            continue;
        // Without a palette nothing is filtered by line type, and a shape the palette has no entry
        // for is kept.
        if (o.skipHiddenLineTypes && palette) {
            const TDrawPallet* entry = palette->getPalletOfPath(p);
            if (entry && !entry->IsVisible())
                continue;
        }
        if (!doc.layerVisible(p->LayerID()))
            continue;
        if (o.onlySelected && !p->Selected())
            continue;
        std::unique_ptr<THW_Path> c = p->createCopy();
        // Set by hand, so that these marks hold on the copy whatever createCopy carries over; the
        // walk asks for the dimension mark.
        c->setSelected(p->Selected());
        c->setIsDimensionLine(p->IsDimensionLine());
        c->setExportStrokeDashToSVG(!o.noStrokeDash);
        // The hole colour is put on the copy, so the document keeps its own.
        if (isKind(*c, THW_ShapeKind::StitchHole))
            c->setColor(o.stitchingHoleColor);
        out.push_back(std::move(c));
    }
    return out;
}

// Each group's shapes (groups in order of first appearance), then the
// ungrouped ones.
std::vector<std::vector<THW_Path*>> groupLists(const std::vector<std::unique_ptr<THW_Path>>& shapes)
{
    // Each list gets a walk of its own, so chains do not cross groups. Group ids 5, 0, 2, 5 give
    // three lists: the first and fourth shape, then the third, then the second.
    std::vector<std::vector<THW_Path*>> lists;
    // Holds positions, not pointers, because `lists` may move its elements as it grows.
    std::unordered_map<int, size_t> slot;
    std::vector<THW_Path*> loose;
    for (const auto& s : shapes) {
        if (s->GroupID() <= 0) {
            loose.push_back(s.get());
            continue;
        }
        auto it = slot.find(s->GroupID());
        if (it == slot.end()) {
            it = slot.emplace(s->GroupID(), lists.size()).first;
            lists.emplace_back();
        }
        lists[it->second].push_back(s.get());
    }
    if (!loose.empty())
        lists.push_back(std::move(loose));
    return lists;
}

} // namespace

// An opaque colour goes out by its name in lower case if alphaColorToText knows one; a text
// starting with '#' means it does not. A translucent colour is written in hex: 0x80FF0000 gives
// #FF0000 and an opacity of about 0.502. The opacity pointer may be null.
QString alphaColorToSvg(TAlphaColor color, double* opacity)
{
    const int alpha = int(color >> 24);
    if (opacity)
        *opacity = alpha / 255.0;
    if (alpha == 255) {
        const QString name = alphaColorToText(color);
        if (!name.startsWith(QLatin1Char('#')))
            return name.toLower();
    }
    return rgbHex(color);
}

// Gives one piece of a path's text, ending in a blank so that pieces can be strung together. With
// skipMove the text is only valid after another piece that ends where this one starts.
QString toSvgChainPath(const THW_Path& shape, bool skipMove)
{
    if (isKind(shape, THW_ShapeKind::Arc)) {
        // Splitting and converting change the shape, so they are done on a copy.
        std::unique_ptr<THW_Path> copy = shape.createCopy();
        std::vector<std::unique_ptr<THW_Path>> pieces = copy->splitArc();
        // The text follows the order of this vector, so the copy itself, added after the parts
        // split off it, gives the last curve of the arc.
        pieces.push_back(std::move(copy));
        QString out;
        bool first = true;
        for (const auto& piece : pieces) {
            piece->convertArcToBezier();
            // Only the first curve may need a move; each later one begins where the one before
            // ended.
            if (first && !skipMove)
                out += QLatin1Char('M') + xy4(piece->StartPt()) + QLatin1Char(' ');
            first = false;
            out += QLatin1Char('C') + xy4(piece->BezierCp1()) + QLatin1Char(' ') + xy4(piece->BezierCp2()) +
                   QLatin1Char(' ') + xy4(piece->EndPt()) + QLatin1Char(' ');
        }
        return out;
    }
    QString out;
    if (!skipMove)
        out += QLatin1Char('M') + xy3(shape.StartPt()) + QLatin1Char(' ');
    if (isKind(shape, THW_ShapeKind::Line))
        out += QLatin1Char('L') + xy3(shape.EndPt()) + QLatin1Char(' ');
    else if (isKind(shape, THW_ShapeKind::Bezier))
        out += QLatin1Char('C') + xy3(shape.BezierCp1()) + QLatin1Char(' ') + xy3(shape.BezierCp2()) +
               QLatin1Char(' ') + xy3(shape.EndPt()) + QLatin1Char(' ');
    return out;
}

// Writes one complete element. A kind it does not know returns false before any element is opened,
// so the document stays well formed. The attributes must all be written before the element is
// closed.
bool addShapeToSvg(QXmlStreamWriter& xml, const THW_Path& s, bool holesAsDots, float dotRadius, bool withDash)
{
    // The caller's wish and the shape's own flag must both allow the dashes.
    const bool dashed = withDash && s.ExportStrokeDashToSVG();
    auto dash = [&]() {
        if (dashed)
            if (const char* d = dashArray(s.Dash()))
                xml.writeAttribute(QStringLiteral("stroke-dasharray"), QLatin1String(d));
    };
    auto pathOf = [&](const TPathData& data) {
        xml.writeStartElement(QStringLiteral("path"));
        TPathTextSink text;
        walkPathData(data, text);
        xml.writeAttribute(QStringLiteral("d"), text.toString());
        xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        dash();
    };
    // Tested first, so that a stitch hole wanted as a dot does not reach the outline branch below.
    // Dots get the radius from the options and no dashes.
    const bool asDot = isKind(s, THW_ShapeKind::Dot) || (isKind(s, THW_ShapeKind::StitchHole) && holesAsDots);
    if (asDot) {
        xml.writeStartElement(QStringLiteral("circle"));
        xml.writeAttribute(QStringLiteral("cx"), f3(s.StoredCenter().x));
        xml.writeAttribute(QStringLiteral("cy"), f3(s.StoredCenter().y));
        xml.writeAttribute(QStringLiteral("r"), formatFixed(dotRadius, 2));
        xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
    } else if (isKind(s, THW_ShapeKind::Line)) {
        xml.writeStartElement(QStringLiteral("line"));
        xml.writeAttribute(QStringLiteral("x1"), f3(s.StartPt().x));
        xml.writeAttribute(QStringLiteral("y1"), f3(s.StartPt().y));
        xml.writeAttribute(QStringLiteral("x2"), f3(s.EndPt().x));
        xml.writeAttribute(QStringLiteral("y2"), f3(s.EndPt().y));
        dash();
    } else if (isKind(s, THW_ShapeKind::Bezier)) {
        xml.writeStartElement(QStringLiteral("path"));
        writeBezier(xml, s);
        dash();
    } else if (isKind(s, THW_ShapeKind::Ellipse)) {
        // SVG's circle takes a single radius, so it is used only for exactly equal sides.
        const bool circle = s.Width() == s.Height();
        xml.writeStartElement(circle ? QStringLiteral("circle") : QStringLiteral("ellipse"));
        xml.writeAttribute(QStringLiteral("cx"), f3(s.StoredCenter().x));
        xml.writeAttribute(QStringLiteral("cy"), f3(s.StoredCenter().y));
        if (circle) {
            xml.writeAttribute(QStringLiteral("r"), f3(double(s.Width()) / 2.0));
        } else {
            xml.writeAttribute(QStringLiteral("rx"), f3(double(s.Width()) / 2.0));
            xml.writeAttribute(QStringLiteral("ry"), f3(double(s.Height()) / 2.0));
        }
        xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        dash();
    } else if (isKind(s, THW_ShapeKind::Arc)) {
        // Up to half a turn the arc goes out as a single cubic curve made from a copy; a larger
        // one is written from its path data.
        if (std::fabs(s.SweepAngle()) <= 180.0f) {
            std::unique_ptr<THW_Path> copy = s.createCopy();
            copy->convertArcToBezier();
            xml.writeStartElement(QStringLiteral("path"));
            writeBezier(xml, *copy);
            dash();
        } else {
            pathOf(s.Data());
        }
    } else if (isKind(s, THW_ShapeKind::StitchHole) || isKind(s, THW_ShapeKind::Other) ||
               isKind(s, THW_ShapeKind::Text)) {
        pathOf(s.Data());
    } else {
        return false;
    }
    double opacity = 1.0;
    // This call also sets `opacity`, so it must come before writeOpacity.
    xml.writeAttribute(QStringLiteral("stroke"), alphaColorToSvg(s.Color(), &opacity));
    // Thickness is held in tenths of a millimetre: 3 becomes a stroke width of 0.3.
    xml.writeAttribute(QStringLiteral("stroke-width"), f3(double(s.Thickness()) * 0.1));
    writeOpacity(xml, opacity);
    xml.writeEndElement();
    return true;
}

TExportResult buildExport(const TShapeList& doc, const TLinePalette* palette, const TExportOptions& options,
                          TExportFormat format)
{
    TExportResult result;
    std::vector<std::unique_ptr<THW_Path>> shapes = exportedCopies(doc, palette, options);
    if (shapes.empty())
        return result;
    std::vector<THW_Path*> raw;
    raw.reserve(shapes.size());
    float widest = 0.0f;
    for (const auto& s : shapes) {
        raw.push_back(s.get());
        widest = std::max(widest, s->Thickness() * 0.1f);
    }
    const std::vector<std::vector<THW_Path*>> lists = groupLists(shapes);

    // All lists go into one target and so into one file. The bytes are taken only if a shape was
    // written, since the walk may have dropped every one as an unwanted text or template.
    if (format == TExportFormat::DXF) {
        TDxfTarget target(options);
        for (const auto& list : lists)
            result.count += TChainWalk(list, options).run(target);
        if (result.count > 0)
            result.bytes = target.bytes();
        return result;
    }

    // Measured over all copies before the walk, so shapes the walk then leaves out still count
    // towards the extent.
    TRectF b = THWState::calcBoundaryOfPaths(raw);
    double left = b.Left, top = b.Top, width = double(b.Right) - b.Left, height = double(b.Bottom) - b.Top;
    // A drawing without extent (one horizontal line) keeps the width of its
    // widest stroke, centred on it, so that renderers still show it.
    const double minExtent = widest > 0 ? widest : 0.1;
    if (width <= 0) {
        left -= minExtent / 2;
        width = minExtent;
    }
    // A line from (0,5) to (100,5) with thickness 3 has no height: the top moves from 5 to 4.85
    // and the height becomes 0.3. If no stroke has a width, 0.1 is used.
    if (height <= 0) {
        top -= minExtent / 2;
        height = minExtent;
    }
    // Written into text, which grows geometrically, and encoded once (ASCII).
    QString text;
    text.reserve(qsizetype(shapes.size()) * 160);
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("xmlns:svg"), QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("width"), f3(width) + QStringLiteral("mm"));
    xml.writeAttribute(QStringLiteral("height"), f3(height) + QStringLiteral("mm"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    // The same numbers as the width and height in mm above, which makes one user unit one
    // millimetre. The coordinates, stroke widths and dash lengths all rest on this, so the two
    // must change together.
    xml.writeAttribute(QStringLiteral("viewBox"), f3(left) + QLatin1Char(' ') + f3(top) + QLatin1Char(' ') +
                                                      f3(width) + QLatin1Char(' ') + f3(height));
    xml.writeAttribute(QStringLiteral("preserveAspectRatio"), QStringLiteral("none"));
    xml.writeTextElement(QStringLiteral("desc"), QStringLiteral("Created with HidewrightCAD v3.0.2."));
    xml.writeStartElement(QStringLiteral("g"));
    TSvgTarget target(xml, options);
    for (const auto& list : lists)
        result.count += TChainWalk(list, options).run(target);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    if (result.count > 0)
        result.bytes = text.toUtf8();
    return result;
}

// Nothing is saved when no shape was written. The count is returned even if saving fails, so a
// caller learns of a failure only through `error`.
int exportAsSvgOrDxf(const TShapeList& doc, const TLinePalette* palette, const TExportOptions& options,
                     TExportFormat format, const QString& fileName, QString* error)
{
    const TExportResult r = buildExport(doc, palette, options, format);
    // The reason alone: the caller's message names the file once.
    if (r.count > 0 && !saveFileAtomically(fileName, r.bytes, error) && error && error->isEmpty())
        *error = QStringLiteral("The file could not be written.");
    return r.count;
}
