// The main window's side of the line palette: the 40 swatches, their painting,
// clicks, digit keys and pop-up menu.
#include "app/frm_hidewright.h"
#include "app/register_commands.h"
#include "canvas/command_table.h"

#include "ui/paint_box.h"
#include "model/line_palette.h"
#include "model/hw_path.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

// Both handlers are declared ahead because the lambdas in initPalletList name them before their
// bodies appear.
static void pbPallet00Paint(TfrmHidewright& w, TPaintBox* swatch, QPainter& canvas);
static void pbPallet00DblClick(TfrmHidewright& w, TPaintBox* swatch);

// With create set, or while no palette exists yet, a new TLinePalette is built and each swatch is
// tied to its entry. Otherwise the palette object and the swatch handlers stay, and only the
// defaults are applied to it.
void TfrmHidewright::initPalletList(bool create)
{
    if (create || !FPallets) {
        FPallets = std::make_unique<TLinePalette>();
        for (int i = 0; i < kPalletCount; ++i) {
            TPaintBox* sw = pbPallet[i];
            if (!sw)
                continue;
            // The swatch holds a plain pointer into the palette, which the paint and mouse
            // handlers cast back. Replacing FPallets frees the old palette, so every existing
            // swatch must be bound again here.
            sw->TagObject = FPallets->at(i);
            sw->onPaint = [this](TPaintBox* b, QPainter& p) { pbPallet00Paint(*this, b, p); };
            sw->onMouseDown = [this](TPaintBox* b, QMouseEvent* e) {
                pbPallet00MouseDown(b, e->button(), e->modifiers(), e->position().toPoint());
            };
            sw->onDblClick = [this](TPaintBox* b, QMouseEvent*) { pbPallet00DblClick(*this, b); };
        }
    } else {
        FPallets->applyDefaults();
    }
    // Both branches meet here, since a newly built palette has not yet been told the window's
    // background mode.
    FPallets->setBlackBackgroundMode(FIsBlackBackgroundMode);
    FPallets->refreshCurrentFromSelected();
    repaintPalettePanels();
}

void TfrmHidewright::selectPallet(TDrawPallet* entry, bool refresh)
{
    FPallets->selectPallet(entry);
    if (refresh)
        repaintPalettePanels();
}

TDrawPallet* TfrmHidewright::getSelectedPallet() const
{
    return FPallets ? FPallets->getSelectedPallet() : nullptr;
}

int TfrmHidewright::getSelectedPalletIndex() const
{
    // -1 stands for "no palette yet", just as the neighbouring getters return null until
    // initPalletList has run.
    return FPallets ? FPallets->getSelectedPalletIndex() : -1;
}

TDrawPallet* TfrmHidewright::getPalletOfPath(const THW_Path* path) const
{
    return FPallets ? FPallets->getPalletOfPath(path) : nullptr;
}

TAlphaColor TfrmHidewright::currentColor() const
{
    // Unlike the getters above, this one and the two below need initPalletList to have run,
    // because they use the palette without a null test.
    return FPallets->currentColor();
}

float TfrmHidewright::currentThickness() const
{
    return FPallets->currentThickness();
}

TStrokeDash TfrmHidewright::currentDash() const
{
    return FPallets->currentDash();
}

void TfrmHidewright::togglePalletVisibility(TDrawPallet* entry)
{
    // Without the documentShapes hook the toggle still runs, over an empty list.
    const std::vector<THW_Path*> shapes = documentShapes ? documentShapes() : std::vector<THW_Path*>();
    FPallets->togglePalletVisibility(entry, shapes);
    repaintPalettePanels();
    repaintDrawingArea();
}

void TfrmHidewright::setAllPalletsVisible(bool visible)
{
    FPallets->setAllPalletsVisible(visible);
    repaintPalettePanels();
}

static void pbPallet00Paint(TfrmHidewright& w, TPaintBox* swatch, QPainter& canvas)
{
    auto* entry = static_cast<TDrawPallet*>(swatch->TagObject);
    if (!entry)
        return;
    TLinePalette::paintSwatch(canvas, swatch->rect(), *entry, w.FIsBlackBackgroundMode, w.FPrintLineFactor);
}

