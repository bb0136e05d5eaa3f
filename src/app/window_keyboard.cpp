/*
 * Turns key presses into changes of the canvas state, the document and the chosen tool. For a
 * press, formKeyDown has keyFacts gather the current modes, lets decideKey pick an action from
 * them and has runDecision carry it out. Releases come through an event filter to formKeyUp, which
 * settles a pending undo snapshot and forgets a held Shift. Action shortcuts are a second way in:
 * installKeyboard binds them once and Qt triggers them itself.
 */
#include "app/window_keyboard.h"
#include "editing/copy_buffer.h"
#include "app/window_text_editing.h"

#include "canvas/keyboard.h"

#include "app/frm_hidewright.h"
#include "app/drawing_area.h"
#include "editing/shape_size.h"
#include "model/options.h"
#include "canvas/canvas_tool.h"
#include "canvas/command_table.h"
#include "canvas/key_rules.h"
#include "canvas/selection.h"
#include "canvas/groups.h"
#include "editing/line_style_steps.h"
#include "model/move_shape.h"
#include "canvas/rotate_scale.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QToolButton>

// Copies the rotation centre into the environment of one turn or scale command. The command may
// change that copy, so keepRotationCenter has to follow it, or the change is lost with the
// environment.
TRotateScaleEnv rotateScaleEnvOf(TfrmHidewright& w)
{
    TRotateScaleEnv env;
    env.FIsRotationCenterSpecified = w.canvas().FIsRotationCenterSpecified;
    env.FRotationCenter = w.canvas().FRotationCenter;
    // Left empty when the window has no such service. The service takes only the shape, so the
    // second argument is dropped.
    if (w.canvasServices.updateMandalaCopies)
        env.updateMandalaCopies = [&w](THW_Path* p, bool) { w.canvasServices.updateMandalaCopies(p); };
    return env;
}

void keepRotationCenter(TfrmHidewright& w, const TRotateScaleEnv& env)
{
    w.canvas().FIsRotationCenterSpecified = env.FIsRotationCenterSpecified;
    w.canvas().FRotationCenter = env.FRotationCenter;
}

namespace {

void applyActionShortcuts(TfrmHidewright& w)
{
    QSet<QString> taken;
    for (const auto& [name, keys] : actionShortcutTable()) {
        const QString k = QString::fromLatin1(keys);
        // The first action listed for a key gets it. In Qt a key bound to two active actions is
        // ambiguous and triggers neither.
        if (taken.contains(k))
            continue;
        // Reserved before the action is looked up: if the first action listed for a key is missing
        // from the window, a later one with that key still does not get it.
        taken.insert(k);
        QAction* a = w.action(QString::fromLatin1(name));
        if (!a)
            continue;
        a->setShortcut(QKeySequence(k));
        // Shortcuts of actions outside the menus work while the window is active.
        if (!static_cast<QWidget&>(w).actions().contains(a))
            w.addAction(a);
    }
}

// The key-up of the window, wherever the focus is inside it.
class TKeyUpFilter : public QObject {
public:
    // The window is the parent, so Qt deletes the filter along with it and FWindow stays valid as
    // long as the filter lives.
    explicit TKeyUpFilter(TfrmHidewright* w) : QObject(w), FWindow(w) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyRelease && watched == FWindow)
            formKeyUp(*FWindow, static_cast<QKeyEvent*>(e));
        // False lets the release go on to the window's own handling.
        return false;
    }

private:
    TfrmHidewright* FWindow;
};

QToolButton* button(TfrmHidewright& w, const QString& name)
{
    return w.control<QToolButton>(name);
}

void chooseTool(TfrmHidewright& w, const QString& name)
{
    QToolButton* b = button(w, name);
    // A disabled tool (mandala mode) cannot be chosen.
    if (!b || !b->isEnabled())
        return;
    // setChecked does not emit clicked, so the click handler has to be called by hand.
    b->setChecked(true);
    w.sbToolsClick(nullptr);
}

void triggerAction(TfrmHidewright& w, const QString& name)
{
    if (QAction* a = w.action(name))
        a->trigger();
}

void endSymmetryTextEditing(TfrmHidewright& w)
{
    ::endTextEditing(w, false);
    w.setValue(QStringLiteral("nbTextRotation"), 0.0);
}

