// The window's side of the drawing area's mouse input: it hands the events of
// pbox and the tool buttons to its TDrawingAreaInput
// (canvas/drawing_area_input.h) and answers what the input asks of its
// widgets.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "ui/expression_overlay.h"
#include "ui/number_box.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "canvas/drawing_area_input.h"
#include "canvas/hit_test.h"
#include "canvas/snapping.h"
#include "materials/leather_panel_window.h"
#include "model/line_palette.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolButton>
#include <exception>
#include <memory>

namespace {

// Qt leaves the button that causes a release out of buttons(), so withButton adds it back:
// releasing a lone left button gives empty buttons() and button() left, and Buttons ends up
// holding left. On a press the button is already in the set and the OR changes nothing.
TShiftState shiftOf(const QMouseEvent* e, bool withButton)
{
    TShiftState s;
    s.Keys = e->modifiers();
    s.Buttons = e->buttons();
    if (withButton)
        s.Buttons |= e->button();
    return s;
}

// Each callback keeps the bare window pointer and looks its control up by name when it is called,
// not now. The window must therefore outlive the returned struct, and a control that is absent at
// call time is skipped instead of dereferenced.
TDrawingAreaWindow windowServices(TfrmHidewright* w)
{
    TDrawingAreaWindow h;
    // The lookup may yield null; TDrawingArea::dropFocus accepts that, so no test is needed here.
    h.dropFocus = [w](const QString& name) { w->drawingArea().dropFocus(w->control<QWidget>(name)); };
    h.hasFocus = [w](const QString& name) {
        const QWidget* c = w->control<QWidget>(name);
        return c && c->hasFocus();
    };
    h.dropFocusOfNumberOverlay = [w] {
        // Three things must hold before the focus is dropped: the overlay instance exists, it has
        // a current edit, and that edit is visible.
        if (TGlobalEdit* ge = TGlobalEdit::instance(); ge && ge->currentEdit() && ge->currentEdit()->isVisible())
            w->drawingArea().dropFocus(ge->currentEdit());
    };
    h.setFocus = [w](const QString& name) {
        if (auto* c = w->control<QWidget>(name))
            c->setFocus();
    };
    h.isPageShown = [w](const QString& name) {
        QWidget* page = w->control<QWidget>(name);
        // A name without a widget counts as shown, whereas a widget that sits in no tab control
        // counts as not shown.
        if (!page)
            return true;
        // indexOf gives -1 for tab controls that do not hold the page, so the first one that does
        // decides. Only its current tab is compared; whether the tab control itself is visible
        // plays no part.
        for (const QTabWidget* tabs : w->findChildren<QTabWidget*>())
            if (tabs->indexOf(page) >= 0)
                return tabs->currentWidget() == page;
        return false;
    };
    h.setText = [w](const QString& name, const QString& text) {
        if (auto* l = w->control<QLabel>(name))
            l->setText(text);
    };
    h.followSideBarPin = [w] { w->followSideBarPin(); };
    h.repaintRulers = [w] {
        if (w->pbRulerX)
            w->pbRulerX->update();
        if (w->pbRulerY)
            w->pbRulerY->update();
    };
    h.setMentoriMode = [w](bool on) { w->drawingArea().setMentoriMode(on); };
    h.selectPallet = [w](int index) {
        if (TLinePalette* p = w->pallets())
            w->palettePanel().selectPallet(p->at(index), true);
    };
    // Without a paint box there is nothing to map from, and the point comes back unchanged.
    h.mapToGlobal = [w](const QPoint& pixel) { return w->pbox ? w->pbox->mapToGlobal(pixel) : pixel; };
    h.currentGridTick = [w] { return w->drawingArea().currentGridTick(); };
    h.setVisible = [w](const QString& name, bool visible) {
        if (auto* c = w->control<QWidget>(name))
            c->setVisible(visible);
    };
    h.setLeatherSimulatorDisplay = [w](bool on) { w->drawingArea().setLeatherSimulatorDisplay(on); };
    return h;
}

} // namespace

