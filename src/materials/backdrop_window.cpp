// The window's side of the backdrops: the backdrop tab, the backdrop tool's
// drag, the placement undo, the paint hook and the project file's records.
#include "materials/backdrop_window.h"

#include "ui/length_units.h"
#include "ui/number_box.h"
#include "model/options.h"
#include "ui/prompts.h"
#include "ui/named_controls.h"
#include "canvas/canvas_services.h"
#include "canvas/command_table.h"
#include "canvas/draw_helpers.h"
#include "canvas/canvas_state.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "canvas/paint_context.h"
#include "materials/backdrop.h"
#include "materials/backdrop_list.h"
#include "materials/frm_pdf_viewer.h"
#include "model/bounded_file.h"
#include "model/hw_state.h"
#include "model/number_format.h"
#include "model/picture_archive.h"
#include "model/shape_list.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <QToolButton>
#include <cmath>
#include <memory>

namespace {

// The order is a contract: applyBackdropNumberBoxes reads the values by index, with 0 and 1 as
// lengths, 2 as the angle and 3 as the resolution.
const char* const kBoxes[] = {"nbBackdropX1", "nbBackdropY1", "nbBackdropAngle", "nbBackdropDpi"};

// The window that hosts the backdrop tab; every function here runs in one.
TPanelHost& host(TEditor& w)
{
    // Dereferenced unchecked, so the editor must have a panel host. actAddBackdropExecute, which
    // can be run as a command, tests for one first.
    return *panelHostOf(w);
}

QWidget* win(TEditor& w)
{
    return host(w).hostWidget();
}

TBackdropPanel& panel(TEditor& w)
{
    return host(w).backdropPanel();
}

// A named control of the window.
template <class T> T* control(TEditor& w, const QString& name)
{
    // Callers treat a null result as a window without that control and skip the step.
    return findNamedControl<T>(win(w), name);
}

TNumberBox* numberBoxOf(TEditor& w, const QString& name)
{
    return control<TNumberBox>(w, name);
}

QComboBox* combo(TEditor& w)
{
    return control<QComboBox>(w, QStringLiteral("cmbBackdrop"));
}

void enableDelete(TEditor& w, bool on)
{
    if (auto* b = control<QAbstractButton>(w, QStringLiteral("btnDeleteBackdrop")))
        b->setEnabled(on);
}

void enableBoxes(TEditor& w, bool on)
{
    for (const char* name : kBoxes)
        if (TNumberBox* nb = numberBoxOf(w, QLatin1String(name)))
            nb->setEnabled(on);
}

bool toolDown(TEditor& w)
{
    auto* sb = control<QAbstractButton>(w, QStringLiteral("sbBackdrop"));
    return sb && sb->isChecked();
}

// Shows a placement in the four boxes without applying it back.
void showPlacement(TEditor& w, const TPointF& leftTop, float angle, float dpi)
{
    // The old flag value is put back rather than cleared, because cmbBackdropChange calls this
    // with the flag already set and still needs it afterwards.
    const bool was = panel(w).FBackdropSelectionChanging;
    panel(w).FBackdropSelectionChanging = true;
    w.setLength(QStringLiteral("nbBackdropX1"), leftTop.x);
    w.setLength(QStringLiteral("nbBackdropY1"), leftTop.y);
    w.setValue(QStringLiteral("nbBackdropAngle"), angle);
    w.setValue(QStringLiteral("nbBackdropDpi"), dpi);
    panel(w).FBackdropSelectionChanging = was;
}

// A placement change is a change of the project (for the close question and
// the autosave), though the document's history does not hold it.
void placementChanged(TEditor& w)
{
    host(w).setProjectChanged(true);
    w.repaintDrawingArea();
}

void showError(TEditor& w, const QString& text)
{
    TPrompts::messageDlg(text, TMsgDlgType::Error, mbOK, win(w));
}

} // namespace

QString translatedText(TEditor& w, const char* key, const char* english)
{
    // An empty translation, or one that merely returns the key, counts as missing and gives the
    // English text.
    const QString k = QLatin1String(key);
    const QString t = w.translate(k);
    return t.isEmpty() || t == k ? QString::fromUtf8(english) : t;
}

// ---- list and widgets -------------------------------------------------------------------------

