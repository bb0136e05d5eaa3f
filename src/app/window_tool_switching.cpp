// Tool switching: the eighteen exclusive tool buttons and the tool hotkeys.
// The routine that brings the window into the state a newly chosen tool
// expects is the drawing area input's (TDrawingAreaInput::toolsClick). The
// tool is never stored as a value: it is whichever button is pressed.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "model/options.h"
#include "canvas/canvas_tool.h"
#include "app/window_keyboard.h"
#include "model/line_palette.h"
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

QWidget* pageOf(const TfrmHidewright& window, const char* name)
{
    return window.control<QWidget>(QString::fromLatin1(name));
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

static void chkMandalaModeChange(TfrmHidewright& w);

void TDrawingArea::installToolSwitching()
{
    QApplication::instance()->installEventFilter(new TToolHotkeyFilter(&FWindow));
    if (auto* sw = FWindow.control<QAbstractButton>(QStringLiteral("swMandalaMode")))
        QObject::connect(sw, &QAbstractButton::toggled, &FWindow, [this] { chkMandalaModeChange(FWindow); });
}

// The mandala switch: mandala mode follows it; the tools that cannot
// work in mandala mode are disabled while it is on.
static void chkMandalaModeChange(TfrmHidewright& w)
{
    const auto* sw = w.control<QAbstractButton>(QStringLiteral("swMandalaMode"));
    const bool on = sw && sw->isChecked();
    const bool wasOn = w.canvas().FIsMandalaMode;
    w.canvas().FIsMandalaMode = on;
    if (on) {
        // A tool that mandala mode disables cannot stay the active one: the
        // select tool takes over before its button is disabled, or the tool
        // would go on taking clicks.
        for (const char* name : kNoMandalaTools)
            if (auto* b = w.control<QToolButton>(QString::fromLatin1(name)); b && b->isChecked()) {
                w.switchToSelectTool();
                break;
            }
    }
    for (const char* name : kNoMandalaTools)
        if (auto* b = w.control<QToolButton>(QString::fromLatin1(name)))
            b->setEnabled(!on);
    if (on && !wasOn) {
        // The mandala centre is brought into sight.
        const TRectF seen = w.drawingArea().getVisibleRealRect();
        const TPointF c = w.canvas().FLastMandalaCenter;
        if (!(c.x >= seen.Left && c.x <= seen.Right && c.y >= seen.Top && c.y <= seen.Bottom) &&
            w.canvasServices.centerViewOnMandala)
            w.canvasServices.centerViewOnMandala();
    }
    if (!on && wasOn)
        w.sbSelect->setChecked(true);
    // The guides follow the panel as it stands now.
    if (w.canvasServices.edMandala_circle_templateChange)
        w.canvasServices.edMandala_circle_templateChange();
    w.repaintDrawingArea();
}

void TDrawingArea::setMentoriMode(bool on)
{
    if (on) {
        FWindow.canvas().FIsMentoriMode = true;
        FWindow.deselectAll();
        FWindow.tabConTop->setCurrentWidget(pageOf(FWindow, "tabTop_Mentori"));
    } else if (FWindow.canvas().FIsMentoriMode) {
        FWindow.sbSelect->setChecked(true);
        FWindow.sbToolsClick(FWindow.sbSelect);
        FWindow.canvas().FIsMentoriMode = false;
    }
}

void TDrawingArea::setLeatherSimulatorDisplay(bool simulatorOn)
{
    bool changed = false;
    if (FWindow.FOptions) {
        auto* chk = FWindow.control<QCheckBox>(QStringLiteral("chkShowStitchPattern"));
        if (simulatorOn && !FWindow.FOptions->ShowStitchPattern()) {
            FWindow.FOptions->setShowStitchPattern(true);
            if (chk)
                chk->setChecked(true);
            changed = true;
        } else if (!simulatorOn && FWindow.FOptions->ShowStitchPattern()) {
            FWindow.FOptions->setShowStitchPattern(false);
            if (chk)
                chk->setChecked(false);
            changed = true;
        }
    }
    TDrawPallet* holes = FWindow.pallets() && FWindow.pallets()->count() > 36 ? FWindow.pallets()->at(36) : nullptr;
    if (holes && holes->IsVisible() == simulatorOn)
        FWindow.palettePanel().togglePalletVisibility(holes);
    else if (changed)
        FWindow.repaintDrawingArea();
}

bool TDrawingArea::selectToolByHotkey(QChar keyChar)
{
    // A typed character, as the keyboard rules take it.
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(keyChar));
    return formKeyDown(FWindow, &e);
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