// ---- wiring -----------------------------------------------------------------------------

void TDrawingArea::installDrawingAreaInput()
{
    // Built before any handler is set, because the handlers and the queries below all go through
    // drawingAreaInput(). FTools is dereferenced here and must already exist. The input is made
    // even when there is no pbox.
    FWindow.FInput = std::make_unique<TDrawingAreaInput>(FWindow, *FWindow.FTools, windowServices(&FWindow));
    if (!FWindow.pbox)
        return;
    // No exception crosses an event handler: it is shown where it happened.
    auto guarded = [this](const std::function<void()>& f) {
        // f runs to its end inside this call, which is why the callers may pass lambdas that
        // capture the event and the local point by reference. The handlers themselves outlive this
        // function and so hold guarded by value.
        try {
            f();
        } catch (const std::exception& ex) {
            TPrompts::messageDlg(QString::fromUtf8(ex.what()), TMsgDlgType::Error, mbOK, &FWindow);
        }
    };
    FWindow.pbox->onMouseDown = [this, guarded](TPaintBox* b, QMouseEvent* e) {
        const QPointF p = e->position();
        guarded([&] { pboxMouseDown(b, e->button(), shiftOf(e, true), float(p.x()), float(p.y())); });
    };
    FWindow.pbox->onMouseMove = [this, guarded](TPaintBox* b, QMouseEvent* e) {
        const QPointF p = e->position();
        // A move has no button of its own, so only the buttons held down are reported.
        guarded([&] { pboxMouseMove(b, shiftOf(e, false), float(p.x()), float(p.y())); });
    };
    FWindow.pbox->onMouseUp = [this, guarded](TPaintBox* b, QMouseEvent* e) {
        const QPointF p = e->position();
        guarded([&] { pboxMouseUp(b, e->button(), shiftOf(e, true), float(p.x()), float(p.y())); });
    };
    // Qt delivers the second press of a double click, then the double click,
    // then its release, as the handlers expect.
    FWindow.pbox->onDblClick = [this, guarded](TPaintBox* b, QMouseEvent*) { guarded([&] { pboxDblClick(b); }); };
    if (auto* x = FWindow.control<QAbstractButton>(QStringLiteral("chkEllipseXlen"))) {
        // toggled also fires when code changes the check state, which clicked would not.
        QObject::connect(x, &QAbstractButton::toggled, &FWindow, [this] { chkEllipseXlenChange(); });
        // Connecting does not deliver the present state, so the handler is run once by hand to
        // bring things in line with it.
        chkEllipseXlenChange();
    }
}

// ---- hit testing and snapping over the window's document and view ---------------------------------

THitTestEnv TDrawingArea::hitTestEnv() const
{
    // Fetched from the input at each call; the hit tests below keep no copy between calls.
    return FWindow.drawingAreaInput().hitTestEnv();
}

TSnapEnv TDrawingArea::snapEnv() const
{
    return FWindow.drawingAreaInput().snapEnv();
}

TPointF TDrawingArea::screenToRealPtSnapped(const TPointF& p, bool snap) const
{
    return FWindow.drawingAreaInput().screenToRealPtSnapped(p, snap);
}

std::vector<THW_Path*> TDrawingArea::getPathsAtScreenPoint(const std::vector<THW_Path*>& L, bool dragTolerance,
                                                           float x, float y, bool clickTolerance,
                                                           bool insideOther, bool allLayers)
{
    // The leading :: is required here and in the forwards below: unqualified, the name would find
    // this member and hide the free function.
    return ::getPathsAtScreenPoint(hitTestEnv(), L, dragTolerance, x, y, clickTolerance, insideOther, allLayers);
}

