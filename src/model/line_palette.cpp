/*
 * Fills the table of line types and ties shapes to its entries. The constructor creates the
 * entries, applies the defaults and selects the first, which copies its style into the current
 * line type. Later changes to an entry or to the background mode reach that copy only through
 * selectPallet or refreshCurrentFromSelected. Shapes store a palette index beside their own colour
 * and dash; getPalletOfPath resolves them to an entry, and visibility follows from that, while the
 * pop-up selection commands compare the stored index alone.
 */
#include "model/line_palette.h"

#include "model/hw_path.h"

#include <QPainter>
#include <QPen>
#include <QRect>
#include <set>

namespace {

// One row of defaults. With hasDash false the dash column is not applied and the entry keeps the
// dash it has.
struct TPalletDefault {
    TAlphaColor black;
    TAlphaColor white;
    float thickness;
    bool hasDash;
    TStrokeDash dash;
};

constexpr TStrokeDash S = TStrokeDash::Solid;

// Entries 0..9 and 36..39; entries 10..35 take one colour for both backgrounds.
const TPalletDefault kFirstTen[10] = {
    {0xFF00FFFFu, 0xFF00008Bu, 1.5f, false, S},
    {0xFF00FF00u, 0xFF006400u, 1.5f, false, S},
    {0xFFFFFFFFu, 0xFF000000u, 1.2f, false, S},
    {0xFFFFFF00u, 0xFFBDB76Bu, 1.1f, true, TStrokeDash::Dash},
    {0xFFEE82EEu, 0xFF9400D3u, 1.5f, true, TStrokeDash::Dot},
    {0xFF808080u, 0xFFA9A9A9u, 1.8f, true, TStrokeDash::DashDot},
    {0xFF808080u, 0xFFA9A9A9u, 1.8f, true, TStrokeDash::DashDotDot},
    {0xFFFFA500u, 0xFFFF8C00u, 1.5f, false, S},
    {0xFFA52A2Au, 0xFFE9967Au, 1.8f, true, TStrokeDash::Dash},
    {0xFFFFC0CBu, 0xFF8B008Bu, 1.5f, true, TStrokeDash::Dash},
};
const TAlphaColor kMiddle[26] = {
    0xFFFF0000u, 0xFF000077u, 0xFF0000BBu, 0xFF0000FFu, 0xFF007700u, 0xFF0077BBu, 0xFF00BB00u,
    0xFF00BB77u, 0xFF00BBBBu, 0xFF770000u, 0xFF770077u, 0xFF7700BBu, 0xFF777700u, 0xFF777777u,
    0xFF7777BBu, 0xFF77BB00u, 0xFF77BB77u, 0xFF77BBBBu, 0xFFBB0000u, 0xFFBB0077u, 0xFFBB00BBu,
    0xFFBB7700u, 0xFFBB7777u, 0xFFBB77BBu, 0xFFBBBB77u, 0xFFBBBBBBu,
};
// Row order matters: row i fills entry 36 + i, the numbers that kStitchingHolePallet to
// kOffsetPreviewPallet name.
const TPalletDefault kLastFour[4] = {
    {0xFFFFFFFFu, 0xFFD2691Eu, 1.0f, true, TStrokeDash::Dot},
    {0xFFEE82EEu, 0xFFEE82EEu, 1.5f, true, TStrokeDash::Dash},
    {0xFFFFFFFFu, 0xFF000000u, 2.0f, true, TStrokeDash::Solid},
    {0xFFFF00FFu, 0xFFFF40FFu, 1.5f, true, TStrokeDash::Solid},
};

void applyOne(TDrawPallet& e, const TPalletDefault& d)
{
    e.setColor_BlackMode(d.black);
    e.setColor_WhiteMode(d.white);
    e.setThickness(d.thickness);
    if (d.hasDash)
        e.setDash(d.dash);
}

} // namespace

Qt::PenStyle penStyleOfDash(TStrokeDash dash)
{
    switch (dash) {
    case TStrokeDash::Dash:
        return Qt::DashLine;
    case TStrokeDash::Dot:
        return Qt::DotLine;
    case TStrokeDash::DashDot:
        return Qt::DashDotLine;
    case TStrokeDash::DashDotDot:
        return Qt::DashDotDotLine;
    // Custom has no Qt style of its own here and is drawn solid.
    case TStrokeDash::Solid:
    case TStrokeDash::Custom:
        break;
    }
    return Qt::SolidLine;
}

