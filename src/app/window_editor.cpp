// The window as the editor of tools and commands: its state, its services and
// its components reached by name.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "ui/length_units.h"
#include "ui/multilang.h"
#include "ui/number_box.h"
#include "ui/paint_box.h"
#include "model/options.h"
#include "canvas/canvas_tool.h"
#include "model/line_palette.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>

THW_Options& TfrmHidewright::options()
{
    return const_cast<THW_Options&>(static_cast<const TfrmHidewright*>(this)->options());
}

const THW_Options& TfrmHidewright::options() const
{
    // Before creation and after destruction the defaults stand in.
    static THW_Options defaults;
    // A value written while FOptions is null lands in the static object, and later calls without
    // options see it again.
    return FOptions ? *FOptions : defaults;
}

TLinePalette& TfrmHidewright::palette()
{
    return const_cast<TLinePalette&>(static_cast<const TfrmHidewright*>(this)->palette());
}

const TLinePalette& TfrmHidewright::palette() const
{
    static TLinePalette defaults;
    // The static palette lets callers hold a reference even while pallets() gives null.
    return pallets() ? *pallets() : defaults;
}

QString TfrmHidewright::translate(const QString& key) const
{
    const QString t = FMultiLang ? FMultiLang->getTranslation(FLangID, key) : QString();
    // A key without a translation is shown as it is, so a missing entry stays visible on screen.
    return t.isEmpty() ? key : t;
}

