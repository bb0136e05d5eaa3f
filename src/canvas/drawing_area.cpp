// The drawing area's share of the window: the document state it draws on and
// the drawing tools' click handlers fed from the window's option boxes.
#include "app/frm_hidewright.h"

#include "app/length_units.h"
#include "app/multilang.h"
#include "app/number_box.h"
#include "app/options.h"
#include "canvas/canvas_tool.h"
#include "canvas/colour_scheme.h"
#include "canvas/draw_tools.h"
#include "canvas/tool_previews.h"
#include "materials/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/undo_history.h"

#include <QAbstractButton>
#include <QApplication>

THWState& TfrmHidewright::hwState()
{
    // Both overloads share one state; the cast only takes off the const that the other overload
    // added.
    return const_cast<THWState&>(static_cast<const TfrmHidewright*>(this)->hwState());
}

const THWState& TfrmHidewright::hwState() const
{
    // The state is made at the first call rather than with the window, so even a const reader may
    // trigger it. The hooks hold the plain window pointer and must not run after the window is
    // gone.
    if (!FState) {
        auto* self = const_cast<TfrmHidewright*>(this);
        // The arguments change places here: the state asks by key and language, getTranslation
        // takes the language first. FMultiLang is looked up at each request, so one set after the
        // state was made is still used.
        TTranslateFunc translate = [self](const QString& key, const QString& lang) {
            return self->FMultiLang ? self->FMultiLang->getTranslation(lang, key) : QString();
        };
        FState = std::make_unique<THWState>(translate, FLangID.isEmpty() ? QStringLiteral("en") : FLangID);
        FState->FOnRepaint = [self] { self->repaintDrawingArea(); };
        FState->FOnPushUndoSnapshot = [self] { self->pushUndoSnapshot(); };
        FState->FOnBusy = [](bool busy) {
            // Override cursors stack in Qt, so each call with true needs its own call with false
            // or the wait cursor stays.
            if (busy)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        };
        FState->FOnShowIntersections = [self] { self->FShow_intersections = true; };
        // Meeting points are redone when a drag of shapes or a handle ends.
        // A handle that is only grabbed (a click that did not move, a right
        // click, the double-click mirror) is no drag: the commands run on it
        // add their meeting points at once.
        FState->FIsGeometryBeingDragged = [self] {
            return self->FIsShapeDragging || (self->FBezierEditInfo.IsBezierEditing && self->FIsMouseDown);
        };
        // Hooks that were set before the first call are kept. The lambda calls hwState again only
        // when it runs, by which time FState is set, so this does not recurse.
        if (!self->documentShapes)
            self->documentShapes = [self] { return self->hwState().PathList().shapes(); };
        if (!self->pushUndoSnapshotHook)
            self->pushUndoSnapshotHook = [self] { self->hwState().UndoHistory().pushUndoSnapshot(); };
    }
    return *FState;
}

// ---- the drawing tools --------------------------------------------------------------------------

