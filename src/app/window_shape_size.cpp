#include "app/window_shape_size.h"

#include "app/frm_hidewright.h"
#include "ui/number_box.h"
#include "canvas/editor.h"
#include "ui/unit_switch.h"
#include "editing/frm_change_shape_size.h"
#include "editing/shape_size.h"

#include <QAbstractButton>
#include <QRadioButton>

namespace {

TfrmChangeShapeSize* changeShapeSizeDialogOf(TfrmHidewright& w)
{
    return w.control<TfrmChangeShapeSize>(QStringLiteral("frmChangeShapeSize"));
}

}  // namespace

void createChangeShapeSizeDialog(TfrmHidewright& w)
{
    if (!changeShapeSizeDialogOf(w))
        new TfrmChangeShapeSize(&w);
}

void installShapeSize(TfrmHidewright& w)
{
    shapeSizeAsker() = [](TEditor& editor, TShapeSizeAsk& ask) {
        auto* window = dynamic_cast<TfrmHidewright*>(&editor);
        if (!window)
            return false;
        createChangeShapeSizeDialog(*window);
        TfrmChangeShapeSize* dlg = changeShapeSizeDialogOf(*window);
        window->translateForm(dlg);
        dlg->setUnitMode(window->options());
        return dlg->ask(ask);
    };

    // Enter in a side-panel length box: its text (an expression too) becomes
    // its value, then the selection takes it.
    for (const char* name : {"nbLineLength1", "nbEllipseXlen1", "nbEllipseYlen1"}) {
        TNumberBox* box = w.numberBox(QString::fromLatin1(name));
        if (!box)
            continue;
        QObject::connect(box, &TNumberBox::keyDown, &w, [&w, box](int& key, QChar&, Qt::KeyboardModifiers) {
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                return;
            if (box->text() != box->valueText()) {
                QString msg;
                if (!box->commitText(&msg)) {
                    if (!msg.isEmpty())
                        showMessageAfterFocusChange(msg);
                    return;
                }
            }
            applySidePanelLengthBox(w, box->objectName());
        });
    }
    // A size the user enters ticks its check box, however it came: typed or
    // pasted into the box, stepped, or through the expression overlay. A value
    // the program shows (the current size, a unit switch) ticks nothing.
    const char* const ticks[][2] = {{"nbLineLength1", "chkLineLength"},   {"nbEllipseXlen1", "chkEllipseXlen"},
                                    {"nbEllipseYlen1", "chkEllipseYlen"}, {"nbRectWidth1", "chkRectWidth"},
                                    {"nbRectHeight1", "chkRectHeight"},   {"nbLineAngle", "rbLineRelativeAngle"}};
    for (const auto& t : ticks) {
        TNumberBox* box = w.numberBox(QString::fromLatin1(t[0]));
        auto* check = w.control<QAbstractButton>(QString::fromLatin1(t[1]));
        if (!box || !check)
            continue;
        QObject::connect(box, &TNumberBox::typed, check, [check, box] {
            if (unitConversionsRunning() == 0 && !box->textRefused())
                check->setChecked(true);
        });
    }
    // A line, rectangle, circle or ellipse cannot have a size of 0: the size
    // boxes refuse it, with the reason.
    for (const char* name : {"nbLineLength1", "nbRectWidth1", "nbRectHeight1", "nbEllipseXlen1", "nbEllipseYlen1"}) {
        TNumberBox* box = w.numberBox(QString::fromLatin1(name));
        if (!box)
            continue;
        box->setEntryCheck([&w](double v) {
            return v > 0.0 ? QString() : translatedOr(w, "SizeAboveZero", "A size of 0 makes no shape: enter a size above 0.");
        });
    }
}
