// The window's share of painting: the paint handler of the drawing area (also
// used for the print preview and the printer), the view conversions and view
// commands, the colour schemes and the show/hide commands.
#include "app/frm_hidewright.h"
#include "app/register_commands.h"
#include "canvas/command_table.h"
#include "materials/backdrop_window.h"

#include "ui/multilang.h"
#include "model/options.h"
#include "ui/paint_box.h"
#include "editing/notch.h"
#include "app/window_edge_dragging.h"
#include "editing/offset_boundary.h"
#include "canvas/colour_scheme.h"
#include "canvas/draw_helpers.h"
#include "canvas/groups.h"
#include "canvas/filled_outline.h"
#include "generators/mandala_panel.h"
#include "canvas/interaction_markers.h"
#include "canvas/paint_pipeline.h"
#include "canvas/rulers.h"
#include "canvas/shape_paint_cache.h"
#include "canvas/tangent_snap.h"
#include "files/frm_preview.h"
#include "app/files/print_command.h"
#include "files/print_job.h"
#include "files/print_layout.h"
#include "model/shape_list.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "stitching/stitch_window.h"
#include "model/hw_state.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

namespace {

bool checkedOr(const QObject* owner, const char* name, bool fallback)
{
    const auto* b = owner->findChild<QAbstractButton*>(QString::fromLatin1(name));
    return b ? b->isChecked() : fallback;
}

}  // namespace

// ---- wiring ----------------------------------------------------------------------------------

static void chkFillOnChange(TfrmHidewright& w);

void TfrmHidewright::installDrawingAreaPaint()
{
    if (pbox)
        pbox->onPaint = [this](TPaintBox* b, QPainter& p) { pboxPaint(b, p); };
    for (TPaintBox* ruler : {pbRulerX, pbRulerY}) {
        if (!ruler)
            continue;
        ruler->onPaint = [this](TPaintBox* b, QPainter& p) { pbRulerXPaint(b, p); };
        if (ruler == pbRulerX)
            ruler->setFixedHeight(kRulerThickness);
        else
            ruler->setFixedWidth(kRulerThickness);
    }
    if (auto* corner = findChild<QWidget*>(QStringLiteral("pnlRulerCorner")))
        corner->setFixedSize(kRulerThickness, kRulerThickness);
    // The measuring ruler follows the cursor: every move repaints while it is shown.
    canvasServices.moveNeedsRepaint = [this] { return FShowRuler; };
    // "Show filled shapes" and "Show leather simulation" start checked; the
    // simulation can be switched only while filling is on.
    auto* fill = findChild<QAbstractButton*>(QStringLiteral("chkFillOn"));
    auto* sim = findChild<QAbstractButton*>(QStringLiteral("chkSimulatorOn"));
    if (fill) {
        fill->setChecked(true);
        connect(fill, &QAbstractButton::toggled, this, [this] { chkFillOnChange(*this); });
    }
    if (sim) {
        sim->setChecked(true);
        connect(sim, &QAbstractButton::toggled, this, [this] { repaintDrawingArea(); });
    }
    for (const char* n : {"chkOpacity", "chkHighlightActiveLayer"})
        if (auto* b = findChild<QAbstractButton*>(QString::fromLatin1(n)))
            connect(b, &QAbstractButton::toggled, this, [this] { repaintDrawingArea(); });
    if (auto* b = findChild<QAbstractButton*>(QStringLiteral("rbBlackBG")))
        connect(b, &QAbstractButton::clicked, this, [this] { setBackgroundMode(true); });
    if (auto* b = findChild<QAbstractButton*>(QStringLiteral("rbWhiteBG")))
        connect(b, &QAbstractButton::clicked, this, [this] { setBackgroundMode(false); });
    for (const char* n : {"actSetGridBackgroundBlack", "actSetGridBackgroundWhite"})
        if (QAction* a = action(QString::fromLatin1(n)))
            a->setCheckable(true);
    if (QAction* a = action(QStringLiteral("actSetGridBackgroundBlack")))
        a->setChecked(true);
    if (!canvasServices.centerViewOnMandala)
        canvasServices.centerViewOnMandala = [this] { centerViewOnMandala(); };
    if (QAction* a = action(QStringLiteral("actResetView")); a && a->shortcut().isEmpty())
        a->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
}

