// The window's share of painting: the paint handler of the drawing area (also
// used for the print preview and the printer), the view conversions and view
// commands, the colour schemes and the show/hide commands.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"
#include "app/register_commands.h"
#include "canvas/command_table.h"
#include "canvas/background_picture.h"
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
#include "canvas/selection_move_log.h"
#include "canvas/shape_paint_cache.h"
#include "canvas/tangent_snap.h"
#include "files/frm_preview.h"
#include "files/print_command.h"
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
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QKeySequence>
#include <QObject>
#include <QPainter>
#include <QRadioButton>
#include <QRect>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace {

// Whether the named button is checked (`fallback` without one).
bool checkedOr(const TfrmHidewright* owner, const char* name, bool fallback)
{
    // The fallback decides how the area paints in a window that lacks the control, so each caller
    // passes the state the missing box would stand for.
    const auto* b = owner->control<QAbstractButton>(QString::fromLatin1(name));
    return b ? b->isChecked() : fallback;
}

}  // namespace

// ---- wiring ----------------------------------------------------------------------------------

static void chkFillOnChange(TfrmHidewright& w);

namespace {

// Repaints the scale bar's old and new places whenever a notice panel over
// the drawing area shows, hides, moves or changes size.
class TNoticePanelWatcher : public QObject {
public:
    // The parent is the paint box, which owns the watcher as a QObject child. The area is held
    // only by reference, so the area's destructor has to remove the watcher itself.
    TNoticePanelWatcher(QObject* parent, TDrawingArea& area) : QObject(parent), FArea(area) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            // Only asks for repaints, so a burst of move and resize events during a layout costs
            // little: Qt merges the requested regions into one later paint.
            FArea.refreshScaleBar();
            break;
        default:
            break;
        }
        // The event is passed on and not swallowed; the panel still has to handle its own show,
        // move and resize.
        return QObject::eventFilter(watched, e);
    }

private:
    TDrawingArea& FArea;
};

} // namespace

TDrawingArea::~TDrawingArea()
{
    // The panels outlive this area by a moment while the window goes.
    delete FNoticePanelWatcher.data();
}

// Connects the handlers and sets the starting state of the controls, so the controls must exist by
// now. Those that are missing are skipped one by one, and the rest still work.
void TDrawingArea::installDrawingAreaPaint()
{
    if (FWindow.pbox)
        FWindow.pbox->onPaint = [this](TPaintBox* b, QPainter& p) { pboxPaint(b, p); };
    if (FWindow.pbox) {
        auto* watcher = new TNoticePanelWatcher(FWindow.pbox, *this);
        FNoticePanelWatcher = watcher;
        for (QWidget* panel : {FWindow.pnlTutorial, FWindow.pnlOpenDemoAtStartup})
            if (panel)
                panel->installEventFilter(watcher);
    }
    for (TPaintBox* ruler : {FWindow.pbRulerX, FWindow.pbRulerY}) {
        if (!ruler)
            continue;
        // Both rulers share one handler, which tells the axis by comparing the sender with
        // pbRulerY.
        ruler->onPaint = [this](TPaintBox* b, QPainter& p) { pbRulerXPaint(b, p); };
        if (ruler == FWindow.pbRulerX)
            ruler->setFixedHeight(kRulerThickness);
        else
            ruler->setFixedWidth(kRulerThickness);
    }
    // The corner lies beside the rulers.
    if (auto* corner = FWindow.control<QWidget>(QStringLiteral("pnlRulerCorner")))
        corner->setFixedSize(kRulerThickness, kRulerThickness);
    // The measuring ruler follows the cursor: every move repaints while it is shown.
    FWindow.canvasServices.moveNeedsRepaint = [this] { return FWindow.canvas().FShowRuler; };
    // "Show filled shapes" and "Show leather simulation" start checked; the
    // simulation can be switched only while filling is on.
    auto* fill = FWindow.control<QAbstractButton>(QStringLiteral("chkFillOn"));
    auto* sim = FWindow.control<QAbstractButton>(QStringLiteral("chkSimulatorOn"));
    if (fill) {
        // Checked before the signal is connected, so the starting state does not run the change
        // handler. The same order holds for the simulation box below.
        fill->setChecked(true);
        QObject::connect(fill, &QAbstractButton::toggled, &FWindow, [this] { chkFillOnChange(FWindow); });
    }
    if (sim) {
        sim->setChecked(true);
        QObject::connect(sim, &QAbstractButton::toggled, &FWindow, [this] { FWindow.repaintDrawingArea(); });
    }
    // These boxes have no flag of their own: makePaintContext reads their state at every paint, so
    // a repaint is enough to apply a change.
    for (const char* n : {"chkOpacity", "chkHighlightActiveLayer"})
        if (auto* b = FWindow.control<QAbstractButton>(QString::fromLatin1(n)))
            QObject::connect(b, &QAbstractButton::toggled, &FWindow, [this] { FWindow.repaintDrawingArea(); });
    // Connected to clicked, not toggled: setBackgroundMode checks the radio button itself, and
    // setChecked emits toggled but not clicked. With toggled, the handler would call itself again
    // through its own update.
    if (auto* b = FWindow.control<QAbstractButton>(QStringLiteral("rbBlackBG")))
        QObject::connect(b, &QAbstractButton::clicked, &FWindow, [this] { setBackgroundMode(true); });
    if (auto* b = FWindow.control<QAbstractButton>(QStringLiteral("rbWhiteBG")))
        QObject::connect(b, &QAbstractButton::clicked, &FWindow, [this] { setBackgroundMode(false); });
    for (const char* n : {"actSetGridBackgroundBlack", "actSetGridBackgroundWhite"})
        if (QAction* a = FWindow.action(QString::fromLatin1(n)))
            a->setCheckable(true);
    // Sets only the tick of the action. Colours, palettes and the mode flag are left to
    // setBackgroundMode.
    if (QAction* a = FWindow.action(QStringLiteral("actSetGridBackgroundBlack")))
        a->setChecked(true);
    // A service that was installed earlier is kept; this one only fills the gap. The shortcut
    // below follows the same rule.
    if (!FWindow.canvasServices.centerViewOnMandala)
        FWindow.canvasServices.centerViewOnMandala = [this] { centerViewOnMandala(); };
    if (QAction* a = FWindow.action(QStringLiteral("actResetView")); a && a->shortcut().isEmpty())
        a->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
}