TToolOptions TfrmHidewright::readToolOptions() const
{
    // The defaults of TToolOptions double as the fallbacks, so a box that the window does not have
    // leaves its option at the default.
    TToolOptions o;
    const TUnitMode unit = FOptions ? FOptions->LengthFormatSettings().UnitMode : umMM;
    auto checked = [this](const char* name, bool fallback) {
        const auto* b = findChild<QAbstractButton*>(QString::fromLatin1(name));
        return b ? b->isChecked() : fallback;
    };
    // Lengths are read with the user's unit so that the options hold millimetres; the angle goes
    // through plain because a length unit must not scale it.
    auto length = [this, unit](const char* name, float fallback) {
        const TNumberBox* nb = numberBox(QString::fromLatin1(name));
        return nb ? static_cast<float>(getLengthFromNumberBox(nb, unit)) : fallback;
    };
    auto plain = [this](const char* name, float fallback) {
        const TNumberBox* nb = numberBox(QString::fromLatin1(name));
        return nb ? static_cast<float>(nb->value()) : fallback;
    };
    o.chkLineLength = checked("chkLineLength", o.chkLineLength);
    o.nbLineLength1 = length("nbLineLength1", o.nbLineLength1);
    o.rbLineHorizontal = checked("rbLineHorizontal", o.rbLineHorizontal);
    o.rbLineRelativeAngle = checked("rbLineRelativeAngle", o.rbLineRelativeAngle);
    o.nbLineAngle = plain("nbLineAngle", o.nbLineAngle);
    o.chkRectWidth = checked("chkRectWidth", o.chkRectWidth);
    o.nbRectWidth1 = length("nbRectWidth1", o.nbRectWidth1);
    o.chkRectHeight = checked("chkRectHeight", o.chkRectHeight);
    o.nbRectHeight1 = length("nbRectHeight1", o.nbRectHeight1);
    o.chkEllipseXlen = checked("chkEllipseXlen", o.chkEllipseXlen);
    o.nbEllipseXlen1 = length("nbEllipseXlen1", o.nbEllipseXlen1);
    // The height is usable only while the width is fixed.
    o.chkEllipseYlen = o.chkEllipseXlen && checked("chkEllipseYlen", o.chkEllipseYlen);
    o.nbEllipseYlen1 = length("nbEllipseYlen1", o.nbEllipseYlen1);
    return o;
}

TDrawToolEnv TfrmHidewright::drawToolEnv()
{
    THWState& st = hwState();
    // New shapes take the current line type and join the active layer.
    st.FActiveLayer = FActiveLayer;
    st.FCurrentColor = currentColor();
    st.FCurrentThickness = currentThickness();
    st.FCurrentDash = currentDash();
    // The env is rebuilt for each call from the present option boxes, but it points at the
    // window's own lists, so the clicked points outlast it from one click to the next.
    TDrawToolEnv env;
    env.State = &st;
    env.Clicked_Points = &Clicked_Points;
    env.FSnapPoints = &FSnapPoints;
    env.Options = readToolOptions();
    env.PalletIndex = getSelectedPalletIndex();
    env.LineToolActive = sbLine && sbLine->isChecked();
    env.FIsMandalaMode = FIsMandalaMode;
    env.FSkipMandalaIntersections = FSkipMandalaIntersections;
    env.DotRadius = TStrokeDefs().DotRadius;
    env.showPathInfo = canvasServices.showPathInfo;
    env.stampRepositoryPart = canvasServices.stampRepositoryPart;
    env.pushUndoSnapshot = [this] { pushUndoSnapshot(); };
    env.repaint = [this] { repaintDrawingArea(); };
    return env;
}

THW_Path* TfrmHidewright::handleLineToolClick(const TPointF& point, bool isRectangle, const TShiftState& shiftState,
                                              bool raw, bool pushUndo, bool selectNew, bool repaint)
{
    TDrawToolEnv env = drawToolEnv();
    // The leading :: picks the free function; without it the lookup would stop at this member of
    // the same name.
    return ::handleLineToolClick(env, point, isRectangle, shiftState.shift(), raw, pushUndo, selectNew, repaint);
}

std::vector<THW_Path*> TfrmHidewright::handleCircleToolClick(const TPointF& point, const TShiftState& shiftState,
                                                             bool selectNew, bool repaint)
{
    TDrawToolEnv env = drawToolEnv();
    // returnOnly is left at null, so the shapes go into the document. The handler itself pushes no
    // undo snapshot.
    return ::handleCircleToolClick(env, point, shiftState.shift(), selectNew, repaint);
}

THW_Path* TfrmHidewright::handleDotToolClick(const TPointF& point, bool selectNew)
{
    TDrawToolEnv env = drawToolEnv();
    return ::handleDotToolClick(env, point, selectNew);
}

