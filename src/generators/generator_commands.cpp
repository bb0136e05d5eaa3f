#include "generators/generator_commands.h"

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
#include "model/shape_list.h"

#include <QAction>
#include <QObject>
#include <QWidget>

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
    return host ? host->hostWidget()->findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly) : nullptr;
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
        return host ? host->lastMouseModelPoint() : editor.canvas().View.screenToRealPt(editor.canvas().FLastMousePos);
    };
    h.visibleModelRect = [host] { return host ? host->visibleModelRect() : TRectF(); };
    h.startSelectionDrag = [&editor] {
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