// Right button: choose the entry and open the menu. Ctrl with left: toggle the entry's visibility
// without choosing it. Plain left: choose the entry, then restyle the selected shapes unless one
// of three tools is active.
void TfrmHidewright::pbPallet00MouseDown(TPaintBox* swatch, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                         const QPoint& pos)
{
    auto* entry = static_cast<TDrawPallet*>(swatch->TagObject);
    if (!entry)
        return;
    if (button == Qt::RightButton) {
        // The entry is chosen before the menu opens because the menu's commands take no entry of
        // their own; they ask the palette for the selected one.
        FPallets->setSelectedPalette(entry);
        pmLinePalette->popup(swatch->mapToGlobal(pos));
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (shift & Qt::ControlModifier) {
        FShowDblClickLilneTypeChangeWarning = false;
        togglePalletVisibility(entry);
        repaintDrawingArea();
        return;
    }
    selectPallet(entry, true);
    // While the stitch, offset or backdrop button is down, a click only chooses the line type and
    // leaves the selected shapes as they are.
    if (sbStitch->isChecked() || sbOffset->isChecked() || sbBackdrop->isChecked()) {
        repaintDrawingArea();
        return;
    }
    const std::vector<THW_Path*> shapes = documentShapes ? documentShapes() : std::vector<THW_Path*>();
    const bool changed = FPallets->restyleSelected(entry, shapes, [this](THW_Path* s) {
        if (updateMandalaCopiesHook)
            updateMandalaCopiesHook(s, false);
    });
    // The selection is dropped before the snapshot is pushed, so the snapshot is taken with
    // nothing selected. When no shape changed, the selection stays and no undo step is added.
    if (changed) {
        deselectAll();
        pushUndoSnapshot();
    }
    repaintDrawingArea();
}

static void pbPallet00DblClick(TfrmHidewright& w, TPaintBox*)
{
    w.FShowDblClickLilneTypeChangeWarning = true;
    w.repaintDrawingArea();
}

// A digit acts as a left click on one of the first ten swatches, so the modifiers keep their
// meaning: Ctrl+3 toggles the visibility of the entry at index 2.
void TfrmHidewright::selectPalletByDigitKey(QChar key, Qt::KeyboardModifiers shift)
{
    if (key < QLatin1Char('0') || key > QLatin1Char('9'))
        return;
    // The keys follow the keyboard row: "1" gives 0, "9" gives 8 and "0" gives 9. The range test
    // above also keeps out other Unicode digits.
    const int idx = key == QLatin1Char('0') ? 9 : key.digitValue() - 1;
    if (TPaintBox* sw = pbPallet[idx])
        pbPallet00MouseDown(sw, Qt::LeftButton, shift, QPoint(0, 0));
}

void actLinePaletteShowHideExecute(TEditor& editor)
{
    if (TfrmHidewright* w = windowOf(editor))
        if (TDrawPallet* e = w->pallets()->selectedPalette())
            w->togglePalletVisibility(e);
}

namespace {

// A pop-up command of the line palette on the selected line type and the
// document's shapes; the drawing area shows the result.
template <typename Apply>
void onSelectedLineType(TEditor& editor, Apply apply)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    // Without the hook the command is skipped, but the drawing area is still repainted. No undo
    // snapshot is pushed here.
    if (w->documentShapes)
        apply(*w->pallets(), w->pallets()->selectedPalette(), w->documentShapes());
    w->repaintDrawingArea();
}

}  // namespace

void actLinePaletteSelectAllExecute(TEditor& editor)
{
    onSelectedLineType(editor, [](auto& pallets, auto* entry, auto&& shapes) { pallets.selectAllOf(entry, shapes); });
}

void actLinePaletteUnselectLineTypeExecute(TEditor& editor)
{
    onSelectedLineType(editor, [](auto& pallets, auto* entry, auto&& shapes) { pallets.unselectLineType(entry, shapes); });
}

void actLinePaletteUnselectOthersExecute(TEditor& editor)
{
    onSelectedLineType(editor, [](auto& pallets, auto* entry, auto&& shapes) { pallets.unselectOthers(entry, shapes); });
}

void registerPalettePopupCommands()
{
    // The handlers receive the editor as an argument and capture no window, so one registration
    // serves every window.
    registerCommand(QStringLiteral("actLinePaletteShowHide"), actLinePaletteShowHideExecute);
    registerCommand(QStringLiteral("actLinePaletteSelectAll"), actLinePaletteSelectAllExecute);
    registerCommand(QStringLiteral("actLinePaletteUnselectLineType"), actLinePaletteUnselectLineTypeExecute);
    registerCommand(QStringLiteral("actLinePaletteUnselectOthers"), actLinePaletteUnselectOthersExecute);
}
