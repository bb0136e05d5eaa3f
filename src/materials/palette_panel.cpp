// The main window's side of the line palette: the 40 swatches, their painting,
// clicks, digit keys and pop-up menu.
#include "materials/palette_panel.h"

#include "ui/named_controls.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"

#include "ui/paint_box.h"
#include "model/line_palette.h"
#include "model/hw_path.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

// The panel keeps references to both, so the editor and the host must outlive it. FPallets stays
// null until the first initPalletList.
TPalettePanel::TPalettePanel(TEditor& editor, TPanelHost& host) : FEditor(editor), FHost(host) {}

// Defined here because the header only forward-declares TLinePalette, and the unique_ptr needs the
// complete type to delete it.
TPalettePanel::~TPalettePanel() = default;

// The number in the name is padded to two digits: index 7 looks for pbPallet07. An index outside
// the palette, or a window not there yet, must be expected by callers as null or a failed lookup.
TPaintBox* TPalettePanel::swatch(int index) const
{
    if (index < 0 || index >= kPalletCount)
        return nullptr;
    QWidget* w = FHost.hostWidget();
    return findNamedControl<TPaintBox>(w, QStringLiteral("pbPallet%1").arg(index, 2, 10, QLatin1Char('0')));
}

void TPalettePanel::initPalletList(bool create)
{
    // A missing palette is made even without `create`, so the other branch can rely on one being
    // there.
    if (create || !FPallets) {
        FPallets = std::make_unique<TLinePalette>();
        // The swatches from one walk of the window, each the first of its
        // name as swatch() would find it.
        TPaintBox* swatches[kPalletCount] = {};
        // Without a window the palette is still made; its entries are then bound to no swatch
        // until a later call with `create`.
        if (QWidget* w = FHost.hostWidget())
            for (TPaintBox* b : w->findChildren<TPaintBox*>()) {
                const QString name = b->objectName();
                // Eight letters and two digits make ten characters, which also keeps sliced(8)
                // below within the string.
                if (name.size() != 10 || !name.startsWith(QLatin1String("pbPallet")))
                    continue;
                bool ok = false;
                const int i = QStringView(name).sliced(8).toInt(&ok);
                // Building the name again from the number refuses spellings that parse but are not
                // the swatch's own: "pbPallet+5" gives 5, whose name is pbPallet05.
                if (ok && i >= 0 && i < kPalletCount && name == QStringLiteral("pbPallet%1").arg(i, 2, 10, QLatin1Char('0')) &&
                    !swatches[i])
                    swatches[i] = b;
            }
        for (int i = 0; i < kPalletCount; ++i) {
            TPaintBox* sw = swatches[i];
            if (!sw)
                continue;
            // The tag is the sole link from a swatch to its line type. The paint and press
            // handlers cast it back to TDrawPallet, so nothing of another type may be stored
            // there.
            sw->TagObject = FPallets->at(i);
            // The three handlers capture this panel, so it must still exist whenever a swatch is
            // painted or clicked.
            sw->onPaint = [this](TPaintBox* b, QPainter& p) { pbPallet00Paint(b, p); };
            sw->onMouseDown = [this](TPaintBox* b, QMouseEvent* e) {
                pbPallet00MouseDown(b, e->button(), e->modifiers(), e->position().toPoint());
            };
            sw->onDblClick = [this](TPaintBox* b, QMouseEvent*) { pbPallet00DblClick(b); };
        }
    } else {
        // Tags and handlers are not set again here; this relies on the entries staying at the
        // addresses the swatches were given.
        FPallets->applyDefaults();
    }
    FPallets->setBlackBackgroundMode(FEditor.canvas().FIsBlackBackgroundMode);
    FPallets->refreshCurrentFromSelected();
    FHost.repaintPalettePanels();
}

void TPalettePanel::selectPallet(TDrawPallet* entry, bool refresh)
{
    FPallets->selectPallet(entry);
    if (refresh)
        FHost.repaintPalettePanels();
}

TDrawPallet* TPalettePanel::getSelectedPallet() const
{
    // The three lookups answer null or -1 while there is no palette, so they may be asked before
    // the window is built.
    return FPallets ? FPallets->getSelectedPallet() : nullptr;
}

int TPalettePanel::getSelectedPalletIndex() const
{
    return FPallets ? FPallets->getSelectedPalletIndex() : -1;
}

TDrawPallet* TPalettePanel::getPalletOfPath(const THW_Path* path) const
{
    return FPallets ? FPallets->getPalletOfPath(path) : nullptr;
}

TAlphaColor TPalettePanel::currentColor() const
{
    // The current colour, thickness and dash have no such fallback: initPalletList must have run
    // before they are asked for.
    return FPallets->currentColor();
}

float TPalettePanel::currentThickness() const
{
    return FPallets->currentThickness();
}

TStrokeDash TPalettePanel::currentDash() const
{
    return FPallets->currentDash();
}

void TPalettePanel::togglePalletVisibility(TDrawPallet* entry)
{
    FPallets->togglePalletVisibility(entry, FHost.shapesOfDocument());
    FHost.repaintPalettePanels();
    FEditor.repaintDrawingArea();
}