// Takes back what is under way, a step at a time. The ruler, snap points, a range selection and
// layer moving end on any press, and the function then goes on; ending line symmetry uses up the
// press. After that a first press and a repeat part ways, and the Select tool is treated
// differently from the others.
void cancelChain(TfrmHidewright& w, bool autoRepeat)
{
    // A paste still reading its file is given up.
    copyBufferOf(w).giveUpReading();
    THWState& st = w.hwState();
    // Something drawn goes with the key: only then is the area repainted (a
    // key held down, or one whose release is lost, repeats the press).
    bool drawnChanged = w.canvas().FShowRuler || !w.canvas().FSnapPoints.empty() || w.canvas().FIsRangeSelecting;
    // Cleared only after drawnChanged has read these fields; in the other order the old ruler
    // could stay on screen without a repaint.
    w.canvas().FShowRuler = false;
    w.canvas().FSnapPoints.clear();
    if (w.canvas().FIsRangeSelecting) {
        w.canvas().FIsRangeSelecting = false;
        w.canvas().FDraggingEdges.clear();
    }
    if (w.canvas().FIsLayerMoveMode) {
        w.canvas().FIsLayerMoveMode = false;
        w.repaintDrawingArea();
    }
    if (w.canvas().FInLineSymmetryMode) {
        w.canvas().FInLineSymmetryMode = false;
        for (THW_Path* s : st.PathList().shapes()) {
            // The selection is swapped: symmetry targets become selected, and shapes that were
            // selected without being targets are released. The target test comes first, so a shape
            // that is both stays selected.
            if (s->IsSymmetryTarget()) {
                s->setIsSymmetryTarget(false);
                s->SetSelected(true);
            } else if (s->Selected()) {
                s->SetSelected(false);
                // The text being edited has just lost its selection, so its editing ends too.
                if (s == w.canvas().FEditingText)
                    endSymmetryTextEditing(w);
            }
        }
        w.repaintDrawingArea();
        w.refreshSelectionInfo();
        return;
    }
    if (autoRepeat) {
        // A held Escape: its first press cleared the selection, the clicked
        // points and the stitching run and took the tool back, and nothing
        // selects while the key is down. A repeat clears only what the
        // pointer may have drawn since, without a walk over the document,
        // and never switches the tool again (a held key would flip between
        // two tools).
        const bool more = !w.canvas().Clicked_Points.empty() || w.canvas().FStitchingCount != 0 ||
                          w.canvas().FIsEdgeDragging || !w.canvas().FDraggingEdges.empty();
        if (more) {
            w.canvas().Clicked_Points.clear();
            if (w.canvas().FStitchingCount != 0)
                st.StitchIntersections().clear();
            w.canvas().FStitchingCount = 0;
            w.canvas().FIsEdgeDragging = false;
            w.canvas().FDraggingEdges.clear();
        }
        if (drawnChanged || more)
            w.repaintDrawingArea();
        return;
    }
    ++w.FEscapeDocumentWalks;
    const int selected = countSelectedPaths(st.PathList().shapes(), false, false);
    if (w.sbSelect->isChecked()) {
        // With no clicked points and no selection, the press returns to the last used tool. If
        // there is no such tool, the other branch runs and repaints only when something was left
        // to clear.
        if (w.canvas().Clicked_Points.empty() && selected == 0 && w.FLastUsedTool) {
            // Back to the last drawing tool, as a click on its button.
            QToolButton* last = w.FLastUsedTool;
            last->setChecked(true);
            w.sbToolsClick(last);
            drawnChanged = true;
        } else {
            // Must be read before the clearing below, which would make these tests false.
            drawnChanged = drawnChanged || w.canvas().FIsEdgeDragging || !w.canvas().FDraggingEdges.empty() ||
                           !w.canvas().Clicked_Points.empty() || selected > 0 || w.canvas().FStitchingCount != 0 ||
                           st.StitchIntersections().Count() > 0;
            w.canvas().FIsEdgeDragging = false;
            w.canvas().FDraggingEdges.clear();
            w.canvas().Clicked_Points.clear();
            w.deselectAll();
            w.canvas().FStitchingCount = 0;
            st.StitchIntersections().clear();
        }
        if (drawnChanged)
            w.repaintDrawingArea();
        return;
    }
    // Outside the Select tool one press removes one thing. With points clicked, two shapes
    // selected and no stitching run, the first press drops the points, the second the selection,
    // and the third switches to the Select tool.
    bool applied = true;
    if (!w.canvas().Clicked_Points.empty()) {
        w.canvas().Clicked_Points.clear();
    } else if (w.canvas().FStitchingCount > 0) {
        w.canvas().FStitchingCount = 0;
        st.StitchIntersections().clear();
    } else if (selected > 0) {
        w.deselectAll();
    } else {
        applied = false;
    }
    if (applied || drawnChanged)
        w.repaintDrawingArea();
    if (!applied)
        w.switchToSelectTool();
}