static void chkFillOnChange(TfrmHidewright& w)
{
    // Disabling the simulation box leaves its check mark alone, so switching the filling back on
    // brings back the earlier choice.
    const bool on = checkedOr(&w, "chkFillOn", true);
    if (auto* sim = w.control<QAbstractButton>(QStringLiteral("chkSimulatorOn")))
        sim->setEnabled(on);
    w.repaintDrawingArea();
}

// ---- the grid tick ------------------------------------------------------------------------------

namespace {

bool inchGrid(const THW_Options* options)
{
    // Without options the grid counts as not being in inches.
    return options && options->LengthFormatSettings().UnitMode == umIN;
}

}  // namespace

float TDrawingArea::currentGridTick() const
{
    // A tick chosen for another scale or unit is stale: snapping takes the
    // one the next paint will show, never the one the grid showed before.
    const bool inches = inchGrid(FWindow.FOptions.get());
    // PrevScale and FGridTickInches tell what the stored tick was chosen for. While both still
    // match, the stored tick is used; otherwise one is worked out for the caller but not stored,
    // which leaves the update to refreshGridTick at the next paint.
    if (FWindow.canvas().View.FScale.exactlyEquals(FWindow.canvas().PrevScale) && inches == FGridTickInches)
        return FWindow.canvas().GridTick;
    return chooseGridTick(gridStepsMM(inches), FWindow.canvas().View.FScale.x);
}

void TDrawingArea::refreshGridTick()
{
    // The tick, the scale and the unit are written together, because the last two say whether the
    // first is still good. Panning changes none of them and keeps the tick; a zoom from scale 2 to
    // 3, or a change from millimetres to inches, chooses a new one.
    const bool inches = inchGrid(FWindow.FOptions.get());
    if (FWindow.canvas().View.FScale.exactlyEquals(FWindow.canvas().PrevScale) && inches == FGridTickInches)
        return;
    FWindow.canvas().GridTick = chooseGridTick(gridStepsMM(inches), FWindow.canvas().View.FScale.x);
    FWindow.canvas().PrevScale = FWindow.canvas().View.FScale;
    FGridTickInches = inches;
}

// ---- the paint ----------------------------------------------------------------------------------