THW_Path* TfrmHidewright::handleBezierToolClick(const TPointF& point, bool pushUndo, bool selectNew, bool repaint)
{
    TDrawToolEnv env = drawToolEnv();
    return ::handleBezierToolClick(env, point, pushUndo, selectNew, repaint);
}

TPointF TfrmHidewright::constrainToAxis(const TPointF& first, const TPointF& second) const
{
    return ::constrainToAxis(first, second, sbLine && sbLine->isChecked());
}

void TfrmHidewright::chkEllipseXlenChange()
{
    auto* x = findChild<QAbstractButton*>(QStringLiteral("chkEllipseXlen"));
    auto* y = findChild<QAbstractButton*>(QStringLiteral("chkEllipseYlen"));
    if (!x || !y)
        return;
    // The height's tick is left as it is when the width is unticked; readToolOptions ignores it in
    // that state, and it counts again once the width is ticked.
    y->setEnabled(x->isChecked());
    if (QWidget* nb = numberBox(QStringLiteral("nbEllipseYlen1")))
        nb->setEnabled(y->isEnabled());
}

// ---- preview of the shape under construction ---------------------------------------------------

bool TfrmHidewright::toolFollowsCursor()
{
    // Tools that are not in FTools give null here and count as not following the cursor.
    const TCanvasTool* tool = FTools->find(currentToolName());
    return tool && tool->followsCursor(*this);
}

bool TfrmHidewright::paintDrawingToolPreview(TCanvas& canvas)
{
    // A tool found in FTools paints its own preview and is asked even before the first click, so
    // the test for an empty list must come after this.
    if (const TCanvasTool* tool = FTools->find(currentToolName())) {
        tool->paintPreview(canvas, *this);
        return true;
    }
    if (Clicked_Points.empty())
        return false;
    TToolPreview p;
    if (sbLine->isChecked())
        p.Tool = TPreviewTool::Line;
    else if (sbRect->isChecked())
        p.Tool = TPreviewTool::Rect;
    else if (sbCircle->isChecked())
        p.Tool = TPreviewTool::Circle;
    else if (sbBezier->isChecked())
        p.Tool = TPreviewTool::Bezier;
    else
        return false;
    p.Clicked = &Clicked_Points;
    // The sticky point replaces the cursor unless Ctrl is held. The cursor is in pixels and has to
    // be converted first, as the clicked points are in millimetres.
    p.Moving = (FStickyExists && !FLastShiftState.ctrl()) ? FStickyPoint : view().screenToRealPt(FLastMousePos);
    p.ShiftHeld = FLastShiftState.shift();
    // Read the same way as for a click, so the preview starts from the same fixed sizes.
    p.Options = readToolOptions();
    p.State = &hwState();
    p.CurrentThickness = currentThickness();
    // Entry 36 exists only from 37 entries on; with fewer the preview keeps its default colour.
    if (FPallets && FPallets->count() > 36)
        p.DrawingColor = canvasSchemeFor(FIsBlackBackgroundMode, *FPallets->at(36)).FColor_Drawing;
    p.LabelColor = strokeDefsFor(FIsBlackBackgroundMode).RulerTextColor;
    if (FOptions) {
        const TLengthFormatSettings settings = FOptions->LengthFormatSettings();
        // settings is captured by value because the local ends with this block, before
        // paintToolPreview can call the formatter.
        p.formatLength = [settings](float mm) { return formatLength(mm, settings, true); };
    }
    if (FMultiLang) {
        const QString w = FMultiLang->getTranslation(FLangID, QStringLiteral("Width="));
        const QString h = FMultiLang->getTranslation(FLangID, QStringLiteral("Height="));
        // An empty translation leaves the caption's default in place.
        if (!w.isEmpty())
            p.WidthCaption = w;
        if (!h.isEmpty())
            p.HeightCaption = h;
    }
    paintToolPreview(canvas, view(), p);
    return true;
}