static void chkFillOnChange(TfrmHidewright& w)
{
    const bool on = checkedOr(&w, "chkFillOn", true);
    if (auto* sim = w.findChild<QAbstractButton*>(QStringLiteral("chkSimulatorOn")))
        sim->setEnabled(on);
    w.repaintDrawingArea();
}

// ---- the grid tick ------------------------------------------------------------------------------

namespace {

bool inchGrid(const THW_Options* options)
{
    return options && options->LengthFormatSettings().UnitMode == umIN;
}

}  // namespace

float TfrmHidewright::currentGridTick() const
{
    // A tick chosen for another scale or unit is stale: snapping takes the
    // one the next paint will show, never the one the grid showed before.
    const bool inches = inchGrid(FOptions.get());
    if (FView.FScale.exactlyEquals(FPrevScale) && inches == FGridTickInches)
        return FGridTick;
    return chooseGridTick(gridStepsMM(inches), FView.FScale.x);
}

void TfrmHidewright::refreshGridTick()
{
    const bool inches = inchGrid(FOptions.get());
    if (FView.FScale.exactlyEquals(FPrevScale) && inches == FGridTickInches)
        return;
    FGridTick = chooseGridTick(gridStepsMM(inches), FView.FScale.x);
    FPrevScale = FView.FScale;
    FGridTickInches = inches;
}

// ---- the paint ----------------------------------------------------------------------------------