void thicknessOrOpacity(TfrmHidewright& w, bool raise)
{
    THW_Options& o = w.options();
    // The keys change the stitch thickness while the stitch pattern is shown and either the
    // leather simulator is chosen or nothing is selected; otherwise they change the opacity of the
    // selection.
    if (o.ShowStitchPattern() && (w.sbLeatherSimulator->isChecked() || w.FSelectionCount == 0)) {
        const float t = o.StitchThickness();
        // From whole values the thickness stays within 1 to 5: raising 4 gives 5, and raising 5
        // changes nothing.
        if (raise && t < 5.0f) {
            o.setStitchThickness(t + 1.0f);
            w.repaintDrawingArea();
        } else if (!raise && t > 1.0f) {
            o.setStitchThickness(t - 1.0f);
            w.repaintDrawingArea();
        }
        // Returns at a limit as well, so the key does not fall through to the opacity.
        return;
    }
    TUpdateMandalaCopies update;
    if (w.canvasServices.updateMandalaCopies)
        update = [&w](THW_Path* p, bool) { w.canvasServices.updateMandalaCopies(p); };
    changeOpacityOfSelection(w.hwState(), raise, update);
}

void cycleStitchHalves(TfrmHidewright& w)
{
    // Goes round from both halves to odd only, then even only, then both again. Both boxes off
    // also leads to both, so the key never leaves every stitch hidden.
    auto* even = w.control<QAbstractButton>(QStringLiteral("chkShowEvenStitches"));
    auto* odd = w.control<QAbstractButton>(QStringLiteral("chkShowOddStitches"));
    if (!even || !odd)
        return;
    const bool e = even->isChecked(), o = odd->isChecked();
    bool ne = true, no = true;  // neither, or even only: both
    if (e && o) {
        ne = false;  // odd only
    } else if (o && !e) {
        no = false;  // even only
        ne = true;
    }
    even->setChecked(ne);
    odd->setChecked(no);
    w.repaintDrawingArea();
}

void toggleMandala(TfrmHidewright& w)
{
    auto* sw = w.control<QAbstractButton>(QStringLiteral("swMandalaMode"));
    if (w.canvas().FIsMandalaMode) {
        // Cleared before the switch is changed, because setChecked runs connected handlers at once
        // and they should find the mode already off.
        w.canvas().FIsMandalaMode = false;
        if (sw)
            sw->setChecked(!sw->isChecked());
    } else {
        // Turning on does not write FIsMandalaMode here; it goes through choosing the tool and
        // setting the switch. A disabled tool button is not chosen, yet the switch is still set.
        chooseTool(w, QStringLiteral("sbMandala"));
        if (sw)
            sw->setChecked(true);
    }
    w.canvas().FIsMandalaCenterChangeMode = false;
}

void clearBezierOffsetSupport(TfrmHidewright& w)
{
    bool any = false;
    for (THW_Path* s : w.hwState().PathList().shapes()) {
        if (s->kind() == THW_ShapeKind::Bezier && s->ShowBezierOffsetSupport()) {
            s->setShowBezierOffsetSupport(false);
            any = true;
        }
    }
    // Without a change there is no undo step; otherwise one snapshot covers all the curves.
    if (!any)
        return;
    w.pushUndoSnapshot();
    w.repaintDrawingArea();
}

