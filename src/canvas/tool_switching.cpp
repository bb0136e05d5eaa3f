// Tool switching: the eighteen exclusive tool buttons, the one routine that
// brings the window into the state a newly chosen tool expects, and the tool
// hotkeys. The tool is never stored as a value: it is whichever button is
// pressed.
#include "app/frm_hidewright.h"

#include "app/options.h"
#include "canvas/canvas_tool.h"
#include "canvas/keyboard.h"
#include "materials/line_palette.h"
#include "model/draw_pallet.h"
#include "model/hw_state.h"
#include "model/intersections.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

QWidget* pageOf(QObject* window, const char* name)
{
    return window->findChild<QWidget*>(QString::fromLatin1(name));
}

// A widget that takes typed text: keys typed there are its own.
bool isTextEntry(const QWidget* w)
{
    if (!w)
        return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return true;
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    return false;
}

// Tool letters typed while a control of the window other than a text entry
// has the focus (the layer list, a check box, a button): the control would
// take them for its own (a list searches its rows), so they are handed to the
// window before it sees them.
class TToolHotkeyFilter : public QObject {
public:
    explicit TToolHotkeyFilter(TfrmHidewright* window) : QObject(window), FWindow(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* target = qobject_cast<QWidget*>(watched);
        // The window's own key handler serves the keys sent to it.
        if (!target || target == FWindow || target->window() != FWindow)
            return false;
        if (isTextEntry(QApplication::focusWidget()))
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        const QString text = key->text();
        if (mods != Qt::NoModifier || text.size() != 1 || !text.at(0).isPrint())
            return false;
        return formKeyDown(*FWindow, key);
    }

private:
    TfrmHidewright* FWindow;
};

// The tools that cannot work in mandala mode.
constexpr const char* kNoMandalaTools[] = {"sbStitch", "sbMentori", "sbCenterLine",
                                           "sbDistMarkLine", "sbText", "sbDimensionLine"};

} // namespace

void TfrmHidewright::installToolSwitching()
{
    QApplication::instance()->installEventFilter(new TToolHotkeyFilter(this));
    if (auto* sw = findChild<QAbstractButton*>(QStringLiteral("swMandalaMode")))
        connect(sw, &QAbstractButton::toggled, this, [this] { chkMandalaModeChange(); });
}

void TfrmHidewright::chkMandalaModeChange()
{
    const auto* sw = findChild<QAbstractButton*>(QStringLiteral("swMandalaMode"));
    const bool on = sw && sw->isChecked();
    const bool wasOn = FIsMandalaMode;
    FIsMandalaMode = on;
    bool disabledToolActive = false;
    for (const char* name : kNoMandalaTools) {
        if (auto* b = findChild<QToolButton*>(QString::fromLatin1(name))) {
            b->setEnabled(!on);
            disabledToolActive = disabledToolActive || (on && b->isChecked());
        }
    }
    if (on && !wasOn) {
        // The mandala centre is brought into sight.
        const TRectF seen = getVisibleRealRect();
        const TPointF c = FLastMandalaCenter;
        if (!(c.x >= seen.Left && c.x <= seen.Right && c.y >= seen.Top && c.y <= seen.Bottom) &&
            canvasServices.centerViewOnMandala)
            canvasServices.centerViewOnMandala();
    }
    if (disabledToolActive) {
        // A tool that mandala mode disables cannot stay the active one.
        switchToSelectTool();
    } else if (!on && wasOn) {
        sbSelect->setChecked(true);
    }
    repaintDrawingArea();
}

