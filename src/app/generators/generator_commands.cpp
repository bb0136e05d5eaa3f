/*
 * Connects the generator commands to the main window through a TGeneratorHost, a bundle of
 * document pointers and callbacks, so that a generator needs no access to the window class.
 * installGenerators runs once per window and ties the actions to the execute functions. An execute
 * function builds a fresh host, which first copies the current line type into the document state,
 * and hands it to the command. Where a command works with a dialog, the dialogs are created
 * beforehand and found again by object name among the window's direct children.
 */
#include "app/generators/generator_commands.h"

#include "app/frm_hidewright.h"
#include "ui/paint_box.h"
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

namespace {

// New shapes take the window's current line type.
void syncLineType(TfrmHidewright& w)
{
    // The values are copied, not linked, so a later change in the window reaches the state only
    // through another call.
    THWState& st = w.hwState();
    st.FCurrentColor = w.currentColor();
    st.FCurrentThickness = w.currentThickness();
    st.FCurrentDash = w.currentDash();
}

// The window's taper record, kept from start-up as a child of the window.
class TWatchBandRecord : public QObject {
public:
    explicit TWatchBandRecord(QObject* parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("FWatchBand"));
        FWatchBand.setDefaults();
        // Has to follow setDefaults, so that the dimensions are worked out from the default
        // values.
        FWatchBand.calcDimensions();
    }
    TWatchBand FWatchBand;
};

}  // namespace

// The host points into the window and its callbacks capture it by reference, so it must not
// outlive the window. The callbacks read the view, mouse and palette when they are called, not
// when the host is built.
TGeneratorHost generatorHostOf(TfrmHidewright& w)
{
    syncLineType(w);
    TGeneratorHost h;
    h.State = &w.hwState();
    h.Parent = &w;
    h.Options = w.optionsRecord();
    h.AppDataPath = w.appDataPath();
    h.translate = [&w](const QString& key) {
        const TTranslateFunc& ml = w.hwState().PathList().MultiLang();
        const QString phrase = ml ? ml(key, w.langID()) : QString();
        // Without a translator or a phrase the key itself is returned, so the caller gets the key
        // back instead of an empty text.
        return phrase.isEmpty() ? key : phrase;
    };
    h.translateForm = [&w](QWidget* form) { w.translateForm(form); };
    h.selectedPalletIndex = [&w] { return w.getSelectedPalletIndex(); };
    h.selectPalletAsClick = [&w](int index) {
        // The range is tested before pbPallet is indexed; an index such as -1 or 40 selects
        // nothing.
        if (index >= 0 && index < 40 && w.pbPallet[index])
            w.pbPallet00MouseDown(w.pbPallet[index], Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
        // The click can change the window's line type, so the state is brought up to date again
        // before the generator adds shapes.
        syncLineType(w);
    };
    h.deselectAll = [&w] { w.deselectAll(); };
    h.resetView = [&w] { w.actResetViewExecute(); };
    h.pushUndoSnapshot = [&w] { w.pushUndoSnapshot(); };
    h.repaint = [&w] { w.repaintDrawingArea(); };
    h.lastMouseModelPoint = [&w] { return w.screenToRealPt(w.FLastMousePos, false); };
    h.visibleModelRect = [&w] {
        if (!w.pbox)
            return TRectF();
        // Converts two opposite corners of the paint box: at 800 by 600 pixels, the screen points
        // (0, 0) and (800, 600).
        return TRectF(w.view().screenToRealExact(TPointF(0.0f, 0.0f)),
                      w.view().screenToRealExact(TPointF(float(w.pbox->width()), float(w.pbox->height()))));
    };
    h.startSelectionDrag = [&w] {
        w.FIsShapeDragging = true;
        w.FShow_intersections = true;
        // The new shapes were placed at the pointer: the drag starts there,
        // not at the last press (or the area's corner in a window not yet
        // clicked), so they do not jump at the first move.
        w.FFirstMousePos = w.FLastMousePos;
        // Drops the total of an earlier drag, so that this one counts from zero.
        w.FCummulativeShiftDistance = TPointF(0.0f, 0.0f);
        w.refreshSelectionInfo();
    };
    return h;
}

// Safe to repeat, because a dialog is created only when the lookup fails. The lookup depends on
// the object name and on the window being the direct parent; changing either would create another
// dialog on the next call.
void createGeneratorDialogs(TfrmHidewright& w)
{
    if (!watchWizardOf(w))
        new TfrmWatchWizard(&w);
    if (!w.findChild<TfrmJigsaw*>(QStringLiteral("frmJigsaw"), Qt::FindDirectChildrenOnly))
        new TfrmJigsaw(&w);
    if (!letterStampSimulatorOf(w))
        new TfrmLetterStampSimulator(&w);
    if (!w.findChild<TfrmBoxJoint*>(QStringLiteral("frmBoxJoint"), Qt::FindDirectChildrenOnly))
        new TfrmBoxJoint(&w);
}

TfrmWatchWizard* watchWizardOf(const TfrmHidewright& w)
{
    return w.findChild<TfrmWatchWizard*>(QStringLiteral("frmWatchWizard"), Qt::FindDirectChildrenOnly);
}

TfrmLetterStampSimulator* letterStampSimulatorOf(const TfrmHidewright& w)
{
    return w.findChild<TfrmLetterStampSimulator*>(QStringLiteral("frmLetterStampSimulator"),
                                                  Qt::FindDirectChildrenOnly);
}

void actWatchBandExecute(TfrmHidewright& w)
{
    // Must come before watchWizardOf, which returns null while the dialog does not exist and is
    // dereferenced below.
    w.createDialogs();
    TGeneratorHost host = generatorHostOf(w);
    runWatchBandCommand(host, *watchWizardOf(w));
}

void actMakeCapPatternExecute(TfrmHidewright& w)
{
    TGeneratorHost host = generatorHostOf(w);
    runCapPatternCommand(host);
}

void actLetterStampSimulatorExecute(TfrmHidewright& w)
{
    w.createDialogs();
    TGeneratorHost host = generatorHostOf(w);
    runLetterStampCommand(host, *letterStampSimulatorOf(w));
}

void installGenerators(TfrmHidewright& w)
{
    // The window owns the record as its parent and deletes it. A second call would add another
    // record and run the commands twice per trigger.
    new TWatchBandRecord(&w);
    const struct {
        const char* name;
        void (*run)(TfrmHidewright&);
    } commands[] = {{"actWatchBand", actWatchBandExecute},
                    {"actMakeCapPattern", actMakeCapPatternExecute},
                    {"actLetterStampSimulator", actLetterStampSimulatorExecute}};
    // An action the window lacks is skipped. The function pointer is captured by value because the
    // table ends with this function.
    for (const auto& c : commands)
        if (QAction* a = w.action(QString::fromLatin1(c.name)))
            QObject::connect(a, &QAction::triggered, &w, [&w, run = c.run] { run(w); });
}