TLinePalette::TLinePalette()
{
    FPalletList.reserve(kPalletCount);
    for (int i = 0; i < kPalletCount; ++i)
        FPalletList.push_back(std::make_unique<TDrawPallet>());
    FPalletList[0]->setIsSelected(true);
    applyDefaults();
    // Comes after applyDefaults because it copies the entry's colour, thickness and dash; run
    // earlier, the current line type would miss the defaults.
    selectPallet(FPalletList[0].get());
}

TDrawPallet* TLinePalette::at(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return FPalletList[static_cast<size_t>(index)].get();
}

// Compares addresses, not styles. Null or an entry of another palette gives -1, which the shape
// commands below use as their guard.
int TLinePalette::indexOf(const TDrawPallet* entry) const
{
    for (int i = 0; i < count(); ++i)
        if (FPalletList[static_cast<size_t>(i)].get() == entry)
            return i;
    return -1;
}

// The three loops cover 10 + 26 + 4 = 40 entries, so kPalletCount and the tables must change
// together.
void TLinePalette::applyDefaults()
{
    for (int i = 0; i < 10; ++i)
        applyOne(*FPalletList[i], kFirstTen[i]);
    for (int i = 0; i < 26; ++i) {
        TDrawPallet& e = *FPalletList[10 + i];
        e.setColor_BlackMode(kMiddle[i]);
        e.setColor_WhiteMode(kMiddle[i]);
        e.setThickness(1.5f);
    }
    for (int i = 0; i < 4; ++i)
        applyOne(*FPalletList[36 + i], kLastFour[i]);
}

void TLinePalette::selectPallet(TDrawPallet* entry)
{
    // Runs before the null check, so null clears every flag yet leaves FSelectedPalette and the
    // current style as they were.
    for (auto& e : FPalletList)
        e->setIsSelected(e.get() == entry);
    if (!entry)
        return;
    FCurrentColor = entry->GetColor();
    FCurrentThickness = entry->Thickness();
    FCurrentDash = entry->Dash();
    FSelectedPalette = entry;
}

TDrawPallet* TLinePalette::getSelectedPallet() const
{
    TDrawPallet* found = nullptr;
    for (const auto& e : FPalletList)
        if (e->IsSelected())
            found = e.get();
    return found;
}

int TLinePalette::getSelectedPalletIndex() const
{
    return indexOf(getSelectedPallet());
}

void TLinePalette::refreshCurrentFromSelected()
{
    if (TDrawPallet* e = getSelectedPallet()) {
        FCurrentColor = e->GetColor();
        FCurrentThickness = e->Thickness();
        FCurrentDash = e->Dash();
    }
}

// The current colour is a copy and keeps the old background's value until
// refreshCurrentFromSelected or selectPallet runs.
void TLinePalette::setBlackBackgroundMode(bool black)
{
    for (auto& e : FPalletList)
        e->setIsBlackBackgroundMode(black);
}

TDrawPallet* TLinePalette::getPalletOfPath(const THW_Path* path) const
{
    if (!path)
        return nullptr;
    // Tested before the index, so a stitching hole answers to its fixed entry whatever index it
    // stores.
    if (path->kind() == THW_ShapeKind::StitchHole)
        return at(kStitchingHolePallet);
    const int idx = path->PalletIndex();
    if (idx >= 0 && idx < count())
        return at(idx);
    // Dash is needed to tell entries apart: by default entries 5 and 6 share both colours and
    // differ only in DashDot against DashDotDot. Equal matches go to the lower index.
    for (const auto& e : FPalletList)
        if (e->GetColor() == path->Color() && e->Dash() == path->Dash())
            return e.get();
    for (const auto& e : FPalletList)
        if (e->GetColor() == path->Color())
            return e.get();
    return nullptr;
}

// A null path also counts as visible, since getPalletOfPath finds no entry for it.
bool TLinePalette::isPathVisible(const THW_Path* path) const
{
    const TDrawPallet* e = getPalletOfPath(path);
    return !e || e->IsVisible();
}

bool TLinePalette::togglePalletVisibility(TDrawPallet* entry, const std::vector<THW_Path*>& shapes)
{
    // False here means nothing was toggled, though a caller sees the same value as for an entry
    // just hidden.
    if (!entry)
        return false;
    entry->setIsVisible(!entry->IsVisible());
    if (!entry->IsVisible()) {
        for (THW_Path* s : shapes)
            if (s && s->Selected() && getPalletOfPath(s) == entry)
                s->SetSelected(false);
    }
    return entry->IsVisible();
}