TPaintContext TDrawingArea::makePaintContext()
{
    // The grid follows a change of unit as it follows a change of scale.
    refreshGridTick();
    // The context mixes copies of settings with pointers into the window's state, and its hooks
    // capture this area. It is therefore built anew for each paint and must not be kept beyond it,
    // nor outlive the window, the document or the options.
    TPaintContext c;
    THWState& st = FWindow.hwState();
    c.PathList = &st.PathList();
    c.Intersections = &st.Intersections();
    c.SnapPoints = &FWindow.canvas().FSnapPoints;
    c.Pallets = FWindow.pallets();
    c.Options = FWindow.FOptions.get();

    // Copied after refreshGridTick, so the view's scale and the tick behind c.GridTick belong
    // together.
    c.View = FWindow.canvas().View;
    // The colours are copied one by one. A colour added to the scheme reaches the paint only if it
    // gets a line here and another in setCanvasColors.
    c.Scheme.FMandalaSectionColor = FWindow.canvas().Scheme.FMandalaSectionColor;
    c.Scheme.FMandalaSectionColor2 = FWindow.canvas().Scheme.FMandalaSectionColor2;
    c.Scheme.FHandleColor = FWindow.canvas().Scheme.FHandleColor;
    c.Scheme.FColor_Drawing = FWindow.canvas().Scheme.FColor_Drawing;
    c.Scheme.FColor_Centerline = FWindow.canvas().Scheme.FColor_Centerline;
    c.Scheme.FColor_StitchingHole = FWindow.canvas().Scheme.FColor_StitchingHole;
    c.Scheme.FStrokeDefs = FWindow.canvas().Scheme.FStrokeDefs;
    c.GridTick = &FWindow.canvas().GridTick;
    c.PrevScale = &FWindow.canvas().PrevScale;

    c.FIsPrinting = FWindow.FIsPrinting;
    c.FIsPrintPreviewing = FWindow.FIsPrintPreviewing;
    c.FPrintLineFactor = FWindow.FPrintLineFactor;

    c.FIsBlackBackgroundMode = FWindow.canvas().FIsBlackBackgroundMode;
    c.FShowGrid = FWindow.canvas().FShowGrid;
    c.FShowPrintAreas = FWindow.canvas().FShowPrintAreas;
    c.FIsPrintAreaAvailable = FWindow.FIsPrintAreaAvailable;
    c.FShow_intersections = FWindow.canvas().FShow_intersections;
    c.FShowDimensionShapes = FWindow.canvas().FShowDimensionShapes;
    c.FShowPathDirec = FWindow.canvas().FShowPathDirec;
    c.FShowRuler = FWindow.canvas().FShowRuler;
    // If a box is missing, filling, simulation and opacity count as on, and highlighting the
    // active layer counts as off.
    c.chkOpacity = checkedOr(&FWindow, "chkOpacity", true);
    c.chkFillOn = checkedOr(&FWindow, "chkFillOn", true);
    c.chkSimulatorOn = checkedOr(&FWindow, "chkSimulatorOn", true);
    c.chkHighlightActiveLayer = checkedOr(&FWindow, "chkHighlightActiveLayer", false);

    c.FActiveLayer = FWindow.hwState().FActiveLayer;
    c.FIgnoreLayer = FWindow.canvas().FIgnoreLayer;
    c.FIsLayerMoveMode = FWindow.canvas().FIsLayerMoveMode;
    c.FIsMandalaMode = FWindow.canvas().FIsMandalaMode;
    c.FInLineSymmetryMode = FWindow.canvas().FInLineSymmetryMode;
    c.FSelectNextStitchingHoleMode = FWindow.canvas().FSelectNextStitchingHoleMode;
    c.FShowDblClickLilneTypeChangeWarning = FWindow.canvas().FShowDblClickLilneTypeChangeWarning;
    c.FIsStitchTool = FWindow.canvas().FIsStitchTool;
    c.FStitchingCount = FWindow.canvas().FStitchingCount;
    c.FIsOffsetMode = FWindow.canvas().FIsOffsetMode;
    c.FIsNotchMode = FWindow.canvas().FIsNotchMode;
    c.HasClickedPoints = !FWindow.canvas().Clicked_Points.empty();
    // Without a select button this is false, which the test further down treats like a hovering
    // drawing tool, so the picture of the unchanged shapes is kept in use.
    c.SelectToolPressed = FWindow.sbSelect && FWindow.sbSelect->isChecked();
    c.FSelectionCount = FWindow.FSelectionCount;

    c.FLastMousePos = FWindow.canvas().FLastMousePos;
    c.ShiftHeld = FWindow.canvas().FLastShiftState.shift();
    c.CtrlHeld = FWindow.canvas().FLastShiftState.ctrl();
    c.FIsMouseDown = FWindow.canvas().FIsMouseDown;
    c.FIsShapeDragging = FWindow.canvas().FIsShapeDragging;
    c.BezierEditing = FWindow.canvas().FBezierEditInfo.IsBezierEditing;
    c.BezierEditPath = FWindow.canvas().FBezierEditInfo.p;
    c.BezierEditIsCP1 = FWindow.canvas().FBezierEditInfo.IsCP1;
    // A drag of the selection that only moved it: the paint lays the picture
    // of the moving shapes down where they are now.
    TSelectionMoveLog& moves = FWindow.canvas().FSelectionMoves;
    // The offset is only meaningful together with the run of shapes it applies to, so both are
    // taken from the log in the same paint. The first paint after the drag clears the log, and
    // moves of a finished drag cannot count towards the next one.
    if (FWindow.canvas().FIsShapeDragging) {
        c.MovingRun = moves.currentRun(st.PathList().shapes());
        c.MovingOffset = moves.offset();
    } else {
        moves.clear();
    }
    // While shapes are dragged, a button is held or a drawing tool hovers, the
    // shapes the interaction leaves unchanged come from the picture kept of
    // them; otherwise the picture is freed. Printing and the print preview
    // never use it.
    const bool interacting = FWindow.canvas().FIsShapeDragging || FWindow.canvas().FIsMouseDown || !c.SelectToolPressed;
    // Example: with the select tool pressed, no button down and no drag, interacting is false and
    // an existing picture is freed. A print or preview paint during a drag also ends in the second
    // branch and frees it; the next paint on screen then starts a new one.
    if (interacting && !FWindow.FIsPrinting && !FWindow.FIsPrintPreviewing) {
        if (!FWindow.canvasServices.shapePaintCache)
            FWindow.canvasServices.shapePaintCache = std::make_shared<TShapePaintCache>();
        c.ShapeCache = FWindow.canvasServices.shapePaintCache.get();
    } else if (FWindow.canvasServices.shapePaintCache) {
        FWindow.canvasServices.shapePaintCache.reset();
    }

    // The background and the grid come from the picture kept of them while
    // the view and the settings they show stay the same.
    if (!FWindow.FIsPrinting && !FWindow.FIsPrintPreviewing) {
        // Unlike the picture of the shapes, this one is not freed by a print or a preview. Such a
        // paint just does not get it, and the next paint on screen finds it again.
        if (!FWindow.canvasServices.backgroundPicture)
            FWindow.canvasServices.backgroundPicture = std::make_shared<TBackgroundPicture>();
        c.Background = FWindow.canvasServices.backgroundPicture.get();
    }

    TPaintHooks& h = c.Hooks;
    h.getNewID = [this] { return FWindow.hwState().getNewID(); };
    // Without a translator the key itself is shown. The measuring ruler's own Translate returns an
    // empty string in that case.
    h.translate = [this](const QString& key) {
        return FWindow.FMultiLang ? FWindow.FMultiLang->getTranslation(FWindow.FLangID, key) : key;
    };
    h.findSnapPoint = [this](const TPointF& p, float tol, TPointF& out) {
        return findSnapPoint(p.x, p.y, tol, FWindow.hwState().PathList().shapes(), false, out, false);
    };
    h.paintToolPreviews = [this](TCanvas& canvas) { paintDrawingToolPreview(canvas); };
    TMarkerEnv markers;
    // The markers use the same snapping conversion as the rest of the area, so a marker appears at
    // the point to which a click there would be converted.
    markers.SnappedAt = [this](const TPointF& px) { return screenToRealPt(px, true); };
    markers.SnapHighlightPoints = [this](const TPointF& p, bool& single) { return getSnapHighlightPoints(p, single); };
    setInteractionMarkerHooks(h, FWindow, markers);
    h.paintOtherShape = ::paintOtherShape;
    h.leatherPicture = FWindow.canvasServices.leatherPicture;
    h.leatherPicturePart = FWindow.canvasServices.leatherPicturePart;
    // The frames of the groups with a selected member are a help on screen,
    // not part of the pattern: they are not printed.
    if (!FWindow.FIsPrinting)
        h.drawGroupBoundaries = [this](TCanvas& canvas) {
            ::drawGroupBoundaries(canvas, FWindow.hwState(), FWindow.canvas().View);
        };
    h.paintMandalaGuides = mandalaGuidePaintHook(FWindow, FWindow.FMandalaPanel);
    h.notchPreview = [this](TCanvas& canvas) { paintNotchPreview(FWindow, canvas); };
    h.offsetPreview = [this](TCanvas& canvas) { paintOffsetPreview(FWindow, canvas); };
    // The view is captured by value. The context is returned from this function, so a reference to
    // the local c would no longer be valid when the hook runs.
    h.drawBezierOffsetSupport = [view = c.View](TCanvas& canvas, const THW_Path& path, float distance, float) {
        drawBezierOffsetSupport(canvas, view, path, distance);
    };
    c.OffsetDistance = float(FWindow.lengthOf(QStringLiteral("nbOffsetDist1")));
    h.dragPathEnd = edgeDragPaintHook(FWindow);
    h.placeNextIronHoles = [this](TCanvas& canvas) { paintStitchRunPreview(FWindow, canvas); };
    h.drawStitchSimulation = [this](TCanvas& canvas) { paintStitchSimulation(FWindow, canvas); };
    // The size comes from the canvas being painted and not from the paint box, so the ruler is
    // also laid out correctly when the target has another size.
    h.drawRulerOverlay = [this](TCanvas& canvas) {
        drawRulerOverlay(canvas, measuringRulerPaint(canvas.width(), canvas.height()), FWindow.canvas().Scheme.FStrokeDefs);
    };
    h.drawScaleBar = [this](TCanvas& canvas) {
        TScaleBarPaint p;
        p.View = FWindow.canvas().View;
        p.GridTick = FWindow.canvas().GridTick;
        // Options must exist when this hook runs; paintDrawingAreaTo returns before building a
        // context if there are none.
        p.Settings = FWindow.FOptions->LengthFormatSettings();
        p.BlackBackground = FWindow.canvas().FIsBlackBackgroundMode;
        // Without palettes, the colour, thickness and dash keep the defaults of TScaleBarPaint.
        if (const TDrawPallet* e = FWindow.pallets() ? FWindow.pallets()->at(kScalePallet) : nullptr) {
            p.Color = e->GetColor();
            p.Thickness = e->Thickness();
            p.Dash = e->Dash();
        }
        // The notice panels over the top right corner keep the bar below them.
        p.KeepClear = noticePanelBoxes();
        drawScaleBar(canvas, p);
    };
    // The page frames of the last print job, from the preview that keeps them.
    if (TfrmPreview* preview = printPreviewOf(FWindow)) {
        c.Print.TilePrint = preview->isTiling();
        // The window's own document: the preview may still point at one that
        // was closed since.
        auto pageRect = [this, preview](int page) {
            const TShapeList& doc = FWindow.hwState().PathList();
            // An unknown page gives an empty rectangle. The test for a negative page must come
            // before the conversion to size_t below, which would turn -1 into a huge index.
            if (page < 0 || page >= doc.printPageCount())
                return TRectF();
            return printPageRect(preview->FBoundary.TopLeft(), doc.PrintOffset()[size_t(page)], preview->FSetup,
                                 preview->FCalibrationRatio);
        };
        h.printPageRect = pageRect;
        // pageRect is captured by copy, since the local lambda is gone by the time the hook runs.
        // The copy still holds the preview pointer, which has to stay valid for the length of this
        // paint.
        h.drawPageCutMarks = [this, preview, pageRect](TCanvas& canvas, int page) {
            canvas.Thickness = 1.0f;
            drawPageCutMarks(canvas, FWindow.canvas().View, pageRect(page), preview->tileOverlap());
        };
    }
    // The circle is painted where the drag will place it, with the guides to
    // the lines it is measured against.
    if (FWindow.canvasServices.snapCircleTangent)
        h.snapCircleTangent = [this](TCanvas& canvas, const THW_Path& p, TPointF& off) {
            TPointF screenOffset;
            std::vector<TTangentGuide> guides;
            // Fills three results at once: whether the circle snaps, the offset in off, and the
            // lines it was measured against. The guides are painted after it because they need
            // both off and the list. The caller gets off back through the reference to place the
            // circle.
            const bool snapped = ::snapCircleTangent(FWindow.hwState().PathList().shapes(), p, FWindow.canvas().View.FScale.x,
                                                     screenOffset, off, &guides);
            paintTangentGuides(canvas, FWindow.canvas().View, p, off, guides);
            return snapped;
        };
    if (FWindow.canvasServices.showPathInfo)
        h.showPathInfo = [this](const THW_Path& p) { FWindow.canvasServices.showPathInfo(const_cast<THW_Path*>(&p)); };
    setBackdropPaint(FWindow, c);
    return c;
}

