/*
 * Ties the named controls of the window around an editor to the canvas state and the editor's
 * services. Changes to the template, multiplier or relative box rebuild a guide list kept in the
 * canvas state, whereas section count and rotation are read from their boxes at each paint or snap
 * query. The paint hook, services and connections hold the editor, and where needed the panel, by
 * reference, so both must outlive them.
 */
#include "generators/mandala_panel.h"

#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/draw_helpers.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "generators/mandala_guides.h"
#include "generators/mandala_intersections.h"
#include "model/mandala_geometry.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace {

// The window that hosts the panel's controls (null for an editor without one).
QWidget* hostOf(TEditor& editor)
{
    TPanelHost* host = panelHostOf(editor);
    return host ? host->hostWidget() : nullptr;
}

template <typename T>
T* child(QWidget* host, const char* name)
{
    return findNamedControl<T>(host, QString::fromLatin1(name));
}

double boxValue(QWidget* host, const char* name, double fallback)
{
    const TNumberBox* nb = child<TNumberBox>(host, name);
    return nb ? nb->value() : fallback;
}

int sectionCount(QWidget* host)
{
    return mandalaSectionCount(boxValue(host, "nbMandala_NumSections", 6.0));
}

double gridRotation(QWidget* host)
{
    return boxValue(host, "nbMandala_Rotation", 0.0);
}

}  // namespace

void edMandala_circle_templateChange(TEditor& editor, TMandalaPanel& panel)
{
    QWidget* host = hostOf(editor);
    // The multiplier is kept beside the guides and not multiplied into them; painting and snapping
    // each apply it, so it must not be applied here as well.
    panel.FMandala_Circle_Factor = float(boxValue(host, "nbMandala_circle_factor", 1.0));
    const auto* ed = child<QLineEdit>(host, "edMandala_circle_template");
    const auto* rel = child<QAbstractButton>(host, "chkMandala_RelativeDiameter");
    // Without a template field the text is empty, which gives no guides; without the relative box
    // the values are taken as absolute.
    editor.canvas().FMandala_Circle_Guides =
        parseMandalaCircleTemplate(ed ? ed->text() : QString(), rel && rel->isChecked());
    editor.repaintDrawingArea();
}

std::function<void(TCanvas&)> mandalaGuidePaintHook(TEditor& editor, const TMandalaPanel& panel)
{
    // The host is looked up once, when the hook is made; everything else is read again at each
    // paint, so the hook need not be renewed after a change.
    return [&editor, &panel, host = hostOf(editor)](TCanvas& canvas) {
        const TCanvasState& c = editor.canvas();
        TMandalaGuidePaint p;
        p.Center = c.FLastMandalaCenter;
        p.NumSections = sectionCount(host);
        p.Rotation = gridRotation(host);
        p.SpokeLength = panel.FLastMandalaSectionLength;
        p.Guides = c.FMandala_Circle_Guides;
        p.Factor = panel.FMandala_Circle_Factor;
        p.BoundaryColor = c.Scheme.FMandalaSectionColor;
        p.BisectorColor = c.Scheme.FMandalaSectionColor2;
        paintMandalaGuides(canvas, c.View, p);
    };
}

// Meant to run once per editor: a second call would connect the controls again, and each change
// would then rebuild or repaint twice.
void installMandalaPanel(TEditor& editor, TMandalaPanel& panel)
{
    QWidget* host = hostOf(editor);
    TCanvasServices& s = editor.services();
    s.edMandala_circle_templateChange = [&editor, &panel] { edMandala_circle_templateChange(editor, panel); };
    s.mandalaGuidePoints = [&editor, &panel, host] {
        const TCanvasState& c = editor.canvas();
        // Outside the mandala mode no points are offered, even though the guide list keeps its
        // values.
        if (!c.FIsMandalaMode)
            return std::vector<TPointF>();
        return mandalaGuidePoints(c.FLastMandalaCenter, sectionCount(host), gridRotation(host),
                                  c.FMandala_Circle_Guides, panel.FMandala_Circle_Factor);
    };
    // The services above are filled even without a window; only the connections below need one.
    if (!host)
        return;

    // The template, the multiplier and a click on "relative" rebuild the guides.
    const auto rebuild = [&editor, &panel] { edMandala_circle_templateChange(editor, panel); };
    // The host is the context object of these connections, so Qt drops them when the window is
    // destroyed.
    if (auto* ed = child<QLineEdit>(host, "edMandala_circle_template"))
        QObject::connect(ed, &QLineEdit::textChanged, host, rebuild);
    if (auto* f = child<TNumberBox>(host, "nbMandala_circle_factor"))
        QObject::connect(f, &TNumberBox::changed, host, rebuild);
    // The clicked signal comes from the user's action and not from setChecked, so code that sets
    // this box must call for the rebuild itself.
    if (auto* rel = child<QAbstractButton>(host, "chkMandala_RelativeDiameter"))
        QObject::connect(rel, &QAbstractButton::clicked, host, rebuild);
    // The count and the rotation are read where they are needed: a change repaints.
    for (const char* name : {"nbMandala_NumSections", "nbMandala_Rotation"})
        if (auto* nb = child<TNumberBox>(host, name)) {
            QObject::connect(nb, &TNumberBox::changed, host, [&editor] { editor.repaintDrawingArea(); });
            QObject::connect(nb, &TNumberBox::changeTracking, host, [&editor] { editor.repaintDrawingArea(); });
        }
    // The next pointer action on the drawing area places the centre.
    if (auto* b = child<QAbstractButton>(host, "btnSetNewMandalaCenter"))
        QObject::connect(b, &QAbstractButton::clicked, host, [&editor] {
            editor.canvas().FIsMandalaCenterChangeMode = true;
            editor.repaintDrawingArea();
        });
    if (auto* b = child<QAbstractButton>(host, "chkMandala_NoIntersectionCalc")) {
        // The present state is copied first, because toggled reports only later changes. Unlike
        // clicked, it also follows a change made by code.
        editor.canvas().FSkipMandalaIntersections = b->isChecked();
        QObject::connect(b, &QAbstractButton::toggled, host,
                         [&editor](bool on) { editor.canvas().FSkipMandalaIntersections = on; });
    }
    if (auto* b = child<QAbstractButton>(host, "btnMandala_CalcIntersections"))
        QObject::connect(b, &QAbstractButton::clicked, host, [&editor] {
            // While a geometry drag is under way this call only clears the meeting points of the
            // mandala shapes. It does not repaint, hence the next line.
            recalcMandalaIntersections(editor.state());
            editor.repaintDrawingArea();
        });
    if (auto* b = child<QAbstractButton>(host, "btnMandala_ClearIntersections"))
        QObject::connect(b, &QAbstractButton::clicked, host, [&editor] {
            clearMandalaIntersections(editor.state());
            editor.repaintDrawingArea();
        });
}