TPaintContext TfrmHidewright::makePaintContext()
{
    // The grid follows a change of unit as it follows a change of scale.
    refreshGridTick();
    TPaintContext c;
    THWState& st = hwState();
    c.PathList = &st.PathList();
    c.Intersections = &st.Intersections();
    c.SnapPoints = &FSnapPoints;
    c.Pallets = FPallets.get();
    c.Options = FOptions.get();

    c.View = FView;
    c.Scheme.FMandalaSectionColor = FMandalaSectionColor;
    c.Scheme.FMandalaSectionColor2 = FMandalaSectionColor2;
    c.Scheme.FHandleColor = FHandleColor;
    c.Scheme.FColor_Drawing = FColor_Drawing;
    c.Scheme.FColor_Centerline = FColor_Centerline;
    c.Scheme.FColor_StitchingHole = FColor_StitchingHole;
    c.Scheme.FStrokeDefs = FStrokeDefs;
    c.GridTick = &FGridTick;
    c.PrevScale = &FPrevScale;

    c.FIsPrinting = FIsPrinting;
    c.FIsPrintPreviewing = FIsPrintPreviewing;
    c.FPrintLineFactor = FPrintLineFactor;

    c.FIsBlackBackgroundMode = FIsBlackBackgroundMode;
    c.FShowGrid = FShowGrid;
    c.FShowPrintAreas = FShowPrintAreas;
    c.FIsPrintAreaAvailable = FIsPrintAreaAvailable;
    c.FShow_intersections = FShow_intersections;
    c.FShowDimensionShapes = FShowDimensionShapes;
    c.FShowPathDirec = FShowPathDirec;
    c.FShowRuler = FShowRuler;
    c.chkOpacity = checkedOr(this, "chkOpacity", true);
    c.chkFillOn = checkedOr(this, "chkFillOn", true);
    c.chkSimulatorOn = checkedOr(this, "chkSimulatorOn", true);
    c.chkHighlightActiveLayer = checkedOr(this, "chkHighlightActiveLayer", false);

    c.FActiveLayer = hwState().FActiveLayer;
    c.FIgnoreLayer = FIgnoreLayer;
    c.FIsLayerMoveMode = FIsLayerMoveMode;
    c.FIsMandalaMode = FIsMandalaMode;
    c.FInLineSymmetryMode = FInLineSymmetryMode;
    c.FSelectNextStitchingHoleMode = FSelectNextStitchingHoleMode;
    c.FShowDblClickLilneTypeChangeWarning = FShowDblClickLilneTypeChangeWarning;
    c.FIsStitchTool = FIsStitchTool;
    c.FStitchingCount = FStitchingCount;
    c.FIsOffsetMode = FIsOffsetMode;
    c.FIsNotchMode = FIsNotchMode;
    c.HasClickedPoints = !Clicked_Points.empty();
    c.SelectToolPressed = sbSelect && sbSelect->isChecked();
    c.FSelectionCount = FSelectionCount;

    c.FLastMousePos = FLastMousePos;
    c.ShiftHeld = FLastShiftState.shift();
    c.CtrlHeld = FLastShiftState.ctrl();
    c.FIsMouseDown = FIsMouseDown;
    c.FIsShapeDragging = FIsShapeDragging;
    c.BezierEditing = FBezierEditInfo.IsBezierEditing;
    c.BezierEditPath = FBezierEditInfo.p;
    c.BezierEditIsCP1 = FBezierEditInfo.IsCP1;
    // While shapes are dragged, a button is held or a drawing tool hovers, the
    // shapes the interaction leaves unchanged come from the picture kept of
    // them; otherwise the picture is freed. Printing and the print preview
    // never use it.
    const bool interacting = FIsShapeDragging || FIsMouseDown || !c.SelectToolPressed;
    if (interacting && !FIsPrinting && !FIsPrintPreviewing) {
        if (!canvasServices.shapePaintCache)
            canvasServices.shapePaintCache = std::make_shared<TShapePaintCache>();
        c.ShapeCache = canvasServices.shapePaintCache.get();
    } else if (canvasServices.shapePaintCache) {
        canvasServices.shapePaintCache.reset();
    }

    TPaintHooks& h = c.Hooks;
    h.getNewID = [this] { return hwState().getNewID(); };
    h.translate = [this](const QString& key) {
        return FMultiLang ? FMultiLang->getTranslation(FLangID, key) : key;
    };
    h.findSnapPoint = [this](const TPointF& p, float tol, TPointF& out) {
        return findSnapPoint(p.x, p.y, tol, hwState().PathList().shapes(), false, out, false);
    };
    h.paintToolPreviews = [this](TCanvas& canvas) { paintDrawingToolPreview(canvas); };
    TMarkerEnv markers;
    markers.SnappedAt = [this](const TPointF& px) { return screenToRealPt(px, true); };
    markers.SnapHighlightPoints = [this](const TPointF& p, bool& single) { return getSnapHighlightPoints(p, single); };
    setInteractionMarkerHooks(h, *this, markers);
    h.paintOtherShape = ::paintOtherShape;
    h.leatherPicture = canvasServices.leatherPicture;
    // The frames of the groups with a selected member are a help on screen,
    // not part of the pattern: they are not printed.
    if (!FIsPrinting)
        h.drawGroupBoundaries = [this](TCanvas& canvas) { ::drawGroupBoundaries(canvas, hwState(), FView); };
    h.paintMandalaGuides = mandalaGuidePaintHook(*this, FMandalaPanel);
    h.notchPreview = [this](TCanvas& canvas) { paintNotchPreview(*this, canvas); };
    h.offsetPreview = [this](TCanvas& canvas) { paintOffsetPreview(*this, canvas); };
    h.drawBezierOffsetSupport = [view = c.View](TCanvas& canvas, const THW_Path& path, float distance, float) {
        drawBezierOffsetSupport(canvas, view, path, distance);
    };
    c.OffsetDistance = float(lengthOf(QStringLiteral("nbOffsetDist1")));
    h.dragPathEnd = edgeDragPaintHook(*this);
    h.placeNextIronHoles = [this](TCanvas& canvas) { paintStitchRunPreview(*this, canvas); };
    h.drawStitchSimulation = [this](TCanvas& canvas) { paintStitchSimulation(*this, canvas); };
    h.drawRulerOverlay = [this](TCanvas& canvas) {
        drawRulerOverlay(canvas, measuringRulerPaint(canvas.width(), canvas.height()), FStrokeDefs);
    };
    h.drawScaleBar = [this](TCanvas& canvas) {
        TScaleBarPaint p;
        p.View = FView;
        p.GridTick = FGridTick;
        p.Settings = FOptions->LengthFormatSettings();
        p.BlackBackground = FIsBlackBackgroundMode;
        if (const TDrawPallet* e = FPallets ? FPallets->at(kScalePallet) : nullptr) {
            p.Color = e->GetColor();
            p.Thickness = e->Thickness();
            p.Dash = e->Dash();
        }
        // The notice panels over the top right corner keep the bar below them.
        for (QWidget* panel : {pnlTutorial, pnlOpenDemoAtStartup})
            if (panel && pbox && panel->isVisibleTo(pbox)) {
                const QRect r = panel->geometry();
                p.KeepClear.emplace_back(float(r.left()), float(r.top()), float(r.right() + 1), float(r.bottom() + 1));
            }
        drawScaleBar(canvas, p);
    };
    // The page frames of the last print job, from the preview that keeps them.
    if (TfrmPreview* preview = printPreviewOf(*this)) {
        c.Print.TilePrint = preview->isTiling();
        // The window's own document: the preview may still point at one that
        // was closed since.
        auto pageRect = [this, preview](int page) {
            const TShapeList& doc = hwState().PathList();
            if (page < 0 || page >= doc.printPageCount())
                return TRectF();
            return printPageRect(preview->FBoundary.TopLeft(), doc.PrintOffset()[size_t(page)], preview->FSetup,
                                 preview->FCalibrationRatio);
        };
        h.printPageRect = pageRect;
        h.drawPageCutMarks = [this, preview, pageRect](TCanvas& canvas, int page) {
            canvas.Thickness = 1.0f;
            drawPageCutMarks(canvas, FView, pageRect(page), preview->tileOverlap());
        };
    }
    // The circle is painted where the drag will place it, with the guides to
    // the lines it is measured against.
    if (canvasServices.snapCircleTangent)
        h.snapCircleTangent = [this](TCanvas& canvas, const THW_Path& p, TPointF& off) {
            TPointF screenOffset;
            std::vector<TTangentGuide> guides;
            const bool snapped = ::snapCircleTangent(hwState().PathList().shapes(), p, FView.FScale.x,
                                                     screenOffset, off, &guides);
            paintTangentGuides(canvas, FView, p, off, guides);
            return snapped;
        };
    if (canvasServices.showPathInfo)
        h.showPathInfo = [this](const THW_Path& p) { canvasServices.showPathInfo(const_cast<THW_Path*>(&p)); };
    setBackdropPaint(*this, c);
    return c;
}