TBackdrop* selectedBackdrop(TEditor& w)
{
    QComboBox* cmb = combo(w);
    if (!cmb || cmb->currentIndex() < 0)
        return nullptr;
    // The combo item carries the backdrop's address. It is only compared with the list's addresses
    // here, so an item whose backdrop is gone gives null instead of a dangling pointer.
    auto* b = static_cast<TBackdrop*>(cmb->currentData().value<void*>());
    return panel(w).List.indexOf(b) >= 0 ? b : nullptr;
}

TBackdrop* appendBackdrop(TEditor& w, std::unique_ptr<TBackdrop> made)
{
    // The list takes ownership before the combo gets its item, because the combo's change signal
    // leads to selectedBackdrop, which accepts only pointers found in the list.
    TBackdrop* b = panel(w).List.add(std::move(made));
    if (QComboBox* cmb = combo(w)) {
        cmb->addItem(backdropFileName(b->fullPath()), QVariant::fromValue<void*>(b));
        cmb->setCurrentIndex(cmb->count() - 1);
    }
    enableDelete(w, true);
    // Called directly, so the boxes and the selection are right even when the combo emitted no
    // signal or is not there.
    cmbBackdropChange(w);
    return b;
}

void clearBackdrops(TEditor& w)
{
    // The drag pointer does not own its backdrop, so it is dropped before the list frees the
    // objects.
    w.canvas().FDraggingBackdrop = nullptr;
    if (QComboBox* cmb = combo(w)) {
        // Emptying the combo would otherwise run cmbBackdropChange while the list still holds its
        // backdrops.
        const QSignalBlocker block(cmb);
        cmb->clear();
    }
    panel(w).List.clear();
    enableDelete(w, false);
    if (TNumberBox* dpi = numberBoxOf(w, QStringLiteral("nbBackdropDpi")))
        dpi->setRange(1.0, 100000.0);
    enableBoxes(w, false);
}

void unselectBackdrops(TEditor& w)
{
    panel(w).List.unselectAll();
}

void cmbBackdropChange(TEditor& w)
{
    // While this flag is set, applyBackdropNumberBoxes returns at once, so filling the boxes is
    // not taken for an edit by the user.
    panel(w).FBackdropSelectionChanging = true;
    unselectBackdrops(w);
    QComboBox* cmb = combo(w);
    TBackdrop* b = selectedBackdrop(w);
    // Differing counts mean that combo and list are in the middle of a change, for example 3
    // backdrops and 2 items; the boxes then stay disabled until a later call finds them equal.
    if (!cmb || !b || cmb->count() != panel(w).List.count()) {
        enableBoxes(w, false);
    } else {
        b->setSelected(true);
        cmb->setToolTip(b->fullPath());
        showPlacement(w, b->leftTop(), b->angle(), b->dpi());
        enableBoxes(w, true);
    }
    panel(w).FBackdropSelectionChanging = false;
    w.repaintDrawingArea();
}

void applyBackdropNumberBoxes(TEditor& w, bool recordHistory)
{
    // Values written by showPlacement come back through the boxes' signals; applying them would
    // add a history state for a mere change of selection.
    if (panel(w).FBackdropSelectionChanging)
        return;
    TBackdrop* b = selectedBackdrop(w);
    if (!b)
        return;
    // All four boxes are read before anything is applied, so one half-typed number leaves the
    // whole placement as it was. Finiteness is tested after narrowing to float, since a double
    // such as 1e39 has no finite float value.
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const TNumberBox* nb = numberBoxOf(w, QLatin1String(kBoxes[i]));
        if (!nb || !parseNumber(nb->text(), v[i]) || !std::isfinite(float(v[i])))
            return;
    }
    // A resolution must give the picture a size.
    if (!(v[3] > 0.0))
        return;
    // Backdrops are placed in mm, so lengths typed in inches are converted: 2 becomes 50.8. Angle
    // and resolution have no length unit and stay as typed.
    if (w.options().LengthFormatSettings().UnitMode == umIN) {
        v[0] *= 25.4;
        v[1] *= 25.4;
    }
    b->setLeftTop(TPointF(v[0], v[1]));
    b->setAngle(float(v[2]));
    // Also recomputes the size from the pixels: 600 pixels at 300 dpi are 50.8 mm, at 600 dpi 25.4
    // mm.
    b->setDPI(float(v[3]));
    if (recordHistory)
        b->addCurrentStateToUndo();
    placementChanged(w);
}