void editByEnter(TfrmHidewright& w)
{
    // Two lines meeting at a corner: their angle; else the first selected
    // line, ellipse or arc: its size.
    const std::vector<THW_Path*>& shapes = w.hwState().PathList().shapes();
    THW_Path* l1 = nullptr;
    THW_Path* l2 = nullptr;
    // The angle is tried first: a selected line also has an editable size, so the other order
    // would never reach the angle.
    if (getTwoJoinedSelectedLines(shapes, w.canvas().FFirstSelection, l1, l2))
        triggerAction(w, QStringLiteral("actEditLineAngle"));
    else if (getSizeEditableShape(shapes))
        triggerAction(w, QStringLiteral("actEditShapeSize"));
}

TKeyFacts keyFacts(TfrmHidewright& w)
{
    TKeyFacts f;
    f.SelectNextStitchingHoleMode = w.canvas().FSelectNextStitchingHoleMode;
    f.EdgeDragging = w.canvas().FIsEdgeDragging;
    QWidget* focus = QApplication::focusWidget();
    // The window is compared too, so a box of the same name in a dialog does not count as this
    // one.
    f.TextBoxFocused = focus && focus->objectName() == QLatin1String("edText") && focus->window() == &w;
    f.ShapeDragging = w.canvas().FIsShapeDragging;
    f.StitchToolActive = w.sbStitch && w.sbStitch->isChecked();
    f.DimensionToolActive = w.sbDimensionLine && w.sbDimensionLine->isChecked();
    // Asks for the record itself, which may be null; the arrows then keep their normal direction.
    f.ReverseArrowPan = w.optionsRecord() && w.optionsRecord()->ReverseCursorKeyGridAreaMove();
    return f;
}

void runDecision(TfrmHidewright& w, const TKeyDecision& d, QKeyEvent* e)
{
    // There is no default case: an action added to TKeyAction does nothing until it is handled
    // here, though formKeyDown already reports its key as used.
    switch (d.Action) {
    case TKeyAction::None:
        return;
    case TKeyAction::EndHoleChaining:
        w.canvas().FSelectNextStitchingHoleMode = false;
        w.repaintDrawingArea();
        return;
    case TKeyAction::EndEdgeDrag:
        // The drag is given up, not finished: the grabbed ends are forgotten without a call to
        // finishEdgeDragging.
        w.canvas().FIsEdgeDragging = false;
        w.canvas().FDraggingEdges.clear();
        w.canvas().FSnapPoints.clear();
        w.canvas().Clicked_Points.clear();
        w.deselectAll();
        w.repaintDrawingArea();
        return;
    case TKeyAction::RestoreEditedText:
        if (w.canvas().FEditingText && w.canvas().FEditingText->kind() == THW_ShapeKind::Text)
            if (auto* ed = w.control<QLineEdit>(QStringLiteral("edText"))) {
                ed->setText(w.canvas().FEditingText->Text());
                // Without the focus the box no longer counts as TextBoxFocused, so the next key is
                // judged as one for the drawing.
                ed->clearFocus();
            }
        return;
    case TKeyAction::CancelChain:
        cancelChain(w, e && e->isAutoRepeat());
        return;
    case TKeyAction::PaletteDigit:
        w.palettePanel().selectPalletByDigitKey(d.Char, e->modifiers());
        return;
    case TKeyAction::DeleteSelection:
        if (w.canvasServices.deleteSelectedShapes)
            w.canvasServices.deleteSelectedShapes();
        return;
    case TKeyAction::ShiftDown: {
        // Held, the key repeats its press: the area is repainted when the
        // keys held change, not at each repeat.
        const Qt::KeyboardModifiers keys = e->modifiers() | Qt::ShiftModifier;
        // formKeyUp empties Keys when Shift is released, so the next press differs again and
        // repaints.
        if (w.canvas().FLastShiftState.Keys == keys)
            return;
        w.canvas().FLastShiftState.Keys = keys;
        w.repaintDrawingArea();
        return;
    }
    case TKeyAction::RepaintOnly:
        w.repaintDrawingArea();
        return;
    case TKeyAction::Pan:
        w.view().pan(d.Dx, d.Dy);
        // The remembered mouse position shifts by the same step as the view: with Dx 20, an x of
        // 100 becomes 120.
        w.canvas().FLastMousePos = w.canvas().FLastMousePos + TPointF(d.Dx, d.Dy);
        w.repaintDrawingArea();
        return;
    case TKeyAction::Nudge:
        nudgeSelection(w, d.Dx, d.Dy);
        return;
    case TKeyAction::ChooseTool:
        chooseTool(w, d.Name);
        return;
    case TKeyAction::ScaleSelection: {
        TRotateScaleEnv env = rotateScaleEnvOf(w);
        // Amount is passed for both directions, so width and height are scaled alike.
        scaleSelection(w.hwState(), env, d.Amount, d.Amount, true);
        keepRotationCenter(w, env);
        w.repaintDrawingArea();
        return;
    }
    case TKeyAction::RotateSelection: {
        TRotateScaleEnv env = rotateScaleEnvOf(w);
        rotateSelection(w.hwState(), env, d.Amount, true);
        // A centre set by this turn is kept in the canvas state, where the next key press picks it
        // up.
        keepRotationCenter(w, env);
        w.repaintDrawingArea();
        return;
    }
    case TKeyAction::ThicknessOrOpacity:
        thicknessOrOpacity(w, d.Raise);
        return;
    case TKeyAction::CycleStitchHalves:
        cycleStitchHalves(w);
        return;
    case TKeyAction::TogglePathDirection:
        w.canvas().FShowPathDirec = !w.canvas().FShowPathDirec;
        w.repaintDrawingArea();
        return;
    case TKeyAction::ToggleDimensionOption:
        // The boxes' change handlers apply the option to the dimension under way.
        w.setChecked(d.Name, !w.isChecked(d.Name));
        return;
    case TKeyAction::ToggleMandala:
        toggleMandala(w);
        return;
    case TKeyAction::LeatherSimulator:
        chooseTool(w, QStringLiteral("sbLeatherSimulator"));
        return;
    case TKeyAction::OpenRepository:
        if (auto* b = w.control<QAbstractButton>(QStringLiteral("btnOpenRepository")))
            b->click();
        return;
    case TKeyAction::ClearAll:
        runCommand(QStringLiteral("actClearAll"), w);
        return;
    case TKeyAction::ToggleIntersections:
        w.canvas().FShow_intersections = !w.canvas().FShow_intersections;
        w.repaintDrawingArea();
        return;
    case TKeyAction::RunAction:
        triggerAction(w, d.Name);
        return;
    case TKeyAction::FixRuler:
        // Only a ruler already on show can be fixed. Its start is the sticky point if there is
        // one, else the last mouse position taken to model coordinates.
        if (w.canvas().FShowRuler) {
            w.canvas().FRulerFixed = true;
            w.canvas().FRulerRealSt = w.canvas().FStickyExists
                                          ? w.canvas().FStickyPoint
                                          : w.drawingArea().screenToRealPt(w.canvas().FLastMousePos, true);
        }
        w.repaintDrawingArea();
        return;
    case TKeyAction::ClearBezierOffsetSupport:
        clearBezierOffsetSupport(w);
        return;
    case TKeyAction::EditByEnter:
        editByEnter(w);
        return;
    }
}

} // namespace

