#include "support/test_editor.h"

#include "app/register_commands.h"
#include "ui/shell_clock.h"
#include "app/side_panels.h"
#include "model/hw_path.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

namespace {

constexpr double kMmPerInch = 25.4;

bool inInches(const THW_Options& o)
{
    return o.LengthFormatSettings().UnitMode == umIN;
}

} // namespace

TTestEditor::TTestEditor()
{
    // The same commands and tools as a window's.
    registerBuiltInCommands();
    // Routines of the document that repaint or record an undo step themselves
    // reach this editor, as they reach a window.
    FState.FOnPushUndoSnapshot = [this] { pushUndoSnapshot(); };
    FState.FOnRepaint = [this] { repaintDrawingArea(); };
    // The document starts with its first snapshot, as a window's does.
    FState.UndoHistory().pushUndoSnapshot();
}

void TTestEditor::pushUndoSnapshot()
{
    ++UndoPushes;
    FState.UndoHistory().pushUndoSnapshot();
    refreshSelectionInfo();
}

void TTestEditor::deselectAll()
{
    ++Deselects;
    for (THW_Path* s : FState.PathList().shapes())
        s->SetSelected(false);
}

int TTestEditor::getSelectedPalletIndex() const
{
    return FPalette.getSelectedPalletIndex();
}

bool TTestEditor::isDebounced(const QString& key, qint64 intervalMs)
{
    return isDebouncedAt(FDebounce, key, shellClock().nowMs(), intervalMs);
}

double TTestEditor::lengthOf(const QString& name) const
{
    const double v = valueOf(name);
    return inInches(FOptions) ? v * kMmPerInch : v;
}

void TTestEditor::setLength(const QString& name, double mm)
{
    setValue(name, inInches(FOptions) ? mm / kMmPerInch : mm);
}