// Hands over no shapes and repaints the panels alone, unlike togglePalletVisibility; a caller that
// wants the drawing area refreshed asks for it separately.
void TPalettePanel::setAllPalletsVisible(bool visible)
{
    FPallets->setAllPalletsVisible(visible);
    FHost.repaintPalettePanels();
}

void TPalettePanel::pbPallet00Paint(TPaintBox* swatch, QPainter& canvas)
{
    auto* entry = static_cast<TDrawPallet*>(swatch->TagObject);
    if (!entry)
        return;
    TLinePalette::paintSwatch(canvas, swatch->rect(), *entry, FEditor.canvas().FIsBlackBackgroundMode,
                              FHost.printLineFactor());
}

void TPalettePanel::pbPallet00MouseDown(TPaintBox* swatch, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                        const QPoint& pos)
{
    auto* entry = static_cast<TDrawPallet*>(swatch->TagObject);
    if (!entry)
        return;
    if (button == Qt::RightButton) {
        // The entry is selected before the menu opens, because the menu's commands act on
        // selectedPalette() and not on the swatch that was clicked.
        FPallets->setSelectedPalette(entry);
        if (QWidget* w = FHost.hostWidget())
            if (auto* menu = findNamedControl<QMenu>(w, QStringLiteral("pmLinePalette")))
                menu->popup(swatch->mapToGlobal(pos));
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (shift & Qt::ControlModifier) {
        // Qt delivers the first press of a double click before the double click itself, so a flag
        // cleared here can still be set by pbPallet00DblClick.
        FEditor.canvas().FShowDblClickLilneTypeChangeWarning = false;
        togglePalletVisibility(entry);
        FEditor.repaintDrawingArea();
        return;
    }
    selectPallet(entry, true);
    // While one of these three buttons is down, a click just chooses the line type and leaves the
    // selected shapes as they are.
    if (FEditor.isChecked(QStringLiteral("sbStitch")) || FEditor.isChecked(QStringLiteral("sbOffset"))
        || FEditor.isChecked(QStringLiteral("sbBackdrop"))) {
        FEditor.repaintDrawingArea();
        return;
    }
    // The callback brings the mandala copies of a shape into line with it when restyleSelected
    // reports that shape.
    const bool changed = FPallets->restyleSelected(entry, FHost.shapesOfDocument(), [this](THW_Path* s) {
        FEditor.updateMandalaCopies(s, false);
    });
    // The snapshot comes last, so it holds the new style with nothing selected. A click that
    // changes no shape keeps the selection and adds no undo step.
    if (changed) {
        FEditor.deselectAll();
        FEditor.pushUndoSnapshot();
    }
    FEditor.repaintDrawingArea();
}

void TPalettePanel::pbPallet00DblClick(TPaintBox*)
{
    FEditor.canvas().FShowDblClickLilneTypeChangeWarning = true;
    FEditor.repaintDrawingArea();
}

void TPalettePanel::selectPalletByDigitKey(QChar key, Qt::KeyboardModifiers shift)
{
    if (key < QLatin1Char('0') || key > QLatin1Char('9'))
        return;
    // Keys follow the keyboard row: '1' gives index 0, '9' gives 8 and '0' gives 9. The modifiers
    // are passed on, so Ctrl with a digit shows or hides the line type.
    const int idx = key == QLatin1Char('0') ? 9 : key.digitValue() - 1;
    if (TPaintBox* sw = swatch(idx))
        pbPallet00MouseDown(sw, Qt::LeftButton, shift, QPoint(0, 0));
}

void TPalettePanel::clickPalletSwatch(int index)
{
    if (TPaintBox* sw = swatch(index))
        pbPallet00MouseDown(sw, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
}

// Goes through the panel's own toggle, as Ctrl and click do, so that the swatches and the drawing
// are both repainted.
void actLinePaletteShowHideExecute(TEditor& editor)
{
    if (TPanelHost* host = panelHostOf(editor))
        if (TLinePalette* pallets = host->palettePanel().pallets())
            if (TDrawPallet* e = pallets->selectedPalette())
                host->palettePanel().togglePalletVisibility(e);
}

namespace {

// A pop-up command of the line palette on the selected line type and the
// document's shapes; the drawing area shows the result.
template <typename Apply>
void onSelectedLineType(TEditor& editor, Apply apply)
{
    // The commands differ just in the palette method they call; each passes it as a generic
    // lambda. Without a panel host nothing happens, not even the repaint.
    TPanelHost* host = panelHostOf(editor);
    if (!host)
        return;
    if (TLinePalette* pallets = host->palettePanel().pallets())
        apply(*pallets, pallets->selectedPalette(), host->shapesOfDocument());
    editor.repaintDrawingArea();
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
    registerCommand(QStringLiteral("actLinePaletteShowHide"), actLinePaletteShowHideExecute);
    registerCommand(QStringLiteral("actLinePaletteSelectAll"), actLinePaletteSelectAllExecute);
    registerCommand(QStringLiteral("actLinePaletteUnselectLineType"), actLinePaletteUnselectLineTypeExecute);
    registerCommand(QStringLiteral("actLinePaletteUnselectOthers"), actLinePaletteUnselectOthersExecute);
}