void TDrawingArea::pboxPaint(TPaintBox* Sender, QPainter& Canvas)
{
    // A null sender stands for the main drawing area, whose size is then used.
    const QWidget* target = Sender ? static_cast<const QWidget*>(Sender) : FWindow.pbox;
    if (!target)
        return;
    paintDrawingAreaTo(Canvas, target->width(), target->height());
    // Remembered after the paint, because only then does the tick belong to the scale just shown.
    // refreshScaleBar later needs this rectangle to clear the bar from its old place. Other paint
    // boxes that use this handler do not change it.
    if (target == FWindow.pbox)
        FPaintedScaleBar = scaleBarBox();
}

QRect TDrawingArea::scaleBarBox() const
{
    // Repeats the layout of the painted bar without painting: same view, tick, panels and label
    // font. If the painter's label font changes, this one must change too, or the refreshed
    // rectangle would miss part of the bar.
    if (!FWindow.pbox || !FWindow.FOptions)
        return QRect();
    // Measured as the painter measures the label: the area's font at 15 pixels.
    QFont labelFont = FWindow.pbox->font();
    labelFont.setPixelSize(15);
    const QFontMetricsF metrics(labelFont);
    const TScaleBarLayout bar =
        layoutScaleBar(FWindow.canvas().View, FWindow.pbox->width(), FWindow.canvas().GridTick,
                       FWindow.FOptions->LengthFormatSettings(), noticePanelBoxes(),
                       [&metrics](const QString& t) { return double(metrics.horizontalAdvance(t)); });
    // An empty rectangle means that no bar is shown; refreshScaleBar then skips the update.
    if (!bar.Shown)
        return QRect();
    // Example for the horizontal edges: Left 10.4 is rounded down to 10 and widened to 7, Right
    // 110.2 is rounded up to 111 and widened to 114. Rounding to the nearest pixel could cut off a
    // strip at an edge.
    const TRectF b = bar.Box();
    // Whole pixels round it, with the pen's width beyond its edges.
    return QRect(QPoint(int(std::floor(b.Left)), int(std::floor(b.Top))),
                 QPoint(int(std::ceil(b.Right)), int(std::ceil(b.Bottom))))
        .adjusted(-3, -3, 3, 3);
}