void TfrmHidewright::pboxPaint(TPaintBox* Sender, QPainter& Canvas)
{
    const QWidget* target = Sender ? static_cast<const QWidget*>(Sender) : pbox;
    if (!target)
        return;
    paintDrawingAreaTo(Canvas, target->width(), target->height());
}

TRulerState TfrmHidewright::rulerState() const
{
    TRulerState st;
    st.View = FView;
    st.BlackBackground = FIsBlackBackgroundMode;
    st.WhiteBGColor = FOptions->WhiteBGColor();
    st.Settings = FOptions->LengthFormatSettings();
    st.CursorMark = FStickyExists ? FView.realToScreenPt(FStickyPoint) : FLastMousePos;
    st.HasClickedPoint = !Clicked_Points.empty();
    if (st.HasClickedPoint)
        st.FirstClickedPoint = Clicked_Points.front();
    st.SelectionCount = FSelectionCount;
    st.SelectedBoundary = FSelectedBoundary;
    return st;
}

void TfrmHidewright::pbRulerXPaint(TPaintBox* Sender, QPainter& Canvas)
{
    if (!Sender || !FOptions)
        return;
    // No exception leaves the paint handler.
    try {
        TCanvas canvas(Canvas, Sender->width(), Sender->height());
        FGridTick = paintRuler(canvas, rulerState(), Sender == pbRulerY);
    } catch (...) {
    }
}

TRulerPaintLayout TfrmHidewright::rulerPaintLayout(QPainter& painter, bool vertical)
{
    const TPaintBox* ruler = vertical ? pbRulerY : pbRulerX;
    TCanvas canvas(painter, ruler->width(), ruler->height());
    return layoutRulerPaint(canvas, rulerState(), vertical);
}

