#include "generators/generator_commands.h"

#include "ui/named_controls.h"
#include "canvas/canvas_state.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "canvas/shape_tools.h"
#include "generators/frm_box_joint.h"
#include "generators/frm_jigsaw.h"
#include "generators/frm_letter_stamp_simulator.h"
#include "generators/frm_watch_wizard.h"
#include "generators/letter_stamp_command.h"
#include "generators/watch_band.h"
#include "generators/watch_band_command.h"
#include "model/hw_state.h"
#include "model/hw_path.h"
#include "model/shape_list.h"

#include <QAction>
#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// The window's taper record, kept from start-up as a child of the window.
class TWatchBandRecord : public QObject {
public:
    explicit TWatchBandRecord(QObject* parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("FWatchBand"));
        FWatchBand.setDefaults();
        FWatchBand.calcDimensions();
    }
    TWatchBand FWatchBand;
};

// A dialog of the window by its object name (null without a window).
template <typename T>
T* dialogOf(TEditor& editor, const char* name)
{
    TPanelHost* host = panelHostOf(editor);
    return host ? findNamedControl<T>(host->hostWidget(), QString::fromLatin1(name)) : nullptr;
}

// The pointer's present place in the drawing area's pixels, brought onto the
// area's nearest pixel when it lies beyond it (over a side panel, say): shapes
// placed there enter the area where the pointer will. None without a window.
std::optional<TPointF> pointerOnDrawingArea(TPanelHost* host)
{
    QWidget* area = host ? findNamedControl<QWidget>(host->hostWidget(), QStringLiteral("pbox")) : nullptr;
    if (!area || area->width() <= 0 || area->height() <= 0)
        return std::nullopt;
    const QPoint p = area->mapFromGlobal(QCursor::pos());
    return TPointF(float(std::clamp(p.x(), 0, area->width() - 1)), float(std::clamp(p.y(), 0, area->height() - 1)));
}

}  // namespace

TGeneratorHost generatorHostOf(TEditor& editor)
{
    syncLineType(editor);
    TPanelHost* host = panelHostOf(editor);
    TGeneratorHost h;
    h.State = &editor.state();
    h.Parent = host ? host->hostWidget() : nullptr;
    h.Options = &editor.options();
    h.AppDataPath = host ? host->appDataPath() : QString();
    h.translate = [&editor, host](const QString& key) {
        const TTranslateFunc& ml = editor.state().PathList().MultiLang();
        const QString phrase = ml ? ml(key, host ? host->langID() : QString()) : QString();
        return phrase.isEmpty() ? key : phrase;
    };
    h.translateForm = [host](QWidget* form) {
        if (host)
            host->translateForm(form);
    };
    h.selectedPalletIndex = [&editor] { return editor.getSelectedPalletIndex(); };
    h.selectPalletAsClick = [&editor, host](int index) {
        if (host)
            host->clickPalletSwatch(index);
        syncLineType(editor);
    };
    h.deselectAll = [&editor] { editor.deselectAll(); };
    h.resetView = [host] {
        if (host)
            host->actResetViewExecute();
    };
    h.pushUndoSnapshot = [&editor] { editor.pushUndoSnapshot(); };
    h.repaint = [&editor] { editor.repaintDrawingArea(); };
    h.lastMouseModelPoint = [&editor, host] {
        // A modal dialog had the mouse since the drawing area last saw it:
        // its last position there is where the pointer left it, not where
        // the pointer is now. The pointer's present place is taken instead.
        if (const std::optional<TPointF> p = pointerOnDrawingArea(host))
            editor.canvas().FLastMousePos = *p;
        return host ? host->lastMouseModelPoint() : editor.canvas().View.screenToRealPt(editor.canvas().FLastMousePos);
    };
    h.visibleModelRect = [host] { return host ? host->visibleModelRect() : TRectF(); };
    h.startSelectionDrag = [&editor] {
        // The meeting points of the moving shapes are rebuilt at the drop, as
        // for a selection dragged with the mouse: none stay behind at the
        // place the shapes came in.
        THWState& st = editor.state();
        for (THW_Path* s : st.PathList().shapes())
            if (s->Selected())
                THWState::removeIntersectionsOf(st.Intersections(), s);
        editor.canvas().FIsShapeDragging = true;
        editor.canvas().FShow_intersections = true;
        // The new shapes were placed at the pointer: the drag starts there,
        // not at the last press (or the area's corner in a window not yet
        // clicked), so they do not jump at the first move.
        editor.canvas().FFirstMousePos = editor.canvas().FLastMousePos;
        editor.canvas().FCummulativeShiftDistance = TPointF(0.0f, 0.0f);
        editor.refreshSelectionInfo();
    };
    return h;
}

void createGeneratorDialogs(TEditor& editor)
{
    TPanelHost* host = panelHostOf(editor);
    if (!host)
        return;
    QWidget* w = host->hostWidget();
    if (!watchWizardOf(editor))
        new TfrmWatchWizard(w);
    if (!dialogOf<TfrmJigsaw>(editor, "frmJigsaw"))
        new TfrmJigsaw(w);
    if (!letterStampSimulatorOf(editor))
        new TfrmLetterStampSimulator(w);
    if (!dialogOf<TfrmBoxJoint>(editor, "frmBoxJoint"))
        new TfrmBoxJoint(w);
}

TfrmWatchWizard* watchWizardOf(TEditor& editor)
{
    return dialogOf<TfrmWatchWizard>(editor, "frmWatchWizard");
}

TfrmLetterStampSimulator* letterStampSimulatorOf(TEditor& editor)
{
    return dialogOf<TfrmLetterStampSimulator>(editor, "frmLetterStampSimulator");
}

void actWatchBandExecute(TEditor& editor)
{
    if (TPanelHost* host = panelHostOf(editor))
        host->createDialogs();
    TfrmWatchWizard* wizard = watchWizardOf(editor);
    if (!wizard)
        return;
    TGeneratorHost host = generatorHostOf(editor);
    runWatchBandCommand(host, *wizard);
}

void actMakeCapPatternExecute(TEditor& editor)
{
    TGeneratorHost host = generatorHostOf(editor);
    runCapPatternCommand(host);
}

void actLetterStampSimulatorExecute(TEditor& editor)
{
    if (TPanelHost* host = panelHostOf(editor))
        host->createDialogs();
    TfrmLetterStampSimulator* simulator = letterStampSimulatorOf(editor);
    if (!simulator)
        return;
    TGeneratorHost host = generatorHostOf(editor);
    runLetterStampCommand(host, *simulator);
}

void installGenerators(TEditor& editor)
{
    TPanelHost* host = panelHostOf(editor);
    if (!host)
        return;
    QWidget* w = host->hostWidget();
    new TWatchBandRecord(w);
    const struct {
        const char* name;
        void (*run)(TEditor&);
    } commands[] = {{"actWatchBand", actWatchBandExecute},
                    {"actMakeCapPattern", actMakeCapPatternExecute},
                    {"actLetterStampSimulator", actLetterStampSimulatorExecute}};
    for (const auto& c : commands)
        if (QAction* a = host->action(QString::fromLatin1(c.name)))
            QObject::connect(a, &QAction::triggered, w, [&editor, run = c.run] { run(editor); });
}