void TfrmHidewright::setBusy(bool busy)
{
    // Qt keeps override cursors on a stack, so calls must come in pairs: after two calls with
    // true, one with false still leaves the wait cursor showing.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QString TfrmHidewright::currentToolName() const
{
    const QAbstractButton* b = toolGroup ? toolGroup->checkedButton() : nullptr;
    // The object name of the checked button is the key under which FTools is searched. It is empty
    // when there is no group or no button is checked.
    return b ? b->objectName() : QString();
}

bool TfrmHidewright::isChecked(const QString& name) const
{
    // A button wins over an action of the same name, here as in setChecked. An unknown name reads
    // as unchecked.
    if (const auto* b = control<QAbstractButton>(name))
        return b->isChecked();
    if (const QAction* a = action(name))
        return a->isChecked();
    return false;
}

void TfrmHidewright::setChecked(const QString& name, bool checked)
{
    if (auto* b = control<QAbstractButton>(name))
        b->setChecked(checked);
    else if (QAction* a = action(name))
        a->setChecked(checked);
}

double TfrmHidewright::valueOf(const QString& name) const
{
    // The first kind of control found under the name answers, in the same order as in setValue. A
    // combo box gives its row index, which is -1 when no row is chosen, while an unknown name
    // gives 0.
    if (const TNumberBox* nb = numberBox(name))
        return nb->value();
    if (const auto* sb = control<QSpinBox>(name))
        return sb->value();
    if (const auto* sb = control<QDoubleSpinBox>(name))
        return sb->value();
    if (const auto* sl = control<QSlider>(name))
        return sl->value();
    if (const auto* cb = control<QComboBox>(name))
        return cb->currentIndex();
    return 0.0;
}

double TfrmHidewright::lengthOf(const QString& name) const
{
    const TNumberBox* nb = numberBox(name);
    // The unit mode is read at each call, so a change of units counts at once. valueOf on the same
    // box gives its bare number without regard to units.
    return nb ? getLengthFromNumberBox(nb, options().LengthFormatSettings().UnitMode) : 0.0;
}

double TfrmHidewright::keptLengthOf(const QString& name) const
{
    const TNumberBox* nb = numberBox(name);
    return nb ? getKeptLengthFromNumberBox(nb, options().LengthFormatSettings().UnitMode) : 0.0;
}

void TfrmHidewright::setValue(const QString& name, double value)
{
    // Spin boxes and sliders of whole numbers round to the nearest, halves away from zero: 2.5
    // becomes 3 and -2.5 becomes -3. A combo box drops the fraction instead, so 1.9 chooses row 1.
    if (TNumberBox* nb = numberBox(name))
        nb->setValue(value);
    else if (auto* sb = control<QSpinBox>(name))
        sb->setValue(static_cast<int>(std::lround(value)));
    else if (auto* sb = control<QDoubleSpinBox>(name))
        sb->setValue(value);
    else if (auto* sl = control<QSlider>(name))
        sl->setValue(static_cast<int>(std::lround(value)));
    else if (auto* cb = control<QComboBox>(name))
        cb->setCurrentIndex(static_cast<int>(value));
}

void TfrmHidewright::setLength(const QString& name, double mm)
{
    if (TNumberBox* nb = numberBox(name))
        setLengthToNumberBox(mm, nb, options().LengthFormatSettings());
}

QString TfrmHidewright::textOf(const QString& name) const
{
    if (const auto* e = control<QLineEdit>(name))
        return e->text();
    if (const auto* c = control<QComboBox>(name))
        return c->currentText();
    if (const auto* l = control<QLabel>(name))
        return l->text();
    if (const auto* m = control<QPlainTextEdit>(name))
        return m->toPlainText();
    if (const auto* b = control<QAbstractButton>(name))
        return b->text();
    return QString();
}

void TfrmHidewright::setText(const QString& name, const QString& text)
{
    // Fewer kinds are written than textOf can read: for a combo box, a plain text box or a button
    // this does nothing.
    if (auto* l = control<QLabel>(name))
        l->setText(text);
    else if (auto* e = control<QLineEdit>(name))
        e->setText(text);
}

void TfrmHidewright::showPage(const QString& name)
{
    QWidget* page = control<QWidget>(name);
    if (!page)
        return;
    for (QTabWidget* tabs : findChildren<QTabWidget*>()) {
        // indexOf gives -1 for a page the tab widget does not hold directly. Only the direct
        // holder is switched; an outer tab widget around it stays on its page.
        if (tabs->indexOf(page) >= 0) {
            tabs->setCurrentWidget(page);
            return;
        }
    }
}

void TfrmHidewright::setActionEnabled(const QString& name, bool enabled)
{
    if (QAction* a = action(name))
        a->setEnabled(enabled);
}

int TfrmHidewright::tagOf(const QString& name) const
{
    const QObject* c = control<QObject>(name);
    // A component without the property gives 0, the same as a missing component.
    return c ? c->property("Tag").toInt() : 0;
}

void TfrmHidewright::setTag(const QString& name, int tag)
{
    if (QObject* c = control<QObject>(name))
        c->setProperty("Tag", tag);
}

void TfrmHidewright::updateMandalaCopies(THW_Path* item, bool withIntersections)
{
    // The hook comes first and is the only one told about withIntersections; the service takes
    // just the shape, so the flag is dropped there.
    if (updateMandalaCopiesHook)
        updateMandalaCopiesHook(item, withIntersections);
    else if (canvasServices.updateMandalaCopies)
        canvasServices.updateMandalaCopies(item);
}

// ---- the window as the host of the subsystems' panels (canvas/panel_host.h) ----------------------

TPointF TfrmHidewright::lastMouseModelPoint() const
{
    return drawingArea().screenToRealPt(canvas().FLastMousePos, false);
}

TRectF TfrmHidewright::visibleModelRect() const
{
    if (!pbox)
        return TRectF();
    // The top left corner (0, 0) and the bottom right corner (width, height) of the paint box are
    // both taken through the view, so the result follows zoom and pan.
    return TRectF(canvas().View.screenToRealExact(TPointF(0.0f, 0.0f)),
                  canvas().View.screenToRealExact(TPointF(float(pbox->width()), float(pbox->height()))));
}

TCanvasTool* TfrmHidewright::canvasTool(const QString& buttonName)
{
    // The name is the button's object name, as currentToolName gives it; callers must be ready for
    // null.
    return FTools->find(buttonName);
}
