/*
 * Links the mandala controls to the guide state kept in the window, and that state to painting and
 * snapping. A change to the template, multiplier or relative box goes through
 * edMandala_circle_templateChange, which stores the parsed guides and the factor and repaints. The
 * section count and rotation are not stored; the paint hook and the snap hook read them from their
 * boxes on each call. Both hooks use the same centre, guides and factor, so a change to the source
 * of one of these values has to be made in both.
 */
#include "app/generators/mandala_panel.h"

#include "app/frm_hidewright.h"
#include "ui/number_box.h"
#include "canvas/canvas_services.h"
#include "canvas/draw_helpers.h"
#include "generators/mandala_guides.h"
#include "generators/mandala_intersections.h"
#include "model/mandala_geometry.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>

namespace {

// Returns the fallback when the window has no number box of that name, so callers need no null
// check.
double boxValue(const TfrmHidewright& w, const char* name, double fallback)
{
    const TNumberBox* nb = w.numberBox(QString::fromLatin1(name));
    return nb ? nb->value() : fallback;
}

int sectionCount(const TfrmHidewright& w)
{
    // A missing box counts as 6 sections; the raw number still passes through mandalaSectionCount,
    // which turns it into the integer count.
    return mandalaSectionCount(boxValue(w, "nbMandala_NumSections", 6.0));
}

double gridRotation(const TfrmHidewright& w)
{
    return boxValue(w, "nbMandala_Rotation", 0.0);
}

// Searches the window's whole child tree, so controls nested in panels are found too. The result
// is null when the name or the type does not match.
template <typename T>
T* child(TfrmHidewright& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

void edMandala_circle_templateChange(TfrmHidewright& w)
{
    // The factor is stored before the repaint at the end, since the paint hook reads it from the
    // window.
    w.FMandala_Circle_Factor = float(boxValue(w, "nbMandala_circle_factor", 1.0));
    const auto* ed = child<QLineEdit>(w, "edMandala_circle_template");
    const auto* rel = child<QAbstractButton>(w, "chkMandala_RelativeDiameter");
    // A missing template box is parsed as an empty text, and a missing relative box counts as
    // unchecked.
    w.FMandala_Circle_Guides = parseMandalaCircleTemplate(ed ? ed->text() : QString(), rel && rel->isChecked());
    w.repaintDrawingArea();
}

// The returned function holds a reference to the window and must not outlive it. It gathers the
// values afresh on each paint and does not test FIsMandalaMode, so whether to paint is left to the
// caller.
std::function<void(TCanvas&)> mandalaGuidePaintHook(TfrmHidewright& w)
{
    return [&w](TCanvas& canvas) {
        TMandalaGuidePaint p;
        p.Center = w.FLastMandalaCenter;
        p.NumSections = sectionCount(w);
        p.Rotation = gridRotation(w);
        p.SpokeLength = w.FLastMandalaSectionLength;
        p.Guides = w.FMandala_Circle_Guides;
        p.Factor = w.FMandala_Circle_Factor;
        p.BoundaryColor = w.FMandalaSectionColor;
        p.BisectorColor = w.FMandalaSectionColor2;
        paintMandalaGuides(canvas, w.view(), p);
    };
}

// Looks the controls up once, so they must exist before this runs; a missing one is skipped.
// Guides are not rebuilt here but on the first change or call of the hook. Calling it twice would
// double the connections.
void installMandalaPanel(TfrmHidewright& w)
{
    TCanvasServices& s = w.canvasServices;
    s.edMandala_circle_templateChange = [&w] { edMandala_circle_templateChange(w); };
    s.mandalaGuidePoints = [&w] {
        // Outside the mandala mode no points are offered for snapping.
        if (!w.FIsMandalaMode)
            return std::vector<TPointF>();
        return mandalaGuidePoints(w.FLastMandalaCenter, sectionCount(w), gridRotation(w), w.FMandala_Circle_Guides,
                                  w.FMandala_Circle_Factor);
    };

    // The template, the multiplier and a click on "relative" rebuild the guides.
    if (auto* ed = child<QLineEdit>(w, "edMandala_circle_template"))
        QObject::connect(ed, &QLineEdit::textChanged, &w, [&w] { edMandala_circle_templateChange(w); });
    if (auto* f = child<TNumberBox>(w, "nbMandala_circle_factor"))
        QObject::connect(f, &TNumberBox::changed, &w, [&w] { edMandala_circle_templateChange(w); });
    // The clicked signal does not follow setChecked, so code that sets this box itself must also
    // call edMandala_circle_templateChange.
    if (auto* rel = child<QAbstractButton>(w, "chkMandala_RelativeDiameter"))
        QObject::connect(rel, &QAbstractButton::clicked, &w, [&w] { edMandala_circle_templateChange(w); });
    // The count and the rotation are read where they are needed: a change repaints.
    for (const char* name : {"nbMandala_NumSections", "nbMandala_Rotation"})
        if (auto* nb = child<TNumberBox>(w, name)) {
            QObject::connect(nb, &TNumberBox::changed, &w, [&w] { w.repaintDrawingArea(); });
            QObject::connect(nb, &TNumberBox::changeTracking, &w, [&w] { w.repaintDrawingArea(); });
        }
    // The next pointer action on the drawing area places the centre.
    if (auto* b = child<QAbstractButton>(w, "btnSetNewMandalaCenter"))
        QObject::connect(b, &QAbstractButton::clicked, &w, [&w] {
            // Only raises the flag; the centre keeps its place until the pointer action.
            w.FIsMandalaCenterChangeMode = true;
            w.repaintDrawingArea();
        });
    if (auto* b = child<QAbstractButton>(w, "chkMandala_NoIntersectionCalc")) {
        // toggled reports changes only, so the starting state is read here; otherwise the flag
        // would ignore the box until its first toggle.
        w.FSkipMandalaIntersections = b->isChecked();
        QObject::connect(b, &QAbstractButton::toggled, &w, [&w](bool on) { w.FSkipMandalaIntersections = on; });
    }
    if (auto* b = child<QAbstractButton>(w, "btnMandala_CalcIntersections"))
        QObject::connect(b, &QAbstractButton::clicked, &w, [&w] {
            // Runs on request, whatever FSkipMandalaIntersections holds, and repaints afterwards
            // to show the new result.
            recalcMandalaIntersections(w.hwState());
            w.repaintDrawingArea();
        });
    if (auto* b = child<QAbstractButton>(w, "btnMandala_ClearIntersections"))
        QObject::connect(b, &QAbstractButton::clicked, &w, [&w] {
            clearMandalaIntersections(w.hwState());
            w.repaintDrawingArea();
        });
}
