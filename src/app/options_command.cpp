// The main window's options command and the dialogs it keeps for the whole run.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "ui/fit_texts.h"
#include "app/frm_options.h"
#include "ui/number_box.h"
#include "model/options.h"
#include "ui/unit_switch.h"
#include "app/window_editing.h"
#include "app/window_text_editing.h"
#include "app/window_shape_size.h"
#include "generators/dice_cup.h"
#include "generators/generator_commands.h"
#include "ui/multilang.h"
#include "files/print_command.h"
#include "files/frm_svg_export_options.h"

#include <QAction>
#include <QKeySequence>
#include "materials/frm_catalog_item.h"
#include "materials/frm_edit_pallet.h"
#include "materials/frm_pdf_viewer.h"

#include "materials/frm_catalog_shop.h"

#include <QCoreApplication>
#include <QRadioButton>

// Runs after the first idle moment and again whenever the options are opened, so the dialogs made
// directly here are each guarded by a test for an existing one.
void TfrmHidewright::createDialogs()
{
    // Created once, in the fixed order of the program's dialogs, and kept until
    // the window goes; the about box is made the first time it is shown.
    createEditPalletDialog(*this);
    if (!frmOptions) {
        frmOptions = new TfrmOptions(this);
        frmOptions->setObjectName(QStringLiteral("frmOptions"));
    }
    createMoveOrCopyDialog(*this);
    if (!frmCatalogItem)
        frmCatalogItem = new TfrmCatalogItem(this);
    // The pointer is not kept; the dialog is found again by its object name. If that name were
    // missing, each call would make another dialog.
    if (!control<TfrmCatalogShop>(QStringLiteral("frmCatalogShop")))
        new TfrmCatalogShop(this);
    if (!control<TfrmCatalogGroup>(QStringLiteral("frmCatalogGroup")))
        new TfrmCatalogGroup(this);
    if (!control<TfrmSVGExportOptions>(QStringLiteral("frmSVGExportOptions")))
        new TfrmSVGExportOptions(this);
    // The watch band wizard and the letter-stamp simulator come next.
    createGeneratorDialogs(*this);
    createFontListDialog(*this);
    if (!printPreviewOf(*this)) {
        TPreviewLink link;
        link.setProjectChanged = [this] { setProjectChanged(true); };
        link.translate = [this](const QString& key) {
            // Without a translation table the key itself is shown.
            return FMultiLang ? FMultiLang->getTranslation(FLangID, key) : key;
        };
        link.paintContext = [this] { return drawingArea().makePaintContext(); };
        createPrintPreview(*this, link);
        // Inside the guard, so the print action is connected only once. Ctrl+P is set only when
        // the action has no shortcut yet.
        if (QAction* a = action(QStringLiteral("actPrint"))) {
            if (a->shortcut().isEmpty())
                a->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
            connect(a, &QAction::triggered, this, [this] { runPrintCommand(*this); });
        }
    }
    createChangeShapeSizeDialog(*this);
    pdfViewerOf(*this);
    createDiceCupDialog(*this);
    // The dialogs' controls are named where no builder noted them.
    FNamed.noteTree(this);
}

void TfrmHidewright::actOpenOptionsExecute()
{
    // The command can come before the idle moment that normally makes the dialogs, and frmOptions
    // is dereferenced below.
    createDialogs();
    TOptionsCommandHooks hooks;
    hooks.translateForm = [this](QWidget* form) { translateForm(form); };
    hooks.setPitchMode = [this](bool fixedPitch) {
        const QString name = fixedPitch ? QStringLiteral("rbFixedPitch") : QStringLiteral("rbAutoPitchAdjust");
        // Only the wanted button is checked; radio buttons of one exclusive group release the
        // other by themselves.
        if (auto* rb = control<QRadioButton>(name))
            rb->setChecked(true);
    };
    // After a unit change the texts are translated first, then the number boxes converted and the
    // precision set: 4 digits for inches, 2 otherwise.
    hooks.unitModeChanged = [this](const TLengthFormatSettings& settings) {
        translateForm(this);
        convertNumberBoxUnits(FNBList, settings);
        if (TNumberBox* prec = numberBox(QStringLiteral("nbDMS_Precision")))
            prec->setValue(FOptions->UnitMode() == umIN ? 4 : 2);
        // Lets the pending events from the new texts and values run before the text fit is
        // requested.
        QCoreApplication::processEvents();
        requestTextFit(this);
        repaintDrawingArea();
    };
    runOptionsCommand(*frmOptions, *FOptions, hooks);
}