void installKeyboard(TfrmHidewright& w)
{
    applyActionShortcuts(w);
    // To be called once, after the actions exist: actions not found are passed over, and a second
    // filter would handle each release twice.
    w.installEventFilter(new TKeyUpFilter(&w));
}

bool formKeyDown(TfrmHidewright& w, QKeyEvent* e)
{
    const TKeyDecision d = decideKey(e->key(), e->text(), e->modifiers(), keyFacts(w));
    // False tells the caller that the key is still free. Any other decision counts as used, even
    // when it changes nothing, such as choosing a disabled tool.
    if (d.Action == TKeyAction::None)
        return false;
    runDecision(w, d, e);
    return true;
}

void formKeyUp(TfrmHidewright& w, QKeyEvent* e)
{
    // A held key may send a release with each repeat; skipping those leaves the pending snapshot
    // to the real release.
    if (e->isAutoRepeat())
        return;
    if (w.hwState().UndoHistory().takePendingUndoSnapshot())
        w.drawingArea().showCursorStatus(w.canvas().FLastMousePos.x, w.canvas().FLastMousePos.y);
    // Tests the recorded state as well, so releasing a Shift that was never noted here causes no
    // repaint.
    if (e->key() == Qt::Key_Shift && w.canvas().FLastShiftState.shift()) {
        w.canvas().FLastShiftState.Keys = Qt::NoModifier;
        w.repaintDrawingArea();
    }
}