std::vector<THW_Path*> TDrawingArea::getPathsAtPoint(const std::vector<THW_Path*>& L, bool dragTolerance,
                                                     const TPointF& q, bool clickTolerance, bool insideOther,
                                                     bool allLayers)
{
    return ::getPathsAtPoint(hitTestEnv(), L, dragTolerance, q, clickTolerance, insideOther, allLayers);
}

bool TDrawingArea::getSelectedPathAt(float x, float y, THW_Path*& path)
{
    return ::getSelectedPathAt(hitTestEnv(), x, y, path);
}

TBezierEditingInfo TDrawingArea::hitBezierHandle(float x, float y)
{
    return ::hitBezierHandle(hitTestEnv(), x, y);
}

std::vector<THW_Path*> TDrawingArea::getPathsEndingAt(const TPointF& q)
{
    // Works on the document's shapes alone, without the hit-test environment the neighbouring
    // queries pass.
    return ::getPathsEndingAt(FWindow.hwState().PathList().shapes(), q);
}

bool TDrawingArea::findSnapPoint(float x, float y, float tolerance, const std::vector<THW_Path*>& L,
                                 bool excludeSelected, TPointF& out, bool excludeHoles, const TPointF* excludePoint)
{
    return ::findSnapPoint(snapEnv(), x, y, tolerance, L, excludeSelected, out, excludeHoles, excludePoint);
}

// Has no return value: the free function is handed the canvas's FSnapPoints along with the
// document.
void TDrawingArea::collectSnapPointsForDrag(const TPointF& p)
{
    ::collectSnapPointsForDrag(FWindow.hwState().PathList(), p, FWindow.canvas().FSnapPoints);
}

std::vector<TPointF> TDrawingArea::getSnapHighlightPoints(const TPointF& p, bool& singlePoint)
{
    return ::getSnapHighlightPoints(snapEnv(), p, singlePoint);
}

bool TDrawingArea::isClick(float x, float y) const
{
    return FWindow.drawingAreaInput().isClick(x, y);
}

void TDrawingArea::dropFocus(QWidget* control)
{
    // A control without the focus is left alone, so the call cannot disturb a focus held
    // elsewhere.
    if (control && control->hasFocus())
        control->clearFocus();
}

// ---- the events of pbox ------------------------------------------------------------------------------

void TDrawingArea::pboxMouseDown(QObject*, Qt::MouseButton Button, const TShiftState& Shift, float X, float Y)
{
    // X and Y are relative to the paint box, as QMouseEvent::position() gives them; the sending
    // object is not used.
    FWindow.drawingAreaInput().mouseDown(Button, Shift, X, Y);
}

void TDrawingArea::pboxMouseMove(QObject*, const TShiftState& Shift, float X, float Y)
{
    FWindow.drawingAreaInput().mouseMove(Shift, X, Y);
}

void TDrawingArea::pboxMouseUp(QObject*, Qt::MouseButton Button, const TShiftState& Shift, float X, float Y)
{
    FWindow.drawingAreaInput().mouseUp(Button, Shift, X, Y);
}

void TDrawingArea::pboxDblClick(QObject*)
{
    // Neither position nor modifiers are passed on for a double click.
    FWindow.drawingAreaInput().dblClick();
}

// ---- the tool buttons ------------------------------------------------------------------------------------

void TfrmHidewright::sbToolsClick(QObject* Sender)
{
    // The input handles the tool change first; the leather simulator's own handler follows, and
    // only while its button is checked.
    drawingAreaInput().toolsClick();
    if (sbLeatherSimulator && sbLeatherSimulator->isChecked())
        ::sbLeatherSimulatorClick(*this);
    // A tool chosen with the mouse is remembered; the select tool never is,
    // and a switch without a sender (a hotkey) clears the memory.
    auto* B = qobject_cast<QToolButton*>(Sender);
    // After tool A is clicked, a click on sbSelect leaves A remembered, since the second test
    // fails. A sender that is null or no QToolButton makes B null, and that null is stored.
    if (B != FLastUsedTool && Sender != sbSelect)
        FLastUsedTool = B;
}