void TDrawingArea::refreshScaleBar()
{
    if (!FWindow.pbox)
        return;
    // The old place is cleared first and the new one requested after it. FPaintedScaleBar is not
    // changed here, since the bar has not been painted anew yet; pboxPaint updates it when that
    // happens.
    if (!FPaintedScaleBar.isEmpty())
        FWindow.pbox->update(FPaintedScaleBar);
    const QRect now = scaleBarBox();
    if (!now.isEmpty())
        FWindow.pbox->update(now);
}

TRulerState TDrawingArea::rulerState() const
{
    // Collects what both rulers show, so that painting and layout work from the same values.
    // Options must exist: pbRulerXPaint returns early without them, and other callers have to make
    // sure of it themselves.
    TRulerState st;
    st.View = FWindow.canvas().View;
    st.BlackBackground = FWindow.canvas().FIsBlackBackgroundMode;
    st.WhiteBGColor = FWindow.FOptions->WhiteBGColor();
    st.Settings = FWindow.FOptions->LengthFormatSettings();
    // The mark is given in screen pixels. The sticky point is stored in drawing coordinates and
    // must be converted, while the last mouse position is in pixels already. A sticky point takes
    // precedence over the cursor.
    st.CursorMark = FWindow.canvas().FStickyExists ? FWindow.canvas().View.realToScreenPt(FWindow.canvas().FStickyPoint)
                                                   : FWindow.canvas().FLastMousePos;
    st.HasClickedPoint = !FWindow.canvas().Clicked_Points.empty();
    // front() may not be called on an empty list, so the first point is only filled in together
    // with its flag.
    if (st.HasClickedPoint)
        st.FirstClickedPoint = FWindow.canvas().Clicked_Points.front();
    st.SelectionCount = FWindow.FSelectionCount;
    st.SelectedBoundary = FWindow.canvas().FSelectedBoundary;
    return st;
}