void TLinePalette::setAllPalletsVisible(bool visible)
{
    for (auto& e : FPalletList)
        e->setIsVisible(visible);
    // Runs when hiding as well, so either way entry 0 ends up as the current line type.
    selectPallet(FPalletList[0].get());
}

bool TLinePalette::restyleSelected(const TDrawPallet* entry, const std::vector<THW_Path*>& shapes,
                                   const std::function<void(THW_Path*)>& mandalaUpdated)
{
    const int idx = indexOf(entry);
    if (idx < 0)
        return false;
    std::set<int> doneMandalas;
    bool changed = false;
    for (THW_Path* s : shapes) {
        if (!s)
            continue;
        // Once one selected member of a mandala has been restyled, the rest of its set is skipped
        // here; carrying the style over to them is left to mandalaUpdated. Ids of 0 or below mean
        // no set, and such shapes are handled one by one.
        if (s->MandalaID() > 0 && doneMandalas.count(s->MandalaID()))
            continue;
        if (!s->Selected() || s->kind() == THW_ShapeKind::StitchHole)
            continue;
        s->setPalletIndex(idx);
        s->setColor(entry->GetColor());
        s->setThickness(entry->Thickness());
        s->setDash(entry->Dash());
        changed = true;
        if (s->MandalaID() > 0) {
            if (mandalaUpdated)
                mandalaUpdated(s);
            // Noted only after a member was restyled, so an unselected member met first does not
            // block its set.
            doneMandalas.insert(s->MandalaID());
        }
    }
    return changed;
}

void TLinePalette::selectAllOf(const TDrawPallet* entry, const std::vector<THW_Path*>& shapes) const
{
    const int idx = indexOf(entry);
    if (idx < 0)
        return;
    // The stored index decides, not getPalletOfPath: a shape governed by this entry through its
    // colour alone is not selected.
    for (THW_Path* s : shapes)
        if (s && s->PalletIndex() == idx)
            s->SetSelected(true);
}

void TLinePalette::unselectLineType(const TDrawPallet* entry, const std::vector<THW_Path*>& shapes) const
{
    const int idx = indexOf(entry);
    if (idx < 0)
        return;
    for (THW_Path* s : shapes)
        if (s && s->Selected() && s->PalletIndex() == idx)
            s->SetSelected(false);
}

void TLinePalette::unselectOthers(const TDrawPallet* entry, const std::vector<THW_Path*>& shapes) const
{
    const int idx = indexOf(entry);
    if (idx < 0)
        return;
    // A shape with an index outside the palette differs from idx too and is unselected, even if
    // its colour matches the entry.
    for (THW_Path* s : shapes)
        if (s && s->Selected() && s->PalletIndex() != idx)
            s->SetSelected(false);
}

void TLinePalette::paintSwatch(QPainter& p, const QRect& r, const TDrawPallet& entry, bool blackBackground,
                               float lineFactor)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(r, blackBackground ? QColor(0, 0, 0) : QColor(255, 255, 255));
    const double w = double(entry.Thickness()) * lineFactor;
    // Qt draws a pen of width 0 as a one-pixel line, so a zero thickness must skip drawing to show
    // nothing.
    if (w > 0.0) {
        // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would drop.
        QPen pen(QColor::fromRgba(entry.GetColor()));
        pen.setWidthF(w);
        pen.setStyle(penStyleOfDash(entry.Dash()));
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        const double y = r.top() + r.height() / 2.0;
        // The line runs 999 units from the left edge whatever the width of r, and no clip is set
        // here; the painter's own clip or device edge ends it.
        p.drawLine(QPointF(r.left(), y), QPointF(r.left() + 999, y));
    }
    if (entry.IsSelected()) {
        QPen pen(QColor(0xFF, 0, 0));
        pen.setWidthF(2.0);
        p.setPen(pen);
        // Without this a brush already set on the painter would fill the frame and cover the line.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height()));
    }
    if (!entry.IsVisible()) {
        // Takes the colour opposite to the background so the cross stays readable on both.
        QPen pen(blackBackground ? QColor(255, 255, 255) : QColor(0, 0, 0));
        pen.setWidthF(2.0);
        p.setPen(pen);
        p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left() + r.width(), r.top() + r.height()));
        p.drawLine(QPointF(r.left(), r.top() + r.height()), QPointF(r.left() + r.width(), r.top()));
    }
    // Pairs with the save at the top, so pen, brush and render hint do not leak into the caller's
    // next swatch.
    p.restore();
}