TRulerOverlayPaint TfrmHidewright::measuringRulerPaint(int areaWidth, int areaHeight)
{
    TRulerOverlayPaint p;
    p.Geometry.View = FView;
    p.Geometry.AreaWidth = areaWidth;
    p.Geometry.AreaHeight = areaHeight;
    p.Geometry.Start = FRulerRealSt;
    p.Geometry.SnappedCursor = screenToRealPt(FLastMousePos, true);
    p.Geometry.HasSticky = FStickyExists;
    p.Geometry.StickyPoint = FStickyPoint;
    p.Geometry.Shift = FLastShiftState.shift();
    p.Geometry.Tick = FGridTick;
    p.Geometry.LargeTickInterval = FOptions->LengthFormatSettings().LargeTickInterval;
    p.Geometry.SmallTickInterval = FOptions->LengthFormatSettings().SmallTickInterval;
    p.MousePos = FLastMousePos;
    p.Shapes = &hwState().PathList().shapes();
    p.Intersections = &hwState().Intersections();
    p.Settings = FOptions->LengthFormatSettings();
    p.Translate = [this](const QString& key) {
        return FMultiLang ? FMultiLang->getTranslation(FLangID, key) : QString();
    };
    if (const TDrawPallet* e = FPallets ? FPallets->at(kScalePallet) : nullptr) {
        p.Color = e->GetColor();
        p.Thickness = e->Thickness();
        p.Dash = e->Dash();
    }
    return p;
}

std::vector<TRectF> TfrmHidewright::measuringRulerTextBoxes(QPainter& painter, int areaWidth, int areaHeight)
{
    TCanvas canvas(painter, areaWidth, areaHeight);
    return rulerOverlayTextBoxes(canvas, measuringRulerPaint(areaWidth, areaHeight));
}


void TfrmHidewright::paintDrawingAreaTo(QPainter& Canvas, int width, int height)
{
    if (!FOptions)
        return;
    // No exception leaves the paint handler; the next repaint starts afresh.
    try {
        TPaintContext ctx = makePaintContext();
        paintDrawingArea(Canvas, width, height, ctx);
    } catch (...) {
    }
}

// ---- view ------------------------------------------------------------------------------------------

void TfrmHidewright::initViewTransform()
{
    FView.initViewTransform();
}

TPointF TfrmHidewright::realToScreenPt(const TPointF& p) const
{
    return FView.realToScreenPt(p);
}

TPointF TfrmHidewright::realToScreenXY(float x, float y) const
{
    return FView.realToScreenXY(x, y);
}

TPointF TfrmHidewright::screenToRealPt(const TPointF& p, bool snap) const
{
    return screenToRealPtSnapped(p, snap);
}

TPointF TfrmHidewright::screenToRealXY(float x, float y, bool snap) const
{
    return screenToRealPtSnapped(TPointF(x, y), snap);
}

TRectF TfrmHidewright::realToScreenRect(const TRectF& r) const
{
    return FView.realToScreenRect(r);
}

TRectF TfrmHidewright::getVisibleRealRect() const
{
    return FView.getVisibleRealRect(pbox ? float(pbox->width()) : 0.0f, pbox ? float(pbox->height()) : 0.0f);
}

void TfrmHidewright::actResetViewExecute()
{
    const std::vector<THW_Path*>& shapes = hwState().PathList().shapes();
    const TRectF box = THWState::calcBoundaryOfPaths(shapes);
    // An area without size keeps the view (a zero scale would break every
    // later conversion).
    FView.zoomToFit(shapes.empty(), box, pbox ? float(pbox->width()) : 0.0f, pbox ? float(pbox->height()) : 0.0f);
    repaintDrawingArea();
    if (canvasServices.showCursorStatus)
        canvasServices.showCursorStatus(FLastMousePos.x, FLastMousePos.y);
    if (canvasServices.refreshSelectionInfo)
        canvasServices.refreshSelectionInfo();
}

void TfrmHidewright::centerViewOnMandala()
{
    FView.centerOn(FLastMandalaCenter, 3.0f, pbox ? float(pbox->width()) : 0.0f,
                   pbox ? float(pbox->height()) : 0.0f);
}

// ---- colour schemes -----------------------------------------------------------------------------------

void TfrmHidewright::setStrokeDefs()
{
    FStrokeDefs = strokeDefsFor(FIsBlackBackgroundMode);
}

void TfrmHidewright::setCanvasColors(bool black)
{
    // Entry 36 is the stitching-hole entry; the palette always has 40.
    TDrawPallet fallback;
    const TDrawPallet* holes = (FPallets && FPallets->count() > kStitchingHolePallet)
                                   ? FPallets->at(kStitchingHolePallet)
                                   : &fallback;
    const TCanvasScheme s = canvasSchemeFor(black, *holes);
    FMandalaSectionColor = s.FMandalaSectionColor;
    FMandalaSectionColor2 = s.FMandalaSectionColor2;
    FHandleColor = s.FHandleColor;
    FColor_Drawing = s.FColor_Drawing;
    FColor_Centerline = s.FColor_Centerline;
    FColor_StitchingHole = s.FColor_StitchingHole;
    setStrokeDefs();
}