void TDrawingArea::pbRulerXPaint(TPaintBox* Sender, QPainter& Canvas)
{
    if (!Sender || !FWindow.FOptions)
        return;
    // No exception leaves the paint handler.
    try {
        TCanvas canvas(Canvas, Sender->width(), Sender->height());
        // The tick returned by the ruler replaces the shared one, which the scale bar, the
        // measuring ruler and snapping also read. PrevScale is not touched here.
        FWindow.canvas().GridTick = paintRuler(canvas, rulerState(), Sender == FWindow.pbRulerY);
    } catch (...) {
    }
}

TRulerPaintLayout TDrawingArea::rulerPaintLayout(QPainter& painter, bool vertical)
{
    // Gives the layout without painting it and, unlike the paint handler, leaves GridTick alone.
    // The ruler asked for must exist.
    const TPaintBox* ruler = vertical ? FWindow.pbRulerY : FWindow.pbRulerX;
    TCanvas canvas(painter, ruler->width(), ruler->height());
    return layoutRulerPaint(canvas, rulerState(), vertical);
}

TRulerOverlayPaint TDrawingArea::measuringRulerPaint(int areaWidth, int areaHeight)
{
    // Used both for painting the measuring ruler and for measuring its text boxes, so the two
    // agree as long as they pass the same size. Options must exist here as well.
    TRulerOverlayPaint p;
    p.Geometry.View = FWindow.canvas().View;
    p.Geometry.AreaWidth = areaWidth;
    p.Geometry.AreaHeight = areaHeight;
    p.Geometry.Start = FWindow.canvas().FRulerRealSt;
    // The snapped cursor is in drawing coordinates and is used for measuring; MousePos below is
    // the same cursor in pixels, without snapping.
    p.Geometry.SnappedCursor = screenToRealPt(FWindow.canvas().FLastMousePos, true);
    p.Geometry.HasSticky = FWindow.canvas().FStickyExists;
    p.Geometry.StickyPoint = FWindow.canvas().FStickyPoint;
    p.Geometry.Shift = FWindow.canvas().FLastShiftState.shift();
    p.Geometry.Tick = FWindow.canvas().GridTick;
    p.Geometry.LargeTickInterval = FWindow.FOptions->LengthFormatSettings().LargeTickInterval;
    p.Geometry.SmallTickInterval = FWindow.FOptions->LengthFormatSettings().SmallTickInterval;
    p.MousePos = FWindow.canvas().FLastMousePos;
    // Points at the live lists and not at copies, so the result is meant for immediate use and
    // must be dropped before the shapes change.
    p.Shapes = &FWindow.hwState().PathList().shapes();
    p.Intersections = &FWindow.hwState().Intersections();
    p.Settings = FWindow.FOptions->LengthFormatSettings();
    p.Translate = [this](const QString& key) {
        return FWindow.FMultiLang ? FWindow.FMultiLang->getTranslation(FWindow.FLangID, key) : QString();
    };
    if (const TDrawPallet* e = FWindow.pallets() ? FWindow.pallets()->at(kScalePallet) : nullptr) {
        p.Color = e->GetColor();
        p.Thickness = e->Thickness();
        p.Dash = e->Dash();
    }
    // The distance is not hidden under the notice panels or the scale bar.
    p.KeepClear = noticePanelBoxes();
    // The bar as it is painted: its label measured in the area's font at 15
    // pixels, as the painter measures it.
    QFont labelFont = FWindow.pbox ? FWindow.pbox->font() : QFont();
    labelFont.setPixelSize(15);
    const QFontMetricsF metrics(labelFont);
    // The width is that of the area being painted, which can differ from the paint box.
    const TScaleBarLayout bar =
        layoutScaleBar(FWindow.canvas().View, areaWidth, FWindow.canvas().GridTick,
                       FWindow.FOptions->LengthFormatSettings(), p.KeepClear,
                       [&metrics](const QString& t) { return double(metrics.horizontalAdvance(t)); });
    // Added only after the layout has read the list. At that point KeepClear holds just the
    // panels, as in scaleBarBox; with its own box in it, the bar would have to make way for
    // itself.
    if (bar.Shown)
        p.KeepClear.push_back(bar.Box());
    return p;
}

std::vector<TRectF> TDrawingArea::noticePanelBoxes() const
{
    std::vector<TRectF> boxes;
    // isVisibleTo asks whether the panel would show if the paint box did, so the boxes do not
    // depend on the window itself being visible at the moment.
    for (QWidget* panel : {FWindow.pnlTutorial, FWindow.pnlOpenDemoAtStartup})
        if (panel && FWindow.pbox && panel->isVisibleTo(FWindow.pbox)) {
            const QRect r = panel->geometry();
            // QRect::right() is the last pixel inside, one less than left plus width. A panel at
            // 10 with width 100 has right() 109, and the + 1 gives the true edge 110; the same
            // goes for the bottom.
            boxes.emplace_back(float(r.left()), float(r.top()), float(r.right() + 1), float(r.bottom() + 1));
        }
    return boxes;
}

std::vector<TRectF> TDrawingArea::measuringRulerTextBoxes(QPainter& painter, int areaWidth, int areaHeight)
{
    // The canvas is needed to measure text with the painter's font; the size passed on must match
    // the area for which the boxes are wanted.
    TCanvas canvas(painter, areaWidth, areaHeight);
    return rulerOverlayTextBoxes(canvas, measuringRulerPaint(areaWidth, areaHeight));
}