void btnDeleteBackdropClick(TEditor& w)
{
    TBackdrop* b = selectedBackdrop(w);
    QComboBox* cmb = combo(w);
    if (!b || !cmb)
        return;
    // The list is about to free this backdrop, so a drag in progress must let go of it first.
    if (w.canvas().FDraggingBackdrop == b)
        w.canvas().FDraggingBackdrop = nullptr;
    // This is the item selectedBackdrop has just read, so item and backdrop leave together.
    const int index = cmb->currentIndex();
    panel(w).List.remove(b);
    {
        // Blocked so that removing the item and choosing the next one do not each refresh the
        // panel; the single call to cmbBackdropChange below does it. The first remaining backdrop
        // becomes the selected one, or none when the combo is empty.
        const QSignalBlocker block(cmb);
        cmb->removeItem(index);
        cmb->setCurrentIndex(cmb->count() > 0 ? 0 : -1);
    }
    enableDelete(w, cmb->count() > 0);
    cmbBackdropChange(w);
    placementChanged(w);
}

bool undoBackdropPlacement(TEditor& w, bool redo)
{
    TBackdrop* b = selectedBackdrop(w);
    if (!b)
        return false;
    const TBackdropUndoValues v = redo ? b->performRedo() : b->performUndo();
    // A Dpi of -1 marks that there was nothing to undo or redo. The caller gets false, and the
    // project is not marked as changed.
    if (!(v.Dpi > 0.0f))
        return false;
    // The backdrop itself is already restored; only the boxes lag behind. showPlacement keeps
    // their signals from recording the restored placement as a new state.
    showPlacement(w, v.LeftTop, v.Angle, v.Dpi);
    placementChanged(w);
    return true;
}

// ---- loading -----------------------------------------------------------------------------------

bool readBackdropImage(const QString& path, QImage& out, QString* error)
{
    // The file size is bounded before any decoding starts, and the decoder then applies a cap of
    // its own. On failure the reason goes to the error text if the caller gave one.
    const TBoundedRead in = readRegularFile(path, kMaxPictureFileBytes);
    if (!in.ok()) {
        if (error)
            *error = in.error;
        return false;
    }
    return decodeCappedImage(in.bytes, out, error);
}

TBackdrop* loadBackdropFile(TEditor& w, const QString& projectFile, const QString& path)
{
    const QString found = findBackdropImageFile(projectFile, path);
    // A PDF goes to the page import even when it was not found; the import then gets the path as
    // it was given, in place of the message below.
    if (found.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
        (found.isEmpty() && path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)))
        return importPdfPagesAsBackdrops(w, found.isEmpty() ? path : found);
    if (found.isEmpty()) {
        showError(w, translatedText(w, "FileNotFound", "File not found: ") + path);
        return nullptr;
    }
    QImage image;
    QString reason;
    if (!readBackdropImage(found, image, &reason)) {
        showError(w, translatedText(w, "BackdropImageUnreadable", "The image cannot be read:") + QLatin1Char('\n') +
                         found + QLatin1Char('\n') + reason);
        return nullptr;
    }
    auto b = std::make_unique<TBackdrop>();
    // The picture comes before the resolution, because setDPI derives the size in mm from the
    // pixel size.
    b->setBitmap(std::move(image));
    b->setDPI(300.0f);
    b->setAngle(0.0f);
    b->setFullPath(found);
    // Puts the backdrop's corner at the model point now shown at screen point (0, 0), so it
    // appears in the current view.
    b->setLeftTop(w.canvas().View.screenToRealPt(TPointF(0.0f, 0.0f)));
    b->setRotationCenter(TPointF(0.0f, 0.0f));
    // The starting placement is the state that the first undo returns to.
    b->addCurrentStateToUndo();
    return appendBackdrop(w, std::move(b));
}

void actAddBackdropExecute(TEditor& editor)
{
    TPanelHost* h = panelHostOf(editor);
    if (!h)
        return;
    const QString file = TPrompts::openFileName(h->hostWidget(), editor.translate(QStringLiteral("actAddBackdrop")),
                                                h->fileDialogFolder(QStringLiteral("Backdrop")),
                                                QStringLiteral("Image Files|*.jpg;*.jpeg;*.png;*.pdf"));
    // An empty name means that no file was chosen; neither the remembered folder nor the project
    // is touched.
    if (file.isEmpty())
        return;
    h->rememberFileDialogFolder(QStringLiteral("Backdrop"), file);
    // No exception leaves the command.
    TBackdrop* b = nullptr;
    try {
        b = loadBackdropFile(editor, QString(), file);
    } catch (const std::exception& e) {
        showError(editor, QString::fromUtf8(e.what()));
    }
    // A failed or cancelled load leaves null here and so adds no step to the document's undo
    // history.
    if (b)
        editor.pushUndoSnapshot();
    editor.repaintDrawingArea();
    // Taken from the list and not from the result, so a failed load keeps Delete enabled for the
    // backdrops already there.
    enableDelete(editor, !h->backdropPanel().List.empty());
}