void TfrmHidewright::sbToolsClick(QObject* Sender)
{
    // 1.
    FIsNotchMode = false;
    if (QAction* a = action(QStringLiteral("actExportCatalog")))
        a->setEnabled(false);
    FShowDblClickLilneTypeChangeWarning = false;
    // 2.
    setLeatherSimulatorDisplay(sbLeatherSimulator->isChecked());
    // 3.
    if (QWidget* ed = pageOf(this, "edMandala_circle_template"))
        dropFocus(ed);
    // 4.
    if (!sbText->isChecked() && canvasServices.leaveTextEditing)
        canvasServices.leaveTextEditing();
    // 5.
    FIsCenterLineMode = false;
    // 6.
    if (canvasServices.discardTempDistMarkLine)
        canvasServices.discardTempDistMarkLine();
    // 7.
    FShow_intersections =
        !(sbSelect->isChecked() || sbBackdrop->isChecked() || sbText->isChecked() || sbLeatherSimulator->isChecked());
    // 8. Whatever the previous tool had half built is dropped.
    Clicked_Points.clear();
    FSnapPoints.clear();
    tabConTop->setCurrentWidget(pageOf(this, "tabTop_Home"));
    hwState().StitchIntersections().clear();
    if (canvasServices.unselectBackdrops)
        canvasServices.unselectBackdrops();
    // 9. The first pressed button in this order applies.
    auto showPage = [this](const char* page) { tabConTop->setCurrentWidget(pageOf(this, page)); };
    if (sbStitch->isChecked()) {
        showPage("tabTop_Pricking");
        deselectAll();
        tabRight->setCurrentWidget(pageOf(this, "TabPrickingIrons"));
        FStitchingCount = 0;
    } else if (sbOffset->isChecked()) {
        showPage("tabTop_Offset");
        deselectAll();
    } else if (sbLine->isChecked()) {
        showPage("tabTop_Line");
    } else if (sbRect->isChecked()) {
        showPage("tabTop_Rect");
    } else if (sbArc->isChecked()) {
        showPage("tabTop_Arc");
    } else if (sbDimensionLine->isChecked()) {
        showPage("tabTop_Dimension");
        FShowDimensionShapes = true;
        deselectAll();
    } else if (sbTrimming->isChecked()) {
        showPage("tabTop_Trimming");
        deselectAll();
        Clicked_Points.clear();
        if (auto* notch = findChild<QCheckBox*>(QStringLiteral("chkTrim_NotchMode")))
            notch->setChecked(false);
        FIsNotchMode = false;
    } else if (sbCircle->isChecked()) {
        showPage("tabTop_Ellipse");
    } else if (sbText->isChecked()) {
        showPage("tabTop_Text");
        deselectAll();
    } else if (sbDistMarkLine->isChecked()) {
        showPage("tabTop_DistMarking");
        deselectAll();
    } else if (sbMandala->isChecked()) {
        if (auto* sw = findChild<QAbstractButton*>(QStringLiteral("swMandalaMode")))
            sw->setChecked(true);
        if (sbMandala->property("Tag").toInt() == 0) {
            if (canvasServices.centerViewOnMandala)
                canvasServices.centerViewOnMandala();
            sbMandala->setProperty("Tag", 1);
        }
        deselectAll();
        tabRight->setCurrentWidget(pageOf(this, "tabTop_Mandara"));
    } else if (sbBackdrop->isChecked()) {
        showPage("tabTop_Backdrop");
        deselectAll();
        if (canvasServices.selectBackdropOfCombo)
            canvasServices.selectBackdropOfCombo();
    } else if (sbCenterLine->isChecked()) {
        showPage("tabTop_CenterLine");
        deselectAll();
        Clicked_Points.clear();
        FIsCenterLineMode = true;
    } else if (sbMentori->isChecked()) {
        setMentoriMode(true);
    }
    // The tool object of the pressed button, if it has one, starts afresh.
    FTools->select(*this, currentToolName());
    // 10.
    FIsOffsetMode = sbOffset->isChecked();
    FIsMentoriMode = sbMentori->isChecked();
    FIsStitchTool = sbStitch->isChecked();
    // 11.
    const auto* sw = findChild<QAbstractButton*>(QStringLiteral("swMandalaMode"));
    const bool rightPanel = sbStitch->isChecked() || sbMandala->isChecked() || (sw && sw->isChecked());
    tabRight->setVisible(rightPanel);
    // 12.
    if (rightPanel && canvasServices.refreshSelectionInfo)
        canvasServices.refreshSelectionInfo();
    // 13.
    repaintDrawingArea();
    // 14. A tool chosen with the mouse is remembered; the select tool never
    // is, and a switch without a sender (a hotkey) clears the memory.
    auto* B = qobject_cast<QToolButton*>(Sender);
    if (B != FLastUsedTool && Sender != sbSelect)
        FLastUsedTool = B;
}

void TfrmHidewright::setMentoriMode(bool on)
{
    if (on) {
        FIsMentoriMode = true;
        deselectAll();
        tabConTop->setCurrentWidget(pageOf(this, "tabTop_Mentori"));
    } else if (FIsMentoriMode) {
        sbSelect->setChecked(true);
        sbToolsClick(sbSelect);
        FIsMentoriMode = false;
    }
}

void TfrmHidewright::setLeatherSimulatorDisplay(bool simulatorOn)
{
    bool changed = false;
    if (FOptions) {
        auto* chk = findChild<QCheckBox*>(QStringLiteral("chkShowStitchPattern"));
        if (simulatorOn && !FOptions->ShowStitchPattern()) {
            FOptions->setShowStitchPattern(true);
            if (chk)
                chk->setChecked(true);
            changed = true;
        } else if (!simulatorOn && FOptions->ShowStitchPattern()) {
            FOptions->setShowStitchPattern(false);
            if (chk)
                chk->setChecked(false);
            changed = true;
        }
    }
    TDrawPallet* holes = FPallets && FPallets->count() > 36 ? FPallets->at(36) : nullptr;
    if (holes && holes->IsVisible() == simulatorOn)
        togglePalletVisibility(holes);
    else if (changed)
        repaintDrawingArea();
}

bool TfrmHidewright::selectToolByHotkey(QChar keyChar)
{
    // A typed character, as the keyboard rules take it.
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(keyChar));
    return formKeyDown(*this, &e);
}

void TfrmHidewright::keyPressEvent(QKeyEvent* e)
{
    // Keys typed into a number box or any other text entry are that box's own:
    // they never reach the drawing-area rules, except Esc in the text box.
    QWidget* focus = QApplication::focusWidget();
    const bool textBox = focus && focus->objectName() == QLatin1String("edText");
    if (isTextEntry(focus) && !(textBox && e->key() == Qt::Key_Escape)) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    if (formKeyDown(*this, e)) {
        e->accept();
        return;
    }
    QMainWindow::keyPressEvent(e);
}