void TDrawingArea::paintDrawingAreaTo(QPainter& Canvas, int width, int height)
{
    // The hooks and the scale bar read the options without asking again, so this is the place that
    // keeps a paint without options from starting.
    if (!FWindow.FOptions)
        return;
    // No exception leaves the paint handler; the next repaint starts afresh.
    try {
        // Building the context stands inside the try block too, since it allocates the kept
        // pictures and calls into the document. It lives just long enough for the one paint.
        TPaintContext ctx = makePaintContext();
        paintDrawingArea(Canvas, width, height, ctx);
    } catch (...) {
    }
}

// ---- view ------------------------------------------------------------------------------------------

void TDrawingArea::initViewTransform()
{
    FWindow.canvas().View.initViewTransform();
}

TPointF TDrawingArea::realToScreenPt(const TPointF& p) const
{
    return FWindow.canvas().View.realToScreenPt(p);
}

TPointF TDrawingArea::realToScreenXY(float x, float y) const
{
    return FWindow.canvas().View.realToScreenXY(x, y);
}

TPointF TDrawingArea::screenToRealPt(const TPointF& p, bool snap) const
{
    return screenToRealPtSnapped(p, snap);
}

TPointF TDrawingArea::screenToRealXY(float x, float y, bool snap) const
{
    return screenToRealPtSnapped(TPointF(x, y), snap);
}

TRectF TDrawingArea::realToScreenRect(const TRectF& r) const
{
    return FWindow.canvas().View.realToScreenRect(r);
}

TRectF TDrawingArea::getVisibleRealRect() const
{
    const TPaintBox* pbox = FWindow.pbox;
    // Without a paint box the area counts as having no size.
    return FWindow.canvas().View.getVisibleRealRect(pbox ? float(pbox->width()) : 0.0f, pbox ? float(pbox->height()) : 0.0f);
}

void TfrmHidewright::actResetViewExecute()
{
    const std::vector<THW_Path*>& shapes = hwState().PathList().shapes();
    // The box covers all shapes, not just the selected ones. For an empty drawing, the first
    // argument below tells zoomToFit so.
    const TRectF box = THWState::calcBoundaryOfPaths(shapes);
    // An area without size keeps the view (a zero scale would break every
    // later conversion).
    canvas().View.zoomToFit(shapes.empty(), box, pbox ? float(pbox->width()) : 0.0f, pbox ? float(pbox->height()) : 0.0f);
    repaintDrawingArea();
    // The cursor stays where it is on screen, but the view beneath it has changed, so its position
    // in the drawing has to be shown again.
    if (canvasServices.showCursorStatus)
        canvasServices.showCursorStatus(canvas().FLastMousePos.x, canvas().FLastMousePos.y);
    if (canvasServices.refreshSelectionInfo)
        canvasServices.refreshSelectionInfo();
}

void TDrawingArea::centerViewOnMandala()
{
    // Changes the view only. No repaint is requested here, so the caller has to ask for one.
    const TPaintBox* pbox = FWindow.pbox;
    FWindow.canvas().View.centerOn(FWindow.canvas().FLastMandalaCenter, 3.0f, pbox ? float(pbox->width()) : 0.0f,
                           pbox ? float(pbox->height()) : 0.0f);
}

// ---- colour schemes -----------------------------------------------------------------------------------

void TDrawingArea::setStrokeDefs()
{
    // Reads the mode flag and not a parameter, so the flag must be set before this runs.
    FWindow.canvas().Scheme.FStrokeDefs = strokeDefsFor(FWindow.canvas().FIsBlackBackgroundMode);
}

void TDrawingArea::setCanvasColors(bool black)
{
    // Entry 36 is the stitching-hole entry; the palette always has 40.
    TDrawPallet fallback;
    // The count is tested before at(), so a palette that is missing or too short falls back to a
    // default entry. That entry is a local variable and may be used only within this function.
    const TDrawPallet* holes = (FWindow.pallets() && FWindow.pallets()->count() > kStitchingHolePallet)
                                   ? FWindow.pallets()->at(kStitchingHolePallet)
                                   : &fallback;
    // The colours follow the parameter, but setStrokeDefs at the end follows the mode flag.
    // Callers must set the flag to the same value first, as setBackgroundMode does; otherwise
    // colours and strokes would belong to different backgrounds.
    const TCanvasScheme s = canvasSchemeFor(black, *holes);
    FWindow.canvas().Scheme.FMandalaSectionColor = s.FMandalaSectionColor;
    FWindow.canvas().Scheme.FMandalaSectionColor2 = s.FMandalaSectionColor2;
    FWindow.canvas().Scheme.FHandleColor = s.FHandleColor;
    FWindow.canvas().Scheme.FColor_Drawing = s.FColor_Drawing;
    FWindow.canvas().Scheme.FColor_Centerline = s.FColor_Centerline;
    FWindow.canvas().Scheme.FColor_StitchingHole = s.FColor_StitchingHole;
    setStrokeDefs();
}