void registerBackdropCommands()
{
    registerCommand(QStringLiteral("actAddBackdrop"), actAddBackdropExecute);
}

// ---- project file ------------------------------------------------------------------------------

std::vector<TJsonValue> backdropRecordsOf(TEditor& w)
{
    return panel(w).List.records();
}

void loadBackdropRecords(TEditor& w, const std::vector<TJsonValue>& records, const QString& projectFile, qint64 room)
{
    // The pictures left out for want of room, each with its reason: told
    // together once the project is read.
    QStringList leftOut;
    for (const TJsonValue& record : records) {
        // Such records are skipped without a message.
        if (!record.isObject() || !record.contains(QStringLiteral("fullpath")))
            continue;
        // Caught per record, so one bad backdrop is reported and the following ones are still
        // loaded.
        try {
            if (record.contains(QStringLiteral("zipbmp"))) {
                // The pictures of all backdrops share one room; one that
                // would pass it stays undecoded (its text is kept and saved).
                qint64 used = 0;
                // Counted anew for each record from the decoded sizes, so pictures loaded from
                // files count as well.
                for (const auto& b : panel(w).List.items())
                    used += b->bitmap().sizeInBytes();
                QString pictureError;
                // Clamped at 0 because a negative room means "no limit" to loadJson. With a room
                // of 512 MB and 500 MB used, 12 MB remain; with 520 MB used, the result is 0 and
                // not -8.
                auto b = backdropFromRecord(record, std::max<qint64>(0, room - used), &pictureError);
                // Tells a picture left out for want of room from one that failed to decode, by the
                // wording of the reason. This text must keep matching the message produced by the
                // decoding.
                const bool refused = b->bitmap().isNull() && pictureError.contains(QLatin1String("left for pictures"));
                // Copied before the move below, after which b is null.
                const QString name = b->fullPath();
                appendBackdrop(w, std::move(b));
                if (refused)
                    leftOut.push_back(name + QStringLiteral(": ") + pictureError);
            } else if (TBackdrop* b = loadBackdropFile(w, projectFile, jsonToText(record.get(QStringLiteral("fullpath"))))) {
                // The file load gave the default placement at 300 dpi; the record's placement,
                // resolution and size now replace it.
                b->loadJson(record);
                b->addCurrentStateToUndo();
                // The boxes still show the defaults from the file load, so they are filled again.
                cmbBackdropChange(w);
            }
        } catch (const std::exception& e) {
            showError(w, QString::fromUtf8(e.what()));
        }
    }
    if (!leftOut.isEmpty())
        showError(w, QStringLiteral("%1 not shown: the backdrops of a project share %2 MB for their pictures.\n%3")
                         .arg(leftOut.size() == 1 ? QStringLiteral("One backdrop picture is")
                                                  : QStringLiteral("%1 backdrop pictures are").arg(leftOut.size()),
                              megabytesText(room), leftOut.join(QLatin1Char('\n'))));
}

// ---- paint and wiring --------------------------------------------------------------------------

void setBackdropPaint(TEditor& w, TPaintContext& ctx)
{
    // With no backdrops the hook is left unset, and HasBackdrops tells the painter so.
    ctx.HasBackdrops = !panel(w).List.empty();
    if (!ctx.HasBackdrops)
        return;
    // The tool's state is read once, when the context is prepared, and copied into the hook. The
    // window is captured by reference and must outlive the context.
    const bool outline = toolDown(w);
    ctx.Hooks.paintBackdrops = [&w, outline](TCanvas& canvas, const TPaintContext& c) {
        const TStrokeDefs& s = c.Scheme.FStrokeDefs;
        // The outline is a screen aid and is left out when printing.
        panel(w).List.paint(canvas.painter(), c.View, panel(w).FBackdropAlpha, outline && !c.FIsPrinting, s.SelectionColor,
                            s.SelectionThickness);
    };
}