void TfrmHidewright::setBackgroundMode(bool black)
{
    FIsBlackBackgroundMode = black;
    setCanvasColors(black);
    // The palette panels read well on either background.
    for (QWidget* panel : {pnlPalletLeft, pnlPalletRight, pnlPallet})
        if (panel)
            panel->setProperty("styleLookup", black ? QString() : QStringLiteral("pushpanel"));
    if (QAction* a = action(black ? QStringLiteral("actSetGridBackgroundBlack")
                                  : QStringLiteral("actSetGridBackgroundWhite")))
        a->setChecked(true);
    if (QAction* a = action(black ? QStringLiteral("actSetGridBackgroundWhite")
                                  : QStringLiteral("actSetGridBackgroundBlack")))
        a->setChecked(false);
    if (auto* rb = findChild<QRadioButton*>(black ? QStringLiteral("rbBlackBG") : QStringLiteral("rbWhiteBG")))
        rb->setChecked(true);
    if (FPallets)
        FPallets->setBlackBackgroundMode(black);
    repaintPalettePanels();
    repaintDrawingArea();
}

void actSetGridBackgroundBlackExecute(TEditor& editor)
{
    if (TfrmHidewright* w = windowOf(editor))
        w->setBackgroundMode(true);
}

void actSetGridBackgroundWhiteExecute(TEditor& editor)
{
    if (TfrmHidewright* w = windowOf(editor))
        w->setBackgroundMode(false);
}

// ---- show and hide commands ----------------------------------------------------------------------------

void actShowHideGridExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    w->FShowGrid = !w->FShowGrid;
    w->repaintDrawingArea();
}

void actShowHideTracingsExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    // The check box's change handler repaints.
    if (auto* b = w->findChild<QAbstractButton*>(QStringLiteral("chkOpacity")))
        b->setChecked(!b->isChecked());
    else
        w->repaintDrawingArea();
}

void actShowHideDimensionLinesExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w || w->isDebounced(QStringLiteral("F5"), 400))
        return;
    w->FShowDimensionShapes = !w->FShowDimensionShapes;
    w->repaintDrawingArea();
}

void actShowHidePrintAreasExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w || w->isDebounced(QStringLiteral("F7"), 400))
        return;
    w->FShowPrintAreas = !w->FShowPrintAreas;
    w->repaintDrawingArea();
}

void actShowHideBeizerOffsetSupportLInesExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    bool flipped = false;
    for (THW_Path* p : w->hwState().PathList().shapes())
        if (p && p->Selected() && p->kind() == THW_ShapeKind::Bezier) {
            p->setShowBezierOffsetSupport(!p->ShowBezierOffsetSupport());
            flipped = true;
        }
    if (!flipped)
        return;
    w->pushUndoSnapshot();
    w->repaintDrawingArea();
}

void actShowHideScaleExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    w->FShowRuler = !w->FShowRuler;
    if (w->FShowRuler) {
        w->FRulerFixed = true;
        w->FRulerRealSt = w->FStickyExists ? w->FStickyPoint : w->screenToRealPt(w->FLastMousePos, true);
    }
    w->repaintDrawingArea();
}

void registerViewCommands()
{
    registerCommand(QStringLiteral("actSetGridBackgroundBlack"), actSetGridBackgroundBlackExecute);
    registerCommand(QStringLiteral("actSetGridBackgroundWhite"), actSetGridBackgroundWhiteExecute);
    registerCommand(QStringLiteral("actShowHideGrid"), actShowHideGridExecute);
    registerCommand(QStringLiteral("actShowHideTracings"), actShowHideTracingsExecute);
    registerCommand(QStringLiteral("actShowHideDimensionLines"), actShowHideDimensionLinesExecute);
    registerCommand(QStringLiteral("actShowHidePrintAreas"), actShowHidePrintAreasExecute);
    registerCommand(QStringLiteral("actShowHideBeizerOffsetSupportLInes"), actShowHideBeizerOffsetSupportLInesExecute);
    registerCommand(QStringLiteral("actShowHideScale"), actShowHideScaleExecute);
}