void TDrawingArea::setBackgroundMode(bool black)
{
    // The order matters: the flag comes first because the stroke definitions read it, then the
    // colours, the controls and the palettes, and the repaints last, when everything they read has
    // its new value.
    FWindow.canvas().FIsBlackBackgroundMode = black;
    setCanvasColors(black);
    // The palette panels read well on either background.
    for (QWidget* panel : {FWindow.pnlPalletLeft, FWindow.pnlPalletRight, FWindow.pnlPallet})
        if (panel)
            panel->setProperty("styleLookup", black ? QString() : QStringLiteral("pushpanel"));
    // Both actions are set explicitly, one on and one off, so the pair stays right even if they
    // are not in an exclusive group. setChecked does not trigger an action, so the commands do not
    // run again.
    if (QAction* a = FWindow.action(black ? QStringLiteral("actSetGridBackgroundBlack")
                                  : QStringLiteral("actSetGridBackgroundWhite")))
        a->setChecked(true);
    if (QAction* a = FWindow.action(black ? QStringLiteral("actSetGridBackgroundWhite")
                                  : QStringLiteral("actSetGridBackgroundBlack")))
        a->setChecked(false);
    if (auto* rb = FWindow.control<QRadioButton>(black ? QStringLiteral("rbBlackBG") : QStringLiteral("rbWhiteBG")))
        rb->setChecked(true);
    // Switched before repaintPalettePanels, so the panels are drawn with the entries for the new
    // background.
    if (FWindow.pallets())
        FWindow.pallets()->setBlackBackgroundMode(black);
    FWindow.repaintPalettePanels();
    FWindow.repaintDrawingArea();
}

void actSetGridBackgroundBlackExecute(TEditor& editor)
{
    if (TfrmHidewright* w = windowOf(editor))
        w->drawingArea().setBackgroundMode(true);
}

void actSetGridBackgroundWhiteExecute(TEditor& editor)
{
    if (TfrmHidewright* w = windowOf(editor))
        w->drawingArea().setBackgroundMode(false);
}

// ---- show and hide commands ----------------------------------------------------------------------------

void actShowHideGridExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    w->canvas().FShowGrid = !w->canvas().FShowGrid;
    w->repaintDrawingArea();
}

void actShowHideTracingsExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    // The check box's change handler repaints.
    if (auto* b = w->control<QAbstractButton>(QStringLiteral("chkOpacity")))
        b->setChecked(!b->isChecked());
    else
        w->repaintDrawingArea();
}

void actShowHideDimensionLinesExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    // The window is tested first, because isDebounced is called on it. A repeated call has to be
    // dropped here: a second toggle would undo the first and the command would seem to do nothing.
    // The print areas command below does the same under its own key.
    if (!w || w->isDebounced(QStringLiteral("F5"), 400))
        return;
    w->canvas().FShowDimensionShapes = !w->canvas().FShowDimensionShapes;
    w->repaintDrawingArea();
}

void actShowHidePrintAreasExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w || w->isDebounced(QStringLiteral("F7"), 400))
        return;
    w->canvas().FShowPrintAreas = !w->canvas().FShowPrintAreas;
    w->repaintDrawingArea();
}

void actShowHideBeizerOffsetSupportLInesExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    bool flipped = false;
    // Each selected curve flips its own flag; they are not brought to a common state. If one shows
    // its support lines and another does not, the two swap.
    for (THW_Path* p : w->hwState().PathList().shapes())
        if (p && p->Selected() && p->kind() == THW_ShapeKind::Bezier) {
            p->setShowBezierOffsetSupport(!p->ShowBezierOffsetSupport());
            flipped = true;
        }
    // Without a change there is no snapshot, so the undo history gets no step that does nothing.
    if (!flipped)
        return;
    // Taken after the flags have changed, so the snapshot holds the new state.
    w->pushUndoSnapshot();
    w->repaintDrawingArea();
}

void actShowHideScaleExecute(TEditor& editor)
{
    TfrmHidewright* w = windowOf(editor);
    if (!w)
        return;
    w->canvas().FShowRuler = !w->canvas().FShowRuler;
    // The starting point is set only when the ruler is switched on: the sticky point if there is
    // one, otherwise the snapped cursor. Switching it off leaves the old start in place, and the
    // next time it is replaced.
    if (w->canvas().FShowRuler) {
        w->canvas().FRulerFixed = true;
        w->canvas().FRulerRealSt = w->canvas().FStickyExists
                                       ? w->canvas().FStickyPoint
                                       : w->drawingArea().screenToRealPt(w->canvas().FLastMousePos, true);
    }
    w->repaintDrawingArea();
}

void registerViewCommands()
{
    // The strings are lookup keys and must keep their exact spelling, odd capitals included. The
    // two background names are also used with action() in installDrawingAreaPaint and
    // setBackgroundMode, so a new name has to be entered there as well.
    registerCommand(QStringLiteral("actSetGridBackgroundBlack"), actSetGridBackgroundBlackExecute);
    registerCommand(QStringLiteral("actSetGridBackgroundWhite"), actSetGridBackgroundWhiteExecute);
    registerCommand(QStringLiteral("actShowHideGrid"), actShowHideGridExecute);
    registerCommand(QStringLiteral("actShowHideTracings"), actShowHideTracingsExecute);
    registerCommand(QStringLiteral("actShowHideDimensionLines"), actShowHideDimensionLinesExecute);
    registerCommand(QStringLiteral("actShowHidePrintAreas"), actShowHidePrintAreasExecute);
    registerCommand(QStringLiteral("actShowHideBeizerOffsetSupportLInes"), actShowHideBeizerOffsetSupportLInesExecute);
    registerCommand(QStringLiteral("actShowHideScale"), actShowHideScaleExecute);
}