// Connects the canvas and the panel to the functions above. The canvas handles backdrops as plain
// void pointers, so the services that receive one look it up in the list before using it. The
// connections use the host widget as context, so Qt drops them when that widget is destroyed.
void installBackdrops(TEditor& w)
{
    TCanvasServices& s = w.services();
    s.findBackdropAt = [&w](const TPointF& p, TPointF& topLeft) -> void* {
        // topLeft is written only on a hit; on a miss the caller's value stays.
        TBackdrop* b = panel(w).List.findBackdropAt(p);
        if (b)
            topLeft = b->leftTop();
        return b;
    };
    s.dragBackdrop = [&w](void* backdrop, const TPointF& topLeft) {
        auto* b = static_cast<TBackdrop*>(backdrop);
        if (panel(w).List.indexOf(b) < 0)
            return;
        // Moves without recording history, since this may run many times in one drag;
        // finishBackdropDrag adds the single state at the end.
        b->setLeftTop(topLeft);
        w.repaintDrawingArea();
    };
    s.finishBackdropDrag = [&w](void* backdrop, bool moved) {
        auto* b = static_cast<TBackdrop*>(backdrop);
        if (panel(w).List.indexOf(b) < 0)
            return;
        // A press and release without movement adds no state and does not mark the project as
        // changed.
        if (moved) {
            b->addCurrentStateToUndo();
            host(w).setProjectChanged(true);
        }
        w.canvas().FDraggingBackdrop = nullptr;
        // The boxes were not updated during the drag, so they are filled with the final position
        // here.
        cmbBackdropChange(w);
    };
    s.unselectBackdrops = [&w] { unselectBackdrops(w); };
    s.selectBackdropOfCombo = [&w] {
        QComboBox* cmb = combo(w);
        auto* dragged = static_cast<TBackdrop*>(w.canvas().FDraggingBackdrop);
        if (cmb && dragged) {
            // Finds the dragged backdrop's item by the address stored in it. When that item is
            // already current, setCurrentIndex would emit nothing, so the refresh at the end is
            // called directly instead.
            const int i = cmb->findData(QVariant::fromValue<void*>(dragged));
            if (i >= 0 && i != cmb->currentIndex()) {
                cmb->setCurrentIndex(i);  // runs cmbBackdropChange
                return;
            }
        }
        cmbBackdropChange(w);
    };
    s.undoBackdropPlacement = [&w](bool redo) { return undoBackdropPlacement(w, redo); };

    if (QComboBox* cmb = control<QComboBox>(w, QStringLiteral("cmbBackdrop")))
        QObject::connect(cmb, &QComboBox::currentIndexChanged, win(w), [&w] { cmbBackdropChange(w); });
    if (auto* del = control<QAbstractButton>(w, QStringLiteral("btnDeleteBackdrop")))
        QObject::connect(del, &QAbstractButton::clicked, win(w), [&w] { btnDeleteBackdropClick(w); });
    if (auto* add = control<QAbstractButton>(w, QStringLiteral("btnAddBackdrop")))
        QObject::connect(add, &QAbstractButton::clicked, win(w), [&w] {
            // The window's own action is preferred; the command table serves windows without one.
            if (QAction* a = host(w).action(QStringLiteral("actAddBackdrop")))
                a->trigger();
            else
                runCommand(QStringLiteral("actAddBackdrop"), w);
        });
    for (const char* name : kBoxes)
        if (TNumberBox* nb = numberBoxOf(w, QLatin1String(name))) {
            // A finished change is applied and recorded, while tracking signals are applied
            // without history, so that intermediate values do not each become an undo step.
            QObject::connect(nb, &TNumberBox::changed, win(w), [&w] { applyBackdropNumberBoxes(w, true); });
            QObject::connect(nb, &TNumberBox::changeTracking, win(w), [&w] { applyBackdropNumberBoxes(w, false); });
        }
    if (auto* chk = control<QCheckBox>(w, QStringLiteral("chkOpacity")))
        QObject::connect(chk, &QCheckBox::toggled, win(w), [&w] { w.repaintDrawingArea(); });
    if (auto* tb = control<QSlider>(w, QStringLiteral("tbOpacity")))
        QObject::connect(tb, &QSlider::valueChanged, win(w), [&w](int v) {
            // The slider counts in percent: 40 gives an opacity of 0.4.
            panel(w).FBackdropAlpha = float(v) / 100.0f;
            w.repaintDrawingArea();
        });
    // The lower limit of 1 keeps the resolution positive, as setDPI divides by it.
    if (TNumberBox* dpi = numberBoxOf(w, QStringLiteral("nbBackdropDpi")))
        dpi->setRange(1.0, 100000.0);
    // Disabled until cmbBackdropChange finds a selected backdrop.
    enableBoxes(w, false);
}
